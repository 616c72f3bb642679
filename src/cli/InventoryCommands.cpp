// trel inventory and trel check: the fleet's facts in one run (records in several formats, one
// per printer), and one printer's health for a monitoring system.
#include "cli/CliCommand.h"
#include "cli/CliDiscovery.h"
#include "cli/CliPort.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/CliTargets.h"
#include "cli/ModelCommands.h"
#include "caps/ModelCatalogue.h"
#include "core/FileStore.h"
#include "caps/EditionFiles.h"
#include "core/mdlGlobal.h"
#include "fleet/InventoryFormats.h"
#include "fleet/PrinterState.h"
#include <QSet>
#include <map>

namespace {

// Gathers facts about many printers and checks one printer's health. Inventory takes its printers
// from exactly one source: the printer list, a discovery broadcast, or targets and
// --printer/--port. It plans each printer as a target, probes up to --concurrency printers at once
// within the timeout, and prints progress lines. It then reports each record's error and writes
// all records in one format, to stdout or replacing a file. Check probes one printer and maps its
// reasons to exit codes 0 to 3 with one monitoring status line. Both commands share the timeout
// option and PlanInventoryTarget.
constexpr int kDefaultConcurrency = 32;
constexpr int kDefaultTimeoutMs = 5000;

// The limit covers one printer's whole probe rather than each read. It applies to inventory and
// check alike.
void AddProbeTimeout(CLI::App &command, int &timeoutMs)
{
    command
        .add_option("--timeout", timeoutMs,
                    "milliseconds one printer's probe may take in all (100..600000, default 5000); what it did "
                    "not read by then is reported as not read")
        ->transform(CliNumber(100, 600000));
}

// The model of a discovered printer: the name it gave when the edition knows that model, else
// unknown (its rules cannot be guessed from a name).
QString KnownModelOrEmpty(const QString &name)
{
    // Builds the edition's model list and needs an exact match. A name the edition does not know
    // gives an empty model.
    return KnownModelNames(*CreateEdition(ToolType, OemCo)).contains(name) ? name : QString();
}

struct InventoryArgs {
    bool all = false, discover = false;
    DiscoveryArgs discovery;
    std::string targets, format = "table", output;
    int concurrency = kDefaultConcurrency;
    int timeoutMs = kDefaultTimeoutMs;
};

// The rows of the printer list, or nothing after a usage error.
std::optional<std::vector<CliPrinterTarget>> AllRows(CliContext &ctx)
{
    // When the list cannot be read, nothing is returned and the caller exits with a usage error.
    const std::optional<QStringList> lines = PrinterListLines(ctx);
    if (!lines)
        return std::nullopt;
    std::vector<CliPrinterTarget> rows;
    for (qsizetype index = 0; index < lines->size(); ++index) {
        const PrinterRow row = ParsePrinterRow((*lines)[index]);
        if (!row.descriptor.isEmpty())
            rows.push_back({int(index), row});
    }
    if (rows.empty()) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("%1 names no printer").arg(PrinterListPathOf(ctx)));
        return std::nullopt;
    }
    return rows;
}

