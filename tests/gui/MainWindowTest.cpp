/*
 * Drives the label utility's main window through a scripted printer library and a recording
 * message sink, in a throwaway program folder that holds the shipped configuration files. Each
 * test writes its printer list and may write other settings files, then starts the window through
 * the same steps as the program: command line, start-up routine, global objects, window. The tests
 * cover row selection and which function buttons show and where, the extra buttons chosen by port
 * and model, the window-registry buttons, list editing, language switching, window geometry, and
 * the error messages for files that cannot be read or written. TearDown undoes the global state in
 * reverse order, so every test starts clean.
 */
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "paths/TestPaths.h"
#include "session/PrinterSelection.h"
#include "session/StartUp.h"
#include "session/TrelVar.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPrinterLibrary.h"
#include "core/BuildSettings.h"
#include "ui/main/FormAbout.h"
#include "ui/main/FormMain_Label.h"
#include "ui/main/FormReceiptTest.h"
#include "ui/main/WindowRegistry.h"
#include "ui/params/ParamWindows.h"
#include "ui/service/ServiceWindows.h"
#include "ui/transfer/FormDLF.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include "core/Pause.h"
#include <gtest/gtest.h>

namespace {

// A program folder with the shipped configuration, a printer list of the test's rows, and
// the main window brought up as the program does; the printer libraries are scripted.
class MainWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The developer folder and the per-user data folder both point into temporary folders.
        // Settings written during a test, such as the stored window size, therefore never reach
        // the real user profile.
        qputenv("TREL_DEV_FOLDER", devDir.path().toUtf8());
        qputenv("LOCALAPPDATA", dataDir.path().toUtf8());
        SetAppPath(appDir.path());
        // AppFilesPath is joined to file names with no separator, so it is used as a path that
        // already ends in one. It is derived from the app path set on the line above.
        QDir().mkpath(AppFilesPath);
        const QDir shipped(TrelSourceDir() + QStringLiteral("/files"));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), AppFilesPath + name);
    }
    void TearDown() override
    {
        // The window is destroyed before the registry is cleared and the program is shut down.
        // SetPauseScale(1) undoes the zero scale that a test may have set, and LangID is cleared
        // so the next start loads the language again.
        window.reset();
        ClearWindowRegistryForTests();
        SetPauseScale(1);
        ShutDownRoutine();
        MainWindowDestroySteps();
        qunsetenv("TREL_DEV_FOLDER");
        qunsetenv("LOCALAPPDATA");
        SetAppPath(QString());
        LangID.clear();
    }
    void writeFile(const QString &name, const QByteArray &text) const
    {
        QFile file(AppFilesPath + name);
        // Truncate replaces any shipped file of the same name completely.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void open(const QByteArray &printerList)
    {
        writeFile("PrinterList.txt", printerList);
        start();
    }
    void start()
    {
        // One parsed command line, with a program path and "-EN", is handed to the start-up
        // routine, to the global objects and to the window, in that order.
        const CommandLine commandLine = ParseCommandLine({"/opt/trel", "-EN"});
        StartUpRoutine(commandLine);
        CreateGlobalObjects(commandLine);
        window = std::make_unique<T_frmMain_Label>(commandLine);
        window->show();
    }
    template <typename T = QPushButton> T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        // A missing child is reported with its name, but the helper still returns null.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // isHidden() tells only whether the widget was hidden itself. A button on a page that is not
    // showing still counts as shown, which isVisible() would not allow.
    bool shown(const QString &name) const { return !child<QWidget>(name)->isHidden(); }
    void selectRow(int row) const
    {
        auto *list = child<QTreeWidget>("lvPrinterList");
        // Setting the current item goes through the window's own selection handling, so the
        // buttons and globals are updated as they would be for a click.
        list->setCurrentItem(list->topLevelItem(row));
    }
    QByteArray fileText() const
    {
        QFile file(AppFilesPath + "PrinterList.txt");
        // A list that cannot be opened reads as an empty byte array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir devDir, dataDir, appDir;
    MessagesRecorder messages;
    ScriptedLibraries libraries;
    std::unique_ptr<T_frmMain_Label> window;
};

TEST_F(MainWindow, FirstShowListsTheRowsCaptionsAndSelectsTheFirst)
{
    open("Oak100|USB|USB|front desk|0\nHazel|NET|NET,127.0.0.9\n");
    auto *list = child<QTreeWidget>("lvPrinterList");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "front desk");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "NET,127.0.0.9");
    // The second row has only three fields, so its fifth column stays empty.
    EXPECT_EQ(list->topLevelItem(1)->text(4), "");
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_EQ(list->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 128));
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));

    // Selecting the first row at start-up also sets the global model name and port descriptor that
    // the function buttons act on.
    EXPECT_EQ(window->selectedModel().defName, "Oak100");
    EXPECT_EQ(PrtDefName, "Oak100");
    EXPECT_EQ(CurPortDescriptor, "USB");
    EXPECT_TRUE(child("btnDeletePrinter")->isEnabled());
    EXPECT_EQ(child("btnQuit")->text(), LangText("FormMain_Label_btnQuit"));
    EXPECT_FALSE(child("btnQuit")->text().isEmpty());
    EXPECT_EQ(child("btnScanTest")->text(), "Scan test"); // the English interface is English throughout
    EXPECT_TRUE(child<QLineEdit>("txtProtocolType")->text().endsWith(",InitProtocolType"));
}

