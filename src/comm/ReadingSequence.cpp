#include "comm/ReadingSequence.h"
#include "comm/PrinterLibWrapper.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

struct OwedSettle {
    PrinterLibWrapper *port;
    long long readEndedMs; // when the last text read found its reply complete
    int pauseMs;
};

struct SequenceState {
    bool running = false;
    bool cut = false;
    // The strict second run starts on a line that may still carry the first run's tail.
    bool drainFirstRequest = false;
    std::optional<OwedSettle> settle;
};

SequenceState sequence;
QSet<QString> strictPrinters;

void NoteCutReply(const QString &how)
{
    if (sequence.running)
        sequence.cut = true;
    else
        KeepPrinterStrict(how);
}

// The line must stay quiet for a whole fixed pause after the last read: a cut reply's rest
// comes within that pause of its first piece, also when cut replies before it have pushed its
// start later than its request.
void SettleNow()
{
    const OwedSettle owed = *sequence.settle;
    sequence.settle.reset();
    const long long left = owed.readEndedMs + owed.pauseMs - NowMs();
    const auto lateBytes = [&] { return owed.port->waitingBytes() > 0; };
    if (WaitFor(lateBytes, static_cast<int>(std::max(0LL, left))))
        NoteCutReply(QStringLiteral("late bytes after the last reply"));
}

} // namespace

bool StrictTimingForPrinter()
{
    return CurrentTimingMode() == TimingMode::Strict || strictPrinters.contains(CurPortDescriptor);
}

void KeepPrinterStrict(const QString &reason)
{
    if (strictPrinters.contains(CurPortDescriptor))
        return;
    strictPrinters.insert(CurPortDescriptor);
    WriteLog(QStringLiteral("printer %1 cut a reply in adaptive timing (%2): strict timing for the rest of the run")
                 .arg(CurPortDescriptor, reason));
}

void ForgetStrictPrintersForTests()
{
    strictPrinters.clear();
    sequence = {};
}

bool RunReadingSequence(const std::function<void()> &reads)
{
    if (sequence.running) {
        reads();
        return false;
    }
    sequence = {};
    sequence.running = true;
    reads();
    if (sequence.settle)
        SettleNow();
    const bool again = sequence.cut;
    if (again) {
        KeepPrinterStrict(QStringLiteral("a reading sequence was cut"));
        sequence.drainFirstRequest = true;
        reads();
    }
    sequence = {};
    return again;
}

void BeforeRequest(PrinterLibWrapper &port)
{
    if (StrictTimingForPrinter()) {
        if (sequence.drainFirstRequest)
            port.drainWaiting();
        sequence.drainFirstRequest = false;
        return;
    }
    if (port.drainWaiting().bytes > 0)
        NoteCutReply(QStringLiteral("bytes waiting before a request"));
}

void AfterReplyWait(PrinterLibWrapper &port, int pauseMs, bool endedEarly)
{
    if (sequence.running && endedEarly)
        sequence.settle = OwedSettle{&port, NowMs(), pauseMs};
    else
        sequence.settle.reset();
}

void SettleBeforeClose(PrinterLibWrapper &port)
{
    // Several wrappers may hold one printer object (the connection object's and the
    // process-wide one): the object decides.
    const auto samePrinter = [&](const PrinterLibWrapper *owed) {
        return &owed->library() == &port.library() && owed->handle() == port.handle();
    };
    if (sequence.settle && samePrinter(sequence.settle->port))
        SettleNow();
}
