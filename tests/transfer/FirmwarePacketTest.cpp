/*
 * Pins firmware packets: a fixed 17-byte key-value request, then the offset and length as 4-byte
 * little-endian numbers, then a 4-byte CRC, then the payload. It also pins how many packets an
 * image needs, how the packet-size reply is parsed, and when a reply counts as accepted.
 */
#include "transfer/FirmwarePacket.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

TEST(FirmwarePacket, KPacketsAndOneByteMoreWithTheLastCrcOfThatByteAlone)
{
    constexpr quint32 size = 16;
    QByteArray image(2 * size, '\x33');
    // 32 bytes in 16-byte packets gives 2; one more byte adds a third packet instead of growing
    // the second.
    EXPECT_EQ(FirmwarePacketCount(image.size(), size), 2);
    image.append('\x41');
    ASSERT_EQ(FirmwarePacketCount(image.size(), size), 3);
    EXPECT_EQ(FirmwarePacketCount(0, size), 0);

    const QByteArray second = BuildFirmwarePacket(image, size, size);
    // 17 request bytes + 4 offset + 4 length + 4 CRC = 29 bytes before the 16-byte payload.
    ASSERT_EQ(second.size(), 29 + 16);
    EXPECT_EQ(second.first(17), QByteArray::fromHex("1B1C2620563120 646F20226F746122 0D0A"))
        << "the key-value request do \"ota\" with its line end";
    EXPECT_EQ(second.sliced(17, 8), QByteArray::fromHex("10000000 10000000")) << "offset and length, little-endian";

    const QByteArray last = BuildFirmwarePacket(image, 2 * size, size);
    ASSERT_EQ(last.size(), 29 + 1);
    // The offset 0x20 is 2 × 16 and the length is 1, followed by the CRC and the payload byte
    // 0x41.
    EXPECT_EQ(last.sliced(17), QByteArray::fromHex("20000000 01000000 F98E24FE 41"))
        << "CRC of the one byte with the register starting at 0";
}

TEST(FirmwarePacket, HugePacketSizeSendsTheWholeImageInOnePacket)
{
    const QByteArray image(100, 'z');
    EXPECT_EQ(FirmwarePacketCount(image.size(), 0xFFFFFFFFu), 1);
    // A packet size larger than the image gives one packet; its length field at bytes 21 to 24
    // holds 100, which is 0x64.
    EXPECT_EQ(BuildFirmwarePacket(image, 0, 0xFFFFFFFFu).sliced(21, 4), QByteArray::fromHex("64000000"));
}

TEST(FirmwarePacket, PacketSizeNeedsExactlyFourBytesAndNotZero)
{
    // The reply is little-endian, so 00 10 00 00 gives 0x1000 = 4096. An empty, 3-byte, all-zero
    // or 5-byte reply is rejected.
    EXPECT_EQ(ParseFirmwarePacketSize(QByteArray::fromHex("00100000")), 4096u);
    EXPECT_EQ(ParseFirmwarePacketSize(QByteArray::fromHex("FFFFFFFF")), 0xFFFFFFFFu);
    for (const QByteArray &reply : {QByteArray(), QByteArray::fromHex("001000"), QByteArray::fromHex("00000000"),
                                    QByteArray::fromHex("0010000000")})
        EXPECT_FALSE(ParseFirmwarePacketSize(reply)) << reply.toHex().constData();
}

TEST(FirmwarePacket, ReplyNeedsTheLeadTheBytesStoredAndStatusZero)
{
    const quint32 stored = 0xDDCCBBAA;
    // A reply is 8 bytes: three lead bytes, the stored byte count as a little-endian number (AA BB
    // CC DD for 0xDDCCBBAA), then a status byte.
    EXPECT_TRUE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C26 AABBCCDD 00"), stored));
    EXPECT_FALSE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C26 AABBCCDD 03"), stored)) << "refused";
    EXPECT_FALSE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C27 AABBCCDD 00"), stored)) << "foreign lead";
    EXPECT_FALSE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C26 AABBCC"), stored)) << "short";
    EXPECT_FALSE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C26 AABBCCDD 00 00"), stored)) << "long";
    EXPECT_FALSE(FirmwareReplyAccepted(QByteArray::fromHex("1B1C26 AAB7CCDD 00"), stored))
        << "the reply to an earlier packet counts fewer bytes";
}

} // namespace
