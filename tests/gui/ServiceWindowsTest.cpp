// The service windows driven by objectName against virtual printers of the shipped profiles:
// the console's sends (single, cyclic, closed mid-cycle), its key filter and bad input, and the
// information, status and scan-test windows.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "lib/SimPrinter.h"
#include "protocol/KeyFrames.h"
#include "service/ConsoleBytes.h"
#include "support/RealPrinterLibraries.h"
#include "support/RecordingMessages.h"
#include "support/ServedPrinter.h"
#include "support/ShippedModelData.h"
#include "support/TrelProcess.h"
#include "ui/main/WindowRegistry.h"
#include "comm/BroadcastDiscovery.h"
#include "lib/DiscoveryResponder.h"
#include "ui/main/FormPrinterManage_Label.h"
#include "ui/service/FormAdvancedSettings.h"
#include "ui/service/FormCommandTest.h"
#include "ui/service/FormEnthernet.h"
#include "ui/service/FormIPMessage.h"
#include "ui/service/FormRfidSet.h"
#include "ui/service/FormPrinterInformation.h"
#include "ui/service/FormPrintText.h"
#include "ui/service/FormPrinterStatus.h"
#include "ui/service/FormScanTest.h"
#include "ui/service/ServiceWindows.h"
#include <QCheckBox>
#include <QComboBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the service-window tests: English texts, the shipped model data, the real printer
// libraries, a message recorder, and a virtual printer that each test serves with one model.
class ServiceWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
        LoadCatalogue();
    }
    void TearDown() override
    {
        LangIniFile = savedLangFile;
        LangID = savedLangId;
    }
    // The ASSERT only leaves this helper, and the calling test carries on after reporting the
    // failure.
    void serve(const QString &model) { ASSERT_TRUE(printer.serve(model)); }
    template <typename T> static T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Sends one key press per character with key code 0 and the character as the event text. This
    // goes through the widget's key handling, so input filters apply, unlike setPlainText.
    static void type(QWidget *target, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &press);
        }
    }
    static void screenshot(QWidget &window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TREL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            window.grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
    }

    QString savedLangFile = LangIniFile, savedLangId = LangID;
    ShippedModelData shipped;
    RealPrinterLibraries libraries;
    MessagesRecorder messages;
    ServedPrinter printer;
};

TEST_F(ServiceWindows, ConsoleSendsAHexPageAndShowsTheReply)
{
    serve("Oak100");
    T_frmCommandTest window;
    window.show();
    // The request is sent as a hex page: its bytes written as hex pairs separated by spaces.
    const QByteArray request = Kv("getval \"dpi\"");
    child<QPlainTextEdit>(window, "RE1")->setPlainText(QString::fromLatin1(request.toHex(' ')));
    child<QCheckBox>(window, "chkSendAndRead")->setChecked(true);
    child<QPushButton>(window, "btnSend")->click();
    EXPECT_EQ(ReceivedBy(*printer, request.size()), request);
    // The reply is the three bytes 32 30 33 ("203"). A full dump line holds 16 pairs in 47
    // characters; three pairs take 8, so 39 spaces pad the row out before the two-space gap and
    // the text column.
    const QString dump = "0000  32 30 33" + QString(39, ' ') + "  203\n";
    EXPECT_EQ(child<QPlainTextEdit>(window, "mmoReadData")->toPlainText(), dump);
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{LangText("SendTip")});
    EXPECT_TRUE(child<QWidget>(window, "lblSendTip")->isVisible());
    // The control-code group appears only for a printer using DPL, which this model is not.
    EXPECT_FALSE(child<QWidget>(window, "gpbControlCode")->isVisible()); // not the DPL printer
    screenshot(window, "console-hex-send-receive");

    // The read button reads again: nothing waits now, so nothing is added.
    child<QPushButton>(window, "btnReadData")->click();
    EXPECT_EQ(child<QPlainTextEdit>(window, "mmoReadData")->toPlainText(), dump);
    child<QPushButton>(window, "btnClearAllTab")->click();
    EXPECT_TRUE(child<QPlainTextEdit>(window, "RE1")->toPlainText().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(window, "mmoReadData")->toPlainText().isEmpty());
}