TEST_F(MainWindow, FunctionButtonsSitInTheSlotsOfTheirModel)
{
    open("Oak100|USB|USB\nHazel|USB|USB\n");
    for (int row : {0, 1}) {
        selectRow(row);
        // The buttons that should show are worked out from the selected model. The loop then
        // requires that exactly those names among all function buttons are shown, each in its
        // slot.
        const QStringList placements = VisibleFunctionButtons(BoundButtonInputs(window->selectedModel()));
        ASSERT_FALSE(placements.isEmpty());
        for (const QString &name : FunctionButtonNames())
            EXPECT_EQ(shown(name), placements.contains(name)) << name.toStdString();
        for (int slot = 0; slot < placements.size(); ++slot)
            EXPECT_EQ(child(placements[slot])->pos(), SlotPosition(slot, child(placements[slot])->size()))
                << placements[slot].toStdString();
        const int rows = int(placements.size() + 1) / 2;
        // Buttons are placed two per row. With 5 buttons, rows is (5+1)/2 = 3, and the group's
        // minimum height is 3 × (button height + 19) + 30.
        EXPECT_EQ(child<QGroupBox>("gpbFunction")->minimumHeight(), rows * (child(placements[0])->height() + 19) + 30);
    }
    EXPECT_EQ(window->rememberedRow(), 1);
    EXPECT_TRUE(shown("btnNoPaperLightLearn")) << "Hazel learns the paper level";
}

TEST_F(MainWindow, PortAndModelDecideTheExtraButtons)
{
    // The seven rows are addressed by index below: 0 Peony on the network, 1 Peony on USB, 2 and 3
    // serial Oak100 and Hazel, 4 Wren, 5 Ibis on the network, 6 Rowan80.
    open("Peony|NET|NET,127.0.0.9\nPeony|USB|USB\nOak100|COM|ttyS9,BAUDRATE_9600\n"
         "Hazel|COM|ttyS9,BAUDRATE_9600\nWren|USB|USB\nIbis|NET|NET,127.0.0.9\nRowan80|USB|USB\n");
    EXPECT_TRUE(shown("btnIPMessage"));
    EXPECT_FALSE(shown("btnFWAllUpdate"));
    selectRow(1);
    EXPECT_FALSE(shown("btnIPMessage"));
    EXPECT_TRUE(shown("btnDFU"));
    selectRow(2);
    EXPECT_FALSE(shown("btnDFU")) << "serial printers update only for the serial-firmware models";
    selectRow(3);
    EXPECT_TRUE(shown("btnDFU"));
    EXPECT_TRUE(shown("sbtnSysPara"));
    EXPECT_TRUE(child("btnPrinterInformation")->isEnabled());
    selectRow(4);
    EXPECT_FALSE(shown("sbtnSysPara"));
    selectRow(5);
    EXPECT_TRUE(shown("btnFWAllUpdate"));
    EXPECT_FALSE(shown("btnDFU2"));
    EXPECT_FALSE(shown("btnMore"));
    // A receipt printer (ESC/POS only) cannot answer the information window: off, saying why.
    selectRow(6);
    ASSERT_TRUE(shown("btnPrinterInformation"));
    EXPECT_FALSE(child("btnPrinterInformation")->isEnabled());
    EXPECT_EQ(child("btnPrinterInformation")->toolTip(), LangText("FormMain_Label_InfoNotInLanguage"));
    EXPECT_FALSE(child("btnPrinterInformation")->toolTip().isEmpty());
    // Going back to an information-capable row turns the button on again and clears the
    // explanatory tooltip.
    selectRow(5);
    EXPECT_TRUE(child("btnPrinterInformation")->isEnabled());
    EXPECT_TRUE(child("btnPrinterInformation")->toolTip().isEmpty());
}

