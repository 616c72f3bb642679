/*
 * Checks the key/value line senders against the recording library of ProtocolTest. A line is
 * kPrefix followed by a quoted getval, setval or do with its arguments and CR LF, or a raw TSPL or
 * ZPL line. The tests pin which senders open and release the port, how reply bytes turn into text,
 * numbers and byte arrays, and how failed opens, reads and writes are reported. They also cover
 * draining and the polling for the delete and download replies.
 */
#include "protocol/KeyValue.h"
#include "ProtocolFixture.h"
#include "protocol/KvVocabulary.h"
#include <functional>

namespace {

class KeyValueTest : public ProtocolTest {};

const QString kOpen = QStringLiteral("PortOpen(NET,127.0.0.1)");
const QString kClose = QStringLiteral("PortClose");
const QString kDestroy = QStringLiteral("PrinterDestroy");

// One sender and the exact calls it must leave in the recording.
struct LineCase {
    const char *name;
    std::function<void()> send;
    QStringList calls;
};

TEST_F(KeyValueTest, EachSenderWritesItsLineInsideItsBracket)
{
    const QByteArray getEthIp = kPrefix + "getval \"eth_ip\"\r\n";
    // The part after kPrefix is 17 bytes, so this pins kPrefix at seven bytes.
    ASSERT_EQ(getEthIp.size(), 24);
    // setval lower-cases only ASCII letters, so 0xC9 passes through, and the raw form keeps the
    // case. KvDo leaves the port open while KvDoRelease closes it. An empty key or line writes
    // nothing, but the read still happens.
    const LineCase cases[] = {
        {"getval", [] { KvGetVal(KvKey::EthIp); }, {WriteCall(getEthIp), "ReadData(512)"}},
        {"getval wait",
         [] { KvGetValWait(KvKey::PrinterVersion, 200); },
         {WriteCall(kPrefix + "getval \"printer_version\"\r\n"), "ReadDataEOF(0,512,0,0)"}},
        {"setval lower-cases",
         [] { KvSetVal(KvKey::EthDhcp, "ON"); },
         {WriteCall(kPrefix + "setval \"eth_dhcp\" \"on\"\r\n")}},
        {"setval lowers ASCII only",
         [] { KvSetVal(KvKey::BtPwd, "Ab-Z9\xC9"); },
         {WriteCall(kPrefix + "setval \"bt_pwd\" \"ab-z9\xC9\"\r\n")}},
        {"setval raw",
         [] { KvSetValRaw(KvKey::EthDhcp, "ON"); },
         {WriteCall(kPrefix + "setval \"eth_dhcp\" \"ON\"\r\n")}},
        {"do keeps the port open", [] { KvDo(KvAction::Dfu); }, {kOpen, WriteCall(kPrefix + "do \"dfu\"\r\n")}},
        {"do with release",
         [] { KvDoRelease(KvAction::ConfigurationPage); },
         {kOpen, WriteCall(kPrefix + "do \"configguration_page\"\r\n"), kClose, kDestroy}},
        {"do maybe without bracket",
         [] { KvDoMaybe(KvAction::EnterOta, false); },
         {WriteCall(kPrefix + "do \"enter_ota\"\r\n")}},
        {"do maybe with bracket",
         [] { KvDoMaybe(KvAction::RfidPrint, true); },
         {kOpen, WriteCall(kPrefix + "do \"rfid_print\"\r\n"), kClose, kDestroy}},
        {"do with one argument",
         [] { KvDoArg(KvAction::UserfontDownload, "F1.TTF"); },
         {kOpen, WriteCall(kPrefix + "do \"userfont_download\" \"F1.TTF\"\r\n")}},
        {"do with two arguments",
         [] { KvDoArgs(KvAction::Download, KvKey::Bitmaps, "LOGO.BMP"); },
         {kOpen, WriteCall(kPrefix + "do \"download\" \"bitmaps\" \"LOGO.BMP\"\r\n")}},
        {"do text",
         [] { KvDoText(KvAction::GetCounterHeat); },
         {WriteCall(kPrefix + "do \"get_counter heat\"\r\n"), "ReadData(128)"}},
        {"raw line", [] { KvLine(KvRawLine::TsplFileList); }, {WriteCall("~!F\r\n"), "ReadData(512)"}},
        {"raw line wait",
         [] { KvLineWait(KvRawLine::ZplHostDirectory, 2000); },
         {WriteCall("^HWE:\r\n"), "ReadData(512)"}},
        {"empty key still reads", [] { KvGetVal({}); }, {"ReadData(512)"}},
        {"empty line still reads", [] { KvLine({}); }, {"ReadData(512)"}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        c.send();
        EXPECT_EQ(tspl().calls, c.calls);
    }
}

TEST_F(KeyValueTest, BuildersGiveTheLinesWithoutSending)
{
    // The third argument chooses lower-casing. Building a line records no call.
    EXPECT_EQ(BuildKvSetValLine("eth_dhcp", "ON", true), kPrefix + "setval \"eth_dhcp\" \"on\"\r\n");
    EXPECT_EQ(BuildKvSetValLine("eth_dhcp", "ON", false), kPrefix + "setval \"eth_dhcp\" \"ON\"\r\n");
    EXPECT_EQ(TsplClsLine(), QByteArray("CLS\r\n"));
    EXPECT_EQ(TsplPrintLine(), QByteArray("PRINT\r\n"));
    EXPECT_TRUE(tspl().calls.isEmpty());
}

TEST_F(KeyValueTest, ReplyTextDropsZeroBytesAndTakesEachByteAsOneCharacter)
{
    // The zero byte is dropped but still counted, so LastReadCount is 8 while the text has seven
    // characters. 0xE9 becomes U+00E9, one character per byte.
    tspl().replies = {Hex("31 00 39 32 2E 31 36 38")};
    EXPECT_EQ(KvGetVal(KvKey::EthIp), QStringLiteral("192.168"));
    EXPECT_EQ(LastReadCount, 8);
    tspl().replies = {QByteArray("caf\xE9")};
    EXPECT_EQ(KvGetVal(KvKey::Printer), QStringLiteral("caf\u00E9"));
    // With no reply left, the text is empty and the count is 0.
    EXPECT_EQ(KvGetVal(KvKey::Printer), QString());
    EXPECT_EQ(LastReadCount, 0);
}

TEST_F(KeyValueTest, GetValWaitGivesEmptyTextWhenTheReadFails)
{
    tspl().replies = {QByteArray("V1.2")};
    EXPECT_EQ(KvGetValWait(KvKey::UpdateMethod, 200), QStringLiteral("V1.2"));
    tspl().replies = {QByteArray("V1.2")};
    tspl().readStatus = LibReadFailed;
    EXPECT_EQ(KvGetValWait(KvKey::UpdateMethod, 200), QString());
    EXPECT_EQ(LastLibStatus, LibReadFailed);
}

// 10 27 00 00 is read as little-endian 0x2710 = 10000. No reply gives -1, and only the first four
// of five bytes are used.
TEST_F(KeyValueTest, DoIntReadsLittleEndianOrMinusOneWhenSilent)
{
    tspl().replies = {Hex("10 27 00 00")};
    EXPECT_EQ(KvDoInt(KvAction::GetCounterHeat), 10000);
    EXPECT_EQ(KvDoInt(KvAction::GetCounterHeat), -1);
    tspl().replies = {Hex("FF FF FF 7F 41")};
    EXPECT_EQ(KvDoInt(KvAction::GetCounterHeat), 0x7FFFFFFF);
}

// The data is written even after the line fails. The result is false on success and true after a
// failed write.
TEST_F(KeyValueTest, DoWithDataWritesTwiceAndTriesTheDataAfterAFailedLine)
{
    const QByteArray line = kPrefix + "do \"demo_logic_area\"\r\n";
    EXPECT_FALSE(KvDoWithData(KvAction::DemoLogicArea, Hex("05")));
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall(line), WriteCall(Hex("05")), kClose, kDestroy}));

    tspl().calls.clear();
    tspl().writeStatus = LibWriteFailed;
    EXPECT_TRUE(KvDoWithData(KvAction::DemoLogicArea, Hex("05")));
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall(line), WriteCall(Hex("05")), kClose, kDestroy}));
}

