#pragma once
// Our printer library: the operations and statuses of the maker's three printer libraries
// (ESC, CPCL, TSPL families), carried over real transports (TCP, serial, parallel, USB).
// The port layer calls it only through this interface, so tests can put a scripted fake
// beneath the wrappers.
#include <cstdint>
#include <memory>

class CancelFlag;

using PrinterHandle = void *;

// Statuses. 0, 5 and -6 are the maker's; every other failure is ours, negative and
// distinct per cause.
enum LibStatus : int32_t {
    LibOk = 0,
    LibPortBusy = 5,             // open: this object already has the port open (still usable)
    LibNoPrinterObject = -6,     // open asked on a null printer handle (the port layer's)
    LibBadDescriptor = -101,     // descriptor empty, malformed or of an unknown port word
    LibConnectionRefused = -102, // peer refused the connection / the device refused to open
    LibTimeout = -103,           // connect or write did not finish in time
    LibWriteFailed = -104,       // write error on an open port
    LibReadFailed = -105,        // read error on an open port
    LibPeerClosed = -106,        // the peer closed the connection
    LibNotOpen = -107,           // write or read on a printer object whose port is closed
    LibBadHandle = -108,         // a handle this library never created
    LibBadArgument = -109,       // null buffer, negative count and the like
    LibNoDevice = -110,          // no such device: no USB printer, missing device node or USB identity
    LibDeviceBusy = -111,        // another open holds the serial, parallel or USB device
    LibCancelled = -112,         // a wait ended by its cancel flag
};

// Contract of our implementation (PortPrinterLibrary), which serves all three instances:
//
// Printer objects. PrinterCreator makes a new object and gives its handle; the model word is
// only kept for the developer log. PrinterDestroy closes the object's port and leaves the
// object idle but valid: the port layer destroys after many exchanges and then opens again
// with the same handle variable, without a new PrinterCreator, and that must work. The
// handle variable is left unchanged. The library keeps every object until PrinterFree ends
// it, so a handle the port layer keeps after a destroy never dangles; handles are never
// reused, and a freed handle or one this library never created gives LibBadHandle.
//
// Threads. The registry of objects is locked; one object must be used by one thread at a
// time (the batch updater gives each thread its own object).
//
// Descriptors. "NET,a.b.c.d" (TCP port 9100) or "NET,a.b.c.d:port"; a serial descriptor
// (contains "COM" or ",BAUDRATE_") "<port>,BAUDRATE_<baud>", 8N1 without flow control,
// where a bare port name is looked up under /dev/ and an absolute path is used as is;
// "LPTn" is /dev/lp(n-1); "USB" is the first /dev/usb/lp* (environment variable
// TREL_USB_DEVICE overrides the path). Anything else is LibBadDescriptor.
//
// Opening. PortOpen on an object whose port is already open on the same descriptor gives
// LibPortBusy (5) and the port stays open and usable; on another descriptor, or when the
// peer is known to have closed, the old port is closed first. A TCP connect gives up after
// 3 s (LibTimeout). A device another open holds (flock) gives LibDeviceBusy.
//
// Writing. WriteData sends every byte or fails; it gives LibTimeout when the port accepts
// nothing for 5 s (a slow serial download keeps going as long as bytes move).
//
// Reading. Bytes that arrive are kept by the object until read, zero bytes included.
// ReadData and ReadDataEOF never wait. A reply longer than the capacity is cut there and the
// rest stays for the next read. Once the peer has closed, reads give what is left and then
// LibPeerClosed. ReadDataEOF stops after byte B (byte A is not used); a zero byte B is no
// terminator, so a text padded with zero bytes is read whole.
//
// TSPL_GetSN sends the key-value getval of "serial_no" on the object's open port, waits up to
// 1 s for a reply and the port's reply gap of quiet after it (as WaitQuietReply), and stores the reply's non-zero bytes
// (at most 31, then a zero byte) in the 32-byte buffer; no reply gives LibTimeout.
//
// GetVidPid writes "VID_vvvv&PID_pppp" (upper-case hex, zero-terminated) for the USB device
// a "USB" descriptor opens, read from sysfs (<TREL_SYSFS_ROOT>/sys/class/usbmisc/lpN/device/..
// idVendor and idProduct); the environment variable TREL_USB_VIDPID, when set, is the
// answer instead (tests with a pseudo-terminal). A failure gives LibNoDevice and an empty
// buffer.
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
    virtual int32_t ReadDataEOF(PrinterHandle handle, uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA,
                                uint8_t byteB, int32_t *count) = 0;
    // TSPL family only: serial number text into a 32-byte buffer, USB identity into 64 bytes.
    virtual int32_t TSPL_GetSN(PrinterHandle handle, uint8_t *buffer32) = 0;
    virtual int32_t GetVidPid(uint8_t *buffer64) = 0;

    // Our addition for adaptive timing: waits up to timeoutMs for at least minBytes to be
    // ready to read (no bytes are consumed) and gives how many are ready now. The wait blocks
    // on the port: it ends as the bytes come, when the peer closes, or with LibCancelled when
    // cancel is raised.
    virtual int32_t WaitReadable(PrinterHandle handle, int32_t minBytes, int32_t timeoutMs, int32_t *available,
                                 const CancelFlag *cancel = nullptr) = 0;
    // Our addition for adaptive timing: waits up to firstByteMs for a text reply to begin, then
    // until quietMs pass without a byte (no longer than firstByteMs + quietMs in all); gives
    // how many bytes are ready. Blocks as WaitReadable.
    virtual int32_t WaitQuietReply(PrinterHandle handle, int32_t firstByteMs, int32_t quietMs, int32_t *available) = 0;

    // Our addition for adaptive timing: how long the line must stay quiet after the last byte
    // of a text reply before the reply counts as complete. Printers answer without framing;
    // over a packet link (TCP, USB, parallel) a reply arrives in one burst, while a serial
    // line spaces its bytes by the character time, so the gap follows the baud rate.
    virtual int32_t ReplyQuietGapMs(PrinterHandle) { return kPacketReplyQuietGapMs; }
    static constexpr int32_t kPacketReplyQuietGapMs = 10;

    // Our addition: waits until the bytes written so far have left this computer, so a wait
    // for the printer's answer counts from when the printer can have them. WriteData returns
    // once a socket has taken the bytes into its buffer, which may still hold megabytes for a
    // printer that reads slowly. LibTimeout when they stop moving for 5 s (as a write), LibOk
    // at once on ports whose queue is the driver's.
    virtual int32_t WaitSent(PrinterHandle) { return LibOk; }

    // Our addition: ends an object for good (its port closed, the object freed) and nulls the
    // handle variable. Only for an owner that knows no one uses the handle any more: the port
    // layer's own PrinterDestroy keeps the object, because it opens the same handle again.
    virtual int32_t PrinterFree(PrinterHandle *handle) { return PrinterDestroy(handle); }
    // Our addition, for tests: the printer objects the library holds now (-1 when it cannot tell).
    virtual int32_t PrinterObjectCount() { return -1; }
};

// What a drain of the port layer took off the line: the status of its last read and the
// bytes it dropped.
struct DrainResult {
    int32_t status = LibOk;
    int32_t bytes = 0;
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