TEST_F(ServiceWindows, ConsoleFiltersKeysAndRefusesBadPages)
{
    serve("Oak100");
    T_frmCommandTest window;
    auto *page = child<QPlainTextEdit>(window, "RE1");
    // Keys that are neither hex digits nor spaces are dropped: g, ; and z are removed from "1g
    // B;4z0", leaving "1 B40".
    type(page, "1g B;4z0");
    EXPECT_EQ(page->toPlainText(), "1 B40");
    page->setPlainText("1B zz 40"); // pasted text is not filtered ...
    child<QPushButton>(window, "btnSend")->click();
    // The page is split at spaces and the first bad piece is reported as index|piece. In "1B zz
    // 40", "zz" is piece 1, counting from 0, so the error reads "Command Error!1|zz" and nothing
    // is sent.
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Command Error!1|zz"}); // ... but never sent
    Pause(100);
    EXPECT_TRUE(printer->received().isEmpty());

    auto *length = child<QLineEdit>(window, "edtReadDataLen");
    length->clear();
    // The length field keeps digits only, so "9a9-9" becomes "999".
    type(length, "9a9-9");
    EXPECT_EQ(length->text(), "999");
    emit length->editingFinished();
    // When editing finishes, the length is brought down to 256 at most.
    EXPECT_EQ(length->text(), "256");
    auto *interval = child<QLineEdit>(window, "edtRecycleTerTime");
    interval->setText("5");
    emit interval->editingFinished();
    // An interval below the minimum is raised to 100. The field stays disabled until cyclic
    // sending is ticked.
    EXPECT_EQ(interval->text(), "100");
    EXPECT_FALSE(interval->isEnabled());
    child<QCheckBox>(window, "chkRecycle")->setChecked(true);
    EXPECT_TRUE(interval->isEnabled());

    // Switching the data type converts the page both ways.
    page->setPlainText("AB");
    child<QRadioButton>(window, "rdoChar")->setChecked(true);
    // In hex mode "AB" is one piece, the byte 0xAB, so the text view shows the single character
    // U+00AB.
    EXPECT_EQ(page->toPlainText(), QString(QChar(0xAB))); // the one piece AB is one character
    page->setPlainText("AB");
    child<QRadioButton>(window, "rdoHex")->setChecked(true);
    // Going from text to hex writes each character as a hex pair followed by a space, so "AB"
    // becomes "41 42 ".
    EXPECT_EQ(page->toPlainText(), "41 42 ");
    child<QRadioButton>(window, "rdoChar")->setChecked(true);
    EXPECT_EQ(page->toPlainText(), "AB");
}

// A text page goes out as command lines, each ended with CR LF; a reply longer than a line
// shows as dump lines with their offsets and the printable bytes as text.
TEST_F(ServiceWindows, ConsoleSendsTextLinesWithCrLfAndDumpsTheReply)
{
    serve("Oak100");
    T_frmCommandTest window;
    window.show();
    child<QRadioButton>(window, "rdoChar")->setChecked(true);
    child<QPlainTextEdit>(window, "RE1")->setPlainText("SIZE 40 mm,30 mm\nCLS\nPRINT 1");
    child<QPushButton>(window, "btnSend")->click();
    // Every line, including the last, is sent followed by CR LF.
    const QByteArray lines = "SIZE 40 mm,30 mm\r\nCLS\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, int(lines.size())), lines);

    // The second argument is the offset of the first byte. The 19 bytes start at 0x20: 16 fill the
    // 0020 line, and the last three go on the 0030 line, padded like a short line. The unprintable
    // 0x01 shows as a dot in the text column.
    EXPECT_EQ(ReceivedDump(QByteArray("0123456789ABCDEF\x01xy", 19), 0x20),
              "0020  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF\n"
              "0030  01 78 79" + QString(39, ' ') + "  .xy\n");
}

