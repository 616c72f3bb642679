// `trel params apply` and `trel params diff`: a settings file made true on printers, writing
// only what differs, and told as differences. The wire is compared with what a pure read
// (`params show`) sends: an apply sends that read and then exactly the changed fields.
#include "ParamsFixture.h"
#include "support/JsonSchema.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Owns a temporary directory for settings files. ReadBytes captures the read traffic once per test
// so that WrittenAfter can strip that read from later runs.
class TrelParamsApply : public ::testing::Test {
protected:
    QString file(const QString &name, const QByteArray &text)
    {
        return WriteTestFile(dir, name, text);
    }
    // The --port and --model arguments naming one simulated printer, appended to each command.
    static QStringList target(const sim::SimPrinter &printer, const char *model)
    {
        return {"--port", Port(printer), "--model", model};
    }
    // What reading the printer sends, as `params show` reads it.
    static QByteArray ReadBytes(sim::SimPrinter &printer, const char *model)
    {
        // The received bytes are cleared before and after the show. The capture then holds only
        // this read, and the next command starts from an empty log.
        printer.clearReceived();
        EXPECT_EQ(RunTrel(QStringList{"params", "show"} + target(printer, model)).exitCode, 0);
        const QByteArray read = ReceivedBy(printer, 1 << 20);
        printer.clearReceived();
        return read;
    }
    // The bytes an apply sent after its read.
    static QByteArray WrittenAfter(const sim::SimPrinter &printer, const QByteArray &read)
    {
        // The apply's traffic must begin byte for byte with the show's read, and the rest,
        // possibly empty, is what it wrote. The tail is cut at read.size() even when the prefix
        // check fails, so look at that failure first.
        const QByteArray received = ReceivedBy(printer, 1 << 20);
        EXPECT_TRUE(received.startsWith(read)) << "the apply reads as the window does";
        return received.mid(read.size());
    }

    QTemporaryDir dir;
};

TEST_F(TrelParamsApply, AKeyValuePrinterGetsOnlyTheChangedKeyThenNothing)
{
    const auto printer = Printer("Oak100");
    // The read is captured before any setting changes, so it matches the read that each apply
    // below performs.
    const QByteArray read = ReadBytes(*printer, "Oak100");
    // speed is copied from the printer's current value, so only density can differ. Density starts
    // at 8, as the expected diff line shows.
    const QString site = file("site.ini", "density=12\nspeed=" + printer->value("speed").toLatin1() + "\n");
    const QStringList apply = QStringList{"params", "apply", site, "--diff"} + target(*printer, "Oak100");

    CliRun run = RunTrel(apply);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --diff adds the changed names to the printer line, then one indented old -> new line per
    // change.
    EXPECT_EQ(run.out.toStdString(), QStringLiteral("%1 (Oak100): changed: density\n  density: 8 -> 12\n").arg(Port(*printer)).toStdString());
    EXPECT_EQ(run.err, "");
    const QByteArray written = WrittenAfter(*printer, read);
    // The write begins with the density line and holds exactly one setval, so speed was compared
    // and skipped.
    EXPECT_TRUE(written.startsWith(SetLine("density", "12"))) << written.toStdString();
    EXPECT_EQ(written.count("setval"), 1) << written.toStdString();
    EXPECT_EQ(printer->value("density"), "12");

    printer->clearReceived();
    // A second identical apply finds nothing to change. The output says unchanged, and not one
    // byte follows the read.
    run = RunTrel(apply);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("%1 (Oak100): unchanged\n").arg(Port(*printer)));
    EXPECT_EQ(WrittenAfter(*printer, read), QByteArray()) << "a second apply writes nothing, no save, no restart";

    printer->clearReceived();
    // The release count's tip follows it in the window, but is no setting of the printer.
    const QString other = file("other.ini", "density=5\nrelease_paper=5\n");
    // --check still reads and compares, and reports after as 5. It writes nothing, so the printer
    // keeps the 12 from the first apply.
    run = RunTrel(QStringList{"params", "apply", other, "--check", "--json"} + target(*printer, "Oak100"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "params-apply.schema.json"));
    const QJsonObject result = QJsonDocument::fromJson(run.outBytes).object();
    EXPECT_EQ(result["diff"].toObject()["density"].toObject()["after"].toString(), "5");
    // QJsonObject keys come back sorted by name, not in file order. release_paper is listed even
    // though it is not a printer setting.
    EXPECT_EQ(result["diff"].toObject().keys(), (QStringList{"density", "release_paper"}));
    EXPECT_FALSE(result["changed"].toBool()) << "--check writes nothing";
    EXPECT_EQ(WrittenAfter(*printer, read), QByteArray());
    EXPECT_EQ(printer->value("density"), "12");
}

