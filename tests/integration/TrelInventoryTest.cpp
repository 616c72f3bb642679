// End to end: trel inventory over several virtual printers (a healthy one, one with its cover
// open and out of labels, a dead port), its records as JSON and Prometheus text, targets files
// as people write them, printers that answer garbage or drop the line, and trel check's
// monitoring exit codes.
#include "lib/SimPrinter.h"
#include "support/JsonSchema.h"
#include "support/ServedPrinter.h"
#include "support/TrelProcess.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loopback port 1, where these tests expect nothing to listen. Each use expects "cannot open the
// port: connection refused", exit code 2 from single-printer commands, and an error record with
// code 2.
constexpr char kDeadPort[] = "NET,127.0.0.1:1";
// These are the status flags given to Fault::StatusFlags. The expected records then show state
// "stopped" with reasons "media-empty" and "cover-open", in that order.
constexpr quint16 kCoverOpenLabelEnd = 0x2010;

// Fixture that owns one temporary folder and every simulated printer a test starts. Both live
// until the test ends, so the trel processes a test runs can reach the printers and read the
// files.
class TrelInventory : public ::testing::Test {
protected:
    // Starts a printer from the shipped profile of model on loopback and returns the descriptor
    // trel takes with --port. Port 0 lets the system pick a free port, which is read back after
    // listening. The printer is appended, so printers.back() right after a call is that printer;
    // tests use this to give it a fault.
    QString serve(const QString &model)
    {
        printers.push_back(std::make_unique<sim::SimPrinter>(ShippedSimProfile(model)));
        // EXPECT rather than ASSERT because the function returns a value. A failed listen is
        // recorded, and the test goes on with the descriptor.
        EXPECT_TRUE(printers.back()->listenTcp(QStringLiteral("127.0.0.1"), 0));
        return QStringLiteral("NET,127.0.0.1:%1").arg(printers.back()->port());
    }
    // Writes text under name in the test's folder through WriteTestFile and returns the result as
    // a path for trel.
    QString file(const QString &name, const QByteArray &text) { return WriteTestFile(dir, name, text); }
    // The records of a JSON run, checked against the schema, with the two values no test can
    // know (when and how long) checked for form and taken out.
    QJsonArray records(const CliRun &run)
    {
        // The schema is checked on the raw bytes, before the two unpredictable fields are taken
        // out, so those fields must be present and valid at this point.
        EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "inventory.schema.json")) << run.out.toStdString();
        QJsonArray stable;
        for (const QJsonValue &value : QJsonDocument::fromJson(run.outBytes).array()) {
            QJsonObject record = value.toObject();
            EXPECT_GE(record.take("probe_duration_seconds").toDouble(-1), 0);
            // A missing or non-string ts gives an empty string, which fails the check for the
            // trailing 'Z'.
            EXPECT_TRUE(record.take("ts").toString().endsWith('Z'));
            // Records are appended in output order, so comparing against an expected array also
            // checks the order trel wrote them in.
            stable.append(record);
        }
        return stable;
    }

    QTemporaryDir dir;
    // unique_ptr keeps each SimPrinter at one address as the vector grows. This lets a reference
    // taken to one printer stay usable.
    std::vector<std::unique_ptr<sim::SimPrinter>> printers;
};

// The target object a record echoes back. row is null for printers named by --targets or --port;
// with --all it holds the printer-list row, 0 and 1 in the first test.
QJsonObject Target(const QString &descriptor, const QString &model)
{
    return {{"row", QJsonValue::Null}, {"descriptor", descriptor}, {"model", model}};
}

// The full record the shipped Oak100 profile gives when reachable. Only the descriptor, state and
// reasons vary between tests. 25.4 is the starting media count, which a print raises.
QJsonObject Oak100Record(const QString &port, const QString &state, const QJsonArray &reasons)
{
    return {{"schema", "trel.printer.v1"},
            {"target", Target(port, "Oak100")},
            {"reachable", true},
            {"language", "TSPL"},
            {"firmware", "2.1.0"},
            {"serial", "TRL00000002"},
            {"production_date", "20240115"},
            {"media_printed_meters_total", 25.4},
            {"printer_state", state},
            {"printer_state_reasons", reasons},
            {"network", QJsonObject{{"ip", "192.168.1.20"},
                                    {"mask", "255.255.255.0"},
                                    {"gateway", "192.168.1.1"},
                                    {"mac", "00:1A:2B:3C:4D:5E"},
                                    {"dhcp", true}}}};
}

