/*
 * Gives the command console its printer object, port open and close, raw writes through
 * PrtLib_WriteData, and reads of what comes back. ProbeConsoleDpl opens the port only for a model
 * that IsConsoleDplModel accepts, asks the key-value reads and closes again, while
 * SwitchDplControlSet writes on a port already open.
 */
#include "service/CommandConsole.h"
#include "service/ServicePort.h"
#include "caps/BuiltinModelData.h"
#include "caps/ModelList.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"

namespace {

int32_t WriteAll(const QByteArray &bytes)
{
    return PrtLib_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), int32_t(bytes.size()));
}

} // namespace

int32_t CreateConsolePrinter()
{
    return PrtLib_PrinterCreator(QStringLiteral("Vega"));
}

int32_t OpenConsolePort()
{
    return PrtLib_PortOpen(CurPortDescriptor);
}

void CloseConsolePort()
{
    PrtLib_PortClose();
}

int32_t ConsoleWrite(const QByteArray &bytes)
{
    // No drain before the write: whatever the printer sends belongs on the console's screen.
    return WriteAll(bytes);
}

QByteArray ConsoleSend(const QByteArray &bytes, int readLength, int pauseMs, int32_t *writeStatus)
{
    const int32_t status = ConsoleWrite(bytes);
    if (writeStatus)
        *writeStatus = status;
    // A readLength of 0 or less only sends and returns empty bytes.
    return readLength > 0 ? ReadReplyOnce(readLength, pauseMs) : QByteArray();
}

QByteArray ConsoleReadRetry(int length)
{
    QByteArray reply;
    int32_t got = 0;
    // The status goes to LastLibStatus and got is not used: the caller gets whatever bytes the
    // reply holds.
    LastLibStatus = Tspl_ReadDataRetry(reply, length, &got, kConsoleReadRetryPauseMs, kConsoleReadRetryTries);
    return reply;
}

bool IsConsoleDplModel(const QString &defName)
{
    return InModelListFull(defName, BuiltinModelGroup(ModelGroup::HeronModels));
}

ConsoleDplProbe ProbeConsoleDpl(const QString &defName)
{
    ConsoleDplProbe probe;
    if (!IsConsoleDplModel(defName))
        return probe;
    probe.openStatus = OpenConsolePort();
    // A refused open returns with its status and without closing the port.
    if (!PortOpenAccepted(probe.openStatus))
        return probe;
    if (KvGetVal(KvKey::Ppl) == QLatin1String(KvKey::Dpl)) {
        probe.dpl.active = true;
        const QString answer = KvGetVal(KvKey::ControlCodes);
        // An empty control_codes answer marks the read as failed; the set is still derived from
        // the empty word.
        probe.readFailed = answer.isEmpty();
        probe.dpl.set = DplControlSetFromWord(answer);
    }
    CloseConsolePort();
    return probe;
}

int32_t SwitchDplControlSet(DplControlSet current, DplControlSet next)
{
    const int32_t status = WriteAll(DplControlSetSwitchCommand(current, next));
    // The port stays open and the console's printer object lives on, so the console can send
    // again after the printer restarts.
    KvDoWith(KvAction::ResetPrinter, PortBracket::None);
    // The reset's result is dropped; only the switch write's status is returned.
    return status;
}