// Buttons whose windows come with later features open through the registry, which says
// plainly that the window is not in this version; nothing is sent to the printer.
TEST_F(MainWindow, WindowButtonsWithoutTheirWindowSaySoAndSendNothing)
{
    open("Alder-W|USB|USB\nOak100|USB|USB\n");
    const struct {
        int row;
        QString button;
    } cases[] = {{0, "btnWifiFirewateDownload"}, {1, "Button4"}};
    for (const auto &c : cases) {
        selectRow(c.row);
        ASSERT_TRUE(shown(c.button)) << c.button.toStdString();
        // The recorder is cleared before each click, so the count of 1 is that click's notice
        // alone.
        messages->clear();
        child(c.button)->click();
        EXPECT_EQ(messages->count(MessageKind::Info), 1) << c.button.toStdString();
    }
    // Neither click wrote anything through the TSPL library.
    EXPECT_TRUE(libraries.tspl->written.isEmpty());
}

// However a row becomes selected, it is scrolled into view, and the window names the printer
// the buttons act on.
TEST_F(MainWindow, TheSelectedPrinterStaysInViewAndIsNamed)
{
    QByteArray rows;
    for (int i = 0; i < 40; ++i)
        rows += "Oak100|NET|NET,127.0.0." + QByteArray::number(i + 1) + "\n";
    open(rows);
    auto *list = child<QTreeWidget>("lvPrinterList");
    const auto inView = [&](int row) {
        // A row counts as in view when any part of its rectangle overlaps the list's viewport.
        return list->viewport()->rect().intersects(list->visualItemRect(list->topLevelItem(row)));
    };
    list->setCurrentItem(list->topLevelItem(39));
    list->verticalScrollBar()->setValue(0); // the user scrolls away
    ASSERT_FALSE(inView(39)) << "the list is shorter than its rows";
    // Clearing the selection makes the window select its remembered row again and scroll that row
    // into view.
    list->clearSelection(); // the remembered row comes back, in view
    EXPECT_TRUE(list->topLevelItem(39)->isSelected());
    EXPECT_TRUE(inView(39));
    EXPECT_EQ(child<QLabel>("lblSelectedPrinter")->text(),
              LangText("FormMain_Label_SelectedPrinter").replace("{0}", "Oak100").replace("{1}", "NET,127.0.0.40"));
    list->setFocus();
    // Thirty-nine Up key presses move the selection from row 39 to row 0, and each step must keep
    // the selected row visible.
    for (int i = 0; i < 39; ++i) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(list, &up);
    }
    EXPECT_TRUE(inView(0));
    EXPECT_TRUE(child<QLabel>("lblSelectedPrinter")->text().endsWith("NET,127.0.0.1"));
}

