// Fault injection: how each fault reshapes a reply, and the faults that act on the link.
#include "sim/SimTestSupport.h"

#include "lib/Faults.h"
#include "lib/ParamBlock.h"
#include "lib/SimPrinter.h"

#include <gtest/gtest.h>

using namespace simtest;
using sim::Fault;
using sim::FaultSet;
using sim::Reply;
using sim::ReplyKind;

namespace {

// Applies a single fault with count n to the reply. The generator uses the fixed seed 1, so the
// random bytes of Garbage are the same on every run.
std::vector<QByteArray> shaped(const Reply &reply, Fault fault, int n = 0)
{
    FaultSet faults;
    faults.set(fault, n);
    std::mt19937 random(1);
    return sim::shapeReply(reply, faults, random);
}

} // namespace

TEST(Faults, ReshapeValueReplies)
{
    const Reply value{ReplyKind::Value, "192.168.1.20"};
    using Chunks = std::vector<QByteArray>;
    // With the 12-byte value, ShortReply with n=3 keeps 3 bytes, and with n=0 it keeps half, 6
    // bytes ("192.16"). SplitReply with n=4 cuts after byte 4. Repeat with n=0 sends the value
    // twice, while n=3 repeats a one-byte reply to three bytes. StatusError and BadChecksum leave
    // this value alone.
    EXPECT_EQ(shaped(value, Fault::NoReply), Chunks{});
    EXPECT_EQ(shaped(value, Fault::ShortReply, 3), Chunks{"192"});
    EXPECT_EQ(shaped(value, Fault::ShortReply), Chunks{"192.16"});
    EXPECT_EQ(shaped(value, Fault::WrongEcho), Chunks{"083/079/0/31"});
    EXPECT_EQ(shaped(value, Fault::SplitReply, 4), (Chunks{"192.", "168.1.20"}));
    EXPECT_EQ(shaped(value, Fault::Repeat), Chunks{"192.168.1.20192.168.1.20"});
    EXPECT_EQ(shaped({ReplyKind::PartStatus, QByteArray(1, '\0')}, Fault::Repeat, 3), Chunks{QByteArray(3, '\0')});
    EXPECT_EQ(shaped(value, Fault::StatusError), Chunks{"192.168.1.20"}); // only acknowledgements change
    EXPECT_EQ(shaped({ReplyKind::Action, "OK"}, Fault::StatusError), Chunks{"ER"});
    EXPECT_EQ(shaped(value, Fault::BadChecksum), Chunks{"192.168.1.20"}); // only blocks carry one

    const std::vector<QByteArray> garbage = shaped(value, Fault::Garbage, 5);
    ASSERT_EQ(garbage.size(), 1u);
    // Garbage with n=5 appends 5 random bytes after the untouched reply: 12 + 5 = 17.
    EXPECT_EQ(garbage[0].size(), 17);
    EXPECT_TRUE(garbage[0].startsWith("192.168.1.20"));
}

TEST(Faults, BreakParameterBlocksOneCheckAtATime)
{
    const Reply block{ReplyKind::Block, sim::paramblock::defaultBlock()};
    // BadChecksum keeps the first 254 bytes of the 256-byte block and spoils only the last two, so
    // validation fails.
    const QByteArray badSum = shaped(block, Fault::BadChecksum).at(0);
    EXPECT_EQ(badSum.first(254), block.bytes.first(254));
    EXPECT_FALSE(sim::paramblock::isValid(badSum));

    const QByteArray badMarker = shaped(block, Fault::WrongMarker).at(0);
    EXPECT_EQ(badMarker[0], '\0');
    EXPECT_EQ(badMarker.sliced(1, 253), block.bytes.sliced(1, 253));
    // WrongMarker zeroes byte 0 and keeps bytes 1 to 253. Recomputing the checksum changes
    // nothing, so the checksum already matches and only the marker is wrong.
    EXPECT_EQ(sim::paramblock::withChecksum(badMarker), badMarker); // only the marker is wrong

    const std::vector<QByteArray> split = shaped(block, Fault::SplitReply, 200);
    // With n=200, the 256-byte block arrives as 200 bytes and then 56, and together they rebuild
    // the block.
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].size(), 200);
    EXPECT_EQ(split[0] + split[1], block.bytes);
}

TEST(Faults, NamesRoundTrip)
{
    for (const QString &name : sim::faultNames())
        EXPECT_EQ(sim::faultName(*sim::faultFromName(name)), name);
    // Lookup is exact: "noreply" is refused, while the command line uses the name "no-reply".
    EXPECT_FALSE(sim::faultFromName(QStringLiteral("noreply")));
}

class FaultsOnTheLink : public ::testing::Test {
protected:
    // Port 0 binds any free port; each test reaches the printer through port().
    void SetUp() override { ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0)); }
    sim::SimPrinter printer;
};

TEST_F(FaultsOnTheLink, SplitBlockReplyArrivesAsTwoChunksWithAPause)
{
    printer.setFault(Fault::SplitReply, 200);
    printer.setSplitPauseMs(600);
    WireClient client = WireClient::tcp(printer.port());
    client.send("ZZZCR\n");
    // The 400 ms read ends before the 600 ms pause is over, so it returns exactly the first
    // 200-byte chunk. The next read collects the remaining 56 bytes.
    const QByteArray first = client.read(256, 400);
    EXPECT_EQ(first.size(), 200);
    const QByteArray rest = client.read(256 - first.size());
    EXPECT_EQ(first + rest, sim::paramblock::defaultBlock());
}

TEST_F(FaultsOnTheLink, ShortReplyCutsTheReply)
{
    printer.setFault(Fault::ShortReply, 2);
    WireClient client = WireClient::tcp(printer.port());
    client.send(kvLine("getval \"ppl\""));
    // The default "ppl" reply "TSC" cut to 2 bytes; readUntilQuiet returns once the printer stops
    // sending.
    EXPECT_EQ(client.readUntilQuiet(), "TS");
    printer.clearFaults();
    client.send(kvLine("getval \"ppl\""));
    EXPECT_EQ(client.read(3), "TSC");
}

TEST_F(FaultsOnTheLink, DisconnectAfterNBytesDropsTheClientAndServesTheNext)
{
    const QByteArray probe = hex("1B 1B 08");
    // The probe is 3 bytes, so of the 6 sent bytes the printer takes 4: the whole first probe,
    // which it answers, and one byte of the second, after which it drops the client.
    printer.setFault(Fault::DisconnectAfter, 4);
    {
        WireClient client = WireClient::tcp(printer.port());
        client.send(probe + probe);
        EXPECT_EQ(client.read(1), hex("01")); // the first command was within the 4 bytes
        EXPECT_TRUE(client.closedByPeer());
    }
    EXPECT_EQ(printer.received(), probe + probe.first(1));
    printer.clearFaults();
    WireClient next = WireClient::tcp(printer.port());
    next.send(probe);
    EXPECT_EQ(next.read(1), hex("01"));
    // The second client is served once the fault is cleared, and connections counts both sessions.
    EXPECT_EQ(printer.connections(), 2);
}
