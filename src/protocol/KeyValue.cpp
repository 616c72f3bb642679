/*
 * Implements the key-value configuration requests: builders assemble prefixed getval, setval and
 * do lines, senders write them through the print library, and readers write a line, pause, then
 * read once into a fixed capacity. PortBracketScope ties each bracketed call's DevPrt_Open to its
 * DevPrt_Release, so a return from any point leaves the port as the bracket asks, while
 * unbracketed calls expect the port already open. Reply bytes become text through KvReplyText or
 * an integer through KvReplyInt.
 */
#include "protocol/KeyValue.h"
#include "comm/KvWire.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include <algorithm>

namespace {

// Eleven polls 50 ms apart give the delete acknowledgement about 550 ms of pauses before
// KvAwaitDeleteAck gives up.
constexpr int kDeleteAckPolls = 11;
constexpr int kDeleteAckPauseMs = 50;
constexpr int kDownloadAckPauseMs = 100;
constexpr int kDownloadAckRetryPauseMs = 100;
constexpr int kDownloadAckTries = 2;

QByteArray KvVerbLine(const char *verb, const QByteArray &name)
{
    return KvPrefix() + verb + KvQuote(name);
}

// Writes the line (when there is one), waits for a text reply and reads it once.
KvReply ExchangeText(PrinterExchange &exchange, const QByteArray &line, int pauseMs, int32_t capacity,
                     PrinterExchange::ReadCall call = PrinterExchange::ReadCall::Data)
{
    // An empty line skips the write, so the same call serves as a pure read of a reply still on
    // its way, which is how the delete poll reads its pieces.
    if (!line.isEmpty())
        exchange.request(line);
    return exchange.reply(pauseMs, 0, capacity, call);
}

QString ExchangeText(const QByteArray &line, int pauseMs, int32_t capacity)
{
    return KvReplyText(ExchangeText(PortLayerExchange(), line, pauseMs, capacity).bytes);
}

} // namespace

// With None the port counts as open without calling DevPrt_Open; for every other bracket open_ is
// the result of DevPrt_Open.
PortBracketScope::PortBracketScope(PortBracket bracket)
    : bracket_(bracket), open_(bracket == PortBracket::None || DevPrt_Open())
{
}

PortBracketScope::~PortBracketScope()
{
    // Open and None never release; OpenRelease releases only what it opened; OpenAlwaysRelease
    // releases even after a failed open.
    const bool release = bracket_ == PortBracket::OpenAlwaysRelease || (bracket_ == PortBracket::OpenRelease && open_);
    if (release)
        DevPrt_Release();
}

QString KvReplyText(const QByteArray &reply)
{
    QString text;
    text.reserve(reply.size());
    // Zero bytes are dropped and every other byte becomes the character of the same code, so the
    // reply 'O' 'K' 0 gives "OK" and bytes above 127 map as Latin-1.
    for (const char byte : reply) {
        if (byte != '\0')
            text += QChar(static_cast<uchar>(byte));
    }
    return text;
}

QByteArray KvLowerAscii(QByteArray text)
{
    for (char &byte : text) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return text;
}

QByteArray BuildKvSetValLine(const QByteArray &key, const QByteArray &value, bool lowerCase)
{
    // Only the value is lower-cased; the key is quoted as given.
    return KvVerbLine("setval ", key) + ' ' + KvQuote(lowerCase ? KvLowerAscii(value) : value) + KvLineEnd();
}

QByteArray BuildKvDoArgLine(const QByteArray &action, const QByteArray &argument)
{
    return KvVerbLine("do ", action) + ' ' + KvQuote(argument) + KvLineEnd();
}

QByteArray BuildKvDoArgsLine(const QByteArray &action, const QByteArray &key, const QByteArray &name)
{
    return KvVerbLine("do ", action) + ' ' + KvQuote(key) + ' ' + KvQuote(name) + KvLineEnd();
}

QByteArray TsplClsLine()
{
    return QByteArray("CLS") + KvLineEnd();
}

QByteArray TsplPrintLine()
{
    return QByteArray("PRINT") + KvLineEnd();
}

int32_t KvWriteBytes(const QByteArray &bytes)
{
    LastLibStatus = PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    return LastLibStatus;
}

int32_t KvWriteRequest(const QByteArray &bytes)
{
    return PortLayerExchange().request(bytes);
}

KvReply KvReadReply(int32_t capacity)
{
    return ReadOnceOn(PrtLib_Selected(), capacity, PrinterExchange::ReadCall::Data);
}

KvReply KvReadReplyUntilEnd(int32_t capacity)
{
    return ReadOnceOn(PrtLib_Selected(), capacity, PrinterExchange::ReadCall::UntilEnd);
}

KvSendResult KvSendLine(const QByteArray &line, PortBracket bracket)
{
    const PortBracketScope port(bracket);
    if (!port.isOpen())
        return KvSendResult::OpenFailed;
    // Status 0 is the only success; any other write status is WriteFailed.
    return KvWriteBytes(line) == 0 ? KvSendResult::Sent : KvSendResult::WriteFailed;
}

bool KvDoWith(const QByteArray &action, PortBracket bracket)
{
    // An open failure gives false, like a sent line; only a failed write gives true.
    return KvSendLine(BuildKvDoLine(action), bracket) == KvSendResult::WriteFailed;
}

QString KvGetValWith(const QByteArray &key, PortBracket bracket)
{
    const PortBracketScope port(bracket);
    if (!port.isOpen())
        return {};
    return KvReplyText(KvGetValOn(PortLayerExchange(), key).bytes);
}

bool KvDo(const QByteArray &action)
{
    return KvDoWith(action, PortBracket::Open);
}

