// The contract of `trel` for scripts, command by command: against a port nobody listens on, a
// printer that never answers and arguments that do not fit, the exit code says what happened
// (2 the port did not open, 1 a reply was missing, 64 usage) and stderr holds one error line,
// with two documented exceptions: inventory reports a dead printer as a record (exit 1), and
// check speaks the monitoring-plugin codes (2 CRITICAL for a printer that does not answer),
// `trel COMMAND: [PRINTER: ]WHAT: WHY` (a usage error adds its pointer to --help). Every
// command `trel --help` lists must have its row here, so a new command cannot skip the
// contract.
#include "ParamsFixture.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>

namespace {

constexpr char kDeadPort[] = "NET,127.0.0.1:1";

struct Row {
    QString command;       // "files list"
    const char *model;     // the printer's model for --model; nullptr: the command takes a port only
    QStringList args;      // a run that reaches the printer ("%dir" is the row's scratch folder)
    int silentExit;        // against a printer that never answers: 1 when a reply is needed
    QStringList badArgs;   // a usage error
    int deadExit = 2;      // against a port nobody listens on
};

// The commands that never open a port: only their usage errors are checked here (their own
// tests cover their failures).
const std::set<QString> kPortless = {"caps", "ports", "printers", "discover", "firmware inspect", "firmware batch",
                                     "image convert", "image wire", "params list", "exporter"};

const std::set<QString> kReportsDeadPrinters = {"inventory", "check"};

std::vector<Row> Rows()
{
    return {
        {"getval", nullptr, {"eth_ip"}, 1, {}},
        {"setval", nullptr, {"eth_dhcp", "on"}, 0, {"eth_dhcp"}},
        {"do", nullptr, {"calibrate_sensor"}, 0, {}},
        {"send-hex", nullptr, {"1B 40", "--read", "1"}, 1, {"1B 4"}},
        {"probe", nullptr, {}, 1, {"extra"}},
        {"getkey", nullptr, {"0x68", "16"}, 1, {"0x68"}},
        {"setkey", nullptr, {"0x21", "--byte", "8"}, 0, {"0x21", "--byte", "256"}},
        {"block read", nullptr, {}, 1, {"-o"}},
        {"block write", nullptr, {"%dir/block.bin"}, 0, {}},
        {"console", nullptr, {"--hex", "1B 40", "--read", "4"}, 1, {}},
        {"info", "Oak100", {}, 1, {"extra"}},
        {"status", nullptr, {}, 1, {"extra"}},
        {"scan-test", nullptr, {}, 1, {"--width", "500"}},
        {"print-text", "Pine", {"Hi"}, 0, {"Hi", "--window", "fax"}},
        {"run", "Oak100", {"print-config"}, 0, {"frobnicate"}},
        {"params show", "Oak100", {}, 1, {"extra"}},
        {"params set", "Oak100", {"density=8"}, 1, {"density"}},
        {"params export", "Oak100", {"%dir/out.ini"}, 1, {}},
        {"params import", "Oak100", {"%dir/site.ini"}, 1, {"%dir/missing.ini"}},
        {"params list", "Oak100", {}, 0, {"--form", "T_frmNoSuchForm"}},
        {"params diff", "Oak100", {"%dir/site.ini"}, 1, {"%dir/missing.ini"}},
        {"params apply", "Oak100", {"%dir/site.ini"}, 1, {}},
        {"net show", "Osprey", {}, 1, {"extra"}},
        {"net set", "Osprey", {"dhcp=on"}, 0, {"dhcp=maybe"}},
        {"rfid read", "Oak100R", {"4"}, 1, {"13"}},
        {"rfid write", "Oak100R", {"0A1B"}, 0, {"0A1B", "--length", "13"}},
        {"rfid power", "Oak100R", {}, 1, {"151"}},
        {"rfid rssi", "Oak100R", {}, 1, {"256"}},
        {"rfid version", "Oak100R", {}, 1, {"extra"}},
        {"rfid calibrate", "Oak100R", {}, 0, {"extra"}},
        {"files list", nullptr, {}, 1, {"drawings"}},
        {"files print", nullptr, {"pictures", "LOGO.GRF"}, 0, {"pictures"}},
        {"files delete", nullptr, {"pictures", "LOGO.GRF"}, 1, {"pictures"}},
        {"files space", nullptr, {}, 1, {"--storage", "disk"}},
        {"files autotemplate", nullptr, {"on"}, 0, {"maybe"}},
        {"download", nullptr, {"font", "%dir/font.ttf"}, 1, {"font"}},
        {"firmware update", "Hazel", {"%dir/fw.bin"}, 1, {}},
        {"firmware batch", nullptr, {}, 0, {}},
        {"firmware inspect", nullptr, {}, 0, {}},
        {"wifi scan", "Alder-W", {}, 1, {"extra"}},
        {"image convert", nullptr, {}, 0, {}},
        {"image wire", nullptr, {}, 0, {}},
        {"caps", nullptr, {}, 0, {"Oak100", "--tool-type"}},
        {"ports", nullptr, {}, 0, {"extra"}},
        {"printers", nullptr, {}, 0, {"extra"}},
        {"discover", nullptr, {}, 0, {"--broadcast", "300.1.1.1"}},
        {"inventory", "Oak100", {}, 1, {"--format", "xml"}, 1},
        {"check", "Oak100", {}, 2, {"--crit-reasons", "paper-low"}},
        {"exporter", nullptr, {}, 0, {"--listen", "9464"}},
    };
}

// The rows' files: a block, a settings file, a font and a firmware image.
class TrelContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("block.bin", QByteArray(256, '\x01'));
        write("site.ini", "density=8\n");
        write("font.ttf", QByteArray(64, 'f'));
        write("fw.bin", QByteArray(1024, '\x5A'));
    }
    void write(const QString &name, const QByteArray &bytes) { WriteTestFile(dir, name, bytes); }
    QStringList args(const Row &row, const QStringList &given) const
    {
        QStringList expanded = row.command.split(' ');
        for (QString arg : given)
            expanded << arg.replace(QStringLiteral("%dir"), dir.path());
        return expanded;
    }
    QStringList printerOptions(const Row &row, const QString &port) const
    {
        QStringList options{"--port", port};
        if (row.model)
            options << "--model" << row.model;
        return options;
    }

    QTemporaryDir dir;
};

