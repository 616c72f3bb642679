/*
 * Drives the RFID encoder through the printer library. Each public exchange runs inside onPort,
 * which opens the port, logs the bytes waiting before and after, and releases it. Within an
 * exchange, prepare sends rfid_print and an optional CLS or PRINT line, tagCommand sets rfid_wr,
 * finishTagCommand adds the lines of the model's groups, and awaitReply collects the encoder's
 * answer. A Rfid...Reply function then maps those bytes to a message key, an error flag and the
 * data. The input checks (length, hex data, levels) never touch the port.
 */
#include "service/RfidSettings.h"

#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "protocol/KeyValue.h"

#include <algorithm>

namespace {

// The most bytes taken in one read, both for leftovers and for tag replies.
constexpr int PendingCapacity = 512;
// The encoder answers in pieces; bytes that follow each other within this belong to one reply.
constexpr int ReplyQuietMs = 50;
constexpr int ReadFirstWaitMs = 1000;
constexpr int ReadWindowMs = 5000;
constexpr int WriteWindowMs = 3000;
// The size of a full write reply such as "ok\0ok\0"; a write reply is cut at this many bytes.
constexpr int WriteReplyBytes = 6;
constexpr int WriteAndReadFirstWaitMs = 3000;
constexpr int WriteAndReadWindowMs = 6000;
constexpr int LevelReplyWaitMs = 50;
constexpr int ParameterWaitMs = 200;

// These replies are built with explicit sizes so their zero bytes stay part of the value; they are
// compared byte for byte.
const QByteArray ReadFailedReply = QByteArray("NG\0", 3);
const QByteArray ErrorReply = QByteArrayLiteral("error");
const QByteArray WriteOkReply = QByteArray("ok\0ok\0", 6);
const QByteArray WriteNgReply = QByteArray("NG\0NG\0", 6);

const char *const ReadLengthInvalid = "Lang00010001";
const char *const ReadFailed = "Lang00010002";
const char *const ReadComplete = "Lang00010003";
const char *const WriteFailed = "Lang00010004";
const char *const WriteSucceeded = "Lang00010005";
const char *const WriteSent = "Lang00010006";
const char *const CommandFailed = "Lang00010008";
const char *const CommandSent = "Lang00010009";
const char *const CommandSentPrinterFinishes = "Lang00010010";

bool inGroup(ModelGroup group, const QString &model)
{
    return InModelListFull(model, BuiltinModelGroup(group));
}

// True on failure: any result other than LibOk.
bool writeFailed(const QByteArray &bytes)
{
    return PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size())) != LibOk;
}

// Returns an empty array when the read fails. The count is clamped so that a negative or oversized
// count can never grow or underflow the buffer; for example, a count of 7 keeps 7 bytes.
QByteArray readUpTo(int capacity)
{
    QByteArray buffer(capacity, '\0');
    int32_t count = 0;
    // A plain read: the encoder's replies hold zero bytes ("NG", 0) that must not end them.
    if (PrtLib_ReadData(reinterpret_cast<uint8_t *>(buffer.data()), capacity, &count) != LibOk)
        return {};
    buffer.truncate(std::clamp(count, 0, capacity));
    return buffer;
}

// Waits up to firstWaitMs, then up to windowMs for a reply to begin, and takes it once the line
// stays quiet for ReplyQuietMs. In strict timing the first wait is kept in full; otherwise a
// reply that comes early ends it.
QByteArray awaitReply(int firstWaitMs, int windowMs, int capacity)
{
    // Example: with firstWaitMs 1000 and windowMs 5000, strict timing pauses 1000 and then waits
    // up to 5000, while other timing waits up to 6000 at once.
    int budget = windowMs;
    if (CurrentTimingMode() == TimingMode::Strict)
        Pause(firstWaitMs);
    else
        budget += firstWaitMs;
    PrtLib_Selected().awaitQuietReply(budget, ReplyQuietMs);
    return readUpTo(capacity);
}

// Latin-1 maps each byte to one character, zero bytes included, so the log and the data keep the
// reply exactly.
QString asText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// One exchange: open, log what was waiting, run, log again, release.
RfidOutcome onPort(const std::function<RfidOutcome()> &exchange)
{
    // When the open fails, the outcome has an empty message key, no error flag and opened false,
    // and nothing is read or released.
    if (!DevPrt_Open())
        return {QString(), false, {}, {}, false};
    QStringList before;
    if (const QByteArray pending = readUpTo(PendingCapacity); !pending.isEmpty())
        before << asText(pending);
    RfidOutcome outcome = exchange();
    // Leftovers that came before go first, so the log reads in the order the bytes arrived.
    outcome.log = before + outcome.log;
    if (const QByteArray pending = readUpTo(PendingCapacity); !pending.isEmpty())
        outcome.log << asText(pending);
    DevPrt_Release();
    return outcome;
}

