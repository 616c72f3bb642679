// trel download: the download windows' download from the command line, with the same checks
// and bytes; a progress bar on stderr when it is a terminal, and Ctrl+C cancelling between
// packets. It prints the stored file as trel files names it, so the name goes on to
// trel files print and delete.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliPort.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/CliSignals.h"
#include "cli/CliStoredFiles.h"
#include "core/Pause.h"
#include "transfer/FileDownload.h"

namespace {

// How often RunWorker wakes to redraw the bar, in milliseconds; the transfer itself runs in the
// worker.
constexpr int kProgressRefreshMs = 100;

struct DownloadArgs {
    // Defaults apply when an option is absent: flash storage, gbk encoding and font id "51".
    std::string kind, file, storage = "flash", commandSet, encoding = "gbk", fontId = "51";
    float scale = 1.0f;
    bool quiet = false, json = false;
};

// The KIND check admits only these five words, so at() finds each one. Any other word would throw
// std::out_of_range.
DownloadKind KindNamed(const std::string &word)
{
    static const std::map<std::string, DownloadKind> kinds{{"picture", DownloadKind::Picture},
                                                           {"template", DownloadKind::Template},
                                                           {"autotemplate", DownloadKind::AutoTemplate},
                                                           {"font", DownloadKind::Font},
                                                           {"userfont", DownloadKind::UserFont}};
    return kinds.at(word);
}

// What a completed download stored: the file as trel files names it (none for a user font,
// which no list shows) and the bytes the transfer sent.
struct Stored {
    std::optional<StoredFile> file;
    qint64 sentBytes = 0;
};

// Sends the prepared bytes while the progress bar follows the worker.
TransferOutcome RunWorker(const PreparedDownload &download, bool showProgress, QTextStream &err)
{
    TransferState state;
    // The interrupt guard is built before the worker starts and lives until wait() returns, so
    // Ctrl+C at any moment of the transfer sets state.cancel.
    CancelOnInterrupt interrupt(state.cancel);
    DownloadWorker worker;
    worker.start(download, state);
    CliProgressBar bar(err, showProgress, download.bytes.size());
    while (!worker.finished()) {
        Pause(kProgressRefreshMs);
        // Progress is counted in whole packets, so 10 packets of a 1024-byte chunk size show 10240
        // bytes.
        bar.show(qint64(state.packetsSent) * download.chunkSize);
    }
    // One last redraw after the loop records the count from the worker's final packets.
    bar.finish(qint64(state.packetsSent) * download.chunkSize);
    return worker.wait();
}

// The checks, the announcement and the transfer; every failure has been reported (the
// utility's functions report theirs as message boxes, which become the error line).
int Download(CliContext &ctx, const DownloadArgs &args, std::optional<Stored> &stored)
{
    DownloadRequest request;
    // Order matters. Prepare, then the capacity check, the announcement, the transfer, settling
    // and finally confirming that the printer lists the file.
    request.kind = KindNamed(args.kind);
    request.filePath = ArgText(args.file);
    request.storage = StorageNamed(args.storage);
    request.commandSet = QString::fromStdString(args.commandSet);
    request.scale = args.scale;
    request.encoding = QString::fromStdString(args.encoding);
    request.fontId = QString::fromStdString(args.fontId);
    const PrinterFacts facts = ReadCliPrinterFacts(ctx, request.storage);
    const std::optional<PreparedDownload> download = PrepareDownload(request, facts);
    if (!download)
        return CliIoFailed;
    // User fonts skip the capacity check, and direct downloads skip the announcement.
    if (download->way != DownloadWay::UserFont && !CapacitySuffices(*download, facts.remainingCapacity))
        return CliIoFailed;
    if (download->way != DownloadWay::Direct && !AnnounceDownload(*download, request.encoding))
        return CliIoFailed;
    // The bar is drawn only without --quiet and when stderr is a terminal.
    const TransferOutcome outcome = RunWorker(*download, !args.quiet && IsTerminal(ctx.err), ctx.err);
    if (outcome == TransferOutcome::Cancelled)
        return CliFailure(ctx, CliIoFailed, QStringLiteral("download cancelled"),
                          QStringLiteral("the printer keeps the packets it received"));
    if (outcome != TransferOutcome::Completed) {
        ShowTransferFailure(outcome, download->ioErrorKey);
        return CliIoFailed;
    }
    SettleAfterDownload(*download);
    // The sent bytes are recorded before confirmation. A user font stops here with no file, since
    // no list shows it.
    stored = Stored{std::nullopt, download->bytes.size()};
    if (download->way == DownloadWay::UserFont)
        return CliOk;
    stored->file = ConfirmDownloadStored(*download, facts);
    // If the printer's list does not confirm the file, stored is reset, so JSON shows null name
    // and sent_bytes and the exit is CliIoFailed.
    if (!stored->file) {
        stored.reset();
        return CliIoFailed;
    }
    return CliOk;
}

QJsonObject DownloadJson(const CliContext &ctx, const DownloadArgs &args, const std::optional<Stored> &stored)
{
    // A field the command never learned, because of an early failure or a user font, is JSON null
    // rather than absent.
    const std::optional<StoredFile> file = stored ? stored->file : std::nullopt;
    QJsonObject json{{"target", JsonTarget(ctx)},
                     {"kind", QString::fromStdString(args.kind)},
                     {"name", file ? QJsonValue(file->name) : QJsonValue(QJsonValue::Null)},
                     {"storage", file ? QJsonValue(StorageWord(file->storage)) : QJsonValue(QJsonValue::Null)},
                     {"sent_bytes", stored ? QJsonValue(stored->sentBytes) : QJsonValue(QJsonValue::Null)}};
    AddJsonError(json, ctx);
    return json;
}

CliAction DownloadCommand(CLI::App &command)
{
    // Shared so the options CLI11 fills at parse time stay alive until the returned action reads
    // them.
    auto args = std::make_shared<DownloadArgs>();
    command.add_option("KIND", args->kind, "what the file is")
        ->required()
        ->check(CLI::IsMember({"picture", "template", "autotemplate", "font", "userfont"}));
    command.add_option("FILE", args->file, "the file to store")->required()->check(CLI::ExistingFile);
    AddStorageOption(command, args->storage);
    command.add_option("--command-set", args->commandSet,
                       "templates and auto templates (required): the command set they are written in (TSPL, ZPL ...)");
    command.add_option("--scale", args->scale, "pictures: magnification (1.0, 1.5, 2.0, 2.5, 3.0)")
        ->check(CLI::Range(0.1f, 10.0f));
    command.add_option("--encoding", args->encoding, "user fonts: the character set")
        ->check(CLI::IsMember({"gbk", "big5", "jis", "euc", "ascii"}, CLI::ignore_case));
    command.add_option("--font-id", args->fontId, "fonts to a DPL printer in its own language: 51-99, 9A-9Z, 9a-9z");
    command.add_flag("--quiet", args->quiet, "no progress bar");
    command.add_flag("--json", args->json, "one JSON document on stdout (docs/json.md)");
    return [args](CliContext &ctx) {
        // Checked before the port opens, so a missing --command-set costs no printer traffic.
        if ((args->kind == "template" || args->kind == "autotemplate") && args->commandSet.empty())
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("templates need --command-set (TSPL, ZPL ...)"));
        std::optional<Stored> stored;
        // Download fills stored through the captured reference, and RunOnOpenPort passes its
        // status through.
        const int status = RunOnOpenPort(ctx, [&](CliPortSession &) { return Download(ctx, *args, stored); });
        // JSON is printed whatever the status. Plain output prints the name only when a file was
        // stored and confirmed.
        if (args->json)
            PrintJson(ctx.out, DownloadJson(ctx, *args, stored));
        else if (stored && stored->file)
            ctx.out << stored->file->name << Qt::endl;
        return status;
    };
}

const CliRegistration download{{{"download"},
                                "store a picture, template, auto template, font or user font in the printer; "
                                "prints the name trel files takes",
                                CliTarget::Port,
                                DownloadCommand,
                                {"trel --port NET,10.0.0.5 download picture logo.png --storage flash",
                                 "trel --port NET,10.0.0.5 download template label.prn --command-set TSPL --json"}}};

} // namespace