TEST_F(ServiceWindows, ConsoleLoadsFilesWithinItsLimit)
{
    serve("Oak100");
    T_frmCommandTest window;
    QTemporaryDir dir;
    QFile small(dir.filePath("small.bin"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(QByteArray("\x1B\x40\x00", 3));
    small.close();
    window.loadFile(small.fileName());
    // A binary file is shown as hex pairs, each followed by a space.
    EXPECT_EQ(child<QPlainTextEdit>(window, "RE1")->toPlainText(), "1B 40 00 ");
    EXPECT_EQ(child<QLineEdit>(window, "edtFileName")->text(), small.fileName());

    // A text page loads a command file in its own encoding: UTF-8 with or without its mark,
    // UTF-16 by its mark.
    child<QRadioButton>(window, "rdoChar")->setChecked(true);
    const QString text = QStringLiteral("TEXT 10,10,\"TSS24.BF2\",0,1,1,\"温度 25°C\"");
    // Builds UTF-16 bytes by hand: the FF FE mark followed by the string's raw 16-bit units.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                             QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The three encodings of the same command must all load as the identical text.
    for (const QByteArray &bytes : {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), utf16}) {
        QFile command(dir.filePath("command.txt"));
        ASSERT_TRUE(command.open(QIODevice::WriteOnly | QIODevice::Truncate));
        command.write(bytes);
        command.close();
        window.loadFile(command.fileName());
        EXPECT_EQ(child<QPlainTextEdit>(window, "RE1")->toPlainText(), text);
    }
    // Kept so the test can check that a refused file leaves the page as it was.
    const QString loaded = child<QPlainTextEdit>(window, "RE1")->toPlainText();

    QFile large(dir.filePath("large.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // The file is resized to 10 MiB of zero bytes without being written out, which makes it larger
    // than the console accepts.
    ASSERT_TRUE(large.resize(10 * 1024 * 1024));
    large.close();
    window.loadFile(large.fileName());
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{LangText("_Err_FileToBig")});
    EXPECT_EQ(child<QPlainTextEdit>(window, "RE1")->toPlainText(), loaded);
}

// Cyclic sending leaves the window responsive, and closing the window mid-cycle stops it at
// once: no send after the close, and the port is given back.
TEST_F(ServiceWindows, ClosingTheConsoleMidCycleStopsSending)
{
    serve("Oak100");
    // With 60 ms of reply latency, each cyclic send is still waiting for its reply when the close
    // is scheduled.
    printer->setLatencyMs(60); // each tick waits for its reply with the event loop running
    T_frmCommandTest window;
    window.show();
    const QByteArray request = Kv("getval \"dpi\"");
    child<QPlainTextEdit>(window, "RE1")->setPlainText(QString::fromLatin1(request.toHex(' ')));
    child<QCheckBox>(window, "chkRecycle")->setChecked(true);
    child<QCheckBox>(window, "chkSendAndRead")->setChecked(true);
    child<QLineEdit>(window, "edtRecycleTerTime")->setText("100");
    child<QPushButton>(window, "btnSend")->click();
    EXPECT_TRUE(window.cycling());
    EXPECT_EQ(child<QPushButton>(window, "btnSend")->text(), LangText("FormCommandTest_btnSend2"));
    // WaitFor keeps the event loop running, so the cycle's timer ticks while the test waits for
    // three sends.
    ASSERT_TRUE(WaitFor([&] { return window.sendCount() >= 3; }, 5000));
    const QString dump = child<QPlainTextEdit>(window, "mmoReadData")->toPlainText();
    // Replies are appended with running offsets. Each reply is three bytes, so the second one
    // starts at offset 0003.
    EXPECT_TRUE(dump.startsWith("0000  32 30 33 ") && dump.contains("\n0003  32 30 33 ")) << dump.toStdString();

    // The close comes while a send waits for its reply.
    QTimer::singleShot(30, &window, [&] { window.reject(); });
    ASSERT_TRUE(WaitFor([&] { return !window.isVisible(); }, 2000));
    EXPECT_FALSE(window.cycling());
    const int sends = window.sendCount();
    Pause(400);
    // Only the exchange already in progress may finish after the close.
    EXPECT_LE(window.sendCount(), sends + 1); // at most the exchange that was waiting for its reply
    const QByteArray received = printer->received();
    // The printer has received only whole requests, none cut short, and the first one is intact.
    EXPECT_EQ(received.size() % request.size(), 0);
    EXPECT_EQ(received.left(request.size()), request);
    EXPECT_TRUE(WaitFor([&] { return !printer->clientConnected(); }, 2000));
    Pause(300);
    // Nothing more arrives after the port is released.
    EXPECT_EQ(printer->received(), received);
}

TEST_F(ServiceWindows, ConsoleStopKeepsTheCounter)
{
    serve("Oak100");
    T_frmCommandTest window;
    child<QPlainTextEdit>(window, "RE2")->setPlainText("1B 40");
    child<QCheckBox>(window, "chkRecycle")->setChecked(true);
    child<QLineEdit>(window, "edtRecycleTerTime")->setText("100");
    // The request is on the second tab's page, RE2, so the send uses the page of the selected tab.
    // Send-and-read is not ticked, so no reply is awaited.
    child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
    child<QPushButton>(window, "btnSend")->click();
    ASSERT_TRUE(WaitFor([&] { return window.sendCount() >= 2; }, 5000));
    // A second click on the same button stops the cycle.
    child<QPushButton>(window, "btnSend")->click(); // stop
    EXPECT_FALSE(window.cycling());
    EXPECT_EQ(child<QPushButton>(window, "btnSend")->text(), LangText("FormCommandTest_btnSend1"));
    EXPECT_TRUE(child<QLineEdit>(window, "edtRecycleTerTime")->isEnabled());
    EXPECT_TRUE(child<QLabel>(window, "lblRecycleTimes")->text().startsWith(QString::number(window.sendCount())));
    EXPECT_TRUE(WaitFor([&] { return !printer->clientConnected(); }, 2000));
    // The counter matches the sends: the printer got exactly one ESC @ pair for each counted send.
    EXPECT_EQ(printer->received(), QByteArray("\x1B\x40").repeated(window.sendCount()));
}

TEST_F(ServiceWindows, ConsoleOfTheDplPrinterInsertsAndSwitchesControlCharacters)
{
    serve("Heron");
    // Setting the ppl value to "dpl" makes the console treat the printer as a DPL printer, so the
    // control-code group appears.
    printer->setValue("ppl", "dpl");
    T_frmCommandTest window;
    window.show();
    auto *group = child<QGroupBox>(window, "gpbControlCode");
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(group->title(), LangText("FormPrintTextLabel_lblControlCode") + ":" + LangText("FormPrintTextLabel_lblStandard"));
    // In hex mode each control-code button inserts its byte as a hex pair at the cursor: STX as
    // "02 ", CR as "0D ".
    child<QPushButton>(window, "btnSTX")->click();
    child<QPlainTextEdit>(window, "RE1")->insertPlainText("4C ");
    child<QPushButton>(window, "btnCR")->click();
    EXPECT_EQ(child<QPlainTextEdit>(window, "RE1")->toPlainText(), "02 4C 0D ");

    printer->clearReceived();
    child<QPushButton>(window, "btnAlternate")->click();
    // Switching to the alternate set sends the switch command and then a printer reset.
    const QByteArray expected = QByteArray("\x02KcCC1") + Kv("do \"reset_printer\"");
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);
    EXPECT_EQ(printer->value("control_codes"), "alternate");
    EXPECT_TRUE(group->title().endsWith(LangText("FormPrintTextLabel_lblAlternate")));

    // Text mode: placeholders become the characters of the new set.
    child<QRadioButton>(window, "rdoChar")->setChecked(true); // the DPL page is emptied
    EXPECT_TRUE(child<QPlainTextEdit>(window, "RE1")->toPlainText().isEmpty());
    child<QPushButton>(window, "btnSTX")->click();
    child<QPlainTextEdit>(window, "RE1")->insertPlainText("L");
    printer->clearReceived();
    child<QPushButton>(window, "btnSend")->click();
    // In text mode, the STX button's placeholder goes out as the alternate set's character, '~',
    // and the line is ended with CR LF.
    EXPECT_EQ(ReceivedBy(*printer, 4), "~L\r\n");
}

TEST_F(ServiceWindows, InformationWindowShowsTheModelsRows)
{
    serve("Pine");
    T_frmPrinterInformation window;
    window.show();
    // The window fills its fields after it is shown, so the test waits for the firmware version to
    // appear.
    ASSERT_TRUE(WaitFor([&] { return !child<QLineEdit>(window, "edtFirmwareVersion")->text().isEmpty(); }, 5000));
    EXPECT_EQ(child<QLineEdit>(window, "edtPrintLength")->text(), "1 (m)");
    EXPECT_EQ(child<QLineEdit>(window, "edtFirmwareVersion")->text(), "V 1.2.0");
    // Rows the model does not provide are hidden; for Pine, this includes the production date.
    EXPECT_FALSE(child<QLineEdit>(window, "edtProduceDate")->isVisible());
    EXPECT_EQ(child<QLabel>(window, "lblFirmwareVersion")->text(), "Firmware version:");
    EXPECT_TRUE(messages->entries().empty());
    screenshot(window, "information-pine");

    serve("Alder-W");
    T_frmPrinterInformation total;
    total.show();
    ASSERT_TRUE(WaitFor([&] { return !child<QLineEdit>(total, "edtPrintLength")->text().isEmpty(); }, 5000));
    // Alder-W reports a total print length, so both the value format and the row caption differ
    // from Pine's.
    EXPECT_EQ(child<QLineEdit>(total, "edtPrintLength")->text(), "12.5m");
    EXPECT_EQ(child<QLabel>(total, "lblPrintLength")->text(), LangText("lblMilleageTotal"));
}

TEST_F(ServiceWindows, StatusWindowListsTheSetFlagsAndRefreshes)
{
    serve("Oak100");
    // Twenty zero bytes with three bits set: two in byte 17 (0x21) and one in byte 18 (0x10). The
    // box must list one line for each set bit, in the order shown.
    QByteArray status(20, '\0');
    status[17] = char(0x21);
    status[18] = char(0x10);
    printer->setValue("printer_status", QString::fromLatin1(status));
    T_frmPrinterStatus window;
    window.show();
    auto *box = child<QPlainTextEdit>(window, "mmoStatus");
    ASSERT_TRUE(WaitFor([&] { return !box->toPlainText().isEmpty(); }, 5000));
    EXPECT_EQ(box->toPlainText(), "Out of labels\nCalibrating labels\nCover open");
    screenshot(window, "status-three-flags");

    printer->setValue("printer_status", QString::fromLatin1(QByteArray(20, '\0')));
    child<QPushButton>(window, "btnRefresh")->click();
    // With every bit clear, the box says so instead of staying empty.
    EXPECT_EQ(box->toPlainText(), "No status flag is set");

    printer->setFault(sim::Fault::ShortReply, 3); // a status answer of 3 bytes
    child<QPushButton>(window, "btnRefresh")->click();
    // A reply cut short to 3 bytes shows the read error in the box itself, not as a message.
    EXPECT_EQ(box->toPlainText(), LangText("_Err_ReadData"));
    printer->stop();
    child<QPushButton>(window, "btnRefresh")->click();
    ASSERT_EQ(messages->count(MessageKind::Error), 1);
    // A printer that cannot be opened gives one error message: the open-port text followed by a
    // colon and more detail.
    EXPECT_TRUE(messages->texts(MessageKind::Error).front().startsWith(LangText("_Err_OpenPort") + ":"));
}

TEST_F(ServiceWindows, ScanTestPrintsWhatWasScanned)
{
    serve("Beech-S");
    T_frmScanTest window;
    child<QLineEdit>(window, "edtWidth")->setText("109");
    child<QPushButton>(window, "btnTest")->click();
    // A width over 108 mm is refused before any scan starts.
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"The print width cannot exceed 108 mm."});
    EXPECT_FALSE(window.testing());

    child<QLineEdit>(window, "edtWidth")->setText("108");
    child<QPushButton>(window, "btnTest")->click();
    EXPECT_TRUE(window.testing());
    ASSERT_TRUE(WaitFor([&] { return !window.testing(); }, 5000));
    EXPECT_EQ(window.tries(), 1);
    const QByteArray job = "CLS\r\nSIZE 108 mm,30 mm\r\nTEXT 10,10,\"9\",0,50,50,\"A123\"\r\n"
                           "TEXT 10,50,\"9\",0,50,50,\"B456\"\r\nPRINT 1\r\n";
    // The printer must receive the scan trigger first and then the label job printing the two
    // scanned values. The byte count asked for covers both.
    EXPECT_EQ(ReceivedBy(*printer, 26 + job.size()), Kv("do \"scan_trigger\"") + job);
}