// Each font button says the window it opens: "Download User Font" the user-font window,
// "Download Font" the font window.
TEST_F(MainWindow, FontButtonsAreCaptionedAfterTheirWindows)
{
    // This language file replaces the shipped one with just three texts. The "opens {0}" template
    // makes each not-available notice name the window class it was asked for.
    writeFile("UtilityForLabelLanguage.ini", "[LanguageCollect]\nList=1033\nDefaultLanguageID=1033\n[1033]\n"
                                             "FormMain_Label_btnDLUF=UF\nFormMain_Label_btnDLF=F\n"
                                             "FormMain_Label_WindowNotAvailable=opens {0}\n");
    open("Oak100|USB|USB\n");
    const struct {
        const char *button, *caption, *window;
    } cases[] = {{"Button1", "UF", "opens TfrmDLUF"}, {"Button3", "F", "opens TfrmDLF"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(shown(c.button)) << c.button;
        EXPECT_EQ(child(c.button)->text(), c.caption) << c.button;
        messages->clear();
        child(c.button)->click();
        EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{c.window}) << c.button;
    }
}

// The command console leaves the printer object for its own model word; the scan test needs
// the port open and stops at a failed open before its window.
TEST_F(MainWindow, WindowButtonsRunTheirPrologue)
{
    open("Oak100|USB|USB\nBeech-S|USB|USB\n");
    // The call log is cleared, so the PrinterCreator filter below sees only calls made by this
    // click.
    libraries.tspl->calls.clear();
    child("btnCommandTest")->click();
    EXPECT_EQ(messages->count(MessageKind::Info), 1) << "the console is not in this version";
    EXPECT_EQ(libraries.tspl->calls.filter("PrinterCreator").last(), "PrinterCreator(Oak100)");

    selectRow(1);
    ASSERT_TRUE(shown("btnScanTest"));
    // The queued open status makes the port open fail, which must produce one error and no window
    // notice.
    libraries.tspl->openStatuses = {LibConnectionRefused};
    messages->clear();
    child("btnScanTest")->click();
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
    EXPECT_EQ(messages->count(MessageKind::Info), 0) << "a failed open stops before the window";
}

TEST_F(MainWindow, TabStripSwitchesPages)
{
    open("Oak100|USB|USB\n");
    child<QToolButton>("sbtnSysPara")->click();
    EXPECT_TRUE(child<QWidget>("sboxSysPara")->isVisible());
    EXPECT_FALSE(child<QWidget>("gpbFunction")->isVisible());
    child<QToolButton>("sbtnFunction")->click();
    EXPECT_TRUE(child<QWidget>("gpbFunction")->isVisible());
}

TEST_F(MainWindow, ConnectionTestReportsEveryNonZeroOpenStatus)
{
    open("Oak100|NET|NET,127.0.0.9\n");
    // The first click is queued status 0 and reports success. The second is queued two 5s, so the
    // port is opened three times in all, once for the first click and twice for the second, and
    // the result is reported as a single error.
    libraries.tspl->openStatuses = {0};
    child("btnConnectTest")->click();
    libraries.tspl->openStatuses = {5, 5};
    child("btnConnectTest")->click();
    const auto infos = messages->entries(MessageKind::Info);
    const auto errors = messages->entries(MessageKind::Error);
    ASSERT_EQ(infos.size(), 1U);
    EXPECT_EQ(infos[0].text, LangText("_ConnectOK"));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, LangText("_Err_OpenPort") + ":5") << "a busy port fails the test";
    EXPECT_EQ(errors[0].caption, MsgCaptionError);
    EXPECT_EQ(libraries.tspl->count("PortOpen(NET,127.0.0.9)"), 3);
    EXPECT_GE(libraries.tspl->count("PortClose"), 2);
}

TEST_F(MainWindow, ProtocolButtonShowsTheDetectedLanguage)
{
    open("Oak100|USB|USB\nRowan58|USB|USB\n");
    // The scripted library answers Oak100's key-value read with this text, which is reported as
    // TSPL.
    libraries.tspl->answers = {QByteArray("TSC")};
    child("btnGetProtocolType")->click();
    EXPECT_EQ(child<QLineEdit>("txtProtocolType")->text(), "TSPL,ProtocolType(03_02)");
    EXPECT_TRUE(libraries.tspl->written.contains("getval \"ppl\"")) << "Oak100 is asked by key-value read";

    selectRow(1);
    libraries.tspl->written.clear();
    child("btnGetProtocolType")->click();
    EXPECT_EQ(child<QLineEdit>("txtProtocolType")->text(), "ESC,ProtocolType(03_02)");
    // Rowan58 is reported as ESC without anything being written to the printer.
    EXPECT_TRUE(libraries.tspl->written.isEmpty()) << "a one-language model is not asked";
}

