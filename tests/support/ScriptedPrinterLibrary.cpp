/*
 * Fakes a printer library for tests: each override appends one line of text to calls, and the
 * public scripted fields decide what it returns. A successful write adds its bytes to written and
 * moves the next entry of answers into replies. ReadData and ReadDataEOF both drain replies
 * through take, one chunk at a time. The waits only report the size of the front reply and never
 * block. ScriptedLibraries builds three instances, installs them for its lifetime and puts the
 * previous set back in its destructor.
 */
#include "support/ScriptedPrinterLibrary.h"
#include <algorithm>
#include <cstring>

// Upper-case hex with a space between bytes, so the bytes 1B 40 give "1B 40", matching the call
// texts shown in the header.
static QString hex(const uint8_t *data, int32_t count)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), count).toHex(' ').toUpper());
}

int32_t ScriptedPrinterLibrary::PrinterCreator(PrinterHandle *handle, const char16_t *model)
{
    calls << QStringLiteral("PrinterCreator(%1)").arg(QString::fromUtf16(model));
    // A scripted failure returns before *handle is set, so the caller's handle keeps its old value
    // and no object number is used up.
    if (createStatus != LibOk)
        return createStatus;
    // Any distinct non-null value serves as a handle: the fake never dereferences it.
    *handle = reinterpret_cast<PrinterHandle>(static_cast<uintptr_t>(0x1000 + ++objects_));
    // Handles are numbered from 0x1001 upward, one per successful create.
    return LibOk;
}

int32_t ScriptedPrinterLibrary::PrinterDestroy(PrinterHandle *)
{
    calls << QStringLiteral("PrinterDestroy");
    return LibOk;
}

int32_t ScriptedPrinterLibrary::PortOpen(PrinterHandle, const char16_t *descriptor)
{
    calls << QStringLiteral("PortOpen(%1)").arg(QString::fromUtf16(descriptor));
    // Each open consumes one scripted status, so a test can make the first open fail and the
    // second succeed; once the queue runs out, every open succeeds.
    if (openStatuses.empty())
        return LibOk;
    const int32_t status = openStatuses.front();
    openStatuses.pop_front();
    return status;
}

int32_t ScriptedPrinterLibrary::PortClose(PrinterHandle)
{
    calls << QStringLiteral("PortClose");
    return LibOk;
}

int32_t ScriptedPrinterLibrary::WriteData(PrinterHandle, const uint8_t *data, int32_t count)
{
    calls << QStringLiteral("WriteData(%1)").arg(hex(data, count));
    // A failed write is still logged in calls, but it adds nothing to written and queues no
    // answer.
    if (writeStatus == LibOk)
        written.append(reinterpret_cast<const char *>(data), count);
    // Exactly one answer is released per successful write, whatever bytes were written.
    if (writeStatus == LibOk && !answers.empty()) {
        replies.push_back(answers.front());
        answers.pop_front();
    }
    return writeStatus;
}

// Copies at most capacity bytes from the front reply, and pops a chunk only once it is used up. A
// 10-byte chunk read with capacity 4 gives 4, then 4, then 2. An empty chunk copies nothing but is
// still popped, so it stands for one read that gets no bytes.
int32_t ScriptedPrinterLibrary::take(uint8_t *buffer, int32_t capacity, int32_t *count)
{
    *count = 0;
    // A scripted read failure leaves replies untouched, so the same chunk is still there on the
    // next read.
    if (readStatus != LibOk)
        return readStatus;
    if (replies.empty())
        return LibOk;
    QByteArray &chunk = replies.front();
    const int32_t n = std::min<int32_t>(capacity, chunk.size());
    std::memcpy(buffer, chunk.constData(), n);
    chunk.remove(0, n);
    if (chunk.isEmpty())
        replies.pop_front();
    *count = n;
    return LibOk;
}

int32_t ScriptedPrinterLibrary::ReadData(PrinterHandle, uint8_t *buffer, int32_t capacity, int32_t *count)
{
    calls << QStringLiteral("ReadData(%1)").arg(capacity);
    return take(buffer, capacity, count);
}

int32_t ScriptedPrinterLibrary::ReadDataEOF(PrinterHandle, uint8_t *buffer, int32_t offset, int32_t capacity,
                                            uint8_t byteA, uint8_t byteB, int32_t *count)
{
    calls << QStringLiteral("ReadDataEOF(%1,%2,%3,%4)").arg(offset).arg(capacity).arg(byteA).arg(byteB);
    // The data goes in at buffer + offset. byteA and byteB are only logged and do not end the
    // copy.
    return take(buffer + offset, capacity, count);
}

int32_t ScriptedPrinterLibrary::TSPL_GetSN(PrinterHandle, uint8_t *buffer32)
{
    calls << QStringLiteral("TSPL_GetSN");
    // The buffer is zero-filled first, so a shorter serial number ends in zeros and a longer one
    // is cut to 32 bytes.
    std::memset(buffer32, 0, 32);
    std::memcpy(buffer32, serialNumber.constData(), std::min<qsizetype>(32, serialNumber.size()));
    return LibOk;
}

int32_t ScriptedPrinterLibrary::GetVidPid(uint8_t *buffer64)
{
    calls << QStringLiteral("GetVidPid");
    std::memset(buffer64, 0, 64);
    std::memcpy(buffer64, vidPid.constData(), std::min<qsizetype>(64, vidPid.size()));
    return LibOk;
}

// Scripted replies are "already there": the waits end at once, and are not calls worth
// recording.
int32_t ScriptedPrinterLibrary::WaitReadable(PrinterHandle, int32_t, int32_t, int32_t *available, const CancelFlag *)
{
    *available = replies.empty() ? 0 : replies.front().size();
    return LibOk;
}

int32_t ScriptedPrinterLibrary::WaitQuietReply(PrinterHandle handle, int32_t, int32_t, int32_t *available)
{
    // The timings are ignored, and the result is the same size report that WaitReadable gives.
    return WaitReadable(handle, 1, 0, available);
}

int ScriptedPrinterLibrary::count(const QString &prefix) const
{
    // The prefix "ReadData" also counts every "ReadDataEOF(...)" call, because that text starts
    // the same way.
    return std::count_if(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(prefix); });
}

ScriptedLibraries::ScriptedLibraries()
    : tspl(std::make_shared<ScriptedPrinterLibrary>("TSPL")),
      esc(std::make_shared<ScriptedPrinterLibrary>("ESC")),
      cpcl(std::make_shared<ScriptedPrinterLibrary>("CPCL"))
{
    // The libraries are installed in the order tspl, esc, cpcl. The set returned here is what the
    // destructor puts back.
    previous = InstallPrinterLibraries({tspl, esc, cpcl});
}

ScriptedLibraries::~ScriptedLibraries()
{
    InstallPrinterLibraries(previous);
}
