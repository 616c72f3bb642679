// Replacing a file the user keeps: all of it or nothing, even when the disk fills up on the
// way; and the lock that lets two programs take turns never waits for one that has died.
#include "core/FileStore.h"
#include "support/ChildProcess.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(FileStore, FullDiskKeepsTheOldFile)
{
    const QByteArray before = "A|USB|USB||\r\nB|USB|USB||\r\nC|USB|USB||\r\n";
    const int child = RunOnFullDisk(
        [&](const QString &disk) { ASSERT_TRUE(ReplaceFile(disk + "/PrinterList.txt", before)); },
        [&](const QString &disk) {
            const QString path = disk + "/PrinterList.txt";
            for (const QByteArray &bytes : {before + "D|USB|USB||\r\n", QByteArray(64 * 1024, 'x')})
                EXPECT_FALSE(ReplaceFile(path, bytes)) << bytes.size() << " bytes";
            EXPECT_EQ(ReadAll(path), before);
            EXPECT_EQ(QDir(disk).entryList(QDir::Files, QDir::Name).join(u',').toStdString(), "PrinterList.txt,filler")
                << "no temporary file is left behind";
        });
    if (child == ChildSkipped)
        GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(child, 0);
}

TEST(FileStore, ReadTellsMissingFromUnreadable)
{
    QTemporaryDir dir;
    EXPECT_EQ(ReadStoredFile(dir.filePath("missing")).outcome, ReadOutcome::Missing);
    EXPECT_EQ(ReadStoredFile(dir.path()).outcome, ReadOutcome::Failed) << "a folder is no file";
    ASSERT_TRUE(ReplaceFile(dir.filePath("sub/made.txt"), "x"));
    const FileBytes read = ReadStoredFile(dir.filePath("sub/made.txt"));
    EXPECT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "x");
}

TEST(FileStore, LockOfAProcessThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PrinterList.txt");
    // The child ends without unlocking, as a crashed program would.
    ASSERT_EQ(RunInChild([&] {
                  FileUpdateLock held(path);
                  ASSERT_TRUE(held.isLocked());
                  fflush(stdout);
                  _exit(0);
              }),
              0);
    ASSERT_TRUE(QFile::exists(path + ".lock"));
    const FileUpdateLock lock(path);
    EXPECT_TRUE(lock.isLocked());
}

} // namespace
