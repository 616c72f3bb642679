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

// A reply wait that ended with nothing: the printer may still answer it.
struct UnansweredWait {
    PrinterLibWrapper *port;
    long long endedMs;
    int pauseMs;
};

struct SequenceState {
    bool running = false;
    bool cut = false;
    std::optional<OwedSettle> settle;
    std::optional<UnansweredWait> unanswered;
    int requests = 0;           // requests of this run so far
    int firstUnanswered = -1;   // the request of this run whose wait first found nothing
    bool lateAnswer = false;    // and an answer came after its wait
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
    if (owed.port->bytesArriveWithin(static_cast<int>(std::max(0LL, left))))
        NoteCutReply(QStringLiteral("late bytes after the last reply"));
}

// Several wrappers may hold one printer object (the connection object's and the process-wide
// one): the object decides.
bool SamePrinter(const PrinterLibWrapper &a, const PrinterLibWrapper &b)
{
    return &a.library() == &b.library() && a.handle() == b.handle();
}

// A printer that answers after its pause would have that answer taken for the next request's:
// after a wait that found nothing, the line is watched for the rest of another pause before
// the next request, and a late answer is dropped with what else is waiting.
void CatchLateReply(PrinterLibWrapper &port)
{
    if (!sequence.unanswered || !SamePrinter(*sequence.unanswered->port, port)) {
        sequence.unanswered.reset();
        return;
    }
    const UnansweredWait owed = *sequence.unanswered;
    sequence.unanswered.reset();
    const long long deadline = owed.endedMs + owed.pauseMs;
    if (!port.bytesArriveWithin(static_cast<int>(std::max(0LL, deadline - NowMs()))))
        return;
    // The rest of a late answer comes within the same pause.
    Pause(static_cast<int>(std::max(0LL, deadline - NowMs())));
    sequence.lateAnswer = true;
    NoteCutReply(QStringLiteral("a reply came after its pause"));
}

} // namespace

int SequenceRequests()
{
    return sequence.requests;
}

std::optional<int> UntrustedSinceRequest()
{
    if (!sequence.running)
        return std::nullopt;
    if (sequence.unanswered)
        CatchLateReply(*sequence.unanswered->port);
    if (!sequence.lateAnswer)
        return std::nullopt;
    return sequence.firstUnanswered;
}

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
    if (sequence.unanswered)
        CatchLateReply(*sequence.unanswered->port);
    const bool again = sequence.cut;
    if (again) {
        KeepPrinterStrict(QStringLiteral("a reading sequence was cut"));
        sequence.cut = false;
        sequence.requests = 0;
        sequence.firstUnanswered = -1;
        sequence.lateAnswer = false;
        reads();
        if (sequence.unanswered)
            CatchLateReply(*sequence.unanswered->port);
    }
    sequence = {};
    return again;
}

void BeforeRequest(PrinterLibWrapper &port)
{
    if (sequence.running) {
        CatchLateReply(port);
        ++sequence.requests;
    }
    // Bytes waiting before a request belong to no reply of it: left on the line they would be
    // taken for its answer. Strict timing outside a sequence reads as the fixed pauses always
    // did.
    if (StrictTimingForPrinter() && !sequence.running)
        return;
    const DrainResult drained = port.drainWaiting();
    if (drained.bytes == 0)
        return;
    // After a wait that found nothing, stray bytes may be its answer, come later still.
    sequence.lateAnswer = sequence.lateAnswer || (sequence.running && sequence.firstUnanswered >= 0);
    if (StrictTimingForPrinter())
        WriteLog(QStringLiteral("dropped %1 bytes that no request asked for").arg(drained.bytes));
    else
        NoteCutReply(QStringLiteral("bytes waiting before a request"));
}

void AfterReplyWait(PrinterLibWrapper &port, int pauseMs, bool endedEarly)
{
    if (sequence.running && endedEarly)
        sequence.settle = OwedSettle{&port, NowMs(), pauseMs};
    else
        sequence.settle.reset();
    if (sequence.running && !endedEarly && port.waitingBytes() == 0) {
        sequence.unanswered = UnansweredWait{&port, NowMs(), pauseMs};
        if (sequence.firstUnanswered < 0)
            sequence.firstUnanswered = sequence.requests;
    } else {
        sequence.unanswered.reset();
    }
}

void SettleBeforeClose(PrinterLibWrapper &port)
{
    if (sequence.settle && SamePrinter(*sequence.settle->port, port))
        SettleNow();
}