TEST_F(TrelParamsApply, ABlockPrinterGetsOneBlockChangedOnlyWhereTheValueLives)
{
    const auto printer = Printer("Cedar");
    const QByteArray read = ReadBytes(*printer, "Cedar");
    // The block is copied before the apply, so the byte comparison below sees only what the apply
    // changed.
    const QByteArray before = printer->block();
    const QStringList apply = QStringList{"params", "apply", file("site.ini", "density=3\n")} + target(*printer, "Cedar");
    ASSERT_EQ(RunTrel(apply).exitCode, 0);
    const QByteArray after = printer->block();
    int differing = 0;
    // Only bytes 0 to 253 are compared. Bytes 254 and 255 hold the block's checksum, which moves
    // with any value, as the block set test in TrelParamsTest.cpp works out.
    for (int i = 0; i < 254; ++i)
        differing += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(differing, 1) << "only the density byte changes";
    EXPECT_EQ(printer->rejectedBlocks(), 0);

    printer->clearReceived();
    const CliRun again = RunTrel(apply);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith(": unchanged\n")) << again.out.toStdString();
    // A second run must send no block at all, not the same block again.
    EXPECT_EQ(WrittenAfter(*printer, read), QByteArray()) << "no block is written when no byte would change";
}

TEST_F(TrelParamsApply, AKeyFramePrinterGetsOnlyTheChangedKey)
{
    const auto printer = Printer("Hazel");
    const QByteArray read = ReadBytes(*printer, "Hazel");
    const CliRun shown = RunTrel(QStringList{"params", "show"} + target(*printer, "Hazel"));
    // The current density is taken from the show line after '=', so the apply always picks a
    // different value: 6 if the current value is 5, otherwise 5.
    const QString density = Lines(shown.out).filter("density=").value(0).section('=', 1);
    const QString changed = density == "5" ? "6" : "5";
    const CliRun run = RunTrel(QStringList{"params", "apply", file("site.ini", "density=" + changed.toLatin1() + "\n")} +
                               target(*printer, "Hazel"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray written = WrittenAfter(*printer, read);
    // A fresh show confirms the printer now stores the new density.
    const CliRun reread = RunTrel(QStringList{"params", "show"} + target(*printer, "Hazel"));
    EXPECT_TRUE(Lines(reread.out).contains("density=" + changed)) << reread.out.toStdString();
    // One key frame (its setkey header) for the density, then the restart the form ends with.
    EXPECT_EQ(written.count("setkey"), 1) << written.toHex(' ').toStdString();
}

// A printer that answers past the fixed pause: whatever it still answers in time, apply writes
// nothing but the field given, and a failure says what was not read.
TEST_F(TrelParamsApply, ALatePrinterGetsNothingButTheFieldGiven)
{
    const auto printer = Printer("Oak100");
    // A 150 ms delay on each reply goes past the fixed pause, so the run may succeed or fail and
    // both branches are accepted.
    printer->setLatencyMs(150);
    const CliRun run = RunTrel(QStringList{"params", "apply", file("site.ini", "density=12\n")} + target(*printer, "Oak100"));
    const QByteArray received = ReceivedBy(*printer, 1 << 20);
    const QByteArray written = received.mid(received.indexOf("setval"));
    // The counts match only if every setval sent after the read was the density line. When none
    // was sent, both counts are zero and the check passes.
    EXPECT_EQ(written.count("setval"), written.count(SetLine("density", "12"))) << written.toStdString();
    if (run.exitCode == 0) {
        EXPECT_EQ(printer->value("density"), "12");
    } else {
        // A failure must be exit 1 with a single stderr line naming what was not read.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.err).size(), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("not read") || run.err.contains("could not be read")) << run.err.toStdString();
    }
}

TEST_F(TrelParamsApply, BadFilesAreRefusedBeforeAnythingIsSent)
{
    const auto printer = Printer("Oak100");
    const QByteArray read = ReadBytes(*printer, "Oak100");
    // Each case gives the file text, a fragment expected in the error, and an exit code that
    // defaults to 64. The last case is a valid file with a UTF-8 byte order mark and CRLF endings
    // whose values match the printer, so it exits 0 and writes nothing.
    const struct {
        QByteArray text;
        QString reason; // in the error line
        int exitCode = 64;
    } cases[] = {
        {"density=12\ndensity=13\n", "density is given twice"},
        {"frobnicate=1\n", "frobnicate is not a setting of T_frmParaSet_Oak"},
        {"density=99\n", "density: "},
        {"[source]\nform=T_frmParaSet_Cedar\n[params]\ndensity=3\n", "was made for T_frmParaSet_Cedar"},
        {QByteArray(4096, '\x07'), "is not a settings file"},
        {"\xEF\xBB\xBF" "density=8\r\nspeed=" + printer->value("speed").toLatin1() + "\r\n", {}, 0},
    };
    for (const auto &c : cases) {
        // Only the first 40 bytes label the trace, so the 4096-byte binary case stays readable.
        SCOPED_TRACE(c.text.left(40).toStdString());
        printer->clearReceived();
        const CliRun run = RunTrel(QStringList{"params", "apply", file("bad.ini", c.text)} + target(*printer, "Oak100"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.startsWith("trel params apply: ") && run.err.contains(c.reason)) << run.err.toStdString();
            // An exit-64 error takes two lines unless it says nothing was sent, in which case it
            // takes one. Any other failure takes one line.
            EXPECT_EQ(Lines(run.err).size(), c.exitCode == 64 && !run.err.contains("nothing was sent") ? 2 : 1)
                << run.err.toStdString();
        }
        const QByteArray received = ReceivedBy(*printer, 1 << 20);
        EXPECT_EQ(received.count("setval"), 0) << "nothing is written";
    }
    // density is still 8 after every case, since none of them wrote.
    EXPECT_EQ(printer->value("density"), "8");
}

TEST_F(TrelParamsApply, AFleetRunsSideBySideAndReportsEachPrinter)
{
    const auto first = Printer("Oak100");
    const auto second = Printer("Oak100");
    const QString list = file("list.txt", QStringLiteral("Oak100|NET|%1\nOak100|NET|NET,127.0.0.1:1\nOak100|NET|%2\n")
                                              .arg(Port(*first), Port(*second))
                                              .toLatin1());
    const QString site = file("site.ini", "density=11\n");
    // --printer 0-2 picks all three rows. Row 1 is a closed port, so one run fails and the exit
    // code is 1, while the other two still change.
    const CliRun run = RunTrel({"params", "apply", site, "--printer", "0-2", "--printer-list", list, "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // With --json, each printer gets one document on its own line, and each line must pass the
    // schema alone. Exactly one of them has failed set.
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    int failed = 0;
    for (const QString &line : lines) {
        EXPECT_TRUE(MatchesJsonSchema(line.toUtf8(), "params-apply.schema.json"));
        failed += QJsonDocument::fromJson(line.toUtf8()).object()["failed"].toBool() ? 1 : 0;
    }
    EXPECT_EQ(failed, 1);
    // Each error line is prefixed with the command name, and the last stderr line totals the run:
    // 3 printers, 2 changed, 0 unchanged, 1 failed.
    EXPECT_TRUE(run.err.contains("trel params apply: NET,127.0.0.1:1: cannot open the port: connection refused\n"));
    EXPECT_TRUE(run.err.endsWith("trel params apply: 3 printers: 2 changed, 0 unchanged, 1 failed\n"))
        << run.err.toStdString();
    EXPECT_EQ(first->value("density"), "11");
    EXPECT_EQ(second->value("density"), "11");

    // With no failure allowed, nothing is started after the first failure (one at a time).
    const QString deadFirst = file("dead-first.txt", QStringLiteral("Oak100|NET|NET,127.0.0.1:1\nOak100|NET|%1\n")
                                                         .arg(Port(*first))
                                                         .toLatin1());
    // With one run at a time and no failure allowed, the dead row 0 stops everything. Row 1 is
    // counted as not started, and its printer keeps 11 instead of 4.
    const CliRun stopped = RunTrel({"params", "apply", file("site2.ini", "density=4\n"), "--printer", "0-1",
                                    "--printer-list", deadFirst, "--concurrency", "1", "--max-fail-percent", "0"});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.err.contains("1 not started")) << stopped.err.toStdString();
    EXPECT_EQ(first->value("density"), "11");
}

// A PIN in a settings file is compared and written, but never printed; a printer named twice
// in a targets file is done once.
TEST_F(TrelParamsApply, SecretsAreNeverShownAndAPrinterNamedTwiceRunsOnce)
{
    const auto printer = Printer("Beech");
    const QString site = file("pin.ini", "bt_pin=4321\n");
    // diff exits 3 when the file differs from the printer. The PIN shows as (hidden) in both the
    // printer column and the file column.
    const CliRun diff = RunTrel(QStringList{"params", "diff", site} + target(*printer, "Beech"));
    EXPECT_EQ(diff.exitCode, 3) << diff.err.toStdString();
    EXPECT_EQ(diff.out, "bt_pin\t(hidden)\t(hidden)\n");
    // Both lines name the same printer, once bare and once wrapped in target. Only one apply runs,
    // so only one JSON line comes out.
    const QString targets = file("targets.jsonl", QStringLiteral("{\"descriptor\": \"%1\", \"model\": \"Beech\"}\n"
                                                                 "{\"target\": {\"descriptor\": \"%1\", \"model\": \"Beech\"}}\n")
                                                      .arg(Port(*printer))
                                                      .toUtf8());
    const CliRun apply = RunTrel({"params", "apply", site, "--targets", targets, "--diff", "--json"});
    EXPECT_EQ(apply.exitCode, 0) << apply.err.toStdString();
    ASSERT_EQ(Lines(apply.out).size(), 1) << apply.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(apply.outBytes).object()["diff"].toObject()["bt_pin"].toObject()["after"].toString(),
              "(hidden)");
    // Neither run may carry the PIN's digits anywhere in stdout or stderr.
    for (const CliRun *run : {&diff, &apply})
        EXPECT_FALSE(run->out.contains("4321") || run->err.contains("4321"));
    // A diff exit of 0 afterwards means the printer now matches the file, so the PIN was written
    // although it was never printed.
    EXPECT_EQ(RunTrel(QStringList{"params", "diff", site} + target(*printer, "Beech")).exitCode, 0) << "the PIN was written";
}

TEST_F(TrelParamsApply, DiffTellsWhatDiffersAndExitsThreeForADifference)
{
    const auto printer = Printer("Oak100");
    const auto twin = Printer("Oak100");
    // density=8 matches the printer's starting value, as the diff line below reports 8.
    const QString same = file("same.ini", "density=8\n");
    const QString other = file("other.ini", "density=10\nspeed=2\n");
    const QStringList oak = target(*printer, "Oak100");

    // When nothing differs, diff exits 0 with no output at all.
    CliRun run = RunTrel(QStringList{"params", "diff", same} + oak);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    run = RunTrel(QStringList{"params", "diff", other} + oak);
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // Each difference is one tab-separated line: field, printer value, file value.
    EXPECT_TRUE(Lines(run.out).contains("density\t8\t10")) << run.out.toStdString();
    // The count covers every byte this printer received so far, so neither diff wrote.
    EXPECT_EQ(printer->received().count("setval"), 0) << "diff never writes";

    // Two files and no printer. Only density is named by both, so speed is skipped and one
    // difference remains.
    run = RunTrel({"params", "diff", same, other, "--json"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "params-diff.schema.json"));
    EXPECT_EQ(QJsonDocument::fromJson(run.outBytes).object()["differences"].toArray().size(), 1)
        << "only the fields both files name";

    const QString list = file("list.txt", QStringLiteral("Oak100|NET|%1\nOak100|NET|%2\n").arg(Port(*printer), Port(*twin)).toLatin1());
    // Two list rows form the two sides. Both printers start from the same profile and neither was
    // written, so same is true and the run exits 0.
    run = RunTrel({"params", "diff", "--printer", "0", "--printer", "1", "--printer-list", list, "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(MatchesJsonSchema(run.outBytes, "params-diff.schema.json"));
    EXPECT_TRUE(QJsonDocument::fromJson(run.outBytes).object()["same"].toBool());

    // A printer alone gives only one side, which is a usage error.
    run = RunTrel(QStringList{"params", "diff"} + oak);
    EXPECT_EQ(run.exitCode, 64) << "two sides are needed";
}

} // namespace
