/*
 * Checks how the 256-byte printer parameter block is read and written through scripted printer
 * libraries. A read sends a request command and asks for all 256 bytes. When the first reply is
 * short, it asks again for exactly the missing bytes. It accepts the block only when the marker
 * byte and the 16-bit sum in bytes 254..255 (low byte first) both match. Each test scripts the
 * TSPL library's replies and its open and write statuses, then compares the recorded calls, the
 * block's bytes and the recorded message boxes. A sentinel-filled block shows that a failed read
 * never touches the caller's block.
 */
#include "protocol/ParamBlock.h"
#include "ProtocolFixture.h"

namespace {

class ParamBlockTest : public ProtocolTest {};

// The first call of every exchange, built from the descriptor that the fixture binds.
const QString kOpen = QStringLiteral("PortOpen(NET,127.0.0.1)");

// A block as a printer sends it: marker, varied parameters, checksum summed here byte by
// byte so the test does not lean on the code it checks.
QByteArray PrinterBlock()
{
    QByteArray block(256, '\0');
    block[0] = 0x78;
    // Bytes 1..253 hold i*7+3 cut to 8 bits, so neighbouring bytes differ and any changed byte
    // moves the sum; for example, byte 1 is 10 and byte 40 is 283 & 0xFF = 27.
    for (int i = 1; i < 254; ++i)
        block[i] = static_cast<char>(i * 7 + 3);
    // The sum covers bytes 0..253 with the marker included, and it can reach at most 254 * 255 =
    // 64770, so it always fits in the two checksum bytes.
    unsigned sum = 0;
    for (int i = 0; i < 254; ++i)
        sum += static_cast<uchar>(block[i]);
    block[254] = static_cast<char>(sum & 0xFF);
    block[255] = static_cast<char>((sum >> 8) & 0xFF);
    return block;
}

QByteArray Bytes(const ParamBlock &block)
{
    // Copies the block's raw bytes so that whole blocks can be compared with QByteArray equality
    // against the printer's bytes.
    return QByteArray(reinterpret_cast<const char *>(block.data()), block.size());
}

ParamBlock Sentinel()
{
    ParamBlock block;
    // Every byte is 0xAA, which differs from the printer block's marker, so any partial copy by a
    // failing read shows up when the block is compared with a fresh sentinel.
    block.fill(0xAA);
    return block;
}

TEST_F(ParamBlockTest, WholeBlockIsAcceptedAndCopied)
{
    tspl().replies = {PrinterBlock()};
    ParamBlock block = Sentinel();
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("OK"));
    EXPECT_EQ(Bytes(block), PrinterBlock());
    // A good read opens the port, writes the request, makes one 256-byte read and closes the port,
    // with nothing in between.
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall("ZZZCR\n"), "ReadData(256)", "PortClose"}));
}

TEST_F(ParamBlockTest, OtherLanguagesUseTheDc2CommandsThroughTheTsplLibrary)
{
    // With protocol type 0, the request and store commands take the two-byte forms checked below,
    // yet both still go through the TSPL library and none through the ESC one.
    ProtocolType = 0;
    tspl().replies = {PrinterBlock()};
    ParamBlock block{};
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("OK"));
    // Index 1 is the first write, which comes right after the port open.
    EXPECT_EQ(tspl().calls.at(1), WriteCall(Hex("12 62")));
    EXPECT_TRUE(WriteParamBlock(block));
    EXPECT_EQ(tspl().count(WriteCall(Hex("12 63"))), 1);
    EXPECT_TRUE(esc().calls.isEmpty());
}

TEST_F(ParamBlockTest, SplitBlockIsCompletedWithTheMissingBytes)
{
    const QByteArray sent = PrinterBlock();
    const struct {
        const char *name;
        std::deque<QByteArray> replies;
    } cases[] = {
        {"200 then 56", {sent.left(200), QByteArray(), sent.mid(200)}},
        // A printer that keeps talking: only the 56 missing bytes are stored.
        {"200 then 100", {sent.left(200), QByteArray(), sent.mid(200) + QByteArray(44, 'z')}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        // The empty reply between the two pieces makes the read ask again, which is why the call
        // list shows ReadData(56) twice.
        tspl().replies = c.replies;
        ParamBlock block{};
        EXPECT_EQ(ReadParamBlock(block), QStringLiteral("OK"));
        EXPECT_EQ(Bytes(block), sent);
        // After 200 of 256 bytes arrive, every further read asks for 256 - 200 = 56 bytes, so the
        // extra 44 bytes of the second case are never stored.
        EXPECT_EQ(dataCalls(), QStringList({WriteCall("ZZZCR\n"), "ReadData(256)", "ReadData(56)", "ReadData(56)"}));
    }
}

TEST_F(ParamBlockTest, BadBlocksAreReportedAndNeverHandedOver)
{
    const QByteArray good = PrinterBlock();
    // Returns a copy of the good block with one byte replaced; the checksum bytes keep their old
    // values unless the offset is 254 or 255.
    const auto changed = [&](int offset, char value) {
        QByteArray block = good;
        block[offset] = value;
        return block;
    };
    const struct {
        const char *name;
        std::deque<QByteArray> replies;
        const char *result;
    } cases[] = {
        {"wrong marker", {changed(0, 0x79)}, "read failed"},
        {"nothing", {}, "read failed"},
        {"wrong checksum", {changed(255, good[255] ^ 1)}, "checksum wrong"},
        {"byte 1 changed", {changed(1, good[1] + 1)}, "checksum wrong"},
        {"byte 128 changed", {changed(128, good[128] - 1)}, "checksum wrong"},
        {"byte 253 changed", {changed(253, good[253] ^ 0x40)}, "checksum wrong"},
        {"short for good", {good.left(200)}, "checksum wrong"},
    };
    // The marker decides first: a wrong marker or no reply at all reports a read failure, while
    // other damage, and a 200-byte reply with nothing after it, reports a checksum failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().replies = c.replies;
        ParamBlock block = Sentinel();
        EXPECT_EQ(ReadParamBlock(block), QString::fromLatin1(c.result));
        // A fresh sentinel compares equal, so no bad block was copied out, not even partly.
        EXPECT_EQ(block, Sentinel());
        // The port is closed on every one of these failure paths.
        EXPECT_EQ(tspl().calls.last(), QStringLiteral("PortClose"));
    }
}