TEST_F(MainWindow, DeleteAsksThenRewritesWithALeadingEmptyLine)
{
    open("Oak100|USB|USB\nHazel|USB|USB|n|0\nWren|USB|USB\n");
    selectRow(1);
    // A declined question leaves all three rows in place.
    messages->answer(false);
    child("btnDeletePrinter")->click();
    EXPECT_EQ(child<QTreeWidget>("lvPrinterList")->topLevelItemCount(), 3);
    messages->answer(true);
    child("btnDeletePrinter")->click();
    // After Hazel's row is deleted, the file is rewritten with an empty first line and the two
    // remaining rows exactly as they were read.
    EXPECT_EQ(fileText(), "\nOak100|USB|USB\nWren|USB|USB\n") << "rows nobody changed are kept as they were";
    EXPECT_EQ(window->selectedModel().defName, "Wren") << "the row that moved up is selected";
    messages->answer(true);
    // Wren is now the last row. Deleting it selects Oak100, and with one row left the delete
    // button is turned off.
    child("btnDeletePrinter")->click();
    EXPECT_EQ(window->selectedModel().defName, "Oak100") << "deleting the last row selects the previous";
    EXPECT_FALSE(child("btnDeletePrinter")->isEnabled());
    EXPECT_EQ(messages->count(MessageKind::Question), 3);
}

TEST_F(MainWindow, LanguageChooserStoresAndAppliesTheChoice)
{
    // This option file gives the language chooser its two entries.
    writeFile("Option.ini", "[Option]\nToolType=Label\nOemCo=Label_Neutral_OfAllA\n");
    open("Oak100|USB|USB\n");
    auto *chooser = child<QComboBox>("cmbToolLang");
    ASSERT_EQ(chooser->count(), 2);
    const QString englishQuit = child("btnQuit")->text();
    chooser->setCurrentIndex(0); // Chinese is offered first
    child("btnSetToolLangOrOther")->click();
    // The chosen language is applied at once and also stored under SysPm/ToolLang, and the
    // captions are reloaded in it.
    EXPECT_EQ(LangID, "2052");
    EXPECT_EQ(TrelVar->ReadSysPm("SysPm", "ToolLang"), "2052");
    EXPECT_NE(child("btnQuit")->text(), englishQuit);
    EXPECT_EQ(child("btnQuit")->text(), LangText("FormMain_Label_btnQuit"));

    chooser->setCurrentIndex(1);
    // Reading goes back to the stored choice and reselects entry 0, whatever the chooser showed
    // before.
    child("btnGetToolLangOrOther")->click();
    EXPECT_EQ(chooser->currentIndex(), 0) << "reading selects the stored language";
    EXPECT_EQ(LangID, "2052");
}

TEST_F(MainWindow, UnreadableListSaysSoAndIsLeftAlone)
{
    // A folder in the list's place: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(AppFilesPath + "PrinterList.txt"));
    start();
    EXPECT_EQ(child<QTreeWidget>("lvPrinterList")->topLevelItemCount(), 1);
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
    EXPECT_TRUE(QFileInfo(AppFilesPath + "PrinterList.txt").isDir());
}

TEST_F(MainWindow, LanguageThatCannotBeStoredSaysSo)
{
    writeFile("Option.ini", "[Option]\nToolType=Label\nOemCo=Label_Neutral_OfAllA\n");
    open("Oak100|USB|USB\n");
    // A folder in the settings file's place: it can be neither read nor replaced.
    ASSERT_TRUE(QFile::remove(TrelVar->SysPmFile));
    ASSERT_TRUE(QDir().mkpath(TrelVar->SysPmFile));
    child<QComboBox>("cmbToolLang")->setCurrentIndex(0);
    child("btnSetToolLangOrOther")->click();
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
}

