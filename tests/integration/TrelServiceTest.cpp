// End to end: trel console, info, status and scan-test against virtual printers of the shipped
// profiles, asserting the exact wire bytes and what the commands print.
#include "lib/DiscoveryResponder.h"
#include "lib/SimPrinter.h"
#include "support/ServedPrinter.h"
#include "support/TrelProcess.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TrelService : public ::testing::Test {
protected:
    void serve(const QString &model)
    {
        printer = std::make_unique<sim::SimPrinter>(ShippedSimProfile(model));
        ASSERT_TRUE(printer->listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer->port());
    }
    CliRun trel(const QStringList &args) { return RunTrel(QStringList{"--port", port} + args); }

    std::unique_ptr<sim::SimPrinter> printer;
    QString port;
};

TEST_F(TrelService, ConsoleSendsWhatWasTypedAndPrintsTheReply)
{
    serve("Oak100");
    struct Case {
        QStringList args;
        QByteArray wire;
        QString out;
    };
    const Case cases[] = {
        {{"--hex", "0x1B,0x40"}, "\x1B\x40", ""},
        {{"--hex", "1234 0a"}, "\x34\x0A", ""},
        {{"--text", "SELFTEST\\r\\n"}, "SELFTEST\r\n", ""},
        {{"--text", "A\\x02B\\q"}, "A\x02" "B\\q", ""},
        {{"--text", Kv("getval \"dpi\"").replace("\r\n", "\\r\\n"), "--read", "16"}, Kv("getval \"dpi\""), "323033\n"},
        {{"--text", "<STX>L"}, "<STX>L", ""}, // no DPL printer: the placeholder is text
    };
    for (const Case &c : cases) {
        printer->clearReceived();
        const CliRun run = trel(QStringList{"console"} + c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(ReceivedBy(*printer, c.wire.size()).toHex(' '), c.wire.toHex(' ')) << c.args.join(' ').toStdString();
    }
}

TEST_F(TrelService, ConsoleRepeatsAndSendsFiles)
{
    serve("Oak100");
    const CliRun repeated = trel({"console", "--hex", "1B 40", "--repeat", "3", "--interval", "100"});
    EXPECT_EQ(repeated.exitCode, 0) << repeated.err.toStdString();
    EXPECT_EQ(ReceivedBy(*printer, 6), QByteArray("\x1B\x40\x1B\x40\x1B\x40"));

    QTemporaryDir dir;
    const QString path = dir.filePath("job.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x00\xFF\r\n", 4));
    file.close();
    printer->clearReceived();
    EXPECT_EQ(trel({"console", "--file", path}).exitCode, 0);
    EXPECT_EQ(ReceivedBy(*printer, 4), QByteArray("\x00\xFF\r\n", 4));
}

