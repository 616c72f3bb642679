/*
 * Reads and writes the 256-byte parameter block over the TSPL port. A read opens the port, sends
 * the read command, collects up to 256 bytes in at most two reads, checks marker and checksum, and
 * closes the port. A write stamps the checksum into a copy, sends the write command, pauses, then
 * sends the block. Both go ahead on a busy port; the read reports through message texts, the write
 * shows its own open-failure box.
 */
#include "protocol/ParamBlock.h"
#include "comm/PrinterLibrary.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <algorithm>
#include <numeric>

namespace {

constexpr int kChecksumOffset = 254;
constexpr int kReplyPauseMs = 200;
constexpr int kCompletionPauseMs = 50;
constexpr int kRetryPauseMs = 100;
constexpr int kReadTries = 2;
constexpr int kBetweenWritesPauseMs = 20;
constexpr int kTsplProtocol = 1;

bool PortUsable(int32_t status)
{
    // LibPortBusy is accepted like LibOk, so a busy port is still used for the exchange.
    return status == LibOk || status == LibPortBusy;
}

int32_t OpenTsplPort()
{
    LastLibStatus = Tspl_PortOpen(CurPortDescriptor);
    return LastLibStatus;
}

bool WriteTspl(const QByteArray &bytes)
{
    LastLibStatus = Tspl_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    return LastLibStatus == LibOk;
}

bool RequestTspl(const QByteArray &request)
{
    LastLibStatus = Tspl_WriteRequest(reinterpret_cast<const uint8_t *>(request.constData()), request.size());
    return LastLibStatus == LibOk;
}

// Reads up to count more bytes after those received, never past the end of the block.
void ReadMore(QByteArray &received, int32_t count)
{
    QByteArray chunk;
    int32_t got = 0;
    LastLibStatus = Tspl_ReadDataRetry(chunk, count, &got, kRetryPauseMs, kReadTries);
    // got is capped by the chunk's size and by the room left, so with 200 bytes received and a
    // 100-byte chunk only 56 are kept and the block never passes 256 bytes.
    const qsizetype room = kParamBlockSize - received.size();
    received += chunk.left(std::clamp<qsizetype>(std::min<qsizetype>(got, chunk.size()), 0, room));
}

ParamBlock ToBlock(const QByteArray &received)
{
    ParamBlock block{};
    std::copy(received.begin(), received.end(), block.begin());
    return block;
}

// Some printers send the block in two pieces; a block whose checksum bytes have not come
// yet is completed by one more read of the missing bytes.
ParamBlock ReceiveBlock()
{
    QByteArray received;
    Tspl_AwaitReply(kReplyPauseMs, kParamBlockSize);
    ReadMore(received, kParamBlockSize);
    const ParamBlock first = ToBlock(received);
    // Unreceived bytes are 0 in ToBlock, so a short read leaves the checksum bytes zero: after 128
    // bytes both are 0 and the size is 128, so 128 more are awaited and read. A full 256-byte
    // block is never completed again, even with a zero checksum.
    const bool tailMissing =
        first[kChecksumOffset] == 0 && first[kChecksumOffset + 1] == 0 && received.size() != kParamBlockSize;
    if (!tailMissing) {
        // The settle pause only delays the close here; strict timing keeps it anyway.
        if (StrictTimingForPrinter())
            Pause(kCompletionPauseMs);
        return first;
    }
    const int32_t missing = kParamBlockSize - received.size();
    Tspl_AwaitReply(kCompletionPauseMs, missing);
    ReadMore(received, missing);
    return ToBlock(received);
}

// Runs on the open port: request, reply, checks.
QString RequestBlock(ParamBlock &block)
{
    if (!RequestTspl(ParamBlockReadCommand(ProtocolType)))
        return LangText("_Err_WriteData");
    const ParamBlock received = ReceiveBlock();
    switch (CheckParamBlock(received)) {
    case ParamBlockCheck::BadMarker:
        return LangText("_Err_ReadData");
    case ParamBlockCheck::BadChecksum:
        return LangText("_Err_CheckSum");
    case ParamBlockCheck::Ok:
        break;
    }
    // block is assigned only after both checks pass, so any failure leaves the caller's block as
    // it was.
    block = received;
    return QStringLiteral("OK");
}

bool SendBlock(const ParamBlock &block)
{
    ParamBlock stamped = block;
    // The checksum goes into a copy, so the caller's block keeps its own last two bytes.
    StampParamBlockChecksum(stamped);
    if (!WriteTspl(ParamBlockWriteCommand(ProtocolType)))
        return false;
    // The block follows only when the command write succeeded, 20 ms after it.
    Pause(kBetweenWritesPauseMs);
    return WriteTspl(QByteArray(reinterpret_cast<const char *>(stamped.data()), kParamBlockSize));
}

} // namespace

uint16_t ParamBlockChecksum(const ParamBlock &block)
{
    // Unsigned accumulation over bytes 0..253 reaches at most 254 × 255 = 64770, so the 16-bit
    // cast keeps the whole sum; a block of marker 0x78 and zeros sums to 0x0078, stored as 78 00.
    return static_cast<uint16_t>(std::accumulate(block.begin(), block.begin() + kChecksumOffset, 0u));
}

void StampParamBlockChecksum(ParamBlock &block)
{
    const uint16_t sum = ParamBlockChecksum(block);
    block[kChecksumOffset] = static_cast<uint8_t>(sum & 0xFF);
    block[kChecksumOffset + 1] = static_cast<uint8_t>(sum >> 8);
}

ParamBlockCheck CheckParamBlock(const ParamBlock &block)
{
    if (block[0] != kParamBlockMarker)
        return ParamBlockCheck::BadMarker;
    const uint16_t sum = ParamBlockChecksum(block);
    const bool sumMatches = block[kChecksumOffset] == (sum & 0xFF) && block[kChecksumOffset + 1] == (sum >> 8);
    return sumMatches ? ParamBlockCheck::Ok : ParamBlockCheck::BadChecksum;
}

QByteArray ParamBlockReadCommand(int protocolType)
{
    return protocolType == kTsplProtocol ? QByteArray("ZZZCR\n")
                                         : QByteArray("\x12"
                                                      "b");
}

QByteArray ParamBlockWriteCommand(int protocolType)
{
    return protocolType == kTsplProtocol ? QByteArray("ZZZCW ")
                                         : QByteArray("\x12"
                                                      "c");
}

QString ReadParamBlock(ParamBlock &block)
{
    if (!PortUsable(OpenTsplPort()))
        return LangText("_Err_OpenPort");
    const QString result = RequestBlock(block);
    // The port is closed after every request, whatever its result; a failed open returns before
    // any close.
    Tspl_PortClose();
    return result;
}

bool WriteParamBlock(const ParamBlock &block)
{
    const int32_t status = OpenTsplPort();
    if (!PortUsable(status)) {
        // Block functions put the status first, unlike the other open-failure boxes.
        Messages::current().showError(LangText("_MSG_Title_Error"),
                                      QString::number(status) + QLatin1Char(':') + LangText("_Err_OpenPort"));
        return false;
    }
    const bool written = SendBlock(block);
    Tspl_PortClose();
    return written;
}
