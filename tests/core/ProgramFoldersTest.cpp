#include "core/mdlGlobal.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A prefix with bin/ and, as each case asks, files/ beside the program, the installed data
// folder and the installed run-time library folder; the per-user folder is a temporary one.
class ProgramFolders : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid() && userData.isValid());
        qputenv("LOCALAPPDATA", userData.path().toUtf8());
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    }
    void TearDown() override
    {
        qunsetenv("LOCALAPPDATA");
        SetAppPath(QString());
    }
    QString path(const QString &relative) const { return prefix.path() + QLatin1Char('/') + relative; }
    void make(const QString &relative) const { ASSERT_TRUE(QDir(prefix.path()).mkpath(relative)); }

    QTemporaryDir prefix, userData;
};

TEST_F(ProgramFolders, FilesBesideTheProgramMakeItAPortableInstall)
{
    make(QStringLiteral("bin/files"));
    make(QStringLiteral("share/trel-utility/files"));
    make(QStringLiteral("lib/trel-utility/PrtDll"));
    SetAppPath(path(QStringLiteral("bin")));
    EXPECT_EQ(ShippedFolder(), path(QStringLiteral("bin/")));
    EXPECT_EQ(AppFilesPath, path(QStringLiteral("bin/files/")));
    EXPECT_EQ(AppIconsPath, path(QStringLiteral("bin/icons/")));
    EXPECT_EQ(PrtDllPath(), path(QStringLiteral("bin/PrtDll/")));
    EXPECT_EQ(WritableAppPath(), path(QStringLiteral("bin/")));
    EXPECT_EQ(WritableFilesPath(), path(QStringLiteral("bin/files/")));
}

// The suite runs as root, for whom the installation is writable: an installed program still
// writes only into the per-user folder.
TEST_F(ProgramFolders, AnInstalledProgramReadsShareAndLibAndWritesPerUser)
{
    make(QStringLiteral("share/trel-utility/files"));
    make(QStringLiteral("lib/trel-utility/PrtDll"));
    SetAppPath(path(QStringLiteral("bin")));
    EXPECT_EQ(ShippedFolder(), path(QStringLiteral("share/trel-utility/")));
    EXPECT_EQ(AppFilesPath, path(QStringLiteral("share/trel-utility/files/")));
    EXPECT_EQ(AppIconsPath, path(QStringLiteral("share/trel-utility/icons/")));
    EXPECT_EQ(PrtDllPath(), path(QStringLiteral("lib/trel-utility/PrtDll/")));
    EXPECT_EQ(WritableAppPath(), NeutralUserDataFolder());
    EXPECT_EQ(WritableFilesPath(), NeutralUserDataFolder() + QStringLiteral("files/"));
    EXPECT_TRUE(NeutralUserDataFolder().startsWith(userData.path()));
}

TEST_F(ProgramFolders, WithoutShippedFilesTheProgramFolderStays)
{
    SetAppPath(path(QStringLiteral("bin")));
    EXPECT_EQ(AppFilesPath, path(QStringLiteral("bin/files/")));
    EXPECT_EQ(PrtDllPath(), path(QStringLiteral("bin/PrtDll/")));
    EXPECT_EQ(WritableAppPath(), path(QStringLiteral("bin/")));
    EXPECT_EQ(WritableFilesPath(), NeutralUserDataFolder() + QStringLiteral("files/"))
        << "no files/ folder to write into beside the program";
}

} // namespace
