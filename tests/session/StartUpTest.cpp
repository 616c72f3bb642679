/*
 * Checks how start-up turns the command line into switches and process-wide settings.
 * ParseCommandLine is tried on a table of argument lists; then StartUpRoutine,
 * MainWindowCreateSteps and MainWindowDestroySteps run against temporary program and developer
 * folders. A developer marker file makes start-up ask two questions whose recorded answers decide
 * debug mode, normal mode and whether a log is written. Global objects are checked to exist after
 * CreateGlobalObjects and to be gone after the destroy steps, and the fixture resets the globals
 * these tests change.
 */
#include "session/StartUp.h"
#include "core/ConstVar.h"
#include "core/DevLog.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include "lang/ConstLangV.h"
#include "lang/LangLib.h"
#include "session/TrelVar.h"
#include "support/RecordingMessages.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the table: name becomes the test's name, the rest are the expected switches and
// language ID.
struct ArgsCase {
    const char *name;
    QStringList arguments;
    bool programmerRole, factoryParam;
    QString langId;
};

class ParseArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(ParseArgs, GivesTheSwitches)
{
    const ArgsCase &c = GetParam();
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.programmerRole, c.programmerRole);
    EXPECT_EQ(parsed.factoryParam, c.factoryParam);
    EXPECT_EQ(parsed.langId, c.langId);
}

// By the table, a language switch counts only as the first argument and is case-sensitive,
// -Factory counts as the first or second argument but not the third, and -SwitchProgrammer is
// found even as the program path or as the fourth argument.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseArgs,
    testing::Values(ArgsCase{"NoArguments", {"/opt/trel"}, false, false, ""},
                    ArgsCase{"LanguageThenFactory", {"/opt/trel", "-EN", "-Factory"}, false, true, "1033"},
                    ArgsCase{"FactoryFirst", {"/opt/trel", "-Factory", "-CN"}, false, true, ""},
                    ArgsCase{"FactoryThirdIsIgnored", {"/opt/trel", "-EN", "x", "-Factory"}, false, false, "1033"},
                    ArgsCase{"KoreanSwitch", {"/opt/trel", "-KR"}, false, false, "1042"},
                    ArgsCase{"UnrecognisedFirstArgument", {"/opt/trel", "-XX", "-Factory"}, false, true, ""},
                    ArgsCase{"LanguageSwitchIsCaseSensitive", {"/opt/trel", "-en"}, false, false, ""},
                    ArgsCase{"LanguageOnlyAsFirstArgument", {"/opt/trel", "-Factory", "-JP"}, false, true, ""},
                    ArgsCase{
                        "ProgrammerLast", {"/opt/trel", "-TW", "-Factory", "-SwitchProgrammer"}, true, true, "1028"},
                    ArgsCase{"ProgrammerAsProgramPath", {"-SwitchProgrammer"}, true, false, ""},
                    ArgsCase{"ProgrammerLowerCaseIsNot", {"/opt/trel", "-switchprogrammer"}, false, false, ""},
                    ArgsCase{"OtherRolesChangeNothing",
                             {"/opt/trel", "-SwitchDealer", "-SwitchTechnical", "-SwitchCustomerServicePeople"},
                             false,
                             false,
                             ""}),
    [](const testing::TestParamInfo<ArgsCase> &info) { return std::string(info.param.name); });