// A scanner that never answers: closing the window ends the tries.
TEST_F(ServiceWindows, ClosingTheScanTestStopsTrying)
{
    // Oak100 serves no scanner, so every try goes unanswered.
    serve("Oak100");
    T_frmScanTest window;
    child<QPushButton>(window, "btnTest")->click();
    ASSERT_TRUE(WaitFor([&] { return window.tries() >= 1; }, 5000));
    window.reject();
    const int tries = window.tries();
    Pause(1500);
    // After the close, at most the try already running may finish.
    EXPECT_LE(window.tries(), tries + 1);
}

TEST_F(ServiceWindows, LabelTextWindowKeepsItsSizesAndPrintsTheTypedLines)
{
    serve("Pine");
    T_frmPrintTextLabel window;
    auto *width = child<QLineEdit>(window, "txtPrintableWidth");
    EXPECT_EQ(width->text(), "50");
    EXPECT_EQ(child<QLabel>(window, "lblWidthHint")->text(), "(10-48)mm");
    // Widths outside the hinted range are clamped when editing finishes: 200 becomes 48, and 5
    // becomes 10.
    for (const auto &[typed, left] : {std::pair{"200", "48"}, {"5", "10"}}) {
        width->setText(typed);
        emit width->editingFinished();
        EXPECT_EQ(width->text(), left);
    }
    auto *language = child<QCheckBox>(window, "chkLanguage");
    auto *codePages = child<QComboBox>(window, "cmbLanguage");
    EXPECT_FALSE(codePages->isEnabled());
    language->setChecked(true);
    EXPECT_TRUE(codePages->isEnabled());
    // The code-page combo is enabled only by the language checkbox, and its first choice has the
    // value 1252.
    EXPECT_EQ(codePages->currentData().toInt(), 1252);

    child<QPushButton>(window, "btnPrint")->click();
    // Printing with no text gives the empty-input error and sends nothing.
    EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{LangText("_Err_ImportNull")});
    child<QTextEdit>(window, "txtPrintText")->setPlainText("AB\nC\u00e9");
    screenshot(window, "print-text-label");
    child<QPushButton>(window, "btnPrint")->click();
    // The width left in the field from the clamping above, 10, goes into SIZE. The second line is
    // placed 54 dots below the first. The é goes out as the single byte 0xE9, as code page 1252
    // writes it.
    const QByteArray job = "CLS\r\nSIZE 10 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\n"
                           "TEXT 10,64,\"0\",0,1,1,\"C\xE9\"\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, job.size()), job);
    // Still the one error from the empty print; the real print adds none.
    EXPECT_EQ(messages->texts(MessageKind::Error).size(), 1);
}

