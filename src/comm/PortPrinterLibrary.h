#pragma once
// Our printer library over real transports (see the contract in PrinterLibrary.h). One
// class serves the ESC, CPCL and TSPL instances; they differ only in their name.
#include "comm/FdPort.h"
#include "comm/PrinterLibrary.h"
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

// The first open and the first write that failed in any instance since the last take (LibOk
// when none did). The library's callers report failures in message boxes and may go on, so
// `trel run` reads its exit code from here.
struct LibraryFailures {
    int32_t open = LibOk;
    int32_t write = LibOk;
};
LibraryFailures TakeLibraryFailures();

class PortPrinterLibrary : public PrinterLibrary {
public:
    explicit PortPrinterLibrary(QString name) : name_(std::move(name)) {}

    int32_t PrinterCreator(PrinterHandle *handle, const char16_t *model) override;
    int32_t PrinterDestroy(PrinterHandle *handle) override;
    int32_t PrinterFree(PrinterHandle *handle) override;
    int32_t PrinterObjectCount() override;
    int32_t PortOpen(PrinterHandle handle, const char16_t *descriptor) override;
    int32_t PortClose(PrinterHandle handle) override;
    int32_t WriteData(PrinterHandle handle, const uint8_t *data, int32_t count) override;
    int32_t ReadData(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count) override;
    int32_t ReadDataEOF(PrinterHandle handle, uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA,
                        uint8_t byteB, int32_t *count) override;
    int32_t TSPL_GetSN(PrinterHandle handle, uint8_t *buffer32) override;
    int32_t GetVidPid(uint8_t *buffer64) override;
    int32_t WaitReadable(PrinterHandle handle, int32_t minBytes, int32_t timeoutMs, int32_t *available,
                         const CancelFlag *cancel = nullptr) override;
    int32_t WaitQuietReply(PrinterHandle handle, int32_t firstByteMs, int32_t quietMs, int32_t *available) override;
    int32_t ReplyQuietGapMs(PrinterHandle handle) override;
    int32_t WaitSent(PrinterHandle handle) override;

private:
    struct PrinterObject {
        QString model;
        QString descriptor; // of the open port
        FdPort port;
    };
    // The object behind a handle, or null for a handle this library never made or freed. Only
    // PrinterFree frees an object, and its owner calls it once nothing uses the handle, so the
    // pointer stays valid without the lock.
    PrinterObject *find(PrinterHandle handle);
    int32_t readInto(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int stopAfter, int32_t *count);
    // Runs a wait on the object's open port and gives how many bytes it then holds.
    int32_t waitOn(PrinterHandle handle, int32_t *available, const std::function<int32_t(FdPort &)> &wait);
    void logFailure(const PrinterObject &object, const QString &call, int32_t status) const;

    QString name_;
    std::mutex mutex_;
    std::unordered_map<uintptr_t, std::unique_ptr<PrinterObject>> objects_;
};
