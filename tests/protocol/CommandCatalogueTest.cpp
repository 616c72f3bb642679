// The command catalogue with a recording stand-in for the library (call order, buffers,
// forcing groups), without any library, with files that are no usable library, and with the
// command library built in this tree answering from its data file.
#include "protocol/CommandCatalogue.h"
#include "caps/BuiltinModelData.h"
#include "core/mdlGlobal.h"
#include "paths/TestPaths.h"
#include "protocol/ProtocolFixture.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <map>

namespace {

// The codes in the order the catalogue step must ask them, written out independently.
const QStringList TableOrder{"0302000001", "0121000001", "0123000053", "0125000001", "0135000001",
                             "0135000052", "0140000001", "0142020002", "0142030002", "0142031002",
                             "0142031006", "0301000001", "0304000001", "9902010002"};

// ---- a recording stand-in for the library -----------------------------------------------

namespace fake {
QStringList calls;
std::map<QString, int32_t> values; // answers of Cmds_GetPermissionByNo
QString mapAnswer;                 // written by Cmds_TransformPrtMapModel
int fillOutput = 0;                // Cmds_TransformPrtName fills the whole buffer with 'x'

// Inputs arrive as zero-terminated UTF-16, so the length is taken from the terminator.
QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}
// Copies size()+1 code units so the terminator comes along; the target buffer must hold the text
// plus one.
void Write(const QString &text, char16_t *output)
{
    std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), text.size() + 1, output);
}

// The lambdas capture nothing and keep their state in this namespace's globals, which Reset clears
// before each test.
CommandLibraryFunctions Functions()
{
    CommandLibraryFunctions f;
    f.init = [] { calls << "CmdsInit"; };
    f.unInit = [] { calls << "CmdsUnInit"; };
    f.setIsDebug = [](int32_t on) { calls << QStringLiteral("Cmds_SetIsDebug(%1)").arg(on); };
    f.setBaseDbgPath = [](const char16_t *t) { calls << "Cmds_SetBaseDbgPath(" + Text(t) + ")"; };
    f.setLogFile = [](const char16_t *t) { calls << "Cmds_SetLogFile(" + Text(t) + ")"; };
    f.setToolType = [](const char16_t *t) { calls << "Cmds_SetToolType(" + Text(t) + ")"; };
    f.setOemCo = [](const char16_t *t) { calls << "Cmds_SetOemCo(" + Text(t) + ")"; };
    f.trySetAppToReady = [] { calls << "Cmds_TrySetAppToReady"; };
    f.getAppIsReady = []() -> uint8_t {
        calls << "Cmds_GetAppIsReady";
        return 7;
    };
    f.setPrinterDefName = [](const char16_t *t) { calls << "Cmds_SetPrinterDefName(" + Text(t) + ")"; };
    f.setPrinterBasName = [](const char16_t *t) { calls << "Cmds_SetPrinterBasName(" + Text(t) + ")"; };
    f.doAfterInitParaSetPermission = [] { calls << "Cmds_DoAfterInitPara_SetPermission"; };
    f.transformPrtName = [](const char16_t *input, char16_t *output) -> uint8_t {
        calls << "Cmds_TransformPrtName(" + Text(input) + ")";
        // When fillOutput is set, every character is 'x' and no terminator is left. Otherwise a
        // zero after Oak100 is followed by more text, which checks that the reader stops at the
        // first zero and returns "Oak100".
        if (fillOutput)
            std::fill_n(output, CommandBufferChars, u'x');
        else
            Write(QString::fromUtf16(u"Oak100\0garbage", 14), output);
        return 2; // any non-zero byte is true
    };
    f.transformPrtMapModel = [](const char16_t *input, char16_t *output) -> uint8_t {
        calls << "Cmds_TransformPrtMapModel(" + Text(input) + ")";
        Write(mapAnswer, output);
        return 0; // ignored: the output is the answer
    };
    // The flag and the output text are filled but carry nothing. Only the returned number is the
    // answer: the value set in values for the code, or 0 for a code not set there.
    f.getPermissionByNo = [](const char16_t *input, uint8_t *flag, char16_t *output) -> int32_t {
        calls << "Cmds_GetPermissionByNo(" + Text(input) + ")";
        *flag = 1;
        Write(QStringLiteral("ignored"), output);
        const auto found = values.find(Text(input));
        return found == values.end() ? 0 : found->second;
    };
    return f;
}

