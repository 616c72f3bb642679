/*
 * Pins SumCheck16 as a plain 16-bit byte sum and Crc32Update as a CRC-32 variant whose check value
 * differs from the common one.
 */
#include "transfer/Checksums.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

TEST(SumCheck16, IsThePlainSumModulo65536)
{
    EXPECT_EQ(SumCheck16({}), 0);
    // 0x01 + 0x02 + 0xFF = 0x102.
    EXPECT_EQ(SumCheck16(QByteArray::fromHex("0102FF")), 0x0102);
    EXPECT_EQ(SumCheck16(QByteArray(258, '\xFF')), (258 * 255) % 65536);
    // 1024 × 128 = 131072, which is exactly 2 × 65536.
    EXPECT_EQ(SumCheck16(QByteArray(1024, '\x80')), 0x0000) << "1024 x 128 wraps exactly";
}

TEST(Crc32Update, StartsFromZeroAndInvertsAtTheEnd)
{
    EXPECT_EQ(Crc32Update({}), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32Update(QByteArray(1, '\0')), 0xFFFFFFFFu) << "a zero byte leaves a zero register";
    EXPECT_EQ(Crc32Update("123456789"), 0xD202D277u) << "not the usual 0xCBF43926";
    const QByteArray packet = "\x01\x02"
                              "123456789"
                              "\x03";
    // A slice of a larger packet gives the same CRC as the same bytes on their own.
    EXPECT_EQ(Crc32Update(QByteArrayView(packet).sliced(2, 9)), 0xD202D277u);
}

} // namespace
