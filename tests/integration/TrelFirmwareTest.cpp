// trel firmware end to end against the virtual printer: the route the firmware button takes
// for the model, what the printer stored, the exit codes and messages of failures.
#include "support/PackageBytes.h"
#include "support/TrelProcess.h"
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh Hazel printer and a temporary folder for the files handed to trel.
class TrelFirmware : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // With 1024-byte packets, the 8 * 1024-byte image in the echoing test makes 8 packets, the
        // "last of 8" that case names.
        printer.setFirmwarePacketSize(1024);
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }
    // --model picks the route: Hazel takes packets and Oak300 takes packages below.
    CliRun trel(const QString &model, const QStringList &args)
    {
        return RunTrel(QStringList{"--port", port, "--model", model} + args);
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        return WriteTestFile(folder, name, bytes);
    }

    QTemporaryDir folder;
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Hazel"))};
    QString port;
};

TEST_F(TrelFirmware, InspectListsThePartsAndJudgesThePackage)
{
    // Two parts, the second with no data at all.
    const QString good = file("good.bin", PackagePartBytes("boot", 1, QByteArray(2000, 'b'), "2.0.1") +
                                                PackagePartBytes("app", 12, {}, "2.0.1"));
    // No --port: inspect reads only the file.
    const CliRun listed = RunTrel({"firmware", "inspect", good});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(Lines(listed.out), (QStringList{"name\tsize_bytes\tversion\ttype", "boot\t2000\t2.0.1\t1",
                                              "app\t0\t2.0.1\t12", "valid: 2 part(s), 4 step(s)"}));
    // chopped(1) removes the last byte, so the part's data size runs one byte past the end.
    const QString cutPath = file("cut.bin", PackagePartBytes("boot", 1, QByteArray(10, 'b')).chopped(1));
    const CliRun cut = RunTrel({"firmware", "inspect", cutPath});
    EXPECT_EQ(cut.exitCode, 1);
    // Parts are listed up to the fault, and the exit code is still 1.
    EXPECT_EQ(Lines(cut.out), (QStringList{"name\tsize_bytes\tversion\ttype", "boot\t10\tV1.0\t1"}))
        << "the parts up to the fault";
    EXPECT_EQ(cut.err, "trel firmware inspect: " + cutPath +
                           ": not an update package: a part's data size runs past the end of the package\n");
}

