// The printer-side parser and memory, fed directly: replies, stored state, split input.
#include "sim/SimTestSupport.h"

#include "lib/ParamBlock.h"
#include "lib/VirtualPrinter.h"

#include <gtest/gtest.h>

using namespace simtest;
using sim::ActionCall;
using sim::Profile;
using sim::VirtualPrinter;

namespace {

Profile testProfile()
{
    // The profile text is dereferenced directly, so it must parse. A [Keys] value is a hex byte or
    // quoted text, and a 0: prefix stores the key under zone 0 only. [ShortKeys] caps the answer
    // for 0x0069 at 4 bytes, and [Actions] gives the reply to do "download".
    return *Profile::fromText(QStringLiteral("[Printer]\nModel=Oak\nVersion=1.3.7\nHeatCounter=10000\n"
                                             "[Values]\neth_ip=192.168.1.20\n"
                                             "[Keys]\n0x00CE=02\n0x0069=\"123456\"\n0:0x0138=04\n"
                                             "[ShortKeys]\n0x0069=4\n"
                                             "[Actions]\ndownload=\"OK\"\n"));
}

QByteArray feedAll(VirtualPrinter &printer, const QByteArray &bytes)
{
    // Merges all replies to one write into a single byte array, so no reply compares as empty.
    return sim::joined(printer.feed(bytes));
}

// A stream of every kind of command with print data between them, and what a printer answers.
struct MixedStream {
    // The order matters: setval "speed" comes before the getval that must answer 4, setkey comes
    // before the getkey that reads F8 FF, and the KcCC1 switch comes before the control_codes
    // query. Only SIZE (18 bytes) and PRINT 1 (9 bytes) are print data.
    QByteArray bytes = kvLine("getval \"ppl\"") + "SIZE 60 mm,40 mm\r\n" + kvLine("setval \"speed\" \"4\"") +
                       kvLine("getval \"speed\"") + kvLine("do \"download\" \"bitmaps\" \"logo.bmp\"") +
                       getKeyFrame(1, 0x00CE, 1) + setKeyFrame(1, 0x00D0, hex("F8 FF")) + getKeyFrame(1, 0x00D0, 2) +
                       hex("1B 1B 08") + "ZZZGETVERSION\r\n" + "ZZZCR\n" + kvLine("getval \"no_such_key\"") +
                       kvLine("do \"get_counter heat\"") + "PRINT 1\r\n" + "ZZZGETJOURNEY\r\n" + "\x02KcCC1" +
                       kvLine("getval \"control_codes\"");
    // The replies follow the requests in order. HeatCounter 10000 is 0x2710, which becomes 10 27
    // 00 00, and Version 1.3.7 becomes 01 03 07. setval, setkey, the unknown key and the switch
    // add nothing.
    QByteArray replies = QByteArray("TSC") + "4" + "OK" + hex("02") + hex("F8 FF") + hex("01") + hex("01 03 07") +
                         sim::paramblock::defaultBlock() + hex("10 27 00 00") + hex("00 00 2A EE") + "alternate"; // a label printed
    // Only the two do commands are recorded as actions; getval, setval and key frames are not.
    std::vector<ActionCall> actions{{"download", {"bitmaps", "logo.bmp"}}, {"get_counter heat", {}}};
};

} // namespace

TEST(VirtualPrinter, AnswersAMixedStreamTheSameWhereverItIsCut)
{
    const MixedStream stream;
    // Every cut from 0 to the full size, so both an empty first write and an empty second write
    // are tried. A fresh printer for each cut keeps the stored speed, key and control set from
    // leaking between runs.
    for (qsizetype cut = 0; cut <= stream.bytes.size(); ++cut) {
        VirtualPrinter printer(testProfile());
        QByteArray replies = feedAll(printer, stream.bytes.first(cut));
        replies += feedAll(printer, stream.bytes.sliced(cut));
        ASSERT_EQ(replies, stream.replies) << "cut at " << cut;
        // actions() is copied into a vector so it compares with the expected list element by
        // element.
        ASSERT_EQ(std::vector<ActionCall>(printer.actions().begin(), printer.actions().end()), stream.actions);
        // 18 bytes of SIZE plus 9 of PRINT 1 gives 27 print-data bytes, whatever the split.
        ASSERT_EQ(printer.printDataBytes(), 27) << "cut at " << cut;
    }
}

