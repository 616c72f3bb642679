// The printer side of downloads and stored files, fed directly: the announcement, every
// packet check with its status, the lists and space, and the direct-way commands.
#include "sim/SimTestSupport.h"

#include "lib/VirtualPrinter.h"

#include <gtest/gtest.h>

using namespace simtest;
using sim::Profile;
using sim::VirtualPrinter;

namespace {

// Hands the bytes to the printer and merges the replies that feed returns into one QByteArray
// through sim::joined, so one comparison covers everything a write produced and an empty result
// means no reply.
QByteArray feedAll(VirtualPrinter &printer, const QByteArray &bytes)
{
    return sim::joined(printer.feed(bytes));
}

// Adds the bytes as unsigned values, wrapping at 16 bits; the quint8 cast makes 0xFF count as 255,
// not -1, so FF 01 sums to 0x0100.
quint16 sumOf(const QByteArray &bytes)
{
    quint16 sum = 0;
    for (char byte : bytes)
        sum = quint16(sum + quint8(byte));
    return sum;
}

// Low byte first: 1026 (0x0402) becomes 02 04.
QByteArray le16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

// A packet laid out by hand: marker, index, length, payload, zero fill, sum.
QByteArray packet(quint32 index, const QByteArray &payload, int sumDelta = 0, int length = -1)
{
    // The header is the marker DD CC BB AA, the 32-bit index as two 16-bit halves with the low
    // half first, then the length field. A negative length takes the payload size; any other
    // length is written as given, so the field can disagree with the payload.
    QByteArray bytes = hex("DD CC BB AA") + le16(int(index & 0xFFFF)) + le16(int(index >> 16)) +
                       le16(length < 0 ? int(payload.size()) : length) + payload;
    // The sum covers the marker, index, length and payload. The zero fill adds nothing to it.
    // sumDelta shifts the sum to make a packet whose sum is wrong by exactly that much.
    const quint16 sum = quint16(sumOf(bytes) + sumDelta);
    // The payload is padded to 1024 bytes, so every packet is 4 + 4 + 2 + 1024 + 2 = 1036 bytes,
    // whatever its length field says.
    return bytes + QByteArray(1024 - payload.size(), '\0') + le16(sum);
}

// The expected answer is the packet's own first 8 bytes (marker and index), the status, and the
// 16-bit sum of those 10 bytes, making 12 bytes in all.
QByteArray ack(const QByteArray &packet, int status)
{
    QByteArray bytes = packet.first(8) + le16(status);
    return bytes + le16(sumOf(bytes));
}

TEST(SimDownload, StoresAcceptedPacketsAndRefusesBadOnesWithAStatus)
{
    VirtualPrinter printer(Profile::defaultFor("Oak100"));
    // Only this announcement puts the printer into taking packets for E_f.ttf in fonts.
    ASSERT_EQ(feedAll(printer, kvLine("do \"download\" \"fonts\" \"E_f.ttf\"")), "OK");
    const QByteArray first = packet(0, QByteArray(1024, 'a'));
    EXPECT_EQ(feedAll(printer, first), ack(first, 0));

    // The marker is broken after the sum was computed. The expected ack echoes the broken marker,
    // and status 1 shows the marker is checked before the sum.
    QByteArray badMarker = packet(1, "b");
    badMarker[0] = '\0';
    struct Case {
        const char *what;
        QByteArray packet;
        int status;
    };
    // Each case is sent while index 1 is the one expected. Every case must therefore leave that
    // expectation unchanged: a refused packet does not move the index on, which is why the bad
    // index is 2.
    const Case cases[] = {
        {"marker", badMarker, 1},
        {"index out of order", packet(2, "b"), 2},
        {"length 0", packet(1, "", 0, 0), 3},
        {"length above 1024", packet(1, "b", 0, 1025), 3},
        {"sum", packet(1, "b", 1), 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(feedAll(printer, c.packet), ack(c.packet, c.status)) << c.what;
    // Split at 500 bytes of its 1036. The printer must hold the partial packet and answer only
    // when the rest arrives.
    const QByteArray last = packet(1, "bc");
    EXPECT_EQ(feedAll(printer, last.first(500)), "") << "a packet may arrive in pieces";
    EXPECT_EQ(feedAll(printer, last.sliced(500)), ack(last, 0));
    // Only the bytes named by each length field are kept: 1024 from the first packet and 2 from
    // the last. The zero fill is dropped.
    EXPECT_EQ(printer.files().file("fonts", "E_f.ttf"), QByteArray(1024, 'a') + "bc");
    // One refusal for each of the five cases.
    EXPECT_EQ(printer.rejectedPackets(), 5);

    EXPECT_EQ(feedAll(printer, kvLine("getval \"fonts\"")), "E_f.ttf") << "a key-value request ends the packets";
    // 1024 + 2 = 1026 bytes used by the one stored file.
    EXPECT_EQ(feedAll(printer, kvLine("getval \"use_capacity\"")), "1026");
    // The free space is the Oak100 profile's flash size minus the stored file: 4194304 - 1026 =
    // 4193278.
    EXPECT_EQ(feedAll(printer, kvLine("getval \"remain_capacity\"")), QByteArray::number(4 * 1024 * 1024 - 1026));
    EXPECT_EQ(feedAll(printer, kvLine("getval \"use_capacity_ram\"")), "0");
    EXPECT_EQ(feedAll(printer, kvLine("do \"delete\" \"fonts\" \"E_f.ttf\"")), "OK");
    // The second delete finds nothing and answers NG rather than OK.
    EXPECT_EQ(feedAll(printer, kvLine("do \"delete\" \"fonts\" \"E_f.ttf\"")), "NG");
}

TEST(SimDownload, AnnouncementsWithoutAStorageOrKindAreRefused)
{
    VirtualPrinter printer(Profile::defaultFor("Oak100"));
    // The first name lacks the E_ prefix that the accepted announcement had. The second uses a
    // kind the printer does not take.
    EXPECT_EQ(feedAll(printer, kvLine("do \"download\" \"fonts\" \"f.ttf\"")), "NG");
    EXPECT_EQ(feedAll(printer, kvLine("do \"download\" \"movies\" \"E_f\"")), "NG");
    const QByteArray stray = packet(0, "x");
    // With no announcement the printer answers nothing, even to a well-formed packet.
    EXPECT_EQ(feedAll(printer, stray), "") << "without an announcement a packet is print data";
}

TEST(SimDirectWay, StoresListsAndDeletesInEachLanguage)
{
    VirtualPrinter printer(Profile::defaultFor("Oak100"));
    // TSPL: a sized file and one ended by EOP, then the directory and a delete.
    printer.feed("DOWNLOAD E,\"A.BMP\",3,\x01\x02\x03" "DOWNLOAD E,\"T.BAS\"\r\nCLS\r\nEOP\r\n");
    EXPECT_EQ(printer.files().file("bitmaps", "A.BMP"), hex("01 02 03"));
    EXPECT_EQ(printer.files().file("labels", "T.BAS"), "CLS");
    // The names are separated by CR, and the list ends with CR LF.
    EXPECT_EQ(feedAll(printer, "~!F\r\n"), "A.BMP\rT.BAS\r\n");
    printer.feed("KILL E,\"A.BMP\"\r\n");
    EXPECT_EQ(feedAll(printer, "~!F\r\n"), "T.BAS\r\n");

    // ZPL: a graphic in hexadecimal, its directory, a recall and a delete of several names.
    printer.feed("~DGE:LOGO.GRF,2,1,FF00");
    EXPECT_EQ(printer.files().file("bitmaps", "LOGO.GRF"), hex("FF 00"));
    // The free space shown is 4 MiB minus the 3 bytes of T.BAS and the 2 bytes of LOGO.GRF; A.BMP
    // was already removed by KILL.
    EXPECT_EQ(feedAll(printer, "^XA\r\n^HWE:*.GRF\r\n^XZ\r\n"),
              QByteArray("\x02\r\n- DIR E:*.GRF\r\n* E:LOGO.GRF 2\r\n-  ") +
                  QByteArray::number(4 * 1024 * 1024 - 5) + " bytes free\r\n\x03");
    printer.feed("^XA^PW600^LL480^POI^FO100,100^XGE:LOGO.GRF^FS^XZ\r\n");
    // A label that recalls the stored graphic is recorded as a run action.
    EXPECT_EQ(printer.actions().back().name, "run");
    // The missing NONE.GRF does not stop LOGO.GRF from being deleted.
    printer.feed("^XA\r\n^IDE:LOGO.GRF\r\n^IDE:NONE.GRF\r\n^XZ\r\n");
    EXPECT_FALSE(printer.files().file("bitmaps", "LOGO.GRF"));
}

// DPL in each set of control characters (SOH, STX, CR): an image whose length its BMP header
// gives, a font with a hexadecimal length, the font directory and the deletes, each delete
// followed by the CR LF its sender ends the line with.
TEST(SimDirectWay, DplCommandsInEachSetOfControlCharacters)
{
    struct Case {
        const char *set;
        char soh, stx, cr;
    };
    // The two alternate sets share ^ and ~. Only the line end differs.
    const Case cases[] = {{"standard", '\x01', '\x02', '\r'}, {"alternate", '^', '~', '\r'}, {"alternate-2", '^', '~', '|'}};
    // A BMP header whose 32-bit size field says 8, the whole file including these two bytes of
    // data.
    const QByteArray bmp = hex("42 4D 08 00 00 00 AA BB");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        VirtualPrinter printer(Profile::defaultFor("Oak100"));
        const QByteArray soh(1, c.soh), stx(1, c.stx), cr(1, c.cr);
        // The image's length comes from its own header (8 bytes), so the SOH right after it starts
        // a new command. The font's length comes from the eight hexadecimal digits after the line
        // end: 00000002 means the two bytes xy.
        printer.feed(soh + "D" + stx + "IEBlogo" + cr + bmp + soh + "D" + stx + "iET51font" + cr + "00000002xy");
        EXPECT_EQ(printer.files().file("bitmaps", "logo"), bmp);
        EXPECT_EQ(printer.files().file("fonts", "51font"), "xy");
        // The font directory lists only the font, not the image. AVAIL is 4 MiB minus the 8 + 2
        // stored bytes. The reply ends in CR LF whichever set is in use.
        EXPECT_EQ(feedAll(printer, stx + "WF\r\n"),
                  "DIRECTORY\r51font\r\nAVAIL " + QByteArray::number(4 * 1024 * 1024 - 10) + "\r\n");
        printer.feed(stx + "xEGlogo" + cr + "\r\n" + stx + "xE51font" + cr + "\r\n");
        EXPECT_FALSE(printer.files().file("bitmaps", "logo"));
        EXPECT_FALSE(printer.files().file("fonts", "51font"));
    }
}

TEST(SimDirectWay, AFileBeyondTheFreeSpaceIsNotStored)
{
    Profile profile = Profile::defaultFor("Oak100");
    // A flash of 4 bytes, so a 5-byte file cannot fit.
    profile.flashCapacity = 4;
    VirtualPrinter printer(profile);
    printer.feed("DOWNLOAD E,\"A.BMP\",5,12345");
    EXPECT_FALSE(printer.files().file("bitmaps", "A.BMP"));
    // The refused file takes no space: all 4 bytes are still free.
    EXPECT_EQ(feedAll(printer, kvLine("getval \"remain_capacity\"")), "4");
}

} // namespace