// The printers that answer the discovery, each once; nothing after the error line (the exit
// code in exitCode).
std::optional<std::vector<CliPrinterTarget>> Discovered(CliContext &ctx, const DiscoveryArgs &args, int &exitCode)
{
    const std::optional<BroadcastDiscovery::Options> options =
        DiscoveryOptions(ctx, args, &BroadcastDiscovery::Settings::printerDiscoveryPort);
    // Preset so that an early return for bad options yields a usage error; the later failures
    // overwrite it.
    exitCode = CliUsageError;
    if (!options)
        return std::nullopt;
    std::vector<CliPrinterTarget> printers;
    QSet<QString> seen;
    // Called once per reply. Replies that do not parse are dropped, and a printer answering twice
    // is kept once by its "NET,"+address descriptor.
    const QString error = BroadcastDiscovery::Run(*options, [&](const BroadcastDiscovery::Reply &reply) {
        const auto printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram);
        const QString descriptor = printer ? QStringLiteral("NET,") + printer->address : QString();
        if (!printer || seen.contains(descriptor))
            return;
        seen.insert(descriptor);
        // Discovered printers have no list index, and their model is known or empty.
        printers.push_back({std::nullopt, PrinterRow{KnownModelOrEmpty(printer->name), QStringLiteral("NET"),
                                                     descriptor, {}, {}}});
    });
    if (!error.isEmpty()) {
        exitCode = DiscoveryFailure(ctx, error);
        return std::nullopt;
    }
    if (printers.empty()) {
        exitCode = CliFailure(ctx, CliIoFailed, QStringLiteral("no printer answered the discovery"));
        return std::nullopt;
    }
    return printers;
}

std::optional<std::vector<CliPrinterTarget>> InventoryPrinters(CliContext &ctx, const InventoryArgs &args,
                                                               int &exitCode)
{
    // Preset so that both the exclusion failure and an empty result from AllRows or CommandTargets
    // exit with a usage error.
    exitCode = CliUsageError;
    const bool chosen = ctx.options.printer || !ctx.options.port.isEmpty() || !args.targets.empty();
    // The flags are summed as integers, so "--all --printer 2" counts 2 and is refused.
    if (int(args.all) + int(args.discover) + int(chosen) > 1) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("--all, --discover, --targets and --printer/--port exclude each other"));
        return std::nullopt;
    }
    if (args.all)
        return AllRows(ctx);
    if (args.discover)
        return Discovered(ctx, args.discovery, exitCode);
    // Neither --all nor --discover: the targets file or --printer/--port give the printers.
    return CommandTargets(ctx, ArgText(args.targets));
}

std::optional<QString> Formatted(const QString &format, const std::vector<InventoryRecord> &records)
{
    // An unknown format name gives no text. The caller dereferences the result, relying on the
    // --format check to allow only these keys.
    const std::map<QString, QString (*)(const std::vector<InventoryRecord> &)> formats{
        {"table", InventoryTable}, {"json", InventoryJsonText}, {"jsonl", InventoryJsonLines},
        {"csv", InventoryCsv},     {"prometheus", InventoryPrometheus}};
    const auto found = formats.find(format);
    return found == formats.end() ? std::nullopt : std::optional(found->second(records));
}