TEST(VirtualPrinter, AnswersAStreamArrivingByteByByte)
{
    const MixedStream stream;
    VirtualPrinter printer(testProfile());
    QByteArray replies;
    // Every byte is a write of its own, so each command must wait in the parser until its last
    // byte arrives.
    for (char byte : stream.bytes)
        replies += feedAll(printer, QByteArray(1, byte));
    EXPECT_EQ(replies, stream.replies);
}

TEST(VirtualPrinter, GetvalAnswersTheBareValueAndNothingForAnUnknownKey)
{
    VirtualPrinter printer(testProfile());
    EXPECT_EQ(feedAll(printer, kvLine("getval \"eth_ip\"")), "192.168.1.20");
    // serial_no and dpi are not in the profile, so these answers come from the printer's own
    // defaults.
    EXPECT_EQ(feedAll(printer, kvLine("getval \"serial_no\"")), "SIM00000001");
    EXPECT_EQ(feedAll(printer, kvLine("getval \"version\"")), "1.3.7");
    EXPECT_EQ(feedAll(printer, kvLine("getval \"dpi\"")), "203");
    // An unknown key gives no reply at all, not an empty one: feed returns an empty list.
    EXPECT_TRUE(printer.feed(kvLine("getval \"eth_mask\"")).empty());
    EXPECT_TRUE(printer.feed(kvLine("getval \"ETH_IP\"")).empty()); // keys are matched exactly
}

TEST(VirtualPrinter, SetvalStoresTheValueVerbatim)
{
    VirtualPrinter printer(testProfile());
    EXPECT_TRUE(printer.feed(kvLine("setval \"eth_dhcp\" \"ON\"")).empty());
    // The value runs from the quote after the key to the last quote of the line, so its inner
    // quotes are kept.
    EXPECT_TRUE(printer.feed(kvLine("setval \"wlan_key\" \"a \"quoted\" key\"")).empty());
    // An empty value is stored as an empty, present value rather than no value.
    EXPECT_TRUE(printer.feed(kvLine("setval \"bt_name\" \"\"")).empty());
    EXPECT_EQ(printer.value("eth_dhcp"), "ON");
    EXPECT_EQ(feedAll(printer, kvLine("getval \"wlan_key\"")), "a \"quoted\" key");
    EXPECT_EQ(printer.value("bt_name"), QByteArray(""));
}

TEST(VirtualPrinter, RecordsDoActionsOfEveryShape)
{
    VirtualPrinter printer(testProfile());
    feedAll(printer, kvLine("do \"save_param_zone\"") + kvLine("do \"userfont_download\" \"font1\"") +
                         kvLine("do \"delete\" \"fonts\" \"my font.ttf\"") + kvLine("do \"reset_printer\""));
    const std::vector<ActionCall> expected{{"save_param_zone", {}},
                                           {"userfont_download", {"font1"}},
                                           {"delete", {"fonts", "my font.ttf"}},
                                           {"reset_printer", {}}};
    EXPECT_EQ(std::vector<ActionCall>(printer.actions().begin(), printer.actions().end()), expected);
}

TEST(VirtualPrinter, AnswersActionsFromTheProfileTable)
{
    VirtualPrinter printer(testProfile());
    // HeatCounter 10000 answered as four bytes, low byte first.
    EXPECT_EQ(feedAll(printer, kvLine("do \"get_counter heat\"")), hex("10 27 00 00"));
    EXPECT_EQ(feedAll(printer, kvLine("do \"download\" \"bitmaps\" \"a.bmp\"")), "OK");
    // An action missing from the profile's table is still recorded but gets no reply.
    EXPECT_TRUE(printer.feed(kvLine("do \"print_test_page\"")).empty());
}

TEST(VirtualPrinter, KeyFramesAnswerExactlyTheLengthAsked)
{
    VirtualPrinter printer(testProfile());
    EXPECT_EQ(feedAll(printer, getKeyFrame(1, 0x00CE, 1)), hex("02"));
    // Asking 3 bytes of a 1-byte key returns the byte followed by zero bytes up to the asked
    // length.
    EXPECT_EQ(feedAll(printer, getKeyFrame(1, 0x00CE, 3)), hex("02 00 00")); // padded with zero bytes
    EXPECT_EQ(feedAll(printer, getKeyFrame(1, 0x0069, 6)), "1234");          // old firmware answers 4 of 6
    EXPECT_TRUE(printer.feed(getKeyFrame(1, 0x0065, 4)).empty());            // unknown identifier
}

