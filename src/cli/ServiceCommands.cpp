// The service commands: console (the command console's send and receive), info, status and
// scan-test, on the same exchanges as their windows.
#include "cli/CliCommand.h"
#include "cli/CliJson.h"
#include "cli/CliPort.h"
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/Catalogue.h"
#include "lang/LangText.h"
#include "service/CommandConsole.h"
#include "service/PrinterInformation.h"
#include "service/PrinterStatus.h"
#include "service/ScanTest.h"
#include "transfer/ByteHex.h"
#include <QJsonArray>
#include <QJsonObject>
#include <cctype>

namespace {

// --text takes the escapes a shell leaves alone: \r \n \t \\ and \xHH. Anything else after a
// backslash is kept as typed.
QByteArray UnescapeText(const QByteArray &text)
{
    // The text is walked once. next is '\0' past the end, so a trailing backslash is kept as
    // typed. hex holds the up to two bytes after the letter following the backslash. Example:
    // "A\x1Bz" gives 'A', then byte 0x1B, then 'z'.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const QByteArray hex = text.mid(i + 2, 2);
        if (c != '\\' || next == '\0') {
            bytes += c;
        } else if (next == 'r' || next == 'n' || next == 't' || next == '\\') {
            bytes += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            // Skips the escape letter, so "\n" yields one newline byte.
            ++i;
        } else if (next == 'x' && hex.size() == 2 && isxdigit(uchar(hex[0])) && isxdigit(uchar(hex[1]))) {
            bytes += QByteArray::fromHex(hex);
            // Together with the loop's ++i this skips 'x' and both digits, four characters in all.
            i += 3;
        } else {
            // An unknown escape keeps the backslash. The following character is handled on the
            // next pass, so "\q" stays "\q".
            bytes += c;
        }
    }
    return bytes;
}

// read 0 means no reply is read, and repeat 1 sends once.
struct ConsoleArgs {
    std::string hex, text, file;
    int read = 0;
    int repeat = 1;
    int interval = kConsoleDefaultIntervalMs;
};

// The bytes to send, or a usage failure's reason.
std::optional<QByteArray> ConsolePayload(const ConsoleArgs &args, const ConsoleDpl &dpl, QString &reason)
{
    // A file's bytes go out unchanged. Hex or text are converted for the page with dpl. The caller
    // has made sure exactly one of the three sources was given.
    ConsoleBytes prepared;
    if (!args.file.empty()) {
        const std::optional<QByteArray> file = ReadFileBytes(ArgText(args.file));
        if (!file) {
            reason = QStringLiteral("cannot read %1").arg(ArgText(args.file));
            return std::nullopt;
        }
        prepared.bytes = *file;
    } else {
        // Escapes in --text are resolved before TextPageBytes sees the bytes.
        prepared = args.hex.empty() ? TextPageBytes(UnescapeText(ArgBytes(args.text)), dpl)
                                    : HexPageBytes(ArgBytes(args.hex), dpl);
    }
    // The console window's "Command Error!N|PIECE" names neither the option nor what is wrong.
    if (prepared.badIndex >= 0)
        reason = QStringLiteral("--hex: piece %1, \"%2\", is not a hexadecimal byte (\"1B 40\", \"0x1B,0x40\")")
                     .arg(prepared.badIndex + 1)
                     .arg(QString::fromLatin1(prepared.badPiece));
    else if (!prepared.ok())
        reason = prepared.error;
    else if (prepared.bytes.isEmpty())
        reason = QStringLiteral("nothing to send");
    // Any reason set means no bytes, and the caller reports it as a usage failure.
    return reason.isEmpty() ? std::optional(prepared.bytes) : std::nullopt;
}

