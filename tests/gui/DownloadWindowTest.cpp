// The download windows driven by objectName against a virtual printer: the lists and space
// they read when they open, a download from the button to the refreshed list, the row
// actions, and closing a window in the middle of a transfer.
#include "core/Pause.h"
#include "gui/DownloadWindowFixture.h"
#include "protocol/KeyValue.h"
#include "ui/main/WindowRegistry.h"
#include "ui/transfer/FormDLF.h"
#include "transfer/MonoPicture.h"
#include "transfer/PictureWire.h"
#include "ui/transfer/FormDLFile.h"
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

TEST_F(DownloadWindowTest, FileWindowListsDownloadsAndDeletesPictures)
{
    printer.storeFile("bitmaps", "R_b.GRF", 0, "bb");
    printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
    TfrmDLFile window(nullptr);
    auto *list = child<QTreeWidget>(window, "lvPicture");
    EXPECT_EQ(rows(list), (QStringList{"Flash a.GRF", "RAM b.GRF"}));
    EXPECT_EQ(child<QLabel>(window, "lblSpaceInfo")->text(), "free 4,194,303 used 1");
    EXPECT_FALSE(child<QPushButton>(window, "btnGetAllTemp")->isEnabled()) << "templates serve only the DPL model";
    EXPECT_TRUE(child<QWidget>(window, "gbPrintArea")->isHidden()) << "the general way prints by name alone";

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    child<QLineEdit>(window, "edtFile")->setText(AppPath + "logo.png");
    auto *download = child<QPushButton>(window, "btnDownload");
    download->click();
    EXPECT_EQ(download->text(), "CC");
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(download->text(), "DL");
    EXPECT_TRUE(printer.storedFile("bitmaps", "E_logo.GRF"));
    EXPECT_EQ(rows(list), (QStringList{"Flash a.GRF", "Flash logo.GRF", "RAM b.GRF"}));

    // A delete cannot be undone: each asks, naming the file or the count, and a no sends nothing.
    messages->clear();
    child<QPushButton>(window, "btnDelPic")->click();
    EXPECT_EQ(messages->texts(), QStringList{"Select"}) << "no row selected, no question";
    list->setCurrentItem(list->topLevelItem(1));
    struct Case {
        const char *button;
        QString question;
        QList<QByteArray> storedAfterYes;
    };
    const Case cases[] = {
        {"btnDelPic", "Delete logo.GRF?", {"E_a.GRF", "R_b.GRF"}},
        {"btnDelAllPic", "Delete 2 files?", {}},
    };
    for (const Case &c : cases) {
        const QList<QByteArray> before = printer.storedNames("bitmaps");
        for (const bool yes : {false, true}) {
            messages->clear();
            printer.clearReceived();
            messages->answer(yes);
            child<QPushButton>(window, c.button)->click();
            EXPECT_EQ(messages->texts(), QStringList{c.question}) << c.button;
            if (!yes) {
                EXPECT_TRUE(printer.received().isEmpty()) << c.button;
                EXPECT_EQ(printer.storedNames("bitmaps"), before) << c.button;
            }
        }
        EXPECT_TRUE(WaitFor([&] { return printer.storedNames("bitmaps") == c.storedAfterYes; }, 3000)) << c.button;
    }
    EXPECT_EQ(list->topLevelItemCount(), 0);
    messages->clear();
    child<QPushButton>(window, "btnDelAllPic")->click();
    EXPECT_TRUE(messages->texts().isEmpty()) << "nothing to delete, nothing to ask";
}

// A file typed past the open dialog's filter (a picture as a template) is stored only after a
// question that names it, its size and what it becomes.
TEST_F(DownloadWindowTest, AFileOfATypeNotOfferedIsSentOnlyAfterAYes)
{
    usePrinter("Heron", "Label");
    const QString path = userFile("photo.png", QByteArray(3000, 'p'));
    TfrmDLFile window(nullptr);
    child<QComboBox>(window, "cmbFileType")->setCurrentIndex(1);
    child<QLineEdit>(window, "edtFile")->setText(path);
    auto *download = child<QPushButton>(window, "btnDownload");
    messages->clear();
    printer.clearReceived();
    download->click();
    EXPECT_EQ(messages->texts(), QStringList{"photo.png 3 KB not *.prn, as " +
                                             child<QComboBox>(window, "cmbFileType")->currentText() + "?"});
    EXPECT_EQ(download->text(), "DL");
    EXPECT_TRUE(printer.received().isEmpty());
    messages->clear();
    messages->answer(true);
    download->click();
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(printer.storedFile("labels", "E_photo.zpl.prn"), QByteArray(3000, 'p'));
}