// Called from SetUp, so no recorded call or answer leaks from one test into the next.
void Reset()
{
    calls.clear();
    values.clear();
    mapAnswer.clear();
    fillOutput = 0;
}
} // namespace fake

// Recovers the codes the step asked for, in order. mid(23) skips the 23 characters of
// "Cmds_GetPermissionByNo(" and chopped(1) drops the closing parenthesis.
QStringList AskedCodes()
{
    QStringList codes;
    for (const QString &call : fake::calls) {
        if (call.startsWith("Cmds_GetPermissionByNo("))
            codes << call.mid(23).chopped(1);
    }
    return codes;
}

// BuiltinModelGroup gives a comma-separated list. An empty group gives an empty string here, which
// the tests reject with ASSERT_FALSE before using it.
QString FirstOf(ModelGroup group)
{
    const QStringList members = BuiltinModelGroup(group).split(',', Qt::SkipEmptyParts);
    return members.isEmpty() ? QString() : members.first();
}

// Reads only the codes of TableOrder and keeps the non-zero ones, so comparing maps states exactly
// which codes are set and with what value.
std::map<QString, int32_t> NonZeroValues()
{
    std::map<QString, int32_t> found;
    for (const QString &code : TableOrder) {
        if (const int32_t value = CatalogueValues.value(code.toStdU16String()))
            found[code] = value;
    }
    return found;
}

