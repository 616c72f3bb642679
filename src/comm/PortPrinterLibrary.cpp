/*
 * Implements the printer library calls over FdPort ports. A handle is an opaque number from a
 * counter shared across instances, and it maps to a PrinterObject in objects_, guarded by mutex_.
 * Each call finds the object, checks its arguments and delegates to the object's port. The first
 * open failure and the first write failure are kept process-wide until TakeLibraryFailures hands
 * them over and resets them. The serial number is asked for with a key-value getval line, and the
 * USB identity comes from sysfs.
 */
#include "comm/PortPrinterLibrary.h"
#include "comm/KvWire.h"
#include "comm/UsbSysfs.h"
#include "core/mdlGlobal.h"
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Shared by the three instances, so a handle of one library is never valid in another.
std::atomic<uintptr_t> nextHandleValue{1};

// TSPL_GetSN: how long the printer may take to begin its answer, and the quiet gap that ends it.
constexpr int SerialNumberReplyMs = 1000;

// A null pointer gives an empty string rather than a crash in fromUtf16.
QString TextOf(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Copies the non-zero bytes of text, at most size - 1 of them, into a zeroed buffer.
void StoreZeroTerminated(uint8_t *buffer, int size, const QByteArray &text)
{
    // Needs size >= 1. "AB\0C" into 4 bytes stores "ABC" and a zero, and a 40-byte text into 32
    // bytes keeps 31 of its bytes.
    QByteArray stored = text;
    stored.replace('\0', QByteArray());
    std::memset(buffer, 0, size);
    std::memcpy(buffer, stored.constData(), std::min<qsizetype>(stored.size(), size - 1));
}

} // namespace

// The returned object stays valid until PrinterFree erases its entry.
PortPrinterLibrary::PrinterObject *PortPrinterLibrary::find(PrinterHandle handle)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second.get();
}

namespace {

std::mutex failuresMutex;
LibraryFailures failures;

// The member pointer picks the open or the write slot. Only the first failure since the last take
// is kept, and later ones are dropped.
void noteFailure(int32_t LibraryFailures::*kind, int32_t status)
{
    const std::lock_guard<std::mutex> lock(failuresMutex);
    if (failures.*kind == LibOk)
        failures.*kind = status;
}

} // namespace

LibraryFailures TakeLibraryFailures()
{
    const std::lock_guard<std::mutex> lock(failuresMutex);
    // Returns the kept failures and resets both slots to LibOk in one locked step.
    return std::exchange(failures, LibraryFailures{});
}

void PortPrinterLibrary::logFailure(const PrinterObject &object, const QString &call, int32_t status) const
{
    WriteLog(QStringLiteral("%1 %2 %3 [%4]: %5").arg(name_, call, object.descriptor, object.model).arg(status));
}

int32_t PortPrinterLibrary::PrinterCreator(PrinterHandle *handle, const char16_t *model)
{
    if (!handle)
        return LibBadArgument;
    auto object = std::make_unique<PrinterObject>();
    object->model = TextOf(model);
    // The counter starts at 1, so no handle is ever null.
    const uintptr_t value = nextHandleValue++;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        objects_.emplace(value, std::move(object));
    }
    *handle = reinterpret_cast<PrinterHandle>(value);
    return LibOk;
}

int32_t PortPrinterLibrary::PrinterDestroy(PrinterHandle *handle)
{
    if (!handle)
        return LibBadArgument;
    // Destroy only closes the port: the object and its handle stay valid until PrinterFree.
    return PortClose(*handle);
}

int32_t PortPrinterLibrary::PrinterFree(PrinterHandle *handle)
{
    if (!handle)
        return LibBadArgument;
    std::unique_ptr<PrinterObject> object;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = objects_.find(reinterpret_cast<uintptr_t>(*handle));
        // An unknown handle leaves *handle untouched.
        if (it == objects_.end())
            return LibBadHandle;
        object = std::move(it->second);
        objects_.erase(it);
    }
    *handle = nullptr;
    // The port closes as the object goes, outside the lock.
    return LibOk;
}

int32_t PortPrinterLibrary::PrinterObjectCount()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int32_t>(objects_.size());
}

int32_t PortPrinterLibrary::PortOpen(PrinterHandle handle, const char16_t *descriptor)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    const QString wanted = TextOf(descriptor);
    // A port whose peer has gone is opened afresh rather than reported as usable.
    if (object->port.isOpen() && object->descriptor == wanted && !object->port.peerClosed())
        return LibPortBusy;
    // The old port is closed before any reopen, even one that then fails, so a failed PortOpen
    // leaves the object closed.
    object->port.close();
    PortTarget target;
    int32_t status = ParsePortDescriptor(wanted, &target);
    if (status == LibOk)
        status = object->port.open(target);
    // The descriptor is set before logging so the log line names the descriptor tried. It is
    // cleared on failure, leaving the same state as after PortClose.
    object->descriptor = wanted;
    if (status != LibOk) {
        logFailure(*object, QStringLiteral("PortOpen"), status);
        noteFailure(&LibraryFailures::open, status);
        object->descriptor.clear();
    }
    return status;
}

int32_t PortPrinterLibrary::PortClose(PrinterHandle handle)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    object->port.close();
    object->descriptor.clear();
    return LibOk;
}

