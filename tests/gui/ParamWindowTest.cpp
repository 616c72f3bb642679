// The parameter windows driven by objectName against virtual printers: the
// read fills the controls, edits go through the input rules, the set button sends what the
// form sends, and a bad PIN or a closed window sends nothing more.
#include "lang/LangText.h"
#include "session/TrelVar.h"
#include "params/KvFormFixture.h"
#include "params/ParamForms.h"
#include "protocol/ProtocolDetection.h"
#include "ui/main/WindowRegistry.h"
#include "ui/params/BlockParamWindow.h"
#include "ui/params/FormParaSet_Alder.h"
#include "ui/params/FormParaSet_Beech.h"
#include "ui/params/FormParaSet_Hazel.h"
#include "ui/params/FormParaSet_Oak.h"
#include "ui/params/ParamWindows.h"
#include "ui/common/ScreenFit.h"
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include "core/Pause.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <cctype>
#include <map>

namespace {

// A block form of one field, enough for the life cycle the block windows share.
class DensityBlockForm : public BlockForm {
public:
    // The single density field is the whole form, and ReadFailure::Close is the read-failure
    // policy that ABlockWindowWhoseReadFailedClosesItselfAfterItsBox relies on: a failed read
    // closes the window, rejected, after its message box.
    explicit DensityBlockForm(FormContext context) : BlockForm(std::move(context), {Density()}, ReadFailure::Close) {}
    // This is the same class name that BlockWindow below gives to BlockParamWindow, so the form
    // and its window agree on it.
    QString className() const override { return QStringLiteral("T_frmParaSet_Fixture"); }

private:
    // A combo field stored as an item index in one byte at offset 34 of the printer's block. Item
    // i is the text of i, so the index equals the density: choosing index 13 writes byte 13 at
    // offset 34, which is what ABlockWindowWritesTheBlockShowsTheResultAndCloses waits for.
    static FieldDesc Density()
    {
        FieldDesc density = MakeField(u"density", u"cmbDensity", u"FormParaSet_Ivy_lblDensity", u"settings",
                                      FieldKind::Combo, Encoding::ItemIndex);
        density.at.offset = 34;
        density.at.width = 1;
        // The bound is inclusive, so the combo has 16 items, from "0" to "15".
        for (int i = 0; i <= 15; ++i)
            density.items << QString::number(i);
        return density;
    }
};

// Wraps the fixture form in a BlockParamWindow with no parent. The one placement puts the field's
// "settings" page on the tab named "tabSettings".
std::unique_ptr<BlockParamWindow> BlockWindow(FormContext context)
{
    return std::make_unique<BlockParamWindow>(
        std::make_unique<DensityBlockForm>(std::move(context)), QStringLiteral("T_frmParaSet_Fixture"),
        std::vector{PagePlacement{QStringLiteral("settings"), QStringLiteral("tabSettings"), QStringLiteral("_ParaSet")}},
        nullptr);
}

// Key presses as a user types them, through the edit's key filter.
void TypeKeys(QWidget *edit, const QString &keys)
{
    // Each character goes as its own KeyPress with key code 0 and the character as its text, so
    // only the text reaches the edit's key filter. In the Oak test, typing "-1x5a0" leaves "-150"
    // because the letters are dropped.
    for (const QChar key : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// Fixture for every window test here. Its helpers find controls by objectName and pace the event
// loop against the virtual printer's traffic.
class ParamWindowTest : public KvFormFixture {
protected:
    // Looks up a child by objectName and type. A miss records a failure that names the control and
    // returns null, so later uses of the result fail too.
    template <typename T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Runs the event loop until the window's buttons are enabled again after its read.
    void waitForRead(QWidget &window)
    {
        // Polls in 20 ms steps until three things hold: btnSet is enabled, the printer has
        // received something, and busyFor sees no new bytes. An enabled Set is not enough on its
        // own, because the loop goes on until the read has sent its first bytes. After 15 s it
        // returns quietly and the assertions that follow report what is missing.
        QDeadlineTimer deadline(15000);
        auto *set = window.findChild<QPushButton *>(QStringLiteral("btnSet"));
        do {
            Pause(20);
        } while ((!set->isEnabled() || printer->received().isEmpty() || busyFor(window)) && !deadline.hasExpired());
    }
    // Compares the received byte count before and after one 250 ms pause, so true means traffic is
    // still flowing. Each call adds that pause to waitForRead.
    bool busyFor(QWidget &window)
    {
        const qsizetype size = printer->received().size();
        Pause(250);
        (void)window;
        return printer->received().size() != size;
    }
};

// The expected values are what the virtual Oak100 printer reports by default. They check that the
// read filled each kind of control and hid the tabs this model lacks.
TEST_F(ParamWindowTest, OakWindowShowsWhatItReadAndSetsWhatWasChanged)
{
    start(QStringLiteral("Oak100"));
    T_frmParaSet_Oak window(nullptr, context(QStringLiteral("Oak100")));
    window.show();
    waitForRead(window);
    EXPECT_EQ(child<QComboBox>(window, "cmbDensity")->currentText(), "8");
    EXPECT_EQ(child<QComboBox>(window, "cmbProtocol")->currentText(), "TSPL");
    EXPECT_TRUE(child<QRadioButton>(window, "gpbPrintType_1")->isChecked());
    EXPECT_EQ(child<QLineEdit>(window, "txtIP1")->text(), "192");
    EXPECT_FALSE(child<QLineEdit>(window, "txtIP1")->isEnabled()); // DHCP on
    EXPECT_EQ(child<QStatusBar>(window, "StatusBarA")->currentMessage(), "All settings were read.");
    EXPECT_FALSE(child<QPushButton>(window, "btnSave")->isVisible()); // Heron only
    auto *tabs = child<QTabWidget>(window, "PageControl1");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(child<QWidget>(window, "tabBluetooth"))));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(child<QWidget>(window, "tabEthernet"))));

    // The tear-off edit takes digits and "-" only, and clamps when it is left.
    QLineEdit *tearOff = child<QLineEdit>(window, "txtTearOff");
    // Focus and a full selection make the typed keys replace the text the read put there, as a
    // user's typing would.
    tearOff->setFocus();
    tearOff->selectAll();
    TypeKeys(tearOff, QStringLiteral("-1x5a0"));
    EXPECT_EQ(tearOff->text(), "-150");
    emit tearOff->editingFinished(); // leaving the edit
    // Clamping on leaving: -150 lies below the lower bound of -120, so the edit ends at -120.
    // Heron's tip "(-120~120)" shows the same range.
    EXPECT_EQ(tearOff->text(), "-120");
    // Ctrl+A selects all, as in any edit: the key rule filters typing, not shortcuts.
    tearOff->deselect();
    // The event carries the Control modifier and a non-digit text. A selection of "-120"
    // afterwards shows the key rule passed it on instead of dropping it as a typed character.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QCoreApplication::sendEvent(tearOff, &selectAll);
    EXPECT_EQ(tearOff->selectedText(), "-120");

    auto *density = child<QComboBox>(window, "cmbDensity");
    // setCurrentIndex does not emit activated in Qt, so the test emits it by hand. That way the
    // window's handlers for a user's choice run.
    density->setCurrentIndex(11);
    emit density->activated(11);
    // Clearing first means sent holds only the Set's traffic and none of the read's.
    printer->clearReceived();
    child<QPushButton>(window, "btnSet")->click();
    // The traffic up to the reset_printer line that ends the Set. The checks fix the order: the
    // ppl line comes first, and the tear-off is the last value, followed directly by save_param
    // and reset_printer.
    const QByteArray sent = receivedThrough(DoLine("reset_printer"));
    EXPECT_TRUE(sent.startsWith(SetLine("ppl", "tsc")));
    EXPECT_TRUE(sent.contains(SetLine("density", "11")));
    EXPECT_TRUE(sent.contains(SetLine("tear_off", "-120") + DoLine("save_param") + DoLine("reset_printer")));
    // A successful Set closes the window and shows one info box: the _ParaSet_OK text and the
    // msgSRP text joined by a newline.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages->texts(MessageKind::Info),
              QStringList{LangText(QStringLiteral("_ParaSet_OK")) + "\n" + LangText(QStringLiteral("msgSRP"))});
}