TEST(VirtualPrinter, SetkeyStoresPerZoneAndAnyZoneReadsIt)
{
    VirtualPrinter printer(testProfile());
    const QByteArray frame = setKeyFrame(1, 0x00CE, hex("02"));
    // The frame is the setkey line with its CR LF, then the zone byte, the identifier low byte
    // first (CE 00), the length byte and the value.
    ASSERT_EQ(frame, hex("1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A 01 CE 00 01 02"));
    EXPECT_TRUE(printer.feed(setKeyFrame(1, 0x0068, QByteArray("Printer").leftJustified(12, '\0'))).empty());
    EXPECT_EQ(printer.key(1, 0x0068), QByteArray("Printer").leftJustified(12, '\0'));
    EXPECT_EQ(feedAll(printer, getKeyFrame(1, 0x0068, 12)), QByteArray("Printer").leftJustified(12, '\0'));
    // A zone 1 request falls back to the value stored under zone 0, but key() reports no zone 1
    // entry.
    EXPECT_EQ(feedAll(printer, getKeyFrame(1, 0x0138, 1)), hex("04")); // stored under zone 0 only
    EXPECT_FALSE(printer.key(1, 0x0138).has_value());
}

TEST(VirtualPrinter, KeyFrameTailMayHoldLineEndBytes)
{
    VirtualPrinter printer(testProfile());
    // Zone 13 and identifier 0x0A0D encode as 0D 0D 0A, and the value is 0D 0A. The parser must
    // take the tail by its length, not stop at the line end.
    printer.feed(setKeyFrame(13, 0x0A0D, hex("0D 0A")));
    EXPECT_EQ(printer.key(13, 0x0A0D), hex("0D 0A"));
    EXPECT_EQ(feedAll(printer, getKeyFrame(13, 0x0A0D, 2)), hex("0D 0A"));
}

TEST(VirtualPrinter, ProbeAndVersionAnswerFromTheProfile)
{
    VirtualPrinter zpl(*Profile::fromText(QStringLiteral("[Printer]\nLanguage=ZPL\nVersion=2.0.10.4\n")));
    // A ZPL profile answers the probe with 04, where the TSPL test profile answers 01.
    EXPECT_EQ(feedAll(zpl, hex("1B 1B 08")), hex("04"));
    EXPECT_EQ(feedAll(zpl, "ZZZGETVERSION\r\n"), hex("02 00 0A 04"));
    EXPECT_EQ(feedAll(zpl, kvLine("getval \"ppl\"")), "ZPL");
}

TEST(VirtualPrinter, BothBlockCommandsReadTheBlock)
{
    VirtualPrinter printer(testProfile());
    EXPECT_EQ(feedAll(printer, "ZZZCR\n"), sim::paramblock::defaultBlock());
    EXPECT_EQ(feedAll(printer, hex("12 62")), sim::paramblock::defaultBlock());
}

TEST(VirtualPrinter, StoresOnlyBlocksWithMarkerAndChecksum)
{
    QByteArray good = sim::paramblock::defaultBlock();
    // Byte 10 is changed and the checksum recomputed, giving a block that differs from the default
    // and is valid.
    good[10] = 0x33;
    good = sim::paramblock::withChecksum(good);
    QByteArray badSum = good;
    badSum[11] = 0x44; // checksum not updated
    // The checksum is recomputed after the first byte is swapped, so only the marker is wrong.
    QByteArray badMarker = sim::paramblock::withChecksum(QByteArray(1, 0x79) + good.sliced(1));

    VirtualPrinter printer(testProfile());
    const QByteArray original = printer.block();
    // Both write commands, ZZZCW with its trailing space and 12 63, are tried with each bad block:
    // 2 × 2 = 4 refusals.
    for (const QByteArray &command : {QByteArray("ZZZCW "), hex("12 63")}) {
        for (const QByteArray &bad : {badSum, badMarker}) {
            EXPECT_TRUE(printer.feed(command + bad).empty());
            EXPECT_EQ(printer.block(), original);
        }
    }
    EXPECT_EQ(printer.rejectedBlocks(), 4);
    // The command and the block arrive as two writes.
    printer.feed("ZZZCW ");
    printer.feed(good);
    EXPECT_EQ(printer.block(), good);
    EXPECT_EQ(feedAll(printer, hex("12 62")), good);
}