int32_t PortPrinterLibrary::WriteData(PrinterHandle handle, const uint8_t *data, int32_t count)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    // A null buffer is allowed only with count 0.
    if (count < 0 || (!data && count > 0))
        return LibBadArgument;
    // Writing to a closed port is logged and noted as a write failure with LibNotOpen.
    const int32_t status = object->port.isOpen() ? object->port.write(data, count) : LibNotOpen;
    if (status != LibOk) {
        logFailure(*object, QStringLiteral("WriteData"), status);
        noteFailure(&LibraryFailures::write, status);
    }
    return status;
}

int32_t PortPrinterLibrary::readInto(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int stopAfter,
                                     int32_t *count)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    if (!count || !buffer || capacity < 0)
        return LibBadArgument;
    *count = 0;
    if (!object->port.isOpen())
        return LibNotOpen;
    // A zero minimum and a zero timeout collect only what is already readable, without blocking.
    const int32_t status = object->port.waitFor(0, 0);
    const QByteArray bytes = object->port.take(capacity, stopAfter);
    // The caller's buffer must hold capacity bytes, because take returns at most that many.
    std::memcpy(buffer, bytes.constData(), bytes.size());
    *count = static_cast<int32_t>(bytes.size());
    // Bytes that arrived before a failure or the peer's close are still delivered first.
    return bytes.isEmpty() ? status : LibOk;
}

int32_t PortPrinterLibrary::ReadData(PrinterHandle handle, uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return readInto(handle, buffer, capacity, -1, count);
}

int32_t PortPrinterLibrary::ReadDataEOF(PrinterHandle handle, uint8_t *buffer, int32_t offset, int32_t capacity,
                                        uint8_t, uint8_t byteB, int32_t *count)
{
    // The read lands at buffer + offset, and capacity counts from there. The first terminator byte
    // is ignored.
    if (!buffer || offset < 0)
        return LibBadArgument;
    // A zero byte B asks for no terminator: its callers read texts that the printer pads with
    // zero bytes (key-frame texts) or drain the line, and a read that stopped at the first zero
    // would leave the padding to be taken for the start of the next reply.
    return readInto(handle, buffer + offset, capacity, byteB == 0 ? -1 : byteB, count);
}

int32_t PortPrinterLibrary::WaitReadable(PrinterHandle handle, int32_t minBytes, int32_t timeoutMs, int32_t *available,
                                         const CancelFlag *cancel)
{
    // Negative timeouts are clamped to 0, which turns the wait into a single check.
    return waitOn(handle, available,
                  [&](FdPort &port) { return port.waitFor(minBytes, std::max(timeoutMs, 0), cancel); });
}

int32_t PortPrinterLibrary::WaitQuietReply(PrinterHandle handle, int32_t firstByteMs, int32_t quietMs,
                                           int32_t *available)
{
    return waitOn(handle, available, [&](FdPort &port) {
        return port.waitForQuietReply(std::max(firstByteMs, 0), std::max(quietMs, 0));
    });
}

int32_t PortPrinterLibrary::waitOn(PrinterHandle handle, int32_t *available,
                                   const std::function<int32_t(FdPort &)> &wait)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    if (!available)
        return LibBadArgument;
    *available = 0;
    if (!object->port.isOpen())
        return LibNotOpen;
    const int32_t status = wait(object->port);
    *available = object->port.kept();
    return status;
}

int32_t PortPrinterLibrary::ReplyQuietGapMs(PrinterHandle handle)
{
    const PrinterObject *object = find(handle);
    // An unknown handle gets the packet-link gap.
    return object ? object->port.replyQuietGapMs() : kPacketReplyQuietGapMs;
}

int32_t PortPrinterLibrary::WaitSent(PrinterHandle handle)
{
    PrinterObject *object = find(handle);
    if (!object)
        return LibBadHandle;
    const int32_t status = object->port.isOpen() ? object->port.waitSent() : LibNotOpen;
    // Send-wait failures are logged but not kept in the process-wide failures.
    if (status != LibOk)
        logFailure(*object, QStringLiteral("WaitSent"), status);
    return status;
}

int32_t PortPrinterLibrary::TSPL_GetSN(PrinterHandle handle, uint8_t *buffer32)
{
    if (!buffer32)
        return LibBadArgument;
    // Zeroed first, so every failing path leaves an empty serial number.
    std::memset(buffer32, 0, 32);
    const QByteArray request = BuildKvGetValLine("serial_no");
    int32_t status = WriteData(handle, reinterpret_cast<const uint8_t *>(request.constData()), request.size());
    if (status != LibOk)
        return status;
    int32_t available = 0;
    // Up to 1000 ms for the reply to begin, then the port's own quiet gap to end it. A serial line
    // therefore waits longer than a socket.
    status = WaitQuietReply(handle, SerialNumberReplyMs, ReplyQuietGapMs(handle), &available);
    // Everything kept is taken and stored raw, without parsing: at most 31 bytes, with zero bytes
    // dropped.
    const QByteArray reply = find(handle)->port.take(INT_MAX);
    StoreZeroTerminated(buffer32, 32, reply);
    // Any stored byte counts as success, even if the wait ended in failure. Silence with a LibOk
    // wait is reported as LibTimeout.
    if (buffer32[0] != 0)
        return LibOk;
    return status == LibOk ? LibTimeout : status;
}

int32_t PortPrinterLibrary::GetVidPid(uint8_t *buffer64)
{
    if (!buffer64)
        return LibBadArgument;
    // The identity is stored as Latin-1. An empty identity means no USB printer, reported as
    // LibNoDevice.
    StoreZeroTerminated(buffer64, 64, UsbPrinterIdentity().toLatin1());
    return buffer64[0] != 0 ? LibOk : LibNoDevice;
}