TEST_F(ParamBlockTest, BlockWhoseChecksumHasBegunIsNotCompleted)
{
    const QByteArray sent = PrinterBlock();
    // The first reply holds 255 bytes, so only the high checksum byte is missing.
    tspl().replies = {sent.left(255), QByteArray(), sent.mid(255)};
    ParamBlock block = Sentinel();
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("checksum wrong"));
    // Once the first reply reaches into the checksum, one read asks for the missing byte. It gets
    // the empty reply and is not retried, so the sum check fails and the byte still queued is
    // never read.
    EXPECT_EQ(dataCalls(), QStringList({WriteCall("ZZZCR\n"), "ReadData(256)", "ReadData(1)"}));
    EXPECT_EQ(block, Sentinel());
}

TEST_F(ParamBlockTest, OverlongReplyFillsExactly256Bytes)
{
    tspl().replies = {PrinterBlock() + QByteArray(44, 'z')};
    ParamBlock block{};
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("OK"));
    EXPECT_EQ(Bytes(block), PrinterBlock());
    // The 44 bytes past 256 stay queued in the scripted library for a later read.
    EXPECT_EQ(tspl().replies.front(), QByteArray(44, 'z'));
}

TEST_F(ParamBlockTest, ReadStopsAtAFailedOpenOrWrite)
{
    ParamBlock block = Sentinel();
    // The refused open returns before any write, so no PortClose is recorded.
    tspl().openStatuses = {LibConnectionRefused};
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("open failed"));
    EXPECT_EQ(tspl().calls, QStringList({kOpen}));

    tspl().calls.clear();
    tspl().writeStatus = LibWriteFailed;
    EXPECT_EQ(ReadParamBlock(block), QStringLiteral("write failed"));
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall("ZZZCR\n"), "PortClose"}));
    EXPECT_EQ(block, Sentinel());
    // Neither read failure shows a message box; the read only returns the text.
    EXPECT_TRUE(messages().entries().empty());
}

TEST_F(ParamBlockTest, WriteSendsACopyWithAFreshChecksum)
{
    const QByteArray good = PrinterBlock();
    ParamBlock block{};
    std::copy(good.begin(), good.end(), block.begin());
    // Byte 10 holds 10*7+3 = 73 and becomes 78, so the true sum grows by exactly 5 with no wrap.
    block[10] = block[10] + 5; // an edited setting; bytes 254..255 still hold the old sum
    const ParamBlock edited = block;

    EXPECT_TRUE(WriteParamBlock(block));
    // The caller's block keeps its stale sum; only the copy that is sent is corrected.
    EXPECT_EQ(block, edited);
    QByteArray expected = Bytes(edited);
    // Rebuilds the old 16-bit sum from its low and high bytes and adds the same 5.
    const unsigned sum = (static_cast<uchar>(good[254]) | static_cast<uchar>(good[255]) << 8) + 5;
    expected[254] = static_cast<char>(sum & 0xFF);
    expected[255] = static_cast<char>(sum >> 8);
    // The store command goes out as one write and the corrected 256-byte block as a second write.
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall("ZZZCW "), WriteCall(expected), "PortClose"}));
}

TEST_F(ParamBlockTest, WriteFailuresGiveFalse)
{
    const ParamBlock block{};
    tspl().writeStatus = LibWriteFailed;
    EXPECT_FALSE(WriteParamBlock(block));
    // When the first write fails, the block is never sent, but the port is still closed.
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall("ZZZCW "), "PortClose"}));

    tspl().calls.clear();
    tspl().openStatuses = {LibConnectionRefused};
    EXPECT_FALSE(WriteParamBlock(block));
    EXPECT_EQ(tspl().calls, QStringList({kOpen}));
    // The failed write raised no box, so the single entry comes from the refused open: an error
    // box whose text joins a number and the language file's open-failure text with a colon.
    ASSERT_EQ(messages().entries().size(), 1u);
    EXPECT_EQ(messages().entries()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages().entries()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages().entries()[0].text, QStringLiteral("-102:open failed"));
}

} // namespace
