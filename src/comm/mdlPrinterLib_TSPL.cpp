#include "comm/mdlPrinterLib_TSPL.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include <algorithm>

namespace {

// The TSPL library's wrapper: a serial port stays held open between exchanges (ComHeldOpen),
// and a busy port is closed and opened once more.
class TsplWrapper : public PrinterLibWrapper {
public:
    TsplWrapper() : PrinterLibWrapper(TsplLibrary) {}

    int32_t open(const QString &descriptor) override
    {
        const bool serial = IsSerialDescriptor(descriptor);
        if (serial && ComHeldOpen)
            return LibOk;
        const int32_t status =
            handle_ ? PortOpenRetryingBusy(library(), handle_, descriptor, [this] { close(); }) : LibNoPrinterObject;
        if (serial) {
            ComHeldOpen = status == LibOk;
            heldSerialOpen_ = ComHeldOpen;
        }
        return status;
    }

    void close() override { closeFor(CurPortDescriptor); }

    // The hold belongs to the serial port this wrapper opened: it is cleared when that port
    // closes, even when the descriptor tested is no longer a serial one (the printer was
    // rebound), or the next serial open would be skipped on a closed port.
    void closeFor(const QString &descriptor)
    {
        SettleBeforeClose(*this);
        library().PortClose(handle_);
        if (IsSerialDescriptor(descriptor) || heldSerialOpen_)
            ComHeldOpen = false;
        heldSerialOpen_ = false;
    }

private:
    bool heldSerialOpen_ = false;
};

TsplWrapper &Tspl()
{
    static TsplWrapper wrapper;
    return wrapper;
}

} // namespace

PrinterLibWrapper &TsplLib()
{
    return Tspl();
}

int32_t Tspl_PrinterCreator(const QString &model)
{
    return Tspl().create(model);
}

PrinterHandle Tspl_GetPrinter()
{
    return Tspl().handle();
}

void Tspl_PrinterDestroy()
{
    Tspl().destroy();
}

int32_t Tspl_PortOpen(const QString &descriptor)
{
    return Tspl().open(descriptor);
}

void Tspl_PortClose()
{
    Tspl().close();
}

void Tspl_PortCloseFor(const QString &descriptor)
{
    Tspl().closeFor(descriptor);
}

int32_t Tspl_WriteData(const uint8_t *data, int32_t count)
{
    return Tspl().write(data, count);
}

int32_t Tspl_WriteRequest(const uint8_t *data, int32_t count)
{
    return Tspl().writeRequest(data, count);
}

int32_t Tspl_ReadData(uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return Tspl().read(buffer, capacity, count);
}

int32_t Tspl_ReadDataEOF(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                         int32_t *count)
{
    return Tspl().readUntil(buffer, offset, capacity, byteA, byteB, count);
}

int32_t Tspl_GetSN(uint8_t *buffer32)
{
    return Tspl().library().TSPL_GetSN(Tspl().handle(), buffer32);
}

int32_t Tspl_GetVidPid(uint8_t *buffer64)
{
    return Tspl().library().GetVidPid(buffer64);
}

int32_t Tspl_ReadDataRetry(QByteArray &out, int32_t count, int32_t *got, int pauseMs, int tries)
{
    out.clear();
    int32_t status = LibOk;
    for (int attempt = 0; attempt < tries && out.size() < count; ++attempt) {
        if (attempt > 0)
            Pause(pauseMs);
        // Only what is still missing is asked for, so bytes beyond the reply stay with the library.
        QByteArray piece(count - out.size(), '\0');
        int32_t n = 0;
        status = Tspl().read(reinterpret_cast<uint8_t *>(piece.data()), piece.size(), &n);
        out.append(piece.constData(), std::clamp<qsizetype>(n, 0, piece.size()));
        if (status != LibOk)
            break;
    }
    if (got)
        *got = static_cast<int32_t>(out.size());
    return status;
}

void Tspl_AwaitReply(int pauseMs, int32_t expectedBytes)
{
    Tspl().awaitReply(pauseMs, expectedBytes);
}

int32_t Tspl_PrinterCreatorInto(PrinterHandle *handle, const QString &model)
{
    *handle = nullptr;
    return TsplLibrary().PrinterCreator(handle, Utf16(model));
}

int32_t Tspl_PortOpenWith(PrinterHandle handle, const QString &descriptor)
{
    if (!handle)
        return LibNoPrinterObject;
    PrinterLibrary &library = TsplLibrary();
    return PortOpenRetryingBusy(library, handle, descriptor, [&] { library.PortClose(handle); });
}

void Tspl_PortCloseWith(PrinterHandle handle)
{
    TsplLibrary().PortClose(handle);
}

int32_t Tspl_WriteDataWith(PrinterHandle handle, const uint8_t *data, int32_t count)
{
    return TsplLibrary().WriteData(handle, data, count);
}

int32_t Tspl_ReadDataWith(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return TsplLibrary().ReadData(handle, buffer, capacity, count);
}

void Tspl_PrinterDestroyWith(PrinterHandle *handle)
{
    TsplLibrary().PrinterDestroy(handle);
}
