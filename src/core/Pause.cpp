#include "core/Pause.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

std::atomic<TimingMode> timingMode{TimingMode::Adaptive};
std::atomic<double> pauseScale{1.0};

int scaled(int ms)
{
    return static_cast<int>(std::lround(std::max(0, ms) * pauseScale.load()));
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Waits ms real milliseconds. On the GUI thread the event loop keeps running so windows
// repaint and sockets deliver; user input waits until the pause is over, so a click cannot
// start a second exchange in the middle of the first.
void waitRealMs(int ms)
{
    constexpr auto flags = QEventLoop::ExcludeUserInputEvents;
    if (!onGuiThread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (ms <= 0) {
        QCoreApplication::processEvents(flags);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(flags);
}

} // namespace

TimingMode CurrentTimingMode()
{
    return timingMode.load();
}

void SetTimingMode(TimingMode mode)
{
    timingMode.store(mode);
}

void Pause(int ms)
{
    waitRealMs(scaled(ms));
}

bool WaitFor(const std::function<bool()> &done, int ms, int stepMs)
{
    const long long deadline = NowMs() + scaled(ms);
    const int step = std::max(1, stepMs);
    while (!done()) {
        const long long left = deadline - NowMs();
        if (left <= 0)
            return done();
        waitRealMs(static_cast<int>(std::min<long long>(step, left)));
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