bool KvDoRelease(const QByteArray &action)
{
    return KvDoWith(action, PortBracket::OpenRelease);
}

bool KvDoMaybe(const QByteArray &action, bool bracket)
{
    // Unlike KvDoWith, both an open failure and a failed write give true here.
    return KvSendLine(BuildKvDoLine(action), bracket ? PortBracket::OpenRelease : PortBracket::None) !=
           KvSendResult::Sent;
}

bool KvDoArg(const QByteArray &action, const QByteArray &argument)
{
    return KvSendLine(BuildKvDoArgLine(action, argument), PortBracket::Open) == KvSendResult::WriteFailed;
}

bool KvDoArgs(const QByteArray &action, const QByteArray &key, const QByteArray &name)
{
    return KvSendLine(BuildKvDoArgsLine(action, key, name), PortBracket::Open) == KvSendResult::WriteFailed;
}

bool KvDoWithData(const QByteArray &action, const QByteArray &data)
{
    const PortBracketScope port(PortBracket::OpenRelease);
    if (!port.isOpen())
        return false;
    // Both writes run before the results are combined, so the data is written even when the do
    // line failed.
    const bool lineFailed = KvWriteBytes(BuildKvDoLine(action)) != 0;
    const bool dataFailed = KvWriteBytes(data) != 0;
    return lineFailed || dataFailed;
}

bool KvSetVal(const QByteArray &key, const QByteArray &value)
{
    return KvWriteBytes(BuildKvSetValLine(key, value, true)) != 0;
}

bool KvSetValRaw(const QByteArray &key, const QByteArray &value)
{
    return KvWriteBytes(BuildKvSetValLine(key, value, false)) != 0;
}

QString KvGetVal(const QByteArray &key)
{
    return KvGetValWith(key, PortBracket::None);
}

QString KvGetValWait(const QByteArray &key, int pauseMs)
{
    const KvReply reply = KvGetValOn(PortLayerExchange(), key, pauseMs, PrinterExchange::ReadCall::UntilEnd);
    // A failed read gives empty text, the same as a reply with no bytes.
    return reply.failed() ? QString() : KvReplyText(reply.bytes);
}

int KvGetValBytes(const QByteArray &key, QByteArray &buffer, int n)
{
    const PortBracketScope port(PortBracket::OpenRelease);
    if (!port.isOpen())
        return 0;
    KvWriteRequest(BuildKvGetValLine(key));
    // Waits up to 50 ms for n bytes, then reads once at most n bytes.
    PrtLib_AwaitReply(kKvBytesPauseMs, n);
    const KvReply reply = KvReadReply(n);
    if (reply.failed())
        return -1;
    buffer = reply.bytes;
    // buffer is replaced only after a successful read; an empty reply returns 0.
    return buffer.size();
}

QString KvDoText(const QByteArray &action)
{
    return KvReplyText(KvDoOn(PortLayerExchange(), action).bytes);
}

int32_t KvDoInt(const QByteArray &action)
{
    const QByteArray reply = KvDoOn(PortLayerExchange(), action).bytes;
    // An empty reply gives -1; otherwise the first four bytes count, so the reply 2A 00 gives 42.
    return reply.isEmpty() ? -1 : KvReplyInt(reply);
}

KvReply KvGetValOn(PrinterExchange &exchange, const QByteArray &key, int pauseMs, PrinterExchange::ReadCall call)
{
    return ExchangeText(exchange, key.isEmpty() ? QByteArray() : BuildKvGetValLine(key), pauseMs, kKvGetValCapacity,
                        call);
}

KvReply KvDoOn(PrinterExchange &exchange, const QByteArray &action)
{
    return ExchangeText(exchange, BuildKvDoLine(action), kKvReplyPauseMs, kKvDoReplyCapacity);
}

int32_t KvReplyInt(QByteArray reply)
{
    // resize pads a short reply with zero bytes and drops everything past the fourth, so bytes 01
    // 02 give 0x0201, that is 513.
    reply.resize(4, '\0');
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uchar>(reply[i])); };
    return static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

QString KvLine(const QByteArray &line)
{
    return KvLineWait(line, kKvReplyPauseMs);
}

QString KvLineWait(const QByteArray &line, int pauseMs)
{
    // An empty line stays empty, so nothing is written and the call only reads.
    return ExchangeText(line.isEmpty() ? QByteArray() : line + KvLineEnd(), pauseMs, kKvGetValCapacity);
}

QString KvGetValList(const QByteArray &key)
{
    return ExchangeText(BuildKvGetValLine(key), kKvReplyPauseMs, kKvListCapacity);
}

QString KvLineList(const QByteArray &line, int pauseMs)
{
    return ExchangeText(line + KvLineEnd(), pauseMs, kKvListCapacity);
}

void KvDrain()
{
    LastLibStatus = PrtLib_DrainWaiting().status;
}

bool KvAwaitDeleteAck()
{
    // The answer may come in pieces, a read apart: what the polls read is taken together.
    QString answer;
    for (int poll = 0; poll < kDeleteAckPolls; ++poll) {
        Pause(kDeleteAckPauseMs);
        // Each poll appends what arrived, so "O" and then "K" in two polls still ends in "OK".
        answer += KvGetVal({});
        if (answer.endsWith(QLatin1String("OK")))
            return true;
    }
    return false;
}

bool KvAwaitDownloadAck()
{
    Tspl_AwaitReply(kDownloadAckPauseMs, 2);
    QByteArray ack;
    int32_t got = 0;
    LastLibStatus = Tspl_ReadDataRetry(ack, 2, &got, kDownloadAckRetryPauseMs, kDownloadAckTries);
    // Fewer than two bytes, or any two other than "OK", count as no acknowledgement.
    return got == 2 && ack.left(2) == "OK";
}
