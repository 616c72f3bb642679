/*
 * Shared port handling for service reads: an open status check, an open-drain-read-close sequence
 * run inside RunReadingSequence, and one timed read on a port that is already open.
 */
#include "service/ServicePort.h"
#include "comm/PrinterExchange.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyValue.h"

bool PortOpenAccepted(int32_t status)
{
    return status == LibOk || status == LibPortBusy;
}

int32_t ReadOnPrinterPort(const std::function<void()> &reads)
{
    int32_t status = LibOk;
    RunReadingSequence([&] {
        status = PrtLib_PortOpen(CurPortDescriptor);
        // Refused open: the drain, the reads and the close are all skipped, and the refusing
        // status is returned.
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
    return PortLayerExchange().reply(pauseMs, length, length).bytes;
}