CliAction Inventory(CLI::App &command)
{
    auto args = std::make_shared<InventoryArgs>();
    command.add_flag("--all", args->all, "every printer of the printer list");
    command.add_flag("--discover", args->discover, "every printer that answers the discovery broadcast");
    command.add_option("--broadcast", args->discovery.broadcast,
                       "with --discover: ADDR[:PORT] to send the discovery to (default: Option.ini [Network], else "
                       "every attached network; port 3289)");
    command.add_option("--targets", args->targets, "the printers of a file: JSON Lines, CSV or printer-list lines");
    command.add_option("--format", args->format, "table (default), json, jsonl, csv or prometheus")
        ->check(CLI::IsMember({"table", "json", "jsonl", "csv", "prometheus"}));
    command.add_option("-o,--output", args->output,
                       "write to FILE instead of stdout, replacing it whole (a textfile collector never reads half)");
    command.add_option("--concurrency", args->concurrency, "printers probed at once (1..1024, default 32)")
        ->transform(CliNumber(1, 1024));
    AddProbeTimeout(command, args->timeoutMs);
    return [args](CliContext &ctx) -> int {
        // Checked before any printer list or network is touched.
        if (!args->discover && !args->discovery.broadcast.empty())
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("--broadcast goes with --discover"));
        const ModelRun run(ToolType, OemCo);
        int exitCode = CliOk;
        const auto printers = InventoryPrinters(ctx, *args, exitCode);
        if (!printers)
            return exitCode;
        // Reset because InventoryPrinters left the usage-error preset in place.
        exitCode = CliOk;
        std::vector<InventoryTarget> targets;
        for (const CliPrinterTarget &printer : *printers)
            targets.push_back(PlanInventoryTarget(printer.row, printer.printer.descriptor, printer.printer.model));
        const std::vector<InventoryRecord> records =
            ProbeFleet(targets, args->concurrency, args->timeoutMs, nullptr,
                       [&ctx](const InventoryRecord &record, int done, int total) {
                           CliProgressLine(ctx, QStringLiteral("%1/%2 %3 %4")
                                                    .arg(done)
                                                    .arg(total)
                                                    .arg(record.descriptor,
                                                         record.reachable ? QStringLiteral("up") : QStringLiteral("down")));
                       });
        // Every record's error is reported and turns the exit code into CliIoFailed, but all
        // records are still written.
        for (const InventoryRecord &record : records)
            if (record.error)
                exitCode = CliFailureAbout(ctx, {}, CliIoFailed, record.error->message);
        const QString text = *Formatted(ArgText(args->format), records);
        if (args->output.empty()) {
            ctx.out << text;
            ctx.out.flush();
            return exitCode;
        }
        QString error;
        // Writing whole replaces the file in one step, so a collector never reads half of it.
        if (!WriteWholeFile(ArgText(args->output), text.toUtf8(), &error))
            return CliFailureAbout(ctx, {}, CliIoFailed, QStringLiteral("cannot write %1").arg(ArgText(args->output)),
                                   error);
        return exitCode;
    };
}

// ---- trel check ---------------------------------------------------------------------------

enum CheckExit { CheckOk = 0, CheckWarning = 1, CheckCritical = 2, CheckUnknown = 3 };