// Saves the globals AppPath, ToolType, OemCo and DebugMode when constructed and restores them in
// TearDown. In between, AppPath points at a fresh temporary folder, so the library and its data
// file are looked for there.
class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() : savedAppPath_(AppPath), savedToolType_(ToolType), savedOemCo_(OemCo), savedDebug_(DebugMode) {}
    void SetUp() override
    {
        fake::Reset();
        // AppPath ends in a slash, the same form TheShippedDataFileParses gives the bin folder.
        AppPath = app_.path() + QLatin1Char('/');
        DebugMode = false;
    }
    void TearDown() override
    {
        // Unloads first, then clears CatalogueValues, so the next test starts with no entry points
        // and no values from this one.
        UnloadCommandLibrary();
        CatalogueValues = {};
        AppPath = savedAppPath_;
        ToolType = savedToolType_;
        OemCo = savedOemCo_;
        DebugMode = savedDebug_;
    }

    QString prtDll() const { return app_.filePath(QStringLiteral("PrtDll")); }
    // An ASSERT inside this void helper only leaves the helper, and the test carries on.
    // writeLibraryFile creates PrtDll before writing CommandLibraryPath().
    void writeLibraryFile(const QByteArray &content)
    {
        QDir().mkpath(prtDll());
        QFile file(CommandLibraryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Copies the library built in this tree into the temporary PrtDll folder and writes
    // PrtCommands.ini beside it. QFile::copy does not overwrite an existing file, so call this
    // once per test.
    void installBuiltLibrary(const QByteArray &data)
    {
        const QString built = TrelBinDir() + QStringLiteral("/PrtDll/libPrtCommandsDll.so");
        ASSERT_TRUE(QFile::exists(built)) << "build the PrtCommandsDll target first";
        QDir().mkpath(prtDll());
        ASSERT_TRUE(QFile::copy(built, CommandLibraryPath()));
        QFile file(prtDll() + QStringLiteral("/PrtCommands.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir app_;

private:
    QString savedAppPath_, savedToolType_, savedOemCo_;
    bool savedDebug_;
};

} // namespace

// Each byte comes from a pair of hex characters, and one character after each pair is skipped
// whatever it is. A single digit or a non-hex pair such as "ZZ" gives a zero byte. Spaces at
// either end give no bytes.
TEST(HexTextToBytes, PairsSeparatedByOneCharacter)
{
    struct Case {
        const char *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"5A 5A 5A 46 52 4F 4E 54 0d 0a", QByteArray::fromHex("5A5A5A46524F4E540D0A")},
        {"1B 4", QByteArray("\x1B\x00", 2)}, // a short token leaves a zero byte
        {"  1b 4F  ", QByteArray("\x1B\x4F")},
        {"1B-4F,00", QByteArray("\x1B\x4F\x00", 3)}, // the separator is skipped whatever it is
        {"4", QByteArray(1, '\0')},
        {"ZZ 41", QByteArray("\x00\x41", 2)},
        {"", QByteArray()},
        {"   ", QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexTextToBytes(c.text), c.bytes) << c.text;
}

using FrontLearnTest = ProtocolTest;

// Only a write of the ten-byte frame is expected; no read follows.
TEST_F(FrontLearnTest, SendsZzzFrontOnTheOpenPortAndReadsNothing)
{
    SendFrontLearnCommand();
    EXPECT_EQ(tspl().calls, QStringList{WriteCall("ZZZFRONT\r\n")});
}

// With DebugMode off, the base debug path is empty and the log file is the bare dated name. The
// run ends by asking the library to become ready and then reading whether it is.
TEST_F(CatalogueTest, FirstShowPassesTheRunSettingsInOrder)
{
    ToolType = QStringLiteral("Label");
    OemCo = QStringLiteral("Label_Channel");
    CommandLibraryUseFunctions(fake::Functions());
    const QString logName = "logfile" + QDate::currentDate().toString("yyyyMMdd") + ".log";

    PassRunSettingsToCommandLibrary();
    EXPECT_EQ(fake::calls,
              (QStringList{"Cmds_SetIsDebug(0)", "Cmds_SetBaseDbgPath()", "Cmds_SetLogFile(" + logName + ")",
                           "Cmds_SetToolType(Label)", "Cmds_SetOemCo(Label_Channel)", "Cmds_TrySetAppToReady",
                           "Cmds_GetAppIsReady"}));

    fake::calls.clear();
    // With debug on, both the base path and the log file sit in a folder below DevFolder(). Only
    // the first three calls are compared, since the rest do not change.
    DebugMode = true;
    const QString logFolder = DevFolder() + "Base_Label_20200117_160501/Log/DebugLog/";
    PassRunSettingsToCommandLibrary();
    EXPECT_EQ(fake::calls.mid(0, 3), (QStringList{"Cmds_SetIsDebug(1)", "Cmds_SetBaseDbgPath(" + logFolder + ")",
                                                  "Cmds_SetLogFile(" + logFolder + logName + ")"}));
}

// The row's name is passed before the base model's name, then the permission step runs. Computing
// the values then asks all fourteen codes in table order.
TEST_F(CatalogueTest, SelectionGivesBothNamesThenPreparesAndTheStepAsksInTableOrder)
{
    CommandLibraryUseFunctions(fake::Functions());
    PassSelectedPrinterToCommandLibrary("Oak100 (CN)", "Oak100");
    EXPECT_EQ(fake::calls, (QStringList{"Cmds_SetPrinterDefName(Oak100 (CN))", "Cmds_SetPrinterBasName(Oak100)",
                                        "Cmds_DoAfterInitPara_SetPermission"}));
    fake::calls.clear();
    ComputeCatalogueValues("Oak100 (CN)", "Oak100");
    EXPECT_EQ(AskedCodes(), TableOrder);
}

// No answers are set in fake::values, so every code asked gives 0. Only the code forced by the
// model's group ends up non-zero, and that code is never asked, which leaves thirteen calls.
TEST_F(CatalogueTest, ForcedCodesAreOneWithoutAskingTheLibrary)
{
    const QString frontLearnModel = FirstOf(ModelGroup::FrontLearnQuestionModels);
    const QString codePageModel = FirstOf(ModelGroup::CodePageModels);
    ASSERT_FALSE(frontLearnModel.isEmpty());
    ASSERT_FALSE(codePageModel.isEmpty());
    CommandLibraryUseFunctions(fake::Functions());

    ComputeCatalogueValues(frontLearnModel, frontLearnModel);
    EXPECT_FALSE(AskedCodes().contains("0302000001"));
    EXPECT_EQ(AskedCodes().size(), TableOrder.size() - 1);
    EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0302000001", 1}}));

    fake::calls.clear();
    ComputeCatalogueValues(codePageModel, codePageModel);
    EXPECT_FALSE(AskedCodes().contains("0142020002"));
    EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0142020002", 1}}));

    // The group is tested on the base model, not the row's name.
    ComputeCatalogueValues(frontLearnModel, "Jasper");
    EXPECT_EQ(CatalogueValues.value(CatalogueCode::FrontLearnQuestion), 0);
}

// A library answer of 2 is kept as the value but does not count as supported; only 1 does. A code
// outside the table reads as 0.
TEST_F(CatalogueTest, OnlyOneCountsAsSupportedAndEveryValueIsRewritten)
{
    CommandLibraryUseFunctions(fake::Functions());
    fake::values = {{"0135000001", 2}, {"0301000001", 2}, {"0121000001", 1}};
    ComputeCatalogueValues("Oak100", "Oak100");
    EXPECT_FALSE(CatalogueValues.supported(CatalogueCode::ReleaseSetting));
    EXPECT_EQ(CatalogueValues.value(CatalogueCode::SelfTestLine), 2);
    EXPECT_TRUE(CatalogueValues.supported(CatalogueCode::HazelPaperMode));
    EXPECT_EQ(CatalogueValues.value(u"0000000000"), 0); // not a code of the table

    // After a second run with no answers, nothing from the first run is left, so each value is
    // rewritten on every run.
    fake::values.clear();
    ComputeCatalogueValues("Jasper", "Jasper");
    EXPECT_TRUE(NonZeroValues().empty());
}

// Any non-zero return byte (2 here) sets replaced. The name is read up to the first zero. When
// every character is 'x', the name is cut to CommandBufferChars - 1 characters.
TEST_F(CatalogueTest, TextCallsReadTheOutputToItsFirstZeroAndNeverPastTheBuffer)
{
    CommandLibraryUseFunctions(fake::Functions());
    EXPECT_EQ(TransformModelName("Oak100 (CN)").name, "Oak100");
    EXPECT_TRUE(TransformModelName("Oak100 (CN)").replaced);

    fake::fillOutput = 1; // the library filled every character, terminator included
    EXPECT_EQ(TransformModelName("Oak100").name, QString(CommandBufferChars - 1, 'x'));

    // TransformPrtMapModel's return value is ignored, so an empty output gives an empty name
    // rather than the input back.
    fake::mapAnswer = "Oak300";
    EXPECT_EQ(TransformMapModelName("Egret"), "Oak300");
    fake::mapAnswer.clear();
    EXPECT_EQ(TransformMapModelName("Egret"), ""); // the output is the answer, even an empty one
}

// CommandBufferChars - 1 characters plus the terminator fill the buffer exactly, so that input is
// passed on. One character more is refused before any call: the model name is not replaced, the
// map name comes back unchanged and the value is 0.
TEST_F(CatalogueTest, InputsLongerThanTheBufferNeverReachTheLibrary)
{
    CommandLibraryUseFunctions(fake::Functions());
    const QString fits(CommandBufferChars - 1, 'M');
    const QString tooLong(CommandBufferChars, 'M');
    TransformModelName(fits);
    EXPECT_EQ(fake::calls, QStringList{"Cmds_TransformPrtName(" + fits + ")"});

    fake::calls.clear();
    EXPECT_FALSE(TransformModelName(tooLong).replaced);
    EXPECT_EQ(TransformMapModelName(tooLong), tooLong);
    EXPECT_EQ(CatalogueValue(tooLong), 0);
    EXPECT_TRUE(fake::calls.isEmpty());
}

// Unloading calls CmdsUnInit once. After it, a map lookup returns the input without calling
// anything, so the count of calls stays at one.
TEST_F(CatalogueTest, UnloadUninitialisesAndForgetsTheEntryPoints)
{
    CommandLibraryUseFunctions(fake::Functions());
    UnloadCommandLibrary();
    EXPECT_EQ(fake::calls, QStringList{"CmdsUnInit"});
    EXPECT_EQ(TransformMapModelName("Egret"), "Egret");
    EXPECT_EQ(fake::calls.size(), 1);
}

// dladdr on qVersion finds the QtCore file. Linking it in as the command library gives a real
// shared object that lacks the entry points.
TEST_F(CatalogueTest, WithoutAUsableLibraryOnlyTheForcingGroupsCount)
{
    Dl_info qtCore{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&qVersion), &qtCore), 0);
    const QString frontLearnModel = FirstOf(ModelGroup::FrontLearnQuestionModels);
    const QString codePageModel = FirstOf(ModelGroup::CodePageModels);

    struct Case {
        const char *name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no file", [] {}},
        {"not a library", [&] { writeLibraryFile("this is not a shared library"); }},
        {"a library without the entry points",
         [&] {
             QDir().mkpath(prtDll());
             // QFile::link does not replace an existing file, and the previous case left a
             // non-library file at this path.
             QFile::remove(CommandLibraryPath());
             ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(qtCore.dli_fname), CommandLibraryPath()));
         }},
    };
    // Every case loads, runs the whole sequence and unloads, so the next case starts unloaded.
    // Without a usable library, only the forcing groups set a value, the map name comes back as
    // given and the model name is empty and not replaced.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        LoadCommandLibrary();
        PassRunSettingsToCommandLibrary();
        PassSelectedPrinterToCommandLibrary("Oak100", "Oak100");
        ComputeCatalogueValues("Oak100", "Oak100");
        EXPECT_TRUE(NonZeroValues().empty());
        ComputeCatalogueValues(frontLearnModel, frontLearnModel);
        EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0302000001", 1}}));
        ComputeCatalogueValues(codePageModel, codePageModel);
        EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0142020002", 1}}));
        EXPECT_EQ(TransformMapModelName("Oak100"), "Oak100");
        const ModelNameTransform renamed = TransformModelName("Oak100");
        EXPECT_FALSE(renamed.replaced);
        EXPECT_TRUE(renamed.name.isEmpty());
        UnloadCommandLibrary();
    }
}