TEST_F(MainWindow, DeveloperModeAddsTheMoreMenuAndAnEmptyAdvancedSlot)
{
    open("Hazel|USB|USB\nOak100|USB|USB\n");
    EXPECT_FALSE(shown("btnMore"));
    // DebugMode is a global that is read when a row is selected, so the row is selected again to
    // lay out the buttons in developer mode; the flag is reset at the end of the test.
    DebugMode = true;
    selectRow(1);
    EXPECT_TRUE(shown("btnMore"));
    const QStringList placements = VisibleFunctionButtons(BoundButtonInputs(window->selectedModel()));
    // In developer mode the advanced-settings button must sit in the slot of its last entry among
    // the computed placements.
    const qsizetype last = placements.lastIndexOf("btnAdvancedSettings");
    ASSERT_GE(last, 0);
    EXPECT_EQ(child("btnAdvancedSettings")->pos(), SlotPosition(int(last), child("btnAdvancedSettings")->size()));
    window->findChild<QAction *>("mitemGetPrtBasName")->trigger();
    EXPECT_EQ(messages->texts().last(), "Test - PrtDefName:Oak100,PrtBasName:Oak100");
    DebugMode = false;
}

TEST_F(MainWindow, QuitButtonAndShortcutCloseTheWindow)
{
    open("Oak100|USB|USB\n");
    child("btnQuit")->click();
    EXPECT_FALSE(window->isVisible());

    window->show();
    auto *quit = window->findChild<QAction *>("mitemQuit");
    ASSERT_NE(quit, nullptr);
    // The quit action uses the platform's standard Quit key sequence and takes its caption from
    // the language texts.
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(quit->text(), LangText("FormMain_Label_mitemQuit"));
    quit->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, AboutShowsTheVersionAndEachLibrarysLicence)
{
    open("Oak100|USB|USB\n");
    window->findChild<QAction *>("mitemAbout")->trigger();
    auto *about = window->findChild<QDialog *>("TfrmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    const QString text = about->findChild<QLabel *>("lblAbout")->text();
    EXPECT_TRUE(text.contains(QStringLiteral(TREL_VERSION))) << text.toStdString();
    // The window title and the About text both carry the version the build was made with.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("V" TREL_VERSION))) << "one version, the build's";
    for (const ShippedLibrary &library : ShippedLibraries())
        EXPECT_TRUE(text.contains(library.name + " " + library.version + ": " + library.licence)) << text.toStdString();
    EXPECT_TRUE(text.contains(qVersion()));
}

// The window opens wide enough for the list's five columns, each as wide as its text; the list
// takes the height the user adds, list and function page the width, and the buttons keep their
// slots.
TEST_F(MainWindow, OpensShowingEveryColumnAndGrowsWithTheWindow)
{
    const QString longNotes(60, QLatin1Char('n'));
    // A 60-character note makes column 3 wider than its design width, while the short model name
    // leaves column 0 at 120.
    open("Oak100|NET|NET,127.0.0.9:9100|" + longNotes.toLatin1() + "|0\n");
    QCoreApplication::processEvents();
    auto *list = child<QTreeWidget>("lvPrinterList");
    EXPECT_GE(list->columnWidth(3), list->fontMetrics().horizontalAdvance(longNotes));
    EXPECT_EQ(list->columnWidth(0), 120) << "a short model keeps the design width";
    int columns = 0;
    for (int column = 0; column < 5; ++column)
        columns += list->columnWidth(column);
    // The viewport must hold all five columns together, so no horizontal scroll bar appears.
    EXPECT_GE(list->viewport()->width(), columns);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());

    auto *page = child<QGroupBox>("gpbFunction");
    const QSize listBefore = list->size();
    const int pageBefore = page->width();
    const QStringList placements = VisibleFunctionButtons(BoundButtonInputs(window->selectedModel()));
    // The window grows by 200 by 240 pixels. The list must grow in both directions and the
    // function page in width, while every button keeps its slot.
    window->resize(window->size() + QSize(200, 240));
    QCoreApplication::processEvents();
    EXPECT_GT(list->width(), listBefore.width());
    EXPECT_GT(list->height(), listBefore.height());
    EXPECT_GT(page->width(), pageBefore);
    for (int slot = 0; slot < placements.size(); ++slot)
        EXPECT_EQ(child(placements[slot])->pos(), SlotPosition(slot, child(placements[slot])->size()));
}

