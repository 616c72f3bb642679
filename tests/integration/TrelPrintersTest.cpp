// `trel` on the rows of a printer list: listing them, binding a row as the main window does,
// what the window would offer for it, and its windowless functions against a virtual printer.
#include "lib/SimPrinter.h"
#include "support/TrelProcess.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A printer list whose first row is an Oak100 on the virtual printer's TCP port.
class TrelPrinters : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
        list = dir.filePath("PrinterList.txt");
        writeList("\r\nOak100|NET|" + port.toUtf8() +
                  "|bench|0\r\nPeony|NET|NET,127.0.0.9\r\nPeony|USB|USB\r\n"
                  "Oak100|COM|ttyS9,BAUDRATE_9600\r\n");
    }
    void writeList(const QByteArray &text) const
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    CliRun trel(QStringList args) const { return RunTrel(args << "--printer-list" << list); }

    QTemporaryDir dir;
    QString list, port;
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
};

TEST_F(TrelPrinters, ListsTheRowsWithTheirIndex)
{
    const CliRun run = trel({"printers"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.out), QStringList({"0\tOak100\tNET\t" + port + "\tbench\t0", "1\tPeony\tNET\tNET,127.0.0.9\t\t",
                                           "2\tPeony\tUSB\tUSB\t\t", "3\tOak100\tCOM\tttyS9,BAUDRATE_9600\t\t"}));

    // A list named on the command line must be there; an empty one has no rows.
    const CliRun missing = RunTrel({"printers", "--printer-list", dir.filePath("none.txt")});
    EXPECT_EQ(missing.exitCode, 64);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(Lines(missing.err).first(), "trel printers: --printer-list: cannot read " + dir.filePath("none.txt") + ": No such file or directory");
    writeList("");
    const CliRun empty = trel({"printers"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out + empty.err, "");
}

TEST_F(TrelPrinters, CapsOfARowShowsTheWindowsButtonsInSlotOrder)
{
    const QStringList network = Lines(trel({"caps", "--printer", "1"}).out);
    EXPECT_TRUE(network.contains("model: Peony"));
    EXPECT_TRUE(network.contains("port: NET,127.0.0.9"));
    const QStringList buttons = network.filter("button: ");
    ASSERT_GE(buttons.size(), 6);
    EXPECT_EQ(buttons[0], "button: btnPrinterInformation 0,0");
    for (int slot = 0; slot < buttons.size(); ++slot)
        EXPECT_TRUE(buttons[slot].endsWith(QString(" %1,%2").arg(slot / 2).arg(slot % 2)))
            << buttons[slot].toStdString();
    EXPECT_EQ(buttons.filter("button: btnIPMessage ").size(), 1);
    EXPECT_EQ(network.filter("parameter window: ").size(), 1);
    EXPECT_EQ(network.filter("firmware route: ").size(), 1);

    EXPECT_TRUE(network.contains("firmware update: shown"));
    EXPECT_TRUE(Lines(trel({"caps", "--printer", "3"}).out).contains("firmware update: hidden"))
        << "a serial Oak100 has no firmware button";

    const QStringList usb = Lines(trel({"caps", "--printer", "2"}).out);
    EXPECT_TRUE(usb.filter("btnIPMessage").isEmpty()) << "only a network Peony reads its address";

    const QStringList byPort = Lines(RunTrel({"caps", "--port", "NET,127.0.0.9", "--model", "Peony"}).out);
    EXPECT_EQ(byPort.filter("button: "), buttons);
}

// What the window would choose by the printer's firmware is named for each answer: caps does
// not ask the printer, so a port that does not open changes nothing.
TEST_F(TrelPrinters, CapsNamesTheChoicesThatDependOnThePrinter)
{
    const CliRun run = RunTrel({"caps", "--port", "NET,127.0.0.1:1", "--model", "Beryl"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out).filter("parameter window: "),
              QStringList({"parameter window: T_frmParaSet_Willow (firmware 1.03.0 or later)",
                           "parameter window: T_frmParaSet_Willow_Gannet (firmware before 1.03.0)"}));
}

TEST_F(TrelPrinters, BadRowsAndChoicesAreUsageErrors)
{
    EXPECT_EQ(trel({"caps", "--printer", "4"}).exitCode, 64);
    EXPECT_EQ(trel({"getval", "ppl", "--printer", "9"}).exitCode, 64);
    EXPECT_EQ(RunTrel({"getval", "ppl", "--printer", "0", "--port", "USB"}).exitCode, 64);
    EXPECT_EQ(RunTrel({"run", "print-config", "--port", "USB"}).exitCode, 64) << "run needs the model";
    EXPECT_EQ(trel({"run", "frobnicate", "--printer", "0"}).exitCode, 64);
    EXPECT_EQ(trel({"caps", "Oak100", "--printer", "0"}).exitCode, 64);
}

TEST_F(TrelPrinters, RawCommandsGoToTheRowsPort)
{
    const CliRun run = trel({"getval", "ppl", "--printer", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "TSC\n");
    EXPECT_EQ(ReceivedBy(printer, 1), Kv("getval \"ppl\""));
}

// Oak100 answers the key-value language query, so every function starts with it.
TEST_F(TrelPrinters, FactorySettingsAsksAndSendsOnlyWithYes)
{
    const QByteArray detection = Kv("getval \"ppl\"");
    CliRun run = trel({"run", "factory-settings", "--printer", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReceivedBy(printer, detection.size()), detection) << "Cancel sends nothing after the detection";

    printer.clearReceived();
    run = trel({"run", "factory-settings", "--printer", "0", "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray expected = detection + Kv("do \"factory_default\"");
    EXPECT_EQ(ReceivedBy(printer, expected.size()).toHex(' '), expected.toHex(' '));
}

TEST_F(TrelPrinters, PrintConfigRunsAsTheButtonDoes)
{
    CliRun run = trel({"run", "print-config", "--printer", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "") << "stderr stays quiet without -v";
    EXPECT_EQ(run.out, "");
    const QByteArray expected = Kv("getval \"ppl\"") + Kv("do \"configguration_page\"");
    EXPECT_EQ(ReceivedBy(printer, expected.size()).toHex(' '), expected.toHex(' '));
    run = trel({"-v", "run", "print-config", "--printer", "0"});
    // The prologue tells each protocol it tries, the one it settles on last.
    EXPECT_TRUE(run.err.endsWith("trel run: protocol: TSPL,ProtocolType(02_02)\n")) << run.err.toStdString();
    EXPECT_EQ(Lines(run.err).filter(QRegularExpression("^trel run: protocol: ")).size(), Lines(run.err).size());
    EXPECT_EQ(run.out, "");

    writeList("Oak100|NET|NET,127.0.0.1:1\r\n");
    run = trel({"run", "print-config", "--printer", "0"});
    EXPECT_EQ(run.exitCode, 2) << "the port could not be opened";
    EXPECT_TRUE(run.err.contains("trel run: NET,127.0.0.1:1: cannot open the port: connection refused\n"))
        << run.err.toStdString();
}

// /dev/full as the USB printer: the port opens and every write fails.
TEST_F(TrelPrinters, RunExitsOneWhenAWriteFailed)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TREL_USB_DEVICE", "/dev/full");
    const CliRun run = RunTrel({"run", "print-config", "--port", "USB", "--model", "Oak100"}, env);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.err, "trel run: USB: writing to the printer failed: write error on the port\n");
}

} // namespace