// Indexes the words by exit code, so only 0 to 3 are valid; Check only produces those.
const char *CheckWord(int code)
{
    static const char *const words[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
    return words[code];
}

// Reasons a printer reports that need a look but do not stop it.
QStringList DefaultWarnReasons()
{
    return {QStringLiteral("trel-label-skipped"), QStringLiteral("trel-form-error"),
            QStringLiteral("trel-illegal-command")};
}

// A comma-separated reason list; nothing for a word that is no reason (after the usage line).
std::optional<QStringList> ReasonList(CliContext &ctx, const std::string &text, const char *option)
{
    // Splits on commas, skips empty parts and trims each word, so "media-empty, cover-open" gives
    // two reasons. An empty list means no reason can raise that level.
    QStringList reasons;
    for (const QString &word : ArgText(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!AllStateReasons().contains(word.trimmed())) {
            CliUsageFailure(ctx.err, ctx.command,
                            QStringLiteral("%1: \"%2\" is no reason (%3)")
                                .arg(QLatin1String(option), word.trimmed(), AllStateReasons().join(QStringLiteral(", "))));
            return std::nullopt;
        }
        reasons << word.trimmed();
    }
    return reasons;
}

QString PerformanceData(const InventoryRecord &record)
{
    QString data;
    // Written as monitoring performance data, label=value+unit, with empty warn and crit and a
    // minimum of 0. For example 12.5 m and 0.4213 s give "printed_meters=12.5m;;;0
    // probe_seconds=0.421s".
    if (record.printedMeters)
        data += QStringLiteral("printed_meters=%1m;;;0 ").arg(QString::number(*record.printedMeters, 'g', 15));
    return data + QStringLiteral("probe_seconds=%1s").arg(QString::number(record.probeSeconds, 'f', 3));
}

CliAction Check(CLI::App &command)
{
    struct Args {
        std::string warn, crit;
        bool warnGiven = false, critGiven = false;
        int timeoutMs = kDefaultTimeoutMs;
    };
    auto args = std::make_shared<Args>();
    // The Option pointers are kept so count() can tell an absent option, which takes the defaults,
    // from one given empty, which lists no reasons.
    CLI::Option *warn = command.add_option(
        "--warn-reasons", args->warn,
        "comma-separated reasons that give WARNING (default trel-label-skipped,trel-form-error,trel-illegal-command)");
    CLI::Option *crit = command.add_option(
        "--crit-reasons", args->crit,
        "comma-separated reasons that give CRITICAL (default: every reason that stops the printer: "
        "trel-head-too-hot,trel-top-of-form-error,media-empty,marker-supply-empty,media-jam,trel-cutter-error,"
        "trel-memory-write-error,cover-open)");
    AddProbeTimeout(command, args->timeoutMs);
    return [args, warn, crit](CliContext &ctx) -> int {
        const std::optional<QStringList> warnReasons =
            warn->count() ? ReasonList(ctx, args->warn, "--warn-reasons") : std::optional(DefaultWarnReasons());
        const std::optional<QStringList> critReasons =
            crit->count() ? ReasonList(ctx, args->crit, "--crit-reasons") : std::optional(StoppingReasons());
        // Both lists are checked before the printer is probed, so a bad reason never costs a
        // probe.
        if (!warnReasons || !critReasons)
            return CliUsageError;
        const ModelRun run(ToolType, OemCo);
        const InventoryRecord record =
            ProbePrinter(PlanInventoryTarget(ctx.options.printer, ctx.port, ctx.printer.model), args->timeoutMs);
        // The error goes to stderr, but the exit code comes only from the check below.
        if (record.error)
            CliFailureAbout(ctx, {}, record.error->code, record.error->message);
        int code = CheckOk;
        QString summary;
        if (!record.reachable) {
            code = CheckCritical;
            summary = record.error->message.mid(ctx.port.size() + 2);
        } else if (!record.status) {
            code = CheckUnknown;
            summary = QStringLiteral("status not read");
        } else {
            const PrinterCondition condition = ConditionOf(*record.status);
            const auto any = [&](const QStringList &set) {
                return std::any_of(condition.reasons.begin(), condition.reasons.end(),
                                   [&](const QString &reason) { return set.contains(reason); });
            };
            // Critical reasons are tested first, so a printer with both media-empty and
            // trel-form-error is CRITICAL. A reason in both lists also counts as critical.
            code = any(*critReasons) ? CheckCritical : any(*warnReasons) ? CheckWarning : CheckOk;
            summary = PrinterStateName(condition.state);
            if (!condition.reasons.isEmpty())
                summary += QStringLiteral(": ") + condition.reasons.join(QStringLiteral(", "));
        }
        // The model and its space are printed only when a model is known.
        const QString model = ctx.printer.model.isEmpty() ? QString() : ctx.printer.model + QLatin1Char(' ');
        // One line: status word, then model, port and summary, then " | " and the performance
        // data.
        ctx.out << "TREL " << CheckWord(code) << " - " << model << ctx.port << ' ' << summary << " | "
                << PerformanceData(record) << Qt::endl;
        return code;
    };
}

// Inventory builds its own printer set, so it needs no printer target; check targets exactly one
// printer.
const CliRegistration inventory{{{"inventory"},
                                 "the facts of many printers at once: model, language, firmware, serial, printed "
                                 "length, state and reasons, network (docs/inventory.md)",
                                 CliTarget::None,
                                 Inventory,
                                 {"trel inventory --all --format json",
                                  "trel inventory --targets fleet.csv --format prometheus -o /var/lib/node_exporter/trel.prom"}}};
const CliRegistration check{{{"check"},
                             "one printer's health for a monitoring system: exit 0 OK, 1 WARNING, 2 CRITICAL, "
                             "3 UNKNOWN, one status line with performance data",
                             CliTarget::Printer,
                             Check,
                             {"trel check --printer 3", "trel check --port NET,10.0.0.5 --model Oak100 --warn-reasons media-empty"}}};

} // namespace