// A read that left settings unknown says so in the status line, naming them; a Set on a
// printer that went away keeps the window and the user's values and says it was not saved;
// the Set that works says "saved" as every window does.
TEST_F(ParamWindowTest, OakWindowNamesWhatWasNotReadAndKeepsTheEditsWhenTheSetFails)
{
    // The printer reports an empty speed, so the read leaves that setting unknown. The status line
    // must then end with the print-speed label.
    start(QStringLiteral("Oak100"), {{"speed", ""}});
    T_frmParaSet_Oak window(nullptr, context(QStringLiteral("Oak100")));
    window.show();
    waitForRead(window);
    const QString status = child<QStatusBar>(window, "StatusBarA")->currentMessage();
    // section('{', 0, 0) keeps the text before the first placeholder brace, the fixed part of a
    // message whose rest is filled in when it is shown.
    const QString notRead = LangText(QStringLiteral("_ParaRead_Some")).section('{', 0, 0);
    EXPECT_TRUE(status.contains(notRead) && status.endsWith(LangText(QStringLiteral("FormParaSet_Willow_lblPrintSpeed"))))
        << status.toStdString();

    auto *density = child<QComboBox>(window, "cmbDensity");
    density->setCurrentIndex(11);
    emit density->activated(11);
    // The printer drops the connection partway through, so the Set's write fails after the read
    // has succeeded.
    printer->setFault(sim::Fault::DisconnectAfter, 1);
    // Clearing makes the error list hold only what this Set reports.
    messages->clear();
    child<QPushButton>(window, "btnSet")->click();
    const QStringList errors = messages->texts(MessageKind::Error);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().startsWith(LangText(QStringLiteral("_ParaSet_NotSaved")).section('{', 0, 0)))
        << errors.last().toStdString();
    EXPECT_TRUE(errors.last().contains(LangText(QStringLiteral("_Err_WriteData")))) << errors.last().toStdString();
    EXPECT_TRUE(messages->texts(MessageKind::Info).isEmpty());
    EXPECT_TRUE(window.isVisible());
    // After the failed Set, the user's choice of 11 is still shown and Set is enabled again, so
    // the same edit can be sent again without reopening the window.
    EXPECT_EQ(density->currentIndex(), 11);
    EXPECT_TRUE(child<QPushButton>(window, "btnSet")->isEnabled());

    // With the fault cleared, the same window sends the kept value 11 and then closes with the
    // usual success box.
    printer->clearFaults();
    messages->clear();
    child<QPushButton>(window, "btnSet")->click();
    EXPECT_TRUE(receivedThrough(DoLine("reset_printer")).contains(SetLine("density", "11")));
    EXPECT_EQ(messages->texts(MessageKind::Info),
              QStringList{LangText(QStringLiteral("_ParaSet_OK")) + "\n" + LangText(QStringLiteral("msgSRP"))});
    EXPECT_FALSE(window.isVisible());
}

