#include "comm/ProtocolProbe.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"

namespace {
constexpr uint8_t kProbe[] = {0x1B, 0x1B, 0x08};
constexpr int kProbePauseMs = 100;
} // namespace

std::optional<int> ReadProtocolByte()
{
    LastLibStatus = Tspl_WriteRequest(kProbe, sizeof kProbe);
    if (LastLibStatus != LibOk)
        return std::nullopt;
    Tspl_AwaitReply(kProbePauseMs, 1);
    uint8_t reply = 0;
    int32_t count = 0;
    LastLibStatus = Tspl_ReadData(&reply, 1, &count);
    return LastLibStatus == LibOk && count == 1 ? std::optional<int>(reply) : std::nullopt;
}

int ProbeProtocolByte()
{
    return ReadProtocolByte().value_or(0);
}
