#pragma once
// Our printer library: the operations and statuses of the maker's three printer libraries
// (ESC, CPCL, TSPL families), carried over real transports (TCP, serial, parallel, USB).
// The port layer calls it only through this interface, so tests can put a scripted fake
// beneath the wrappers.
#include <cstdint>
#include <memory>

using PrinterHandle = void *;

// Statuses. 0, 5 and -6 are the maker's; every other failure is ours, negative and
// distinct per cause.
enum LibStatus : int32_t {
    LibOk = 0,
    LibPortBusy = 5,              // TSPL open: the port is taken
    LibNoPrinterObject = -6,      // open asked on a null printer handle (the port layer's)
    LibBadDescriptor = -101,      // descriptor empty, malformed or of an unknown port word
    LibConnectionRefused = -102,  // peer refused the connection / device could not be opened
    LibTimeout = -103,            // connect or write did not finish in time
    LibWriteFailed = -104,        // write error on an open port
    LibReadFailed = -105,         // read error on an open port
    LibPeerClosed = -106,         // the peer closed the connection
    LibNotOpen = -107,            // write or read on a printer object whose port is closed
    LibBadHandle = -108,          // a handle this library never created
    LibBadArgument = -109,        // null buffer, negative count and the like
};

class PrinterLibrary {
public:
    virtual ~PrinterLibrary() = default;
    virtual int32_t PrinterCreator(PrinterHandle *handle, const char16_t *model) = 0;
    virtual int32_t PrinterDestroy(PrinterHandle *handle) = 0;
    virtual int32_t PortOpen(PrinterHandle handle, const char16_t *descriptor) = 0;
    virtual int32_t PortClose(PrinterHandle handle) = 0;
    virtual int32_t WriteData(PrinterHandle handle, const uint8_t *data, int32_t count) = 0;
    // Returns at once with what has arrived so far (count 0 when nothing did).
    virtual int32_t ReadData(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count) = 0;
    // As ReadData, storing from buffer + offset and stopping after byte B (or at capacity).
    virtual int32_t ReadDataEOF(PrinterHandle handle, uint8_t *buffer, int32_t offset, int32_t capacity,
                                uint8_t byteA, uint8_t byteB, int32_t *count) = 0;
    // TSPL family only: serial number text into a 32-byte buffer, USB identity into 64 bytes.
    virtual int32_t TSPL_GetSN(PrinterHandle handle, uint8_t *buffer32) = 0;
    virtual int32_t GetVidPid(uint8_t *buffer64) = 0;

    // Our addition for adaptive timing: waits up to timeoutMs for at least minBytes to be
    // ready to read (no bytes are consumed) and gives how many are ready now.
    virtual int32_t WaitReadable(PrinterHandle handle, int32_t minBytes, int32_t timeoutMs,
                                 int32_t *available) = 0;
};

// The three process-wide library instances. Tests install their own.
PrinterLibrary &TsplLibrary();
PrinterLibrary &EscLibrary();
PrinterLibrary &CpclLibrary();
struct PrinterLibraries {
    std::shared_ptr<PrinterLibrary> tspl, esc, cpcl;
};
// Replaces the libraries and returns the previous ones.
PrinterLibraries InstallPrinterLibraries(PrinterLibraries libs);
