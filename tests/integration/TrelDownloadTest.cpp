// trel download and trel files end to end against the virtual printer over TCP: the stored
// bytes, the lists, the exact wire bytes of the file commands, failures with their message
// and exit code, Ctrl+C, and the port closed afterwards in every case.
#include "integration/DownloadFixture.h"
#include "paths/TestPaths.h"
#include "support/TrelProcess.h"
#include "transfer/StoredFiles.h"
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <csignal>

namespace {

class TrelDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }
    CliRun trel(const QStringList &args) { return RunTrel(QStringList{"--port", port} + args); }
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    // The printer still serving trel after it exited would mean the port was left open.
    bool portClosed() const
    {
        for (int i = 0; i < 100 && printer.clientConnected(); ++i)
            QThread::msleep(20);
        return !printer.clientConnected();
    }

    QTemporaryDir folder;
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    QString port;
};

TEST_F(TrelDownload, StoresListsPrintsAndDeletesFiles)
{
    const QByteArray font = PatternBytes(2500);
    const CliRun stored = trel({"download", "font", file("font.ttf", font), "--storage", "ram", "--quiet"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, "R_font.ttf\n");
    EXPECT_EQ(printer.storedFile("fonts", "R_font.ttf"), font);
    EXPECT_TRUE(stored.err.isEmpty()) << "no progress bar when stderr is not a terminal";

    printer.storeFile("bitmaps", "E_logo.GRF", 1, "raster");
    EXPECT_EQ(trel({"files", "list", "fonts"}).out, "ram\tfont.ttf\n");
    EXPECT_EQ(trel({"files", "list", "pictures", "--storage", "ram"}).out, "");
    EXPECT_EQ(trel({"files", "list"}).out, "flash\tlogo.GRF\n");
    const CliRun space = trel({"files", "space", "--storage", "ram"});
    EXPECT_EQ(space.out, "remaining\t1,046,076\nused\t2,500\n");

    printer.clearReceived();
    EXPECT_EQ(trel({"files", "print", "pictures", "logo.GRF"}).exitCode, 0);
    EXPECT_TRUE(ReceivedBy(printer, 0).endsWith(Kv("do \"print\" \"bitmaps\" \"logo.GRF\""))) << "after the reads of ppl, dpi and space";

    EXPECT_EQ(trel({"files", "delete", "fonts", "font.ttf", "--storage", "ram"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("fonts").isEmpty());
    const CliRun missing = trel({"files", "delete", "fonts", "font.ttf", "--storage", "ram"});
    EXPECT_EQ(missing.exitCode, 1) << "no \"OK\" in 11 tries";
    EXPECT_EQ(trel({"files", "delete", "pictures", "--all"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("bitmaps").isEmpty());
    EXPECT_EQ(trel({"files", "delete", "pictures"}).exitCode, 64) << "a NAME or --all";
    EXPECT_TRUE(portClosed());
}

TEST_F(TrelDownload, TemplateAndAutoTemplateDeletesWaitForTheConfirmation)
{
    printer.storeFile("labels", "E_t.BAS", 1, "t");
    printer.storeFile("autoform", "E_x.BAS", 1, "x");
    printer.storeFile("autoform", "E_y.BAS", 1, "y");
    EXPECT_EQ(trel({"files", "delete", "templates", "t.BAS"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("labels").isEmpty());
    const CliRun missing = trel({"files", "delete", "templates", "t.BAS"});
    EXPECT_EQ(missing.exitCode, 1) << "the printer answered NG";
    EXPECT_TRUE(missing.err.contains("did not confirm")) << missing.err.toStdString();
    EXPECT_EQ(trel({"files", "delete", "autotemplates", "--all"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("autoform").isEmpty());
    EXPECT_TRUE(portClosed());
}

TEST_F(TrelDownload, AutoTemplateSwitchSavesAndResets)
{
    ASSERT_EQ(trel({"files", "autotemplate", "on"}).exitCode, 0);
    EXPECT_EQ(ReceivedBy(printer, 0), Kv("setval \"autoform_switch\" \"on\"") + Kv("do \"save_param\"") +
                                          Kv("do \"reset_printer\""));
    EXPECT_EQ(printer.value("autoform_switch"), "on");
}

TEST_F(TrelDownload, FailuresExitOneWithTheMessageAndClosedPort)
{
    const QString path = file("font.ttf", PatternBytes(3000));
    struct Case {
        sim::Fault fault;
        QString message;
    };
    const Case cases[] = {
        {sim::Fault::AckBadSum, "Checksum error"},
        {sim::Fault::AckWrongEcho, "The printer did not take the file"},
        {sim::Fault::StatusError, "The printer did not take the file"},
    };
    for (const Case &c : cases) {
        printer.clearFaults();
        printer.setFault(c.fault);
        const CliRun run = trel({"download", "font", path});
        EXPECT_EQ(run.exitCode, 1) << sim::faultName(c.fault).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(portClosed());
    }
}

TEST_F(TrelDownload, CtrlCCancelsBetweenPacketsAndClosesThePort)
{
    const QByteArray font = PatternBytes(40 * 1024);
    const QString path = file("font.ttf", font);
    printer.setFault(sim::Fault::AckSlow, 100);
    QProcess process;
    process.start(TrelBinDir() + QStringLiteral("/trel"), {"--port", port, "download", "font", path});
    ASSERT_TRUE(process.waitForStarted());
    for (int i = 0; i < 500 && printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray()).size() < 2048; ++i)
        QThread::msleep(10);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains("cancelled"));
    const QByteArray stored = printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray());
    EXPECT_LT(stored.size(), font.size());
    EXPECT_EQ(stored, font.first(stored.size()));
    EXPECT_TRUE(portClosed());
}

// The direct ways: the printer's own store, list and delete commands in each language.
class DirectWayTest : public DownloadFixture {};

TEST_F(DirectWayTest, PicturesAreStoredListedAndDeletedInThePrintersLanguage)
{
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(AppPath + "logo.png"));
    struct Case {
        const char *ppl;
        StoreDialect dialect;
        QByteArray stored; // name in the printer
        QString listed;
        QByteArray wireStart;
        const char *controlCodes = "standard";
    };
    const Case cases[] = {
        {"tsc", StoreDialect::Tspl, "logo.BMP", "logo.BMP", "DOWNLOAD E,\"logo.BMP\",66,BM"},
        {"zpl", StoreDialect::Zpl, "logo.GRF", "logo.GRF", "~DGE:logo.GRF,4,2,FFFFFFFF"},
        {"dpl", StoreDialect::Dpl, "logo", "logo.BMP", "\x01" "D\x02IEBlogo\rBM"},
        {"dpl", StoreDialect::Dpl, "logo", "logo.BMP", "^D~IEBlogo|BM", "alternate-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppl << " " << c.controlCodes);
        printer.setValue("ppl", c.ppl);
        printer.setValue("control_codes", c.controlCodes);
        printer.clearReceived();
        ASSERT_EQ(download({DownloadKind::Picture, AppPath + "logo.png"}, "Oak100", "Label_Channel"),
                  TransferOutcome::Completed);
        ASSERT_TRUE(awaitStored("bitmaps", c.stored));
        EXPECT_TRUE(printer.received().contains(c.wireStart));
        ASSERT_TRUE(DevPrt_Open());
        const StoredFiles files(c.dialect, DplControlCharsFor(c.controlCodes));
        const QList<StoredFile> listed = files.list(StoredKind::Pictures);
        EXPECT_EQ(listed, (QList<StoredFile>{StoredFile{1, c.listed}}));
        EXPECT_TRUE(files.remove(StoredKind::Pictures, listed.value(0)));
        DevPrt_Release();
        EXPECT_FALSE(printer.storedFile("bitmaps", c.stored));
    }
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u',').toStdString();
}

TEST_F(DirectWayTest, FontsGoInRawChunksInTheirLanguagesForm)
{
    struct Case {
        const char *ppl;
        QString file;
        QByteArray content;
        QByteArray stored;
        QByteArray storedBytes;
    };
    const QByteArray ttf = PatternBytes(5000);
    const Case cases[] = {
        {"tsc", "f.ttf", ttf, "f.ttf", ttf},
        {"zpl", "F.FNT", "0A0B0C", "F.FNT", QByteArray::fromHex("0A0B0C")},
        {"dpl", "f.ttf", ttf, "51f", ttf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ppl);
        printer.setValue("ppl", c.ppl);
        ASSERT_EQ(download({DownloadKind::Font, userFile(c.file, c.content)}, "Oak100", "Label_Channel"),
                  TransferOutcome::Completed);
        ASSERT_TRUE(awaitStored("fonts", c.stored));
        EXPECT_EQ(printer.storedFile("fonts", c.stored), c.storedBytes);
    }
}

} // namespace