// stderr as one error line of the command: "trel COMMAND: PRINTER: WHAT[: WHY]".
void ExpectOneErrorLine(const CliRun &run, const QString &command, const QString &printer)
{
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    const QString head = QStringLiteral("trel %1: %2: ").arg(command, printer);
    EXPECT_TRUE(lines[0].startsWith(head) && lines[0].size() > head.size() && !lines[0].contains(": : "))
        << lines[0].toStdString();
}

TEST_F(TrelContract, EveryCommandHasARow)
{
    std::set<QString> listed;
    for (const Row &row : Rows())
        listed.insert(row.command);
    const auto subcommands = [](const QStringList &path) {
        QStringList names;
        const QStringList help = RunTrel(path + QStringList{"--help"}).out.split('\n');
        const qsizetype start = help.indexOf(QStringLiteral("Subcommands:"));
        for (qsizetype i = start + 1; start >= 0 && i < help.size() && help[i].startsWith("  "); ++i)
            names << help[i].trimmed().section(' ', 0, 0);
        return names;
    };
    for (const QString &name : subcommands({})) {
        const QStringList verbs = subcommands({name});
        for (const QString &command : verbs.isEmpty() ? QStringList{name} : verbs)
            EXPECT_TRUE(listed.count(verbs.isEmpty() ? command : name + ' ' + command))
                << "no row for trel " << name.toStdString() << ' ' << (verbs.isEmpty() ? "" : command.toStdString());
    }
}

TEST_F(TrelContract, ADeadPortFailsWithTheReason)
{
    for (const Row &row : Rows()) {
        if (kPortless.count(row.command))
            continue;
        SCOPED_TRACE(row.command.toStdString());
        const CliRun run = RunTrel(printerOptions(row, kDeadPort) + args(row, row.args));
        EXPECT_EQ(run.exitCode, row.deadExit);
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("trel %1: %2: cannot open the port: connection refused\n").arg(row.command, kDeadPort).toStdString());
        // The two commands whose report names the dead printer too (its record, its status line).
        if (kReportsDeadPrinters.count(row.command))
            EXPECT_TRUE(run.out.contains(kDeadPort)) << run.out.toStdString();
        else
            EXPECT_EQ(run.out.toStdString(), "");
    }
}

TEST_F(TrelContract, ASilentPrinterFailsWhereAReplyIsNeeded)
{
    std::map<QString, std::unique_ptr<sim::SimPrinter>> printers;
    for (const Row &row : Rows()) {
        if (kPortless.count(row.command))
            continue;
        SCOPED_TRACE(row.command.toStdString());
        const QString model = row.model ? row.model : "Oak100";
        auto &printer = printers[model];
        if (!printer) {
            printer = Printer(model.toLatin1().constData());
            printer->setFault(sim::Fault::NoReply);
        }
        const CliRun run = RunTrel(printerOptions(row, Port(*printer)) + args(row, row.args));
        EXPECT_EQ(run.exitCode, row.silentExit) << run.err.toStdString();
        if (row.silentExit == 0) {
            EXPECT_EQ(run.err.toStdString(), "");
            continue;
        }
        ExpectOneErrorLine(run, row.command, Port(*printer));
    }
}

TEST_F(TrelContract, BadArgumentsAreUsageErrorsThatSendNothing)
{
    const auto printer = Printer("Oak100");
    for (const Row &row : Rows()) {
        SCOPED_TRACE(row.command.toStdString());
        const CliRun run = RunTrel(args(row, row.badArgs) + printerOptions(row, Port(*printer)));
        EXPECT_EQ(run.exitCode, 64) << run.err.toStdString();
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("trel %1: ").arg(row.command))) << lines[0].toStdString();
        EXPECT_EQ(lines[1].toStdString(), QStringLiteral("Run 'trel %1 --help' for usage.").arg(row.command).toStdString());
        EXPECT_EQ(run.out.toStdString(), "");
    }
    EXPECT_EQ(printer->received(), QByteArray());
}

} // namespace