TEST_F(KeyValueTest, WriteFailureIsReportedAsTrueWithTheStatusKept)
{
    tspl().writeStatus = LibPeerClosed;
    EXPECT_TRUE(KvSetVal(KvKey::Density, "8"));
    EXPECT_EQ(LastLibStatus, LibPeerClosed);
    EXPECT_TRUE(KvDoRelease(KvAction::SaveParam));
}

// Unlike KeyFrameDo, these record no close after a failed open. Each case adds one Error message,
// five in all.
TEST_F(KeyValueTest, FailedOpenSendsNothingAndOnlyDoMaybeCallsItAFailure)
{
    const struct {
        const char *name;
        std::function<bool()> send;
        bool result;
    } cases[] = {
        {"do", [] { return KvDo(KvAction::Dfu); }, false},
        {"do release", [] { return KvDoRelease(KvAction::Dfu); }, false},
        {"do with data", [] { return KvDoWithData(KvAction::Dfu, "x"); }, false},
        {"do args", [] { return KvDoArgs(KvAction::Delete, KvKey::Fonts, "A.TTF"); }, false},
        {"do maybe", [] { return KvDoMaybe(KvAction::RfidCalibrate, true); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        tspl().openStatuses = {LibConnectionRefused};
        EXPECT_EQ(c.send(), c.result);
        EXPECT_EQ(tspl().count("WriteData"), 0);
        EXPECT_EQ(tspl().count(kClose), 0);
    }
    EXPECT_EQ(messages().count(MessageKind::Error), 5);
}

// Returns the count of bytes that arrived: 20 for a full reply, 0 with no reply or after a failed
// open, and -1 when the read fails.
TEST_F(KeyValueTest, GetValBytesCountsWhatArrived)
{
    QByteArray status;
    tspl().replies = {QByteArray(20, 'x')};
    EXPECT_EQ(KvGetValBytes(KvKey::PrinterStatus, status, 20), 20);
    EXPECT_EQ(status, QByteArray(20, 'x'));
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall(kPrefix + "getval \"printer_status\"\r\n"), "ReadData(20)",
                                         kClose, kDestroy}));
    EXPECT_EQ(KvGetValBytes(KvKey::PrinterStatus, status, 20), 0);
    tspl().readStatus = LibReadFailed;
    EXPECT_EQ(KvGetValBytes(KvKey::PrinterStatus, status, 20), -1);
    tspl().openStatuses = {LibConnectionRefused};
    EXPECT_EQ(KvGetValBytes(KvKey::PrinterStatus, status, 20), 0);
}

