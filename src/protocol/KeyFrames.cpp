/*
 * Builds binary getkey and setkey frames and exchanges them with the printer. Writers encode a
 * value, check that it fits the length byte and pass the setkey frame to KvWriteBytes; most
 * readers go through ReadKey, which opens the port according to a PortBracket through
 * PortBracketScope, writes the request, waits for the expected byte count and reads once. Length
 * checks come before anything is sent, and a refusal sets LastLibStatus to LibBadArgument.
 * WriteKeyFrameSet runs a group of writers inside one opened session, then saves the parameter
 * zone, drains its answer and resets the printer.
 */
#include "protocol/KeyFrames.h"
#include "comm/KvWire.h"
#include "comm/PrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "protocol/KvVocabulary.h"
#include <algorithm>

namespace {

// Wait passed to PrtLib_AwaitReply by the byte, word and text readers; GetKeyBytes uses the 60 ms
// pause below.
constexpr int kKeyBytePauseMs = 50;
constexpr int kKeyBytesPauseMs = 60;
constexpr int32_t kKeyTextCapacity = 128;
// Capacity of the pre-write drain, larger than the text read's 128.
constexpr int32_t kDrainCapacity = 512;

bool FitsLengthByte(int length)
{
    // 0 to 255 inclusive, the range one length byte can carry.
    return length >= 0 && length <= kKeyValueMaxLength;
}

int Refused()
{
    // Nothing has been sent when this runs; the status tells a refused argument apart from a
    // failed write.
    LastLibStatus = LibBadArgument;
    return -1;
}

int WriteSetKey(uint8_t zone, uint16_t id, const QByteArray &value)
{
    if (!FitsLengthByte(value.size()))
        return Refused();
    // Any non-zero write result collapses to -1.
    return KvWriteBytes(BuildSetKeyFrame(zone, id, value)) == 0 ? 0 : -1;
}

// Sends the getkey frame and reads a fixed-size reply; the result convention of every
// key-frame reader.
int ReadKey(uint8_t zone, uint16_t id, int length, int pauseMs, PortBracket bracket, QByteArray &reply)
{
    if (!FitsLengthByte(length))
        return Refused();
    const PortBracketScope port(bracket);
    // A failed open gives 0 rather than -1, the same result as an empty reply.
    if (!port.isOpen())
        return 0;
    KvWriteRequest(BuildGetKeyFrame(zone, id, length));
    PrtLib_AwaitReply(pauseMs, length);
    const KvReply read = KvReadReply(length);
    // On a failed read reply stays untouched, so callers' out values keep their old contents.
    if (read.failed())
        return -1;
    reply = read.bytes;
    return reply.size();
}

int ReadKeyByte(uint8_t zone, uint16_t id, PortBracket bracket, uint8_t &value)
{
    QByteArray reply;
    const int count = ReadKey(zone, id, 1, kKeyBytePauseMs, bracket, reply);
    // value is set only when exactly one byte came back; 0 and -1 leave it unchanged.
    if (count == 1)
        value = static_cast<uint8_t>(reply[0]);
    return count;
}

uint8_t NormalModeZone()
{
    return static_cast<uint8_t>(NormalMode);
}

} // namespace

QByteArray BuildKeyFrame(KeyVerb verb, uint8_t zone, uint16_t id, int length, const QByteArray &value)
{
    if (!FitsLengthByte(length))
        return {};
    QByteArray frame = KvPrefix() + (verb == KeyVerb::Get ? "getkey" : "setkey") + KvLineEnd();
    frame += static_cast<char>(zone);
    // Low byte first: KeyCommandLanguage 0x0138 goes out as 38 then 01.
    frame += static_cast<char>(id & 0xFF);
    frame += static_cast<char>(id >> 8);
    // For setkey this equals the value's size, so the frame is 19 header bytes plus exactly that
    // many value bytes.
    frame += static_cast<char>(length);
    return frame + value;
}

QByteArray BuildGetKeyFrame(uint8_t zone, uint16_t id, int length)
{
    return BuildKeyFrame(KeyVerb::Get, zone, id, length);
}

QByteArray BuildSetKeyFrame(uint8_t zone, uint16_t id, const QByteArray &value)
{
    return BuildKeyFrame(KeyVerb::Set, zone, id, value.size(), value);
}

QByteArray KeyValueByte(uint8_t value)
{
    return QByteArray(1, static_cast<char>(value));
}

QByteArray KeyValueWord(uint16_t value)
{
    QByteArray bytes;
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
    return bytes;
}

QByteArray KeyValueSignedWord(int16_t value)
{
    return KeyValueWord(static_cast<uint16_t>(value));
}

