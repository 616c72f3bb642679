// Waits on a port block on its descriptor: what they wait for ends them the moment it happens
// (bytes, the peer's close, a cancel, the port's close from another thread), the deadline ends
// them in one block, and a wait on the GUI thread keeps the event loop running. Nothing here
// measures time: every wait that should end early has a deadline of minutes, and the number
// of times a thread blocked tells one wake-up from a loop that looks again and again.
#include "CommTestPeers.h"
#include "comm/FdPort.h"
#include "core/Pause.h"
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <future>
#include <thread>

namespace {

constexpr int kMinutes = 5 * 60 * 1000;

// Returns once the process has blocked in a wait more often than `before`: the thread under
// test has gone to sleep on its descriptors.
void AwaitBlocked(long long before)
{
    while (WaitBlockCount() <= before)
        std::this_thread::yield();
}

struct WaitOutcome {
    int32_t status;
    long long blocks;
};

// Runs wait on a thread of its own, lets `event` happen once that thread blocks, and gives the
// wait's status with how many times it blocked.
WaitOutcome WaitOnThread(const std::function<int32_t()> &wait, const std::function<void()> &event)
{
    const long long before = WaitBlockCount();
    std::future<int32_t> status = std::async(std::launch::async, wait);
    AwaitBlocked(before);
    event();
    const int32_t result = status.get();
    return {result, WaitBlockCount() - before};
}

class PortWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPauseScale(1.0);
        connect();
    }
    void connect()
    {
        PortTarget target;
        ASSERT_EQ(ParsePortDescriptor(peer.descriptor(), &target), LibOk);
        ASSERT_EQ(port.open(target), LibOk);
        ASSERT_TRUE(peer.accept());
    }

    LoopbackPeer peer;
    FdPort port;
};

TEST_F(PortWaitTest, WhatTheWaitIsForEndsItAtOnce)
{
    const struct Case {
        const char *name;
        std::function<void(LoopbackPeer &, FdPort &, CancelFlag &)> event;
        int32_t status;
        int32_t kept;
        bool open;
    } cases[] = {
        {"bytes", [](LoopbackPeer &peer, FdPort &, CancelFlag &) { peer.send("abcd"); }, LibOk, 4, true},
        {"the peer's close", [](LoopbackPeer &peer, FdPort &, CancelFlag &) { peer.closeConnection(); },
         LibPeerClosed, 0, true},
        {"a cancel", [](LoopbackPeer &, FdPort &, CancelFlag &cancel) { cancel.raise(); }, LibCancelled, 0, true},
        {"the port's close", [](LoopbackPeer &, FdPort &port, CancelFlag &) { port.close(); }, LibNotOpen, 0, false},
    };
    for (const Case &c : cases) {
        connect();
        CancelFlag cancel;
        const WaitOutcome outcome = WaitOnThread([&] { return port.waitFor(4, kMinutes, &cancel); },
                                                 [&] { c.event(peer, port, cancel); });
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.blocks, 1) << c.name;
        EXPECT_EQ(port.kept(), c.kept) << c.name;
        EXPECT_EQ(port.isOpen(), c.open) << c.name;
    }
}

TEST_F(PortWaitTest, AQuietReplyEndsOneGapAfterItsLastByte)
{
    // One block until the reply begins, one for the quiet gap after it.
    const WaitOutcome outcome =
        WaitOnThread([&] { return port.waitForQuietReply(kMinutes, port.replyQuietGapMs()); }, [&] { peer.send("on"); });
    EXPECT_EQ(outcome.status, LibOk);
    EXPECT_EQ(outcome.blocks, 2);
    EXPECT_EQ(port.take(16), "on");
}

TEST_F(PortWaitTest, TheDeadlineEndsAWaitInOneBlock)
{
    CancelFlag cancel;
    const std::function<int32_t()> waits[] = {
        [&] { return port.waitFor(1, 30); },
        [&] { return port.waitForQuietReply(30, 10); },
        [&] { return PauseUnlessCancelled(30, cancel) ? LibOk : LibCancelled; },
    };
    for (const auto &wait : waits) {
        const WaitOutcome outcome = WaitOnThread(wait, [] {});
        EXPECT_EQ(outcome.status, LibOk);
        EXPECT_EQ(outcome.blocks, 1);
        EXPECT_EQ(port.kept(), 0);
    }
}

TEST_F(PortWaitTest, AWaitOnTheGuiThreadKeepsTheEventLoopRunning)
{
    // The timer can only fire inside the wait, and what it sends ends the wait.
    QTimer::singleShot(0, [&] { peer.send("OK"); });
    EXPECT_EQ(port.waitFor(2, kMinutes), LibOk);
    EXPECT_EQ(port.take(16), "OK");

    CancelFlag cancel;
    QTimer::singleShot(0, [&] { cancel.raise(); });
    EXPECT_FALSE(PauseUnlessCancelled(kMinutes, cancel));
}

TEST(PortWaits, ManyThreadsWaitEachOnItsOwnPort)
{
    constexpr int kPorts = 16;
    std::vector<std::unique_ptr<LoopbackPeer>> peers;
    std::vector<std::unique_ptr<FdPort>> ports;
    for (int i = 0; i < kPorts; ++i) {
        peers.push_back(std::make_unique<LoopbackPeer>());
        ports.push_back(std::make_unique<FdPort>());
        PortTarget target;
        ASSERT_EQ(ParsePortDescriptor(peers.back()->descriptor(), &target), LibOk);
        ASSERT_EQ(ports.back()->open(target), LibOk);
        ASSERT_TRUE(peers.back()->accept());
    }
    const long long before = WaitBlockCount();
    std::vector<std::future<QByteArray>> replies;
    for (int i = 0; i < kPorts; ++i)
        replies.push_back(std::async(std::launch::async, [&port = *ports[i]] {
            return port.waitFor(3, kMinutes) == LibOk ? port.take(16) : QByteArray();
        }));
    AwaitBlocked(before + kPorts - 1);
    for (int i = 0; i < kPorts; ++i)
        peers[i]->send(QByteArray::number(100 + i));
    for (int i = 0; i < kPorts; ++i)
        EXPECT_EQ(replies[i].get(), QByteArray::number(100 + i));
    EXPECT_EQ(WaitBlockCount() - before, kPorts);
}

} // namespace
