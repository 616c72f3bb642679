// One open port per printer, closed when its work ends: over real transports, a printer
// object that is replaced gives its port back, and draining a printer that keeps sending ends.
#include "CommTestPeers.h"
#include "comm/PrinterLibWrapper.h"
#include "comm/mdlPrinterLib.h"
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "protocol/KeyValue.h"
#include "support/RealPrinterLibraries.h"
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

int OpenDescriptors()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

int32_t WriteTspl(const QByteArray &bytes)
{
    return Tspl_WriteData(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

class PortLifecycleTest : public ::testing::Test {
protected:
    RealPrinterLibraries libraries;
};

} // namespace

// Selecting the printer again makes a new printer object; the old one's connection must not
// stay open behind it (a printer that serves one connection at a time would wait on it).
TEST_F(PortLifecycleTest, RebindingGivesTheOldObjectsConnectionBack)
{
    LoopbackPeer peer;
    CurPortDescriptor = peer.descriptor();
    ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
    const int before = OpenDescriptors();
    for (int selection = 0; selection < 3; ++selection) {
        ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
        ASSERT_TRUE(peer.accept());
        peer.closeConnection(); // the peer's end is not counted
        ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
        EXPECT_EQ(OpenDescriptors(), before) << "selection " << selection;
    }
}

// On a serial line the old object held the device lock and the serial hold: the port opened
// for the new object must really be open, and its bytes must reach the line.
TEST_F(PortLifecycleTest, RebindingFreesTheSerialDeviceForTheNewObject)
{
    PtyPair pty;
    CurPortDescriptor = pty.slavePath() + ",BAUDRATE_115200";
    ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    ASSERT_EQ(WriteTspl("SELFTEST\r\n"), LibOk);
    EXPECT_EQ(pty.receive(10), "SELFTEST\r\n");
}

// A printer that keeps sending: the drain takes what was waiting when it started, within its
// byte budget, and returns while the printer is still sending.
TEST_F(PortLifecycleTest, DrainEndsAgainstAPrinterThatKeepsSending)
{
    LoopbackPeer peer;
    CurPortDescriptor = peer.descriptor();
    ASSERT_EQ(Tspl_PrinterCreator("Jasper"), LibOk);
    ASSERT_EQ(Tspl_PortOpen(CurPortDescriptor), LibOk);
    ASSERT_TRUE(peer.accept());
    std::atomic<bool> stop = false;
    std::atomic<long long> sent = 0;
    constexpr long long floodLimit = 64LL << 20; // a bound for the test, far above any budget
    std::thread printer([&] {
        const QByteArray chunk(16 * 1024, 'x');
        while (!stop && sent < floodLimit) {
            const qsizetype n = peer.sendSome(chunk, 20);
            if (n < 0)
                return;
            sent += n;
        }
    });
    while (sent < 4 * kDrainMaxBytes)
        std::this_thread::yield();
    const DrainResult drained = PrtLib_DrainWaiting();
    KvDrain();
    const bool stillSending = sent < floodLimit;
    stop = true;
    printer.join();
    EXPECT_EQ(drained.status, LibOk);
    EXPECT_GT(drained.bytes, 0);
    EXPECT_LE(drained.bytes, kDrainMaxBytes);
    EXPECT_TRUE(stillSending) << "the drains returned only after the printer stopped";
}