QByteArray KeyValueLong(uint32_t value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

QByteArray KeyValueText(const QByteArray &text, int m, bool lower)
{
    // Cut before padding: "ABC" with m 5 and lower gives "abc" plus two zero bytes; with m 2 it
    // gives "ab".
    QByteArray value = (lower ? KvLowerAscii(text) : text).left(m);
    value.resize(std::max(m, 0), '\0');
    return value;
}

QString BuildCommandLanguageGetKeyHex()
{
    return QString::fromLatin1(BuildGetKeyFrame(NormalModeZone(), KeyCommandLanguage, 1).toHex(' ').toUpper());
}

int SetKeyByte(uint8_t zone, uint16_t id, uint8_t value)
{
    return WriteSetKey(zone, id, KeyValueByte(value));
}

int SetKeyWord(uint8_t zone, uint16_t id, uint16_t value)
{
    return WriteSetKey(zone, id, KeyValueWord(value));
}

int SetKeySignedWord(uint8_t zone, uint16_t id, int16_t value)
{
    return WriteSetKey(zone, id, KeyValueSignedWord(value));
}

int SetKeyLong(uint8_t zone, uint16_t id, uint32_t value)
{
    return WriteSetKey(zone, id, KeyValueLong(value));
}

int SetKeyText(uint8_t zone, uint16_t id, const QByteArray &text, int m, bool lower)
{
    // KeyValueText produces exactly m bytes, so an m over 255 is refused here before any text is
    // built.
    if (!FitsLengthByte(m))
        return Refused();
    return WriteSetKey(zone, id, KeyValueText(text, m, lower));
}

int SetKeyBytes(uint8_t zone, uint16_t id, const QByteArray &bytes)
{
    return WriteSetKey(zone, id, bytes);
}

int GetKeyByte(uint8_t zone, uint16_t id, uint8_t &value)
{
    return ReadKeyByte(zone, id, PortBracket::OpenRelease, value);
}

int GetKeyByteMaybe(uint8_t zone, uint16_t id, uint8_t &value, bool bracket)
{
    return ReadKeyByte(zone, id, bracket ? PortBracket::OpenRelease : PortBracket::None, value);
}

int GetKeyByteKeepOpen(uint16_t id, uint8_t &value)
{
    return ReadKeyByte(NormalModeZone(), id, PortBracket::Open, value);
}

int GetKeyByteOnOpenPort(uint8_t zone, uint16_t id, uint8_t &value)
{
    return ReadKeyByte(zone, id, PortBracket::None, value);
}

int GetKeyWord(uint8_t zone, uint16_t id, uint16_t &value)
{
    QByteArray reply;
    const int count = ReadKey(zone, id, 2, kKeyBytePauseMs, PortBracket::OpenRelease, reply);
    if (count == 2)
        value = static_cast<uint16_t>(static_cast<uchar>(reply[0]) | static_cast<uchar>(reply[1]) << 8);
    return count;
}

int GetKeyBytes(uint8_t zone, uint16_t id, QByteArray &bytes, int n)
{
    QByteArray reply;
    const int count = ReadKey(zone, id, n, kKeyBytesPauseMs, PortBracket::OpenRelease, reply);
    if (count < 0)
        return count;
    // A short reply gives 0, not its count, and bytes keeps its old contents.
    if (count != n)
        return 0;
    bytes = reply;
    return n;
}

int GetKeyText(uint8_t zone, uint16_t id, int m, QString &text)
{
    if (!FitsLengthByte(m))
        return Refused();
    const PortBracketScope port(PortBracket::OpenRelease);
    if (!port.isOpen())
        return 0;
    KvWriteRequest(BuildGetKeyFrame(zone, id, m));
    // The printer pads the text with zeros to m bytes, so the reply is complete once m bytes
    // are there. Ended on a quiet gap instead, the wait would owe the reading sequence a settle,
    // and the close right after would wait out the whole pause to see the line stay quiet.
    PrtLib_AwaitReply(kKeyBytePauseMs, m);
    // Reads until the line ends, up to 128 bytes, rather than a fixed count.
    const KvReply reply = KvReadReplyUntilEnd(kKeyTextCapacity);
    if (reply.failed())
        return -1;
    // The reply frame is the m bytes asked for; whatever follows on the line is no part of the
    // value (the next request drains it).
    const QByteArray value = reply.bytes.left(m);
    text = KvReplyText(value);
    return int(value.size());
}

bool KeyFrameDo(const QByteArray &action)
{
    // Also releases after a failed open, unlike the readers' OpenRelease bracket.
    return KvDoWith(action, PortBracket::OpenAlwaysRelease);
}

QString KeyFrameGetVal(const QByteArray &key)
{
    return KvGetValWith(key, PortBracket::OpenAlwaysRelease);
}

QByteArray DrainPendingInput()
{
    // Opens nothing itself; it reads from a port the caller already has open, as WriteKeyFrameSet
    // does.
    const QByteArray pending = KvReadReplyUntilEnd(kDrainCapacity).bytes;
    if (!pending.isEmpty())
        WriteLog(QStringLiteral("drained before key frames: ") + QString::fromLatin1(pending.toHex(' ')));
    return pending;
}

bool WriteKeyFrameSet(bool drainFirst, const std::vector<std::function<void()>> &writers)
{
    // False only when this first open fails; failures of the writers or of the save and reset do
    // not change the result.
    if (!DevPrt_Open())
        return false;
    if (drainFirst)
        DrainPendingInput();
    for (const auto &write : writers)
        write();
    KeyFrameDo(KvAction::SaveParamZone);
    // The save answers with a few bytes that nobody reads; take them off the line so they
    // do not end up in the next exchange's reply.
    if (DevPrt_Open())
        KvReadReply(kKvGetValCapacity);
    KeyFrameDo(KvAction::ResetPrinter);
    // Matches the open at the start of the set.
    DevPrt_Release();
    return true;
}