TEST_F(CatalogueTest, TheBuiltLibraryAnswersFromItsDataFile)
{
    // At 300 characters, this is longer than the output buffer, so the library's answer must come
    // back cut to CommandBufferChars - 1.
    const QByteArray longName(300, 'L');
    installBuiltLibrary("; test catalogue\n"
                        "[TransformPrtName]\nOak100 (CN)=Oak100\nLong=" +
                        longName +
                        "\n"
                        "[TransformPrtMapModel]\nKestrel=Oak100\n"
                        "[Oak100, Oak200]\n0135000001=1\n0301000001=2\n"
                        "[Oak100 (CN)]\n0304000001=1\nnot-a-number=x\n");
    ASSERT_TRUE(LoadCommandLibrary());

    // Oak100 has its own entry in the "[Oak100, Oak200]" section, so those values apply and the
    // "[Oak100 (CN)]" section does not.
    PassSelectedPrinterToCommandLibrary("Oak100 (CN)", "Oak100");
    ComputeCatalogueValues("Oak100 (CN)", "Oak100");
    EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0135000001", 1}, {"0301000001", 2}}));

    // A base model without a section: the row's model answers.
    PassSelectedPrinterToCommandLibrary("Oak100 (CN)", "Oak100X");
    ComputeCatalogueValues("Oak100 (CN)", "Oak100X");
    EXPECT_EQ(NonZeroValues(), (std::map<QString, int32_t>{{"0304000001", 1}}));

    PassSelectedPrinterToCommandLibrary("Jasper", "Jasper");
    ComputeCatalogueValues("Jasper", "Jasper");
    EXPECT_TRUE(NonZeroValues().empty());

    EXPECT_EQ(TransformModelName("Oak100 (CN)").name, "Oak100");
    EXPECT_TRUE(TransformModelName("Oak100 (CN)").replaced);
    EXPECT_FALSE(TransformModelName("Oak100").replaced);
    EXPECT_EQ(TransformModelName("Long").name, QString(CommandBufferChars - 1, 'L')); // cut to fit
    EXPECT_EQ(TransformMapModelName("Kestrel"), "Oak100");
    EXPECT_EQ(TransformMapModelName("Jasper"), "Jasper");
}

TEST_F(CatalogueTest, TheShippedDataFileParses)
{
    // Points AppPath at the build's bin folder, so the library and the data file shipped there are
    // the ones loaded.
    AppPath = TrelBinDir() + QStringLiteral("/");
    ASSERT_TRUE(LoadCommandLibrary()) << "build the PrtCommandsDll target first";
    const std::pair<const char *, std::u16string_view> supported[] = {
        {"Hazel-C", CatalogueCode::HazelReprint},
        {"Beech", CatalogueCode::BeechSecondTab},
        {"Cedar300", CatalogueCode::CommandSetEntry1},
    };
    for (const auto &[model, code] : supported) {
        PassSelectedPrinterToCommandLibrary(model, model);
        ComputeCatalogueValues(model, model);
        EXPECT_TRUE(CatalogueValues.supported(code)) << model;
    }
    PassSelectedPrinterToCommandLibrary("Oak300", "Oak300");
    ComputeCatalogueValues("Oak300", "Oak300");
    EXPECT_EQ(CatalogueValues.value(CatalogueCode::SelfTestLine), 2);
}