// Input that names no bytes, or limits out of range, is refused before anything is sent.
TEST_F(TrelService, ConsoleRefusesBadInputAndSendsNothing)
{
    serve("Oak100");
    const QList<QStringList> refused = {
        {"console", "--hex", "1B zz 40"},
        {"console", "--hex", "   "},
        {"console", "--hex", "1B", "--read", "0"},
        {"console", "--hex", "1B", "--read", "999"},
        {"console", "--hex", "1B", "--repeat", "2", "--interval", "5"},
        {"console", "--hex", "1B", "--text", "A"},
        {"console"},
        {"console", "--file", "/nonexistent/job.bin"},
    };
    for (const QStringList &args : refused) {
        const CliRun run = trel(args);
        EXPECT_EQ(run.exitCode, 64) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(trel({"console", "--hex", "1B zz"}).err.contains("Command Error!1|zz"));
    EXPECT_TRUE(printer->received().isEmpty());
}

TEST_F(TrelService, ConsoleWithoutReplySaysSo)
{
    serve("Oak100");
    printer->setFault(sim::Fault::NoReply);
    const CliRun run = trel({"console", "--hex", "1B 40", "--read", "4"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("The printer did not reply")) << run.err.toStdString();
}

TEST_F(TrelService, StatusPrintsLinesRawAndJson)
{
    serve("Oak100");
    QByteArray status(20, '\0');
    status[17] = char(0x21);
    status[18] = char(0x10);
    printer->setValue("printer_status", QString::fromLatin1(status));
    const CliRun lines = trel({"status", "--raw"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    EXPECT_EQ(lines.out, "Out of labels\nCalibrating labels\nCover open\n"
                         "raw: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 10 00\n");
    const CliRun json = trel({"status", "--json"});
    EXPECT_EQ(json.out, "{\"lines\":[\"Out of labels\",\"Calibrating labels\",\"Cover open\"],"
                        "\"raw\":\"00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 10 00\"}\n");
    EXPECT_EQ(ReceivedBy(*printer, 64), Kv("getval \"printer_status\"") + Kv("getval \"printer_status\""));

    printer->setFault(sim::Fault::ShortReply, 3);
    const CliRun shortAnswer = trel({"status"});
    EXPECT_EQ(shortAnswer.exitCode, 1);
    EXPECT_TRUE(shortAnswer.out.isEmpty());
}

TEST_F(TrelService, InfoPrintsTheRowsOfTheModel)
{
    serve("Pine");
    const CliRun pine = trel({"--model", "Pine", "info"});
    EXPECT_EQ(pine.exitCode, 0) << pine.err.toStdString();
    EXPECT_EQ(pine.out, "printed-length: 1 (m)\nfirmware-version: V 1.2.0\n");
    EXPECT_EQ(ReceivedBy(*printer, 30), "ZZZGETJOURNEY\r\nZZZGETVERSION\r\n");

    serve("Oak100");
    const CliRun oak = trel({"--model", "Oak100", "info"});
    EXPECT_EQ(oak.out, "production-date: 20240115\nprinted-length: 25.4m\nfirmware-version: 2.1.0\n");

    printer->setFault(sim::Fault::NoReply);
    const CliRun silent = trel({"--model", "Oak100", "info"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.out.contains("printed-length: The printer did not reply")) << silent.out.toStdString();
}

TEST_F(TrelService, ScanTestPrintsTheScannedLabel)
{
    serve("Beech-S");
    const CliRun run = trel({"scan-test", "--width", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "A123\nB456\n");
    const QByteArray job = "CLS\r\nSIZE 60 mm,30 mm\r\nTEXT 10,10,\"9\",0,50,50,\"A123\"\r\n"
                           "TEXT 10,50,\"9\",0,50,50,\"B456\"\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, 26 + job.size()), Kv("do \"scan_trigger\"") + job);
    EXPECT_EQ(trel({"scan-test", "--width", "109"}).exitCode, 64);
}

TEST_F(TrelService, PrintTextSendsTheWindowsJob)
{
    serve("Pine");
    const CliRun label = trel({"--model", "Pine", "print-text", "AB", "CD", "--window", "label", "--width", "200"});
    EXPECT_EQ(label.exitCode, 0) << label.err.toStdString();
    const QByteArray job = "CLS\r\nSIZE 48 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\n"
                           "TEXT 10,64,\"0\",0,1,1,\"CD\"\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, job.size()), job);

    // Without --window the main window's choice: a TSPL printer gets the label window's job
    // after the function's language check.
    printer->clearReceived();
    const CliRun chosen = trel({"--model", "Pine", "print-text", "Hi"});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_TRUE(printer->received().endsWith("TEXT 10,10,\"0\",0,1,1,\"Hi\"\r\nPRINT 1\r\n")) << printer->received().constData();

    printer->clearReceived();
    EXPECT_EQ(trel({"--model", "Pine", "print-text", " "}).exitCode, 64);
    EXPECT_EQ(trel({"--model", "Pine", "print-text", "A", "--window", "fax"}).exitCode, 64);
    EXPECT_TRUE(printer->received().isEmpty());
}

TEST_F(TrelService, NetShowsAndSetsTheEthernetValues)
{
    serve("Osprey");
    const CliRun shown = trel({"--model", "Osprey", "net", "show"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "dhcp=on\nip=192.168.1.20\nmask=255.255.255.0\ngateway=192.168.1.1\n");
    printer->clearReceived();
    const CliRun set = trel({"--model", "Osprey", "net", "set", "dhcp=off", "ip=10.0.0.5", "gateway=10.0.0.1"});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QByteArray wire = Kv("setval \"eth_dhcp\" \"off\"") + Kv("setval \"eth_ip\" \"10.0.0.5.\"") +
                            Kv("setval \"eth_gateway\" \"10.0.0.1.\"");
    EXPECT_EQ(ReceivedBy(*printer, wire.size()), wire);
    printer->clearReceived();
    for (const QStringList &bad : {QStringList{"dhcp=off", "ip=300.1.1.1"}, {"dhcp=maybe"}, {"ip=1.2.3.4"}, {"dhcp=on", "mask=1.2.3"}})
        EXPECT_EQ(trel(QStringList{"--model", "Osprey", "net", "set"} + bad).exitCode, 64) << bad.join(' ').toStdString();
    EXPECT_TRUE(printer->received().isEmpty());
}

TEST_F(TrelService, DiscoverPrintsAddressAndNamePerReply)
{
    sim::DiscoveryResponder first, second;
    ASSERT_TRUE(first.start("127.0.0.91", 0, "Osprey"));
    ASSERT_TRUE(second.start("127.0.0.92", first.port(), "Oak100R"));
    const QString port = QString::number(first.port());
    const CliRun run = RunTrel({"discover", "--printer-discovery", "--broadcast", "127.255.255.255:" + port, "--timeout", "100"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"127.0.0.91\tOsprey", "127.0.0.92\tOak100R"}));
    EXPECT_EQ(RunTrel({"discover", "--printer-discovery", "--broadcast", "300.1.1.1", "--timeout", "100"}).exitCode, 64);
    for (const char *bad : {"127.255.255.255:0", "127.255.255.255:x", ":3289", "1:2:3"})
        EXPECT_EQ(RunTrel({"discover", "--broadcast", bad}).exitCode, 64) << bad;
}

TEST_F(TrelService, RfidCommands)
{
    serve("Oak100R");
    const auto rfid = [this](const QStringList &args) { return trel(QStringList{"--model", "Oak100R", "rfid"} + args); };
    EXPECT_EQ(rfid({"write", "0A1B2C"}).exitCode, 0);
    const CliRun read = rfid({"read", "3"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "0A1B2C\n");
    EXPECT_EQ(rfid({"write", "0a1b2c3d", "--verify", "--length", "4"}).out, "0A1B2C3D\n");
    EXPECT_EQ(rfid({"version"}).out, "RFID-2.1.0\n");
    EXPECT_EQ(rfid({"power", "150"}).exitCode, 0);
    EXPECT_EQ(rfid({"power"}).out, "150\n");
    EXPECT_EQ(rfid({"calibrate"}).exitCode, 0);
    EXPECT_EQ(printer->actions().last(), "rfid_calibrate");
    printer->clearReceived();
    for (const QStringList &bad : {QStringList{"read", "0"}, {"read", "13"}, {"write", "ABC"}, {"write", "XY"}, {"power", "151"}})
        EXPECT_EQ(rfid(bad).exitCode, 64) << bad.join(' ').toStdString();
    EXPECT_TRUE(printer->received().isEmpty());
    printer->setValue("sim_rfid_fault", "ng");
    const CliRun failed = rfid({"read", "4"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("Reading the tag failed.")) << failed.err.toStdString();
}

} // namespace
