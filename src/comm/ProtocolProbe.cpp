/*
 * Writes a three-byte probe on an exchange and takes a one-byte reply as the protocol code. A
 * failed write, a failed read, or a reply that is not exactly one byte gives no answer.
 */
#include "comm/ProtocolProbe.h"
#include "comm/PrinterExchange.h"
#include "comm/PrinterLibrary.h"

namespace {
constexpr uint8_t kProbe[] = {0x1B, 0x1B, 0x08};
constexpr int kProbePauseMs = 100;
} // namespace

std::optional<int> ReadProtocolByte()
{
    return ReadProtocolByte(TsplExchange());
}

std::optional<int> ReadProtocolByte(PrinterExchange &exchange)
{
    if (exchange.request(QByteArray(reinterpret_cast<const char *>(kProbe), sizeof kProbe)) != LibOk)
        return std::nullopt;
    // With one byte expected, the wait ends as soon as the byte arrives, or else after the pause.
    const ExchangeReply reply = exchange.reply(kProbePauseMs, 1, 1);
    // The uint8_t cast keeps a byte above 0x7F in the range 128 to 255 instead of making it
    // negative.
    return !reply.failed() && reply.bytes.size() == 1 ? std::optional<int>(uint8_t(reply.bytes[0])) : std::nullopt;
}
