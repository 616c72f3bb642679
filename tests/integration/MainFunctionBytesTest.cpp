// The windowless main-window functions against virtual printers: each model bound like a
// selected row, the function run as its button runs it, questions answered through the
// message recorder, and the exact bytes the printer receives.
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "comm/DevPrt.h"
#include "comm/PortPrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/ProtocolDetection.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ShippedModelData.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs each main-window function against a virtual printer on loopback and checks, byte for byte,
// what that printer receives. Each table row names the model, the function, the answer preset in
// the message recorder, the expected wire bytes, the USB identity the lookup reports and how many
// questions are expected. The fixture builds the shipped model data once per suite, loads the
// printer libraries for each test and clears the catalogue values first. ReceivedBy is the shared
// wait for bytes, and BoundJasper backs the fixed tests on completion messages, connection
// release, text-window choice and open failure.
const QByteArray Prefix("\x1B\x1C\x26\x20\x56\x31\x20", 7);
const QString OldIdentity = QStringLiteral("VID_F7E1&PID_B001");
const QString NewIdentity = QStringLiteral("VID_F7E1&PID_A001");

// Frames a key-value command as the fixed prefix, the word do, the quoted action and CRLF;
// Do("tph_test_page") ends in `do "tph_test_page"\r\n`.
QByteArray Do(const char *action)
{
    return Prefix + "do \"" + action + "\"\r\n";
}
// Same framing with getval; the Oak100 rows expect GetVal("ppl") ahead of the function's own
// command.
QByteArray GetVal(const char *key)
{
    return Prefix + "getval \"" + key + "\"\r\n";
}
// Copies the listed bytes with an explicit length, so 0x00 bytes stay in the result instead of
// ending it as they would in a string literal.
QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(bytes)), int(bytes.size()));
}

// None presets no answer; Ok and Cancel preset the recorder's answer to true and false.
enum class Answer { None, Ok, Cancel };

struct FunctionCase {
    const char *model;
    MainFunction function;
    Answer answer;
    QByteArray wire;
    // Returned by ctx.lookups.usbIdentity; only one Alder FrontLearn row uses NewIdentity, and its
    // expected wire differs from the OldIdentity row.
    QString identity = OldIdentity;
    int questions = -1; // -1: one when answered, none otherwise
};

// Lets gtest print a failing case as its model and the function's enum number.
std::ostream &operator<<(std::ostream &out, const FunctionCase &c)
{
    return out << c.model << " function " << int(c.function);
}

class MainFunctionBytes : public ::testing::TestWithParam<FunctionCase> {
protected:
    // The optional keeps the shipped data alive exactly from the first test of the suite to the
    // last.
    static void SetUpTestSuite() { data_.emplace(); }
    static void TearDownTestSuite() { data_.reset(); }
    // Starts each case with empty catalogue values, so nothing read in one case carries into the
    // next.
    void SetUp() override { CatalogueValues = {}; }

private:
    static inline std::optional<ShippedModelData> data_;
    RealPrinterLibraries libraries_;
};

// What the printer has received once `expected` bytes arrived or a short while passed.
QByteArray ReceivedBy(const sim::SimPrinter &printer, int expected)
{
    // Polls every 10 ms until `expected` bytes have arrived or 2000 ms have passed, whichever
    // comes first.
    QElapsedTimer timer;
    timer.start();
    while (printer.received().size() < expected && timer.elapsed() < 2000)
        QThread::msleep(10);
    // With zero expected the loop ends at once, so this extra wait gives late bytes a chance to
    // appear and fail the comparison.
    if (expected == 0)
        QThread::msleep(150); // nothing may trickle in late either
    return printer.received();
}

TEST_P(MainFunctionBytes, SendsExactlyWhatTheButtonSends)
{
    const FunctionCase &c = GetParam();
    const QString model = QString::fromLatin1(c.model);
    // The profile is found by model name under sim/profiles; the ASSERT stops the case if that
    // file is absent or unreadable.
    const auto profile = sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/") + model + ".ini");
    ASSERT_TRUE(profile);
    sim::SimPrinter printer(*profile);
    // Port 0 lets the system choose a free port, which printer.port() later reports for the
    // descriptor.
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) << printer.errorString().toStdString();
    MessagesRecorder messages;
    // The answer is preset before the function runs, so any question it asks is answered at once
    // without a window.
    if (c.answer != Answer::None)
        messages->answer(c.answer == Answer::Ok);

    TDevNewPrt connection;
    SelectedModelContext ctx;
    ctx.defName = model;
    ctx.basName = model;
    // The function calls rebind to bind the connection to this printer's loopback port; the last
    // argument is "Jasper" for every model.
    ctx.rebind = [&] {
        connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), QStringLiteral("NET"), model,
                               QStringLiteral("Jasper"));
    };
    QStringList shown;
    ctx.showProtocol = [&shown](const QString &line) { shown << line; };
    // The identity is captured by value, so the lookup does not depend on the case reference.
    ctx.lookups.usbIdentity = [identity = c.identity] { return identity; };
    ctx.lookups.hasFtnMobile = [](const QString &) { return false; };

    RunMainFunction(c.function, ctx);

    // Comparing space-separated hex makes a failure show the differing bytes in readable form.
    EXPECT_EQ(ReceivedBy(printer, int(c.wire.size())).toHex(' '), c.wire.toHex(' '));
    // A -1 default becomes one question for an Ok or Cancel row and none for a None row; an
    // explicit count overrides both.
    const int questions = c.questions >= 0 ? c.questions : (c.answer == Answer::None ? 0 : 1);
    EXPECT_EQ(messages->count(MessageKind::Question), questions) << messages->texts().join('|').toStdString();
    // Every row expects exactly two protocol lines, and the first is the same fixed text whatever
    // the model.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "TSPL,ProtocolType(02_01)");
}

