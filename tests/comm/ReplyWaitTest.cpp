// The wait before a read, over a real TCP port: adaptive timing ends the wait when the reply
// is complete, strict timing waits the full pause. Bounds are loose on purpose: they tell
// "returned early" from "waited the pause", not how fast anything is.
#include "CommTestPeers.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fixture that installs three port-backed printer libraries, resets the port layer and opens the
// TSPL connection to a loopback peer, so each test starts with an accepted connection in adaptive
// timing; TearDown puts the previous libraries back.
class ReplyWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = InstallPrinterLibraries({std::make_shared<PortPrinterLibrary>("TSPL"),
                                            std::make_shared<PortPrinterLibrary>("ESC"),
                                            std::make_shared<PortPrinterLibrary>("CPCL")});
        // Resetting the port layer here and in TearDown keeps state left by another test from
        // deciding whether this test's wait ends early.
        PortLayerResetForTests();
        SetPauseScale(1.0);
        SetTimingMode(TimingMode::Adaptive);
        CurPortDescriptor = peer.descriptor();
        // The printer is created before the port is opened, and peer.accept can only succeed once
        // Tspl_PortOpen has connected to it.
        ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
        ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
        ASSERT_TRUE(peer.accept());
    }
    void TearDown() override
    {
        Tspl_PortClose();
        // A test may switch to strict timing; putting adaptive back keeps that mode from reaching
        // later tests in the same process.
        SetTimingMode(TimingMode::Adaptive);
        PortLayerResetForTests();
        InstallPrinterLibraries(previous);
    }

    // Milliseconds that Tspl_AwaitReply took.
    long long timedAwait(int pauseMs, int32_t expectedBytes)
    {
        const long long start = NowMs();
        Tspl_AwaitReply(pauseMs, expectedBytes);
        return NowMs() - start;
    }
    QByteArray readNow(int32_t capacity)
    {
        // Reads only what is already buffered; count trims the zero-filled buffer to the bytes
        // actually read, so an empty result means nothing had arrived.
        QByteArray buffer(capacity, '\0');
        int32_t count = 0;
        Tspl_ReadData(reinterpret_cast<uint8_t *>(buffer.data()), capacity, &count);
        return buffer.left(count);
    }

    LoopbackPeer peer;
    PrinterLibraries previous;
};

} // namespace

TEST_F(ReplyWaitTest, AdaptiveEndsWhenTheExpectedBytesOrATextReplyHaveCome)
{
    peer.send(QByteArray("\x00\x01\x02\x03", 4));
    // All 4 expected bytes are there before the wait starts, so it must return well before half of
    // the 5000 ms pause.
    EXPECT_LT(timedAwait(5000, 4), 2500);
    EXPECT_EQ(readNow(4), QByteArray("\x00\x01\x02\x03", 4));

    peer.send("on");
    // An expected count of 0 gives no byte target, so the text reply alone has to end the wait.
    EXPECT_LT(timedAwait(5000, 0), 2500);
    EXPECT_EQ(readNow(512), "on");
}

TEST_F(ReplyWaitTest, AdaptiveWaitsForAReplyThatComesLate)
{
    std::thread printer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.send("OK");
    });
    Tspl_AwaitReply(3000, 2);
    printer.join();
    EXPECT_EQ(readNow(512), "OK");
}

TEST_F(ReplyWaitTest, AdaptiveWaitsThePauseWhenTheReplyStaysShortAndKeepsEventsFlowing)
{
    bool timerFired = false;
    QTimer::singleShot(10, [&] { timerFired = true; });
    // Nothing arrives, so the full 150 ms pass; the 10 ms timer firing shows the event loop ran
    // during the wait.
    EXPECT_GE(timedAwait(150, 0), 140);
    EXPECT_TRUE(timerFired);

    peer.send("ab");
    // Two of four expected bytes leave the reply short, so the wait still runs its pause and the
    // bytes stay buffered for the read.
    EXPECT_GE(timedAwait(150, 4), 140);
    EXPECT_EQ(readNow(4), "ab");
}

TEST_F(ReplyWaitTest, StrictWaitsTheWholePauseEvenWhenTheReplyIsThere)
{
    SetTimingMode(TimingMode::Strict);
    peer.send("on");
    EXPECT_GE(timedAwait(200, 0), 190);
    EXPECT_EQ(readNow(512), "on");
}