// Outcomes built here keep opened at its default of true; only onPort sets it to false.
RfidOutcome failure(const char *key)
{
    return {QLatin1String(key), true};
}

RfidOutcome success(const char *key, const QString &data = {})
{
    return {QLatin1String(key), false, data};
}

// rfid_print, then the preparation line of the model's group; false when a write failed.
bool prepare(const RfidGroups &groups)
{
    // A true result from KvDoMaybe counts as a failed send.
    if (KvDoMaybe("rfid_print", false))
        return false;
    if (groups.noPrepare)
        return true;
    return !writeFailed(groups.printPrepare ? QByteArrayLiteral("PRINT\r\n") : QByteArrayLiteral("CLS\r\n"));
}

bool tagCommand(const QByteArray &value)
{
    // A true result from KvSetValRaw counts as a failure, so this returns true when the command
    // was sent.
    return !KvSetValRaw("rfid_wr", value);
}

// The lines some models need after a tag command before the encoder runs.
bool finishTagCommand(const RfidGroups &groups)
{
    // Both lines may apply, and the header always goes before PRINT.
    if (groups.cpclHeader && writeFailed("! 0 200 200 240 1\r\n"))
        return false;
    return !(groups.printAfter && writeFailed("PRINT\r\n"));
}

// An empty reply adds nothing to the log.
RfidOutcome withReply(RfidOutcome outcome, const QByteArray &reply)
{
    if (!reply.isEmpty())
        outcome.log << asText(reply);
    return outcome;
}

} // namespace

RfidOutcome RfidReadReply(const QByteArray &reply)
{
    // Only an empty reply, exactly "NG" followed by a zero byte, or "error" fails; anything else
    // is returned as the tag's data.
    if (reply.isEmpty() || reply == ReadFailedReply || reply == ErrorReply)
        return withReply(failure(ReadFailed), reply);
    return withReply(success(ReadComplete, asText(reply)), reply);
}

RfidOutcome RfidWriteReply(const QByteArray &reply)
{
    // The exact 6-byte forms are checked first, then partial replies of 2 to 5 bytes ("ok" plus a
    // zero byte gives success). Anything else, including no reply, gives WriteSent without an
    // error.
    if (reply == WriteOkReply)
        return withReply(success(WriteSucceeded), reply);
    if (reply == WriteNgReply)
        return withReply(failure(WriteFailed), reply);
    if (reply.size() >= 2 && reply.size() <= 5 && reply.startsWith("ok"))
        return withReply(success(WriteSucceeded), reply);
    if (reply.size() >= 2 && reply.size() <= 5 && reply.startsWith("NG"))
        return withReply(failure(WriteFailed), reply);
    return withReply(success(WriteSent), reply);
}

RfidOutcome RfidWriteAndReadReply(const QByteArray &reply, const QString &hex, bool twoStep)
{
    // In the two-step form the encoder acknowledges the write line before the data comes; the
    // log keeps the answer as it came.
    const QByteArray answer = twoStep && reply.startsWith(WriteOkReply) ? reply.sliced(WriteOkReply.size()) : reply;
    if (answer == ErrorReply || answer == ReadFailedReply || answer.startsWith(WriteNgReply))
        return withReply(failure(WriteFailed), reply);
    const QString data = asText(answer);
    // The comparison ignores case, so "0a1b" typed against "0A1B" read gives WriteSucceeded. An
    // empty answer never matches.
    if (!answer.isEmpty() && data.compare(hex, Qt::CaseInsensitive) == 0)
        return withReply(success(WriteSucceeded, data), reply);
    return withReply(success(WriteSent, data), reply);
}

RfidOutcome RfidLevelReply(const QByteArray &reply)
{
    // Only the exact two bytes "ok" count as confirmed; anything else is CommandSent, and never an
    // error.
    return withReply(success(reply == "ok" ? WriteSucceeded : CommandSent), reply);
}

RfidGroups RfidGroups::For(const QString &baseModel)
{
    // The values are positional, so their order must follow the fields of RfidGroups: noPrepare,
    // printPrepare, cpclHeader, printAfter, version and twoStep.
    return {inGroup(ModelGroup::RfidNoPrepareModels, baseModel),  inGroup(ModelGroup::RfidPrintPrepareModels, baseModel),
            inGroup(ModelGroup::RfidCpclHeaderModels, baseModel), inGroup(ModelGroup::RfidPrintAfterModels, baseModel),
            inGroup(ModelGroup::RfidVersionModels, baseModel),    inGroup(ModelGroup::RfidTwoStepModels, baseModel)};
}

std::optional<int> RfidReadLength(const QString &typed)
{
    const std::optional<int> length = RfidLevel(typed, kRfidTagBytes);
    // RfidLevel already limits the value to 0..12; this also rejects 0.
    return length && *length >= 1 ? length : std::nullopt;
}