TEST_F(TrelFirmware, PacketRouteOfAComDfuModelStoresTheImage)
{
    const QByteArray image(2500, '\x5A');
    // The image is stored whole, as sent.
    const CliRun run = trel("Hazel", {"firmware", "update", file("fw.bin", image), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "") << "the exit code tells the success";
    EXPECT_EQ(printer.firmwareImage(), image);
    EXPECT_TRUE(run.err.isEmpty()) << "no bar when stderr is not a terminal";
    // --verbose adds a single status line on stderr.
    const CliRun told = trel("Hazel", {"firmware", "update", file("fw.bin", image), "--verbose"});
    EXPECT_EQ(told.exitCode, 0);
    EXPECT_EQ(told.err, "trel firmware update: updated\n");
}

TEST_F(TrelFirmware, PackageRouteOfAnIsbtnGdlModel)
{
    const QByteArray package = PackagePartBytes("app", 2, QByteArray(3000, 'a'));
    const CliRun run = trel("Oak300", {"firmware", "update", file("pkg.bin", package)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A package of one part gives exactly one stored part.
    ASSERT_EQ(printer.packageParts().size(), 1u);
    EXPECT_EQ(printer.packageParts()[0].data, QByteArray(3000, 'a'));
}

// --min-version: a printer already on the version is skipped and gets nothing; after an update
// the printer must report the version asked for, or the update failed.
TEST_F(TrelFirmware, MinVersionSkipsACurrentPrinterAndChecksTheVersionAfterwards)
{
    // The package's version carries a V, and the printer's 1.2.3 meets --min-version 1.2.3, so
    // nothing is sent.
    const CliRun current = trel("Oak300", {"firmware", "update", file("old.bin", PackagePartBytes("app", 2, QByteArray(500, 'a'), "V1.2.3")),
                                           "--min-version", "1.2.3"});
    EXPECT_EQ(current.exitCode, 0) << current.err.toStdString();
    EXPECT_EQ(current.out, "skipped: firmware 1.2.3 is 1.2.3 or newer\n");
    EXPECT_EQ(printer.packagesAccepted(), 0) << "a skipped printer gets nothing";

    // Versions compare number by number: the printer's 1.2.3 is older than 1.10 because 2 < 10,
    // although as text "1.2.3" would sort after "1.10".
    const CliRun updated = trel("Oak300", {"firmware", "update", file("new.bin", PackagePartBytes("app", 2, QByteArray(500, 'a'), "V1.10.0")),
                                           "--min-version", "1.10"});
    EXPECT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    EXPECT_EQ(updated.out, "updated: firmware 1.10.0\n");
    EXPECT_EQ(printer.packagesAccepted(), 1);

    // The package takes, but the printer goes on reporting an older version than asked for.
    const CliRun stale = trel("Oak300", {"firmware", "update", file("stale.bin", PackagePartBytes("app", 2, QByteArray(500, 'a'), "V1.9.0")),
                                         "--min-version", "2.0"});
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(stale.err, "trel firmware update: " + port +
                             ": the printer still reports firmware 1.9.0 after the update: 2.0 or newer was asked for\n");
    // "latest" is not a version, so this is a usage error.
    EXPECT_EQ(trel("Oak300", {"firmware", "update", file("x.bin", "x"), "--min-version", "latest"}).exitCode, 64);
}

// Every failure is one error line, "trel firmware update: PRINTER: WHAT: WHY", and its exit code.
TEST_F(TrelFirmware, FailuresExitNonZeroWithTheirMessage)
{
    // The empty and broken files fail before any connection is made, as connections() == 0 checks.
    const QString empty = file("empty.bin", {});
    const CliRun emptyRun = trel("Hazel", {"firmware", "update", empty});
    EXPECT_EQ(emptyRun.exitCode, 1);
    EXPECT_EQ(emptyRun.err, "trel firmware update: " + port + ": " + empty + " is empty (nothing was sent)\n");
    const QString broken = file("broken.bin", QByteArray(50, 'x'));
    const CliRun brokenRun = trel("Oak300", {"firmware", "update", broken});
    EXPECT_EQ(brokenRun.exitCode, 1);
    EXPECT_EQ(brokenRun.err, "trel firmware update: " + port + ": " + broken +
                                 " is not an update package (nothing was sent): the package ends inside a part "
                                 "header\n");
    EXPECT_EQ(printer.connections(), 0) << "nothing is sent for a file that cannot be right";

    printer.setFault(sim::Fault::PartStatus, 6, 0);
    const CliRun refused = trel("Oak300", {"firmware", "update", file("pkg.bin", PackagePartBytes("app", 2, QByteArray(10, 'a')))});
    EXPECT_EQ(refused.exitCode, 1);
    // One line, whatever part of the update refused.
    EXPECT_EQ(Lines(refused.err).size(), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("trel firmware update: " + port + ": the update failed: ")) << refused.err.toStdString();
    EXPECT_EQ(refused.out, "");

    // Nothing listens on loopback port 1, so the open fails with exit code 2, apart from the 1 of
    // failed transfers.
    const CliRun closed = RunTrel({"--port", "NET,127.0.0.1:1", "--model", "Hazel", "firmware", "update",
                                   file("fw.bin", "abc")});
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_EQ(closed.err, "trel firmware update: NET,127.0.0.1:1: cannot open the port: connection refused\n");
}

// Printers that send every reply twice and then refuse: the second copy of an accepted reply
// never turns the refusal into "updated".
TEST_F(TrelFirmware, AnEchoingPrinterThatRefusesIsNotUpdated)
{
    // Repeat is set before the loop and again after each clearFaults, so every case runs with
    // doubled replies.
    printer.setFault(sim::Fault::Repeat);
    struct Case {
        const char *what;
        QString model;
        QByteArray file;
        sim::Fault fault;
        int n;
    } cases[] = {
        {"package, final status 5", "Oak300", PackagePartBytes("boot", 1, QByteArray(100, 'b')) +
                                                  PackagePartBytes("app", 2, QByteArray(3000, 'a')),
         sim::Fault::FinalStatus, 5},
        {"packets, the last of 8 refused", "Hazel", QByteArray(8 * 1024, 'f'), sim::Fault::AckStatus, 7},
    };
    for (const Case &c : cases) {
        // Added on top of Repeat.
        printer.setFault(c.fault, c.n);
        const CliRun run = trel(c.model, {"firmware", "update", file("fw.bin", c.file)});
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("updated")) << c.what;
        EXPECT_FALSE(run.err.isEmpty()) << c.what;
        printer.clearFaults();
        printer.setFault(sim::Fault::Repeat);
    }
}

} // namespace
