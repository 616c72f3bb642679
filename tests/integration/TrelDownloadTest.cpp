// trel download and trel files end to end against the virtual printer over TCP: the stored
// bytes, the lists, the exact wire bytes of the file commands, failures with their message
// and exit code, Ctrl+C, and the port closed afterwards in every case.
#include "integration/DownloadFixture.h"
#include "core/Pause.h"
#include "paths/TestPaths.h"
#include "support/TrelProcess.h"
#include "transfer/StoredFiles.h"
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Each test gets a fresh virtual printer and temporary folder. SetUp asks the printer to listen on
// loopback with port 0, reads back the port it got through printer.port(), and builds trel's
// --port argument from that.
class TrelDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }
    // Every run gets --port first, so the tests pass only the command and its options.
    CliRun trel(const QStringList &args) { return RunTrel(QStringList{"--port", port} + args); }
    QString file(const QString &name, const QByteArray &bytes)
    {
        // Writes the bytes into the test's temporary folder and returns the path that is handed to
        // trel.
        return WriteTestFile(folder, name, bytes);
    }
    // The printer still serving trel after it exited would mean the port was left open.
    bool portClosed() const
    {
        // Polls up to 100 times, 20 ms apart (about two seconds), because the printer may notice
        // the closed connection only after trel's process has ended. It returns as soon as no
        // client remains.
        for (int i = 0; i < 100 && printer.clientConnected(); ++i)
            QThread::msleep(20);
        return !printer.clientConnected();
    }

    QTemporaryDir folder;
    // Built from the Oak100 default profile; a test that needs another model builds its own
    // printer.
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    QString port;
};

