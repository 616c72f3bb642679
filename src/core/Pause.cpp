#include "core/Pause.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<TimingMode> timingMode{TimingMode::Adaptive};
std::atomic<double> pauseScale{1.0};
std::atomic<long long> blockCount{0};

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int MsUntil(long long deadlineMs)
{
    return static_cast<int>(std::clamp<long long>(deadlineMs - NowMs(), 0, INT32_MAX));
}

// poll(2) resumed after signals until the deadline; > 0 ready, 0 timed out, < 0 failed.
int PollUntil(std::vector<pollfd> &entries, long long deadlineMs, bool block)
{
    for (;;) {
        const int ready = ::poll(entries.data(), entries.size(), block ? MsUntil(deadlineMs) : 0);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

// On the GUI thread the event loop does the blocking: it watches the same descriptors and
// wakes at the deadline, so windows repaint and sockets deliver while the wait lasts. User
// input waits until the wait is over, so a click cannot start a second exchange in the
// middle of the first.
void BlockInEventLoop(const std::vector<pollfd> &entries, long long deadlineMs)
{
    QEventLoop loop;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const pollfd &entry : entries) {
        const auto watch = [&](QSocketNotifier::Type type) {
            auto notifier = std::make_unique<QSocketNotifier>(entry.fd, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
            notifiers.push_back(std::move(notifier));
        };
        // A closing peer shows on the next look (poll's POLLRDHUP); a read notifier for it would
        // fire again and again on unread bytes while a write waits for room.
        if (entry.events & POLLIN)
            watch(QSocketNotifier::Read);
        if (entry.events & POLLOUT)
            watch(QSocketNotifier::Write);
    }
    QTimer::singleShot(MsUntil(deadlineMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

long long DeadlineAfter(int ms)
{
    return NowMs() + (ms > 0 ? ms + 1 : 0);
}

TimingMode CurrentTimingMode()
{
    return timingMode.load();
}

void SetTimingMode(TimingMode mode)
{
    timingMode.store(mode);
}

int ScaledMs(int ms)
{
    return static_cast<int>(std::lround(std::max(0, ms) * pauseScale.load()));
}

void Pause(int ms)
{
    if (ScaledMs(ms) <= 0 && onGuiThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    else
        WaitForDescriptor(-1, 0, DeadlineAfter(ScaledMs(ms)), {});
}

bool WaitFor(const std::function<bool()> &done, int ms, int stepMs)
{
    const long long deadline = NowMs() + ScaledMs(ms);
    while (!done()) {
        if (NowMs() >= deadline)
            return done();
        WaitForDescriptor(-1, 0, std::min(deadline, NowMs() + std::max(1, stepMs)), {});
    }
    return true;
}

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetPauseScale(double factor)
{
    pauseScale.store(std::max(0.0, factor));
}

CancelFlag::CancelFlag() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CancelFlag::~CancelFlag()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void CancelFlag::raise()
{
    // Only write(2) and an atomic store: a signal handler may raise the flag.
    if (raised_.exchange(true))
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void CancelFlag::lower()
{
    if (!raised_.exchange(false))
        return;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(fd_, &count, sizeof count);
}

WaitEnd WaitForDescriptor(int fd, short events, long long deadlineMs, std::initializer_list<const CancelFlag *> cancels,
                          short *revents)
{
    std::vector<pollfd> entries;
    if (fd >= 0)
        entries.push_back({fd, events, 0});
    for (const CancelFlag *cancel : cancels)
        if (cancel)
            entries.push_back({cancel->descriptor(), POLLIN, 0});
    const bool gui = onGuiThread();
    int ready = PollUntil(entries, deadlineMs, false);
    // A wake-up that finds nothing ready (the event loop ran a handler that took the bytes)
    // blocks again for the rest of the time.
    while (ready == 0 && MsUntil(deadlineMs) > 0) {
        ++blockCount;
        if (gui) {
            BlockInEventLoop(entries, deadlineMs);
            ready = PollUntil(entries, deadlineMs, false);
        } else {
            ready = PollUntil(entries, deadlineMs, true);
        }
    }
    if (revents)
        *revents = fd >= 0 ? entries.front().revents : 0;
    if (ready < 0)
        return WaitEnd::Failed;
    const auto raised = [&](const pollfd &entry) { return entry.fd != fd && entry.revents != 0; };
    if (std::any_of(entries.begin(), entries.end(), raised))
        return WaitEnd::Cancelled;
    if (ready > 0)
        return WaitEnd::Ready;
    return WaitEnd::Deadline;
}

bool PauseUnlessCancelled(int ms, const CancelFlag &cancel)
{
    return WaitForDescriptor(-1, 0, DeadlineAfter(ScaledMs(ms)), {&cancel}) != WaitEnd::Cancelled;
}

long long WaitBlockCount()
{
    return blockCount.load();
}
