// trel download: the download windows' download from the command line, with the same checks
// and bytes; a progress bar on stderr when it is a terminal, and Ctrl+C cancelling between
// packets.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliProgress.h"
#include "cli/CliSignals.h"
#include "cli/CliStoredFiles.h"
#include "core/Pause.h"
#include "transfer/FileDownload.h"

namespace {

constexpr int kProgressRefreshMs = 100;

struct DownloadArgs {
    std::string kind, file, storage = "flash", commandSet, encoding = "gbk", fontId = "51";
    float scale = 1.0f;
    bool quiet = false;
};

DownloadKind KindNamed(const std::string &word)
{
    static const std::map<std::string, DownloadKind> kinds{{"picture", DownloadKind::Picture},
                                                           {"template", DownloadKind::Template},
                                                           {"autotemplate", DownloadKind::AutoTemplate},
                                                           {"font", DownloadKind::Font},
                                                           {"userfont", DownloadKind::UserFont}};
    return kinds.at(word);
}

// Sends the prepared bytes while the progress bar follows the worker.
TransferOutcome RunWorker(const PreparedDownload &download, bool showProgress, QTextStream &err)
{
    TransferState state;
    CancelOnInterrupt interrupt(state.cancel);
    DownloadWorker worker;
    worker.start(download, state);
    CliProgressBar bar(err, showProgress, download.bytes.size());
    while (!worker.finished()) {
        Pause(kProgressRefreshMs);
        bar.show(qint64(state.packetsSent) * download.chunkSize);
    }
    bar.finish(qint64(state.packetsSent) * download.chunkSize);
    return worker.wait();
}

int Download(CliContext &ctx, CliPortSession &port, const DownloadArgs &args)
{
    DownloadRequest request;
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
    if (download->way != DownloadWay::UserFont && !CapacitySuffices(*download, facts.remainingCapacity))
        return CliIoFailed;
    if (download->way != DownloadWay::Direct && !AnnounceDownload(*download, request.encoding))
        return port.ioResult(true);
    const TransferOutcome outcome = RunWorker(*download, !args.quiet && IsTerminal(ctx.err), ctx.err);
    if (outcome == TransferOutcome::Cancelled) {
        ctx.err << "download cancelled; the printer keeps the packets it received" << Qt::endl;
        return CliIoFailed;
    }
    if (outcome != TransferOutcome::Completed) {
        ShowTransferFailure(outcome, download->ioErrorKey);
        return CliIoFailed;
    }
    SettleAfterDownload(*download);
    if (!ConfirmDownloadStored(*download, facts))
        return CliIoFailed;
    ctx.out << QString::fromLocal8Bit(download->storedName) << Qt::endl;
    return CliOk;
}

CliAction DownloadCommand(CLI::App &command)
{
    auto args = std::make_shared<DownloadArgs>();
    command.add_option("KIND", args->kind, "what the file is")
        ->required()
        ->check(CLI::IsMember({"picture", "template", "autotemplate", "font", "userfont"}));
    command.add_option("FILE", args->file, "the file to store")->required()->check(CLI::ExistingFile);
    AddStorageOption(command, args->storage);
    command.add_option("--command-set", args->commandSet, "templates: the command set they are written in (TSPL, ZPL ...)");
    command.add_option("--scale", args->scale, "pictures: magnification (1.0, 1.5, 2.0, 2.5, 3.0)")
        ->check(CLI::Range(0.1f, 10.0f));
    command.add_option("--encoding", args->encoding, "user fonts: the character set")
        ->check(CLI::IsMember({"gbk", "big5", "jis", "euc", "ascii"}, CLI::ignore_case));
    command.add_option("--font-id", args->fontId, "fonts to a DPL printer in its own language: 51-99, 9A-9Z, 9a-9z");
    command.add_flag("--quiet", args->quiet, "no progress bar");
    return [args](CliContext &ctx) {
        return RunOnOpenPort(ctx, [&](CliPortSession &port) { return Download(ctx, port, *args); });
    };
}

const CliRegistration download{{{"download"},
                                "store a picture, template, auto template, font or user font in the printer",
                                CliTarget::Port,
                                DownloadCommand}};

} // namespace