// Save to file writes what was read; Load from file fills the fields, marks those that differ
// from the printer and sends nothing until Set.
TEST_F(ParamWindowTest, SaveAndLoadAFileThroughTheWindowsButtons)
{
    start(QStringLiteral("Oak100"));
    T_frmParaSet_Oak window(nullptr, context(QStringLiteral("Oak100")));
    QTemporaryDir dir;
    QString chosen;
    // The chooser stands in for the file dialog. It returns whatever chosen holds at the moment of
    // each click and ignores its bool argument.
    window.setFileChooser([&chosen](bool) { return chosen; });
    window.show();
    waitForRead(window);
    // The path has no extension; the saved file appears with ".ini" added, as the open below
    // expects.
    chosen = dir.filePath(QStringLiteral("oak"));
    child<QPushButton>(window, "btnSaveFile")->click();
    QFile saved(chosen + QStringLiteral(".ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("density=8"));

    QFile site(dir.filePath(QStringLiteral("site.ini")));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    // A file with one key only. Density differs from the printer's 8, so one setting is counted
    // and its label is made bold.
    site.write("density=12\n");
    site.close();
    chosen = site.fileName();
    printer->clearReceived();
    child<QPushButton>(window, "btnLoadFile")->click();
    EXPECT_EQ(child<QComboBox>(window, "cmbDensity")->currentText(), "12");
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("lblDensity"))->font().bold());
    EXPECT_TRUE(child<QStatusBar>(window, "StatusBarA")->currentMessage().startsWith("Loaded: 1 setting(s) differ"))
        << child<QStatusBar>(window, "StatusBarA")->currentMessage().toStdString();
    // The pause gives any stray traffic time to arrive before the test checks that the load sent
    // nothing and that the printer still holds 8.
    Pause(300);
    EXPECT_EQ(printer->received(), QByteArray()) << "nothing is sent until Set";
    EXPECT_EQ(printer->value(QStringLiteral("density")), "8");

    // Only Set sends the loaded value, and afterwards the printer holds 12.
    child<QPushButton>(window, "btnSet")->click();
    receivedThrough(DoLine("reset_printer"));
    EXPECT_EQ(printer->value(QStringLiteral("density")), "12");
}

TEST_F(ParamWindowTest, ChoosingZplRefillsDensityAndCodePages)
{
    start(QStringLiteral("Oak100"));
    T_frmParaSet_Oak window(nullptr, context(QStringLiteral("Oak100")));
    window.show();
    waitForRead(window);
    auto *protocol = child<QComboBox>(window, "cmbProtocol");
    // Index 1 is the ZPL entry. Choosing it makes the window swap in its ZPL density list of 31
    // items with "15" selected, and a code-page list of 22 items with the first selected.
    protocol->setCurrentIndex(1);
    emit protocol->activated(1);
    EXPECT_EQ(child<QComboBox>(window, "cmbDensity")->count(), 31);
    EXPECT_EQ(child<QComboBox>(window, "cmbDensity")->currentText(), "15");
    EXPECT_EQ(child<QComboBox>(window, "cmbCodepage")->count(), 22);
    EXPECT_EQ(child<QComboBox>(window, "cmbCodepage")->currentIndex(), 0);
}

TEST_F(ParamWindowTest, HeronWindowOffersItsExtrasInMillimetres)
{
    start(QStringLiteral("Heron"));
    // Heron opens the same Oak window class. The model decides the extras: a visible Save button,
    // the print width of 104 and the tear-off tip.
    T_frmParaSet_Oak window(nullptr, context(QStringLiteral("Heron")));
    window.show();
    waitForRead(window);
    EXPECT_TRUE(child<QPushButton>(window, "btnSave")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window, "txtZPrintWidth")->text(), "104");
    EXPECT_EQ(child<QLabel>(window, "tip_txtTearOff")->text(), "(-120~120)");
}

TEST_F(ParamWindowTest, BeechRefusesAShortPinAndSendsNothing)
{
    start(QStringLiteral("Beech"));
    T_frmParaSet_Beech window(nullptr, context(QStringLiteral("Beech")));
    window.show();
    waitForRead(window);
    // The name shown is only the part before the suffix the printer reports.
    EXPECT_EQ(child<QLineEdit>(window, "txtBTName")->text(), "BEECH"); // "-A1B2" cut off
    EXPECT_EQ(child<QLabel>(window, "Label3")->text(), "-120~+120");
    // Its two tabs are told apart.
    auto *tabs = child<QTabWidget>(window, "PageControl1");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(child<QWidget>(window, "tabRelease"))), "Anti-stick release");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(child<QWidget>(window, "tabSettings"))), "Printer Settings");
    QLineEdit *pin = child<QLineEdit>(window, "txtBTPWD");
    // Two digits, set and then confirmed with editingFinished as if the user left the edit. The
    // Set must refuse it with the PIN message, keep the window open, and send nothing within 200
    // ms.
    pin->setText(QStringLiteral("12"));
    emit pin->editingFinished();
    printer->clearReceived();
    child<QPushButton>(window, "btnSet")->click();
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList({"The Bluetooth PIN must have exactly 4 digits."}));
    EXPECT_TRUE(window.isVisible());
    Pause(200);
    EXPECT_TRUE(printer->received().isEmpty());
}