TEST_F(ServiceWindows, ReceiptTextWindowOffersTheCpclChoicesOfItsModel)
{
    serve("Oak100");
    // A model without a CPCL receipt mode gets no printable-height combo at all.
    EXPECT_EQ(T_frmPrintText().findChild<QComboBox *>("cmbPrintableHeight"), nullptr);

    serve("Jacaranda"); // paper mode 1: the CPCL receipt job at the chosen height and row height
    // Sets the value of key 0x00CE to the byte 1, which the window reads as paper mode 1; the job
    // begins with the frame that reads that key.
    printer->setKey(1, 0x00CE, QByteArray(1, '\1'));
    T_frmPrintText window;
    auto *height = child<QComboBox>(window, "cmbPrintableHeight");
    EXPECT_EQ(height->currentText(), "160");
    height->setCurrentText("80");
    child<QComboBox>(window, "cmbRowHeight")->setCurrentText("45");
    child<QTextEdit>(window, "txtPrintText")->setPlainText("AB\nCD");
    child<QPushButton>(window, "btnPrint")->click();
    // The job uses the chosen height, 80. Rows start at y 40 and step by the chosen row height,
    // 45, so the second row is at 85.
    const QByteArray expected = BuildGetKeyFrame(1, 0x00CE, 1) +
                                "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 85 CD\r\nPRINT\r\n\r\n\r\n\r\n";
    EXPECT_EQ(ReceivedBy(*printer, expected.size()), expected);
    EXPECT_TRUE(messages->texts(MessageKind::Error).isEmpty());
}

