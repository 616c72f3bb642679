// End to end: trel console, info, status, scan-test, net, discover and rfid against virtual
// printers of the shipped profiles, asserting the exact wire bytes, what the commands print
// and how they fail.
#include "lib/DiscoveryResponder.h"
#include "lib/SimPrinter.h"
#include "support/ServedPrinter.h"
#include "support/TrelProcess.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Nothing is expected to listen on this port, so the dead-port tests expect trel to fail with
// connection refused and exit 2.
const QString DeadPort = QStringLiteral("NET,127.0.0.1:1");

// Each test calls serve before trel, so that port holds a real address; the TrelNetSet and
// TrelDeadPort tests run trel on their own.
class TrelService : public ::testing::Test {
protected:
    // Calling serve again destroys the previous virtual printer, with any fault or value set on
    // it, and gives port the new printer's address.
    void serve(const QString &model)
    {
        printer = std::make_unique<sim::SimPrinter>(ShippedSimProfile(model));
        // Port 0 lets the system choose a free port; printer->port() then reports the one chosen.
        ASSERT_TRUE(printer->listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer->port());
    }
    // --port is placed ahead of the subcommand as a global option, so every call in a test talks
    // to the printer that serve started.
    CliRun trel(const QStringList &args) { return RunTrel(QStringList{"--port", port} + args); }
    // The error line of a command about this printer.
    QString errorLine(const QString &command, const QString &what) const
    {
        return QStringLiteral("trel %1: %2: %3\n").arg(command, port, what);
    }
    // names is a comma-separated list in the command's own order, as in "dhcp, gateway".
    QString notRead(const QString &command, const QString &names) const
    {
        return errorLine(command,
                         "not read: " + names + ": the printer did not answer, or its answer was cut or unusable");
    }

    std::unique_ptr<sim::SimPrinter> printer;
    QString port;
};

// Each case gives the console arguments, the bytes the printer must receive and the expected
// stdout. An escape trel does not know, like \q, stays as a backslash and the letter, while \x02
// becomes one byte. Only the --read case prints, and it prints the reply as hex.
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
        // Cleared for each case, so ReceivedBy sees only this case's bytes and not the ones before
        // it.
        printer->clearReceived();
        const CliRun run = trel(QStringList{"console"} + c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, "") << "informational lines only with --verbose";
        // Comparing hex strings makes a mismatch readable even for control bytes.
        EXPECT_EQ(ReceivedBy(*printer, c.wire.size()).toHex(' '), c.wire.toHex(' ')) << c.args.join(' ').toStdString();
    }
}