bool RfidDataKeyAccepted(QChar c)
{
    return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
}

bool RfidDataValid(const QString &hex)
{
    // The ASCII check keeps out digits from other scripts that isDigit accepts. For example, "0A1"
    // (odd) fails, and so do 26 characters (more than 24).
    return !hex.isEmpty() && hex.size() % 2 == 0 && hex.size() <= 2 * kRfidTagBytes &&
           std::all_of(hex.begin(), hex.end(), [](QChar c) { return c.unicode() < 0x80 && RfidDataKeyAccepted(c); });
}

std::optional<int> RfidInputBytes(const QString &hex)
{
    // Example: "0A1B" gives 2, and "0A1B2" gives nothing.
    return hex.size() % 2 == 0 ? std::optional(int(hex.size() / 2)) : std::nullopt;
}

std::optional<int> RfidLevel(const QString &typed, int max)
{
    const QString trimmed = typed.trimmed();
    // Only ASCII digits pass once the outer spaces are trimmed, so a sign or an inner space is
    // rejected and no negative value can arise. If toInt overflows, ok becomes false and the
    // result is nothing.
    bool ok = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    const int value = ok ? trimmed.toInt(&ok) : 0;
    return ok && value <= max ? std::optional(value) : std::nullopt;
}

RfidOutcome RfidReadTag(int length, const RfidGroups &groups)
{
    // The length is checked before the port opens, so a bad length never reaches the printer.
    if (length < 1 || length > kRfidTagBytes)
        return failure(ReadLengthInvalid);
    return onPort([&] {
        // Example: length 8 sends "r,h,2,1,8". A failed preparation or command gives ReadFailed,
        // while failed follow-up lines give WriteFailed.
        if (!prepare(groups) || !tagCommand("r,h,2,1," + QByteArray::number(length)))
            return failure(ReadFailed);
        if (!finishTagCommand(groups))
            return failure(WriteFailed);
        return RfidReadReply(awaitReply(ReadFirstWaitMs, ReadWindowMs, PendingCapacity));
    });
}

RfidOutcome RfidWriteTag(const QString &hex, const RfidGroups &groups)
{
    return onPort([&] {
        if (!prepare(groups) || !tagCommand("w,h,2,1," + hex.toLatin1()) || !finishTagCommand(groups))
            return failure(WriteFailed);
        return RfidWriteReply(awaitReply(0, WriteWindowMs, WriteReplyBytes));
    });
}

RfidOutcome RfidWriteAndRead(const QString &hex, int length, const RfidGroups &groups)
{
    if (length < 1 || length > kRfidTagBytes)
        return failure(ReadLengthInvalid);
    return onPort([&] {
        const QByteArray count = QByteArray::number(length);
        // The && chain stops at the first failed send. Example of the one-line form: length 4 and
        // hex "0A1B" send "s,h,2,1,4,0A1B".
        const bool sent = prepare(groups) &&
                          (groups.twoStep ? tagCommand("w,h,2,1," + hex.toLatin1()) && tagCommand("r,h,2,1," + count)
                                          : tagCommand("s,h,2,1," + count + ',' + hex.toLatin1())) &&
                          finishTagCommand(groups);
        if (!sent)
            return failure(WriteFailed);
        return RfidWriteAndReadReply(awaitReply(WriteAndReadFirstWaitMs, WriteAndReadWindowMs, PendingCapacity), hex,
                                     groups.twoStep);
    });
}

RfidOutcome RfidSetLevel(const QByteArray &key, int value)
{
    return onPort([&] {
        if (KvSetValRaw(key, QByteArray::number(value)))
            return failure(CommandFailed);
        // This is a fixed pause and a single read, with no wait for the line to go quiet.
        Pause(LevelReplyWaitMs);
        return RfidLevelReply(readUpTo(PendingCapacity));
    });
}

RfidOutcome RfidCalibrate()
{
    return onPort([] {
        // The outcome does not wait for the calibration to end; its message only says the command
        // went out.
        return KvDoMaybe("rfid_calibrate", false) ? failure(CommandFailed) : success(CommandSentPrinterFinishes);
    });
}

RfidParameters RfidReadParameters(const RfidGroups &groups)
{
    RfidParameters parameters;
    const RfidOutcome outcome = onPort([&] {
        // Each value has up to 200 ms. When the port does not open, all values stay empty and only
        // opened tells it.
        parameters.power = KvGetValWait("rfid_power_level", ParameterWaitMs);
        parameters.rssi = KvGetValWait("rfid_rssi_level", ParameterWaitMs);
        if (groups.version)
            parameters.version = KvGetValWait("rfid_version", ParameterWaitMs);
        return RfidOutcome{};
    });
    parameters.opened = outcome.opened;
    return parameters;
}