// Program folder and developer folder in temporary folders; the process-wide settings this
// start-up touches are put back afterwards.
class StartUp : public testing::Test {
protected:
    // The developer folder is handed over through TREL_DEV_FOLDER and the program path is set to
    // its own temporary folder before each test.
    void SetUp() override
    {
        qputenv("TREL_DEV_FOLDER", devDir.path().toUtf8());
        SetAppPath(appDir.path());
    }
    // Restores the defaults the first start-up test expects, NormalMode 1 among them, so results
    // do not depend on which test ran before.
    void TearDown() override
    {
        qunsetenv("TREL_DEV_FOLDER");
        SetAppPath(QString());
        DebugMode = false;
        NormalMode = 1;
        FactoryParam = false;
        ProgrammerRole = false;
        LangID.clear();
    }
    // An empty marker file is enough; an ASSERT failing in this helper returns only from the
    // helper, not from the test.
    void createDevMarker() const
    {
        QFile marker(DevMarkerFile());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // Reads today's log file from the developer log folder and splits it on CR LF, dropping empty
    // lines; a missing file gives an empty list.
    QStringList logLines() const
    {
        QFile file(DevLog::logFolder(DevLogBaseFolder()) + DevLog::logFileName(QDate::currentDate()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    QTemporaryDir devDir, appDir;
    MessagesRecorder messages;
};

TEST_F(StartUp, WithoutMarkerNoQuestionAndDefaultModes)
{
    // Without a marker no question is asked, and start-up still creates the PgmOrCdr folder under
    // the program path.
    StartUpRoutine(ParseCommandLine({"/opt/trel"}));
    EXPECT_TRUE(messages->entries().empty());
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(NormalMode, 1);
    EXPECT_TRUE(QDir(AppPath + "PgmOrCdr").exists());
}

TEST_F(StartUp, MarkerAndTwoCancelsRunInNormalModeWithoutLog)
{
    createDevMarker();
    // Two queued answers, taken in order by the debug-mode question and then the factory-mode
    // question.
    messages->answer(false);
    messages->answer(false);
    const CommandLine commandLine = ParseCommandLine({"/opt/trel", "-EN"});
    StartUpRoutine(commandLine);
    MainWindowCreateSteps(commandLine);
    EXPECT_EQ(messages->texts(), QStringList({"Ener DMode?", "Ener Factory Mode?"}));
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(NormalMode, 1);
    EXPECT_EQ(LangID, "1033");
    // Cancelling debug mode means no log file is written.
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(StartUp, MarkerAndTwoOksGiveDeveloperAndFactoryMode)
{
    createDevMarker();
    messages->answer(true);
    messages->answer(true);
    // -Factory and -SwitchProgrammer here set FactoryParam and ProgrammerRole, checked below
    // alongside the two answered questions.
    const CommandLine commandLine = ParseCommandLine({"/opt/trel", "-EN", "-Factory", "-SwitchProgrammer"});
    StartUpRoutine(commandLine);
    MainWindowCreateSteps(commandLine);
    EXPECT_TRUE(DebugMode);
    EXPECT_EQ(NormalMode, 0);
    EXPECT_TRUE(FactoryParam);
    EXPECT_TRUE(ProgrammerRole);
    EXPECT_EQ(LangID, "1028") << "developer mode forces the language";
    const QStringList lines = logLines();
    // Developer mode writes two lines: one ending in a colon and one containing the marker text
    // checked below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(":"));
    EXPECT_TRUE(lines[1].contains(":运行时间:"));
}

TEST_F(StartUp, UnrecognisedFirstArgumentLeavesTheLanguage)
{
    // A preset language stays when the first argument is no language switch.
    LangID = "2052";
    MainWindowCreateSteps(ParseCommandLine({"/opt/trel", "-XX"}));
    EXPECT_EQ(LangID, "2052");
}

TEST_F(StartUp, GlobalObjectsLiveUntilTheMainWindowIsGone)
{
    // A minimal language file with only section 1033 gives the message-box words their checked
    // values.
    ASSERT_TRUE(QDir().mkpath(AppFilesPath));
    QFile language(AppFilesPath + "UtilityForLabelLanguage.ini");
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[LanguageCollect]\nList=1033\nDefaultLanguageID=1033\n"
                   "[1033]\n_MSG_Title_Message=Message\n_OK=Fine\n_Cancel=Back\n");
    language.close();

    CreateGlobalObjects(ParseCommandLine({"/opt/trel", "-EN"}));
    EXPECT_TRUE(ConstVar && ConstLangV && GlobalVar && TrelVar);
    const MsgBoxWords words = CurrentMsgBoxWords();
    EXPECT_EQ(words.title, "Message");
    EXPECT_EQ(words.ok, "Fine");
    EXPECT_EQ(words.cancel, "Back");

    // Static so the capture-less lambda can count the unInit calls.
    static int unInitCalls = 0;
    LangLibFunctions library;
    library.unInit = [] { ++unInitCalls; };
    // Routes the language library's unInit through the counter before the window is destroyed.
    LangLibUseFunctions(library);
    MainWindowDestroySteps();
    // The destroy steps free all four global objects and clear the message-box words.
    EXPECT_FALSE(ConstVar || ConstLangV || GlobalVar || TrelVar);
    EXPECT_EQ(CurrentMsgBoxWords().title, "");
    EXPECT_EQ(unInitCalls, 1);
    // A second LangLibUnInit after the destroy steps calls unInit no more.
    LangLibUnInit();
    EXPECT_EQ(unInitCalls, 1) << "the library is unloaded after its shutdown call";
}

} // namespace
