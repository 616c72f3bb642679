// trel files, download, firmware inspect and wifi scan as scripts use them, against virtual
// printers over TCP: the --json documents checked against their schemas in docs/json/ and by
// value, on success and on failure, and the one error line and exit code of a printer that
// cannot be reached or does not answer.
#include "lib/SimPrinter.h"
#include "support/JsonSchema.h"
#include "support/PackageBytes.h"
#include "support/ServedPrinter.h"
#include "support/TrelProcess.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loopback port 1, where these tests expect the connection to be refused.
constexpr char kDeadPort[] = "NET,127.0.0.1:1";

// Parses stdout. Bad JSON or a non-object gives an empty object, so a comparison fails instead of
// crashing.
QJsonObject JsonOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.outBytes).object();
}

// These commands run without --model, so the target echoes a null model. The wifi test passes
// "Alder-W".
QJsonObject Target(const QString &descriptor, const QJsonValue &model = QJsonValue::Null)
{
    return QJsonObject{{"row", QJsonValue::Null}, {"descriptor", descriptor}, {"model", model}};
}

// Each test gets one Oak100 printer built from Profile::defaultFor, unlike the shipped profiles
// used elsewhere, plus a temporary folder.
class TrelJsonFiles : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before its body if the folder or the listen fails. port is
    // built only after listening, because port 0 lets the system pick it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
        port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    }
    CliRun trel(const QString &at, const QStringList &args) { return RunTrel(QStringList{"--port", at} + args); }
    QString file(const QString &name, const QByteArray &bytes)
    {
        return WriteTestFile(folder, name, bytes);
    }

    QTemporaryDir folder;
    sim::SimPrinter printer{sim::Profile::defaultFor(QStringLiteral("Oak100"))};
    QString port;
};

TEST_F(TrelJsonFiles, ListSpaceAndDownloadReportWhatThePrinterHolds)
{
    // The expected list shows these as flash "x.BAS" and ram "y.BAS", so the E_ and R_ prefixes do
    // not appear in names. The ram one counts toward used space.
    printer.storeFile("autoform", "E_x.BAS", 1, "x");
    printer.storeFile("autoform", "R_y.BAS", 0, "y");
    // This switch appears as auto_templates true in the JSON result.
    printer.setValue("autoform_switch", "on");
    const CliRun stored =
        trel(port, {"download", "font", file("f.ttf", QByteArray(1500, 'f')), "--storage", "ram", "--json"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(stored.outBytes, "download.schema.json"));
    EXPECT_EQ(
        JsonOf(stored),
        (QJsonObject{
            {"target", Target(port)}, {"kind", "font"}, {"name", "f.ttf"}, {"storage", "ram"}, {"sent_bytes", 1500}}));

    const CliRun fonts = trel(port, {"files", "list", "fonts", "--json"});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(fonts.outBytes, "files-list.schema.json"));
    EXPECT_EQ(JsonOf(fonts), (QJsonObject{{"target", Target(port)},
                                          {"kind", "fonts"},
                                          {"files", QJsonArray{QJsonObject{{"storage", "ram"}, {"name", "f.ttf"}}}}}))
        << "the name download gave";

    const CliRun autoTemplates = trel(port, {"files", "list", "autotemplates", "--json"});
    EXPECT_TRUE(MatchesJsonSchema(autoTemplates.outBytes, "files-list.schema.json"));
    EXPECT_EQ(JsonOf(autoTemplates)["files"], (QJsonArray{QJsonObject{{"storage", "flash"}, {"name", "x.BAS"}},
                                                          QJsonObject{{"storage", "ram"}, {"name", "y.BAS"}}}));
    EXPECT_EQ(JsonOf(autoTemplates)["auto_templates"], true);
    EXPECT_EQ(autoTemplates.err, "") << "the switch is part of the result, not a line on stderr";
    EXPECT_EQ(trel(port, {"files", "list", "autotemplates", "-v"}).err, "trel files list: auto templates: on\n");

    const CliRun space = trel(port, {"files", "space", "--storage", "ram", "--json"});
    ASSERT_EQ(space.exitCode, 0) << space.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(space.outBytes, "files-space.schema.json"));
    // Used plus remaining is 1048576. Used 1501 is the 1500-byte font plus the 1-byte "y" template
    // in ram; the flash template is not counted. Remaining is 1047075.
    EXPECT_EQ(JsonOf(space), (QJsonObject{{"target", Target(port)},
                                          {"storage", "ram"},
                                          {"remaining_bytes", 1048576 - 1500 - 1},
                                          {"used_bytes", 1500 + 1}}));

    // No --storage is given. name is null because the user font appears in no list.
    const CliRun user = trel(port, {"download", "userfont", file("u.bin", QByteArray(300, 'f')), "--json"});
    ASSERT_EQ(user.exitCode, 0) << user.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(user.outBytes, "download.schema.json"));
    EXPECT_EQ(JsonOf(user)["name"], QJsonValue(QJsonValue::Null)) << "no list shows a user font";
    // Without --json a successful download writes nothing to stdout.
    EXPECT_EQ(trel(port, {"download", "userfont", file("u.bin", QByteArray(300, 'f'))}).out, "");
}