TEST_F(ServiceWindows, DiscoveryListsEveryPrinterAndHandsOnTheChosenAddress)
{
    std::vector<std::unique_ptr<sim::DiscoveryResponder>> printers;
    quint16 port = 0;
    // The first responder binds port 0 and gets a free port; each later one binds that same port
    // on its own address, so a single broadcast reaches all three.
    for (const char *address : {"127.0.0.81", "127.0.0.82", "127.0.0.83"}) {
        printers.push_back(std::make_unique<sim::DiscoveryResponder>());
        // Names come from the last two characters of each address: PRN-81, PRN-82 and PRN-83.
        ASSERT_TRUE(printers.back()->start(address, port, QStringLiteral("PRN-%1").arg(QLatin1String(address).right(2))));
        port = printers.back()->port();
    }
    // The middle responder answers with its own address and name, so the list must show the
    // address it reported, not the one it answered from.
    printers[1]->setReply("192.168.1.50\r\nPRN-01\r\n");
    const BroadcastDiscovery::Settings saved = BroadcastDiscovery::CurrentSettings();
    // Broadcasts go to the loopback broadcast address on the responders' port; the batch-update
    // port is kept as it was.
    BroadcastDiscovery::SetSettings({QStringLiteral("127.255.255.255"), port, saved.batchUpdatePort});
    // Shortens the pauses of the scan to a fifth of their length. The scale is put back to 1.0 at
    // the end.
    SetPauseScale(0.2);
    const auto scan = [](TForm13 &window) {
        child<QPushButton>(window, "btnFW")->click();
        return child<QTreeWidget>(window, "lvPortList");
    };
    {
        TForm13 window;
        QTreeWidget *list = scan(window);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        QTreeWidgetItem *chosen = list->findItems("PRN-01", Qt::MatchExactly, 1).value(0);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->text(2), "192.168.1.50");
        screenshot(window, "discovery");
        emit list->itemClicked(list->topLevelItem(0), 0);
        emit list->itemClicked(chosen, 0);
        // Clicking a row moves the "[-]" marker to it, so after two clicks only the chosen row has
        // it.
        EXPECT_EQ(chosen->text(0), "[-]");
        EXPECT_EQ(list->findItems("[-]", Qt::MatchExactly, 0).size(), 1); // the marker moved
        child<QPushButton>(window, "btnOpen")->click();
        // Open confirms the marked row's address for the caller to pick up.
        EXPECT_TRUE(ChosenPrinterAddress.confirmed);
        EXPECT_EQ(ChosenPrinterAddress.address, "192.168.1.50");
    }
    {
        TForm13 window;
        QTreeWidget *list = scan(window);
        ASSERT_GT(list->topLevelItemCount(), 0);
        emit list->itemClicked(list->topLevelItem(0), 0);
        child<QPushButton>(window, "btnClose")->click();
        // Close discards the marked row and leaves the address empty and not confirmed.
        EXPECT_FALSE(ChosenPrinterAddress.confirmed);
        EXPECT_TRUE(ChosenPrinterAddress.address.isEmpty());
    }
    SetPauseScale(1.0);
    BroadcastDiscovery::SetSettings(saved);
}