using F = MainFunction;
INSTANTIATE_TEST_SUITE_P(
    Table, MainFunctionBytes,
    ::testing::Values(
        // configuration page: ESC test print, page 1 only for the Rowan list
        FunctionCase{"Rowan58", F::PrintConfig, Answer::None, Bytes({0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x01})},
        FunctionCase{"Cobalt", F::PrintConfig, Answer::None, Bytes({0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02})},
        FunctionCase{"Jasper", F::PrintConfig, Answer::None, "SELFTEST\r\n"},
        FunctionCase{"Hazel", F::PrintConfig, Answer::None, "SELFTEST\r\n"},
        FunctionCase{"Alder", F::PrintConfig, Answer::None, Do("configguration_page")},
        FunctionCase{"Oak100", F::PrintConfig, Answer::None, GetVal("ppl") + Do("configguration_page")},
        // restore factory settings
        FunctionCase{"Jasper", F::FactorySettings, Answer::Cancel, {}},
        FunctionCase{"Rowan58", F::FactorySettings, Answer::Cancel, {}},
        FunctionCase{"Jasper", F::FactorySettings, Answer::Ok, Bytes({0x1B, 0x21, 0x52})},
        FunctionCase{"Rowan58", F::FactorySettings, Answer::Ok, Bytes({0x1B, 0x1B, 0x20})},
        FunctionCase{"Alder-E", F::FactorySettings, Answer::Ok, Do("factory_default")},
        // print module test
        FunctionCase{"Hazel", F::PrintModuleTest, Answer::None, "ZZZDENSITYTST\r\n"},
        FunctionCase{"Vega", F::PrintModuleTest, Answer::None, Bytes({0x1B, 0x1B, 0x04})},
        FunctionCase{"Rowan80", F::PrintModuleTest, Answer::None, Bytes({0x12, 0x56})},
        FunctionCase{"Oak100", F::PrintModuleTest, Answer::None, GetVal("ppl") + Do("tph_test_page")},
        // learning
        FunctionCase{"Jasper", F::AutoLearn, Answer::None, "ZZZLEARN\r\n"},
        FunctionCase{"Alder", F::AutoLearn, Answer::None, Do("locat_learn") + '\x02'},
        FunctionCase{"Alder-W", F::AutoLearn, Answer::None, Do("calibrate_sensor")},
        FunctionCase{"Alder", F::ContinuousLearn, Answer::Ok, Do("locat_learn") + '\x00'},
        FunctionCase{"Alder", F::ContinuousLearn, Answer::Cancel, {}},
        FunctionCase{"Jasper", F::ContinuousLearn, Answer::None, {}},
        FunctionCase{"Hazel-L", F::PaperLearnWithout, Answer::Ok, Do("rec_nopaper_learn")},
        FunctionCase{"Hazel-L", F::PaperLearnWith, Answer::Ok, Do("rec_paper_learn")},
        FunctionCase{"Hazel-L", F::PaperLearnWith, Answer::Cancel, {}},
        FunctionCase{"Oak100", F::SensorGraph, Answer::None, GetVal("ppl") + Do("graph_sensor")},
        // front-sensor learning
        FunctionCase{"Hazel", F::FrontLearn, Answer::Ok, "ZZZFRONT\r\n"},
        FunctionCase{"Hazel", F::FrontLearn, Answer::Cancel, {}},
        FunctionCase{"Alder", F::FrontLearn, Answer::Ok, QByteArray("ZZZFRONT\r\n") + GetVal("front_ad")},
        FunctionCase{"Alder", F::FrontLearn, Answer::Ok, GetVal("front_ad") + GetVal("front_ad"), NewIdentity},
        FunctionCase{"Alder-W", F::FrontLearn, Answer::Ok, GetVal("front_ad")}, // asked by the extra group
        FunctionCase{"Jasper", F::FrontLearn, Answer::None, GetVal("front_ad")}));

