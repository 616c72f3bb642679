// trel firmware batch: the batch window's scan and update from the command line, with a line
// per printer as its state changes (on a terminal, or with --verbose), an error line per
// printer that was not updated, and a final table.
#include "cli/CliCommand.h"
#include "cli/CliDiscovery.h"
#include "cli/CliFirmware.h"
#include "cli/CliJson.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/CliSignals.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "lang/LangText.h"
#include "transfer/BatchUpdate.h"
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kRefreshMs = 100;

struct BatchArgs {
    std::string file;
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

    // The table on out, or its JSON with the batch's own failure (ctx's).
    void print(bool json) const
    {
        QJsonArray printers;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const BatchRow &row = *batch_.rows()[i];
            const QString descriptor = Descriptor(row.printer, port_);
            const auto failure = failures_.find(i);
            if (json) {
                QJsonObject printer{{"target", JsonTarget(std::nullopt, descriptor, {})},
                                    {"name", JsonText(row.printer.name)},
                                    {"outcome", OutcomeWord(row.result.outcome)},
                                    {"elapsed_ms", row.elapsedMs.load()}};
                if (failure != failures_.end())
                    printer.insert(QStringLiteral("error"),
                                   JsonError(failure->second.exitCode, failure->second.message));
                printers.append(printer);
                continue;
            }
            ctx_.out << descriptor << '\t' << row.printer.name << '\t'
                     << (failure == failures_.end() ? QStringLiteral("updated") : BatchFailureText(row.result)) << '\t'
                     << row.elapsedMs.load() << " ms" << Qt::endl;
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
    BatchUpdate batch(printers, package, args.parallel > 0 ? args.parallel : BatchParallelSetting(), port);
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
    const int status =
        batch.failures() == 0
            ? int(CliOk)
            : CliFailure(ctx, CliIoFailed,
                         QStringLiteral("%1 of %2 printer(s) not updated").arg(batch.failures()).arg(printers.size()));
    report.print(args.json);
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
    return [args](CliContext &ctx) -> int {
        if (!args->discover && args->addresses.empty())
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --discover or --address"));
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
                              "trel firmware batch package.bin --address 10.0.0.5 --address 10.0.0.6"}}};

} // namespace