TEST_F(ServiceWindows, EthernetDialogReadsAndSetsByTheDhcpRule)
{
    serve("Osprey");
    TFormNet window;
    // With DHCP on, the address fields are read-only.
    EXPECT_EQ(child<QComboBox>(window, "cmbDHCP")->currentText(), "ON");
    auto *ip4 = child<QLineEdit>(window, "txtIP4");
    EXPECT_EQ(ip4->text(), "20");
    EXPECT_FALSE(ip4->isEnabled());
    child<QComboBox>(window, "cmbDHCP")->setCurrentIndex(1);
    EXPECT_TRUE(ip4->isEnabled());
    child<QLineEdit>(window, "txtIP1")->setText("300");
    printer->clearReceived();
    child<QPushButton>(window, "btnSet")->click();
    // A part over 255 is refused with one error, and nothing is sent.
    EXPECT_EQ(messages->texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(printer->received().isEmpty());
    child<QLineEdit>(window, "txtIP1")->setText("10");
    messages->clear();
    child<QPushButton>(window, "btnSet")->click();
    // The four numbers joined by dots, no dot after the last; the result said.
    const QByteArray ip = Kv("setval \"eth_ip\" \"10.168.1.20\"");
    // The set command is among the bytes received, and the printer now holds the address with DHCP
    // off.
    EXPECT_TRUE(ReceivedBy(*printer, 200).contains(ip));
    EXPECT_EQ(printer->value("eth_ip"), "10.168.1.20");
    EXPECT_EQ(printer->value("eth_dhcp"), "off");
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList{LangText("_ParaSet_OK")});
    // A dot between the parts of each address.
    int dots = 0;
    for (const QLabel *label : window.findChildren<QLabel *>())
        dots += label->text() == ".";
    // Three four-part addresses are shown, each with three dot labels, giving 9.
    EXPECT_EQ(dots, 9);

    printer->stop();
    messages->clear();
    child<QPushButton>(window, "btnSet")->click();
    EXPECT_EQ(messages->texts(MessageKind::Error).size(), 1);
    // After a failed write, one error is shown and no success message.
    EXPECT_TRUE(messages->texts(MessageKind::Info).isEmpty()) << "never \"saved\" after a failed write";
}

