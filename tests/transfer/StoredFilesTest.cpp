// The stored-file lists as the printers answer them, the space figures, and the checks of
// the names that go into commands.
#include "transfer/StoredFiles.h"
#include "transfer/StoredNames.h"
#include "support/RecordingMessages.h"
#include "lang/LangFixture.h"
#include <gtest/gtest.h>

namespace {

TEST(StoredFileLists, GeneralListSortsNamesIntoRamAndFlashByTheirPrefix)
{
    // R_ entries go to storage 0 and E_ entries to 1, the same prefixes StoragePrefix gives back,
    // and the prefix is cut from the name.
    EXPECT_EQ(ParseGeneralList("R_a.GRF,E_b.GRF"), (QList<StoredFile>{{0, "a.GRF"}, {1, "b.GRF"}}));
    // Empty entries and entries without a known prefix are dropped rather than refused.
    EXPECT_EQ(ParseGeneralList(",,E_b.GRF,,X,"), (QList<StoredFile>{{1, "b.GRF"}})) << "empty and junk entries";
    EXPECT_TRUE(ParseGeneralList("").isEmpty());
    QStringList many;
    // Ten thousand entries check that a long list keeps every file, in order.
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("E_f%1.GRF").arg(i);
    const QList<StoredFile> files = ParseGeneralList(many.join(u','));
    ASSERT_EQ(files.size(), 10000);
    EXPECT_EQ(files.last().name, "f9999.GRF");
}

TEST(StoredFileLists, DirectListsInEachLanguage)
{
    // Entries end at \r, and only names with the given suffix are kept, in their order.
    EXPECT_EQ(ParseTsplDirectory("A.BMP\rB.BAS\rC.ttf\rD.BMP\r\n", ".BMP"), (QStringList{"A.BMP", "D.BMP"}));
    EXPECT_TRUE(ParseTsplDirectory("", ".BMP").isEmpty());

    // Only the starred lines between the DIR line and the free-space line give names, with E: cut
    // off.
    const QString zpl = "\x02\r\n- DIR E:*.GRF\r\n* E:LOGO.GRF 1234\r\n* E:STAR.GRF 20\r\n-  100 bytes free\r\n\x03";
    EXPECT_EQ(ParseZplDirectory(zpl, "GRF"), (QStringList{"LOGO.GRF", "STAR.GRF"}));
    EXPECT_TRUE(ParseZplDirectory("\x02\r\n- DIR E:*.GRF\r\n-  100 bytes free\r\n\x03", "GRF").isEmpty())
        << "4 lines or fewer list nothing";

    // DPL lists bare names after the DIRECTORY line, so the suffix is appended. An empty name line
    // adds nothing.
    EXPECT_EQ(ParseDplDirectory("DIRECTORY\rlogo\rstar\r\nAVAIL 99\r\n", ".BMP"), (QStringList{"logo.BMP", "star.BMP"}));
    EXPECT_TRUE(ParseDplDirectory("DIRECTORY\r\r\nAVAIL 99\r\n", ".BMP").isEmpty());
    // Without the DIRECTORY word the answer is not read as a list at all.
    EXPECT_TRUE(ParseDplDirectory("garbage without the word", ".BMP").isEmpty());
}

TEST(StoredFileLists, SpaceFiguresGetThousandsSeparatorsAndJunkIsNoFigure)
{
    EXPECT_EQ(FormatThousands("4191292"), "4,191,292");
    // Surrounding spaces are trimmed, and any other non-digit character makes the whole figure
    // empty.
    EXPECT_EQ(FormatThousands(" 12 "), "12");
    EXPECT_EQ(FormatThousands("0"), "0");
    EXPECT_EQ(FormatThousands(""), "");
    EXPECT_EQ(FormatThousands("12kB"), "");
}

TEST(StoredNames, NamesAreCheckedBeforeAnythingIsSent)
{
    struct Case {
        QString name;
        NameProblem problem;
    };
    // The limit is 32 bytes in UTF-8, not 32 characters: 16 é fit, while 17 take 34 bytes and are
    // too long.
    const Case cases[] = {
        {"logo.bmp", NameProblem::None},
        {QString(32, u'a'), NameProblem::None},
        {QString(33, u'a'), NameProblem::TooLong},
        {QString(16, u'\u00E9'), NameProblem::None}, // 32 bytes in UTF-8
        {QString(17, u'\u00E9'), NameProblem::TooLong},
        {"my logo.bmp", NameProblem::HasSpace},
        {"a\".bmp", NameProblem::UnsafeCharacter},
        {"a\r\n.bmp", NameProblem::UnsafeCharacter},
        {"..\\a.bmp", NameProblem::UnsafeCharacter},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckStoredName(c.name), c.problem) << c.name.toStdString();
    // Names the printers report may hold spaces but never a double quote.
    EXPECT_FALSE(NameSafeInCommand("x\" \"y"));
    EXPECT_TRUE(NameSafeInCommand("a long name with spaces.BMP")) << "printers' own names may hold spaces";
}

class StoredNamesText : public LangFixture {};

TEST_F(StoredNamesText, FileWindowLengthLimitAndItsMessage)
{
    LangID = QStringLiteral("1033");
    writeLanguageFile(QStringLiteral("[1033]\n_Error_1102=at most {0}\n"));
    MessagesRecorder messages;
    // The limit is 17 characters, or 19 when the flag is set, and each refusal raises one error.
    EXPECT_TRUE(FileWindowNameFits(QString(17, u'a'), false));
    EXPECT_FALSE(FileWindowNameFits(QString(18, u'a'), false));
    EXPECT_TRUE(FileWindowNameFits(QString(19, u'a'), true));
    EXPECT_FALSE(FileWindowNameFits(QString(20, u'a'), true));
    // Each message names the limit that refused the name.
    EXPECT_EQ(messages->texts(MessageKind::Error), (QStringList{"at most 17", "at most 19"}));
}

TEST(StoredNames, StoredNamesOfTemplatesAndFonts)
{
    // The language is lower-cased and goes before the .prn suffix.
    EXPECT_EQ(GeneralTemplateName("abc.prn", "ZPL"), "abc.zpl.prn");
    EXPECT_EQ(DirectTemplateName("abc.prn"), "abc.BAS");
    EXPECT_EQ(StoredFontName("font.ttf", DirectLanguage::None), "font.ttf");
    EXPECT_EQ(StoredFontName("font.ttf", DirectLanguage::Tspl), "font.ttf");
    EXPECT_EQ(StoredFontName("FONT.FNT", DirectLanguage::Zpl), "FONT");
    EXPECT_EQ(StoredFontName("font.ttf", DirectLanguage::Dpl), "font");
    EXPECT_EQ(StoragePrefix(0), "R_");
    EXPECT_EQ(StoragePrefix(1), "E_");
}

} // namespace
