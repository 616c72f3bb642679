/*
 * Passes each port-layer call to the library that the wrapper's function returns now, always on
 * the one handle the wrapper holds. It adds the reading-sequence hooks around requests, reply
 * waits and closes. OwnedPrinterObject swaps its own object into that handle slot and puts the
 * previous handle back when it ends. The free functions drop stray bytes, retry a busy open once,
 * and choose between a fixed pause and a wait that ends when the reply is complete.
 */
#include "comm/PrinterLibWrapper.h"
#include "comm/ReadingSequence.h"
#include "core/Pause.h"
#include <QByteArray>
#include <algorithm>

int32_t PrinterLibWrapper::create(const QString &model)
{
    if (handle_)
        close();
    // The slot is nulled before PrinterCreator, so if the creator leaves the handle unwritten, the
    // slot no longer names the replaced object.
    handle_ = nullptr;
    return library().PrinterCreator(&handle_, Utf16(model));
}

void PrinterLibWrapper::destroy()
{
    // By the contract the object and the handle value survive, so a later open on the same handle
    // works without a new create.
    library().PrinterDestroy(&handle_);
}

OwnedPrinterObject::OwnedPrinterObject(PrinterLibWrapper &wrapper, const QString &model)
    : wrapper_(wrapper), previous_(wrapper.handle())
{
    status_ = wrapper_.create(model);
    own_ = wrapper_.handle();
}

OwnedPrinterObject::~OwnedPrinterObject()
{
    // Something that replaced the handle meanwhile owns the wrapper's slot now; only ours goes.
    if (wrapper_.handle() == own_) {
        // A null own_ means the create gave no object, so there is no port of ours to close; the
        // slot still gets the previous handle back.
        if (own_)
            wrapper_.close();
        wrapper_.adoptHandle(previous_);
    }
    // The object is freed even when another handle took over the slot, because only this object's
    // own handle is ended.
    if (own_)
        wrapper_.library().PrinterFree(&own_);
}

int32_t PrinterLibWrapper::open(const QString &descriptor)
{
    return handle_ ? library().PortOpen(handle_, Utf16(descriptor)) : LibNoPrinterObject;
}

void PrinterLibWrapper::close()
{
    // The settle waits on this port for late bytes, so it must run before PortClose takes the port
    // away.
    SettleBeforeClose(*this);
    library().PortClose(handle_);
}

int32_t PrinterLibWrapper::write(const uint8_t *data, int32_t count)
{
    return library().WriteData(handle_, data, count);
}

int32_t PrinterLibWrapper::writeRequest(const uint8_t *data, int32_t count)
{
    // This can catch a late answer to an earlier request and drain the stray bytes before the new
    // request goes out.
    BeforeRequest(*this);
    return write(data, count);
}

int32_t PrinterLibWrapper::read(uint8_t *buffer, int32_t capacity, int32_t *count)
{
    return library().ReadData(handle_, buffer, capacity, count);
}

int32_t PrinterLibWrapper::readUntil(uint8_t *buffer, int32_t offset, int32_t capacity, uint8_t byteA, uint8_t byteB,
                                     int32_t *count)
{
    return library().ReadDataEOF(handle_, buffer, offset, capacity, byteA, byteB, count);
}

void PrinterLibWrapper::awaitReply(int pauseMs, int32_t expectedBytes)
{
    const bool endedEarly = AwaitReplyOn(library(), handle_, pauseMs, expectedBytes);
    // Whether a text wait ended early decides if a settle is owed or an unanswered wait is
    // recorded for the sequence.
    AfterReplyWait(*this, pauseMs, endedEarly);
}

bool PrinterLibWrapper::bytesArriveWithin(int ms)
{
    int32_t waiting = 0;
    library().WaitReadable(handle_, 1, ScaledMs(ms), &waiting);
    return waiting > 0;
}

int32_t PrinterLibWrapper::awaitQuietReply(int firstByteMs, int quietMs)
{
    int32_t ready = 0;
    // Only the first-byte wait is scaled; the quiet gap is passed as given.
    library().WaitQuietReply(handle_, ScaledMs(firstByteMs), quietMs, &ready);
    return ready;
}

int32_t PrinterLibWrapper::waitingBytes()
{
    int32_t waiting = 0;
    // Zero bytes and zero time make this a poll that does not wait.
    library().WaitReadable(handle_, 0, 0, &waiting);
    return waiting;
}

DrainResult PrinterLibWrapper::drainWaiting()
{
    return DrainWaiting(library(), handle_);
}

DrainResult DrainWaiting(PrinterLibrary &library, PrinterHandle handle)
{
    DrainResult result;
    int32_t waiting = 0;
    library.WaitReadable(handle, 0, 0, &waiting);
    // The budget is fixed at the start. With 100 bytes waiting, at most 100 are read even if more
    // arrive; with 200000 waiting, the cap is 65536.
    const int32_t budget = std::min(waiting, kDrainMaxBytes);
    QByteArray buffer(budget, '\0');
    const long long deadline = NowMs() + kDrainMaxMs;
    while (result.bytes < budget && NowMs() < deadline) {
        int32_t count = 0;
        result.status =
            library.ReadData(handle, reinterpret_cast<uint8_t *>(buffer.data()), budget - result.bytes, &count);
        // A failed read or an empty read ends the drain early; the status of that last read is
        // what gets reported.
        if (result.status != LibOk || count <= 0)
            break;
        result.bytes += count;
    }
    return result;
}

int32_t PortOpenRetryingBusy(PrinterLibrary &library, PrinterHandle handle, const QString &descriptor,
                             const std::function<void()> &closeBeforeRetry)
{
    const int32_t status = library.PortOpen(handle, Utf16(descriptor));
    // Only status 5 leads to a retry; LibOk and every other failure are returned as they are.
    if (status != LibPortBusy)
        return status;
    closeBeforeRetry();
    return library.PortOpen(handle, Utf16(descriptor));
}

bool AwaitReplyOn(PrinterLibrary &library, PrinterHandle handle, int pauseMs, int32_t expectedBytes)
{
    return AwaitReplyTimed(StrictTimingForPrinter(), library, handle, pauseMs, expectedBytes);
}

bool AwaitReplyTimed(bool strict, PrinterLibrary &library, PrinterHandle handle, int pauseMs, int32_t expectedBytes)
{
    if (strict) {
        // In strict timing the full pause always elapses, so the wait never counts as having ended
        // early.
        Pause(pauseMs);
        return false;
    }
    // Both waits block on the port and end as the reply is complete, or when the peer closes
    // or the port is closed (nothing more will come then).
    int32_t ready = 0;
    if (expectedBytes > 0) {
        // A reply of known length waits until that many bytes are ready; no early end is reported
        // for it.
        library.WaitReadable(handle, expectedBytes, ScaledMs(pauseMs), &ready);
        return false;
    }
    const long long start = NowMs();
    library.WaitQuietReply(handle, ScaledMs(pauseMs), library.ReplyQuietGapMs(handle), &ready);
    // Early means the wait took less than the scaled pause. For example, with a 100 ms pause and a
    // reply that is quiet after 30 ms, the result is true.
    return NowMs() - start < ScaledMs(pauseMs);
}