TEST_F(MainWindow, RemembersItsSizeInThePerUserSettings)
{
    open("Oak100|USB|USB\n");
    const QSize chosen = window->size() + QSize(150, 90);
    window->resize(chosen);
    QCoreApplication::processEvents();
    window->close();
    // The settings file lives under the per-user data folder set in SetUp.
    EXPECT_TRUE(TrelVar->SysPmFile.startsWith(dataDir.path())) << TrelVar->SysPmFile.toStdString();
    EXPECT_FALSE(TrelVar->ReadSysPm("Window", "MainGeometry").isEmpty());

    window.reset();
    ShutDownRoutine();
    // The window and program state are torn down in the same steps TearDown uses, so the second
    // start reads the stored size as a fresh run would.
    MainWindowDestroySteps();
    open("Oak100|USB|USB\n");
    EXPECT_EQ(window->size(), chosen);
}

// Every function button any model shows reaches a window of this version: the windows are
// registered as the program registers them, each factory then records its class instead of
// opening, and every visible button of every sim model on a USB and a network port is clicked.
TEST_F(MainWindow, NoFunctionButtonOfAnyModelLacksItsWindow)
{
    RegisterReceiptTestWindow();
    RegisterParameterWindows();
    RegisterTransferWindows();
    RegisterServiceWindows();
    QStringList opened;
    for (const QString &windowClass : RegisteredWindowClasses())
        RegisterWindow(windowClass, [&opened, windowClass](QWidget *) { opened << windowClass; });

    QByteArray rows;
    const QStringList profiles = QDir(TrelSourceDir() + "/sim/profiles").entryList({"*.ini"}, QDir::Files);
    ASSERT_FALSE(profiles.isEmpty());
    for (const QString &profile : profiles) {
        const QByteArray model = QFileInfo(profile).completeBaseName().toLatin1();
        // Each simulator profile file gives one model name and two rows, one on USB and one on the
        // network.
        rows += model + "|USB|USB\n" + model + "|NET|NET,127.0.0.9\n";
    }
    // A pause scale of 0 removes the waits that clicks may contain, while the many buttons are
    // clicked.
    SetPauseScale(0);
    open(rows);
    // The not-available notice is recognised by its text up to the "{0}" placeholder.
    const QString notAvailable = LangText("FormMain_Label_WindowNotAvailable").section("{0}", 0, 0);
    for (int row = 0; row < 2 * profiles.size(); ++row) {
        selectRow(row);
        QStringList buttons = VisibleFunctionButtons(BoundButtonInputs(window->selectedModel()));
        // These buttons are not among the slot placements, so they are added whenever the selected
        // row shows them.
        for (const char *bottom : {"btnDFU", "btnDFU2", "btnFWAllUpdate", "btnLabelSensorPrintImage"})
            if (shown(bottom))
                buttons << bottom;
        for (const QString &button : buttons) {
            messages->clear();
            child(button)->click();
            for (const QString &text : messages->texts(MessageKind::Info))
                EXPECT_FALSE(text.startsWith(notAvailable))
                    << window->selectedModel().defName.toStdString() << " " << button.toStdString() << ": "
                    << text.toStdString();
        }
    }
    // These window classes must have been opened by at least one click across all the rows.
    for (const char *windowClass : {"T_frmParaSet_Oak", "T_frmParaSet_Rowan", "TfrmDLFile", "FirmwareButton", "TForm11"})
        EXPECT_TRUE(opened.contains(windowClass)) << windowClass;
}

} // namespace