// A port that refuses the connection and a printer that never answers: one error line in the
// form "trel COMMAND: PRINTER: WHAT: WHY", nothing on stdout that looks like a value, and with
// --json a document that holds the error and no made-up value.
TEST_F(TrelJsonFiles, AnUnreachableOrSilentPrinterFailsInOneLine)
{
    // The served printer is silent for every case. The dead port is tested against the same
    // arguments.
    printer.setFault(sim::Fault::NoReply);
    const QString font = file("f.ttf", QByteArray(100, 'f'));
    struct Case {
        QStringList args;
        QString silentWhat; // the WHAT of a silent printer
    };
    // Kind and storage left out default to pictures and flash, as the WHAT texts show. The
    // download's WHAT differs in form from the others.
    const Case cases[] = {
        {{"files", "list"}, "reading the list of pictures"},
        {{"files", "list", "autotemplates"}, "reading the list of autotemplates"},
        {{"files", "space"}, "reading the space of flash"},
        {{"files", "delete", "pictures", "--all"}, "reading the list of pictures"},
        {{"files", "delete", "fonts", "f.ttf"}, "deleting fonts f.ttf"},
        {{"download", "font", font}, "The printer did not take the file"},
    };
    for (const Case &c : cases) {
        // The command head is two words for files and one word otherwise, as in "files list" or
        // "download".
        const QString command = (c.args.first() == "files" ? c.args.mid(0, 2) : c.args.mid(0, 1)).join(' ');
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun dead = trel(kDeadPort, c.args);
        EXPECT_EQ(dead.exitCode, 2);
        EXPECT_EQ(dead.out, "");
        EXPECT_EQ(dead.err, "trel " + command + ": " + kDeadPort + ": cannot open the port: connection refused\n");
        const CliRun silent = trel(port, c.args);
        EXPECT_EQ(silent.exitCode, 1);
        EXPECT_EQ(silent.out, "");
        EXPECT_EQ(Lines(silent.err).size(), 1) << silent.err.toStdString();
        // WHAT is followed either by ": WHY" or by the end of the line.
        EXPECT_TRUE(silent.err.startsWith("trel " + command + ": " + port + ": " + c.silentWhat + ": ") ||
                    silent.err.startsWith("trel " + command + ": " + port + ": " + c.silentWhat + "\n"))
            << silent.err.toStdString();
    }
}

TEST_F(TrelJsonFiles, FailedCommandsStillPrintTheirDocument)
{
    struct Case {
        QStringList args;
        QString schema;
        QStringList unknown; // the fields that must be null
    };
    // The font file is written while this array is built, before the fault is set.
    const Case cases[] = {
        {{"files", "list", "autotemplates", "--json"}, "files-list.schema.json", {"files", "auto_templates"}},
        {{"files", "space", "--json"}, "files-space.schema.json", {"remaining_bytes", "used_bytes"}},
        {{"download", "font", file("f.ttf", QByteArray(100, 'f')), "--json"},
         "download.schema.json",
         {"name", "storage", "sent_bytes"}},
    };
    printer.setFault(sim::Fault::NoReply);
    for (const Case &c : cases) {
        // Each command runs against the dead port and against the silent printer.
        for (const QString &at : {QString::fromLatin1(kDeadPort), port}) {
            SCOPED_TRACE((at + " " + c.args.join(' ')).toStdString());
            const CliRun run = trel(at, c.args);
            // 1 for the silent printer, which was reached, and 2 for the port that could not be
            // opened.
            const int code = at == port ? 1 : 2;
            EXPECT_EQ(run.exitCode, code);
            EXPECT_TRUE(MatchesJsonSchema(run.outBytes, c.schema));
            const QJsonObject json = JsonOf(run);
            EXPECT_EQ(json["target"].toObject(), Target(at));
            for (const QString &field : c.unknown)
                EXPECT_EQ(json[field], QJsonValue(QJsonValue::Null)) << field.toStdString();
            const QJsonObject error = json["error"].toObject();
            EXPECT_EQ(error["code"], code);
            // stderr must be the command head plus error.message, so message is the error line
            // without its head.
            EXPECT_EQ("trel " + c.args.mid(0, c.args.first() == "files" ? 2 : 1).join(' ') + ": " +
                          error["message"].toString() + "\n",
                      run.err)
                << "the error line, without its head";
        }
    }
}

