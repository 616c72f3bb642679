/*
 * Connects the bound printer's connection object to the printer libraries. Each TDevBasePrt family
 * forwards its port calls unchanged to its own PrinterLibWrapper and differs only in protocol code
 * and library; the TSPL family also refuses to open without a handle and retries a busy port.
 * TDevNewPrt owns one such object, replaces it in SetProtocol, and tracks whether its port is
 * open, so repeated Open or Close calls do nothing. Until BindPrinter or SetProtocol creates a
 * printer object, Open fails with LibNoPrinterObject.
 */
#include "comm/DevPrt.h"
#include "comm/KvWire.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <algorithm>
#include <iterator>

namespace {

// The TSPL printer object of a bound printer is always created with this model word.
const QString BindModelWord = QStringLiteral("Jasper");

} // namespace

void TDevBasePrt::SetHandle(PrinterHandle handle)
{
    port_.adoptHandle(handle);
}

void TDevBasePrt::PortClose()
{
    port_.close();
}

int32_t TDevBasePrt::PortOpen(const QString &descriptor)
{
    return port_.open(descriptor);
}

int32_t TDevBasePrt::WriteData(const uint8_t *data, int32_t count)
{
    return port_.write(data, count);
}

int32_t TDevBasePrt::ReadData(uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return port_.read(buffer, capacity, count);
}

int32_t TDevBasePrt::ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                                 int32_t *count)
{
    return port_.readUntil(buffer, offset, capacity, byteA, byteB, count);
}

DrainResult TDevBasePrt::DrainWaiting()
{
    return port_.drainWaiting();
}

int32_t TDevBasePrt::AwaitQuietReply(int firstByteMs, int quietMs)
{
    return port_.awaitQuietReply(firstByteMs, quietMs);
}

TDevBaseEscPrt::TDevBaseEscPrt() : TDevBasePrt(0, EscLibrary) {}

TDevBaseTsplTscPrt::TDevBaseTsplTscPrt() : TDevBasePrt(1, TsplLibrary) {}

int32_t TDevBaseTsplTscPrt::PortOpen(const QString &descriptor)
{
    // Without a handle the library is never called; the retry callback closes through this object,
    // so the second attempt starts from a closed port.
    if (!handle())
        return LibNoPrinterObject;
    return PortOpenRetryingBusy(port_.library(), handle(), descriptor, [this] { PortClose(); });
}

TDevBaseCpclPrt::TDevBaseCpclPrt() : TDevBasePrt(3, CpclLibrary) {}

int32_t TDevNewPrt::PortTypeCode(const QString &portTypeWord)
{
    static const QString words[] = {QStringLiteral("USB"), QStringLiteral("COM"), QStringLiteral("LPT"),
                                    QStringLiteral("NET")};
    const auto found = std::find(std::begin(words), std::end(words), portTypeWord);
    // The result is the position plus one, so "USB" gives 1 and "NET" gives 4; the comparison is
    // case-sensitive, so "usb" gives 0.
    return found == std::end(words) ? 0 : static_cast<int32_t>(found - std::begin(words)) + 1;
}

void TDevNewPrt::SetProtocol(int protocolCode)
{
    Close();
    switch (protocolCode) {
    case 0:
        base_ = std::make_unique<TDevBaseEscPrt>();
        break;
    case 3:
        base_ = std::make_unique<TDevBaseCpclPrt>();
        break;
    default:
        base_ = std::make_unique<TDevBaseTsplTscPrt>();
        break;
    }
}

bool TDevNewPrt::Open(bool showBox)
{
    if (open_)
        return true;
    // The status is kept even when no box is shown, so callers can still read it through
    // lastOpenStatus().
    lastOpenStatus_ = base_ ? base_->PortOpen(descriptor_) : LibNoPrinterObject;
    if (lastOpenStatus_ != LibOk) {
        if (showBox)
            ShowOpenFailure(lastOpenStatus_);
        return false;
    }
    open_ = true;
    return true;
}

void TDevNewPrt::Close()
{
    if (!open_)
        return;
    // open_ is only set while base_ exists, and SetProtocol closes before it replaces base_, so
    // base_ is not null here.
    base_->PortClose();
    open_ = false;
}

void TDevNewPrt::Drain()
{
    if (base_)
        base_->DrainWaiting();
}

bool TDevNewPrt::SendDo(const QString &action)
{
    const QByteArray line = BuildKvDoLine(action.toLatin1());
    // A missing printer object counts as a failed write, so the caller gets true instead of
    // nothing being sent without notice.
    return !base_ || base_->WriteData(reinterpret_cast<const uint8_t *>(line.constData()), line.size()) != LibOk;
}

bool TDevNewPrt::DoAction(bool bracket, const QString &action)
{
    if (bracket && !Open(true))
        return true;
    const bool failed = SendDo(action);
    // The port is closed whether or not the send worked, so a bracketed action never leaves it
    // open.
    if (bracket)
        Close();
    return failed;
}

void TDevNewPrt::BindPrinter(const QString &descriptor, const QString &portTypeWord, const QString &baseModelName,
                             const QString &mapModelName)
{
    CurPortDescriptor = descriptor;
    portTypeWord_ = portTypeWord;
    portTypeCode_ = PortTypeCode(portTypeWord);
    const int32_t createStatus = Tspl_PrinterCreator(BindModelWord);
    if (createStatus != LibOk)
        ShowError(LangText(QStringLiteral("_Err_CreatePrinter")) + QLatin1Char(':') + QString::number(createStatus));
    // Any port the previous object still held open is closed here, before the new object gets its
    // model names and handle.
    SetProtocol(ProtocolType);
    base_->modelName = baseModelName;
    base_->libModelName = mapModelName;
    descriptor_ = CurPortDescriptor;
    base_->SetHandle(PrtLib_GetPrinter());
}
