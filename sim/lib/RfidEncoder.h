#pragma once
// The RFID encoder of a label printer: a tag of 12 bytes written and read through setval
// "rfid_wr" ("w,h,2,1,HEX", "r,h,2,1,N", "s,h,2,1,N,HEX"), transmit power 0..150 and an RSSI
// threshold 0..255 set through their keys. Replies go out as the encoder sends them. A test
// makes it fail on demand with the stored value "sim_rfid_fault": "ng" (NG and a zero byte),
// "error", or "silent" (a tag that never answers).
#include <QByteArray>
#include <optional>

namespace sim {

class RfidEncoder {
public:
    static constexpr int TagBytes = 12;

    // The reply to setval key value; nullopt for a key that is not the encoder's.
    std::optional<QByteArray> setVal(const QByteArray &key, const QByteArray &value, const QByteArray &fault);
    QByteArray tag() const { return tag_; }

private:
    std::optional<QByteArray> tagCommand(const QByteArray &value);

    QByteArray tag_ = QByteArray(TagBytes, '\0');
};

} // namespace sim
