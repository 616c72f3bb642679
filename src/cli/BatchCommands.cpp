// trel firmware batch: the batch window's scan and update from the command line, with a line
// per printer as its state changes (on a terminal, or with --verbose), an error line per
// printer that was not updated, and a final table. With --min-version each printer's version
// is read before the batch and again after it.
#include "cli/CliCommand.h"
#include "cli/CliDiscovery.h"
#include "cli/CliFirmware.h"
#include "cli/CliJson.h"
#include "cli/CliPort.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/CliSignals.h"
#include "cli/ModelCommands.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "session/PrinterSelection.h"
#include "transfer/BatchUpdate.h"
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kRefreshMs = 100;

struct BatchArgs {
    std::string file, minVersion;
    bool discover = false, json = false;
    std::vector<std::string> addresses;
    DiscoveryArgs discovery;
    int parallel = 0;
    int printerPort = kPrinterRawPort;
};

// The printers that answer the discovery: CliOk, or the exit code after the error line.
int Discover(CliContext &ctx, const DiscoveryArgs &args, std::vector<BatchPrinter> &printers)
{
    const std::optional<BroadcastDiscovery::Options> options =
        DiscoveryOptions(ctx, args, &BroadcastDiscovery::Settings::batchUpdatePort);
    if (!options)
        return CliUsageError;
    QString error;
    printers = DiscoverBatchPrinters(*options, &error);
    if (!error.isEmpty())
        return DiscoveryFailure(ctx, error);
    if (printers.empty())
        return CliFailure(ctx, CliIoFailed, QStringLiteral("no printer answered the discovery"),
                          QStringLiteral("nothing was sent"));
    return CliOk;
}

// The descriptor a printer of the batch is reached at, as --port takes it.
QString Descriptor(const BatchPrinter &printer, quint16 port)
{
    return port == kPrinterRawPort ? QStringLiteral("NET,") + printer.address
                                   : QStringLiteral("NET,%1:%2").arg(printer.address).arg(port);
}

// --min-version: each printer's version as the model of --model reads it, asked one printer
// after another through the port layer, before the batch (a printer on the version or newer is
// skipped; one that does not tell gets nothing) and after it (an updated printer must report
// the version). Each verdict is what `firmware update --min-version` says of that printer.
class VersionGate {
public:
    struct Verdict {
        QString outcome; // "skipped", "version_unknown", "version_not_reached", or "updated"
        QString text;    // the table's word: the verdict's line
        std::optional<CliFailureRecord> failure;
    };

    VersionGate(CliContext &ctx, const QString &minimum, quint16 port) : ctx_(ctx), minimum_(minimum), port_(port) {}

    // The printers that need the package; the others have their verdict.
    std::vector<BatchPrinter> sortOut(const std::vector<BatchPrinter> &printers)
    {
        if (minimum_.isEmpty())
            return printers;
        std::vector<BatchPrinter> behind;
        for (const BatchPrinter &printer : printers) {
            std::optional<int> settled;
            Verdict verdict = judge(printer, [&](CliContext &alone, const SelectedModel &model) {
                settled = SkipWhenCurrent(alone, model, minimum_);
                return settled.value_or(CliOk);
            });
            if (!settled) {
                behind.push_back(printer);
                continue;
            }
            verdict.outcome = verdict.failure ? QStringLiteral("version_unknown") : QStringLiteral("skipped");
            settled_.push_back(printer);
            verdicts_[printer.address] = verdict;
        }
        return behind;
    }

    // Asks each printer the batch updated for its version once it is back.
    void checkUpdated(const BatchUpdate &batch)
    {
        if (minimum_.isEmpty())
            return;
        for (const std::unique_ptr<BatchRow> &row : batch.rows()) {
            if (row->state != BatchRowState::Success)
                continue;
            Verdict verdict = judge(row->printer, [&](CliContext &alone, const SelectedModel &model) {
                return CheckUpdatedVersion(alone, model, minimum_);
            });
            verdict.outcome = verdict.failure ? QStringLiteral("version_not_reached") : QStringLiteral("updated");
            verdicts_[row->printer.address] = verdict;
        }
    }

    const Verdict *verdictOf(const BatchPrinter &printer) const
    {
        const auto found = verdicts_.find(printer.address);
        return found == verdicts_.end() ? nullptr : &found->second;
    }
    // The printers settled before the batch, in their order.
    const std::vector<BatchPrinter> &settled() const { return settled_; }
    int failures() const
    {
        return int(std::count_if(verdicts_.begin(), verdicts_.end(), [](const auto &v) { return v.second.failure.has_value(); }));
    }

private:
    // The check on the printer alone: its error line on err, its result line kept for the table.
    Verdict judge(const BatchPrinter &printer, const std::function<int(CliContext &, const SelectedModel &)> &check)
    {
        QString line;
        QTextStream out(&line);
        const QString descriptor = Descriptor(printer, port_);
        CliContext alone{ctx_.options, out, ctx_.err, ctx_.command, descriptor, {}, {}, {}};
        check(alone, SelectPrinter(ctx_.options.model, QStringLiteral("NET"), descriptor, {}));
        out.flush();
        return {{}, alone.failure ? alone.failure->message : line.trimmed(), alone.failure};
    }