// One PIN rule for every window with a Bluetooth PIN, whatever its transport: four digits or
// nothing is sent.
TEST_F(ParamWindowTest, EveryWindowWithAPinRefusesOtherThanFourDigits)
{
    // A model to start and a factory for its window. The Birch window is a BlockParamWindow built
    // from its form's class name, while the other two have their own classes.
    struct Case {
        const char *model;
        std::function<std::unique_ptr<ParamWindow>(FormContext)> open;
    };
    const Case cases[] = {
        {"Birch-BT", [](FormContext c) { return std::make_unique<BlockParamWindow>("T_frmParaSet_Birch", nullptr, c); }},
        {"Alder-BT", [](FormContext c) { return std::make_unique<T_frmParaSet_Alder>(nullptr, c); }},
        {"Beech", [](FormContext c) { return std::make_unique<T_frmParaSet_Beech>(nullptr, c); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        start(QString::fromLatin1(c.model));
        // The window lives only for one pass of the loop, and each pass starts its own printer for
        // its model.
        const std::unique_ptr<ParamWindow> window = c.open(context(QString::fromLatin1(c.model)));
        window->show();
        waitForRead(*window);
        QLineEdit *pin = child<QLineEdit>(*window, "txtBTPWD");
        // An assertion, not an expectation: a disabled PIN edit would make the refusal below prove
        // nothing, so the whole test stops there.
        ASSERT_TRUE(pin->isEnabled());
        pin->setText(QStringLiteral("123"));
        emit pin->editingFinished();
        // Both are cleared so the checks see only this Set's messages and traffic.
        messages->clear();
        printer->clearReceived();
        child<QPushButton>(*window, "btnSet")->click();
        EXPECT_EQ(messages->texts(MessageKind::Error), QStringList({"The Bluetooth PIN must have exactly 4 digits."}));
        EXPECT_TRUE(window->isVisible());
        Pause(200);
        EXPECT_TRUE(printer->received().isEmpty());
    }
}

TEST_F(ParamWindowTest, ClosingTheWindowWhileItReadsSendsNothingMore)
{
    start(QStringLiteral("Oak100"));
    // With 40 ms per reply the read is slow enough that 150 ms after show it is still running when
    // Close is clicked.
    printer->setLatencyMs(40);
    auto window = std::make_unique<T_frmParaSet_Oak>(nullptr, context(QStringLiteral("Oak100")));
    window->show();
    Pause(150); // the read has begun
    child<QPushButton>(*window, "btnClose")->click();
    // Lets the traffic settle before the snapshot. Everything received after atClose, including
    // after the window is destroyed, must be nothing, and no setval line may ever have gone out.
    waitForRead(*window);
    const QByteArray atClose = printer->received();
    window.reset();
    Pause(300);
    EXPECT_EQ(printer->received(), atClose);
    EXPECT_FALSE(atClose.contains("setval"));
}

TEST_F(ParamWindowTest, ABlockWindowWhoseReadFailedClosesItselfAfterItsBox)
{
    start(QStringLiteral("Cedar"));
    // Every reply fails its checksum, so the read fails. The window then shows "Checksum error"
    // and closes itself through tmrClose after 100 ms, with the result Rejected.
    printer->setFault(sim::Fault::BadChecksum);
    const auto window = BlockWindow(context(QStringLiteral("Cedar")));
    window->show();
    // WaitFor polls the condition every 5 ms for at most 5000 ms and returns whether it came true.
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }, 5000, 5));
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Checksum error"});
    EXPECT_EQ(window->findChild<QTimer *>(QStringLiteral("tmrClose"))->interval(), 100);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // The failed read must not go on to send ZZZCW.
    EXPECT_FALSE(printer->received().contains("ZZZCW"));
}

TEST_F(ParamWindowTest, ABlockWindowWritesTheBlockShowsTheResultAndCloses)
{
    start(QStringLiteral("Cedar"));
    const auto window = BlockWindow(context(QStringLiteral("Cedar")));
    window->show();
    waitForRead(*window);
    auto *density = child<QComboBox>(*window, "cmbDensity");
    // The combo's index after the read equals byte 34 of the printer's block, which confirms the
    // offset the field declares.
    EXPECT_EQ(density->currentIndex(), uchar(printer->block()[34]));
    density->setCurrentIndex(13);
    emit density->activated(13);
    child<QPushButton>(*window, "btnSet")->click();
    // Waits for the printer's own block to hold 13 at offset 34. The window then shows the saved
    // message and closes, accepted.
    ASSERT_TRUE(WaitFor([&] { return printer->block()[34] == 13; }, 3000, 5));
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{"The settings were saved to the printer."});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

