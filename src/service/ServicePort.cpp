#include "service/ServicePort.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyValue.h"
#include <algorithm>

bool PortOpenAccepted(int32_t status)
{
    return status == LibOk || status == LibPortBusy;
}

int32_t ReadOnPrinterPort(const std::function<void()> &reads)
{
    int32_t status = LibOk;
    RunReadingSequence([&] {
        status = PrtLib_PortOpen(CurPortDescriptor);
        if (!PortOpenAccepted(status))
            return;
        KvDrain();
        reads();
        PrtLib_PortClose();
    });
    return status;
}

QByteArray ReadReplyOnce(int length, int pauseMs)
{
    PrtLib_AwaitReply(pauseMs, length);
    QByteArray reply(length, '\0');
    int32_t count = 0;
    LastLibStatus = PrtLib_ReadData(reinterpret_cast<uint8_t *>(reply.data()), length, &count);
    reply.truncate(LastLibStatus == LibOk ? std::clamp(count, 0, length) : 0);
    return reply;
}