// The name download prints is the one files list shows and print and delete take.
TEST_F(TrelDownload, StoresListsPrintsAndDeletesFiles)
{
    // 2500 bytes is the figure that used_bytes must report for ram further down.
    const QByteArray font = PatternBytes(2500);
    const CliRun stored = trel({"download", "font", file("font.ttf", font), "--storage", "ram", "--quiet"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, "font.ttf\n");
    // The printer keeps the file under a storage prefix: R_ for ram here, and E_ for the picture
    // below that gets no --storage. trel prints and takes names without the prefix.
    EXPECT_EQ(printer.storedFile("fonts", "R_font.ttf"), font);
    EXPECT_TRUE(stored.err.isEmpty()) << "no progress bar when stderr is not a terminal";

    // A 16 x 2 black picture. The download converts it, so the printed name ends in GRF and not
    // png.
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(folder.filePath("logo.png")));
    const CliRun logo = trel({"download", "picture", folder.filePath("logo.png")});
    ASSERT_EQ(logo.exitCode, 0) << logo.err.toStdString();
    EXPECT_EQ(logo.out, "logo.GRF\n");
    EXPECT_TRUE(printer.storedFile("bitmaps", "E_logo.GRF"));
    // A list prints one storage<TAB>name line per file. The ram picture list is empty because the
    // logo went to flash.
    EXPECT_EQ(trel({"files", "list", "fonts"}).out, "ram\tfont.ttf\n");
    EXPECT_EQ(trel({"files", "list", "pictures", "--storage", "ram"}).out, "");
    // Without a kind the list is of pictures, so the ram font is not in it.
    EXPECT_EQ(trel({"files", "list"}).out, "flash\t" + logo.out);
    const CliRun space = trel({"files", "space", "--storage", "ram"});
    EXPECT_EQ(space.out, "remaining_bytes=1046076\nused_bytes=2500\n");

    // Clearing first makes ReceivedBy hold only what the print command sent.
    printer.clearReceived();
    // trimmed drops the newline that trel printed after the name.
    EXPECT_EQ(trel({"files", "print", "pictures", logo.out.trimmed()}).exitCode, 0);
    EXPECT_TRUE(ReceivedBy(printer, 0).endsWith(Kv("do \"print\" \"bitmaps\" \"logo.GRF\""))) << "after the reads of ppl, dpi and space";

    EXPECT_EQ(trel({"files", "delete", "pictures", logo.out.trimmed()}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("bitmaps").isEmpty());
    EXPECT_EQ(trel({"files", "delete", "fonts", stored.out.trimmed(), "--storage", "ram"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("fonts").isEmpty());
    // The font was just deleted, so this delete of the same name gets no confirmation.
    const CliRun missing = trel({"files", "delete", "fonts", "font.ttf", "--storage", "ram"});
    EXPECT_EQ(missing.exitCode, 1) << "no \"OK\" in 11 tries";
    // One line holding the command, the port, the action and the reason.
    EXPECT_EQ(missing.err, "trel files delete: " + port +
                               ": deleting fonts font.ttf: the printer did not confirm the delete\n");
    // One picture in each storage. The --all delete without --storage must take only E_a.GRF, as
    // the check after it shows.
    printer.storeFile("bitmaps", "E_a.GRF", 1, "raster");
    printer.storeFile("bitmaps", "R_b.GRF", 0, "raster");
    EXPECT_EQ(trel({"files", "delete", "pictures", "--all"}).exitCode, 0);
    EXPECT_EQ(printer.storedNames("bitmaps"), QList<QByteArray>{"R_b.GRF"}) << "--all takes the storage's files";
    EXPECT_EQ(trel({"files", "delete", "pictures", "--all", "--storage", "ram"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("bitmaps").isEmpty());
    // 64 is the usage error code (EX_USAGE in sysexits.h).
    EXPECT_EQ(trel({"files", "delete", "pictures"}).exitCode, 64) << "a NAME or --all";
    EXPECT_TRUE(portClosed());
}

// stderr on a terminal: the bar is drawn in place, from 0 % however far the first packets
// got before the first redraw, to 100 % and a line end.
TEST_F(TrelDownload, TheProgressBarOnATerminalGoesFromZeroToAHundred)
{
    int master = -1, slave = -1;
    // A pseudo-terminal becomes trel's stderr so that trel sees a terminal and draws the bar,
    // which the first test shows it leaves out when stderr is not a terminal.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess process;
    // The modifier runs in the child before exec, so only trel's stderr goes to the slave.
    process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process.start(TrelBinDir() + QStringLiteral("/trel"),
                  {"--port", port, "download", "font", file("font.ttf", PatternBytes(8 * 1024))});
    QByteArray terminal;
    // Reads until read returns 0, or -1 on an empty non-blocking master.
    const auto drain = [&] {
        char chunk[512];
        for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;)
            terminal.append(chunk, got);
    };
    // Draining while trel runs keeps the pty buffer from filling. A full buffer would block trel's
    // writes to stderr, and it would never finish.
    while (!process.waitForFinished(50))
        drain();
    ::close(slave);
    // This last drain, after trel has exited, picks up the final frame and its line end.
    drain();
    ::close(master);
    EXPECT_EQ(process.exitCode(), 0);
    QStringList frames;
    // Each redraw starts with a carriage return, so splitting on \r gives one frame per redraw.
    // Blank pieces, such as the one before the first \r, are dropped.
    for (const QString &frame : QString::fromUtf8(terminal).split(u'\r'))
        if (!frame.trimmed().isEmpty())
            frames << frame;
    ASSERT_GE(frames.size(), 2) << terminal.toStdString();
    // The bar is 30 cells: dots for what is left, # for what is done. 8 * 1024 bytes show as 8 KB.
    EXPECT_TRUE(frames.first().startsWith("[" + QString(30, u'.') + "]   0%  0/8 KB")) << frames.first().toStdString();
    EXPECT_TRUE(frames.last().startsWith("[" + QString(30, u'#') + "] 100%  8/8 KB")) << frames.last().toStdString();
    EXPECT_TRUE(terminal.endsWith("\r\n")) << "the terminal turns the closing line end into CR LF";
}

TEST_F(TrelDownload, TemplateAndAutoTemplateDeletesWaitForTheConfirmation)
{
    // labels holds what trel calls templates and autoform holds autotemplates, as the lists and
    // deletes below show.
    printer.storeFile("labels", "E_t.BAS", 1, "t");
    printer.storeFile("autoform", "E_x.BAS", 1, "x");
    printer.storeFile("autoform", "E_y.BAS", 1, "y");
    printer.storeFile("autoform", "R_z.BAS", 0, "z");
    // The list drops the E_ and R_ prefixes and names the storage instead.
    EXPECT_EQ(trel({"files", "list", "autotemplates"}).out, "flash\tx.BAS\nflash\ty.BAS\nram\tz.BAS\n")
        << "named as every other kind";
    EXPECT_EQ(trel({"files", "delete", "autotemplates", "x.BAS"}).exitCode, 0);
    EXPECT_EQ(printer.storedNames("autoform"), (QList<QByteArray>{"E_y.BAS", "R_z.BAS"}));
    EXPECT_EQ(trel({"files", "delete", "templates", "t.BAS"}).exitCode, 0);
    EXPECT_TRUE(printer.storedNames("labels").isEmpty());
    const CliRun missing = trel({"files", "delete", "templates", "t.BAS"});
    EXPECT_EQ(missing.exitCode, 1) << "the printer answered NG";
    EXPECT_TRUE(missing.err.contains("did not confirm")) << missing.err.toStdString();
    // --all without --storage takes only the flash files, so R_z.BAS is left.
    EXPECT_EQ(trel({"files", "delete", "autotemplates", "--all"}).exitCode, 0);
    EXPECT_EQ(printer.storedNames("autoform"), QList<QByteArray>{"R_z.BAS"});
    EXPECT_TRUE(portClosed());
}

TEST_F(TrelDownload, AutoTemplateSwitchSavesAndResets)
{
    ASSERT_EQ(trel({"files", "autotemplate", "on"}).exitCode, 0);
    // An exact match: set, save, reset in this order, and nothing else on that connection.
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
    // Each fault spoils the printer's answer to a packet in a different way. A bad checksum has
    // its own message; the other two share one.
    const Case cases[] = {
        {sim::Fault::AckBadSum, "Checksum error"},
        {sim::Fault::AckWrongEcho, "The printer did not take the file"},
        {sim::Fault::StatusError, "The printer did not take the file"},
    };
    for (const Case &c : cases) {
        // Cleared first so that only this case's fault is active.
        printer.clearFaults();
        printer.setFault(c.fault);
        const CliRun run = trel({"download", "font", path});
        EXPECT_EQ(run.exitCode, 1) << sim::faultName(c.fault).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // The port must be closed after every failure, not only after the last one.
        EXPECT_TRUE(portClosed());
    }
}

TEST_F(TrelDownload, CtrlCCancelsBetweenPacketsAndClosesThePort)
{
    // 40 KB with slowed acks makes the download long enough to interrupt in the middle.
    const QByteArray font = PatternBytes(40 * 1024);
    const QString path = file("font.ttf", font);
    printer.setFault(sim::Fault::AckSlow, 100);
    QProcess process;
    process.start(TrelBinDir() + QStringLiteral("/trel"), {"--port", port, "download", "font", path});
    ASSERT_TRUE(process.waitForStarted());
    // Waits up to 500 x 10 ms until at least 2048 bytes have arrived, so the signal comes after
    // some packets but before the last one.
    for (int i = 0; i < 500 && printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray()).size() < 2048; ++i)
        QThread::msleep(10);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains("cancelled"));
    const QByteArray stored = printer.storedFile("fonts", "E_font.ttf").value_or(QByteArray());
    // Cancelled before the end: fewer bytes than the file, and the bytes stored are the file's
    // first bytes, unchanged.
    EXPECT_LT(stored.size(), font.size());
    EXPECT_EQ(stored, font.first(stored.size()));
    EXPECT_TRUE(portClosed());
}

TEST_F(TrelDownload, AnEmptyTemplateOrFontIsRefusedBeforeItIsAnnounced)
{
    const QString empty = file("empty.prn", {});
    // Each entry is the kind followed by the options it needs; template and autotemplate need a
    // command set.
    const QStringList kinds[] = {{"template", "--command-set", "TSPL"}, {"autotemplate", "--command-set", "ZPL"},
                                 {"font"}, {"userfont"}};
    for (const QStringList &kind : kinds) {
        SCOPED_TRACE(kind.join(' ').toStdString());
        // Cleared per kind so that the actions check covers only this run.
        printer.clearActions();
        const CliRun run = trel(QStringList{"download", kind.first(), empty} + kind.mid(1));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The file is empty")) << run.err.toStdString();
        // No recorded action means the printer never got an announcement of the file.
        EXPECT_TRUE(printer.actions().isEmpty()) << printer.actions().join(u',').toStdString();
        EXPECT_TRUE(portClosed());
    }
    EXPECT_TRUE(printer.storedNames().isEmpty());
}

// A printer that does not answer, or answers in two pieces further apart than the read's
// pause: the list, the space and the delete of every file fail; none passes for "no files"
// or for the first digits of a figure.
TEST_F(TrelDownload, AMissingOrCutAnswerFailsTheFileCommands)
{
    // Runs before any fault is set, to show that an empty answer is still a valid one.
    const CliRun empty = trel({"files", "list"});
    EXPECT_EQ(empty.exitCode, 0) << "a printer without pictures answers its list with nothing, and still answers";
    EXPECT_EQ(empty.out, "");
    // These files give the failing lists something to show and the --all delete something to
    // remove.
    printer.storeFile("bitmaps", "E_a.GRF", 1, "a");
    printer.storeFile("bitmaps", "E_b.GRF", 1, "b");
    printer.storeFile("autoform", "E_x.BAS", 1, "x");
    struct Case {
        const char *what;
        sim::Fault fault;
        int n;
    };
    const QStringList commands[] = {{"files", "list"},
                                    {"files", "list", "autotemplates"},
                                    {"files", "list", "pictures", "--storage", "flash"},
                                    {"files", "delete", "pictures", "--all"},
                                    {"files", "space"}};
    for (const Case &c : {Case{"silent", sim::Fault::NoReply, 0}, Case{"pausing 150 ms", sim::Fault::SplitReply, 3}}) {
        printer.clearFaults();
        printer.setFault(c.fault, c.n);
        // Set for both cases; only the split reply has pieces to pause between.
        printer.setSplitPauseMs(150);
        for (const QStringList &command : commands) {
            SCOPED_TRACE(testing::Message() << c.what << ": " << command.join(' ').toStdString());
            const CliRun run = trel(command);
            EXPECT_EQ(run.exitCode, 1);
            // Empty stdout: a cut answer produced no partial list or partial figure.
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(run.err.isEmpty());
            EXPECT_TRUE(portClosed());
        }
    }
    // The --all delete failed under both faults, so both pictures remain.
    EXPECT_EQ(printer.storedNames("bitmaps"), (QList<QByteArray>{"E_a.GRF", "E_b.GRF"})) << "nothing deleted";
    printer.clearFaults();
    // Once the faults are cleared, the same printer answers again. used_bytes=3 is the three
    // one-byte files stored above.
    EXPECT_EQ(trel({"files", "space"}).out, "remaining_bytes=4194301\nused_bytes=3\n");
}

// trel as a copy of its own whose Option.ini names an edition, as a portable copy reads it.
class EditionTrel {
public:
    // QTemporaryDir replaces XXXXXX with a unique suffix. The folder sits beside the build's bin
    // directory and is removed with the object.
    explicit EditionTrel(const QString &edition) : folder_(TrelBinDir() + QStringLiteral("/../trel-edition-XXXXXX"))
    {
        EXPECT_TRUE(folder_.isValid());
        const QString trel = folder_.filePath(QStringLiteral("trel"));
        // A hard link where the file system allows one: the sanitizer build is large.
        if (::link(QFile::encodeName(TrelBinDir() + QStringLiteral("/trel")).constData(), QFile::encodeName(trel)) != 0) {
            EXPECT_TRUE(QFile::copy(TrelBinDir() + QStringLiteral("/trel"), trel));
        }
        // Copies the shipped files folder so that the copy has everything trel reads beside it;
        // Option.ini in it is then overwritten.
        const QDir shipped(TrelBinDir() + QStringLiteral("/files"));
        EXPECT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("files")));
        for (const QString &name : shipped.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(shipped.filePath(name), folder_.filePath(QStringLiteral("files/") + name)));
        QFile option(folder_.filePath(QStringLiteral("files/Option.ini")));
        EXPECT_TRUE(option.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The edition goes in OemCo under [Option].
        option.write("[Option]\nToolType=Label\nOemCo=" + edition.toUtf8() + "\n");
    }
    CliRun run(const QStringList &args) const
    {
        QProcess process;
        process.start(folder_.filePath(QStringLiteral("trel")), args);
        // A failed wait is reported together with the arguments of the run.
        EXPECT_TRUE(process.waitForFinished(90000)) << args.join(' ').toStdString();
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError()), {}};
    }

