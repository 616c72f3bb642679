/*
 * Holds the process-wide port state and routes every PrtLib_ call to the wrapper that ProtocolType
 * selects. ProtocolType is read again on each call, so changing it between create and open sends
 * them to different libraries. DevPrt_Open and DevPrt_LongBegin open CurPortDescriptor and show
 * the open-failure box on a status they reject. LongOpen lets a long bracket open once and close
 * once, however often begin and end are called.
 */
#include "comm/mdlPrinterLib.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib_CPCL.h"
#include "comm/mdlPrinterLib_ESC.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"

int ProtocolType = 1;
int32_t LastLibStatus = LibOk;
int32_t LastReadCount = 0;
bool ComHeldOpen = false;
bool LongOpen = false;

namespace {

// Value 0 picks ESC and 3 picks CPCL; every other value, including 4 and 5, falls to TSPL.
PrinterLibWrapper &Selected()
{
    switch (ProtocolType) {
    case 0:
        return EscLib();
    case 3:
        return CpclLib();
    default:
        return TsplLib();
    }
}

} // namespace

PrinterLibWrapper &PrtLib_Selected()
{
    return Selected();
}

QString ProtocolDisplayName(int protocolType)
{
    switch (protocolType) {
    case 0:
        return QStringLiteral("ESC");
    case 1:
        return QStringLiteral("TSPL");
    case 3:
        return QStringLiteral("CPCL");
    case 4:
        return QStringLiteral("ZPL");
    // Any unlisted value shows as its number, so 5 gives "5".
    default:
        return QString::number(protocolType);
    }
}

int32_t PrtLib_PrinterCreator(const QString &model)
{
    return Selected().create(model);
}

PrinterHandle PrtLib_GetPrinter()
{
    return Selected().handle();
}

void PrtLib_PrinterDestroy()
{
    Selected().destroy();
}

int32_t PrtLib_PortOpen(const QString &descriptor)
{
    return Selected().open(descriptor);
}

void PrtLib_PortClose()
{
    Selected().close();
}

int32_t PrtLib_WriteData(const uint8_t *data, int32_t count)
{
    return Selected().write(data, count);
}

int32_t PrtLib_WriteRequest(const uint8_t *data, int32_t count)
{
    return Selected().writeRequest(data, count);
}

int32_t PrtLib_ReadData(uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return Selected().read(buffer, capacity, count);
}

int32_t PrtLib_ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                           int32_t *count)
{
    return Selected().readUntil(buffer, offset, capacity, byteA, byteB, count);
}

DrainResult PrtLib_DrainWaiting()
{
    return Selected().drainWaiting();
}

void PrtLib_AwaitReply(int pauseMs, int32_t expectedBytes)
{
    Selected().awaitReply(pauseMs, expectedBytes);
}

QString OpenFailureText(int32_t status)
{
    return LangText(QStringLiteral("_Err_OpenPort")) + QLatin1Char(':') + QString::number(status);
}

void ShowOpenFailure(int32_t status)
{
    Messages::current().showOpenFailure(MsgCaptionError, OpenFailureText(status), status);
}

bool DevPrt_Open()
{
    LastLibStatus = PrtLib_PortOpen(CurPortDescriptor);
    // LibPortBusy counts as opened here, unlike in DevPrt_LongBegin, which accepts only LibOk.
    if (LastLibStatus == LibOk || LastLibStatus == LibPortBusy)
        return true;
    ShowOpenFailure(LastLibStatus);
    return false;
}

void DevPrt_Release()
{
    // The close runs first because it still works through the printer object's handle, which
    // destroy then releases.
    PrtLib_PortClose();
    PrtLib_PrinterDestroy();
}

bool DevPrt_LongBegin()
{
    // While LongOpen is set, a further begin opens nothing and returns true, even after a failed
    // first open.
    if (LongOpen)
        return true;
    LastLibStatus = PrtLib_PortOpen(CurPortDescriptor);
    // Set even after a failure: the caller's DevPrt_LongEnd in its finally block clears it.
    LongOpen = true;
    if (LastLibStatus == LibOk)
        return true;
    ShowOpenFailure(LastLibStatus);
    return false;
}

void DevPrt_LongEnd()
{
    // An end without a begin closes nothing, so calling it from every cleanup path is harmless.
    if (!LongOpen)
        return;
    PrtLib_PortClose();
    LongOpen = false;
}

void PortLayerResetForTests()
{
    EscLib().forgetHandle();
    CpclLib().forgetHandle();
    TsplLib().forgetHandle();
    ProtocolType = 1;
    CurPortDescriptor = QStringLiteral("USB");
    LastLibStatus = LibOk;
    LastReadCount = 0;
    ComHeldOpen = false;
    LongOpen = false;
}
