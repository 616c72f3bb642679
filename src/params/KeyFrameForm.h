#pragma once
// The key-frame transport of the parameter forms: reading one field is one getkey frame of
// its identifier and width, writing one field one setkey frame. Once the frame bytes are
// turned into text (a number in decimal, a text, an address "a.b.c.d", a MAC address
// "0A:1B:..."), a value maps onto its control exactly as a key-value reply does, so the item,
// keyword, option-list and dots encodings of the key-value forms serve the frame forms too.
//
// Widths: texts are read and written with their widths (GetKeyText / SetKeyText, UTF-8 bytes,
// zero padded); addresses and MAC addresses are raw bytes; numbers are 1 byte, 2 bytes
// (signed when the range goes below zero) or 4 bytes. The caller brackets the port (DevPrt_Open ...
// DevPrt_Release); each reader opens and releases around itself as well.
#include "params/KvForm.h"
#include <cstdint>

class KeyFrameForm : public KvForm {
public:
    // The zone the run's NormalMode gives at the form's creation.
    KeyFrameForm(FormContext context, int normalMode) : KvForm(std::move(context)), normalMode_(normalMode) {}

protected:
    // The field's getkey, decoded when its whole value arrived (else the value is not read).
    // The reader's count: 0 when nothing (or too little) arrived or the field does not
    // transfer, -1 when the port read failed.
    int readFrameField(const QString &name);
    // The field's setkey: 0, -1 when the write failed; nothing is sent (0) for a field that does
    // not transfer, whose value is unknown or that has no value (an empty edit, an address
    // with an empty part). A value the control cannot show goes back as stored.
    int writeFrameField(const QString &name);
    // The number a field's control stands for as it is written; nullopt when it sends nothing.
    std::optional<int> frameNumber(const FieldDesc &desc) const;
    // A number read for the field into its control.
    void decodeFrameNumber(const FieldDesc &desc, int value);
    // The identifier of a field (forms whose identifier depends on a setting override this).
    virtual int frameIdOf(const FieldDesc &desc) const { return desc.at.frameId; }
    uint8_t zoneOf(int zone) const { return static_cast<uint8_t>(zone == kZoneNormalMode ? normalMode_ : zone); }

    // A text written to a key frame: its UTF-8 bytes, so a network name chosen from a scan
    // reaches the printer as the scan reported it.
    static QByteArray FrameText(const QString &text) { return text.toUtf8(); }

private:
    int readFrameValue(const FieldDesc &desc);
    int readNumber(const FieldDesc &desc, uint8_t zone);
    int normalMode_;
};
