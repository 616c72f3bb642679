// The printer serving real clients: loopback TCP and a pseudo-terminal, one client at a
// time, the received log, pacing.
#include "sim/SimTestSupport.h"

#include "lib/SimPrinter.h"
#include "lib/VirtualPrinter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace simtest;
using sim::Profile;
using sim::SimPrinter;
using sim::VirtualPrinter;

namespace {

// Polls every 5 ms for up to 5 seconds and returns false on timeout; it waits on changes the
// printer makes while serving a client.
bool waitUntil(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(SimPrinterTcp, AnswersOverLoopbackAndRecordsEveryByte)
{
    SimPrinter printer(*Profile::fromText(QStringLiteral("[Printer]\nModel=Oak\n[Values]\neth_ip=10.0.0.7\n")));
    // Port 0 binds any free port, which port() then reports.
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) << qPrintable(printer.errorString());
    ASSERT_NE(printer.port(), 0);
    EXPECT_EQ(printer.address(), "127.0.0.1");

    WireClient client = WireClient::tcp(printer.port());
    ASSERT_TRUE(client.isOpen());
    // The frame is sent as literal bytes, so the received log can be compared with exactly what
    // went out.
    const QByteArray sent = hex("1B 1C 26 20 56 31 20 67 65 74 76 61 6C 20 22 65 74 68 5F 69 70 22 0D 0A");
    client.send(sent);
    EXPECT_EQ(client.read(8), "10.0.0.7");
    client.send(kvLine("setval \"eth_dhcp\" \"on\"") + kvLine("do \"reset_printer\""));
    // The setval and do commands send no reply. The probe's one-byte answer shows both were
    // handled before the value and the action list are checked.
    client.send(hex("1B 1B 08"));
    EXPECT_EQ(client.read(1), hex("01"));
    EXPECT_EQ(printer.value(QStringLiteral("eth_dhcp")), "on");
    EXPECT_EQ(printer.actions(), QStringList{QStringLiteral("reset_printer")});
    // received() holds every byte from the client, in arrival order, and none of the replies.
    EXPECT_EQ(printer.received(),
              sent + kvLine("setval \"eth_dhcp\" \"on\"") + kvLine("do \"reset_printer\"") + hex("1B 1B 08"));
    printer.clearReceived();
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST(SimPrinterTcp, ServesOneClientAtATime)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    WireClient first = WireClient::tcp(printer.port());
    first.send(hex("1B 1B 08"));
    ASSERT_EQ(first.read(1), hex("01"));

    // The kernel accepts the second connection, but the printer does not read from it while the
    // first client is served. Its 300 ms read gets nothing until the first client closes, and then
    // it gets the version bytes.
    WireClient second = WireClient::tcp(printer.port()); // waits in the backlog
    ASSERT_TRUE(second.isOpen());
    second.send("ZZZGETVERSION\r\n");
    EXPECT_TRUE(second.read(3, 300).isEmpty());
    first.close();
    EXPECT_EQ(second.read(3), hex("01 02 03"));
}

TEST(SimPrinterTcp, AStateChangeMadeByTheTestIsWhatTheClientReads)
{
    SimPrinter printer;
    // Any 127.x.x.x address is loopback on Linux, so the client must connect to the same address.
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.2"), 0)); // any loopback address
    printer.setValue(QStringLiteral("ppl"), QStringLiteral("EPL"));
    printer.setKey(1, 0x00CA, QByteArray("\x03"));
    WireClient client = WireClient::tcp(printer.port(), "127.0.0.2");
    // Both replies come back in command order: the three bytes of "EPL" and then the one key byte,
    // 4 in all.
    client.send(kvLine("getval \"ppl\"") + getKeyFrame(1, 0x00CA, 1));
    EXPECT_EQ(client.read(4), QByteArray("EPL\x03"));
}

TEST(SimPrinterTcp, LogsEachReceivedChunkAsATimestampedHexLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.log"));
    SimPrinter printer;
    ASSERT_TRUE(printer.setLogFile(path));
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    WireClient client = WireClient::tcp(printer.port());
    // Each send waits for its reply, so the bytes arrive as two separate chunks and give two log
    // lines, each a millisecond timestamp followed by the bytes in hex.
    client.send(hex("1B 1B 08"));
    ASSERT_EQ(client.read(1).size(), 1);
    client.send("ZZZGETVERSION\r\n");
    ASSERT_EQ(client.read(3).size(), 3);

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(" 1B 1B 08")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(" 5A 5A 5A 47 45 54 56 45 52 53 49 4F 4E 0D 0A")));
}

TEST(SimPrinterTcp, LatencyAndLinkSpeedDelayTheReply)
{
    SimPrinter printer;
    printer.setLatencyMs(100);
    printer.setBytesPerSecond(1000);
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    WireClient client = WireClient::tcp(printer.port());
    const auto start = std::chrono::steady_clock::now();
    // ZZZCR is answered with the 256-byte parameter block.
    client.send("ZZZCR\n");
    EXPECT_EQ(client.read(256).size(), 256);
    // A lower bound only: 100 ms before the reply and 256 bytes at 1000 bytes/s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100 + 250));
}

