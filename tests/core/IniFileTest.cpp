/*
 * Tests of the INI reader and writer: parse turns bytes in UTF-8, UTF-16 LE or the system code
 * page into sections and keys matched without regard to case, value, sections and keys read them
 * back, and setValue with serialize edits the parsed text in place. IniWriteString and
 * IniReadString load, change and store a file on disk. The file tests check that a write leaves
 * every other line byte for byte and keeps the file's encoding, that two writer processes lose
 * nothing, that a full disk makes the write fail with the old file intact, and that an unreadable
 * file is never replaced.
 */
#include "core/IniFile.h"
#include "core/CodePage.h"
#include "support/ChildProcess.h"
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Prepends the FF FE byte-order mark by hand, so parse can recognise UTF-16 LE from the first two
// bytes.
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

// The value starts and ends with a comma and holds quotes and inner spaces, all of which must come
// back unchanged.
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
    // A megabyte value followed by a megabyte line with no equals sign: the value comes back at
    // full size and the key between them is still found.
    const IniFile ini = IniFile::parse("[S]\nbig=" + big + "\nafter=1\n" + big + "\n");
    EXPECT_EQ(ini.value("S", "big").size(), big.size());
    EXPECT_EQ(ini.value("S", "after"), "1");
}

TEST(IniFile, SectionsAndKeysListed)
{
    // A section named again in other case merges into the first spelling, and its keys are listed
    // in file order across both parts.
    const IniFile ini = IniFile::parse("[SysPm]\nToolLang=1033\n[Other]\n[sYSpM]\nMore=1\n");
    EXPECT_EQ(ini.sections(), QStringList({"SysPm", "Other"}));
    EXPECT_EQ(ini.keys("SYSPM"), QStringList({"ToolLang", "More"}));
    EXPECT_TRUE(ini.hasSection("other"));
    EXPECT_FALSE(ini.hasKey("Other", "ToolLang"));
}

TEST(IniFile, SetValueKeepsCommentsAndOrder)
{
    // setValue finds section and key without regard to case and keeps the stored spelling x; the
    // new key z goes after A's last key but before the comment that precedes B, and the new
    // section C is appended at the end.
    IniFile ini = IniFile::parse("; top\n[A]\nx=1\n; about B\n\n[B]\ny=2\n");
    ini.setValue("a", "X", "9");
    ini.setValue("A", "z", "new, with comma");
    ini.setValue("C", "k", "v");
    EXPECT_EQ(ini.serialize(), "; top\n[A]\nx=9\nz=new, with comma\n; about B\n\n[B]\ny=2\n[C]\nk=v\n");
}

TEST(IniFile, WriteStringCreatesFileAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PrtConfig_SysPm.ini");
    ASSERT_TRUE(IniWriteString(path, "SysPm", "ToolLang", "2052"));
    // Reading trims the spaces around a value, so " a,b " reads back as "a,b".
    ASSERT_TRUE(IniWriteString(path, "SysPm", "Other", " a,b "));
    EXPECT_EQ(IniReadString(path, "syspm", "toollang"), "2052");
    EXPECT_EQ(IniReadString(path, "SysPm", "Other"), "a,b");
    EXPECT_EQ(IniReadString(path, "SysPm", "Missing", "fallback"), "fallback");
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A write changes its own line and nothing else: lines an older program wrote in its code
// page, comments after a section header, spacing and line breaks stay byte for byte, and
// the file keeps the encoding it came in.
TEST(IniFile, WriteKeepsEveryLineItDoesNotChange)
{
    const QString kueche = QString::fromUtf8("K\xC3\xBC"
                                             "che");
    // Bytes of a non-ASCII name in the system code page, as a line not written in UTF-8 would hold
    // them.
    const QByteArray codePage = EncodeToCodePage(QString::fromUtf8("J\xC3\xBCrgen"), SystemCodePageName());
    struct Case {
        const char *name;
        QByteArray before;
        QString section, key, value;
        QByteArray after;
    };
    // Each case writes its bytes, sets one key and compares the whole file as hex; the read-back
    // then confirms the value decodes as it was set. Untouched lines keep their spacing, such as "
    // = ", while lines the writer adds use a bare "=" and the file's line break.
    const std::vector<Case> cases = {
        {"legacy key untouched, new key in the code page", "[Users]\r\n" + codePage + " = 1\r\n", "Users", kueche, "2",
         "[Users]\r\n" + codePage + " = 1\r\n" + EncodeToCodePage(kueche, SystemCodePageName()) + "=2\r\n"},
        {"legacy value read and changed in the code page", "[S]\r\nname=" + codePage + "\r\nx = 1\r\n", "S", "x",
         kueche, "[S]\r\nname=" + codePage + "\r\nx=" + EncodeToCodePage(kueche, SystemCodePageName()) + "\r\n"},
        {"comment after a section header kept", "[SysPm] ; per-user settings\nToolLang=1033\n", "SysPm", "ToolLang",
         "2052", "[SysPm] ; per-user settings\nToolLang=2052\n"},
        {"utf-16 stays utf-16", utf16le("[1033]\r\n_OK=OK\r\n"), "1033", "_Cancel", "Cancel",
         utf16le("[1033]\r\n_OK=OK\r\n_Cancel=Cancel\r\n")},
        {"utf-8 byte-order mark kept", "\xEF\xBB\xBF[S]\r\n", "S", "k", kueche,
         "\xEF\xBB\xBF[S]\r\nk=" + kueche.toUtf8() + "\r\n"},
        {"last line without break", "[S]\r\na=1", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    for (const Case &c : cases) {
        WriteAll(path, c.before);
        ASSERT_TRUE(IniWriteString(path, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadAll(path).toHex(' '), c.after.toHex(' ')) << c.name;
        EXPECT_EQ(IniReadString(path, c.section, c.key), c.value) << c.name;
    }
    // Loaded from disk, a key stored in the code page decodes to the same text as its UTF-8
    // spelling.
    WriteAll(path, "[Users]\r\n" + codePage + "=1\r\n");
    EXPECT_EQ(IniFile::load(path).keys("Users"), QStringList{QString::fromUtf8("J\xC3\xBCrgen")});
}

// Two programs writing one settings file at once both keep their values.
TEST(IniFile, TwoWritersKeepEveryValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PrtConfig_SysPm.ini");
    // Each writer is a child process that sets 100 distinct keys; 200 keys at the end show that
    // neither child's writes replaced the other's.
    const auto writer = [&](const QString &prefix) {
        return StartChild([&] {
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE(IniWriteString(path, "SysPm", prefix + QString::number(i), QString::number(i)));
        });
    };
    const pid_t first = writer("a");
    const pid_t second = writer("b");
    EXPECT_EQ(WaitChild(first), 0);
    EXPECT_EQ(WaitChild(second), 0);
    EXPECT_EQ(IniFile::load(path).keys("SysPm").size(), 200);
}

// A write that cannot reach the disk fails and leaves the file as it was.
TEST(IniFile, FullDiskKeepsTheOldFile)
{
    const QByteArray before = "[SysPm]\r\nToolLang=1033\r\n";
    // The first callback prepares the file, the second runs once the disk is full; ChildSkipped
    // means no private mount could be made, so the test is skipped instead of failed.
    const int child = RunOnFullDisk([&](const QString &folder) { WriteAll(folder + "/PrtConfig_SysPm.ini", before); },
                                    [&](const QString &folder) {
                                        const QString path = folder + "/PrtConfig_SysPm.ini";
                                        EXPECT_FALSE(IniWriteString(path, "SysPm", "ToolLang", "2052"));
                                        EXPECT_EQ(ReadAll(path), before);
                                        // Creating a new file on the full disk must fail as well.
                                        EXPECT_FALSE(IniWriteString(folder + "/new.ini", "S", "k", "v"));
                                    });
    if (child == ChildSkipped)
        GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(child, 0);
}

TEST(IniFile, MissingFileReadsEmpty)
{
    // A path in a missing folder reads as an empty file with an empty default value, not as an
    // error.
    EXPECT_TRUE(IniFile::load("/nonexistent/folder/x.ini").sections().isEmpty());
    EXPECT_EQ(IniReadString("/nonexistent/folder/x.ini", "S", "k"), "");
}

// A settings file its user cannot read (while the folder lets them replace it) is never
// taken for an empty one and written over.
TEST(IniFile, UnreadableFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.ini");
    WriteAll(path, "[S]\nkeep=1\n");
    // Mode S_IWUSR grants no read permission and the folder mode 0777 lets any user create and
    // rename files in it, so after DropRootRights the child cannot read the file but could replace
    // it; tryLoad must give no value and the write must refuse.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), S_IWUSR), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    EXPECT_EQ(RunInChild([&] {
                  ASSERT_TRUE(DropRootRights());
                  EXPECT_FALSE(IniFile::tryLoad(path).has_value());
                  EXPECT_FALSE(IniWriteString(path, "S", "new", "2"));
              }),
              0);
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\nkeep=1\n"));
}

} // namespace
