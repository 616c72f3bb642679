/*
 * Checks ParseUpdatePackage, which walks a package of parts, each a fixed header followed by its
 * data. It yields the names, versions, types, sizes and offsets, or a problem saying where the
 * walk stopped. PackageProblemText and PackageStatusKey turn problems and a printer's status byte
 * into the texts shown for them.
 */
#include "support/PackageBytes.h"
#include "transfer/UpdatePackage.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

TEST(UpdatePackage, ListsEveryPartWithItsTextsCutAtTheFirstControlOrSpace)
{
    // The first part's name stops at its control byte and its version at the space. The second
    // part's 32-byte texts have no terminator at all.
    const QByteArray package = PackagePartBytes("boot\x01junk", 3, QByteArray(1500, 'a'), "V1.2 beta") +
                               PackagePartBytes(QByteArray(32, 'N'), 7, QByteArray(1024, 'b'), QByteArray(32, 'v')) +
                               PackagePartBytes("empty", 1, {}, "0");
    const PackageLayout layout = ParseUpdatePackage(package);
    ASSERT_TRUE(layout.valid());
    ASSERT_EQ(layout.parts.size(), 3u);
    EXPECT_EQ(layout.parts[0].name, "boot");
    EXPECT_EQ(layout.parts[0].version, "V1.2");
    EXPECT_EQ(layout.parts[0].dataSize, 1500u);
    EXPECT_EQ(layout.parts[0].type, 3u);
    EXPECT_EQ(layout.parts[1].name, QString(32, 'N')) << "a name without terminator fills its field";
    EXPECT_EQ(layout.parts[1].version, QString(32, 'v'));
    // Headers are 76 bytes, so the second header starts after the first header and its 1500 data
    // bytes.
    EXPECT_EQ(layout.parts[1].headerOffset, 76 + 1500);
    EXPECT_EQ(layout.parts[2].dataSize, 0u);
    // headers 3, data 2 + 1 + 0 started KB
    EXPECT_EQ(layout.progressSteps(), 6);
}

TEST(UpdatePackage, BrokenPackagesAreRecognised)
{
    // One whole part with 10 data bytes, which the cases cut short, extend or misannounce.
    const QByteArray whole = PackagePartBytes("app", 2, QByteArray(10, 'x'));
    struct Case {
        const char *what;
        QByteArray bytes;
        PackageProblem problem;
        size_t parts;
    } cases[] = {
        {"empty", {}, PackageProblem::Empty, 0},
        {"shorter than one header", whole.first(75), PackageProblem::TruncatedHeader, 0},
        {"bytes after the last part", whole + QByteArray(20, 'y'), PackageProblem::TruncatedHeader, 1},
        {"size past the end", PackagePartBytes("app", 2, QByteArray(10, 'x'), "1", 11), PackageProblem::PartPastEnd, 1},
        {"huge size", PackagePartBytes("app", 2, {}, "1", 0xFFFFFFFFu), PackageProblem::PartPastEnd, 1},
    };
    // The 20 trailing bytes count as a header cut short, with the one complete part kept. A size
    // of 0xFFFFFFFF is reported as past the end rather than wrapping.
    for (const Case &c : cases) {
        const PackageLayout layout = ParseUpdatePackage(c.bytes);
        EXPECT_EQ(layout.problem, c.problem) << c.what;
        EXPECT_EQ(layout.parts.size(), c.parts) << c.what;
        EXPECT_FALSE(PackageProblemText(c.problem).isEmpty()) << c.what;
    }
}

TEST(UpdatePackage, StatusBytesNameTheirRefusal)
{
    EXPECT_EQ(PackageStatusKey(1), "FormGDL_err_Type");
    EXPECT_EQ(PackageStatusKey(4), "FormGDL_err_Storage ") << "the key ends with a space";
    EXPECT_EQ(PackageStatusKey(6), "FormGDL_err_Name");
    EXPECT_EQ(PackageStatusKey(7), "FormGDL_ErrIO");
}

} // namespace
