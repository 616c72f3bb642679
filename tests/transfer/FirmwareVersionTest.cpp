// Firmware versions compared as --min-version compares them.
#include "transfer/FirmwareVersion.h"
#include <gtest/gtest.h>

namespace {

TEST(FirmwareVersion, ComparesNumbersAsNumbersThenText)
{
    // A leading "V" or "v " is ignored. Numeric parts compare as numbers, so "1.10" beats "1.9",
    // "007" equals "7" and twenty nines beat 1. A trailing word ranks below none, and words
    // compare without regard to case.
    const struct {
        const char *a, *b;
        int order;
    } cases[] = {
        {"1.2.3", "1.2.3", 0},       {"V1.2.3", "1.2.3", 0},      {"v 1.2.3", "1.2.3", 0},
        {"1.10", "1.9", 1},          {"1.03.0", "1.3", 1},        {"1.2", "1.2.1", -1},
        {"2.0", "10.0", -1},         {"1.2 Beta 4", "1.2", -1},    {"1.2 Beta", "1.2.0", -1},
        {"1.2 beta", "1.2 BETA", 0}, {"1.2 alpha", "1.2 beta", -1}, {"007", "7", 0},
        {"99999999999999999999", "1", 1},
    };
    // Each pair is also checked swapped, which must give the negated order.
    for (const auto &c : cases) {
        EXPECT_EQ(CompareFirmwareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareFirmwareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.order) << c.b << " vs " << c.a;
    }
    // IsFirmwareVersion accepts "V2" but not "latest".
    EXPECT_TRUE(IsFirmwareVersion(QStringLiteral("V2")));
    EXPECT_FALSE(IsFirmwareVersion(QStringLiteral("latest")));
}

} // namespace
