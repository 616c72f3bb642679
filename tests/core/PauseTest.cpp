/*
 * Checks the waiting helpers: Pause keeps the calling thread's Qt events flowing and, on a plain
 * std::thread, simply sleeps, while WaitFor polls a condition until it holds or its limit runs
 * out. SetPauseScale and the timing mode are process-wide state. Each test that changes them sets
 * them back before it ends, so later tests see full-length waits in Adaptive mode.
 */
#include "core/Pause.h"
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Pause, GuiThreadKeepsDeliveringEventsWhilePausing)
{
    bool fired = false;
    // The flag can only turn true during the pause if Pause processes this thread's events,
    // because the 5 ms timer is queued on it.
    QTimer::singleShot(5, [&] { fired = true; });
    const long long start = NowMs();
    Pause(40);
    EXPECT_TRUE(fired);
    // A lower bound of 30 rather than 40 leaves slack for timer and clock granularity.
    EXPECT_GE(NowMs(), start + 30) << "the pause returned far too early";
}

TEST(Pause, WorkerThreadSleeps)
{
    long long elapsed = -1;
    std::thread worker([&] {
        const long long start = NowMs();
        Pause(20);
        elapsed = NowMs() - start;
    });
    worker.join();
    // A bound of 15 against a 20 ms pause allows for coarse sleep timing.
    EXPECT_GE(elapsed, 15);
}

TEST(WaitFor, ReturnsTrueOnceDoneHoldsAndFalseWhenItNeverDoes)
{
    bool ready = false;
    QTimer::singleShot(10, [&] { ready = true; });
    // The 60000 ms limit is only a ceiling. The timer sets the flag after about 10 ms, so WaitFor
    // must run events between polls to see it.
    EXPECT_TRUE(WaitFor([&] { return ready; }, 60000));
    EXPECT_FALSE(WaitFor([] { return false; }, 20));
}

TEST(WaitFor, DoneFromAnotherThreadEndsTheWait)
{
    std::atomic<bool> ready{false};
    std::thread setter([&] { ready = true; });
    // Atomic because the predicate reads the flag while the setter thread writes it.
    EXPECT_TRUE(WaitFor([&] { return ready.load(); }, 60000));
    setter.join();
}

TEST(Pause, ScaleShortensEveryWait)
{
    // A scale of 0 shortens both Pause and WaitFor, so two nominal one-minute waits finish well
    // under the 30 s bound.
    SetPauseScale(0.0);
    const long long start = NowMs();
    Pause(60000);
    EXPECT_FALSE(WaitFor([] { return false; }, 60000));
    SetPauseScale(1.0);
    EXPECT_LT(NowMs() - start, 30000) << "a scaled pause must not last its full length";
}

TEST(TimingMode, AdaptiveUntilChanged)
{
    // Adaptive is expected only if no earlier test left Strict set, which is why the mode is
    // restored at the end.
    EXPECT_EQ(CurrentTimingMode(), TimingMode::Adaptive);
    SetTimingMode(TimingMode::Strict);
    EXPECT_EQ(CurrentTimingMode(), TimingMode::Strict);
    SetTimingMode(TimingMode::Adaptive);
}

} // namespace