CliAction Console(CLI::App &command)
{
    auto args = std::make_shared<ConsoleArgs>();
    CLI::Option *hex = command.add_option("--hex", args->hex, "bytes as hexadecimal pieces: \"1B 40\", \"0x1B,0x40\"");
    CLI::Option *text = command.add_option("--text", args->text, "text; \\r \\n \\t \\\\ and \\xHH are escapes");
    CLI::Option *file = command.add_option("--file", args->file, "a file's bytes");
    // The three sources exclude each other pairwise at parse time. Requiring at least one is left
    // to the action, since the options are optional.
    hex->excludes(text)->excludes(file);
    text->excludes(file);
    command
        .add_option("--read", args->read,
                    "read up to N bytes (1..256) after each send; a send that gets no "
                    "reply fails the command")
        ->transform(CliNumber(1, kConsoleMaxReceiveLength));
    CLI::Option *repeat =
        command.add_option("--repeat", args->repeat, "send N times")->transform(CliNumber(1, 1000000));
    // needs(repeat) rejects --interval without --repeat; the interval only spaces the sends after
    // the first.
    command.add_option("--interval", args->interval, "milliseconds between sends (100..999999, default 1000)")
        ->transform(CliNumber(kConsoleMinIntervalMs, 999999))
        ->needs(repeat);
    // The payload is checked before port.open(), so a usage error sends nothing. For a DPL console
    // model the probe runs first, with its own open status, because the payload's conversion
    // depends on the dpl it returns.
    return [args, hex, text, file](CliContext &ctx) -> int {
        if (hex->count() + text->count() + file->count() == 0)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --hex, --text or --file"));
        CliPortSession port(ctx);
        ConsoleDpl dpl;
        if (IsConsoleDplModel(ctx.options.model)) {
            const ConsoleDplProbe probe = ProbeConsoleDpl(ctx.options.model);
            if (!PortOpenAccepted(probe.openStatus))
                return CliOpenFailure(ctx, probe.openStatus);
            dpl = probe.dpl;
        }
        QString reason;
        const std::optional<QByteArray> bytes = ConsolePayload(*args, dpl, reason);
        if (!bytes)
            return CliUsageFailure(ctx.err, ctx.command, reason);
        if (const int opened = port.open(); opened != CliOk)
            return opened;
        // A cyclic run (repeat above 1) and a single send wait different times before reading.
        const int pauseMs = args->repeat > 1 ? kConsoleCyclicReadPauseMs : kConsoleSingleReadPauseMs;
        int unanswered = 0;
        // Each send after the first waits the interval: --repeat 3 --interval 500 pauses twice,
        // 500 ms each. A library status other than LibOk ends the loop at once. An empty reply is
        // only counted, and the loop goes on.
        for (int sent = 0; sent < args->repeat; ++sent) {
            if (sent > 0)
                Pause(args->interval);
            int32_t status = LibOk;
            const QByteArray reply = ConsoleSend(*bytes, args->read, pauseMs, &status);
            if (status != LibOk)
                return CliExchangeFailure(ctx,
                                          args->repeat > 1
                                              ? QStringLiteral("send %1 of %2").arg(sent + 1).arg(args->repeat)
                                              : QStringLiteral("sending"),
                                          status);
            // With --read, each non-empty reply is printed as one hex line. Without it nothing is
            // printed.
            if (args->read > 0 && reply.isEmpty())
                ++unanswered;
            else if (args->read > 0)
                ctx.out << BytesToHex(reply) << Qt::endl;
        }
        CliNote(ctx, QStringLiteral("sent %1 time(s)").arg(args->repeat));
        // Example: 5 sends with 2 empty replies gives "2 of 5 sends got no reply" and a no-reply
        // exit code.
        if (unanswered == 0)
            return CliOk;
        return CliNoReply(ctx, args->repeat > 1
                                   ? QStringLiteral("%1 of %2 sends got no reply").arg(unanswered).arg(args->repeat)
                                   : QStringLiteral("reading the reply"));
    };
}

// What info reports: the name (the same in both forms), whether the model shows the row, and
// what was read (empty: not read).
struct InfoField {
    // The JSON key, also printed as the text-mode label.
    const char *name;
    // Only the shown rows are reported or counted as unread.
    bool shown;
    QString value;
    // Makes the JSON value a number rather than a string.
    bool number = false;
};