TEST(VirtualPrinter, SkipsWhatIsNoCommandAndFindsTheNextOne)
{
    VirtualPrinter printer(testProfile());
    // The extra leading 1B is skipped, and the probe after it is answered.
    EXPECT_EQ(feedAll(printer, hex("1B 1B 1B 08")), hex("01"));
    // The extra Z is skipped. The trailing ZZ could still start a command, so it stays buffered
    // and gets no reply.
    EXPECT_EQ(feedAll(printer, "ZZZZGETVERSION\r\nZZ"), hex("01 03 07"));
    EXPECT_EQ(feedAll(printer, hex("12 12 62")).size(), sim::paramblock::Size);
    // Malformed key-value lines are print data; the next line is still understood.
    EXPECT_EQ(feedAll(printer, kvLine("getval ppl") + kvLine("getval \"ppl\" x") + kvLine("fetch \"ppl\"") +
                                   kvLine("getval \"ppl\"")),
              "TSC");
}

TEST(VirtualPrinter, GivesUpOnAnUnterminatedLineAndResynchronises)
{
    VirtualPrinter printer(testProfile());
    // chopped(2) drops the CR LF, leaving a setval with an open quote and then MaxLineLength more
    // bytes, so the line never ends. The probe afterwards is answered only if the parser dropped
    // that line.
    printer.feed(kvLine("setval \"x\" \"").chopped(2) + QByteArray(sim::WireParser::MaxLineLength, 'a'));
    EXPECT_EQ(feedAll(printer, hex("1B 1B 08")), hex("01"));
}

TEST(VirtualPrinter, ANewStreamForgetsAHalfCommand)
{
    VirtualPrinter printer(testProfile());
    // Ten bytes of a getval line, left pending in the parser.
    printer.feed(kvLine("getval \"ppl\"").first(10));
    // The pending bytes are dropped, so the next line is parsed on its own and answered with its
    // own value.
    printer.resetStream();
    EXPECT_EQ(feedAll(printer, kvLine("getval \"dpi\"")), "203");
}

TEST(VirtualPrinter, StatusAnswerHasTwentyBytesAndTakesTheProfilesBits)
{
    VirtualPrinter plain(testProfile());
    // With no Status in the profile, the answer is 20 zero bytes.
    EXPECT_EQ(feedAll(plain, kvLine("getval \"printer_status\"")), QByteArray(20, '\0'));
    VirtualPrinter flagged(*Profile::fromText(
        QStringLiteral("[Printer]\nStatus=00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 10 00\n")));
    // Bytes 17 and 18 of the answer are the profile's 21 10.
    EXPECT_EQ(feedAll(flagged, kvLine("getval \"printer_status\"")).mid(17, 2), hex("21 10"));
    // fromText refuses a Status with fewer than 20 bytes and a non-numeric Journey, returning no
    // profile.
    EXPECT_FALSE(Profile::fromText(QStringLiteral("[Printer]\nStatus=00 01\n")).has_value());
    EXPECT_FALSE(Profile::fromText(QStringLiteral("[Printer]\nJourney=many\n")).has_value());
}

// A DPL printer takes the switch only in the STX of the set it uses, so a switch sent in the
// wrong set changes nothing.
TEST(VirtualPrinter, ControlCodeSwitchNeedsTheCurrentSetsStx)
{
    struct Case {
        const char *current;
        QByteArray command;
        const char *after;
    };
    // Standard uses 0x02 as its STX, and both alternate sets use ~. The digit or letter picks the
    // new set: 1 gives alternate, 2 gives alternate-2, S gives standard, and X changes nothing.
    const Case cases[] = {
        {"standard", "\x02KcCC1", "alternate"},   {"standard", "\x02KcCC2", "alternate-2"},
        {"standard", "~KcCC1", "standard"},         {"alternate", "~KcCCS", "standard"},
        {"alternate-2", "~KcCC1", "alternate"},     {"alternate", "\x02KcCCS", "alternate"},
        {"standard", "\x02KcCCX", "standard"},
    };
    for (const Case &c : cases) {
        VirtualPrinter printer(testProfile());
        // The current set is stored directly, as a control_codes value.
        printer.setValue("control_codes", c.current);
        EXPECT_TRUE(feedAll(printer, c.command).isEmpty());
        // value_or makes a missing value compare as empty. The command is shown in hex because it
        // may hold a control byte.
        EXPECT_EQ(printer.value("control_codes").value_or(""), QByteArray(c.after)) << c.command.toHex().constData();
    }
}
