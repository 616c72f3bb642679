#include "core/IniFile.h"
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray utf16le(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
}

struct ReadCase {
    const char *name;
    QByteArray bytes;
    QString section, key, expected;
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheValue)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(IniFile::parse(c.bytes).value(c.section, c.key, QStringLiteral("<none>")), c.expected);
}

const QByteArray models = "[ParameterSet]\r\nOak_ParameterSetting=,Oak 2,Oak3 , \"Q\",\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, IniRead,
    testing::Values(ReadCase{"CommasQuotesAndInnerSpacesKept", models, "ParameterSet", "Oak_ParameterSetting",
                             ",Oak 2,Oak3 , \"Q\","},
                    ReadCase{"SectionAndKeyCaseInsensitive", models, "parameterset", "OAK_PARAMETERSETTING",
                             ",Oak 2,Oak3 , \"Q\","},
                    ReadCase{"SpacesAroundEqualsTrimmed", "[S]\n  Key  =  a b  \n", "S", "key", "a b"},
                    ReadCase{"Utf8Bom", "\xEF\xBB\xBF[2052]\n_OK=\xE7\xA1\xAE\xE5\xAE\x9A\n", "2052", "_OK", "确定"},
                    ReadCase{"Utf16LeBom", utf16le("[2052]\r\n_OK=确定\r\n"), "2052", "_OK", "确定"},
                    ReadCase{"LfOnlyLastLineWithoutBreak", "[S]\na=1\nb=2", "S", "b", "2"},
                    ReadCase{"CommentIsNoKey", "[S]\n;a=1\n", "S", ";a", "<none>"},
                    ReadCase{"JunkAndLineWithoutEqualsIgnored", "[S]\njunk line\n=orphan\nb=2\n", "S", "junk line",
                             "<none>"},
                    ReadCase{"EmptyValueIsNotMissing", "[S]\na=\n", "S", "a", ""},
                    ReadCase{"FirstOfTwoKeysWins", "[S]\na=1\nA=2\n", "S", "a", "1"},
                    ReadCase{"EqualsInsideValueKept", "[S]\nurl=a=b=c\n", "S", "url", "a=b=c"},
                    ReadCase{"KeyOfAnotherSectionNotFound", "[S]\na=1\n[T]\n", "T", "a", "<none>"},
                    ReadCase{"KeyBeforeAnySectionBelongsToNone", "a=1\n[S]\n", "S", "a", "<none>"},
                    ReadCase{"RepeatedSectionReadsAsOne", "[S]\na=1\n[T]\nx=0\n[s]\nb=2\n", "S", "b", "2"}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(IniFile, MegabyteLineIsReadWhole)
{
    const QByteArray big(1 << 20, 'x');
    const IniFile ini = IniFile::parse("[S]\nbig=" + big + "\nafter=1\n" + big + "\n");
    EXPECT_EQ(ini.value("S", "big").size(), big.size());
    EXPECT_EQ(ini.value("S", "after"), "1");
}

TEST(IniFile, SectionsAndKeysListed)
{
    const IniFile ini = IniFile::parse("[SysPm]\nToolLang=1033\n[Other]\n[sYSpM]\nMore=1\n");
    EXPECT_EQ(ini.sections(), QStringList({"SysPm", "Other"}));
    EXPECT_EQ(ini.keys("SYSPM"), QStringList({"ToolLang", "More"}));
    EXPECT_TRUE(ini.hasSection("other"));
    EXPECT_FALSE(ini.hasKey("Other", "ToolLang"));
}

TEST(IniFile, SetValueKeepsCommentsAndOrder)
{
    IniFile ini = IniFile::parse("; top\n[A]\nx=1\n; about B\n\n[B]\ny=2\n");
    ini.setValue("a", "X", "9");
    ini.setValue("A", "z", "new, with comma");
    ini.setValue("C", "k", "v");
    EXPECT_EQ(ini.serialize(),
              "; top\r\n[A]\r\nx=9\r\nz=new, with comma\r\n; about B\r\n\r\n[B]\r\ny=2\r\n[C]\r\nk=v\r\n");
}

TEST(IniFile, WriteStringCreatesFileAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PrtConfig_SysPm.ini");
    ASSERT_TRUE(IniWriteString(path, "SysPm", "ToolLang", "2052"));
    ASSERT_TRUE(IniWriteString(path, "SysPm", "Other", " a,b "));
    EXPECT_EQ(IniReadString(path, "syspm", "toollang"), "2052");
    EXPECT_EQ(IniReadString(path, "SysPm", "Other"), "a,b");
    EXPECT_EQ(IniReadString(path, "SysPm", "Missing", "fallback"), "fallback");
}

TEST(IniFile, Utf16FileRewrittenAsUtf8WithItsValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(utf16le("[1033]\r\n_OK=OK\r\n"));
    file.close();
    ASSERT_TRUE(IniWriteString(path, "1033", "_Cancel", "Cancel"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[1033]\r\n_OK=OK\r\n_Cancel=Cancel\r\n");
}

TEST(IniFile, MissingFileReadsEmpty)
{
    EXPECT_TRUE(IniFile::load("/nonexistent/folder/x.ini").sections().isEmpty());
    EXPECT_EQ(IniReadString("/nonexistent/folder/x.ini", "S", "k"), "");
}

TEST(IniFile, UnreadableFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[S]\nkeep=1\n");
    file.close();
    file.setPermissions(QFileDevice::WriteOwner);
    if (file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(IniWriteString(path, "S", "new", "2"));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(IniReadString(path, "S", "keep"), "1");
}

} // namespace