// Every caption filled and no caption cut short, in English and Chinese; with
// TREL_SCREENSHOT_DIR set each tab is also saved there as a picture (run under Xvfb for the
// screenshots of the documentation). One case per window and language, so the test shards
// share them out.
struct CaptionCase {
    // Which virtual printer the case starts.
    const char *model;
    // Values that override the printer's defaults. Heron's {"ppl", "dpl"} gives its DPL case, and
    // a non-empty map adds DPL to the case's name.
    std::map<QString, QString> values;
    // The LangID to set, 1033 for English or 2052 for Chinese.
    const char *language;
    // The form class to open as a BlockParamWindow. When it is null, OpenCaptionCaseWindow picks a
    // window class by model.
    const char *blockForm = nullptr;
};

// Each model and language pair appears once. The caption test runs one case per entry, and the fit
// test walks the same list filtered by language.
const CaptionCase captionCases[] = {{"Oak100", {}, "1033"},
                                    {"Heron", {{"ppl", "dpl"}}, "1033"},
                                    {"Beech", {}, "1033"},
                                    {"Cedar", {}, "1033", "T_frmParaSet_Cedar"},
                                    {"Maple", {}, "1033", "T_frmParaSet_Maple"},
                                    {"Beryl", {}, "1033", "T_frmParaSet_Willow"},
                                    {"Birch-BT", {}, "1033", "T_frmParaSet_Birch"},
                                    {"Sumac-E", {}, "1033", "T_frmParaSet_Sumac"}, // no language group
                                    {"Rowan58", {}, "1033", "T_frmParaSet_Rowan"},
                                    {"Pine", {}, "1033", "T_frmParaSet_Pine"},
                                    {"Myrtle-BT", {}, "1033", "T_frmParaSet_Myrtle"},
                                    {"Alder-W", {}, "1033"},
                                    {"Hazel-C", {}, "1033"},
                                    {"Oak100", {}, "2052"},
                                    {"Heron", {{"ppl", "dpl"}}, "2052"},
                                    {"Beech", {}, "2052"},
                                    {"Cedar", {}, "2052", "T_frmParaSet_Cedar"},
                                    {"Rowan58", {}, "2052", "T_frmParaSet_Rowan"}, // a receipt model
                                    {"Beryl", {}, "2052", "T_frmParaSet_Willow"},
                                    {"Birch-BT", {}, "2052", "T_frmParaSet_Birch"},
                                    {"Pine", {}, "2052", "T_frmParaSet_Pine"},
                                    {"Myrtle-BT", {}, "2052", "T_frmParaSet_Myrtle"},
                                    {"Alder-W", {}, "2052"},
                                    {"Hazel-C", {}, "2052"}};

// gtest calls this to print a case in its messages instead of dumping the raw struct.
void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.model << (c.values.empty() ? "" : " DPL") << " " << c.language;
}

