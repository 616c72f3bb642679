// End to end: the --json documents of info, status, net show, the rfid reads, discover, caps,
// ports and printers against virtual printers, checked against their schemas in docs/json/ in
// success and in failure, and for the values they carry.
#include "lib/DiscoveryResponder.h"
#include "lib/SimPrinter.h"
#include "support/JsonSchema.h"
#include "support/ServedPrinter.h"
#include "support/TrelProcess.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses captured stdout and returns whichever of array or object it holds. Invalid or empty
// output gives a null document, which is neither, so the result is an empty object and the field
// checks fail instead of crashing.
QJsonValue Parsed(const CliRun &run)
{
    const QJsonDocument document = QJsonDocument::fromJson(run.outBytes);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Builds the target object each document opens with. row stays JSON null unless a caller passes a
// list row, as the printers test does with 0 and 1.
QJsonObject Target(const QJsonValue &descriptor, const QJsonValue &model, const QJsonValue &row = QJsonValue::Null)
{
    return {{"row", row}, {"descriptor", descriptor}, {"model", model}};
}

// Holds one simulated printer and the descriptor the CLI is pointed at. serve must run before run,
// error or notRead, since all three use port. A test may call serve again to switch models.
class TrelJson : public ::testing::Test {
protected:
    // Replaces any earlier printer with a fresh one built from the model's shipped profile. It
    // listens on loopback with port 0, so the system picks a free port, and the NET,host:port
    // descriptor is then built from the port actually bound.
    void serve(const QString &model)
    {
        printer = std::make_unique<sim::SimPrinter>(ShippedSimProfile(model));
        ASSERT_TRUE(printer->listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer->port());
    }
    // Runs the command with --json, checks the document against the schema and the exit code,
    // and returns it.
    QJsonObject run(const QStringList &args, const QString &schema, int exitCode)
    {
        // --port goes before and --json after the caller's arguments. The exit code and schema
        // checks are non-fatal, so the parsed document is still returned for field comparison when
        // either check fails.
        const CliRun result = RunTrel(QStringList{"--port", port} + args + QStringList{"--json"});
        EXPECT_EQ(result.exitCode, exitCode) << args.join(' ').toStdString() << result.err.toStdString();
        EXPECT_TRUE(MatchesJsonSchema(result.outBytes, schema)) << args.join(' ').toStdString();
        return Parsed(result).toObject();
    }
    // The message is always the current port descriptor, a colon and a space, then the text. It
    // must be built after port holds its final value for that step.
    QJsonObject error(int code, const QString &what) const { return {{"code", code}, {"message", port + ": " + what}}; }
    QJsonObject notRead(const QString &names) const
    {
        // names lists the unread fields, comma-separated in the order the document carries them.
        // The code is 1, unlike the 2 used for a port that cannot open.
        return error(1, "not read: " + names + ": the printer did not answer, or its answer was cut or unusable");
    }

    std::unique_ptr<sim::SimPrinter> printer;
    // Tests may overwrite this directly to point at a closed port, as the info test does.
    QString port;
};

TEST_F(TrelJson, InfoCarriesTheLengthAsANumberAndNullForWhatWasNotRead)
{
    serve("Oak100");
    const QStringList info{"--model", "Oak100", "info"};
    // A full read gives exit 0 with every field filled and the length as the JSON number 25.4
    // rather than text. The target carries the model given by --model and a null row.
    EXPECT_EQ(run(info, "info.schema.json", 0), QJsonObject({{"target", Target(port, "Oak100")},
                                                             {"production_date", "20240115"},
                                                             {"printed_length_meters", 25.4},
                                                             {"firmware_version", "2.1.0"}}));

    // A silent printer turns every field into null rather than leaving it out. The run exits 1 and
    // the error names all three fields.
    printer->setFault(sim::Fault::NoReply);
    EXPECT_EQ(run(info, "info.schema.json", 1),
              QJsonObject({{"target", Target(port, "Oak100")},
                           {"production_date", QJsonValue::Null},
                           {"printed_length_meters", QJsonValue::Null},
                           {"firmware_version", QJsonValue::Null},
                           {"error", notRead("production_date, printed_length_meters, firmware_version")}}));

    // serve switches to a Pine printer and port now names it. A null field alone still exits 0.
    serve("Pine");
    const QJsonObject pine = run({"--model", "Pine", "info"}, "info.schema.json", 0);
    EXPECT_EQ(pine["production_date"], QJsonValue::Null) << "the model shows no date";
    EXPECT_EQ(pine["printed_length_meters"], 1);

    // Nothing answers on loopback port 1, so the port cannot open. That gives exit 2 and error
    // code 2, and the fields are still present, as null.
    port = "NET,127.0.0.1:1";
    const QJsonObject dead = run(info, "info.schema.json", 2);
    EXPECT_EQ(dead["error"], error(2, "cannot open the port: connection refused"));
    EXPECT_EQ(dead["printed_length_meters"], QJsonValue::Null);
}

TEST_F(TrelJson, StatusNamesItsFlagsInStableWords)
{
    serve("Oak100");
    // A 20-byte status reply, zero except bytes 17 and 18. The three expected flags come from
    // those two bytes, and raw repeats all 20 bytes as spaced two-digit hex.
    QByteArray status(20, '\0');
    status[17] = char(0x21);
    status[18] = char(0x10);
    printer->setValue("printer_status", QString::fromLatin1(status));
    // --lang CN changes only texts; flags keep the same words. No --model was given, so the
    // target's model is null.
    EXPECT_EQ(run({"--lang", "CN", "status"}, "status.schema.json", 0),
              QJsonObject({{"target", Target(port, QJsonValue::Null)},
                           {"flags", QJsonArray{"out_of_labels", "calibrating_labels", "cover_open"}},
                           {"texts", QJsonArray{"缺纸", "正在校准标签", "机盖打开"}},
                           {"raw", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 10 00"}}));

    // An all-zero status yields an empty flags array, not null: the status was read and no flag is
    // set.
    printer->setValue("printer_status", QString(20, QChar(0)));
    EXPECT_EQ(run({"status"}, "status.schema.json", 0)["flags"], QJsonArray());

    // A ShortReply fault counts as unread. All four fields become null, the run exits 1, and the
    // error names status as not read.
    printer->setFault(sim::Fault::ShortReply, 3);
    EXPECT_EQ(run({"status"}, "status.schema.json", 1), QJsonObject({{"target", Target(port, QJsonValue::Null)},
                                                                     {"flags", QJsonValue::Null},
                                                                     {"texts", QJsonValue::Null},
                                                                     {"raw", QJsonValue::Null},
                                                                     {"error", notRead("status")}}));
}

TEST_F(TrelJson, NetShowGivesNullForWhatWasNotRead)
{
    serve("Osprey");
    const QStringList show{"--model", "Osprey", "net", "show"};
    EXPECT_EQ(run(show, "net-show.schema.json", 0), QJsonObject({{"target", Target(port, "Osprey")},
                                                                 {"dhcp", true},
                                                                 {"ip", "192.168.1.20"},
                                                                 {"mask", "255.255.255.0"},
                                                                 {"gateway", "192.168.1.1"}}));
    // Emptying the address makes only ip unread. dhcp is still read and is now false, so the
    // document is partial and the run exits 1.
    printer->setValue("eth_ip", "");
    printer->setValue("eth_dhcp", "off");
    const QJsonObject partly = run(show, "net-show.schema.json", 1);
    EXPECT_EQ(partly["dhcp"], false);
    EXPECT_EQ(partly["ip"], QJsonValue::Null);
    EXPECT_EQ(partly["error"], notRead("ip"));
}

TEST_F(TrelJson, RfidReads)
{
    serve("Oak100R");
    const auto rfid = [this](const QStringList &args, const QString &schema, int exitCode) {
        return run(QStringList{"--model", "Oak100R", "rfid"} + args, schema, exitCode);
    };
    // Sets the power without --json first, so the later read has a known value, 120.
    ASSERT_EQ(RunTrel({"--port", port, "--model", "Oak100R", "rfid", "power", "120"}).exitCode, 0);
    const QJsonObject target = Target(port, "Oak100R");
    EXPECT_EQ(rfid({"power"}, "rfid-power.schema.json", 0), QJsonObject({{"target", target}, {"power", 120}}));
    EXPECT_EQ(rfid({"rssi"}, "rfid-rssi.schema.json", 0)["rssi"].type(), QJsonValue::Double);
    EXPECT_EQ(rfid({"version"}, "rfid-version.schema.json", 0),
              QJsonObject({{"target", target}, {"version", "RFID-2.1.0"}}));
    EXPECT_EQ(rfid({"read", "2"}, "rfid-read.schema.json", 0), QJsonObject({{"target", target}, {"data", "0000"}}));

    // A tag read that fails differs from a printer that is silent. It carries its own message,
    // still with code 1, and data is null.
    printer->setValue("sim_rfid_fault", "ng");
    EXPECT_EQ(
        rfid({"read", "2"}, "rfid-read.schema.json", 1),
        QJsonObject({{"target", target}, {"data", QJsonValue::Null}, {"error", error(1, "Reading the tag failed.")}}));
    // From here on the printer never answers, and each read reports only its own field as not
    // read.
    printer->setFault(sim::Fault::NoReply);
    EXPECT_EQ(rfid({"power"}, "rfid-power.schema.json", 1),
              QJsonObject({{"target", target}, {"power", QJsonValue::Null}, {"error", notRead("power")}}));
    EXPECT_EQ(rfid({"rssi"}, "rfid-rssi.schema.json", 1)["rssi"], QJsonValue::Null);
    EXPECT_EQ(rfid({"version"}, "rfid-version.schema.json", 1)["error"], notRead("version"));
}

TEST(TrelJsonDiscover, OneObjectPerPrinterWithItsTarget)
{
    sim::DiscoveryResponder first;
    ASSERT_TRUE(first.start("127.0.0.93", 0, "Osprey"));
    const CliRun run = RunTrel({"discover", "--printer-discovery", "--broadcast",
                                "127.255.255.255:" + QString::number(first.port()), "--timeout", "100", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "discover.schema.json"));
    // A found printer yields a target with a bare address and no port, and a null model. Its
    // advertised name goes into name.
    EXPECT_EQ(Parsed(run),
              QJsonObject({{"printers", QJsonArray{QJsonObject{{"target", Target("NET,127.0.0.93", QJsonValue::Null)},
                                                               {"address", "127.0.0.93"},
                                                               {"name", "Osprey"}}}}}));
}

// caps answers from what the utility knows: with a port that cannot open, and a model whose
// parameter window depends on the firmware, it names the window for each answer.
TEST(TrelJsonCaps, TheWindowsChoicesWithoutAskingThePrinter)
{
    // Without a port, the target's descriptor is null and the model comes from the argument. A
    // model whose window does not depend on firmware has a null window.
    const CliRun model = RunTrel({"caps", "Oak100", "--json"});
    EXPECT_EQ(model.exitCode, 0) << model.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(model.outBytes, "caps.schema.json"));
    EXPECT_EQ(Parsed(model)["window"], QJsonValue::Null);
    EXPECT_EQ(Parsed(model)["target"], Target(QJsonValue::Null, "Oak100"));

    // Port 1 cannot open, yet the run exits 0 with empty stderr, which shows caps never opens the
    // port.
    const CliRun dead = RunTrel({"caps", "Beryl", "--port", "NET,127.0.0.1:1", "--json"});
    EXPECT_EQ(dead.exitCode, 0) << dead.err.toStdString();
    EXPECT_EQ(dead.err, "") << "nothing is read from the printer";
    EXPECT_TRUE(MatchesJsonSchema(dead.outBytes, "caps.schema.json"));
    // The two entries split at firmware 1.03.0: one window applies at or above it, the other below
    // it, each bound under its own key.
    EXPECT_EQ(Parsed(dead)["window"]["parameter_window"],
              QJsonArray({QJsonObject{{"window", "T_frmParaSet_Willow"}, {"firmware_at_least", "1.03.0"}},
                          QJsonObject{{"window", "T_frmParaSet_Willow_Gannet"}, {"firmware_below", "1.03.0"}}}));
}

TEST(TrelJsonLists, PortsAndPrinterRows)
{
    const CliRun ports = RunTrel({"ports", "--json"});
    EXPECT_EQ(ports.exitCode, 0);
    EXPECT_TRUE(MatchesJsonSchema(ports.outBytes, "ports.schema.json"));

    QTemporaryDir dir;
    const QString list = dir.filePath("PrinterList.txt");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two CRLF rows: a full NET row with notes and a version key, and a USB row with three fields
    // only.
    file.write("Oak100|NET|NET,127.0.0.9:9100|bench|0\r\nPeony|USB|USB\r\n");
    file.close();
    const CliRun rows = RunTrel({"printers", "--printer-list", list, "--json"});
    EXPECT_EQ(rows.exitCode, 0);
    EXPECT_TRUE(MatchesJsonSchema(rows.outBytes, "printers.schema.json"));
    // Each row's position becomes its target row, 0 and 1. Fields a row leaves out come out as
    // null, not as empty strings.
    EXPECT_EQ(Parsed(rows), QJsonArray({QJsonObject{{"target", Target("NET,127.0.0.9:9100", "Oak100", 0)},
                                                    {"port_word", "NET"},
                                                    {"notes", "bench"},
                                                    {"version_key", "0"}},
                                        QJsonObject{{"target", Target("USB", "Peony", 1)},
                                                    {"port_word", "USB"},
                                                    {"notes", QJsonValue::Null},
                                                    {"version_key", QJsonValue::Null}}}));
}

} // namespace