TEST_F(TrelService, ConsoleRepeatsAndSendsFiles)
{
    serve("Oak100");
    // The count line appears only because of -v. Three sends of the 2 bytes make the 6 bytes
    // checked below.
    const CliRun repeated = trel({"-v", "console", "--hex", "1B 40", "--repeat", "3", "--interval", "100"});
    EXPECT_EQ(repeated.exitCode, 0) << repeated.err.toStdString();
    EXPECT_EQ(repeated.err, "trel console: sent 3 time(s)\n");
    EXPECT_EQ(ReceivedBy(*printer, 6), QByteArray("\x1B\x40\x1B\x40\x1B\x40"));

    QTemporaryDir dir;
    const QString path = dir.filePath("job.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data starts with a NUL, and a QByteArray built from the bare
    // literal would stop there and be empty.
    file.write(QByteArray("\x00\xFF\r\n", 4));
    file.close();
    printer->clearReceived();
    // --file sends the file's bytes unchanged, NUL and 0xFF included.
    EXPECT_EQ(trel({"console", "--file", path}).exitCode, 0);
    EXPECT_EQ(ReceivedBy(*printer, 4), QByteArray("\x00\xFF\r\n", 4));
}

// Input that names no bytes, or limits out of range, is refused before anything is sent.
TEST_F(TrelService, ConsoleRefusesBadInputAndSendsNothing)
{
    serve("Oak100");
    // Each entry is refused: a bad hex piece, only spaces, a read length of 0 or 999, an interval
    // of 5 with repeats, both --hex and --text, no input at all, and a file that does not exist.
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
    // Pieces are counted from 1, so "GG" after "0x1B," is piece 2. The message ends with examples
    // of accepted forms.
    EXPECT_EQ(Lines(trel({"console", "--hex", "0x1B,GG"}).err).first(),
              "trel console: --hex: piece 2, \"GG\", is not a hexadecimal byte (\"1B 40\", \"0x1B,0x40\")");
    // This is checked once, after every refused run, so none of them may have sent any byte.
    EXPECT_TRUE(printer->received().isEmpty());
}

// A send whose reply was asked for and did not come fails the command, however many sends
// got theirs; nothing that looks like a reply is printed for it.
TEST_F(TrelService, ConsoleWithoutReplySaysSo)
{
    serve("Oak100");
    // With this fault the printer answers nothing, so the reply asked for by --read never comes.
    printer->setFault(sim::Fault::NoReply);
    const CliRun run = trel({"console", "--hex", "1B 40", "--read", "4"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, errorLine("console", "reading the reply: the printer did not answer, or its answer was cut"));

    // With two sends and no replies, the one error line counts them as "2 of 2" instead of
    // printing a line per send.
    const CliRun repeated = trel({"console", "--hex", "1B 40", "--read", "4", "--repeat", "2", "--interval", "100"});
    EXPECT_EQ(repeated.exitCode, 1);
    EXPECT_EQ(repeated.out, "");
    EXPECT_EQ(repeated.err,
              errorLine("console", "2 of 2 sends got no reply: the printer did not answer, or its answer was cut"));
}

TEST_F(TrelService, StatusPrintsItsFlagsOrSaysThereAreNone)
{
    serve("Oak100");
    // Twenty zero bytes mean that no flag is set.
    QByteArray status(20, '\0');
    printer->setValue("printer_status", QString::fromLatin1(status));
    const CliRun healthy = trel({"status"});
    EXPECT_EQ(healthy.exitCode, 0) << healthy.err.toStdString();
    EXPECT_EQ(healthy.out, "No status flag is set\n");
    // --lang CN changes only the wording. The status is read the same way.
    EXPECT_EQ(trel({"--lang", "CN", "status"}).out, "没有状态标志\n");

    // The test expects these two bytes to produce the three flag lines asserted below, each on its
    // own line and in that order.
    status[17] = char(0x21);
    status[18] = char(0x10);
    printer->setValue("printer_status", QString::fromLatin1(status));
    // --raw adds, after the flag lines, one line with all 20 status bytes in hex.
    const CliRun lines = trel({"status", "--raw"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    EXPECT_EQ(lines.out, "Out of labels\nCalibrating labels\nCover open\n"
                         "raw: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 10 00\n");
    printer->clearReceived();
    trel({"status"});
    // status sends the key-value getval of printer_status and nothing else.
    EXPECT_EQ(ReceivedBy(*printer, 32), Kv("getval \"printer_status\""));

    // With a cut answer nothing goes to stdout, the exit code is 1 and the error names the value
    // status.
    printer->setFault(sim::Fault::ShortReply, 3);
    const CliRun shortAnswer = trel({"status"});
    EXPECT_EQ(shortAnswer.exitCode, 1);
    EXPECT_EQ(shortAnswer.out, "");
    EXPECT_EQ(shortAnswer.err, notRead("status", "status"));
}

// Every row in one form with the unit in its name, whatever unit the model's window shows.
TEST_F(TrelService, InfoPrintsTheValuesOfTheModel)
{
    // Pine is asked with two plain commands, ZZZGETJOURNEY and then ZZZGETVERSION, and prints two
    // lines, with the length in meters.
    serve("Pine");
    const CliRun pine = trel({"--model", "Pine", "info"});
    EXPECT_EQ(pine.exitCode, 0) << pine.err.toStdString();
    EXPECT_EQ(pine.out, "printed_length_meters=1\nfirmware_version=V 1.2.0\n");
    EXPECT_EQ(ReceivedBy(*printer, 30), "ZZZGETJOURNEY\r\nZZZGETVERSION\r\n");

    // The second serve replaces the Pine printer with an Oak100 on a new port. Oak100 adds a
    // production_date line first.
    serve("Oak100");
    const CliRun oak = trel({"--model", "Oak100", "info"});
    EXPECT_EQ(oak.out, "production_date=20240115\nprinted_length_meters=25.4\nfirmware_version=2.1.0\n");
    EXPECT_EQ(oak.err, "");
}

// A value not read is not printed, and the line names it: a silent printer, a cut journey
// counter (the window counts its missing bytes as 0), a counter that is not a number.
TEST_F(TrelService, InfoNamesWhatItCouldNotRead)
{
    serve("Oak100");
    // When no value is read, all three are named in the order info prints them, and stdout stays
    // empty.
    printer->setFault(sim::Fault::NoReply);
    const CliRun silent = trel({"--model", "Oak100", "info"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, notRead("info", "production_date, printed_length_meters, firmware_version"));

    // A cut answer costs only the length: the version is still printed, but the exit code is still
    // 1.
    serve("Pine");
    printer->setFault(sim::Fault::ShortReply, 3);
    const CliRun cut = trel({"--model", "Pine", "info"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.out, "firmware_version=V 1.2.0\n");
    EXPECT_EQ(cut.err, notRead("info", "printed_length_meters"));

    serve("Alder");
    // A mileage that is not a number leaves printed_length out entirely instead of printing it as
    // 0.
    printer->setValue("mileage", "lots");
    const CliRun notANumber = trel({"--model", "Alder", "info"});
    EXPECT_EQ(notANumber.exitCode, 1);
    EXPECT_FALSE(notANumber.out.contains("printed_length")) << notANumber.out.toStdString();
    EXPECT_EQ(notANumber.err, notRead("info", "printed_length_meters"));
}

TEST_F(TrelService, ScanTestPrintsTheScannedLabel)
{
    serve("Beech-S");
    // Only the width is given, so the SIZE line shows 60 mm by the default height of 30 mm found
    // in the expected job.
    const CliRun run = trel({"scan-test", "--width", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "A123\nB456\n");
    // The test's stderr is a pipe, not a terminal, so no progress is written.
    EXPECT_EQ(run.err, "") << "progress only on a terminal";
    const QByteArray job = "CLS\r\nSIZE 60 mm,30 mm\r\nTEXT 10,10,\"9\",0,50,50,\"A123\"\r\n"
                           "TEXT 10,50,\"9\",0,50,50,\"B456\"\r\nPRINT 1\r\n";
    // The scan trigger request comes first. It is followed by a label job that prints each scanned
    // line as its own TEXT row, 40 dots apart.
    EXPECT_EQ(ReceivedBy(*printer, 26 + job.size()), Kv("do \"scan_trigger\"") + job);
}

TEST_F(TrelService, ScanTestRefusesSizesInTheLanguageAsked)
{
    serve("Beech-S");
    struct Case {
        QStringList args;
        QString reason;
    };
    // The limit message follows --lang. A width with a unit such as "5mm" and a height of 0 get
    // the whole-number message.
    const Case cases[] = {
        {{"--lang", "EN", "scan-test", "--width", "500"}, "The print width cannot exceed 108 mm."},
        {{"--lang", "CN", "scan-test", "--width", "500"}, "打印宽度不能超过108mm"},
        {{"scan-test", "--width", "5mm"}, "The print width must be a whole number of millimetres above 0."},
        {{"scan-test", "--height", "0"}, "The print height must be a whole number of millimetres above 0."},
    };
    for (const Case &c : cases) {
        const CliRun run = trel(c.args);
        EXPECT_EQ(run.exitCode, 64) << c.args.join(' ').toStdString();
        EXPECT_EQ(Lines(run.err).first(), "trel scan-test: " + c.reason) << c.args.join(' ').toStdString();
    }
    // No refused size may reach the printer, not even the scan trigger.
    EXPECT_TRUE(printer->received().isEmpty());
}

TEST_F(TrelService, PrintTextSendsTheWindowsJob)
{
    serve("Pine");
    // The label window's job puts one TEXT row per argument, AB at y 10 and CD at y 64, and sends
    // it as is.
    const CliRun label = trel({"--model", "Pine", "print-text", "AB", "CD", "--window", "label", "--width", "200"});
    EXPECT_EQ(label.exitCode, 0) << label.err.toStdString();
    const QByteArray job = "CLS\r\nSIZE 48 mm,60 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\n"
                           "TEXT 10,64,\"0\",0,1,1,\"CD\"\r\nPRINT 1\r\n";
    EXPECT_EQ(ReceivedBy(*printer, job.size()), job);

    // Without --window the main window's choice: a TSPL printer gets the label window's job
    // after the function's language check.
    printer->clearReceived();
    // Without --window, the language check comes first, so only the end of what was received is
    // compared with the label job.
    const CliRun chosen = trel({"--model", "Pine", "print-text", "Hi"});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_TRUE(printer->received().endsWith("TEXT 10,10,\"0\",0,1,1,\"Hi\"\r\nPRINT 1\r\n")) << printer->received().constData();

    printer->clearReceived();
    // Text of only spaces and an unknown window name are both usage errors, and neither sends
    // anything.
    EXPECT_EQ(trel({"--model", "Pine", "print-text", " "}).exitCode, 64);
    EXPECT_EQ(trel({"--model", "Pine", "print-text", "A", "--window", "fax"}).exitCode, 64);
    EXPECT_TRUE(printer->received().isEmpty());
}

// net show prints what net set takes: its lines given back set the same values.
TEST_F(TrelService, NetShowsAndSetsTheEthernetValues)
{
    // net show prints one key=value line per setting, in the order dhcp, ip, mask, gateway.
    serve("Osprey");
    const CliRun shown = trel({"--model", "Osprey", "net", "show"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "dhcp=on\nip=192.168.1.20\nmask=255.255.255.0\ngateway=192.168.1.1\n");

    // Setting dhcp to off first shows that the lines fed back carry what was read, not defaults.
    printer->setValue("eth_dhcp", "off");
    const QStringList settings = Lines(trel({"--model", "Osprey", "net", "show"}).out);
    printer->clearReceived();
    // The lines from net show are passed unchanged as the arguments of net set.
    const CliRun fedBack = trel(QStringList{"--model", "Osprey", "net", "set"} + settings);
    EXPECT_EQ(fedBack.exitCode, 0) << fedBack.err.toStdString();
    EXPECT_EQ(fedBack.err, "");
    const QByteArray same = Kv("setval \"eth_dhcp\" \"off\"") + Kv("setval \"eth_ip\" \"192.168.1.20\"") +
                            Kv("setval \"eth_mask\" \"255.255.255.0\"") +
                            Kv("setval \"eth_gateway\" \"192.168.1.1\"");
    EXPECT_EQ(ReceivedBy(*printer, same.size()), same);

    printer->clearReceived();
    // Only the keys given are sent, in their order here, so mask is left untouched.
    const CliRun set = trel({"--model", "Osprey", "net", "set", "dhcp=off", "ip=10.0.0.5", "gateway=10.0.0.1"});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QByteArray wire = Kv("setval \"eth_dhcp\" \"off\"") + Kv("setval \"eth_ip\" \"10.0.0.5\"") +
                            Kv("setval \"eth_gateway\" \"10.0.0.1\"");
    EXPECT_EQ(ReceivedBy(*printer, wire.size()), wire);
    printer->clearReceived();
    // Refused: an octet of 300, a dhcp word other than on or off, ip given alone, and a mask of
    // three parts. None of them reaches the printer.
    for (const QStringList &bad : {QStringList{"dhcp=off", "ip=300.1.1.1"}, {"dhcp=maybe"}, {"ip=1.2.3.4"}, {"dhcp=on", "mask=1.2.3"}})
        EXPECT_EQ(trel(QStringList{"--model", "Osprey", "net", "set"} + bad).exitCode, 64) << bad.join(' ').toStdString();
    EXPECT_TRUE(printer->received().isEmpty());
}

// What the printer did not give (no answer, an answer that is no address, a DHCP word other
// than on or off) is left out and named.
TEST_F(TrelService, NetShowNamesWhatItCouldNotRead)
{
    serve("Osprey");
    // A gateway of three parts is no address, and "auto" is neither on nor off. Both are left out
    // and named, while ip and mask still print.
    printer->setValue("eth_gateway", "192.168.1");
    printer->setValue("eth_dhcp", "auto");
    const CliRun partly = trel({"--model", "Osprey", "net", "show"});
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_EQ(partly.out, "ip=192.168.1.20\nmask=255.255.255.0\n");
    EXPECT_EQ(partly.err, notRead("net show", "dhcp, gateway"));

    // When nothing answers, all four are named, in display order.
    printer->setFault(sim::Fault::NoReply);
    const CliRun silent = trel({"--model", "Osprey", "net", "show"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, notRead("net show", "dhcp, ip, mask, gateway"));
}

// /dev/full as the USB printer: the port opens and every write fails.
TEST(TrelNetSet, AWriteThatFailsExitsOne)
{
    // TREL_USB_DEVICE points the USB port at /dev/full, which opens but refuses every write.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TREL_USB_DEVICE", "/dev/full");
    const CliRun run = RunTrel({"--port", "USB", "--model", "Osprey", "net", "set", "dhcp=on"}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "trel net set: USB: writing the settings: write error on the port\n");
}

// The port does not open: exit 2 and one line that says why, nothing on stdout.
TEST(TrelDeadPort, EveryCommandFailsWithTheOpensReason)
{
    // The command field is the name that trel puts in its error line, with two words for net and
    // rfid subcommands.
    struct Case {
        QString command;
        QStringList args;
    };
    const Case cases[] = {
        {"info", {"--model", "Oak100", "info"}},
        {"status", {"status"}},
        {"console", {"console", "--hex", "1B 40"}},
        {"scan-test", {"scan-test"}},
        {"net show", {"--model", "Osprey", "net", "show"}},
        {"net set", {"--model", "Osprey", "net", "set", "dhcp=on"}},
        {"rfid read", {"--model", "Oak100R", "rfid", "read", "4"}},
        {"rfid power", {"--model", "Oak100R", "rfid", "power"}},
        {"rfid version", {"--model", "Oak100R", "rfid", "version"}},
    };
    for (const Case &c : cases) {
        // Every case is refused at the open, so its output does not depend on the model or the
        // arguments.
        const CliRun run = RunTrel(QStringList{"--port", DeadPort} + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.command.toStdString();
        EXPECT_EQ(run.out, "") << c.command.toStdString();
        EXPECT_EQ(run.err, "trel " + c.command + ": NET,127.0.0.1:1: cannot open the port: connection refused\n");
    }
}

TEST_F(TrelService, DiscoverPrintsAddressAndNamePerReply)
{
    // The two responders sit on different loopback addresses but share one port, so a single
    // broadcast reaches both.
    sim::DiscoveryResponder first, second;
    ASSERT_TRUE(first.start("127.0.0.91", 0, "Osprey"));
    ASSERT_TRUE(second.start("127.0.0.92", first.port(), "Oak100R"));
    const QString port = QString::number(first.port());
    const CliRun run = RunTrel({"discover", "--printer-discovery", "--broadcast", "127.255.255.255:" + port, "--timeout", "100"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Replies may come in any order, so the lines are sorted before they are compared.
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"127.0.0.91\tOsprey", "127.0.0.92\tOak100R"}));
    EXPECT_EQ(RunTrel({"discover", "--printer-discovery", "--broadcast", "300.1.1.1", "--timeout", "100"}).exitCode, 64);
    // Refused: port 0, a port that is not a number, a missing address, and more than one colon.
    for (const char *bad : {"127.255.255.255:0", "127.255.255.255:x", ":3289", "1:2:3"})
        EXPECT_EQ(RunTrel({"discover", "--broadcast", bad}).exitCode, 64) << bad;
}

TEST_F(TrelService, RfidCommands)
{
    serve("Oak100R");
    // Every call is prefixed with the model and the rfid subcommand.
    const auto rfid = [this](const QStringList &args) { return trel(QStringList{"--model", "Oak100R", "rfid"} + args); };
    // The next read of 3 bytes must give back the 3 bytes written here.
    const CliRun written = rfid({"write", "0A1B2C"});
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.err, "") << "the window's success message only with --verbose";
    const CliRun read = rfid({"read", "3"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "0A1B2C\n");
    // Lowercase hex is accepted, and the read-back prints it in uppercase.
    EXPECT_EQ(rfid({"write", "0a1b2c3d", "--verify", "--length", "4"}).out, "0A1B2C3D\n");
    // Read back over more bytes than were written: the written ones must match.
    const CliRun longer = rfid({"write", "0D0E", "--verify"});
    EXPECT_EQ(longer.exitCode, 0) << longer.err.toStdString();
    EXPECT_EQ(longer.out, "0D0E2C3D0000000000000000\n");
    EXPECT_EQ(rfid({"version"}).out, "RFID-2.1.0\n");
    // 150 is accepted, and the read that follows must report it.
    EXPECT_EQ(rfid({"power", "150"}).exitCode, 0);
    EXPECT_EQ(rfid({"power"}).out, "150\n");
    EXPECT_EQ(rfid({"calibrate"}).exitCode, 0);
    // Calibration gives no output to check, so the test looks at the last action the printer
    // recorded.
    EXPECT_EQ(printer->actions().last(), "rfid_calibrate");
    printer->clearReceived();
    // Refused: a read of 0 or 13 bytes, an odd number of hex digits, digits that are not hex, a
    // power of 151, and --json on power.
    for (const QStringList &bad : {QStringList{"read", "0"},
                                   {"read", "13"},
                                   {"write", "ABC"},
                                   {"write", "XY"},
                                   {"power", "151"},
                                   {"power", "5", "--json"}})
        EXPECT_EQ(rfid(bad).exitCode, 64) << bad.join(' ').toStdString();
    EXPECT_TRUE(printer->received().isEmpty());
}

// A read that gets no usable answer prints nothing that looks like a value and says so.
TEST_F(TrelService, RfidFailuresSayWhat)
{
    serve("Oak100R");
    const auto rfid = [this](const QStringList &args) {
        return trel(QStringList{"--model", "Oak100R", "rfid"} + args);
    };
    // This value makes the printer fail the tag read. The error line carries the window's message
    // and nothing goes to stdout.
    printer->setValue("sim_rfid_fault", "ng");
    const CliRun failed = rfid({"read", "4"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, errorLine("rfid read", "Reading the tag failed."));

    // From here on nothing answers, so each query names only the value it asked for.
    printer->setFault(sim::Fault::NoReply);
    struct Case {
        QStringList args;
        QString name;
    };
    for (const Case &c : {Case{{"power"}, "power"}, Case{{"rssi"}, "rssi"}, Case{{"version"}, "version"}}) {
        const CliRun run = rfid(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.name.toStdString();
        EXPECT_EQ(run.out, "") << c.name.toStdString();
        EXPECT_EQ(run.err, notRead("rfid " + c.args.first(), c.name)) << c.name.toStdString();
    }
}

} // namespace