// "Birch-BT" in Chinese reads "BirchBT_Chinese"; Heron in its DPL language gets "Dpl".
std::string CaptionCaseName(const ::testing::TestParamInfo<CaptionCase> &info)
{
    // Only alphanumeric characters of the model are kept, because gtest test names allow no "-".
    // For example, Heron with values in 1033 gives "HeronDpl_English".
    std::string name;
    for (const char *c = info.param.model; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    if (!info.param.values.empty())
        name += "Dpl";
    return name + (std::string(info.param.language) == "2052" ? "_Chinese" : "_English");
}

class ParamWindowCaptionTest : public ParamWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

// The window of a case, on the printer the test started.
std::unique_ptr<ParamWindow> OpenCaptionCaseWindow(const CaptionCase &c, const FormContext &context)
{
    const QString model = QString::fromLatin1(c.model);
    if (c.blockForm) {
        ProtocolType = DetectProtocol(model);
        return std::make_unique<BlockParamWindow>(QString::fromLatin1(c.blockForm), nullptr, context);
    }
    if (model == QLatin1String("Beech"))
        return std::make_unique<T_frmParaSet_Beech>(nullptr, context);
    if (model == QLatin1String("Alder-W"))
        return std::make_unique<T_frmParaSet_Alder>(nullptr, context);
    if (model == QLatin1String("Hazel-C"))
        return std::make_unique<T_frmParaSet_Hazel>(nullptr, context);
    return std::make_unique<T_frmParaSet_Oak>(nullptr, context);
}

// On a 1366 x 768 screen (728 left by the task bar) every parameter window opens whole, Set and
// Close on the screen; Beech's tall tabs scroll.
TEST_F(ParamWindowTest, EveryParameterWindowFitsA1366By768Screen)
{
    // The usable screen area, 1366 by 728. The window's height excludes its frame, so 30 px of
    // title bar are added: a window may be at most 698 px tall.
    const QSize room(1366, 728);
    constexpr int titleBar = 30;
    // Makes the screen-fitting code size windows for this area. It is reset to std::nullopt at the
    // end so later tests see the real screen.
    SetScreenRoomForTests(room);
    for (const char *language : {"1033", "2052"}) {
        // LangID is set before any window of that language is built, and only cases of that
        // language run in this pass.
        LangID = QString::fromLatin1(language);
        for (const CaptionCase &c : captionCases) {
            if (std::string(c.language) != language)
                continue;
            SCOPED_TRACE(std::string(c.model) + " " + language);
            const QString model = QString::fromLatin1(c.model);
            start(model, c.values);
            std::unique_ptr<ParamWindow> window = OpenCaptionCaseWindow(c, context(model));
            window->resize(window->sizeHint());
            window->show();
            waitForRead(*window);
            // Resized again after the read, since the read can change which controls and tabs show
            // (Oak hides its Bluetooth tab). It is then measured at its preferred size.
            window->resize(window->sizeHint());
            EXPECT_LE(window->width(), room.width());
            EXPECT_LE(window->height() + titleBar, room.height());
            for (const char *name : {"btnSet", "btnClose"}) {
                auto *button = child<QPushButton>(*window, name);
                // The button's rectangle in the window's coordinates must lie wholly inside the
                // window's rectangle.
                const QRect inWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(window->rect().contains(inWindow)) << name;
            }
            // The window goes first, then the connection and port are closed, before the next case
            // starts its own printer.
            window.reset();
            connection.Close();
            Tspl_PortClose();
        }
    }
    SetScreenRoomForTests(std::nullopt);
}

// Option lists say what the Chinese says: 关闭/打开 switch a function off and on, so the
// English reads "Off"/"On", never the cover's "Closed"/"Open" or the window's "Close".
TEST_F(ParamWindowTest, OnOffOptionListsReadAsOnAndOffInBothLanguages)
{
    struct Case {
        const char *model;
        const char *language;
        const char *combo;
        QStringList items;
    };
    const Case cases[] = {
        {"Hazel-C", "1033", "cmbCutters", {"Off", "On"}},
        {"Hazel-C", "2052", "cmbCutters", {QString::fromUtf8("关闭"), QString::fromUtf8("打开")}},
        {"Alder-W", "1033", "cmbBoxPosition", {"Off", "Disable"}},
        {"Alder-W", "2052", "cmbBoxPosition", {QString::fromUtf8("关闭"), QString::fromUtf8("禁用")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.language);
        LangID = QString::fromLatin1(c.language);
        const QString model = QString::fromLatin1(c.model);
        start(model);
        // The windows are built but never shown or read, so the option lists are checked as the
        // windows first make them.
        std::unique_ptr<ParamWindow> window;
        if (model == QLatin1String("Hazel-C"))
            window = std::make_unique<T_frmParaSet_Hazel>(nullptr, context(model));
        else
            window = std::make_unique<T_frmParaSet_Alder>(nullptr, context(model));
        auto *combo = child<QComboBox>(*window, c.combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items);
    }
    // LangID is still 2052 from the last case, so LangText returns the Chinese text of the Hazel
    // paper row's label.
    EXPECT_EQ(LangText("FormParaSet_Hazel_lblPaperDetect"), QString::fromUtf8("纸张检测")) << "the Hazel paper row";
}

TEST_P(ParamWindowCaptionTest, EveryCaptionIsFilledAndNothingIsClipped)
{
    const CaptionCase &c = GetParam();
    const QString screenshots = qEnvironmentVariable("TREL_SCREENSHOT_DIR");
    // The language is set before the window is built so that its captions are in that language.
    LangID = QString::fromLatin1(c.language);
    const QString model = QString::fromLatin1(c.model);
    start(model, c.values);
    std::unique_ptr<ParamWindow> window = OpenCaptionCaseWindow(c, context(model));
    window->show();
    waitForRead(*window);
    EXPECT_FALSE(window->windowTitle().isEmpty());
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (!tabs->isTabVisible(tab))
            continue;
        // Each visible tab is made current so its controls become visible. The 30 ms pause lets
        // layout run before widths are measured.
        tabs->setCurrentIndex(tab);
        Pause(30);
        EXPECT_FALSE(tabs->tabText(tab).isEmpty());
        for (QLabel *label : window->findChildren<QLabel *>()) {
            // Hidden controls, including those on other tabs, are skipped. lblTip_ReleasePaper is
            // skipped by name, so it may be empty or narrower than its text.
            if (!label->isVisible() || label->objectName() == QLatin1String("lblTip_ReleasePaper"))
                continue;
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
            // A width below the size hint means the caption would be cut short.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        }
        for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
            if (!box->isVisible())
                continue;
            EXPECT_FALSE(box->title().isEmpty()) << box->objectName().toStdString();
        }
        if (!screenshots.isEmpty())
            window->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                    .arg(screenshots, model + (c.values.empty() ? QString() : QStringLiteral("-DPL")),
                                         QString::fromLatin1(c.language), tabs->widget(tab)->objectName()));
    }
    window.reset();
    connection.Close();
    Tspl_PortClose();
}

// One test per caption case, named by CaptionCaseName, so test shards can share the cases out.
INSTANTIATE_TEST_SUITE_P(Windows, ParamWindowCaptionTest, ::testing::ValuesIn(captionCases), CaptionCaseName);