// A Jasper on loopback, bound again by each function's prologue as a selected row is.
struct BoundJasper {
    // The profile is not checked here; whether listening worked is kept in `started` for each test
    // to assert.
    BoundJasper() : printer(*sim::Profile::fromFile(TrelSourceDir() + QStringLiteral("/sim/profiles/Jasper.ini")))
    {
        started = printer.listenTcp(QStringLiteral("127.0.0.1"), 0);
        ctx.defName = ctx.basName = QStringLiteral("Jasper");
        // The lambda captures this and reads ctx.basName when called, so a BoundJasper must stay
        // where it was built.
        ctx.rebind = [this] {
            connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), QStringLiteral("NET"),
                                   ctx.basName, QStringLiteral("Jasper"));
        };
        ctx.lookups.hasFtnMobile = [](const QString &) { return false; };
    }
    sim::SimPrinter printer;
    bool started = false;
    MessagesRecorder messages;
    TDevNewPrt connection;
    SelectedModelContext ctx;
};

TEST_F(MainFunctionBytes, FrontLearningEndsWithTheCompletionBox)
{
    BoundJasper jasper;
    ASSERT_TRUE(jasper.started);
    // FrontLearn on a Jasper, with no answer preset, must succeed and end with exactly one Info
    // message.
    EXPECT_TRUE(RunMainFunction(MainFunction::FrontLearn, jasper.ctx));
    EXPECT_EQ(jasper.messages->count(MessageKind::Info), 1);
}

// The virtual printer serves one connection at a time, as a printer's raw port does: a port
// the parameter-setting path left open behind its window would hold every later function.
TEST_F(MainFunctionBytes, NoConnectionOutlivesTheParameterWindowPath)
{
    BoundJasper jasper;
    ASSERT_TRUE(jasper.started);
    // Afterwards the loop waits up to 2000 ms for the virtual printer to see its client
    // disconnect.
    RunParameterSetting(jasper.ctx);
    QElapsedTimer timer;
    timer.start();
    while (jasper.printer.clientConnected() && timer.elapsed() < 2000)
        QThread::msleep(10);
    EXPECT_FALSE(jasper.printer.clientConnected()) << "the window's port stayed open";

    // Clearing first means only the second function's bytes are compared; 10 is the length of
    // "SELFTEST\r\n".
    jasper.printer.clearReceived();
    EXPECT_TRUE(RunMainFunction(MainFunction::PrintConfig, jasper.ctx));
    EXPECT_EQ(ReceivedBy(jasper.printer, 10), "SELFTEST\r\n");
}

// The developer is asked which text window to open only in developer mode.
TEST_F(MainFunctionBytes, TheDeveloperMayOpenAnotherTextWindow)
{
    BoundJasper jasper;
    ASSERT_TRUE(jasper.started);
    QStringList asked, opened;
    jasper.ctx.openWindow = [&opened](const QString &windowClass) {
        opened << windowClass;
        return true;
    };
    jasper.ctx.developerTextWindow = [&asked](const QString &windowClass) {
        asked << windowClass;
        return QStringLiteral("T_frmPrintText");
    };
    // DebugMode is a global, so it is saved and restored to keep other tests from seeing the
    // changed value.
    const bool savedDebug = DebugMode;
    // Not in developer mode, PrintText opens T_frmPrintTextLabel without asking; in developer mode
    // it asks once and opens the class the callback returns.
    for (const bool developer : {false, true}) {
        DebugMode = developer;
        EXPECT_TRUE(RunMainFunction(MainFunction::PrintText, jasper.ctx));
    }
    DebugMode = savedDebug;
    EXPECT_EQ(asked, QStringList{"T_frmPrintTextLabel"});
    EXPECT_EQ(opened, QStringList({"T_frmPrintTextLabel", "T_frmPrintText"}));
}

TEST_F(MainFunctionBytes, OpenFailureStopsBeforeAnythingIsSent)
{
    MessagesRecorder messages;
    TDevNewPrt connection;
    // A loopback port nobody listens on.
    connection.BindPrinter(QStringLiteral("NET,127.0.0.1:1"), QStringLiteral("NET"), QStringLiteral("Jasper"),
                           QStringLiteral("Jasper"));
    SelectedModelContext ctx;
    ctx.defName = ctx.basName = QStringLiteral("Jasper");
    ctx.lookups.hasFtnMobile = [](const QString &) { return false; };
    // The function must report failure after recording exactly one Error message.
    EXPECT_FALSE(RunMainFunction(MainFunction::PrintConfig, ctx));
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
}

} // namespace
