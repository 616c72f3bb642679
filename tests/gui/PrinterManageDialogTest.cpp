// The printer dialog driven through its widgets: what each port choice stores, how a stored
// row comes back into the controls, and the edition that centres two buttons.
#include "comm/mdlPrinterLib_TSPL.h"
#include "core/mdlGlobal.h"
#include "functions/PrinterList.h"
#include "lib/SimPrinter.h"
#include "session/TrelVar.h"
#include "support/RecordingMessages.h"
#include "ui/main/FormPrinterManage_Label.h"
#include "ui/main/WindowRegistry.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for one printer dialog per test. The printer list lives in a fresh temporary folder, and
// the OEM settings are replaced for the test and put back afterwards. The dialog is never shown on
// screen; each test calls PrepareShow and then works the widgets directly.
class PrinterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash is needed because every path below is built by appending a bare file
        // name, as in AppFilesPath + "PrinterList.txt".
        AppFilesPath = folder.path() + QLatin1Char('/');
        // TrelVar is created only when no earlier code has made one. TearDown then removes only
        // the one this fixture created.
        createdTrelVar = !TrelVar;
        if (createdTrelVar)
            TrelVar = std::make_unique<TTrelVar>();
        // The existing Oem object is kept aside and a default one is put in its place. So
        // ManageLayout and the other OEM fields start from their defaults unless a test sets them,
        // as the centred-layout test does.
        previousOem = std::move(TrelVar->Oem);
        TrelVar->Oem = std::make_unique<TOemClass>();
        // "Oak100" is listed first on purpose. The Add test expects it to be the selected model
        // even though the sorted combo puts "Jasper" at index 0.
        dialog.CompanyModels = {"Oak100", "Peony", "Jasper"};
        // The port lister returns fixed lists in an unsorted order. For COM the first entry is
        // "COM1:", which the port-choice tests expect as the default serial port, and the
        // colon-ended names are what the combos show.
        dialog.PortLister = [](const QString &kind) {
            return kind == "COM" ? QStringList{"COM1:", "COM10:", "COM3:"} : QStringList{"LPT1:", "LPT2:"};
        };
    }
    void TearDown() override
    {
        // savedFilesPath is taken when the fixture object is built, which is before SetUp changes
        // AppFilesPath, so this restores the value the test found.
        AppFilesPath = savedFilesPath;
        TrelVar->Oem = std::move(previousOem);
        if (createdTrelVar)
            TrelVar.reset();
    }

    // Looks up a widget by objectName. A missing widget is recorded as a test failure that names
    // it, and nullptr is returned to the caller.
    template <typename T> T *child(const char *name) const
    {
        T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox *combo(const char *name) const { return child<QComboBox>(name); }
    // Selects the item whose text matches exactly. The ASSERT only leaves this helper, so the
    // calling test carries on after reporting the missing item.
    void choose(const char *comboName, const QString &text) const
    {
        QComboBox *box = combo(comboName);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << comboName << " has no " << text.toStdString();
        box->setCurrentIndex(index);
    }
    // Uses isHidden rather than isVisible. The dialog itself is never shown, so isVisible would be
    // false for every child; isHidden reflects only whether the dialog logic hid the widget.
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }
    // Lists the port panels that are not hidden, always in USB, serial, parallel, TCP/IP order.
    // For example, a dialog showing only the serial panel gives "pnlSerial".
    QString visiblePanels() const
    {
        QStringList names;
        for (const char *panel : {"pnlUSB", "pnlSerial", "pnlParallel", "pnlTCPIP"}) {
            if (shown(panel))
                names << panel;
        }
        return names.join(',');
    }
    QStringList listLines() const { return ReadTextLines(AppFilesPath + "PrinterList.txt"); }
    // Writes the raw bytes as given, with no line-ending conversion, so a test can lay down
    // exactly the file shape it needs, such as CR LF rows with a leading blank line.
    void writeList(const QByteArray &bytes) const
    {
        QFile file(AppFilesPath + "PrinterList.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    bool createdTrelVar = false;
    std::unique_ptr<TOemClass> previousOem;
    QTemporaryDir folder;
    // Declared after folder and initialised at construction, so it holds the global path from
    // before SetUp.
    QString savedFilesPath = AppFilesPath;
    MessagesRecorder messages;
    // Declared last, so it is destroyed first and the message recorder still exists while the
    // dialog is torn down.
    T_frmPrinterManage_Label dialog;
};

TEST_F(PrinterDialog, AddStartsOnUsbWithTheFirstModelAndDefaultVersion)
{
    // In Add mode (no EditMode set) PrepareShow fills the controls with defaults.
    dialog.PrepareShow();
    EXPECT_EQ(combo("cmbPrinterName")->currentText(), "Oak100");
    EXPECT_EQ(combo("cmbPrinterName")->itemText(0), "Jasper"); // the list is sorted
    EXPECT_EQ(combo("cmbPortType")->currentText(), "USB");
    EXPECT_EQ(visiblePanels(), "pnlUSB");
    EXPECT_EQ(child<QLineEdit>("edtNotes")->maxLength(), 64);
    EXPECT_TRUE(shown("btnConnectTest"));
    ASSERT_FALSE(dialog.VersionEntries.empty());
    // The version combo's current index also indexes VersionEntries, so the entry's key is the
    // version key the row will store.
    EXPECT_EQ(dialog.VersionEntries.at(combo("cmbPrtVerOfTool")->currentIndex()).key, "0");

    child<QLineEdit>("edtNotes")->setText("front desk");
    child<QPushButton>("btnOK")->click();
    EXPECT_TRUE(dialog.Saved);
    // A stored row is name|port kind|descriptor|notes|version key. For USB the descriptor is the
    // bare word "USB".
    EXPECT_EQ(listLines(), QStringList{"Oak100|USB|USB|front desk|0"});
}

// Each OK in Add mode appends one row. So the expected file grows by one line per case, and every
// case checks the whole file so far.
TEST_F(PrinterDialog, PortChoicesBuildTheStoredDescriptor)
{
    struct Case {
        QString portWord;
        std::function<void()> choose;
        QString line;
    };
    // The cases with an empty chooser record the defaults: the first listed serial port with the
    // 115200 rate, and the preset address 192.168.0.33. A chosen port loses its trailing colon in
    // the descriptor, so "COM10:" becomes COM10.
    const std::vector<Case> cases = {
        {"COM",
         [this] {
             choose("cmbSerialList", "COM10:");
             choose("cmbBaudrate", "9600");
         },
         "Oak100|COM|COM10,BAUDRATE_9600||0"},
        {"COM", [] {}, "Oak100|COM|COM1,BAUDRATE_115200||0"},
        {"LPT", [this] { choose("cmbParallel", "LPT2:"); }, "Oak100|LPT|LPT2||0"},
        {"NET", [this] { child<QLineEdit>("txtIPAddress")->setText("127.0.0.9"); }, "Oak100|NET|NET,127.0.0.9||0"},
        {"NET", [] {}, "Oak100|NET|NET,192.168.0.33||0"},
        {"USB", [] {}, "Oak100|USB|USB||0"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        dialog.PrepareShow();
        choose("cmbPortType", c.portWord);
        c.choose();
        child<QPushButton>("btnOK")->click();
        expected << c.line;
        EXPECT_EQ(listLines(), expected) << c.line.toStdString();
    }
    // A port kind outside the dialog's own words, here "TCP", makes the descriptor builder return
    // the word "Invalid".
    EXPECT_EQ(BuildRowDescriptor("TCP", "", "", "", ""), "Invalid");
}

TEST_F(PrinterDialog, PortTypeChangeShowsOnePanelAndPeonyGetsTheAddressButton)
{
    dialog.PrepareShow();
    choose("cmbPortType", "COM");
    EXPECT_EQ(visiblePanels(), "pnlSerial");
    EXPECT_EQ(combo("cmbSerialList")->currentText(), "COM1:");
    EXPECT_EQ(combo("cmbBaudrate")->currentText(), "115200");
    choose("cmbPortType", "LPT");
    EXPECT_EQ(visiblePanels(), "pnlParallel");
    EXPECT_EQ(combo("cmbParallel")->currentText(), "LPT1:");
    choose("cmbPortType", "NET");
    EXPECT_EQ(visiblePanels(), "pnlTCPIP");
    EXPECT_EQ(child<QLineEdit>("txtIPAddress")->text(), "192.168.0.33");
    EXPECT_FALSE(shown("btnIP"));
    choose("cmbPrinterName", "Peony");
    EXPECT_TRUE(shown("btnIP"));
    choose("cmbPortType", "USB");
    EXPECT_FALSE(shown("btnIP"));
    choose("cmbPortType", "NET");
    EXPECT_TRUE(shown("btnIP"));
}

TEST_F(PrinterDialog, NoSerialPortsStoreAnEmptyPortName)
{
    // With no ports at all, the serial combo stays empty and no port name can be selected.
    dialog.PortLister = [](const QString &) { return QStringList(); };
    dialog.PrepareShow();
    choose("cmbPortType", "COM");
    EXPECT_EQ(combo("cmbSerialList")->count(), 0);
    child<QPushButton>("btnOK")->click();
    // The port name before the comma is empty; only the baud-rate part follows it.
    EXPECT_TRUE(listLines().first().startsWith("Oak100|COM|,BAUDRATE_"));
}

TEST_F(PrinterDialog, ModifyLoadsTheStoredRowIntoTheControls)
{
    // Each case gives a stored kind and descriptor, the panel that should show, and the value
    // expected in that panel's control; an empty value means that control is not checked.
    struct Case {
        QString kind, descriptor;
        QString panels;
        QString serial, baud, parallel, address;
    };
    // The rows show how stored values are read back. A lower-case "com"/"com3" still selects
    // "COM3:". "LPT9", which the lister does not offer, falls back to the first parallel port
    // "LPT1:". A NET descriptor given without the "NET," prefix still fills the address field.
    const std::vector<Case> cases = {
        {"COM", "COM10,BAUDRATE_9600", "pnlSerial", "COM10:", "9600", "", ""},
        {"com", "com3,BAUDRATE_19200", "pnlSerial", "COM3:", "19200", "", ""},
        {"LPT", "LPT2", "pnlParallel", "", "", "LPT2:", ""},
        {"LPT", "LPT9", "pnlParallel", "", "", "LPT1:", ""},
        {"NET", "10.1.2.3", "pnlTCPIP", "", "", "", "10.1.2.3"},
        {"USB", "USB", "pnlUSB", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descriptor.toStdString());
        // Every loop pass sets all the Edit fields again before PrepareShow, so each case starts
        // from the same stored name, notes and version.
        dialog.EditMode = "Modify";
        dialog.EditName = "Jasper";
        dialog.EditPortKind = c.kind;
        dialog.EditDescriptor = c.descriptor;
        dialog.EditNotes = "bench";
        dialog.EditVersionKey = "1";
        dialog.PrepareShow();
        EXPECT_EQ(combo("cmbPrinterName")->currentText(), "Jasper");
        EXPECT_EQ(visiblePanels(), c.panels);
        if (!c.serial.isEmpty()) {
            EXPECT_EQ(combo("cmbSerialList")->currentText(), c.serial);
            EXPECT_EQ(combo("cmbBaudrate")->currentText(), c.baud);
        }
        if (!c.parallel.isEmpty()) {
            EXPECT_EQ(combo("cmbParallel")->currentText(), c.parallel);
        }
        if (!c.address.isEmpty()) {
            EXPECT_EQ(child<QLineEdit>("txtIPAddress")->text(), c.address);
        }
        EXPECT_EQ(child<QLineEdit>("edtNotes")->text(), "bench");
        EXPECT_EQ(dialog.VersionEntries.at(combo("cmbPrtVerOfTool")->currentIndex()).key, "1");
        // The description memo must show the text the version manager gives for the selected
        // version, or nothing when it has none.
        EXPECT_EQ(child<QPlainTextEdit>("mmolPrtVerOfTool")->toPlainText(),
                  DescriptionOf(dialog.VersionManager, combo("cmbPrtVerOfTool")->currentText()).value_or(""));
    }
}

TEST_F(PrinterDialog, ModifyReplacesTheIndexedRowOfAFileWrittenByDelete)
{
    // The file opens with an empty CR LF line. Index 2 must still pick the third row, C, so the
    // empty line is not counted as a row.
    writeList("\r\nA|USB|USB||\r\nB|USB|USB||\r\nC|USB|USB||\r\n");
    dialog.EditMode = "Modify";
    dialog.EditIndex = 2;
    dialog.EditName = "Peony";
    dialog.EditPortKind = "NET";
    dialog.EditDescriptor = "127.0.0.3";
    dialog.PrepareShow();
    child<QPushButton>("btnOK")->click();
    // Only the indexed row is replaced, the rows before it are left as they were, and the empty
    // first line does not come back.
    EXPECT_EQ(listLines(), (QStringList{"A|USB|USB||", "B|USB|USB||", "Peony|NET|NET,127.0.0.3||0"}));
}

TEST_F(PrinterDialog, ModifyOfAVanishedRowIsReportedAndNothingIsWritten)
{
    writeList("A|USB|USB||\r\n");
    dialog.EditMode = "Modify";
    // Index 4 is past the single row in the file. The dialog must report one error, leave Saved
    // false and leave the file unchanged.
    dialog.EditIndex = 4;
    dialog.EditPortKind = "USB";
    dialog.PrepareShow();
    child<QPushButton>("btnOK")->click();
    EXPECT_FALSE(dialog.Saved);
    EXPECT_EQ(messages->count(MessageKind::Error), 1);
    EXPECT_EQ(listLines(), QStringList{"A|USB|USB||"});
}

TEST_F(PrinterDialog, CentredLayoutHidesTheConnectionTest)
{
    // With ManageLayout 2, the connection-test button is hidden and OK and Close are spread evenly
    // across the tool panel.
    TrelVar->Oem->ManageLayout = 2;
    dialog.PrepareShow();
    EXPECT_FALSE(shown("btnConnectTest"));
    auto *panel = child<QWidget>("pnlTool");
    auto *ok = child<QPushButton>("btnOK");
    auto *close = child<QPushButton>("btnClose");
    // The free width is split into three equal gaps: left of OK, between the buttons, and right of
    // Close. For example, a 300-pixel panel with two 80-pixel buttons gives (300-80-80)/3 = 46
    // with integer division, so OK sits at x 46 and Close at 46+80+46 = 172.
    const int gap = (panel->width() - ok->width() - close->width()) / 3;
    EXPECT_EQ(ok->x(), gap);
    EXPECT_EQ(close->x(), gap + ok->width() + gap);
}

TEST_F(PrinterDialog, ConnectionTestOpensAndClosesTheTypedPort)
{
    sim::SimPrinter printer;
    // Port 0 asks the system for a free port; printer.port() then gives the one chosen.
    ASSERT_TRUE(printer.listenTcp("127.0.0.1", 0));
    dialog.PrepareShow();
    choose("cmbPortType", "NET");
    // The address field accepts host:port, so the test reaches the listener on its chosen port.
    child<QLineEdit>("txtIPAddress")->setText(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
    child<QPushButton>("btnConnectTest")->click();
    EXPECT_EQ(messages->count(MessageKind::Info), 1);
    EXPECT_EQ(messages->count(MessageKind::Error), 0);
    // A successful test only opens and closes the port: one Info message, no error, and no bytes
    // sent.
    EXPECT_TRUE(printer.received().isEmpty());

    printer.stop();
    messages->clear();
    child<QPushButton>("btnConnectTest")->click();
    // With the listener stopped, the open fails. The single error text must end with a colon and a
    // whole number, which may be negative.
    ASSERT_EQ(messages->count(MessageKind::Error), 1);
    EXPECT_TRUE(messages->entries(MessageKind::Error).front().text.contains(QRegularExpression(":-?\\d+$")));
    // A connection test never saves a row.
    EXPECT_FALSE(dialog.Saved);
}

TEST_F(PrinterDialog, AddressButtonTakesTheDiscoveredAddress)
{
    dialog.EditMode = "Modify";
    dialog.EditName = "Peony";
    dialog.EditPortKind = "NET";
    dialog.EditDescriptor = "127.0.0.1";
    dialog.PrepareShow();
    ASSERT_TRUE(shown("btnIP"));

    // Registers an opener for TForm13 that only sets ChosenPrinterAddress, so the button's
    // handling of a declined and a confirmed choice can be checked without a network.
    RegisterWindow("TForm13", [](QWidget *) { ChosenPrinterAddress = {false, "127.0.0.8"}; });
    child<QPushButton>("btnIP")->click();
    // An address that was not confirmed is ignored and the field keeps the stored address.
    EXPECT_EQ(child<QLineEdit>("txtIPAddress")->text(), "127.0.0.1"); // not confirmed

    RegisterWindow("TForm13", [](QWidget *) { ChosenPrinterAddress = {true, "127.0.0.9"}; });
    child<QPushButton>("btnIP")->click();
    EXPECT_EQ(child<QLineEdit>("txtIPAddress")->text(), "127.0.0.9");
    ClearWindowRegistryForTests();

    // With nothing registered under TForm13, the button shows one Info message and leaves the
    // address as it was.
    child<QPushButton>("btnIP")->click();
    EXPECT_EQ(messages->count(MessageKind::Info), 1); // not available in this build
    EXPECT_EQ(child<QLineEdit>("txtIPAddress")->text(), "127.0.0.9");
}

} // namespace