TEST_F(DownloadWindowTest, DirectPicturePrintTakesItsSizeAndOffsetsFromTheFields)
{
    usePrinter("Oak100", "Label_Channel");
    struct Case {
        const char *ppl;
        QByteArray stored;
        QString listed;
        const char *unit;
        QByteArray job; // what the print sends for 60 x 40 mm at column 8, row 16
    };
    const Case cases[] = {
        {"tsc", "logo.BMP", "logo.BMP", "mm", "SIZE 60mm,40mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP 8,16,\"logo.BMP\"\r\nPRINT 1,1\r\n"},
        {"dpl", "pic", "pic.BMP", "m", "\x02m\r\n\x02KcLW0600;CL0400\r\n\x02L\r\n1Y1100000080016pic\r\nE\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ppl);
        printer.setValue("ppl", c.ppl);
        printer.storeFile("bitmaps", c.stored, 1, "BM");
        TfrmDLFile window(nullptr);
        EXPECT_FALSE(child<QWidget>(window, "gbPrintArea")->isHidden());
        EXPECT_EQ(child<QLabel>(window, "lblPrintUnit")->text(), c.unit);
        auto *list = child<QTreeWidget>(window, "lvPicture");
        const QList<QTreeWidgetItem *> rows = list->findItems(c.listed, Qt::MatchExactly, 1);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.first());
        auto *width = child<QSpinBox>(window, "edtPrintWidth");
        EXPECT_EQ(width->value(), 100);
        EXPECT_EQ(child<QSpinBox>(window, "edtPrintHeight")->value(), 80);
        width->setValue(60);
        child<QSpinBox>(window, "edtPrintHeight")->setValue(40);
        child<QSpinBox>(window, "edtPrintX")->setValue(8);
        child<QSpinBox>(window, "edtPrintY")->setValue(16);
        printer.clearReceived();
        child<QPushButton>(window, "btnPrintPic")->click();
        EXPECT_TRUE(WaitFor([&] { return printer.received().contains(c.job); }, 3000))
            << printer.received().toStdString();
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
}

TEST_F(DownloadWindowTest, ReducedWindowSetsThePictureStartBeforeItPrints)
{
    printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
    TfrmDLFile_Oak window(nullptr);
    auto *list = child<QTreeWidget>(window, "lvPicture");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    child<QSpinBox>(window, "edtPicStartPos")->setValue(25);
    printer.clearReceived();
    child<QPushButton>(window, "btnPrintPic")->click();
    const QByteArray setval = BuildKvSetValLine("pic_start_pos", "25", false);
    const QByteArray print = BuildKvDoArgsLine("print", "bitmaps", "a.GRF");
    ASSERT_TRUE(WaitFor([&] { return printer.received().contains(print); }, 3000)) << printer.received().toStdString();
    const qsizetype setAt = printer.received().indexOf(setval);
    EXPECT_GE(setAt, 0);
    EXPECT_LT(setAt, printer.received().indexOf(print));
}

TEST_F(DownloadWindowTest, FontWindowPrintsTheSampleWithTheSelectedFont)
{
    const int savedProtocol = ProtocolType;
    printer.storeFile("fonts", "R_f.ttf", 0, "ttf");
    ProtocolType = 3;
    EXPECT_FALSE(TfrmDLF(nullptr).findChild<QPushButton *>("btnPrintText")->isEnabled()) << "TSPL and ZPL only";
    ProtocolType = 1;
    TfrmDLF window(nullptr);
    auto *list = child<QTreeWidget>(window, "lvFont");
    ASSERT_EQ(list->topLevelItemCount(), 1) << messages->texts().join(u',').toStdString();
    child<QLineEdit>(window, "edtSampleText")->setText("Hi");
    child<QSpinBox>(window, "edtPaperWidth")->setValue(30);
    child<QSpinBox>(window, "edtPaperHeight")->setValue(500);
    child<QPushButton>(window, "btnPrintText")->click();
    EXPECT_EQ(messages->texts().value(messages->texts().size() - 1), "Select") << "no font selected";
    list->setCurrentItem(list->topLevelItem(0));
    printer.clearReceived();
    child<QPushButton>(window, "btnPrintText")->click();
    const QByteArray job = "SIZE 30 mm,210 mm\r\nCLS\r\nTEXT 10,10,\"f.ttf\",0,48,48,\"Hi\"\r\nPRINT 1,1\r\n";
    EXPECT_TRUE(WaitFor([&] { return printer.received().contains(job); }, 3000)) << printer.received().toStdString();
    ProtocolType = savedProtocol;
}

// Each download window closed while its worker sends: the worker stops before the next
// packet, what the printer took is a head of the file, the port is closed, and the window's
// printer object is gone.
TEST_F(DownloadWindowTest, ClosingAWindowMidTransferStopsTheWorkerAndClosesThePort)
{
    QImage picture(400, 600, QImage::Format_RGB32); // 30 packets of raster
    picture.fill(Qt::white);
    for (int y = 0; y < 600; y += 2)
        picture.setPixel(y % 400, y, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    const QByteArray font = PatternBytes(30 * 1024);
    struct Case {
        const char *window;
        QString file;
        QByteArray kind, name;
        QByteArray whole; // what the printer would store in the end
    };
    const Case cases[] = {
        {"TfrmDLFile", AppPath + "logo.png", "bitmaps", "E_logo.GRF",
         GeneralRaster(LoadMonoPicture(AppPath + "logo.png", 1.0f).bitmap)},
        {"TfrmDLF", userFile("font.ttf", font), "fonts", "E_font.ttf", font},
        {"TfrmDLUF", userFile("uf.bin", font), "userfont", "gbk", font},
    };
    const int32_t objects = TsplLibrary().PrinterObjectCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<DownloadWindow> window = openShownThenFault(c.window, sim::Fault::AckSlow, 100);
        child<QLineEdit>(*window, "edtFile")->setText(c.file);
        child<QPushButton>(*window, "btnDownload")->click();
        const auto stored = [&] { return printer.storedFile(c.kind, c.name).value_or(QByteArray()); };
        ASSERT_TRUE(WaitFor([&] { return stored().size() >= 1024; }, 5000));
        // A no keeps the window and the transfer; a yes stops it and says so.
        messages->clear();
        window->close();
        EXPECT_TRUE(window->isVisible());
        const qsizetype kept = stored().size();
        ASSERT_TRUE(WaitFor([&] { return stored().size() > kept; }, 5000)) << "the transfer goes on";
        messages->answer(true);
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(messages->texts(), (QStringList{"Stop?", "Stop?", "Stopped"}));
        window.reset();
        EXPECT_LT(stored().size(), c.whole.size());
        EXPECT_EQ(stored(), c.whole.first(stored().size()));
        EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
        EXPECT_EQ(TsplLibrary().PrinterObjectCount(), objects);
    }
}

// Closing a window while an exchange on the GUI thread waits for a silent printer (a list
// and the space after the storage changed, or the announcement of a download): the window
// closes as soon as the exchange gives up, and the port is closed.
TEST_F(DownloadWindowTest, ClosingAWindowMidExchangeClosesItWhenTheExchangeEnds)
{
    const QString path = userFile("font.ttf", PatternBytes(3000));
    struct Case {
        const char *window;
        std::function<void(DownloadWindow &)> exchange;
    };
    const auto storageChange = [](DownloadWindow &window) {
        auto *storage = window.findChild<QComboBox *>("cmbLakeBoart");
        storage->setCurrentIndex(0);
        emit storage->activated(0);
    };
    const auto download = [&](DownloadWindow &window) {
        window.findChild<QLineEdit *>("edtFile")->setText(path);
        window.findChild<QPushButton *>("btnDownload")->click();
    };
    const Case cases[] = {
        {"TfrmDLFile", storageChange},
        {"TfrmDLF", storageChange},
        {"TfrmDLUF", download},
    };
    const int32_t objects = TsplLibrary().PrinterObjectCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<DownloadWindow> window = openShownThenFault(c.window, sim::Fault::NoReply);
        QTimer::singleShot(30, window.get(), [&] { window->close(); });
        c.exchange(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
        window.reset();
        EXPECT_EQ(TsplLibrary().PrinterObjectCount(), objects);
    }
    EXPECT_FALSE(printer.received().contains(QByteArray::fromHex("DDCCBBAA"))) << "no packet after the announcement";
}

// A printer that drops the link or stops answering mid-transfer: the window says so, the
// port is closed, and the next download goes through.
TEST_F(DownloadWindowTest, APrinterLostMidTransferEndsWithTheMessageAndAClosedPort)
{
    const QByteArray font = PatternBytes(3 * 1024);
    const QString path = userFile("font.ttf", font);
    TfrmDLF window(nullptr);
    child<QLineEdit>(window, "edtFile")->setText(path);
    auto *download = child<QPushButton>(window, "btnDownload");
    for (const sim::Fault fault : {sim::Fault::AckDisconnect, sim::Fault::AckNone}) {
        SCOPED_TRACE(sim::faultName(fault).toStdString());
        messages->clear();
        printer.clearFaults();
        printer.setFault(fault, 1);
        download->click();
        ASSERT_TRUE(WaitFor([&] { return !messages->texts().isEmpty(); }, 10000));
        EXPECT_EQ(messages->texts(), QStringList{"IO"});
        EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
        // The window is idle again: the next click starts a download.
        EXPECT_EQ(download->text(), "DL");
        EXPECT_TRUE(child<QProgressBar>(window, "pbDownload")->isHidden());
        EXPECT_TRUE(child<QLabel>(window, "lblProgress")->isHidden());
    }
    printer.clearFaults();
    messages->clear();
    download->click();
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(printer.storedFile("fonts", "E_font.ttf"), font);
}

// A file chosen and then removed before the download: the window says so, announces nothing,
// closes the port and offers the download again.
TEST_F(DownloadWindowTest, AFileGoneBeforeTheDownloadIsNamedAndNothingIsSent)
{
    for (const char *className : {"TfrmDLFile", "TfrmDLF", "TfrmDLUF"}) {
        SCOPED_TRACE(className);
        const std::unique_ptr<DownloadWindow> window = openWindow(className);
        const QString path = userFile("gone.bmp", "BM");
        child<QLineEdit>(*window, "edtFile")->setText(path);
        ASSERT_TRUE(QFile::remove(path));
        messages->clear();
        printer.clearActions();
        auto *download = child<QPushButton>(*window, "btnDownload");
        download->click();
        EXPECT_EQ(messages->texts(), QStringList{"NoFile"});
        EXPECT_EQ(download->text(), "DL");
        EXPECT_TRUE(printer.actions().isEmpty()) << printer.actions().join(u',').toStdString();
        EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
    }
}

TEST_F(DownloadWindowTest, AnEmptyFileIsRefusedBeforeItIsAnnounced)
{
    const QString path = userFile("empty.prn", {});
    for (const char *className : {"TfrmDLFile", "TfrmDLF", "TfrmDLUF"}) {
        SCOPED_TRACE(className);
        const std::unique_ptr<DownloadWindow> window = openWindow(className);
        if (auto *fileType = window->findChild<QComboBox *>("cmbFileType"))
            fileType->setCurrentIndex(1); // a template
        child<QLineEdit>(*window, "edtFile")->setText(path);
        messages->clear();
        messages->answer(true); // the font window offers other types than .prn
        printer.clearActions();
        auto *download = child<QPushButton>(*window, "btnDownload");
        download->click();
        EXPECT_EQ(messages->texts(MessageKind::Error), QStringList{"Empty"});
        EXPECT_EQ(download->text(), "DL");
        EXPECT_TRUE(printer.actions().isEmpty()) << printer.actions().join(u',').toStdString();
    }
    EXPECT_TRUE(printer.storedNames().isEmpty());
}

// A list the printer did not answer is said once, and the list stays empty rather than
// reading as "no files"; answered again, it shows the files.
TEST_F(DownloadWindowTest, AListThatCouldNotBeReadIsSaid)
{
    printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
    printer.setFault(sim::Fault::NoReply);
    {
        TfrmDLF opening(nullptr);
        EXPECT_EQ(messages->texts(), QStringList{"NoReply"});
    }
    messages->clear();
    printer.clearFaults();
    const std::unique_ptr<DownloadWindow> window = openShownThenFault("TfrmDLFile", sim::Fault::NoReply);
    auto *list = child<QTreeWidget>(*window, "lvPicture");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    child<QPushButton>(*window, "btnGetAllPic")->click();
    EXPECT_EQ(messages->texts(), QStringList{"NoReply"});
    EXPECT_EQ(list->topLevelItemCount(), 0);
    printer.clearFaults();
    child<QPushButton>(*window, "btnGetAllPic")->click();
    EXPECT_EQ(rows(list), QStringList{"Flash a.GRF"});
    EXPECT_EQ(messages->texts(), QStringList{"NoReply"});
}

// The direct way sends a picture or a template without an answer: the window says the
// download is done only when the list read afterwards holds the file, and a printer that
// dropped the link in the middle of it gets the I/O message.
TEST_F(DownloadWindowTest, ADirectDownloadIsDoneOnlyWhenTheListHoldsTheFile)
{
    usePrinter("Oak100", "Label_Channel");
    printer.setValue("ppl", "tsc");
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    struct Case {
        int fileType;
        QString file;
        QByteArray kind, stored;
        const char *list;
    };
    const Case cases[] = {
        {0, AppPath + "logo.png", "bitmaps", "logo.BMP", "lvPicture"},
        {1, userFile("label.prn", "SIZE 40 mm,30 mm\r\n" + QByteArray(1000, 'x')), "labels", "label.BAS", "lvTemplate"},
    };
    for (const Case &c : cases) {
        // The dropped download first: a file stored earlier under the name would be listed.
        for (const bool drops : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.stored.constData() << (drops ? " dropping the link" : ""));
            printer.clearFaults();
            TfrmDLFile window(nullptr);
            child<QComboBox>(window, "cmbFileType")->setCurrentIndex(c.fileType);
            child<QLineEdit>(window, "edtFile")->setText(c.file);
            // The download's connection drops in the middle of the file.
            if (drops)
                printer.setFault(sim::Fault::DisconnectAfter, 300);
            messages->clear();
            child<QPushButton>(window, "btnDownload")->click();
            ASSERT_TRUE(WaitFor([&] { return !messages->texts().isEmpty(); }, 10000));
            EXPECT_EQ(messages->texts(), QStringList{drops ? "IO" : "Done"});
            EXPECT_EQ(printer.storedFile(c.kind, c.stored).has_value(), !drops);
            EXPECT_EQ(rows(child<QTreeWidget>(window, c.list)).contains("Flash " + c.stored), !drops);
            EXPECT_TRUE(WaitFor([&] { return !printer.clientConnected(); }, 3000));
        }
    }
}