// Every data field is present and null rather than absent or defaulted. The message is the
// descriptor, ": " and why, which is the stderr line without its "trel inventory: " head.
QJsonObject UnreachableRecord(const QString &port, const QString &model, int code, const QString &why)
{
    return {{"schema", "trel.printer.v1"},
            {"target", Target(port, model)},
            {"reachable", false},
            {"error", QJsonObject{{"code", code}, {"message", port + ": " + why}}},
            {"language", QJsonValue::Null},
            {"firmware", QJsonValue::Null},
            {"serial", QJsonValue::Null},
            {"production_date", QJsonValue::Null},
            {"media_printed_meters_total", QJsonValue::Null},
            {"printer_state", QJsonValue::Null},
            {"printer_state_reasons", QJsonValue::Null},
            {"network", QJsonValue::Null}};
}

TEST_F(TrelInventory, ARecordPerPrinterInTheTargetsOrderAndNothingMadeUpForTheDeadOne)
{
    // Two printers of the same model on different ports. The second is faulted right after its
    // serve call, while printers.back() is still that printer.
    const QString healthy = serve("Oak100");
    const QString faulty = serve("Oak100");
    printers.back()->setFault(sim::Fault::StatusFlags, kCoverOpenLabelEnd);
    // Blank lines, a comment, the same printer twice and all three target forms of JSON Lines.
    const QString targets = file("fleet.jsonl", QStringLiteral("# the shop floor\n\n"
                                                               "{\"descriptor\": \"%1\", \"model\": \"Oak100\"}\n"
                                                               "{\"target\": {\"descriptor\": \"%2\", \"model\": \"Oak100\"}}\n"
                                                               "   \n{\"descriptor\": \"%3\", \"model\": \"Oak100\"}\n"
                                                               "{\"descriptor\": \"%1\", \"model\": \"Oak100\"}\n")
                                                    .arg(healthy, faulty, kDeadPort)
                                                    .toUtf8());
    // The targets file has four printer lines but the healthy one twice. The expected array holds
    // three records in targets order, so the duplicate is dropped, and running two probes at once
    // does not reorder the output.
    const CliRun run = RunTrel({"inventory", "--targets", targets, "--format", "json", "--concurrency", "2"});
    // The exit code is 1 as soon as one printer is unreachable, even though the other two
    // answered.
    EXPECT_EQ(run.exitCode, 1) << "a printer did not answer";
    // Only the dead port writes to stderr. The faulted printer answered, so its problems appear in
    // the record alone.
    EXPECT_EQ(run.err.toStdString(),
              QStringLiteral("trel inventory: %1: cannot open the port: connection refused\n").arg(kDeadPort).toStdString());
    EXPECT_EQ(records(run), QJsonArray({Oak100Record(healthy, "idle", {}),
                                        Oak100Record(faulty, "stopped", {"media-empty", "cover-open"}),
                                        UnreachableRecord(kDeadPort, "Oak100", 2,
                                                          "cannot open the port: connection refused")}));

    // JSON Lines carry the same records, one a line; a printed label moves the length on.
    printers.front()->clearFault(sim::Fault::StatusFlags);
    // This print must succeed, because the inventory below has to count the label it prints.
    EXPECT_EQ(RunTrel({"--port", healthy, "--model", "Oak100", "print-text", "Hi"}).exitCode, 0);
    const CliRun lines = RunTrel({"inventory", "--port", healthy, "--model", "Oak100", "--format", "jsonl"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString() << lines.out.toStdString();
    const QStringList jsonLines = lines.out.split('\n', Qt::SkipEmptyParts);
    // One printer named on the command line gives exactly one JSON line.
    ASSERT_EQ(jsonLines.size(), 1);
    const QJsonObject record = QJsonDocument::fromJson(jsonLines[0].toUtf8()).object();
    // Only a rise above the starting 25.4 is checked, not its size.
    EXPECT_GT(record["media_printed_meters_total"].toDouble(), 25.4);

    // --all: every row of the printer list, each record naming its row.
    const QString list = file("PrinterList.txt", ("Oak100|NET|" + healthy + "||\n\nOak100|NET|" + kDeadPort + "||\n").toUtf8());
    // --printer-list is a global option given before the subcommand. --all probes every row
    // instead of a --port target.
    const CliRun all = RunTrel({"--printer-list", list, "inventory", "--all", "--format", "jsonl"});
    // Exit code 1 because the second row is the dead port.
    EXPECT_EQ(all.exitCode, 1);
    QList<QJsonValue> rows;
    for (const QString &line : all.out.split('\n', Qt::SkipEmptyParts))
        rows << QJsonDocument::fromJson(line.toUtf8()).object()["target"].toObject()["row"];
    // Row numbers follow list order and skip the blank line.
    EXPECT_EQ(rows, (QList<QJsonValue>{0, 1})) << all.out.toStdString();
}

TEST_F(TrelInventory, PrometheusTextIsWrittenWholeAndPassesPromtool)
{
    const QString healthy = serve("Oak100");
    // A Pine printer in place of a second Oak100. Its expected output has no serial label,
    // firmware "V 1.2.0" and a media count of 1.
    const QString faulty = serve("Pine");
    printers.back()->setFault(sim::Fault::StatusFlags, kCoverOpenLabelEnd);
    // CSV with a header row. Descriptors are quoted because they contain commas.
    const QString targets = file("fleet.csv", QStringLiteral("descriptor,model\n\"%1\",Oak100\n\"%2\",Pine\n\"%3\",Oak100\n")
                                                  .arg(healthy, faulty, kDeadPort)
                                                  .toUtf8());
    const QString out = dir.filePath("trel.prom");
    // -o sends the Prometheus text to a file, and the next checks require stdout to stay empty.
    const CliRun run = RunTrel({"inventory", "--targets", targets, "--format", "prometheus", "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    const QString labels = QStringLiteral("target=\"%1\",model=\"Oak100\"").arg(healthy);
    const QString pine = QStringLiteral("target=\"%1\",model=\"Pine\"").arg(faulty);
    const QString dead = QStringLiteral("target=\"%1\",model=\"Oak100\"").arg(kDeadPort);
    QString stable = text;
    // Probe durations vary, so each one is replaced by T. Group 1 keeps the metric name and label
    // set, and the character class also matches exponent forms such as 1.5e-05.
    stable.replace(QRegularExpression(QStringLiteral("(trel_probe_duration_seconds\\{[^}]*\\}) [0-9.e-]+")), "\\1 T");
    // Each family is a HELP and a TYPE line, then one sample per printer in targets order. The
    // dead printer appears only in trel_printer_up with 0 and in the probe duration; it gets no
    // info, state, reason or counter sample. Each reachable printer gets all three states, with 1
    // only on its current one.
    EXPECT_EQ(stable.toStdString(),
              QStringLiteral(
                  "# HELP trel_printer_up Whether the printer answered the probe (1) or not (0).\n"
                  "# TYPE trel_printer_up gauge\n"
                  "trel_printer_up{%1} 1\ntrel_printer_up{%2} 1\ntrel_printer_up{%3} 0\n"
                  "# HELP trel_printer_info The printer's identity as it reported it; always 1.\n"
                  "# TYPE trel_printer_info gauge\n"
                  "trel_printer_info{%1,firmware=\"2.1.0\",language=\"TSPL\",serial=\"TRL00000002\"} 1\n"
                  "trel_printer_info{%2,firmware=\"V 1.2.0\",language=\"TSPL\"} 1\n"
                  "# HELP trel_printer_state The printer's state (IPP printer-state): 1 for the state it is in.\n"
                  "# TYPE trel_printer_state gauge\n"
                  "trel_printer_state{%1,state=\"idle\"} 1\ntrel_printer_state{%1,state=\"processing\"} 0\n"
                  "trel_printer_state{%1,state=\"stopped\"} 0\n"
                  "trel_printer_state{%2,state=\"idle\"} 0\ntrel_printer_state{%2,state=\"processing\"} 0\n"
                  "trel_printer_state{%2,state=\"stopped\"} 1\n"
                  "# HELP trel_printer_state_reason A reason the printer reports (IPP printer-state-reasons, trel- for "
                  "flags IPP has no keyword for).\n"
                  "# TYPE trel_printer_state_reason gauge\n"
                  "trel_printer_state_reason{%2,reason=\"media-empty\"} 1\n"
                  "trel_printer_state_reason{%2,reason=\"cover-open\"} 1\n"
                  "# HELP trel_printer_media_printed_meters_total The length of media the printer has printed, in "
                  "metres, as its information window counts it.\n"
                  "# TYPE trel_printer_media_printed_meters_total counter\n"
                  "trel_printer_media_printed_meters_total{%1} 25.4\n"
                  "trel_printer_media_printed_meters_total{%2} 1\n"
                  "# HELP trel_probe_duration_seconds How long the probe of the printer took.\n"
                  "# TYPE trel_probe_duration_seconds gauge\n"
                  "trel_probe_duration_seconds{%1} T\ntrel_probe_duration_seconds{%2} T\n"
                  "trel_probe_duration_seconds{%3} T\n")
                  .arg(labels, pine, dead)
                  .toStdString());

    // promtool must be on PATH; otherwise waitForStarted fails the test. The unedited text is
    // checked, real durations included.
    QProcess promtool;
    promtool.start("promtool", {"check", "metrics"});
    ASSERT_TRUE(promtool.waitForStarted());
    promtool.write(text.toUtf8());
    // Closing stdin signals end of input, so promtool can finish; without it, the wait would last
    // until the timeout.
    promtool.closeWriteChannel();
    ASSERT_TRUE(promtool.waitForFinished(60000));
    EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAllStandardError().toStdString()
                                      << promtool.readAllStandardOutput().toStdString();
}

TEST_F(TrelInventory, ATargetsFileWithABadLineIsAUsageErrorThatProbesNothing)
{
    // The printer is served so the last check can show that no bad file led to a connection.
    const QString port = serve("Oak100");
    // Each case pairs file text with a piece of the expected stderr. The first names an address
    // with an octet above 255. The third has a valid row before an unquoted bad one and reports
    // the file's third line. The fourth has a model name that is not known.
    const struct {
        QByteArray text;
        const char *reason;
    } files[] = {
        {"{\"descriptor\": \"NET,10.0.0.300\", \"model\": \"Oak100\"}\n", "fleet.txt:1: not a printer (a descriptor and a model)"},
        {"# nothing but a comment\n\n", "fleet.txt names no printer"},
        {"descriptor,model\n\"" + port.toUtf8() + "\",Oak100\nNET,127.0.0.1:1\n", "fleet.txt:3: not a printer (a descriptor and a model)"},
        {"{\"descriptor\": \"" + port.toUtf8() + "\", \"model\": \"Oak1000\"}\n", "unknown model \"Oak1000\""},
    };
    for (const auto &bad : files) {
        SCOPED_TRACE(bad.text.toStdString());
        // Every case writes the same file name, so each run reads only that case's text.
        const QString path = file("fleet.txt", bad.text);
        const CliRun run = RunTrel({"inventory", "--targets", path});
        // 64 is the usage-error exit code of sysexits.h.
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_TRUE(run.err.contains(bad.reason)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
    // Zero connections after all four files, including those naming the served port, so trel
    // rejects a file before it opens any port.
    EXPECT_EQ(printers.front()->connections(), 0);
}

TEST_F(TrelInventory, APrinterThatAnswersGarbageOrDropsTheLineGivesNoMadeUpValue)
{
    // The expected record is built around a fresh printer's descriptor, which is read back from
    // it.
    const QJsonObject truth = Oak100Record(serve("Oak100"), "idle", {});
    const QString port = truth["target"].toObject()["descriptor"].toString();
    // Each pair is a fault and the number given with it to setFault.
    const std::pair<sim::Fault, int> faults[] = {{sim::Fault::Garbage, 0}, {sim::Fault::DisconnectAfter, 100}};
    for (const auto &[fault, n] : faults) {
        SCOPED_TRACE(sim::faultName(fault).toStdString());
        // Faults are cleared first, so the second case does not also carry Garbage.
        printers.front()->clearFaults();
        printers.front()->setFault(fault, n);
        const CliRun run = RunTrel({"inventory", "--port", port, "--model", "Oak100", "--format", "json"});
        const QJsonObject record = records(run).first().toObject();
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        ASSERT_TRUE(record.contains("error"));
        // Code 1 marks a printer that was reached but answered badly; the dead port gives 2.
        EXPECT_EQ(record["error"].toObject()["code"], 1);
        // Only keys of the healthy record are compared, so error is not. A null value passes,
        // since a value that was not read may be left null, and reachable is skipped. Any other
        // value, and each non-null field inside an object such as network, must equal what the
        // healthy printer gives.
        for (const QString &key : truth.keys()) {
            if (record[key].isNull() || key == "reachable")
                continue;
            if (record[key].isObject() && truth[key].isObject())
                for (const QString &inner : record[key].toObject().keys())
                    EXPECT_TRUE(record[key][inner].isNull() || record[key][inner] == truth[key][inner]) << inner.toStdString();
            else
                EXPECT_EQ(record[key], truth[key]) << key.toStdString();
        }
    }
}

TEST_F(TrelInventory, CheckSpeaksTheMonitoringPluginCodes)
{
    const QString port = serve("Oak100");
    sim::SimPrinter &printer = *printers.front();
    // Puts the global options before check and appends extra options after it.
    const auto check = [&](const QString &on, const QStringList &extra = {}) {
        return RunTrel(QStringList{"--port", on, "--model", "Oak100", "check"} + extra);
    };
    // Perfdata after " | " in the monitoring-plugin form label=value[unit];warn;crit;min. Warn and
    // crit are empty and the minimum is 0. probe_seconds varies, so only this prefix is compared.
    const QString perf = QStringLiteral(" | printed_meters=25.4m;;;0 probe_seconds=");

    CliRun run = check(port);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("TREL OK - Oak100 %1 idle").arg(port) + perf)) << run.out.toStdString();
    EXPECT_EQ(run.err, "");

    // By default media-empty is critical: exit code 2 and CRITICAL.
    printer.setFault(sim::Fault::StatusFlags, 0x0010); // out of labels
    run = check(port);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("TREL CRITICAL - Oak100 %1 stopped: media-empty").arg(port) + perf))
        << run.out.toStdString();
    // Putting media-empty in the warning set makes it a warning, exit code 1.
    run = check(port, {"--warn-reasons", "media-empty", "--crit-reasons", "cover-open"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("TREL WARNING - Oak100 %1 stopped: media-empty").arg(port)));
    // With only --crit-reasons given, as a comma-separated list without media-empty, the run exits
    // 0. The default that made media-empty critical does not apply here.
    run = check(port, {"--crit-reasons", "cover-open,media-jam"});
    EXPECT_EQ(run.exitCode, 0) << "a reason in neither set is reported, not alarmed";

    // Flags are set back to 0 before ShortReply, so the only fault left is the short reply.
    printer.setFault(sim::Fault::StatusFlags, 0);
    printer.setFault(sim::Fault::ShortReply);
    run = check(port);
    EXPECT_EQ(run.exitCode, 3) << "a printer that answers but whose status was not read";
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("TREL UNKNOWN - Oak100 %1 status not read | ").arg(port)))
        << run.out.toStdString();

    // A dead port is CRITICAL, and its perfdata has only probe_seconds, since no media count was
    // read.
    run = check(kDeadPort);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("TREL CRITICAL - Oak100 %1 cannot open the port: connection refused | probe_seconds=").arg(kDeadPort)))
        << run.out.toStdString();

    run = check(port, {"--warn-reasons", "paper-low"});
    // A reason name that is not known is a usage error, exit code 64.
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.err.startsWith("trel check: --warn-reasons: \"paper-low\" is no reason")) << run.err.toStdString();
}

} // namespace