    CliContext &ctx_;
    const QString minimum_;
    const quint16 port_;
    std::vector<BatchPrinter> settled_;
    std::map<QString, Verdict> verdicts_;
};

QString OutcomeWord(FirmwareOutcome outcome)
{
    switch (outcome) {
    case FirmwareOutcome::Updated:
        return QStringLiteral("updated");
    case FirmwareOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case FirmwareOutcome::OpenFailed:
        return QStringLiteral("open_failed");
    case FirmwareOutcome::LinkFailed:
        return QStringLiteral("link_failed");
    case FirmwareOutcome::WriteFailed:
        return QStringLiteral("write_failed");
    case FirmwareOutcome::Refused:
        return QStringLiteral("refused");
    case FirmwareOutcome::NoStatus:
        return QStringLiteral("no_status");
    case FirmwareOutcome::ToolMissing:
        break;
    }
    return QStringLiteral("tool_missing");
}

// {"printers": [...] or null when the batch did not start, "error": the batch's own failure}.
void PrintBatchJson(const CliContext &ctx, const QJsonValue &printers)
{
    QJsonObject json{{"printers", printers}};
    AddJsonError(json, ctx);
    PrintJson(ctx.out, json);
}

class BatchReport {
public:
    BatchReport(CliContext &ctx, const BatchUpdate &batch, quint16 port)
        : ctx_(ctx), batch_(batch), port_(port), shown_(batch.rows().size(), BatchRowState::Ready)
    {
    }

    // A progress line for each printer whose state changed, and the error line of each that
    // ended without its update.
    void changes()
    {
        for (size_t i = 0; i < shown_.size(); ++i) {
            const BatchRow &row = *batch_.rows()[i];
            const BatchRowState state = row.state;
            if (state == shown_[i])
                continue;
            shown_[i] = state;
            const QString name = row.printer.name.isEmpty() ? QString() : QLatin1Char(' ') + row.printer.name;
            CliProgressLine(ctx_, Descriptor(row.printer, port_) + name + QStringLiteral(": ") +
                                      LangText(BatchStateKey(state)));
            if (state == BatchRowState::Fail)
                failures_[i] = failureOf(row);
        }
    }

    // The table on out, or its JSON with the batch's own failure (ctx's): the batch's printers,
    // then those --min-version settled before it.
    void print(bool json, const VersionGate &gate) const
    {
        QJsonArray printers;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const BatchRow &row = *batch_.rows()[i];
            const auto failure = failures_.find(i);
            Line line{row.printer, OutcomeWord(row.result.outcome), QStringLiteral("updated"), row.elapsedMs.load(),
                      failure == failures_.end() ? std::nullopt : std::optional(failure->second)};
            if (line.failure)
                line.text = BatchFailureText(row.result);
            if (const VersionGate::Verdict *verdict = gate.verdictOf(row.printer))
                line = {row.printer, verdict->outcome, verdict->text, line.elapsedMs, verdict->failure};
            printLine(line, json ? &printers : nullptr);
        }
        for (const BatchPrinter &printer : gate.settled()) {
            const VersionGate::Verdict &verdict = *gate.verdictOf(printer);
            printLine({printer, verdict.outcome, verdict.text, 0, verdict.failure}, json ? &printers : nullptr);
        }
        if (json)
            PrintBatchJson(ctx_, printers);
    }

private:
    // The error line as the update of that printer alone gives it; the batch's own failure
    // (ctx's) is the summary.
    CliFailureRecord failureOf(const BatchRow &row) const
    {
        CliContext alone{ctx_.options, ctx_.out, ctx_.err, ctx_.command, Descriptor(row.printer, port_), {}, {}, {}};
        FirmwareFailure(alone, row.result, BatchFailureText(row.result));
        return *alone.failure;
    }

    struct Line {
        BatchPrinter printer;
        QString outcome, text;
        qint64 elapsedMs;
        std::optional<CliFailureRecord> failure;
    };

    // One printer: an object of printers when it is given, else a row of the table.
    void printLine(const Line &line, QJsonArray *printers) const
    {
        const QString descriptor = Descriptor(line.printer, port_);
        if (!printers) {
            ctx_.out << descriptor << '\t' << line.printer.name << '\t' << line.text << '\t' << line.elapsedMs << " ms"
                     << Qt::endl;
            return;
        }
        QJsonObject printer{{"target", JsonTarget(std::nullopt, descriptor, ctx_.options.model)},
                            {"name", JsonText(line.printer.name)},
                            {"outcome", line.outcome},
                            {"elapsed_ms", line.elapsedMs}};
        if (line.failure)
            printer.insert(QStringLiteral("error"), JsonError(line.failure->exitCode, line.failure->message));
        printers->append(printer);
    }

    CliContext &ctx_;
    const BatchUpdate &batch_;
    const quint16 port_;
    std::vector<BatchRowState> shown_;
    std::map<size_t, CliFailureRecord> failures_;
};

