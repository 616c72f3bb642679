// trel firmware: the package window's part list, and the firmware button's update with the
// route the button would take; a progress bar on stderr when it is a terminal, and Ctrl+C
// cancelling between packets.
#include "cli/CliCommand.h"
#include "cli/CliFirmware.h"
#include "cli/CliJson.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/CliSignals.h"
#include "cli/ModelCommands.h"
#include "comm/ReadingSequence.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "functions/FunctionDispatch.h"
#include "transfer/FirmwareRoutes.h"
#include <QJsonArray>

namespace {

// Updates a printer's firmware and inspects update packages, under the two commands registered at
// the end. Update reads the file, may skip when the printer already runs the minimum version, then
// picks one of three routes from the flags or the firmware button's logic. The packet and package
// routes run as a job on a TransferWorker. The job and the calling loop share one TransferState:
// the job fills its packet counts, the loop reads them every 100 ms to draw the bar, and Ctrl+C
// sets its cancel flag. Inspect parses a package and prints its parts as a table or as JSON.
constexpr int kProgressRefreshMs = 100;

// The three ways Update's switch can go; BootMode only starts an outside program and leaves the
// transfer to it.
enum class Route { Packet, Package, BootMode };

// Filled in by CLI11 while the command line is parsed. An empty minVersion means no skip and no
// version check after the update.
struct UpdateArgs {
    std::string file, route, minVersion;
    bool wifi = false, quiet = false;
};

// What the route needs to go on, or the exit code it already ended with.

struct ChosenRoute {
    // Packet is the default; ButtonRoute returns it straight away when the printer reports
    // kBinMethodCode.
    Route route = Route::Packet;
    QByteArray modeCommand; // the boot-mode route's
};

// The route of the firmware button; where the model lets the printer say which method it
// uses, its answer stands for the user's choice in the selection window.
// Nothing after the open failure when the printer could not be asked.
std::optional<ChosenRoute> ButtonRoute(CliContext &ctx, const SelectedModel &model)
{
    const DispatchLookups lookups = DispatchLookups::Defaults();
    FirmwareRoute route = ChooseFirmwareRoute(model.defName, model.basName, lookups);
    // For models that ask the printer, a bin-method answer decides Packet at once. Any other
    // answer chooses the route again with the extra argument set to true.
    if (route.kind == FirmwareRoute::Kind::AskUpdateMethod) {
        const UpdateMethodRead method = ReadUpdateMethod();
        // The port could not be opened. The failure is reported here, and the empty result makes
        // Update exit with CliOpenFailed.
        if (!method.opened()) {
            CliOpenFailure(ctx, method.openStatus);
            return std::nullopt;
        }
        if (method.code == kBinMethodCode)
            return ChosenRoute{Route::Packet, {}};
        route = ChooseFirmwareRoute(model.defName, model.basName, lookups, true);
    }
    // An external-tool route keeps the route's modeCommand, which RunBootModeUpdate sends later.
    if (route.kind == FirmwareRoute::Kind::ExternalTool)
        return ChosenRoute{Route::BootMode, route.modeCommand};
    // Only the window class "TfrmGDL" maps to the package route; every other class maps to
    // packets.
    return ChosenRoute{route.windowClass == QLatin1String("TfrmGDL") ? Route::Package : Route::Packet, {}};
}

// Precedence: --wifi forces packets whatever --route says, so "--wifi --route dfu" still sends
// packets. Next comes an explicit --route. Only when neither is given is the button's logic used,
// and that logic may talk to the printer.
std::optional<ChosenRoute> RouteOf(CliContext &ctx, const SelectedModel &model, const UpdateArgs &args)
{
    if (args.wifi || args.route == "packet")
        return ChosenRoute{Route::Packet, {}};
    if (args.route == "package")
        return ChosenRoute{Route::Package, {}};
    // The dfu mode command is built from the model's basName alone, without asking the printer.
    if (args.route == "dfu")
        return ChosenRoute{Route::BootMode, BootModeCommand(model.basName, DispatchLookups::Defaults())};
    return ButtonRoute(ctx, model);
}

// Runs the route on a worker while the bar follows it.
FirmwareResult RunWithProgress(CliContext &ctx, bool showProgress, TransferState &state,
                               std::function<FirmwareResult()> job)
{
    // The guard lives until this function returns, so Ctrl+C at any time during the polling sets
    // state.cancel for the job to see.
    CancelOnInterrupt interrupt(state.cancel);
    TransferWorker<FirmwareResult> worker;
    worker.start(state, std::move(job));
    // The bar is made lazily because its total is only known once the job has set packetCount. For
    // example, 50 packets of 4 KB give a total of 50*4*1024 = 204800 bytes.
    std::optional<CliProgressBar> bar;
    // Progress is counted in whole packets of the same size as the total, so 3 packets sent of 4
    // KB show 12288 bytes.
    const auto done = [&] { return qint64(state.packetsSent) * state.kbPerPacket * 1024; };
    while (!worker.finished()) {
        // The loop pauses before every check, so even a job that ends at once costs one 100 ms
        // pause.
        Pause(kProgressRefreshMs);
        if (!bar && state.packetCount > 0)
            bar.emplace(ctx.err, showProgress, qint64(state.packetCount) * state.kbPerPacket * 1024);
        if (bar)
            bar->show(done());
    }
    // If the job never set packetCount, no bar was made and nothing is drawn, not even the final
    // state.
    if (bar)
        bar->finish(done());
    // Hands back the job's own FirmwareResult.
    return worker.wait();
}

// The exit code of a route's result; text is the utility's message of it (a success text
// becomes a --verbose note).
int Finish(CliContext &ctx, const FirmwareResult &result, const QString &text)
{
    // Cancellation is tested before success, so it always gets its own message rather than the
    // route's text.
    if (result.outcome == FirmwareOutcome::Cancelled)
        return CliFailure(ctx, CliIoFailed, QStringLiteral("update cancelled"),
                          QStringLiteral("the printer stays in update mode"));
    if (!result.succeeded())
        return FirmwareFailure(ctx, result, text);
    // A successful route with no text of its own still leaves the note "updated".
    CliNote(ctx, text.isEmpty() ? QStringLiteral("updated") : text);
    return CliOk;
}

int UpdateByPackets(CliContext &ctx, const SelectedModel &model, const QByteArray &image, const UpdateArgs &args)
{
    // An empty image is refused before the port is opened, so the printer is never contacted.
    if (image.isEmpty())
        return CliFailure(ctx, CliIoFailed, QStringLiteral("%1 is empty (nothing was sent)").arg(ArgText(args.file)));
    FirmwarePort port(ctx.port, StrictTimingForPrinter());
    const PacketRoutePlan plan = PlanPacketRoute(model.basName, args.wifi);
    TransferState state;
    // The bar shows only without --quiet and when stderr is a terminal. The job captures port,
    // plan, image and state by reference; they stay valid because RunWithProgress only returns
    // once the job has finished.
    const FirmwareResult result = RunWithProgress(ctx, !args.quiet && IsTerminal(ctx.err), state,
                                                  [&] { return RunPacketUpdate(port, plan, image, state); });
    return Finish(ctx, result, PacketFailureText(result));
}

int UpdateByPackage(CliContext &ctx, const SelectedModel &model, const QByteArray &package, const UpdateArgs &args)
{
    // CheckedPackage reports its own failure, so only the exit code is returned here.
    const std::optional<PackageLayout> layout = CheckedPackage(ctx, ArgText(args.file), package);
    if (!layout)
        return CliIoFailed;
    FirmwarePort port(ctx.port, StrictTimingForPrinter());
    TransferState state;
    const FirmwareResult result = RunWithProgress(ctx, !args.quiet && IsTerminal(ctx.err), state,
                                                  [&] { return RunPackageUpdate(port, package, *layout, state); });
    return Finish(ctx, result, PackageResultText(result, model.basName));
}

int UpdateByBootMode(CliContext &ctx, const QByteArray &modeCommand)
{
    FirmwarePort port(ctx.port, StrictTimingForPrinter());
    // Runs synchronously, with no bar and no interrupt guard.
    const FirmwareResult result = RunBootModeUpdate(port, modeCommand);
    if (!result.succeeded())
        return Finish(ctx, result, BootModeFailureText(result));
    // The printer is not updated yet: the result is that the program doing it runs.
    ctx.out << "the update program " << DfuToolPath() << " was started; it does the transfer" << Qt::endl;
    return CliOk;
}

CliAction Update(CLI::App &command)
{
    // Shared ownership keeps the fields CLI11 writes into alive until the returned action runs
    // after parsing.
    auto args = std::make_shared<UpdateArgs>();
    command.add_option("FILE", args->file, "the firmware image or update package")
        ->required()
        ->check(CLI::ExistingFile);
    command.add_option("--route", args->route, "the route instead of the firmware button's choice")
        ->check(CLI::IsMember({"packet", "package", "dfu"}));
    command.add_flag("--wifi", args->wifi, "the WiFi firmware button: packet route in WiFi mode");
    command.add_flag("--quiet", args->quiet, "no progress bar");
    AddMinVersionOption(command, args->minVersion);
    return [args](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        const std::optional<QByteArray> bytes = ReadFirmwareFile(ctx, ArgText(args->file));
        if (!bytes)
            return CliUsageError;
        const QString minimum = ArgText(args->minVersion);
        // SkipWhenCurrent gives an exit code when the update is skipped, and nothing when it
        // should go on.
        if (!minimum.isEmpty())
            if (const std::optional<int> skipped = SkipWhenCurrent(ctx, model, minimum))
                return *skipped;
        const std::optional<ChosenRoute> chosen = RouteOf(ctx, model, *args);
        // An empty result comes only from ButtonRoute failing to open the port.
        if (!chosen)
            return CliOpenFailed;
        int status = CliOk;
        switch (chosen->route) {
        case Route::Packet:
            status = UpdateByPackets(ctx, model, *bytes, *args);
            break;
        case Route::Package:
            status = UpdateByPackage(ctx, model, *bytes, *args);
            break;
        case Route::BootMode:
            // The update program does the transfer after trel ends: its result is its own.
            return UpdateByBootMode(ctx, chosen->modeCommand);
        }
        // The version is checked again only after a successful update and only when --min-version
        // was given. Any failure status is returned unchanged.
        return status != CliOk || minimum.isEmpty() ? status : CheckUpdatedVersion(ctx, model, minimum);
    };
}

struct InspectArgs {
    std::string file;
    bool json = false;
};

// The parts up to the fault are listed even for an invalid package; progress_steps becomes null
// then. AddJsonError adds what the earlier failure recorded in ctx.
QJsonObject InspectJson(const CliContext &ctx, const QString &path, const PackageLayout &layout)
{
    QJsonArray parts;
    for (const PackagePart &part : layout.parts)
        parts.append(QJsonObject{{"name", part.name},
                                 {"size_bytes", qint64(part.dataSize)},
                                 {"version", JsonText(part.version)},
                                 {"type", qint64(part.type)}});
    QJsonObject json{
        {"file", path},
        {"valid", layout.valid()},
        {"parts", parts},
        {"progress_steps", layout.valid() ? QJsonValue(layout.progressSteps()) : QJsonValue(QJsonValue::Null)}};
    AddJsonError(json, ctx);
    return json;
}

// The parts as a table with a head line, then the verdict: a line on out for a valid package,
// the error line for another (its parts up to the fault are still listed).
CliAction Inspect(CLI::App &command)
{
    auto args = std::make_shared<InspectArgs>();
    command.add_option("FILE", args->file, "the update package")->required()->check(CLI::ExistingFile);
    command.add_flag("--json", args->json, "one JSON document on stdout (docs/json.md)");
    return [args](CliContext &ctx) -> int {
        const QString path = ArgText(args->file);
        const std::optional<QByteArray> bytes = ReadFirmwareFile(ctx, path);
        if (!bytes)
            return CliUsageError;
        const PackageLayout layout = ParseUpdatePackage(*bytes);
        // The failure is reported before any output but does not return, so both the table and the
        // JSON still list the parsed parts.
        if (!layout.valid())
            CliFailureAbout(ctx, path, CliIoFailed, QStringLiteral("not an update package"),
                            PackageProblemText(layout.problem));
        if (args->json) {
            PrintJson(ctx.out, InspectJson(ctx, path, layout));
            // JSON mode gives the same exit code as the table would.
            return layout.valid() ? CliOk : CliIoFailed;
        }
        ctx.out << "name\tsize_bytes\tversion\ttype" << Qt::endl;
        for (const PackagePart &part : layout.parts)
            ctx.out << part.name << '\t' << part.dataSize << '\t' << part.version << '\t' << part.type << Qt::endl;
        // An invalid package ends after the table, without the verdict line.
        if (!layout.valid())
            return CliIoFailed;
        ctx.out << "valid: " << layout.parts.size() << " part(s), " << layout.progressSteps() << " step(s)" << Qt::endl;
        return CliOk;
    };
}

const CliSubject firmware{"firmware", "firmware update"};
// Inspect needs no printer (CliTarget::None); update below needs one (CliTarget::Printer).
const CliRegistration inspect{{{"firmware", "inspect"},
                               "list the parts of an update package and judge it",
                               CliTarget::None,
                               Inspect,
                               {"trel firmware inspect package.bin", "trel firmware inspect package.bin --json"}}};
const CliRegistration update{{{"firmware", "update"},
                              "update the printer's firmware by the firmware button's route",
                              CliTarget::Printer,
                              Update,
                              {"trel --printer 2 firmware update firmware.bin",
                               "trel --port NET,10.0.0.5 --model Oak300 firmware update package.bin --min-version 1.4.0"}}};

} // namespace
