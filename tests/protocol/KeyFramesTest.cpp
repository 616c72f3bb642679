/*
 * Checks the setkey and getkey frame writers and readers against the recording library of
 * ProtocolTest. The tests pin the exact bytes written, the open, close and destroy calls around
 * each reader, and the return values on full, short, missing and failed reads. They also check the
 * getval and do twins, which release the port even when it fails to open, and a frame set that
 * drains, writes, saves and resets.
 */
#include "protocol/KeyFrames.h"
#include "ProtocolFixture.h"
#include <functional>

namespace {

class KeyFramesTest : public ProtocolTest {};

// These are the strings the fixture records. A bracketed call opens the network port at loopback
// and ends with close and then destroy.
const QString kOpen = QStringLiteral("PortOpen(NET,127.0.0.1)");
const QString kClose = QStringLiteral("PortClose");
const QString kDestroy = QStringLiteral("PrinterDestroy");
// prefix, "setkey", CR LF / prefix, "getkey", CR LF
const char *kSetKey = "1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A";
const char *kGetKey = "1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A";

// The body after the header holds the zone byte, two identifier bytes, one length byte and then
// the value.
QByteArray Frame(const char *header, const char *tail)
{
    return Hex(header) + Hex(tail);
}

// Worked values: 936 is 0x03A8, sent as A8 03. -8 is sent as F8 FF, and 0x01020304 as 04 03 02 01.
// "Printer" is padded with five zeros to length 0C, and "AB12XY" is cut to four characters and
// lowered to "ab12".
TEST_F(KeyFramesTest, WritersSendTheExactFrame)
{
    const struct {
        const char *name;
        std::function<int()> write;
        QByteArray frame;
    } cases[] = {
        {"byte", [] { return SetKeyByte(1, KeyPaperDetectMode, 2); }, Frame(kSetKey, "01 CE 00 01 02")},
        {"text padded", [] { return SetKeyText(1, KeyBtName, "Printer", KeyTextBtName, false); },
         Frame(kSetKey, "01 68 00 0C 50 72 69 6E 74 65 72 00 00 00 00 00")},
        {"text cut and lowered", [] { return SetKeyText(0, KeyBtPin, "AB12XY", KeyTextBtPinWritten, true); },
         Frame(kSetKey, "00 69 00 04 61 62 31 32")},
        {"signed word", [] { return SetKeySignedWord(1, KeyPrintToStopDistance, -8); },
         Frame(kSetKey, "01 D0 00 02 F8 FF")},
        {"word", [] { return SetKeyWord(0, KeyCodePage, 936); }, Frame(kSetKey, "00 42 01 02 A8 03")},
        {"long", [] { return SetKeyLong(1, KeyBoxPosition, 0x01020304); }, Frame(kSetKey, "01 F1 00 04 04 03 02 01")},
        {"bytes", [] { return SetKeyBytes(1, KeyEthIp, Hex("C0 A8 01 14")); },
         Frame(kSetKey, "01 65 00 04 C0 A8 01 14")},
        {"highest identifier", [] { return SetKeyByte(1, 0xFFFF, 0); }, Frame(kSetKey, "01 FF FF 01 00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        EXPECT_EQ(c.write(), 0);
        EXPECT_EQ(tspl().calls, QStringList({WriteCall(c.frame)}));
    }
    // The header is 15 bytes, so a one-byte value gives 15+5 = 20 bytes and a twelve-byte text
    // gives 15+16 = 31.
    EXPECT_EQ(Frame(kSetKey, "01 CE 00 01 02").size(), 20);
    EXPECT_EQ(Frame(kSetKey, "01 68 00 0C 50 72 69 6E 74 65 72 00 00 00 00 00").size(), 31);
}

// A write failure gives -1 and keeps the library's status. A length of 256 cannot fit the single
// length byte, so it is refused with LibBadArgument before anything is written, while 255 is sent.
// That accounts for the single WriteData.
TEST_F(KeyFramesTest, WriterFailuresGiveMinusOne)
{
    tspl().writeStatus = LibPeerClosed;
    EXPECT_EQ(SetKeyByte(1, KeyBuzzer, 1), -1);
    EXPECT_EQ(LastLibStatus, LibPeerClosed);

    tspl().writeStatus = LibOk;
    tspl().calls.clear();
    EXPECT_EQ(SetKeyBytes(1, KeyWifiMac, QByteArray(256, 'x')), -1);
    EXPECT_EQ(SetKeyText(1, KeyWifiApName, "net", 256, false), -1);
    EXPECT_EQ(LastLibStatus, LibBadArgument);
    EXPECT_EQ(SetKeyBytes(1, KeyWifiMac, QByteArray(255, 'x')), 0);
    EXPECT_EQ(tspl().count("WriteData"), 1);
}

// Returns the count of bytes read. With no reply left it returns 0 and leaves value untouched; a
// failed read gives -1.
TEST_F(KeyFramesTest, GetKeyByteBracketsAOneByteRead)
{
    tspl().replies = {Hex("04")};
    uint8_t value = 0;
    EXPECT_EQ(GetKeyByte(1, KeyCommandLanguage, value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(tspl().calls,
              QStringList({kOpen, WriteCall(Frame(kGetKey, "01 38 01 01")), "ReadData(1)", kClose, kDestroy}));

    value = 9;
    EXPECT_EQ(GetKeyByte(1, KeyCommandLanguage, value), 0);
    EXPECT_EQ(value, 9);
    tspl().readStatus = LibReadFailed;
    EXPECT_EQ(GetKeyByte(1, KeyCommandLanguage, value), -1);
}

TEST_F(KeyFramesTest, OneByteReadersDifferOnlyInTheirBracket)
{
    uint8_t value = 0;
    const struct {
        const char *name;
        std::function<int()> read;
        QStringList calls;
    } cases[] = {
        {"maybe, bracketed",
         [&] { return GetKeyByteMaybe(1, KeyBuzzer, value, true); },
         {kOpen, WriteCall(Frame(kGetKey, "01 94 01 01")), "ReadData(1)", kClose, kDestroy}},
        {"maybe, caller's port",
         [&] { return GetKeyByteMaybe(1, KeyBuzzer, value, false); },
         {WriteCall(Frame(kGetKey, "01 94 01 01")), "ReadData(1)"}},
        {"keep open, zone NormalMode",
         [&] { return GetKeyByteKeepOpen(KeyCommandLanguage, value); },
         {kOpen, WriteCall(Frame(kGetKey, "00 38 01 01")), "ReadData(1)"}},
        {"caller's port and zone",
         [&] { return GetKeyByteOnOpenPort(7, KeyCommandLanguage, value); },
         {WriteCall(Frame(kGetKey, "07 38 01 01")), "ReadData(1)"}},
    };
    // A zone of 0 makes the keep-open frame's zone byte 00, so it differs from the 1 the other
    // cases pass.
    NormalMode = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tspl().calls.clear();
        tspl().replies = {Hex("05")};
        value = 0;
        EXPECT_EQ(c.read(), 1);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(tspl().calls, c.calls);
    }
}

// The reply B0 FF is 0xFFB0, which is -80 as a signed word. Entry 1 of the calls is the write that
// follows the open.
TEST_F(KeyFramesTest, WordAndBytesReadersWantTheWholeValue)
{
    uint16_t word = 0;
    tspl().replies = {Hex("B0 FF")};
    EXPECT_EQ(GetKeyWord(1, KeyPrintToStopDistance, word), 2);
    EXPECT_EQ(static_cast<int16_t>(word), -80);
    EXPECT_EQ(tspl().calls.at(1), WriteCall(Frame(kGetKey, "01 D0 00 02")));

    QByteArray mac;
    tspl().calls.clear();
    tspl().replies = {Hex("00 11 22 33")};
    // Four bytes of six count as nothing: 0 is returned and mac stays empty. A full reply returns
    // 6.
    EXPECT_EQ(GetKeyBytes(1, KeyWifiMac, mac, 6), 0);
    EXPECT_TRUE(mac.isEmpty());
    EXPECT_EQ(tspl().calls,
              QStringList({kOpen, WriteCall(Frame(kGetKey, "01 93 00 06")), "ReadData(6)", kClose, kDestroy}));
    tspl().replies = {Hex("00 11 22 33 44 55")};
    EXPECT_EQ(GetKeyBytes(1, KeyWifiMac, mac, 6), 6);
    EXPECT_EQ(mac, Hex("00 11 22 33 44 55"));

    tspl().calls.clear();
    // A length of 256 is refused before the port is opened, so nothing is recorded.
    EXPECT_EQ(GetKeyBytes(1, KeyWifiMac, mac, 256), -1);
    EXPECT_TRUE(tspl().calls.isEmpty());
    tspl().readStatus = LibReadFailed;
    EXPECT_EQ(GetKeyBytes(1, KeyWifiMac, mac, 6), -1);
}

// The text is read until the end of the reply, with a limit of 128 bytes. The return counts all 12
// bytes, while the name keeps only those before the zero padding.
TEST_F(KeyFramesTest, GetKeyTextReadsUpToTheEndAndDropsZeroBytes)
{
    QString name;
    tspl().replies = {QByteArray("BT-58\0\0\0\0\0\0\0", 12)};
    EXPECT_EQ(GetKeyText(1, KeyBtName, KeyTextBtName, name), 12);
    EXPECT_EQ(name, QStringLiteral("BT-58"));
    EXPECT_EQ(tspl().calls, QStringList({kOpen, WriteCall(Frame(kGetKey, "01 68 00 0C")), "ReadDataEOF(0,128,0,0)",
                                         kClose, kDestroy}));
}

// The zone byte follows NormalMode: 01 with the fixture's setting, 00 after it is set to 0.
TEST_F(KeyFramesTest, CommandLanguageFrameAsHexText)
{
    EXPECT_EQ(BuildCommandLanguageGetKeyHex(),
              QStringLiteral("1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01"));
    NormalMode = 0;
    EXPECT_TRUE(BuildCommandLanguageGetKeyHex().endsWith(QStringLiteral("0A 00 38 01 01")));
}

// A getval reads up to 512 bytes. When the open fails, nothing is written but close and destroy
// still run; mid(1) skips the failed open.
TEST_F(KeyFramesTest, KeyValueTwinsAlwaysRelease)
{
    tspl().replies = {QByteArray("5")};
    EXPECT_EQ(KeyFrameGetVal("max_speed"), QStringLiteral("5"));
    EXPECT_EQ(tspl().calls,
              QStringList({kOpen, WriteCall(kPrefix + "getval \"max_speed\"\r\n"), "ReadData(512)", kClose, kDestroy}));

    tspl().calls.clear();
    tspl().openStatuses = {LibConnectionRefused};
    EXPECT_FALSE(KeyFrameDo("save_param_zone"));
    EXPECT_EQ(tspl().count("WriteData"), 0);
    EXPECT_EQ(tspl().calls.mid(1), QStringList({kClose, kDestroy}));
}

// The window that wrote the set reports the result, so the set itself shows no box.
TEST_F(KeyFramesTest, FrameSetIsSavedAndReset)
{
    // The first reply is drained before any write, and the second answers the read after
    // save_param_zone. Both being used up shows that reset_printer is written without a read.
    tspl().replies = {QByteArray("stale"), QByteArray("saved")};
    const bool written = WriteKeyFrameSet(
        true, {[] { SetKeyByte(1, KeyPrintDensity, 8); }, [] { SetKeySignedWord(1, KeyPrintToStopDistance, -80); }});
    EXPECT_TRUE(written);
    EXPECT_EQ(dataCalls(), QStringList({"ReadDataEOF(0,512,0,0)", WriteCall(Frame(kSetKey, "01 CB 00 01 08")),
                                        WriteCall(Frame(kSetKey, "01 D0 00 02 B0 FF")),
                                        WriteCall(kPrefix + "do \"save_param_zone\"\r\n"), "ReadData(512)",
                                        WriteCall(kPrefix + "do \"reset_printer\"\r\n")}));
    EXPECT_TRUE(tspl().replies.empty());
    EXPECT_EQ(tspl().calls.last(), kDestroy);
    EXPECT_TRUE(messages().entries().empty());
}

// When the port does not open, no writer of the set runs, nothing is sent and no Info message is
// shown.
TEST_F(KeyFramesTest, FrameSetStopsWhenThePortDoesNotOpen)
{
    tspl().openStatuses = {LibConnectionRefused};
    bool ran = false;
    EXPECT_FALSE(WriteKeyFrameSet(false, {[&] { ran = true; }}));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(dataCalls().isEmpty());
    EXPECT_EQ(messages().count(MessageKind::Info), 0);
}

} // namespace