std::vector<BatchPrinter> GivenPrinters(const BatchArgs &args)
{
    std::vector<BatchPrinter> printers;
    for (const std::string &address : args.addresses)
        printers.push_back({ArgText(address), {}});
    return printers;
}

// The package and the printers: CliOk, or the exit code after the error line.
int Prepare(CliContext &ctx, const BatchArgs &args, QByteArray &package, std::vector<BatchPrinter> &printers)
{
    const std::optional<QByteArray> bytes = ReadFirmwareFile(ctx, ArgText(args.file));
    if (!bytes)
        return CliUsageError;
    if (!CheckedPackage(ctx, ArgText(args.file), *bytes))
        return CliIoFailed;
    package = *bytes;
    printers = GivenPrinters(args);
    return args.discover ? Discover(ctx, args.discovery, printers) : int(CliOk);
}

int RunBatch(CliContext &ctx, const BatchArgs &args, const QByteArray &package,
             const std::vector<BatchPrinter> &printers)
{
    const quint16 port = quint16(args.printerPort);
    VersionGate gate(ctx, ArgText(args.minVersion), port);
    BatchUpdate batch(gate.sortOut(printers), package, args.parallel > 0 ? args.parallel : BatchParallelSetting(), port);
    BatchReport report(ctx, batch, port);
    CancelFlag interrupted;
    CancelOnInterrupt interrupt(interrupted);
    batch.start();
    while (!batch.finished()) {
        Pause(kRefreshMs);
        if (interrupted)
            batch.cancel();
        report.changes();
    }
    batch.wait();
    report.changes();
    gate.checkUpdated(batch);
    // A printer whose version check failed after its transfer counts once.
    const int failures = batch.failures() + gate.failures();
    const int status = failures == 0 ? int(CliOk)
                                     : CliFailure(ctx, CliIoFailed,
                                                  QStringLiteral("%1 of %2 printer(s) not updated").arg(failures).arg(printers.size()));
    report.print(args.json, gate);
    return status;
}

CliAction BatchCommand(CLI::App &command)
{
    auto args = std::make_shared<BatchArgs>();
    command.add_option("FILE", args->file, "the update package")->required()->check(CLI::ExistingFile);
    auto *discover = command.add_flag("--discover", args->discover, "update every printer that answers the discovery");
    auto *address = command.add_option("--address", args->addresses, "a printer's IPv4 address (repeatable)");
    discover->excludes(address);
    AddDiscoveryOptions(command, args->discovery, "8089");
    command
        .add_option("--parallel", args->parallel,
                    "transfers at once (default: Option.ini [Firmware] BatchParallel, 32)")
        ->check(CLI::Range(1, 1024));
    command.add_option("--printer-port", args->printerPort, "the printers' raw TCP port")->check(CLI::Range(1, 65535));
    command.add_flag("--json", args->json, "one JSON document on stdout (docs/json.md)");
    AddMinVersionOption(command, args->minVersion);
    return [args](CliContext &ctx) -> int {
        if (!args->discover && args->addresses.empty())
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --discover or --address"));
        const ModelRun run(ToolType, OemCo);
        if (!args->minVersion.empty() && ctx.options.model.isEmpty())
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("--min-version needs --model M, the model the printers' version is read as"));
        if (!ctx.options.model.isEmpty() && !CheckKnownModel(ctx, ctx.options.model))
            return CliUsageError;
        QByteArray package;
        std::vector<BatchPrinter> printers;
        if (const int status = Prepare(ctx, *args, package, printers); status != CliOk) {
            // A batch that did not start has no printers to show.
            if (args->json && status != CliUsageError)
                PrintBatchJson(ctx, QJsonValue::Null);
            return status;
        }
        return RunBatch(ctx, *args, package, printers);
    };
}

const CliRegistration batch{{{"firmware", "batch"},
                             "send one update package to many network printers at once",
                             CliTarget::None,
                             BatchCommand,
                             {"trel firmware batch package.bin --discover --json",
                              "trel --model Oak100 firmware batch package.bin --address 10.0.0.5 --address 10.0.0.6 "
                              "--min-version 2.1"}}};

} // namespace
