// Datagrams on the two discovery ports come from anyone on the network: the printer-discovery
// reply (address, name) and the update port's reply (address on line 1, name on line 8).
#include "comm/BroadcastDiscovery.h"
#include "transfer/BatchUpdate.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// An address handed on must be dotted IPv4 and nothing more.
void CheckAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 15)
        std::abort();
    for (const QChar c : address) {
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.'))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(datagram))
        CheckAddress(printer->address);
    if (const auto printer = ParseBatchDiscoveryReply(datagram)) {
        CheckAddress(printer->address);
        if (BroadcastDiscovery::Reply{{}, datagram}.lines().size() < 8)
            std::abort();
    }
    return 0;
}