private:
    QTemporaryDir folder_;
};

// The direct ways send the file without an answer: the download is done only when the list
// read afterwards holds it. A printer that drops the link in the middle of the file has not
// stored it, whatever the writes reported. The name printed is the list's, which delete takes.
TEST(TrelDirectDownload, SucceedsOnlyWhenTheListReadAfterwardsHoldsTheFile)
{
    // With this edition, the downloads below go the direct way, without an answer to each write.
    const EditionTrel trel(QStringLiteral("Label_Channel"));
    QTemporaryDir folder;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(folder.filePath("logo.png")));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        return WriteTestFile(folder, name, bytes);
    };
    // A TSPL label that starts with SIZE, padded with 1000 bytes.
    const QString label = write("label.prn", "SIZE 40 mm,30 mm\r\n" + QByteArray(1000, 'x'));
    const QString font = write("f.ttf", PatternBytes(1500)); // one write
    struct Case {
        const char *model, *ppl;
        QStringList download;
        QByteArray kind, stored;
        QString printed, listKind;
    };
    // The stored name can differ from the printed one. On Heron (dpl) a font is kept as 51f and a
    // picture as logo, while the list shows, and delete takes, 51f.ttf and logo.BMP.
    const Case cases[] = {
        {"Oak100", "tsc", {"picture", folder.filePath("logo.png")}, "bitmaps", "logo.BMP", "logo.BMP", "pictures"},
        {"Oak100", "tsc", {"template", label, "--command-set", "TSPL"}, "labels", "label.BAS", "label.BAS", "templates"},
        {"Heron", "dpl", {"font", font}, "fonts", "51f", "51f.ttf", "fonts"},
        {"Heron", "dpl", {"picture", folder.filePath("logo.png")}, "bitmaps", "logo", "logo.BMP", "pictures"},
    };
    for (const Case &c : cases) {
        // Every case runs twice, first with the printer dropping the link and then normally.
        for (const bool drops : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.model << " " << c.download.first().toStdString()
                                            << (drops ? " dropping the link" : ""));
            // A new printer for each run, so that a file stored by an earlier run cannot make the
            // list pass.
            sim::SimPrinter printer(sim::Profile::defaultFor(QString::fromLatin1(c.model)));
            // ppl selects the printer language that trel uses for the model.
            printer.setValue("ppl", c.ppl);
            ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
            if (drops)
                printer.setFault(sim::Fault::DisconnectAfter, 300);
            const QStringList target{"--port", QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), "--model", c.model};
            const CliRun run = trel.run(target + QStringList{"download"} + c.download + QStringList{"--quiet"});
            if (drops) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.out, "");
                EXPECT_TRUE(run.err.contains("The printer did not take the file")) << run.err.toStdString();
                // Nothing was stored, even though the writes may have gone through; the list read
                // afterwards is what failed the download.
                EXPECT_FALSE(printer.storedFile(c.kind, c.stored));
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
                EXPECT_EQ(run.out, c.printed + "\n");
                EXPECT_TRUE(printer.storedFile(c.kind, c.stored));
                // Deletes by the printed name, which shows it is the name delete takes.
                const CliRun removed = trel.run(target + QStringList{"files", "delete", c.listKind, run.out.trimmed()});
                EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
                EXPECT_TRUE(WaitFor([&] { return !printer.storedFile(c.kind, c.stored); }, 3000))
                    << "the direct delete has no answer: the printer takes it on its own thread";
            }
        }
    }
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
        // Defaults to standard. Only the last dpl case uses alternate-2, which changes the control
        // characters at the start of the wire bytes.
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
        // Cleared per case so that received() holds only this download.
        printer.clearReceived();
        ASSERT_EQ(download({DownloadKind::Picture, AppPath + "logo.png"}, "Oak100", "Label_Channel"),
                  TransferOutcome::Completed);
        // awaitStored waits for the store instead of checking once.
        ASSERT_TRUE(awaitStored("bitmaps", c.stored));
        EXPECT_TRUE(printer.received().contains(c.wireStart));
        // The port is opened again for the list and delete through StoredFiles, and released
        // before the printer is checked.
        ASSERT_TRUE(DevPrt_Open());
        // The dialect and control characters have to match the printer's settings for this case,
        // or list and remove would speak another form.
        const StoredFiles files(c.dialect, DplControlCharsFor(c.controlCodes));
        const QList<StoredFile> listed = files.list(StoredKind::Pictures).value_or(QList<StoredFile>());
        // Exactly one entry. For dpl, the stored name logo comes back as logo.BMP.
        EXPECT_EQ(listed, (QList<StoredFile>{StoredFile{1, c.listed}}));
        EXPECT_TRUE(files.remove(StoredKind::Pictures, listed.value(0)));
        DevPrt_Release();
        EXPECT_FALSE(printer.storedFile("bitmaps", c.stored));
    }
    // No message was shown to the user in any case.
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
    // The zpl font is given as hex text and stored as the bytes it spells. The tsc and dpl ttf
    // files are stored unchanged, dpl under 51f.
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
