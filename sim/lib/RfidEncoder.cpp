/*
 * Answers setval for the encoder's three keys and keeps the 12-byte tag that write commands change
 * and read commands report. An injected fault takes precedence over the value's content. Power and
 * RSSI values are only range-checked.
 */
#include "lib/RfidEncoder.h"

#include <QList>
#include <cctype>

namespace sim {

namespace {

const QByteArray Ok = QByteArrayLiteral("ok");
// A successful write answers "ok" twice, each followed by a zero byte; the NG forms follow the
// same layout.
const QByteArray WriteOk = QByteArray("ok\0ok\0", 6);
const QByteArray Ng = QByteArray("NG\0", 3);
const QByteArray WriteNg = QByteArray("NG\0NG\0", 6);

std::optional<int> number(const QByteArray &text, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= max ? std::optional(value) : std::nullopt;
}

bool isHex(const QByteArray &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> RfidEncoder::setVal(const QByteArray &key, const QByteArray &value, const QByteArray &fault)
{
    const bool tagKey = key == "rfid_wr";
    if (!tagKey && key != "rfid_power_level" && key != "rfid_rssi_level")
        return std::nullopt;
    // Faults are checked before the value is parsed. With "silent", even a malformed command gets
    // an empty reply.
    if (fault == "silent")
        return QByteArray();
    if (fault == "error")
        return QByteArrayLiteral("error");
    // Under "ng", a value starting with "w," gets the doubled NG and anything else the single one.
    // Without a fault, any command tagCommand rejects also answers the single NG.
    if (tagKey)
        return fault == "ng" ? (value.startsWith("w,") ? WriteNg : Ng) : tagCommand(value).value_or(Ng);
    // toInt rejects text that is not a number, and number() rejects negatives. So "151" for power
    // answers "error", while "151" for RSSI answers "ok".
    return number(value, key == "rfid_power_level" ? 150 : 255) ? Ok : QByteArrayLiteral("error");
}

// Writes answer "ok" twice with zero bytes; reads answer the tag's first N bytes as hex text.
std::optional<QByteArray> RfidEncoder::tagCommand(const QByteArray &value)
{
    const QList<QByteArray> fields = value.split(',');
    // Fields 1 to 3 must be exactly "h", "2" and "1"; only the mode and its trailing fields vary.
    if (fields.size() < 5 || fields[1] != "h" || fields[2] != "2" || fields[3] != "1")
        return std::nullopt;
    const QByteArray &mode = fields[0];
    const auto write = [this](const QByteArray &hex) {
        if (!isHex(hex) || hex.size() > 2 * TagBytes)
            return false;
        // Only the first hex.size()/2 bytes are overwritten and the tag stays 12 bytes long. For
        // example, "AABB" sets bytes 0 and 1 and leaves bytes 2 to 11 as they were.
        tag_.replace(0, hex.size() / 2, QByteArray::fromHex(hex));
        return true;
    };
    const auto read = [this](const QByteArray &count) -> std::optional<QByteArray> {
        const std::optional<int> n = number(count, TagBytes);
        // A count of zero is refused, so a read always returns at least two hex digits.
        if (!n || *n == 0)
            return std::nullopt;
        return tag_.left(*n).toHex().toUpper();
    };
    if (mode == "w" && fields.size() == 5)
        return write(fields[4]) ? std::optional(WriteOk) : std::nullopt;
    if (mode == "r" && fields.size() == 5)
        return read(fields[4]);
    // "s" writes field 5 first, then reads the count in field 4. If that count is invalid, the tag
    // keeps the write but the reply is NG.
    if (mode == "s" && fields.size() == 6 && write(fields[5]))
        return read(fields[4]);
    return std::nullopt;
}

} // namespace sim