TEST_F(ServiceWindows, AdvancedSettingsShowsTheEthernetButtonForItsModel)
{
    serve("Osprey");
    TfrmAdvancedSettings window;
    EXPECT_TRUE(child<QPushButton>(window, "btnEthernetSetting")->isVisibleTo(&window));
    EXPECT_FALSE(child<QPushButton>(window, "btnSetBTFunction")->isVisibleTo(&window));
    EXPECT_FALSE(child<QPushButton>(window, "btnFactoryParaSet")->isVisibleTo(&window));
}

TEST_F(ServiceWindows, RfidDialogChecksItsInputBeforeSending)
{
    serve("Oak100R");
    TfrmRfidSet window;
    auto *data = child<QLineEdit>(window, "edtRfidW");
    type(data, "0aXg1B");
    // Only hex digits are kept, so "0aXg1B" becomes "0a1B".
    EXPECT_EQ(data->text(), "0a1B");
    // Four hex digits count as 2 bytes. An odd count, after typing C, clears the label.
    EXPECT_EQ(child<QLabel>(window, "lblRfidIpnutLen")->text(), "Input length: 2 bytes");
    type(data, "C");
    EXPECT_EQ(child<QLabel>(window, "lblRfidIpnutLen")->text(), "");
    // Zero, thirteen and an empty field each give the same range error, so three errors in all.
    for (const char *length : {"0", "13", ""}) {
        child<QLineEdit>(window, "edtRfidRLen")->setText(length);
        child<QPushButton>(window, "btnRfidR")->click();
    }
    EXPECT_EQ(messages->texts(MessageKind::Error),
              QStringList(3, "The read length must be a whole number from 1 to 12."));
    child<QLineEdit>(window, "edtTranPower")->setText("151");
    child<QPushButton>(window, "btnWTranPower")->click();
    // A transmit power of 151 is rejected without sending anything.
    EXPECT_TRUE(printer->received().isEmpty());

    child<QLineEdit>(window, "edtRfidRLen")->setText("2");
    data->setText("0a1B");
    child<QPushButton>(window, "btnRfidW")->click();
    child<QPushButton>(window, "btnRfidR")->click();
    // Data written in lower case reads back in upper-case hex.
    EXPECT_EQ(child<QLineEdit>(window, "edtRfidR")->text(), "0A1B");
    EXPECT_EQ(messages->texts(MessageKind::Info), QStringList({"Written successfully.", "Reading the tag is complete."}));
    child<QPushButton>(window, "btnReadPara")->click();
    EXPECT_EQ(child<QLineEdit>(window, "edtRfidVersion")->text(), "RFID-2.1.0");
    screenshot(window, "rfid");
}

TEST(ServiceWindowRegistration, TheDispatchOpensEveryServiceWindow)
{
    // Cleared before and after, so only the names registered by RegisterServiceWindows are found
    // and none remain for later tests.
    ClearWindowRegistryForTests();
    RegisterServiceWindows();
    for (const char *name : {"T_frmCommandTest", "T_frmPrinterInformation", "T_frmPrinterStatus", "T_frmScanTest",
                             "T_frmPrintTextLabel", "T_frmPrintTextLabelCpclAlderbt", "T_frmPrintText",
                             "TfrmAdvancedSettings", "TFormNet", "TForm13", "TfrmRfidSet"})
        EXPECT_TRUE(IsWindowRegistered(QLatin1String(name))) << name;
    ClearWindowRegistryForTests();
}

} // namespace