TEST(SimPrinterTcp, AReceiveRateTakesTheHostsBytesAtLineSpeed)
{
    SimPrinter printer;
    printer.setReceiveBytesPerSecond(2000);
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    WireClient client = WireClient::tcp(printer.port());
    const auto start = std::chrono::steady_clock::now();
    client.send(QByteArray(1000, 'A'));
    // At 2000 bytes per second the 1000 bytes need about half a second to be taken in. The loop
    // waits until they all show in received(), or gives up after 5 seconds.
    while (printer.received().size() < 1000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(printer.received(), QByteArray(1000, 'A'));
    // A lower bound only: 1000 bytes at 2000 bytes/s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(SimPrinterTcp, RefusesASecondEndpointAndABadAddress)
{
    SimPrinter printer;
    // Only numeric IPv4 addresses are accepted, so a host name is refused with an error that
    // mentions IPv4.
    EXPECT_FALSE(printer.listenTcp(QStringLiteral("localhost"), 0));
    EXPECT_TRUE(printer.errorString().contains(QLatin1String("IPv4")));
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    // A printer serves one endpoint, so once it listens on TCP, openPty fails with an empty path.
    EXPECT_TRUE(printer.openPty().isEmpty());
}

TEST(SimPrinterPty, AnswersThroughTheSlaveAcrossReopens)
{
    SimPrinter printer;
    const QString path = printer.openPty();
    ASSERT_FALSE(path.isEmpty()) << qPrintable(printer.errorString());
    EXPECT_EQ(printer.ptyPath(), path);
    {
        WireClient client = WireClient::pty(path);
        ASSERT_TRUE(client.isOpen());
        client.send(kvLine("getval \"ppl\""));
        EXPECT_EQ(client.read(3), "TSC");
        client.send("ZZZGETVERSION\r\n"); // closed before the reply is read
        // The client closes only after the printer has received the command, so an unread reply is
        // left behind.
        ASSERT_TRUE(waitUntil([&] { return printer.received().endsWith("ZZZGETVERSION\r\n"); }));
    }
    // Waits until the printer sees the hang-up before reopening; otherwise the new open could join
    // the old session.
    ASSERT_TRUE(waitUntil([&] { return !printer.clientConnected(); }));
    WireClient again = WireClient::pty(path);
    ASSERT_TRUE(again.isOpen());
    // The 200 ms read must stay empty, showing that the reply left unread by the earlier client
    // was discarded.
    EXPECT_TRUE(again.read(1, 200).isEmpty()); // the previous client's unread reply is gone
    again.send(hex("1B 1B 08") + "ZZZCR\n");
    // One send with two commands: 1 probe byte plus the 256-byte block gives 257 bytes. The 78 is
    // the block's first byte.
    const QByteArray reply = again.read(257);
    ASSERT_EQ(reply.size(), 257);
    EXPECT_EQ(reply.first(2), hex("01 78")); // bytes pass unchanged (raw terminal)
    EXPECT_EQ(printer.connections(), 2);
}

// A client that stays connected for days: the value names and key frames it invents and the
// actions it records are kept only within a bound, the profile's own always, the newest of the
// others stay readable.
TEST(SimPrinterTcp, MemoryStaysBoundedOnALongConnection)
{
    SimPrinter printer(*Profile::fromText(QStringLiteral("[Printer]\nModel=Oak\n[Values]\neth_ip=10.0.0.7\n")));
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    WireClient client = WireClient::tcp(printer.port());
    ASSERT_TRUE(client.isOpen());

    QByteArray batch;
    // Commands are gathered and sent about 256 KiB at a time, to cut the number of writes for
    // several megabytes of traffic.
    const auto queue = [&](const QByteArray &command) {
        batch += command;
        if (batch.size() >= 256 * 1024) {
            client.send(batch);
            batch.clear();
        }
    };
    const QByteArray value(200, 'v');
    // 20000 invented values of 200 bytes each, 10000 key frames of 200 bytes in zone 1, and 100
    // action calls with 60 KB arguments together far exceed the bounds checked below.
    for (int i = 0; i < 20000; ++i)
        queue(kvLine("setval \"key" + QByteArray::number(i) + "\" \"" + value + "\""));
    const QByteArray frame(200, 'k');
    for (int id = 0; id < 10000; ++id)
        queue(setKeyFrame(1, id, frame));
    const QByteArray largeArgument(60000, 'a');
    for (int i = 0; i < 100; ++i)
        queue(kvLine("do \"download\" \"" + largeArgument + QByteArray::number(i) + "\""));
    client.send(batch + kvLine("setval \"eth_ip\" \"10.0.0.9\"") + kvLine("getval \"key19999\"") +
                kvLine("getval \"eth_ip\""));
    ASSERT_EQ(client.read(208, 60000), value + "10.0.0.9");

    // The profile's value and block, the others within their budgets, the actions within theirs.
    const qsizetype bound = 2 * VirtualPrinter::MaxOtherBytes + VirtualPrinter::MaxActionBytes + 4096;
    EXPECT_LT(printer.storedBytes(), bound);
    // A lower bound as well, so that discarding everything would not pass.
    EXPECT_GT(printer.storedBytes(), VirtualPrinter::MaxActionBytes / 2) << "the newest are kept";
    // The oldest value and key frame are gone and the newest key frame remains. Fewer than 100
    // action calls are kept, the last of them being the one with argument 99.
    EXPECT_FALSE(printer.hasValue(QStringLiteral("key0")));
    EXPECT_EQ(printer.key(1, 9999), frame);
    EXPECT_TRUE(printer.key(1, 0).isEmpty());
    const std::vector<sim::ActionCall> calls = printer.actionCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_LT(calls.size(), 100u);
    EXPECT_EQ(calls.back().args, QStringList{QString::fromLatin1(largeArgument + "99")});
}
