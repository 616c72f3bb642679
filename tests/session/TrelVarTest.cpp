/*
 * Tests where TTrelVar keeps its per-user settings file PrtConfig_SysPm.ini and how it treats that
 * file. When the file is absent it is created with an empty ToolLang. When the file exists but
 * lacks the key, the key is added. Otherwise the stored bytes stay exactly as they were. Each test
 * works in its own temporary directory held by the fixture, which also reads and writes the file
 * there. Reads and writes of single keys go through ReadSysPm and WriteSysPm, and a write that
 * fails must leave the stored value readable.
 */
#include "session/TrelVar.h"
#include "core/IniFile.h"
#include "core/mdlGlobal.h"
#include "support/ChildProcess.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TrelVarSettings : public testing::Test {
protected:
    // Some tests point LOCALAPPDATA at the temporary directory, so it is unset after each one to
    // keep the folder choice from leaking into later tests.
    void TearDown() override { qunsetenv("LOCALAPPDATA"); }
    QString sysPm() const { return dir.filePath("PrtConfig_SysPm.ini"); }
    void writeSysPm(const QByteArray &bytes) const
    {
        QFile file(sysPm());
        // A fatal assertion in a void helper aborts only this helper, not the calling test, so the
        // test goes on with whatever was written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray sysPmBytes() const
    {
        QFile file(sysPm());
        // A missing file reads as a marker that no expected contents equal, so a file that was
        // never created fails the comparison instead of passing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(TrelVarSettings, CopiesNormalModeAtConstruction)
{
    // The global is changed after construction, and the member still holds 0, so the value is
    // taken when the object is built, not read later.
    NormalMode = 0;
    TTrelVar trel;
    NormalMode = 1;
    EXPECT_EQ(trel.NormalMode, 0);
    EXPECT_NE(trel.CurPrt, nullptr);
}

TEST_F(TrelVarSettings, NewFileGetsAnEmptyToolLang)
{
    TTrelVar trel;
    trel.SetUserDataFolder(dir.path() + "/");
    EXPECT_EQ(trel.SysPmFile, sysPm());
    EXPECT_EQ(trel.ToolLang, "");
    // A newly created file gets a section header and an empty key, with CRLF line endings.
    EXPECT_EQ(sysPmBytes(), "[SysPm]\r\nToolLang=\r\n");
}

TEST_F(TrelVarSettings, StoredToolLangIsReadAndTheFileLeftAlone)
{
    // A comment line, a lowercase section and key, spaces around '=' and LF endings: the value is
    // still found, and the file compares byte for byte afterwards, so nothing was rewritten.
    const QByteArray stored = "; kept\n[sysPM]\ntoollang = 1042\n";
    writeSysPm(stored);
    TTrelVar trel;
    trel.SetUserDataFolder(dir.path() + "/");
    EXPECT_EQ(trel.ToolLang, "1042");
    EXPECT_EQ(sysPmBytes(), stored);
}

TEST_F(TrelVarSettings, KeyMissingFromAnExistingSectionIsAdded)
{
    writeSysPm("[SysPm]\nOther=1\n");
    TTrelVar trel;
    trel.SetUserDataFolder(dir.path() + "/");
    // The missing key is appended after the existing one, following the file's own LF endings.
    EXPECT_EQ(sysPmBytes(), "[SysPm]\nOther=1\nToolLang=\n");
    EXPECT_TRUE(trel.WriteSysPm("SysPm", "ToolLang", "1033"));
    EXPECT_EQ(trel.ReadSysPm("SysPm", "ToolLang"), "1033");
}

// The language the user chose is refused, not lost, when the disk is full.
TEST_F(TrelVarSettings, FullDiskKeepsTheStoredSettings)
{
    const QByteArray stored = "[SysPm]\r\nToolLang=1033\r\n";
    // The first callback writes the stored settings into the disk folder, and the second runs the
    // checks there; the result is compared with ChildSkipped and then with zero.
    const int child = RunOnFullDisk(
        [&](const QString &disk) {
            QFile file(disk + "/PrtConfig_SysPm.ini");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(stored);
        },
        [&](const QString &disk) {
            TTrelVar trel;
            trel.SetUserDataFolder(disk + "/");
            // The refused write must report false, and the earlier value 1033 must still read
            // back.
            EXPECT_FALSE(trel.WriteSysPm("SysPm", "ToolLang", "2052"));
            EXPECT_EQ(trel.ReadSysPm("SysPm", "ToolLang"), "1033");
        });
    if (child == ChildSkipped)
        GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(child, 0);
}

TEST_F(TrelVarSettings, NeutralEditionUsesTheTrelUtilityFolder)
{
    qputenv("LOCALAPPDATA", dir.path().toUtf8());
    TTrelVar trel;
    // A blank folder selects the neutral TrelUtility folder under LOCALAPPDATA, and the file is
    // created there.
    trel.SetUserDataFolder("  ");
    EXPECT_EQ(trel.SysPmFile, dir.path() + "/TrelUtility/PrtConfig_SysPm.ini");
    EXPECT_TRUE(QFile::exists(trel.SysPmFile));
}

} // namespace

// The edition decides where the per-user settings live: named editions under their product
// code, everything else in the neutral folder.
TEST_F(TrelVarSettings, EditionNamesThePerUserFolder)
{
    qputenv("LOCALAPPDATA", dir.path().toUtf8());
    const struct {
        QString toolType, oemCo, folder;
    } cases[] = {
        {"Label", "Label_Channel", "/PL10012Cha/OcUserData/"},
        {"Mobile", "Label_Channel", "/TrelUtility/"},
        {"Label", "", "/TrelUtility/"},
    };
    // Only the tool type Label together with the company Label_Channel gets its own folder;
    // another tool type or an empty company falls back to TrelUtility.
    for (const auto &c : cases) {
        TTrelVar trel;
        trel.CreateOem(c.toolType, c.oemCo);
        EXPECT_EQ(trel.SysPmFile, dir.path() + c.folder + "PrtConfig_SysPm.ini") << c.oemCo.toStdString();
        EXPECT_TRUE(QFile::exists(trel.SysPmFile));
    }
}
