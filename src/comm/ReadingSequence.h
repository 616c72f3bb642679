#pragma once
// Reading sequences: the reads that belong together (a window's read of its settings, one
// `trel` reading command) run so that adaptive timing never changes a result.
//
// Printers answer without framing. Adaptive timing ends a text reply after a short quiet gap,
// so a printer that sends one reply in two pieces with a longer pause between them gets that
// reply cut, and its rest would be taken as the next reply. Therefore:
//  - before each request whose reply is read (the port layer's WriteRequest calls), the bytes
//    still waiting are drained (in strict timing inside a sequence only); in adaptive timing
//    any such byte means an earlier reply was cut;
//  - a printer that answers after the fixed pause would have that answer taken for the next
//    request's: after a wait that found nothing, the line is watched for the rest of another
//    pause before the next request, and a late answer is dropped (the value it answered stays
//    not read; in adaptive timing it counts as a cut reply). A printer that is late once may be
//    later still, so nothing the run read since its first unanswered wait is trusted
//    (UntrustedSinceRequest);
//  - a sequence ends with one settle: after its last text read the line must stay quiet for
//    that read's fixed pause, so a cut last reply is caught too (a bracket that closes the port
//    inside the sequence settles before the close, while the port can still be checked);
//  - a sequence whose replies were cut runs again in strict timing, and its printer (the port
//    descriptor) stays in strict timing for the rest of the run; the developer log says so.
// Reads change nothing on the printer, so running them again is safe. A printer in strict
// timing waits every fixed pause exactly, as Option.ini [Timing] Mode=Strict does.
//
//   QString version, dpi;
//   RunReadingSequence([&] {
//       version = KvGetVal("version");
//       dpi = KvGetVal("dpi");
//   });
//   ... show version and dpi, report failures ...
//
// The reads may run twice: they must only read and store what they read (no message boxes,
// no writes that change the printer), and may open and close the port as they like. A
// sequence started inside a sequence is part of the outer one. GUI thread only.
#include <QString>
#include <functional>
#include <optional>

class PrinterLibWrapper;

// Runs the reads as a sequence; true when they ran a second time in strict timing.
bool RunReadingSequence(const std::function<void()> &reads);
// The requests this run of the sequence has sent so far (a reader notes it with a value).
int SequenceRequests();
// At the end of a run's reads: when an answer came after its wait, a reply taken since the
// first wait that found nothing may answer an earlier request. Returns the number of that
// request (values read at or after it are not trusted), nullopt when every answer came in time.
std::optional<int> UntrustedSinceRequest();

// Whether the bound printer (CurPortDescriptor) is read with the fixed pauses: Option.ini
// asks for strict timing, or the printer was found cutting replies in this run.
bool StrictTimingForPrinter();
// Marks the bound printer strict for the rest of the run (with a developer-log line).
void KeepPrinterStrict(const QString &reason);
// Tests: every printer back to the process-wide timing mode.
void ForgetStrictPrintersForTests();

// ---- Used by the port layer (PrinterLibWrapper) -----------------------------------------

// Before a request whose reply will be read on port.
void BeforeRequest(PrinterLibWrapper &port);
// After the wait for a reply on port: a text wait that ended before its fixed pause leaves a
// settle owing for the sequence; any other wait clears it.
void AfterReplyWait(PrinterLibWrapper &port, int pauseMs, bool endedEarly);
// Before port closes: the owed settle, while the port can still be checked.
void SettleBeforeClose(PrinterLibWrapper &port);
