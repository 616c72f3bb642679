// The service commands: console (the command console's send and receive), info, status and
// scan-test, on the same exchanges as their windows.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/ModelCommands.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include "service/CommandConsole.h"
#include "service/PrinterInformation.h"
#include "service/PrinterStatus.h"
#include "service/ScanTest.h"
#include "transfer/ByteHex.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>

namespace {

// --text takes the escapes a shell leaves alone: \r \n \t \\ and \xHH. Anything else after a
// backslash is kept as typed.
QByteArray UnescapeText(const QByteArray &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const QByteArray hex = text.mid(i + 2, 2);
        if (c != '\\' || next == '\0') {
            bytes += c;
        } else if (next == 'r' || next == 'n' || next == 't' || next == '\\') {
            bytes += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            ++i;
        } else if (next == 'x' && hex.size() == 2 && isxdigit(uchar(hex[0])) && isxdigit(uchar(hex[1]))) {
            bytes += QByteArray::fromHex(hex);
            i += 3;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

struct ConsoleArgs {
    std::string hex, text, file;
    int read = 0;
    int repeat = 1;
    int interval = kConsoleDefaultIntervalMs;
};

// The bytes to send, or a usage failure's reason.
std::optional<QByteArray> ConsolePayload(const ConsoleArgs &args, const ConsoleDpl &dpl, QString &reason)
{
    ConsoleBytes prepared;
    if (!args.file.empty()) {
        const std::optional<QByteArray> file = ReadFileBytes(ArgText(args.file));
        if (!file) {
            reason = QStringLiteral("cannot read %1").arg(ArgText(args.file));
            return std::nullopt;
        }
        prepared.bytes = *file;
    } else {
        prepared = args.hex.empty() ? TextPageBytes(UnescapeText(ArgBytes(args.text)), dpl)
                                    : HexPageBytes(ArgBytes(args.hex), dpl);
    }
    if (!prepared.ok())
        reason = prepared.error;
    else if (prepared.bytes.isEmpty())
        reason = QStringLiteral("nothing to send");
    return reason.isEmpty() ? std::optional(prepared.bytes) : std::nullopt;
}

CliAction Console(CLI::App &command)
{
    auto args = std::make_shared<ConsoleArgs>();
    CLI::Option *hex = command.add_option("--hex", args->hex, "bytes as hexadecimal pieces: \"1B 40\", \"0x1B,0x40\"");
    CLI::Option *text = command.add_option("--text", args->text, "text; \\r \\n \\t \\\\ and \\xHH are escapes");
    CLI::Option *file = command.add_option("--file", args->file, "a file's bytes");
    hex->excludes(text)->excludes(file);
    text->excludes(file);
    command.add_option("--read", args->read, "read up to N bytes (1..256) after each send")
        ->transform(CliNumber(1, kConsoleMaxReceiveLength));
    CLI::Option *repeat =
        command.add_option("--repeat", args->repeat, "send N times")->transform(CliNumber(1, 1000000));
    command.add_option("--interval", args->interval, "milliseconds between sends (100..999999, default 1000)")
        ->transform(CliNumber(kConsoleMinIntervalMs, 999999))
        ->needs(repeat);
    return [args, hex, text, file](CliContext &ctx) -> int {
        if (hex->count() + text->count() + file->count() == 0)
            return CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --hex, --text or --file"));
        CliPortSession port(ctx);
        ConsoleDpl dpl;
        if (IsConsoleDplModel(ctx.options.model)) {
            const ConsoleDplProbe probe = ProbeConsoleDpl(ctx.options.model);
            if (!PortOpenAccepted(probe.openStatus))
                return port.open();
            dpl = probe.dpl;
        }
        QString reason;
        const std::optional<QByteArray> bytes = ConsolePayload(*args, dpl, reason);
        if (!bytes)
            return CliUsageFailure(ctx.err, ctx.command, reason);
        if (const int opened = port.open(); opened != CliOk)
            return opened;
        const int pauseMs = args->repeat > 1 ? kConsoleCyclicReadPauseMs : kConsoleSingleReadPauseMs;
        bool nothingRead = false;
        for (int sent = 0; sent < args->repeat; ++sent) {
            if (sent > 0)
                Pause(args->interval);
            int32_t status = LibOk;
            const QByteArray reply = ConsoleSend(*bytes, args->read, pauseMs, &status);
            if (status != LibOk) {
                LastLibStatus = status;
                return port.ioResult(true);
            }
            if (args->read > 0)
                ctx.out << BytesToHex(reply) << Qt::endl;
            nothingRead = nothingRead || (args->read > 0 && reply.isEmpty());
        }
        ctx.err << "sent " << args->repeat << " time(s)" << Qt::endl;
        if (nothingRead)
            ctx.err << LangText(QStringLiteral("_Err_ReadData")) << Qt::endl;
        return nothingRead && args->repeat == 1 ? CliIoFailed : CliOk;
    };
}

CliAction Info(CLI::App &)
{
    return [](CliContext &ctx) -> int {
        const ModelRun run(ToolType, OemCo);
        const SelectedModel model = BindPrinterRow(ctx.printer);
        const InformationPlan plan = PlanInformation({model.defName, model.basName});
        const InformationRead read = ReadInformation(plan);
        if (!read.opened) {
            ctx.err << "cannot open " << ctx.port << ": status " << read.openStatus << Qt::endl;
            return CliOpenFailed;
        }
        if (plan.date != DateSource::Hidden)
            ctx.out << "production-date: " << read.values.date << Qt::endl;
        ctx.out << "printed-length: " << read.values.length << Qt::endl;
        if (plan.version != VersionSource::Hidden)
            ctx.out << "firmware-version: " << read.values.version << Qt::endl;
        return read.values.complete ? CliOk : CliIoFailed;
    };
}

CliAction Status(CLI::App &command)
{
    struct Args {
        bool json = false, raw = false;
    };
    auto args = std::make_shared<Args>();
    command.add_flag("--json", args->json, "the lines and the raw bytes as JSON");
    command.add_flag("--raw", args->raw, "also the 20 bytes of the answer");
    return [args](CliContext &ctx) -> int {
        CliPortSession port(ctx);
        const PrinterStatusRead read = ReadPrinterStatus();
        if (!read.opened) {
            ctx.err << "cannot open " << ctx.port << ": status " << read.openStatus << Qt::endl;
            return CliOpenFailed;
        }
        if (!read.status) {
            ctx.err << LangText(QStringLiteral("_Err_ReadData")) << Qt::endl;
            return CliIoFailed;
        }
        const QStringList lines = StatusLines(*read.status);
        if (args->json) {
            QJsonObject object{{"lines", QJsonArray::fromStringList(lines)}};
            object.insert("raw", BytesToHexSpaced(*read.status).trimmed());
            ctx.out << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
            return CliOk;
        }
        for (const QString &line : lines)
            ctx.out << line << Qt::endl;
        if (args->raw)
            ctx.out << "raw: " << BytesToHexSpaced(*read.status).trimmed() << Qt::endl;
        return CliOk;
    };
}

CliAction ScanTest(CLI::App &command)
{
    struct Args {
        std::string width = "50", height = "30";
    };
    auto args = std::make_shared<Args>();
    command.add_option("--width", args->width, "printable width in mm, at most 108 (default 50)");
    command.add_option("--height", args->height, "printable height in mm (default 30)");
    return [args](CliContext &ctx) -> int {
        const QString width = ArgText(args->width), height = ArgText(args->height);
        if (const auto error = ScanWidthError(width).value_or(ScanHeightError(height).value_or(QString()));
            !error.isEmpty())
            return CliUsageFailure(ctx.err, ctx.command, error);
        CliPortSession port(ctx);
        for (int attempt = 0; attempt < kScanTries; ++attempt) {
            if (attempt > 0)
                Pause(kScanTickMs);
            const ScanTry scan = RunScanTry(width.toInt(), height.toInt());
            if (!PortOpenAccepted(scan.openStatus))
                return port.open();
            if (scan.scanned()) {
                for (const QString &line : scan.lines)
                    ctx.out << line << Qt::endl;
                LastLibStatus = scan.printStatus;
                return port.ioResult(scan.printStatus != LibOk);
            }
        }
        ctx.err << "scan-test: nothing was scanned in " << kScanTries << " tries" << Qt::endl;
        return CliIoFailed;
    };
}

const CliRegistration console{{{"console"},
                               "send bytes as the command console does, print what comes back as hex",
                               CliTarget::Port,
                               Console}};
const CliRegistration info{
    {{"info"}, "production date, printed length and firmware version", CliTarget::Printer, Info}};
const CliRegistration status{{{"status"}, "the printer's status flags", CliTarget::Port, Status}};
const CliRegistration scanTest{
    {{"scan-test"}, "trigger the printer's scanner and print what it read", CliTarget::Port, ScanTest}};

} // namespace