TEST_F(DownloadWindowTest, UserFontWindowSendsItsCharacterSet)
{
    const QByteArray font = PatternBytes(1500);
    TfrmDLUF window(nullptr);
    child<QLineEdit>(window, "edtFile")->setText(userFile("uf.bin", font));
    window.findChild<QComboBox *>("cmbEncoding")->setCurrentIndex(2);
    child<QPushButton>(window, "btnDownload")->click();
    ASSERT_TRUE(WaitFor([&] { return messages->texts().contains("Done"); }, 10000));
    EXPECT_EQ(printer.storedFile("userfont", "jis"), font);
}

// Each opening makes a printer object for the window: closing the window must end it, give
// the library's slot back its earlier object and leave the bound printer's own object working.
TEST_F(DownloadWindowTest, FileWindowsLeaveNoPrinterObjectsBehind)
{
    const int savedProtocol = ProtocolType;
    struct Case {
        int protocol; // 3: the CPCL library, which had no object before
        bool reduced;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << c.protocol << (c.reduced ? " reduced" : ""));
        ProtocolType = c.protocol;
        PrinterLibrary &library = c.protocol == 3 ? CpclLibrary() : TsplLibrary();
        const PrinterHandle before = PrtLib_GetPrinter();
        const int32_t objects = library.PrinterObjectCount();
        for (int opening = 0; opening < 3; ++opening) {
            PrinterHandle own = nullptr;
            {
                std::unique_ptr<TfrmDLFile> window = c.reduced ? std::make_unique<TfrmDLFile_Oak>(nullptr)
                                                               : std::make_unique<TfrmDLFile>(nullptr);
                own = PrtLib_GetPrinter();
                EXPECT_NE(own, before);
                EXPECT_EQ(library.PrinterObjectCount(), objects + 1);
            }
            EXPECT_EQ(PrtLib_GetPrinter(), before);
            EXPECT_EQ(library.PortOpen(own, Utf16(descriptor)), LibBadHandle);
        }
        EXPECT_EQ(library.PrinterObjectCount(), objects);
    }
    ProtocolType = savedProtocol;
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
    printer.clearActions();
    ASSERT_TRUE(connection.Open(true));
    EXPECT_FALSE(connection.SendDo("feed"));
    connection.Close();
    EXPECT_TRUE(WaitFor([&] { return printer.actions() == QStringList{"feed"}; }, 3000)) << "the bound object still works";
}

TEST_F(DownloadWindowTest, TheRegistryOpensTheFourWindows)
{
    ClearWindowRegistryForTests();
    RegisterTransferWindows();
    for (const char *name : {"TfrmDLFile", "TfrmDLFile_Oak", "TfrmDLF", "TfrmDLUF"})
        EXPECT_TRUE(IsWindowRegistered(QString::fromLatin1(name))) << name;
    ClearWindowRegistryForTests();
}

} // namespace