TEST_F(ParamWindowTest, TheCedarWindowStaysOpenOnAFailedReadAndWritesOnlyWhatWasChanged)
{
    start(QStringLiteral("Cedar"));
    // The same bad-checksum read as the fixture form's. The Cedar window, unlike that one, stays
    // open, shows one _Err_NotRead box and selects nothing in the density combo.
    printer->setFault(sim::Fault::BadChecksum);
    BlockParamWindow window(QStringLiteral("T_frmParaSet_Cedar"), nullptr, context(QStringLiteral("Cedar")));
    window.show();
    waitForRead(window);
    Pause(300); // longer than the 100 ms a closing block window waits
    EXPECT_TRUE(window.isVisible());
    // Nothing is shown of the zero block, and the box says why.
    ASSERT_EQ(messages->texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(messages->texts(MessageKind::Error)[0].startsWith(LangText(QStringLiteral("_Err_NotRead")).section('{', 0, 0)));
    auto *density = child<QComboBox>(window, "cmbDensity");
    EXPECT_EQ(density->currentIndex(), -1);

    // The block before the write. Byte 132 is compared against it afterwards to show that an
    // unchanged setting keeps the printer's value.
    const QByteArray stored = printer->block();
    printer->clearFaults();
    density->setCurrentIndex(5);
    emit density->activated(5);
    child<QPushButton>(window, "btnSet")->click();
    ASSERT_TRUE(WaitFor([&] { return printer->block()[34] == 5; }, 3000, 5));
    EXPECT_EQ(printer->block()[132], stored[132]); // not changed: the printer's own speed
    // Bytes 9 to 18, ten bytes, are kept as the printer holds them.
    EXPECT_EQ(printer->block().mid(9, 10), "Cedar-0035"); // not shown: read again before the write
    EXPECT_FALSE(window.isVisible());
}

// One window per block layout, driven by objectName: a control changed as a user changes it
// reaches the printer's block at the layout's offset.
TEST_F(ParamWindowTest, EachBlockLayoutsWindowWritesWhatItsControlShows)
{
    struct Case {
        const char *form;
        const char *model;
        // How the control is driven follows from its type, as found at run time below.
        const char *control; // a combo, an edit, a radio button or an address part
        const char *input;   // combo item index, edit text, or "click"
        int offset;
        // Hex of the bytes expected at offset. Spruce's "999" becomes FF, that is 255, and Pine's
        // "95" becomes 59, that is 89.
        const char *bytes;
    };
    const Case cases[] = {
        {"T_frmParaSet_Maple", "Maple", "txtLabelMinLength", "62", 134, "F001"},
        {"T_frmParaSet_Spruce", "Spruce", "txtIP4", "999", 91, "FF"}, // clamped when left
        {"T_frmParaSet_Myrtle", "Myrtle-BT", "cmbCharacterMode", "0", 67, "00"},
        {"T_frmParaSet_Rowan", "Rowan58", "cmbVoltage", "16", 62, "C207"},
        {"T_frmParaSet_Willow", "Beryl", "cmbJudgePaperMode", "2", 58, "0203"},
        {"T_frmParaSet_Pine", "Pine", "txtOriginX", "95", 12, "59"}, // clamped to 89 when left
        {"T_frmParaSet_Birch", "Birch-BT", "gpbReprintWhenError_0", "click", 76, "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const QString model = QString::fromLatin1(c.model);
        start(model);
        // Each layout's window is built with the protocol detected for its model.
        ProtocolType = DetectProtocol(model);
        BlockParamWindow window(QString::fromLatin1(c.form), nullptr, context(model));
        window.show();
        waitForRead(window);
        QWidget *control = child<QWidget>(window, c.control);
        ASSERT_TRUE(control);
        // A combo gets its index and activated; an edit gets its text and editingFinished, so the
        // window's clamp on leaving runs; anything else is clicked as a button.
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            const int index = QByteArray(c.input).toInt();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(QString::fromLatin1(c.input));
            emit edit->editingFinished();
        } else {
            qobject_cast<QAbstractButton *>(control)->click();
        }
        child<QPushButton>(window, "btnSet")->click();
        const QByteArray expected = QByteArray::fromHex(c.bytes);
        // Compares only the layout's slice of the printer's block. On a timeout it prints the
        // bytes that are there, as hex.
        EXPECT_TRUE(WaitFor([&] { return printer->block().mid(c.offset, expected.size()) == expected; }, 3000, 5))
            << printer->block().mid(c.offset, expected.size()).toHex().toStdString();
        EXPECT_FALSE(window.isVisible());
        // Closed before the next case starts another printer.
        connection.Close();
        Tspl_PortClose();
    }
}

TEST_F(ParamWindowTest, TheBirchWindowStaysOpenWithSetOffAfterAFailedReadAndFollowsTheDetectionMode)
{
    start(QStringLiteral("Birch-BT"));
    printer->setFault(sim::Fault::BadChecksum);
    BlockParamWindow failed(QStringLiteral("T_frmParaSet_Birch"), nullptr, context(QStringLiteral("Birch-BT")));
    failed.show();
    // Waits for the error box first. The 300 ms that follow would let a closing block window
    // close, so a window still visible afterwards with Set disabled is the Birch behaviour.
    ASSERT_TRUE(WaitFor([&] { return !messages->texts(MessageKind::Error).isEmpty(); }, 5000, 5));
    Pause(300); // longer than the 100 ms a closing block window waits
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Checksum error"});
    EXPECT_TRUE(failed.isVisible());
    EXPECT_FALSE(child<QPushButton>(failed, "btnSet")->isEnabled());
    failed.close();

    printer->clearFaults();
    BlockParamWindow window(QStringLiteral("T_frmParaSet_Birch"), nullptr, context(QStringLiteral("Birch-BT")));
    window.show();
    waitForRead(window);
    auto *mode = child<QComboBox>(window, "cmbDetectionMode");
    // After a good read, detection mode 1 leaves the reprint option enabled. Choosing mode 0
    // disables both reprint radio groups.
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_TRUE(child<QWidget>(window, "gpbReprintWhenError_0")->isEnabled());
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    EXPECT_FALSE(child<QWidget>(window, "gpbReprintWhenError_0")->isEnabled());
    EXPECT_FALSE(child<QWidget>(window, "gpbPrintReprint_0")->isEnabled());
}

TEST_F(ParamWindowTest, AlderWindowFollowsTheWifiModeAndBarsTheSetAfterAFailedRead)
{
    start(QStringLiteral("Alder-W"));
    // The scan works on the bound printer's connection object, as in the running utility.
    const bool createdTrelVar = !TrelVar;
    if (createdTrelVar)
        TrelVar = std::make_unique<TTrelVar>();
    // The scan needs a printer bound on the network port the test opened.
    TrelVar->CurPrt->BindPrinter(CurPortDescriptor, QStringLiteral("NET"), QStringLiteral("Alder-W"),
                                 QStringLiteral("Alder-W"));
    T_frmParaSet_Alder window(nullptr, context(QStringLiteral("Alder-W")));
    window.show();
    waitForRead(window);
    auto *tabs = child<QTabWidget>(window, "PageControl1");
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(child<QWidget>(window, "tabWifi"))));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(child<QWidget>(window, "tabBluetooth"))));
    EXPECT_EQ(child<QComboBox>(window, "cmbWifiSTA_WifiName")->currentText(), "Office");
    EXPECT_EQ(child<QLineEdit>(window, "txtWPWD")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(window, "txtWMAC1")->text(), "0A");
    // The scan button is checked only once the Wi-Fi tab is current, because widgets on other tabs
    // are not visible.
    tabs->setCurrentWidget(child<QWidget>(window, "tabWifi"));
    auto *scan = child<QPushButton>(window, "btnWifiSTA_WifiName_Scan");
    EXPECT_TRUE(scan->isVisible());
    auto *name = child<QComboBox>(window, "cmbWifiSTA_WifiName");
    // Shortens the pauses the scan makes, and is restored right after so later waits keep their
    // length.
    SetPauseScale(0.05);
    scan->click();
    SetPauseScale(1.0);
    EXPECT_EQ(name->count(), 3);
    // The third network name has non-ASCII characters, which must arrive intact in the combo.
    EXPECT_EQ(name->itemText(2), QStringLiteral("Café Ü"));
    EXPECT_EQ(name->currentText(), "Office"); // found by the scan, so it stays
    if (const QString screenshots = qEnvironmentVariable("TREL_SCREENSHOT_DIR"); !screenshots.isEmpty()) {
        name->showPopup();
        Pause(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(screenshots + QStringLiteral("/Alder-W-") + LangID +
                                                             QStringLiteral("-scan.png"));
        name->hidePopup();
    }
    auto *mode = child<QComboBox>(window, "cmbWifiMode");
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    // Gives the mode change time to hide the scan button; the chosen network name stays as it was.
    Pause(50);
    EXPECT_FALSE(scan->isVisible());
    EXPECT_EQ(child<QComboBox>(window, "cmbWifiSTA_WifiName")->currentText(), "Office");
    // Window, bound printer, TrelVar if created here, connection and port are all closed before
    // the second printer starts.
    window.close();
    TrelVar->CurPrt->Close();
    if (createdTrelVar)
        TrelVar.reset();
    connection.Close();
    Tspl_PortClose();

    start(QStringLiteral("Alder-E"));
    // A read whose key fails, so the Alder-E window gets an error instead of data.
    printer->setFault(sim::Fault::KeyFails, 0x64);
    T_frmParaSet_Alder failed(nullptr, context(QStringLiteral("Alder-E")));
    failed.show();
    QDeadlineTimer deadline(10000);
    while (messages->count(MessageKind::Error) == 0 && !deadline.hasExpired())
        Pause(20);
    // After the first error box, 50 ms more, so that a second box would also be counted. Exactly
    // one _Err_ReadData box is expected, with Set disabled and the window still open.
    Pause(50);
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{LangText(QStringLiteral("_Err_ReadData"))});
    EXPECT_FALSE(child<QPushButton>(failed, "btnSet")->isEnabled());
    EXPECT_TRUE(failed.isVisible());
}

TEST_F(ParamWindowTest, TheRegistryOpensEachDescribedWindow)
{
    // Fills the registry, then every form class the descriptions name must be registered.
    RegisterParameterWindows();
    const QStringList classes = DescribedFormClasses();
    EXPECT_EQ(classes.size(), 22); // Oak, Beech, Alder, Hazel and the eighteen block forms
    for (const QString &name : classes)
        EXPECT_TRUE(IsWindowRegistered(name)) << name.toStdString();
    // Empties the registry so later tests start without these registrations.
    ClearWindowRegistryForTests();
}

} // namespace