// Only what is waiting when the drain starts is taken: a printer that keeps sending cannot
// hold it (the real library's budget is tested against a flooding peer in tests/comm).
TEST_F(KeyValueTest, DrainTakesWhatIsWaitingWhenItStarts)
{
    // The read size is that of the reply waiting when the drain starts, 2 for "ab", so "later" is
    // left. The next drain asks for its 5 bytes.
    tspl().replies = {QByteArray("ab"), QByteArray("later")};
    KvDrain();
    EXPECT_EQ(tspl().calls, QStringList({"ReadData(2)"}));
    EXPECT_EQ(tspl().replies.size(), 1u);
    EXPECT_EQ(LastLibStatus, LibOk);

    tspl().calls.clear();
    tspl().readStatus = LibReadFailed;
    KvDrain();
    EXPECT_EQ(tspl().calls, QStringList({"ReadData(5)"}));
    EXPECT_EQ(LastLibStatus, LibReadFailed);
}

TEST_F(KeyValueTest, DeleteAckPollingStopsAtOkOrAfterElevenReads)
{
    // With no reply, exactly eleven reads of 512 are made and nothing is shown to the user. An
    // empty reply and BUSY keep polling, and OK stops it on the third read.
    EXPECT_FALSE(KvAwaitDeleteAck());
    EXPECT_EQ(tspl().count("ReadData(512)"), 11);
    EXPECT_EQ(tspl().calls.size(), 11);
    EXPECT_TRUE(messages().entries().empty());

    tspl().calls.clear();
    tspl().replies = {QByteArray(), QByteArray("BUSY"), QByteArray("OK")};
    EXPECT_TRUE(KvAwaitDeleteAck());
    EXPECT_EQ(tspl().calls.size(), 3);
}

// After a partial "O", only the one missing byte is asked for. An empty first read is tried once
// more with 2, and then the wait gives up.
TEST_F(KeyValueTest, DownloadAckNeedsExactlyTheTwoBytesOk)
{
    const struct {
        const char *name;
        std::deque<QByteArray> replies;
        bool accepted;
        QStringList calls;
    } cases[] = {
        {"whole", {QByteArray("OK")}, true, {"ReadData(2)"}},
        {"in two pieces", {QByteArray("O"), QByteArray("K")}, true, {"ReadData(2)", "ReadData(1)"}},
        {"refused", {QByteArray("NO")}, false, {"ReadData(2)"}},
        {"half", {QByteArray("O")}, false, {"ReadData(2)", "ReadData(1)"}},
        {"silent", {}, false, {"ReadData(2)", "ReadData(2)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        tspl().replies = c.replies;
        EXPECT_EQ(KvAwaitDownloadAck(), c.accepted);
        EXPECT_EQ(tspl().calls, c.calls);
    }
}

} // namespace
