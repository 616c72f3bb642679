#pragma once
// All waits of the program. A pause lasts its length; a wait blocks on a descriptor until it
// is ready, a cancel flag is raised or the deadline passes. On the GUI thread both keep the
// event loop running so windows keep painting; elsewhere they block. Tests may install a
// faster clock.
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>

enum class TimingMode { Adaptive, Strict };

// Process-wide timing mode (Option.ini [Timing] Mode=Strict selects Strict).
TimingMode CurrentTimingMode();
void SetTimingMode(TimingMode mode);

// Waits ms milliseconds (scaled by the installed clock factor).
void Pause(int ms);

// Waits until done() is true or ms milliseconds have passed, looking again every step ms;
// returns done() at the end. Only for states that no descriptor signals (a window's controls,
// another program's files): a printer's port is waited on through WaitForDescriptor.
bool WaitFor(const std::function<bool()> &done, int ms, int stepMs = 2);

// ms scaled by the installed clock factor: the length a protocol pause lasts now.
int ScaledMs(int ms);

// Monotonic milliseconds since an arbitrary start.
long long NowMs();
// The NowMs() deadline of a wait of ms real milliseconds. NowMs counts whole milliseconds and
// the current one may be nearly over, so the deadline is one further: a pause, or a quiet gap
// that ends a reply, never ends early.
long long DeadlineAfter(int ms);

// Tests: every pause and wait lasts ms * factor (1.0 = real time).
void SetPauseScale(double factor);

// A flag that ends waits early. Raising it wakes every wait given it at once: it is a
// descriptor the waits block on beside their own. It stays raised until lowered. Raising is
// safe from any thread and from a signal handler.
class CancelFlag {
public:
    CancelFlag();
    ~CancelFlag();
    CancelFlag(const CancelFlag &) = delete;
    CancelFlag &operator=(const CancelFlag &) = delete;

    void raise();
    void lower();
    bool raised() const { return raised_.load(); }
    explicit operator bool() const { return raised(); }
    // Readable while the flag is raised.
    int descriptor() const { return fd_; }

private:
    std::atomic<bool> raised_{false};
    int fd_ = -1;
};

enum class WaitEnd {
    Ready,     // the descriptor reported one of the events
    Cancelled, // a flag was raised
    Deadline,  // the deadline passed first
    Failed,    // poll(2) failed
};

// Blocks until fd reports one of events (poll(2) events; POLLHUP and POLLERR always end the
// wait), one of cancels is raised, or NowMs() reaches deadlineMs. fd < 0 waits for the flags
// and the deadline only. *revents (when given) gets what fd reported. The one blocking wait of
// the program: every wait for a printer goes through it.
WaitEnd WaitForDescriptor(int fd, short events, long long deadlineMs, std::initializer_list<const CancelFlag *> cancels,
                          short *revents = nullptr);

// A pause that a raised flag ends early; false when it did.
bool PauseUnlessCancelled(int ms, const CancelFlag &cancel);

// How many times a thread of this process has blocked in WaitForDescriptor: a wait that is
// woken by what it waits for blocks once, however long it lasts.
long long WaitBlockCount();
