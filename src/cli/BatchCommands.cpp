// trel firmware batch: the batch window's scan and update from the command line, with a line
// per printer as its state changes and a final table.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliDiscovery.h"
#include "cli/CliSignals.h"
#include "comm/BroadcastDiscovery.h"
#include "core/Pause.h"
#include "lang/LangText.h"
#include "transfer/BatchUpdate.h"
#include "transfer/ByteHex.h"
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kRefreshMs = 100;

std::optional<std::vector<BatchPrinter>> Discover(CliContext &ctx, const DiscoveryArgs &args)
{
    const std::optional<BroadcastDiscovery::Options> options =
        DiscoveryOptions(ctx, args, &BroadcastDiscovery::Settings::batchUpdatePort);
    if (!options)
        return std::nullopt;
    QString error;
    std::vector<BatchPrinter> printers = DiscoverBatchPrinters(*options, &error);
    if (!error.isEmpty()) {
        DiscoveryFailure(ctx, error);
        return std::nullopt;
    }
    return printers;
}

struct BatchArgs {
    std::string file;
    bool discover = false, json = false;
    std::vector<std::string> addresses;
    DiscoveryArgs discovery;
    int parallel = 0;
    int printerPort = kPrinterRawPort;
};

QString StateText(const BatchRow &row)
{
    return LangText(BatchStateKey(row.state));
}

// A line on err each time a printer's state changes.
void ReportChanges(CliContext &ctx, const BatchUpdate &batch, std::vector<BatchRowState> &shown)
{
    for (size_t i = 0; i < shown.size(); ++i) {
        const BatchRow &row = *batch.rows()[i];
        if (row.state == shown[i])
            continue;
        shown[i] = row.state;
        ctx.err << row.printer.address << ' ' << row.printer.name << ": " << StateText(row) << Qt::endl;
    }
}

void PrintTable(CliContext &ctx, const BatchUpdate &batch, bool json)
{
    QJsonArray rows;
    for (const auto &row : batch.rows()) {
        const bool updated = row->state == BatchRowState::Success;
        const QString result = updated ? QStringLiteral("updated") : BatchFailureText(row->result);
        if (json)
            rows.append(QJsonObject{{"address", row->printer.address}, {"name", row->printer.name},
                                    {"updated", updated}, {"result", result}, {"ms", row->elapsedMs.load()}});
        else
            ctx.out << row->printer.address << '\t' << row->printer.name << '\t' << result << '\t'
                    << row->elapsedMs.load() << " ms" << Qt::endl;
    }
    if (json)
        PrintJson(ctx.out, rows);
}

std::vector<BatchPrinter> GivenPrinters(const BatchArgs &args)
{
    std::vector<BatchPrinter> printers;
    for (const std::string &address : args.addresses)
        printers.push_back({ArgText(address), {}});
    return printers;
}

CliAction BatchCommand(CLI::App &command)
{
    auto args = std::make_shared<BatchArgs>();
    command.add_option("FILE", args->file, "the update package")->required()->check(CLI::ExistingFile);
    auto *discover = command.add_flag("--discover", args->discover, "update every printer that answers the discovery");
    auto *address = command.add_option("--address", args->addresses, "a printer's IPv4 address (repeatable)");
    discover->excludes(address);
    AddDiscoveryOptions(command, args->discovery, "8089");
    command.add_option("--parallel", args->parallel, "transfers at once (default: Option.ini [Firmware] BatchParallel, 32)")
        ->check(CLI::Range(1, 1024));
    command.add_option("--printer-port", args->printerPort, "the printers' raw TCP port")->check(CLI::Range(1, 65535));
    command.add_flag("--json", args->json, "the final table as JSON");
    return [args](CliContext &ctx) -> int {
        if (!args->discover && args->addresses.empty())
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --discover or --address"));
        const std::optional<QByteArray> package = ReadFileBytes(ArgText(args->file));
        if (!package)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("cannot read ") + ArgText(args->file));
        const PackageLayout layout = ParseUpdatePackage(*package);
        if (!layout.valid()) {
            ctx.err << "not an update package: " << PackageProblemText(layout.problem) << "; nothing was sent" << Qt::endl;
            return CliIoFailed;
        }
        std::optional<std::vector<BatchPrinter>> printers = GivenPrinters(*args);
        if (args->discover)
            printers = Discover(ctx, args->discovery);
        if (!printers)
            return CliIoFailed;
        if (printers->empty()) {
            ctx.err << "no printer answered; nothing was sent" << Qt::endl;
            return CliIoFailed;
        }
        BatchUpdate batch(*printers, *package, args->parallel > 0 ? args->parallel : BatchParallelSetting(),
                          quint16(args->printerPort));
        std::atomic<bool> interrupted{false};
        CancelOnInterrupt interrupt(interrupted);
        std::vector<BatchRowState> shown(printers->size(), BatchRowState::Ready);
        batch.start();
        while (!batch.finished()) {
            Pause(kRefreshMs);
            if (interrupted)
                batch.cancel();
            ReportChanges(ctx, batch, shown);
        }
        batch.wait();
        ReportChanges(ctx, batch, shown);
        PrintTable(ctx, batch, args->json);
        return batch.failures() == 0 ? CliOk : CliIoFailed;
    };
}

const CliRegistration batch{
    {{"firmware", "batch"}, "send one update package to many network printers at once", CliTarget::None, BatchCommand}};

} // namespace
