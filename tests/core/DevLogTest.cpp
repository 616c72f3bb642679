/*
 * Tests of the developer log: the file name, line text and folder it builds, the marker files that
 * switch developer mode on, and where process writes and TGlobalVar writes land. The fixture
 * points the developer folder at one temporary folder through TREL_DEV_FOLDER and the app path at
 * another, and clears DebugMode, ToolType and the app path afterwards because all of them are
 * process-wide. Tests read the log back through lines, which splits on CR LF and checks that the
 * last line was terminated too.
 */
#include "core/DevLog.h"
#include "core/GlobalVar.h"
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Points the developer folder at a temporary folder and puts the process-wide settings
// back afterwards.
class DevFolderFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(devDir.isValid() && appDir.isValid());
        qputenv("TREL_DEV_FOLDER", devDir.path().toUtf8());
        SetAppPath(appDir.path());
    }
    void TearDown() override
    {
        qunsetenv("TREL_DEV_FOLDER");
        // Without these resets, developer mode or a tool type left by one test would send the next
        // test's writes into a different base folder, or write where none is expected.
        DebugMode = false;
        ToolType.clear();
        SetAppPath(QString());
    }
    void touch(const QString &path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Builds today's log path with the same functions the writer uses, so the tests follow its
    // naming rather than restating it.
    QString todaysLog(const QString &base) const
    {
        return DevLog::logFolder(base) + DevLog::logFileName(QDate::currentDate());
    }
    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Text ending in CR LF splits into an extra empty element; taking it off and checking it
        // is empty proves the final line was terminated.
        QStringList result = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        EXPECT_EQ(result.takeLast(), QString()) << "every line ends with CR LF";
        return result;
    }
    QTemporaryDir devDir, appDir;
};

TEST(DevLogFormat, FileNameAndLine)
{
    // The milliseconds are zero-padded to three digits, after a dot in the log line and after a
    // dash in the run-time text.
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 2, 41));
    EXPECT_EQ(DevLog::logFileName(when.date()), "logfile20240307.log");
    EXPECT_EQ(DevLog::logLine(when, "text"), "2024-03-07 09:05:02.041:text\r\n");
    EXPECT_EQ(DevLog::logFolder("/base/"), "/base/Log/DebugLog/");
    EXPECT_EQ(RunTimeLogText(when), "运行时间:2024-03-07 09:05:02-041");
}

TEST_F(DevFolderFixture, MarkerPathsFollowTheOverride)
{
    EXPECT_EQ(DevFolder(), devDir.path() + "/");
    EXPECT_TRUE(DevMarkerFile().startsWith(DevFolder()));
    const QFileInfo marker(DevMarkerFile()), real(DevRealMarkerFile());
    EXPECT_EQ(real.path(), marker.path());
    EXPECT_TRUE(real.completeBaseName().startsWith(marker.completeBaseName()));
    EXPECT_NE(real.fileName(), marker.fileName());
    EXPECT_EQ(real.suffix(), marker.suffix());
    // The real marker sits in the same folder as the plain one, with a longer base name and the
    // same suffix; it starts absent and touching it flips DevRealMarkerExists.
    EXPECT_FALSE(DevRealMarkerExists());
    touch(DevRealMarkerFile());
    EXPECT_TRUE(DevRealMarkerExists());
}

TEST_F(DevFolderFixture, NoLogOutsideDeveloperMode)
{
    WriteLog("nothing");
    EXPECT_TRUE(QDir(devDir.path()).isEmpty());
}

TEST_F(DevFolderFixture, BothMarkersSwitchDeveloperModeOnWithoutAQuestion)
{
    MessagesRecorder messages;
    touch(DevMarkerFile());
    // Developer mode needs both the marker in the developer folder and the app marker under
    // AppPath; with both present it turns on and no message is recorded.
    EXPECT_FALSE(IsDebugMode()) << "one marker alone is not enough";
    touch(AppPath + DevAppMarkerName());
    EXPECT_TRUE(IsDebugMode());
    EXPECT_TRUE(DebugMode);
    EXPECT_TRUE(messages->entries().empty());
}

