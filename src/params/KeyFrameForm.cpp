/*
 * Reads and writes one form field per key frame. readFrameField checks that the field transfers,
 * then readFrameValue picks a getkey reader by encoding and width. The reply becomes text or a
 * number, which decode or decodeFrameNumber puts into the control's state. writeFrameField goes
 * the other way: it turns the control's value into text bytes, address bytes or a number sized by
 * the write width, and frameNumber maps item indexes back through indexOffset. Any read count
 * below one marks the field not read.
 */
#include "params/KeyFrameForm.h"
#include "protocol/KeyFrames.h"

namespace {

// The 8-bit reply text back to its bytes, read as UTF-8 when it is valid UTF-8 (network names),
// else as the bytes' own characters.
QString FrameReplyText(const QString &reply)
{
    // toLatin1 gives back the bytes because each character of the reply holds one byte. A
    // replacement character anywhere in the UTF-8 decode keeps the reply unchanged.
    const QByteArray bytes = reply.toLatin1();
    QString decoded = QString::fromUtf8(bytes);
    return decoded.contains(QChar::ReplacementCharacter) ? reply : decoded;
}

QString AddressText(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QString::number(static_cast<uchar>(byte));
    return parts.join(QLatin1Char('.'));
}

// Each byte as two upper-case hex digits, zero padded, joined by colons: bytes 0A 1B give "0A:1B".
QString MacText(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

// A 16-bit number whose range goes below zero travels as two's complement.
bool Signed(const FieldDesc &desc)
{
    return desc.min < 0;
}

// A write width of zero or less falls back to the read width, so a field with one width for both
// directions only sets width.
int WriteWidth(const FieldLocation &at)
{
    return at.writeWidth > 0 ? at.writeWidth : at.width;
}

} // namespace

int KeyFrameForm::readFrameField(const QString &name)
{
    const FieldDesc *field = desc(name);
    if (!field || !transfers(name))
        return 0;
    const int count = readFrameValue(*field);
    // A count of 0, or -1 from a failed port read, leaves the field marked not read.
    if (count < 1)
        markNotRead(name);
    return count;
}

int KeyFrameForm::readFrameValue(const FieldDesc &field)
{
    // Reads use readZone and writes use zone; zoneOf replaces kZoneNormalMode with the mode given
    // at creation.
    const uint8_t zone = zoneOf(field.at.readZone);
    const auto id = static_cast<uint16_t>(frameIdOf(field));
    switch (field.encoding) {
    case Encoding::Text:
    case Encoding::RawText: {
        QString text;
        const int count = GetKeyText(zone, id, field.at.width, text);
        // A count of zero or less leaves the field's state untouched.
        if (count > 0) {
            // The printer pads its text with zeros: an empty text is a value it keeps.
            mutableState(field.name).text = FrameReplyText(text);
            markRead(field.name, mutableState(field.name).text, true);
        }
        return count;
    }
    case Encoding::Address:
    case Encoding::MacAddress: {
        QByteArray bytes;
        const int count = GetKeyBytes(zone, id, bytes, field.at.width);
        // Address and MAC bytes are formatted as text and go through decode, just as a key-value
        // reply would.
        if (count > 0)
            decode(field, field.encoding == Encoding::Address ? AddressText(bytes) : MacText(bytes));
        return count;
    }
    default:
        return readNumber(field, zone);
    }
}

int KeyFrameForm::readNumber(const FieldDesc &field, uint8_t zone)
{
    const auto id = static_cast<uint16_t>(frameIdOf(field));
    if (field.at.width == 2) {
        uint16_t word = 0;
        const int count = GetKeyWord(zone, id, word);
        // A two-byte field needs exactly 2 bytes: a short reply returns 0, and a failed read keeps
        // its negative count.
        if (count != 2)
            return count < 0 ? count : 0;
        // For a signed field, word 0xFFFB becomes -5; for an unsigned field it stays 65531.
        decodeFrameNumber(field, Signed(field) ? static_cast<int16_t>(word) : word);
        return count;
    }
    uint8_t byte = 0;
    const int count = GetKeyByte(zone, id, byte);
    if (count == 1)
        decodeFrameNumber(field, byte);
    return count;
}

void KeyFrameForm::decodeFrameNumber(const FieldDesc &field, int value)
{
    FieldState &current = mutableState(field.name);
    switch (field.encoding) {
    case Encoding::ItemIndex:
    case Encoding::ItemOffset: {
        // Example: with indexOffset 1, value 3 gives index 2 and selects the third item when there
        // are at least three. Value 0 gives index -1, which is marked read but not listed, and the
        // selection is left unchanged.
        const int index = value - field.indexOffset;
        const bool listed = index >= 0 && index < current.choice.items.size();
        if (listed)
            current.choice.index = index;
        markRead(field.name, QString::number(value), listed);
        return;
    }
    default:
        decode(field, QString::number(value));
    }
}

std::optional<int> KeyFrameForm::frameNumber(const FieldDesc &field) const
{
    const FieldState &value = state(field.name);
    const bool itemIndex = field.encoding == Encoding::ItemIndex || field.encoding == Encoding::ItemOffset;
    // A known item field not kept as stored sends its selected index plus indexOffset, and sends
    // nothing when no item is selected. Every other case parses the trimmed toWrite text; missing
    // or non-numeric text sends nothing.
    if (value.known() && !value.keepsStored() && itemIndex)
        return value.choice.index < 0 ? std::nullopt : std::optional(value.choice.index + field.indexOffset);
    const std::optional<QString> text = toWrite(field);
    bool ok = false;
    const int number = text ? text->trimmed().toInt(&ok) : 0;
    return ok ? std::optional(number) : std::nullopt;
}

int KeyFrameForm::writeFrameField(const QString &name)
{
    const FieldDesc *field = desc(name);
    if (!field || !transfers(name) || !sends(name))
        return 0;
    const uint8_t zone = zoneOf(field->at.zone);
    const auto id = static_cast<uint16_t>(frameIdOf(*field));
    const int width = WriteWidth(field->at);
    switch (field->encoding) {
    case Encoding::Text:
    case Encoding::RawText:
        return SetKeyText(zone, id, FrameText(toWrite(*field).value_or(QString()).trimmed()), width, false);
    case Encoding::Address: {
        QByteArray bytes;
        // Every part must be non-blank: a single empty part means no frame is sent at all.
        for (const QString &part : state(name).parts) {
            if (part.trimmed().isEmpty())
                return 0;
            // Parts are not range-checked beyond their three digits: 256 and above go as their low byte.
            bytes.append(static_cast<char>(part.trimmed().toInt() & 0xFF));
        }
        return SetKeyBytes(zone, id, bytes);
    }
    case Encoding::MacAddress:
        return 0; // read only
    default:
        break;
    }
    // Numbers go out by width. For example, -5 with width 2 and a negative range uses
    // SetKeySignedWord. Any width other than 4 or 2 sends the low byte, so 300 goes out as 44.
    const std::optional<int> number = frameNumber(*field);
    if (!number)
        return 0;
    if (width == 4)
        return SetKeyLong(zone, id, static_cast<uint32_t>(*number));
    if (width == 2 && Signed(*field))
        return SetKeySignedWord(zone, id, static_cast<int16_t>(*number));
    if (width == 2)
        return SetKeyWord(zone, id, static_cast<uint16_t>(*number));
    return SetKeyByte(zone, id, static_cast<uint8_t>(*number));
}
