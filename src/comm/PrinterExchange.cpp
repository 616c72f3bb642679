/*
 * Binds the exchange interface to the port layer's wrappers. Each of the two function-local
 * exchanges holds a function that returns a wrapper, and it calls that function again for every
 * request and every reply. A request goes through writeRequest, which drains the line before it
 * writes. A reply waits through awaitReply, then ReadOnceOn reads once. The status and count end
 * up in the shared LastLibStatus and LastReadCount.
 */
#include "comm/PrinterExchange.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include <algorithm>

namespace {

// A port-layer wrapper, looked up at every call: the protocol detection may switch the
// library between two reads.
class WrapperExchange : public PrinterExchange {
public:
    explicit WrapperExchange(PrinterLibWrapper &(*wrapper)()) : wrapper_(wrapper) {}
    int32_t request(const QByteArray &bytes) override
    {
        // The write's status is also left in LastLibStatus, where the read that follows puts its
        // own.
        LastLibStatus = wrapper_().writeRequest(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                static_cast<int32_t>(bytes.size()));
        return LastLibStatus;
    }
    ExchangeReply reply(int pauseMs, int32_t expectedBytes, int32_t capacity, ReadCall call) override
    {
        // Each wrapper_() call may return a different wrapper, so the wait and the read both use
        // whichever library is selected at that moment.
        wrapper_().awaitReply(pauseMs, expectedBytes);
        return ReadOnceOn(wrapper_(), capacity, call);
    }

private:
    PrinterLibWrapper &(*wrapper_)();
};

} // namespace

ExchangeReply PrinterExchange::ask(const QByteArray &bytes, int pauseMs, int32_t expectedBytes, int32_t capacity,
                                   ReadCall call)
{
    request(bytes);
    return reply(pauseMs, expectedBytes, capacity, call);
}

PrinterExchange &PortLayerExchange()
{
    static WrapperExchange exchange(&PrtLib_Selected);
    return exchange;
}

PrinterExchange &TsplExchange()
{
    static WrapperExchange exchange(&TsplLib);
    return exchange;
}

ExchangeReply ReadOnceOn(PrinterLibWrapper &port, int32_t capacity, PrinterExchange::ReadCall call)
{
    QByteArray buffer(capacity, '\0');
    int32_t count = 0;
    auto *data = reinterpret_cast<uint8_t *>(buffer.data());
    // For UntilEnd, offset 0 and byte B 0 mean no terminator under the library contract, so
    // everything waiting up to the capacity is read.
    const int32_t status = call == PrinterExchange::ReadCall::Data ? port.read(data, capacity, &count)
                                                                   : port.readUntil(data, 0, capacity, 0, 0, &count);
    // A library count of 40 with capacity 32 gives 32, and a negative count gives 0. A failed read
    // gives 0 whatever count says, so the truncate leaves an empty reply.
    const int32_t got = status == LibOk ? std::clamp<int32_t>(count, 0, capacity) : 0;
    LastLibStatus = status;
    LastReadCount = got;
    buffer.truncate(got);
    return {status, buffer};
}