TEST_F(DevFolderFixture, ProcessLogBaseFolderDependsOnToolType)
{
    DebugMode = true;
    WriteLog("label");
    ToolType = "Mobile";
    WriteLog("mobile");
    // The base folder follows ToolType: one folder while it is empty and another once it is
    // Mobile, and each receives exactly one line.
    const QStringList label = lines(todaysLog(devDir.path() + "/Base_Label_20200117_160501/"));
    const QStringList mobile = lines(todaysLog(devDir.path() + "/Base_Mobile_20191114_181001/"));
    ASSERT_EQ(label.size(), 1);
    ASSERT_EQ(mobile.size(), 1);
    const QRegularExpression line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}:label$)");
    EXPECT_TRUE(line.match(label[0]).hasMatch()) << label[0].toStdString();
    EXPECT_TRUE(mobile[0].endsWith(":mobile"));
}

TEST_F(DevFolderFixture, GlobalVarMarksItsStartInTheMobileBase)
{
    touch(DevMarkerFile());
    TGlobalVar global;
    EXPECT_TRUE(global.DevFlag);
    EXPECT_EQ(global.DebugBaseFolder, devDir.path() + "/Base_Mobile_20191114_181001/");
    const QStringList written = lines(todaysLog(global.DebugBaseFolder));
    ASSERT_EQ(written.size(), 2);
    // Constructing TGlobalVar with the marker present writes two start lines, the first with empty
    // text and the second with the run-time text.
    EXPECT_TRUE(written[0].endsWith(":")) << "the first start line has empty text";
    EXPECT_TRUE(
        written[1].contains(QRegularExpression(QStringLiteral(R"(:运行时间:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d-\d{3}$)"))));
}

TEST_F(DevFolderFixture, GlobalVarWithoutMarkerWritesNothing)
{
    TGlobalVar global;
    EXPECT_FALSE(global.DevFlag);
    // Without the marker, DebugBaseFolder keeps a placeholder value and WriteLog creates nothing
    // in the developer folder.
    EXPECT_EQ(global.DebugBaseFolder, "x/x\\x");
    global.WriteLog("nothing");
    EXPECT_TRUE(QDir(devDir.path()).isEmpty());
}

TEST_F(DevFolderFixture, ConcurrentWritersKeepLinesWhole)
{
    // Both writers on the same file: the process log with the mobile tool type and GlobalVar.
    touch(DevMarkerFile());
    DebugMode = true;
    ToolType = "Mobile";
    TGlobalVar global;
    const QString a(300, 'a'), b(300, 'b');
    constexpr int perThread = 400;
    std::thread first([&] {
        for (int i = 0; i < perThread; ++i)
            WriteLog(a);
    });
    std::thread second([&] {
        for (int i = 0; i < perThread; ++i)
            global.WriteLog(b);
    });
    first.join();
    second.join();
    const QStringList written = lines(todaysLog(global.DebugBaseFolder));
    // 400 lines from each thread plus TGlobalVar's two start lines make 802; the filter then
    // demands that 800 lines end in one writer's whole 300-character text, so no two writes were
    // interleaved within a line.
    ASSERT_EQ(written.size(), 2 * perThread + 2);
    EXPECT_EQ(written.filter(QRegularExpression(":(" + a + "|" + b + ")$")).size(), 2 * perThread);
}

TEST_F(DevFolderFixture, FailedWriteIsReportedOnceAndIgnored)
{
    MessagesRecorder messages;
    // A plain file where the base folder should be makes every append fail; two failures must
    // still give only one error message.
    touch(devDir.filePath("blocked")); // a file where the base folder should be
    DevLog log;
    EXPECT_FALSE(log.append(devDir.filePath("blocked") + "/", "one"));
    EXPECT_FALSE(log.append(devDir.filePath("blocked") + "/", "two"));
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
}

} // namespace
