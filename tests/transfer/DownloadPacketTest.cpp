/*
 * Pins download packets and the check of their acknowledgements. Every packet is 1036 bytes: a
 * 10-byte header, a 1024-byte payload padded with a fill byte, and a 2-byte sum. The sum covers
 * only the header and the real payload bytes. CheckDownloadAck gives one of three verdicts.
 */
#include "transfer/DownloadPacket.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Builds an acknowledgement: the echo, the status low byte first, and the 16-bit sum of both, also
// low byte first. sumDelta spoils the sum on purpose; status 0x100 appends 00 01.
QByteArray Ack(QByteArray echo, quint16 status, int sumDelta = 0)
{
    echo.append(char(status & 0xFF)).append(char(status >> 8));
    quint16 sum = 0;
    for (char byte : echo)
        sum = quint16(sum + quint8(byte));
    sum = quint16(sum + sumDelta);
    return echo.append(char(sum & 0xFF)).append(char(sum >> 8));
}

TEST(DownloadPacket, HeaderPayloadFillAndSumOfHeaderAndPayloadOnly)
{
    QByteArray file(1025, '\x11');
    file[1024] = '\x7F';
    // 1025 bytes in 1024-byte packets gives 2 packets, 2048 bytes gives 2, and 0 bytes gives none.
    ASSERT_EQ(DownloadPacketCount(file.size(), 1024), 2);
    EXPECT_EQ(DownloadPacketCount(2048, 1024), 2);
    EXPECT_EQ(DownloadPacketCount(0, 1024), 0);

    const QByteArray first = BuildDownloadPacket(file, 0, 1024, kFillFileWindows);
    ASSERT_EQ(first.size(), 1036);
    // The header is four lead bytes, a 4-byte little-endian index (0 here) and a 2-byte
    // little-endian payload length of 0x0400. The total sum 0x312 + 0x4400 = 0x4712 is stored low
    // byte first.
    EXPECT_EQ(first.first(10), QByteArray::fromHex("DDCCBBAA000000000004"));
    // header 0xDD+0xCC+0xBB+0xAA+0x04 = 0x312, payload 1024 x 0x11 = 0x4400
    EXPECT_EQ(first.sliced(1034), QByteArray::fromHex("1247"));

    const QByteArray last = BuildDownloadPacket(file, 1, 1024, kFillFileWindows);
    ASSERT_EQ(last.size(), 1036) << "the last packet has the full length too";
    // The last packet holds length 1 and the one payload byte 0x7F; the other 1023 bytes are the
    // zero fill.
    EXPECT_EQ(last.first(11), QByteArray::fromHex("DDCCBBAA01000000 0100 7F"));
    EXPECT_EQ(last.sliced(11, 1023), QByteArray(1023, '\0'));
    // The sum covers the 11 bytes of header and payload: 0x30E + 0x01 + 0x01 + 0x7F
    EXPECT_EQ(last.sliced(1034), QByteArray::fromHex("8F03"));

    const QByteArray userFont = BuildDownloadPacket(file, 1, 1024, kFillUserFont);
    // With kFillUserFont the fill is 0xFF instead of zero.
    EXPECT_EQ(userFont.sliced(11, 1023), QByteArray(1023, '\xFF'));
    EXPECT_EQ(userFont.sliced(1034), last.sliced(1034)) << "the fill is not summed";
}

TEST(DownloadPacket, IndexAbove255SetsTheSecondIndexByte)
{
    const QByteArray file(300 * 1024, 'a');
    const QByteArray packet = BuildDownloadPacket(file, 299, 1024, kFillFileWindows);
    // Index 299 is 0x12B, so its index bytes are 2B 01 00 00.
    EXPECT_EQ(packet.sliced(4, 4), QByteArray::fromHex("2B010000"));
}

TEST(DownloadAck, AcceptsOnlyTheEchoOfThisPacketWithStatusZeroAndItsSum)
{
    // A 3000-byte file with packet index 2; the echo is the packet's first 8 bytes, the lead and
    // the index.
    const QByteArray packet = BuildDownloadPacket(QByteArray(3000, 'x'), 2, 1024, kFillFileWindows);
    const QByteArray echo = packet.first(8);
    QByteArray otherIndex = echo;
    // Byte 4 is the low byte of the index.
    otherIndex[4] = 3;
    struct Case {
        const char *what;
        QByteArray ack;
        bool readSucceeded;
        AckVerdict verdict;
    };
    // A short reply, a foreign echo or a non-zero status in either byte is Refused. A wrong sum
    // alone is BadChecksum. After a failed read only the echo is judged.
    const Case cases[] = {
        {"accepted", Ack(echo, 0), true, AckVerdict::Accepted},
        {"nothing", {}, true, AckVerdict::Refused},
        {"11 bytes", Ack(echo, 0).first(11), true, AckVerdict::Refused},
        {"echo differing only in the index", Ack(otherIndex, 0), true, AckVerdict::Refused},
        {"status not 0", Ack(echo, 1), true, AckVerdict::Refused},
        {"status in the high byte", Ack(echo, 0x100), true, AckVerdict::Refused},
        {"wrong sum", Ack(echo, 0, 1), true, AckVerdict::BadChecksum},
        {"failed read, right echo: status and sum not judged", Ack(echo, 5, 1), false, AckVerdict::Accepted},
        {"failed read, wrong echo", Ack(otherIndex, 0), false, AckVerdict::Refused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckDownloadAck(packet, c.ack, c.readSucceeded), c.verdict) << c.what;
}

} // namespace
