// End to end: the `trel` program against a virtual printer over TCP and over a
// pseudo-terminal through the serial and USB transports, asserting the exact wire bytes.
#include "lib/SimPrinter.h"
#include "support/TrelProcess.h"
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TrelOverTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }
    CliRun trel(QStringList args) { return RunTrel(QStringList{"--port", port} + args); }

    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    QString port;
};

TEST_F(TrelOverTcp, CommandsSendExactBytesAndPrintReplies)
{
    struct Case {
        QStringList args;
        QByteArray wire;
        QString out;
    };
    const Case cases[] = {
        {{"getval", "ppl"}, Kv("getval \"ppl\""), "TSC\n"},
        {{"setval", "eth_dhcp", "ON"}, Kv("setval \"eth_dhcp\" \"on\""), ""},
        {{"setval", "bt_name", "MyPrinter", "--raw"}, Kv("setval \"bt_name\" \"MyPrinter\""), ""},
        {{"do", "configguration_page"}, Kv("do \"configguration_page\""), ""},
        {{"do", "userfont_download", "F1.TTF"}, Kv("do \"userfont_download\" \"F1.TTF\""), ""},
        {{"send-hex", "1B 1B 08", "--read", "1"}, QByteArray("\x1B\x1B\x08"), "01\n"},
        {{"probe"}, QByteArray("\x1B\x1B\x08"), "1\n"},
        {{"setkey", "0x00CE", "--byte", "2"},
         QByteArray::fromHex("1B1C262056312073657" "46B65790D0A01CE000102"), ""},
        {{"setkey", "0x68", "--text", "Printer", "--max", "12"},
         QByteArray::fromHex("1B1C262056312073657" "46B65790D0A0168000C") + "Printer" + QByteArray(5, '\0'), ""},
    };
    for (const Case &c : cases) {
        printer.clearReceived();
        const CliRun run = trel(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_EQ(ReceivedBy(printer, c.wire.size()).toHex(' '), c.wire.toHex(' ')) << c.args.join(' ').toStdString();
    }
    EXPECT_EQ(printer.value("eth_dhcp"), "on");
    EXPECT_EQ(printer.value("bt_name"), "MyPrinter");
    // A key the printer does not know gets no reply: no value, and a failure.
    const CliRun unknown = trel({"getval", "eth_ip"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "trel getval: " + port + ": no value for eth_ip: the printer did not answer, or its answer was cut\n");
    EXPECT_EQ(printer.key(1, 0xCE), QByteArray("\x02", 1));
}

// A printer that sends its reply in two pieces: the reading command prints the whole value
// in adaptive timing too, whatever the pause between the pieces.
TEST_F(TrelOverTcp, ReadingCommandsPrintWholeRepliesOfASplittingPrinter)
{
    printer.setValue(QStringLiteral("version"), QStringLiteral("1.2.3"));
    printer.setFault(sim::Fault::SplitReply, 3);
    for (const int pauseMs : {5, 30, 60}) {
        printer.setSplitPauseMs(pauseMs);
        for (const QStringList &timing : {QStringList{}, QStringList{"--strict-timing"}}) {
            const CliRun run = trel(timing + QStringList{"getval", "version"});
            EXPECT_EQ(run.exitCode, 0) << pauseMs << run.err.toStdString();
            EXPECT_EQ(run.out, "1.2.3\n") << "split pause " << pauseMs << ' ' << timing.join(' ').toStdString();
        }
    }
}

TEST_F(TrelOverTcp, SetKeyThenGetKeyRoundTrips)
{
    ASSERT_EQ(trel({"setkey", "0xD0", "--sword", "-8"}).exitCode, 0);
    const CliRun run = trel({"getkey", "0xD0", "2"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "F8 FF\n");
}

TEST_F(TrelOverTcp, BlockWrittenIsReadBackIdentical)
{
    QByteArray block(256, '\0');
    block[0] = 0x78;
    for (int i = 1; i < 254; ++i)
        block[i] = char(i * 7);
    QTemporaryDir dir;
    const QString path = dir.filePath("block.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(block);  // the checksum bytes are left zero: the writer stamps a fresh one
    f.close();

    ASSERT_EQ(trel({"block", "write", path}).exitCode, 0);
    const CliRun run = trel({"block", "read"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray readBack = QByteArray::fromHex(QString(run.out).remove('\n').remove(' ').toLatin1());
    EXPECT_EQ(readBack.left(254), block.left(254));
    EXPECT_EQ(readBack, printer.block());
    EXPECT_EQ(printer.rejectedBlocks(), 0);

    // What block read prints, and what it writes with -o, block write takes back as it stands.
    const QString hexPath = dir.filePath("block.hex");
    QFile hex(hexPath);
    ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
    hex.write(run.outBytes);
    hex.close();
    printer.clearReceived();
    ASSERT_EQ(trel({"block", "write", hexPath}).exitCode, 0);
    EXPECT_EQ(printer.block(), readBack);
    const QString binPath = dir.filePath("read.bin");
    ASSERT_EQ(trel({"block", "read", "-o", binPath}).exitCode, 0);
    QFile bin(binPath);
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll(), printer.block());
    hex.open(QIODevice::WriteOnly);
    hex.write(run.outBytes.left(run.outBytes.size() / 2));
    hex.close();
    const CliRun half = trel({"block", "write", hexPath});
    EXPECT_EQ(half.exitCode, 64);
    EXPECT_TRUE(half.err.contains("is not a block")) << half.err.toStdString();
    EXPECT_EQ(printer.rejectedBlocks(), 0);
}

TEST_F(TrelOverTcp, FailuresGiveTheirExitCodes)
{
    printer.setFault(sim::Fault::BadChecksum);
    CliRun run = trel({"block", "read"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains("78")) << "a block with a wrong checksum must never be printed";

    printer.clearFaults();
    printer.setFault(sim::Fault::DisconnectAfter, 5);
    run = trel({"getval", "ppl"});
    EXPECT_EQ(run.exitCode, 1);

    run = RunTrel({"--port", "NET,127.0.0.1:1", "getval", "ppl"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "trel getval: NET,127.0.0.1:1: cannot open the port: connection refused\n");

    // A descriptor of no port form is a usage error: nothing is opened.
    for (const QString bad : {"NET,", "NET,999.1.1.1", "COM3,BAUDRATE_abc", "FOO1", "FOO,1"}) {
        run = RunTrel({"--port", bad, "getval", "ppl"});
        EXPECT_EQ(run.exitCode, 64) << bad.toStdString();
        EXPECT_TRUE(run.err.startsWith("trel getval: --port: not a port descriptor: '" + bad + "'"))
            << run.err.toStdString();
    }
    for (const QStringList &usage : {QStringList{"getval", "ppl"}, QStringList{"--port", port, "frobnicate"},
                                     QStringList{"--port", port, "getkey", "0x10000", "2"},
                                     QStringList{"--port", port, "getkey", "1", "256"}}) {
        EXPECT_EQ(RunTrel(usage).exitCode, 64) << usage.join(' ').toStdString();
    }
}

// The serial and USB transports both reach the printer through a device path; the virtual
// printer's pseudo-terminal stands in for both.
TEST(TrelOverPty, SerialAndUsbTransportsReachThePrinter)
{
    sim::SimPrinter printer(sim::Profile::defaultFor(QStringLiteral("Rowan58")));
    const QString pty = printer.openPty();
    ASSERT_FALSE(pty.isEmpty());

    CliRun run = RunTrel({"--port", pty + ",BAUDRATE_115200", "getval", "dpi"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "203\n");
    EXPECT_EQ(ReceivedBy(printer, Kv("getval \"dpi\"").size()), Kv("getval \"dpi\""));

    printer.clearReceived();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TREL_USB_DEVICE", pty);
    run = RunTrel({"--port", "USB", "setval", "speed", "4"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReceivedBy(printer, Kv("setval \"speed\" \"4\"").size()), Kv("setval \"speed\" \"4\""));
    EXPECT_EQ(printer.value("speed"), "4");
}

} // namespace


// What the utility knows of a model, as `trel caps` prints it from the shipped files, the
// compiled-in data and the command library beside the program.
TEST(TrelCaps, PrintsTheModelsResolutionCapabilitiesAndCatalogue)
{
    const struct {
        QStringList args;
        QStringList expected;
        QStringList absent;
    } cases[] = {
        {{"caps", "Oak100"},
         {"base model: Oak100", "default protocol: 1 TSPL", "capability: Oak_ParameterSetting",
          "capability: HaveTwoProtocol", "edition: TOemClass"},
         {"capability: Alder_ParameterSetting"}},
        {{"caps", "Rowan58"}, {"default protocol: 0 ESC"}, {"capability: Oak_ParameterSetting"}},
        {{"caps", "Holly", "--edition", "Label_Holly"},
         {"edition: TOemLabel_Holly", "default protocol: 3 CPCL"}, {}},
        {{"caps", "Oak100", "--edition", "Label_Channel", "--tool-type", "Mobile"}, {"edition: TOemClass"}, {}},
    };
    for (const auto &c : cases) {
        const CliRun run = RunTrel(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = Lines(run.out);
        for (const QString &line : c.expected)
            EXPECT_TRUE(lines.contains(line)) << c.args.join(' ').toStdString() << " lacks " << line.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << c.args.join(' ').toStdString() << " has " << line.toStdString();
    }
    // The command library is shipped beside the program and answers the catalogue codes.
    EXPECT_TRUE(Lines(RunTrel({"caps", "Oak100"}).out).contains("catalogue 0304000001: 1"));
}

// A name no model data gives is a typing error: it never gets the defaults of a model no
// rule claims. Models named only by a capability list or the printer map are known.
TEST(TrelCaps, AModelNoListKnowsIsAUsageErrorNamingTheNearest)
{
    CliRun run = RunTrel({"caps", "Frobnitz9"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("trel caps: unknown model \"Frobnitz9\": did you mean ")) << run.err.toStdString();

    for (const QString model : {"Oak100", "Rowan58", "Peony", "Kestrel", "Holly-PW"}) {
        run = RunTrel({"caps", model});
        EXPECT_EQ(run.exitCode, 0) << model.toStdString();
        EXPECT_EQ(run.err, "") << model.toStdString();
        EXPECT_TRUE(Lines(run.out).contains("model: " + model)) << model.toStdString();
    }
}