CliAction Info(CLI::App &command)
{
    auto json = std::make_shared<bool>(false);
    command.add_flag("--json", *json, "the values as JSON (docs/json.md)");
    return [json](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        const InformationPlan plan = PlanInformation({model.defName, model.basName});
        const InformationRead read = ReadInformation(plan);
        // An open failure sets the exit code, but the fields are still built so the JSON form is
        // still printed.
        int exitCode = read.opened ? int(CliOk) : CliOpenFailure(ctx, read.openStatus);
        // Date and version rows depend on the plan's sources; the printed length is always shown.
        const InfoField fields[] = {
            {"production_date", plan.date != DateSource::Hidden, read.values.dateRead},
            {"printed_length_meters", true, read.values.lengthMetres, true},
            {"firmware_version", plan.version != VersionSource::Hidden, read.values.versionRead},
        };
        QJsonObject object{{"target", JsonTarget(ctx)}};
        QStringList unread;
        for (const InfoField &field : fields) {
            const QString name = QLatin1String(field.name);
            // Every key is present in JSON, null when hidden or unread.
            object.insert(name, QJsonValue::Null);
            if (!field.shown)
                continue;
            if (field.value.isEmpty()) {
                unread << name;
                continue;
            }
            object.insert(name, field.number ? QJsonValue(field.value.toDouble()) : QJsonValue(field.value));
            if (!*json)
                ctx.out << name << '=' << field.value << Qt::endl;
        }
        // Unread fields set the code only when the port opened, so an open failure's code is kept.
        if (read.opened && !unread.isEmpty())
            exitCode = CliNotRead(ctx, unread);
        if (*json) {
            AddJsonError(object, ctx);
            PrintJson(ctx.out, object);
        }
        return exitCode;
    };
}

CliAction Status(CLI::App &command)
{
    struct Args {
        bool json = false, raw = false;
    };
    auto args = std::make_shared<Args>();
    command.add_flag("--json", args->json, "the flags, their texts and the raw answer as JSON (docs/json.md)");
    command.add_flag("--raw", args->raw, "also the 20 bytes of the answer");
    return [args](CliContext &ctx) -> int {
        CliPortSession port(ctx);
        const PrinterStatusRead read = ReadPrinterStatus();
        // An open failure takes precedence over a missing status; otherwise the code is CliOk.
        const int exitCode = !read.opened   ? CliOpenFailure(ctx, read.openStatus)
                             : !read.status ? CliNotRead(ctx, {QStringLiteral("status")})
                                            : int(CliOk);
        const std::vector<PrinterStatusFlag> flags =
            read.status ? StatusFlags(*read.status) : std::vector<PrinterStatusFlag>();
        const QString raw = read.status ? BytesToHexSpaced(*read.status).trimmed() : QString();
        // The JSON form is printed even on failure, with flags and texts left null when no status
        // was read. The plain form prints nothing after a failure.
        if (args->json) {
            QJsonObject object{{"target", JsonTarget(ctx)},
                               {"flags", QJsonValue::Null},
                               {"texts", QJsonValue::Null},
                               {"raw", JsonText(raw)}};
            if (read.status) {
                QJsonArray words, texts;
                for (const PrinterStatusFlag &flag : flags) {
                    // words and texts are filled in the same order, so the same index describes
                    // the same flag.
                    words.append(flag.word);
                    texts.append(LangText(flag.key));
                }
                object.insert(QStringLiteral("flags"), words);
                object.insert(QStringLiteral("texts"), texts);
            }
            AddJsonError(object, ctx);
            PrintJson(ctx.out, object);
            return exitCode;
        }
        if (exitCode != CliOk)
            return exitCode;
        for (const PrinterStatusFlag &flag : flags)
            ctx.out << LangText(flag.key) << Qt::endl;
        // With no flags set, the no-flags text is printed so the output is never empty.
        if (flags.empty())
            ctx.out << LangText(QStringLiteral("_StatusNoFlags")) << Qt::endl;
        if (args->raw)
            ctx.out << "raw: " << raw << Qt::endl;
        return CliOk;
    };
}