TEST(TrelJsonFirmware, InspectListsThePartsOfAValidAndAnInvalidPackage)
{
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        return WriteTestFile(folder, name, bytes);
    };
    // Arguments are inferred from the expected parts: name, type, data, then version. The empty
    // version of "app" comes out as null.
    const QString good = write("good.bin", PackagePartBytes("boot", 1, QByteArray(2000, 'b'), "2.0.1") +
                                               PackagePartBytes("app", 12, {}, ""));
    const CliRun valid = RunTrel({"firmware", "inspect", good, "--json"});
    ASSERT_EQ(valid.exitCode, 0) << valid.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(valid.outBytes, "firmware-inspect.schema.json"));
    EXPECT_EQ(
        JsonOf(valid),
        (QJsonObject{
            {"file", good},
            {"valid", true},
            {"parts",
             QJsonArray{QJsonObject{{"name", "boot"}, {"size_bytes", 2000}, {"version", "2.0.1"}, {"type", 1}},
                        QJsonObject{{"name", "app"}, {"size_bytes", 0}, {"version", QJsonValue::Null}, {"type", 12}}}},
            {"progress_steps", 4}}));

    // Dropping the last byte makes the part's declared size run past the end. Still, one part is
    // listed, progress_steps is null and the exit code is 1.
    const QString cut = write("cut.bin", PackagePartBytes("boot", 1, QByteArray(10, 'b')).chopped(1));
    const CliRun invalid = RunTrel({"firmware", "inspect", cut, "--json"});
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_TRUE(MatchesJsonSchema(invalid.outBytes, "firmware-inspect.schema.json"));
    const QJsonObject json = JsonOf(invalid);
    EXPECT_EQ(json["valid"], false);
    EXPECT_EQ(json["parts"].toArray().size(), 1);
    EXPECT_EQ(json["progress_steps"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(json["error"].toObject(),
              (QJsonObject{
                  {"code", 1},
                  {"message", cut + ": not an update package: a part's data size runs past the end of the package"}}));
}

TEST(TrelJsonWifi, ScanGivesTheNetworksWithTheirLevelAsANumber)
{
    sim::SimPrinter printer(ShippedSimProfile(QStringLiteral("Alder-W")));
    ASSERT_TRUE(printer.listenTcp(QStringLiteral("127.0.0.1"), 0));
    const QString port = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    const CliRun scan = RunTrel({"--port", port, "--model", "Alder-W", "wifi", "scan", "--json"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(scan.outBytes, "wifi-scan.schema.json"));
    const auto network = [](const QString &ssid, const char *auth, int level) {
        return QJsonObject{{"ssid", ssid}, {"auth", auth}, {"rssi_dbm", level}};
    };
    // Networks keep the printer's order, and the level is a number. The non-ASCII SSID must come
    // through unchanged.
    EXPECT_EQ(JsonOf(scan),
              (QJsonObject{{"target", Target(port, "Alder-W")},
                           {"networks", QJsonArray{network("Office", "WPA2", -60), network("Guest Wifi", "OPEN", -72),
                                                   network(QStringLiteral("Café Ü"), "WPA2", -80)}}}));

    // A dead port still prints a schema-valid document with networks null, and writes the error
    // once to stderr.
    const CliRun dead = RunTrel({"--port", kDeadPort, "--model", "Alder-W", "wifi", "scan", "--json"});
    EXPECT_EQ(dead.exitCode, 2);
    EXPECT_EQ(dead.err, QStringLiteral("trel wifi scan: %1: cannot open the port: connection refused\n").arg(kDeadPort))
        << "the open failure once";
    EXPECT_TRUE(MatchesJsonSchema(dead.outBytes, "wifi-scan.schema.json"));
    EXPECT_EQ(JsonOf(dead)["networks"], QJsonValue(QJsonValue::Null));

    printer.setFault(sim::Fault::NoReply);
    // Without --json, a silent printer leaves stdout empty.
    const CliRun silent = RunTrel({"--port", port, "--model", "Alder-W", "wifi", "scan"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, "trel wifi scan: " + port +
                              ": scanning for networks: the printer did not answer, or its answer was cut\n");
}

} // namespace
