// The receipt test-text window against a virtual printer: the typed text arrives as it was
// built, and a printer that cannot be reached gives the open-port error and sends nothing.
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "lib/SimPrinter.h"
#include "paths/TestPaths.h"
#include "support/RecordingMessages.h"
#include "ui/main/FormReceiptTest.h"
#include "ui/main/WindowRegistry.h"
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fixture with a virtual printer listening on a free local port, English texts from the shipped
// language file, protocol 0 and the Jasper printer library created. Each test points
// CurPortDescriptor at the listener itself.
class ReceiptWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listenTcp("127.0.0.1", 0));
        // Uses the files folder of the source tree, where the shipped language file lives.
        AppFilesPath = TrelSourceDir() + QStringLiteral("/files/");
        LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
        LangID = QStringLiteral("1033");
        ProtocolType = 0;
        // Every test needs the Jasper library to be created; if that fails, the test stops here.
        ASSERT_EQ(PrtLib_PrinterCreator("Jasper"), LibOk);
    }
    void TearDown() override
    {
        CurPortDescriptor = savedDescriptor;
        AppFilesPath = saved.filesPath;
        LangIniFile = saved.langFile;
        LangID = saved.langId;
        ProtocolType = savedProtocol;
    }
    // Polls every 10 ms until at least size bytes have arrived or 5 seconds pass. It then returns
    // whatever was received, so a short or empty reply shows up as a failed comparison rather than
    // a hang.
    QByteArray receivedOnce(int size)
    {
        QDeadlineTimer deadline(5000);
        while (printer.received().size() < size && !deadline.hasExpired())
            QThread::msleep(10);
        return printer.received();
    }

    // Each global is copied when the fixture is built, before SetUp changes it, and TearDown
    // writes it back.
    struct Saved {
        QString filesPath = AppFilesPath, langFile = LangIniFile, langId = LangID;
    } saved;
    QString savedDescriptor = CurPortDescriptor;
    int savedProtocol = ProtocolType;
    sim::SimPrinter printer;
    MessagesRecorder messages;
    TForm25 window;
};

TEST_F(ReceiptWindow, PrintSendsTheTextAndFiveLineFeeds)
{
    // The descriptor is NET, then the listener's address and port joined by a colon.
    CurPortDescriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    window.findChild<QTextEdit *>("txtPrintText")->setPlainText("Line 1\nLine 2");
    window.findChild<QPushButton *>("btnPrint")->click();
    const QByteArray expected = ReceiptTestBytes("Line 1\nLine 2");
    EXPECT_EQ(receivedOnce(expected.size()), expected);
    EXPECT_EQ(expected, QByteArray("Line 1\r\nLine 2\r\n\r\n\r\n\r\n\r\n"));
    // A successful print adds no message of any kind.
    EXPECT_TRUE(messages->entries().empty());
}

TEST_F(ReceiptWindow, UnreachablePrinterShowsTheOpenErrorWithoutStatus)
{
    printer.stop();
    // The descriptor is built after stop, so it names the port the listener had, which nothing
    // answers on now.
    CurPortDescriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    window.findChild<QPushButton *>("btnPrint")->click();
    ASSERT_EQ(messages->count(MessageKind::Error), 1);
    // The error is exactly the open-port text, with nothing added after it.
    EXPECT_EQ(messages->entries(MessageKind::Error).front().text, "Could not open the printer port");
    EXPECT_TRUE(printer.received().isEmpty());
}

TEST(ReceiptWindowRegistration, DispatchFindsTheWindowByClassName)
{
    // The registry is cleared before and after, so only this registration is looked for and none
    // is left for later tests.
    ClearWindowRegistryForTests();
    RegisterReceiptTestWindow();
    EXPECT_TRUE(IsWindowRegistered("TForm25"));
    ClearWindowRegistryForTests();
}

} // namespace
