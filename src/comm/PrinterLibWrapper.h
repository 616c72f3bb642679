#pragma once
// The wrapper set each printer library has in the port layer: one process-wide printer
// handle and the calls made with it. The TSPL wrapper adds the COM hold and the busy retry.
#include "comm/PrinterLibrary.h"
#include <QString>
#include <functional>

inline const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

class PrinterLibWrapper {
public:
    explicit PrinterLibWrapper(PrinterLibrary &(*library)()) : library_(library) {}
    virtual ~PrinterLibWrapper() = default;

    PrinterLibrary &library() const { return library_(); }
    PrinterHandle handle() const { return handle_; }
    // Closes the port the current object holds, then handle := null and PrinterCreator: a
    // replaced object must not keep its port (a serial device would stay locked, a printer
    // that serves one connection at a time would wait on the abandoned one).
    int32_t create(const QString &model);
    void destroy();
    virtual int32_t open(const QString &descriptor); // LibNoPrinterObject while the handle is null
    // Settles an owed reading-sequence check first (ReadingSequence.h), then PortClose.
    virtual void close();
    int32_t write(const uint8_t *data, int32_t count);
    // A request whose reply will be read: the bytes still waiting are drained first
    // (ReadingSequence.h), then the write.
    int32_t writeRequest(const uint8_t *data, int32_t count);
    int32_t read(uint8_t *buffer, int32_t capacity, int32_t *count);
    int32_t readUntil(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB, int32_t *count);
    void awaitReply(int pauseMs, int32_t expectedBytes);
    // Bytes ready to read now (0 when none or the port is not open).
    int32_t waitingBytes();
    // Whether a byte is waiting or comes within ms (scaled by the installed clock).
    bool bytesArriveWithin(int ms);
    // Waits for a reply that begins within firstByteMs (scaled) and ends after quietMs without
    // a byte, in either timing; gives the bytes ready to read.
    int32_t awaitQuietReply(int firstByteMs, int quietMs);
    // DrainWaiting on this wrapper's printer object.
    DrainResult drainWaiting();
    void forgetHandle() { handle_ = nullptr; }
    void adoptHandle(PrinterHandle handle) { handle_ = handle; }

protected:
    PrinterHandle handle_ = nullptr;

private:
    PrinterLibrary &(*library_)();
};

// A printer object made for one window's exchanges. While it lives it is the wrapper's
// handle. When it ends it closes its port, gives the wrapper back the handle it had before
// (the bound printer's connection object still holds that one and goes on using it) and frees
// the object, so opening a window again and again does not pile objects up. The owner ends
// it only after every thread that used the handle has stopped.
class OwnedPrinterObject {
public:
    // wrapper.create(model): the status is the create's.
    OwnedPrinterObject(PrinterLibWrapper &wrapper, const QString &model);
    ~OwnedPrinterObject();
    OwnedPrinterObject(const OwnedPrinterObject &) = delete;
    OwnedPrinterObject &operator=(const OwnedPrinterObject &) = delete;
    int32_t status() const { return status_; }

private:
    PrinterLibWrapper &wrapper_;
    PrinterHandle previous_;
    PrinterHandle own_ = nullptr;
    int32_t status_ = LibOk;
};

// The three process-wide wrappers (mdlPrinterLib_ESC, mdlPrinterLib_CPCL, mdlPrinterLib_TSPL).
PrinterLibWrapper &EscLib();
PrinterLibWrapper &CpclLib();
PrinterLibWrapper &TsplLib();

// Drops what is waiting on one printer object when the drain starts, at most kDrainMaxBytes
// and kDrainMaxMs: a printer that keeps sending cannot hold the drain.
DrainResult DrainWaiting(PrinterLibrary &library, PrinterHandle handle);
inline constexpr int32_t kDrainMaxBytes = 64 * 1024;
inline constexpr int kDrainMaxMs = 500;

// PortOpen; when the port is busy (5): closeBeforeRetry, then PortOpen once more, whose
// status is final.
int32_t PortOpenRetryingBusy(PrinterLibrary &library, PrinterHandle handle, const QString &descriptor,
                             const std::function<void()> &closeBeforeRetry);

// The wait before a read on one printer object (see PrtLib_AwaitReply); true when a text wait
// ended at a quiet gap before its fixed pause.
bool AwaitReplyOn(PrinterLibrary &library, PrinterHandle handle, int pauseMs, int32_t expectedBytes);
// The same with the timing given, for threads that must not read the process-wide timing
// state (the download worker decides it before it starts).
bool AwaitReplyTimed(bool strict, PrinterLibrary &library, PrinterHandle handle, int pauseMs, int32_t expectedBytes);