CliAction ScanTest(CLI::App &command)
{
    struct Args {
        // The defaults are strings so they pass through the same checks as typed values.
        std::string width = "50", height = "30";
    };
    auto args = std::make_shared<Args>();
    command.add_option("--width", args->width, "printable width in mm, at most 108 (default 50)");
    command.add_option("--height", args->height, "printable height in mm (default 30)");
    return [args](CliContext &ctx) -> int {
        const QString width = ArgText(args->width), height = ArgText(args->height);
        // The height is only checked when the width passed, so at most one error is reported.
        std::optional<QString> error = ScanWidthError(width);
        if (!error)
            error = ScanHeightError(height);
        if (error)
            return CliUsageFailure(ctx.err, ctx.command, *error);
        CliPortSession port(ctx);
        // The tries take up to ten seconds: a terminal sees which one runs, on one line.
        const bool progress = IsTerminal(ctx.err);
        const auto endProgress = [&] {
            if (progress)
                ctx.err << Qt::endl;
        };
        // Up to kScanTries tries, kScanTickMs apart. An open failure stops at once. The first try
        // that scans prints its lines, then reports whether printing the scanned label failed.
        for (int attempt = 0; attempt < kScanTries; ++attempt) {
            if (attempt > 0)
                Pause(kScanTickMs);
            if (progress)
                ctx.err << "\rtrel " << ctx.command << ": "
                        << FillFirstPlaceholder(LangText(QStringLiteral("FormScanTest_Waiting")),
                                                QStringLiteral("%1/%2").arg(attempt + 1).arg(kScanTries))
                        << Qt::flush;
            // The width and height texts passed the checks above before toInt.
            const ScanTry scan = RunScanTry(width.toInt(), height.toInt());
            if (!PortOpenAccepted(scan.openStatus)) {
                endProgress();
                return CliOpenFailure(ctx, scan.openStatus);
            }
            if (scan.scanned()) {
                endProgress();
                for (const QString &line : scan.lines)
                    ctx.out << line << Qt::endl;
                return scan.printStatus == LibOk
                           ? int(CliOk)
                           : CliExchangeFailure(ctx, QStringLiteral("printing the scanned label"), scan.printStatus);
            }
        }
        endProgress();
        // Reached only when every try scanned nothing.
        return CliFailure(ctx, CliIoFailed, QStringLiteral("nothing was scanned"),
                          QStringLiteral("the scanner sent nothing in %1 tries").arg(kScanTries));
    };
}

// console, status and scan-test target a port, while info targets a printer row with its model.
const CliRegistration console{{{"console"},
                               "send bytes as the command console does, print what comes back as hex",
                               CliTarget::Port,
                               Console,
                               {"trel --port NET,10.0.0.5 console --text 'SELFTEST\\r\\n'",
                                "trel --port NET,10.0.0.5 console --hex \"1B 40\" --read 16"}}};
const CliRegistration info{{{"info"},
                            "production date, printed length (metres) and firmware version",
                            CliTarget::Printer,
                            Info,
                            {"trel --port NET,10.0.0.5 --model Oak100 info", "trel --printer 2 info --json"}}};
const CliRegistration status{{{"status"},
                              "the printer's status flags",
                              CliTarget::Port,
                              Status,
                              {"trel --port NET,10.0.0.5 status", "trel --printer 2 status --json"}}};
const CliRegistration scanTest{{{"scan-test"},
                                "trigger the printer's scanner and print what it read",
                                CliTarget::Port,
                                ScanTest,
                                {"trel --port NET,10.0.0.5 scan-test --width 60 --height 30"}}};

} // namespace
