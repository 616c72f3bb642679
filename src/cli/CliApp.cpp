/*
 * Builds and runs the trel command line. Shared options go onto a CLI11 app, and each registered
 * command becomes a sub-command under its subject words. The parse selects at most one command,
 * whose action runs with a context holding out, err, the options and the resolved printer.
 * RunChosen keeps this order: message language, capability extensions, target resolution, timing
 * mode (only for commands with a printer), then the action. Commands that only read run inside a
 * reading sequence with buffered output written once at the end. Help and version end the run with
 * 0, and every other parse error is a usage error.
 */
#include "cli/CliApp.h"
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "comm/ReadingSequence.h"
#include "core/BuildSettings.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lang/LangText.h"
#include <QBuffer>
#include <QLocale>
#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Messages are English unless --lang names another language.
constexpr char kEnglishLangId[] = "1033";

// Ties a registry entry to its CLI11 sub-command and to the action its setup returned; RunChosen
// picks the one whose sub-command was parsed.
struct ChosenCommand {
    const CliCommandEntry *entry = nullptr;
    CLI::App *app = nullptr;
    CliAction action;
};

// A language as --lang takes it: a switch word of the window ("CN", "EN", "TW", "JP", "RU",
// "PT", "ES", "KR"), a locale name ("de_DE") or a Windows language identifier ("2052").
QString LanguageId(const QString &text)
{
    // The text is tried as the window's switch, so "en" is looked up as "-EN"; an empty id means
    // it is not a switch word.
    if (const QString id = LangIdFromArgument(QLatin1Char('-') + text.toUpper()); !id.isEmpty())
        return id;
    // A number from 1 to 0xFFFF is taken as a language identifier and returned in decimal, so
    // "0x804" gives "2052"; 0 or anything above 65535 falls through to the locale parse.
    if (const auto number = ParseCliNumber(text); number && *number > 0 && *number <= 0xFFFF)
        return QString::number(*number);
    // A name QLocale does not know yields the C language, which counts as no language: the empty
    // result that the --lang validator reports as unknown.
    const QLocale locale(text);
    return locale.language() == QLocale::C ? QString() : WindowsLanguageId(locale);
}

// "N" or "A-B" (A <= B): the first and last row it names.
std::optional<std::pair<int, int>> PrinterRows(const QString &text)
{
    // The 16777215 here matches the range the --printer validator names in its message.
    constexpr long long kLastRow = 0xFFFFFF;
    // The dash is searched from index 1 so a leading '-' is not read as the separator; "-3" then
    // fails as a number or as negative and is rejected.
    const int dash = text.indexOf(QLatin1Char('-'), 1);
    const auto first = ParseCliNumber(dash < 0 ? text : text.left(dash));
    const auto last = dash < 0 ? first : ParseCliNumber(text.mid(dash + 1));
    // "7" gives (7, 7), "5-7" gives (5, 7), and "7-5" fails because the last row is below the
    // first.
    if (!first || !last || *first < 0 || *last < *first || *last > kLastRow)
        return std::nullopt;
    return std::pair{int(*first), int(*last)};
}

void AddSharedOptions(CLI::App &app, CliOptions &options)
{
    CLI::Option *port = app.add_option_function<std::string>(
                               "--port", [&options](const std::string &text) { options.port = ArgText(text); },
                               "port: USB | NET,a.b.c.d[:port] | <serial port>,BAUDRATE_<baud> | LPTn")
                           ->check(CLI::Validator(
                               [](std::string &text) {
                                   // A malformed descriptor is refused during parsing, before any
                                   // command runs.
                                   return WellFormedDescriptor(ArgText(text))
                                              ? std::string()
                                              : "not a port descriptor: '" + text +
                                                    "' (USB, NET,a.b.c.d[:port], <serial port>,BAUDRATE_<baud>, LPTn)";
                               },
                               "DESC"));
    CLI::Option *printer =
        app.add_option_function<std::vector<std::string>>(
               "--printer",
               [&options](const std::vector<std::string> &rows) {
                   for (const std::string &text : rows) {
                       // The dereference relies on the validator below, which refuses every text
                       // PrinterRows cannot read.
                       const auto [first, last] = *PrinterRows(ArgText(text)); // checked below
                       for (int row = first; row <= last; ++row)
                           options.printers.push_back(row);
                   }
                   // The first row listed is the single printer; "--printer 3-5 --printer 9" gives
                   // rows 3, 4, 5, 9 and printer 3.
                   options.printer = options.printers.front();
               },
               "row N of the printer list in place of --port, bound as the window binds it; "
               "'params set' and 'params import' take it repeated or as a range A-B")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->check(CLI::Validator(
                [](std::string &text) {
                    return PrinterRows(ArgText(text)) ? std::string()
                                                      : "needs a number from 0 to 16777215 (decimal or 0x "
                                                        "hexadecimal) or a range A-B, not '" + text + "'";
                },
                "ROW|A-B"));
    CLI::Option *model = app.add_option_function<std::string>(
        "--model", [&options](const std::string &text) { options.model = ArgText(text); },
        "the model of the printer on --port (caps, run)");
    // A list row takes the place of both the port and the model, so neither may be given beside
    // it.
    printer->excludes(port)->excludes(model);
    app.add_option_function<std::string>(
        "--printer-list", [&options](const std::string &text) { options.printerList = ArgText(text); },
        "the printer list to read instead of the utility's PrinterList.txt");
    app.add_flag("--strict-timing", options.strictTiming,
                 "wait the full fixed pause before every read instead of returning once the reply is complete");
    app.add_flag("--yes", options.yes, "answer the printer functions' questions with OK");
    app.add_flag("-v,--verbose", options.verbose, "also informational lines on stderr (the detected protocol, "
                                                   "the printer functions' notices)");
    app.add_option_function<std::string>(
           "--lang", [&options](const std::string &text) { options.langId = LanguageId(ArgText(text)); },
           "language of messages: EN, CN, TW, JP, RU, PT, ES, KR, a locale name or a language identifier")
        ->check(CLI::Validator(
            [](std::string &text) {
                // The same LanguageId runs in the callback, so the callback never stores an empty
                // id for a text this check let through.
                return LanguageId(ArgText(text)).isEmpty() ? "unknown language '" + text + "'" : std::string();
            },
            ""));
    app.set_version_flag("--version", "trel " TREL_VERSION, "print the version and exit");
}

std::string TargetFooter(CliTarget target)
{
    switch (target) {
    case CliTarget::Port:
        return "The printer: --port DESC or --printer N (see 'trel --help').";
    case CliTarget::Printer:
        return "The printer: --printer N, or --port DESC with --model M (see 'trel --help').";
    case CliTarget::Printers:
        return "The printers: --printer N (repeated, or a range A-B), or --port DESC with --model M "
               "(see 'trel --help').";
    // A command without a printer gets only the pointer to the shared options.
    case CliTarget::None:
        break;
    }
    return "Shared options: see 'trel --help'.";
}

// A command's --help ends with its examples and how it names its printer.
std::string HelpFooter(const CliCommandEntry &entry)
{
    std::string footer;
    // With one example the heading is singular, for example "Example:\n  trel ... block read\n"
    // followed by the target line.
    if (!entry.examples.isEmpty()) {
        footer += entry.examples.size() == 1 ? "Example:\n" : "Examples:\n";
        for (const QString &example : entry.examples)
            footer += "  " + example.toStdString() + "\n";
    }
    return footer + TargetFooter(entry.target);
}

// The sub-commands of every registered command, subjects first made as their verbs need them.
std::vector<ChosenCommand> AddCommands(CLI::App &app)
{
    std::vector<const CliCommandEntry *> entries;
    for (const CliCommandEntry &entry : RegisteredCliCommands())
        entries.push_back(&entry);
    // Sorting by path makes the help list commands in path order whatever order they were
    // registered in.
    std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->path < b->path; });
    std::map<QString, CLI::App *> subjects;
    std::vector<ChosenCommand> commands;
    for (const CliCommandEntry *entry : entries) {
        CLI::App *parent = &app;
        // For "block read" only word 0 is visited: the subject "block" is created once and reused
        // by "block write"; a one-word path creates no subject.
        for (qsizetype word = 0; word + 1 < entry->path.size(); ++word) {
            const QString subject = entry->path.mid(0, word + 1).join(QLatin1Char(' '));
            CLI::App *&known = subjects[subject];
            if (!known) {
                known = parent->add_subcommand(entry->path[word].toStdString(),
                                               RegisteredSubjectSummary(subject).toStdString());
                known->footer("Each verb takes --help.");
            }
            parent = known;
        }
        CLI::App *command = parent->add_subcommand(entry->path.last().toStdString(), entry->summary.toStdString());
        command->footer(HelpFooter(*entry));
        // Each setup runs once while the parser is built; it adds the command's options and
        // returns the action that later reads them.
        commands.push_back({entry, command, entry->setup(*command)});
    }
    return commands;
}

// The words of the deepest sub-command the parser entered ("block read"; empty for none).
QString EnteredCommand(const CLI::App &app)
{
    QStringList words;
    // At each level the first parsed sub-command is followed, down to one with none below it.
    for (const CLI::App *at = &app; !at->get_subcommands().empty();) {
        at = at->get_subcommands().front();
        words << QString::fromStdString(at->get_name());
    }
    return words.join(QLatin1Char(' '));
}

// Help and version print on out and end the run with 0; every other parse error is a usage
// error.
int ReportParseError(const CLI::App &app, const CLI::ParseError &error, QTextStream &out, QTextStream &err)
{
    // CLI11 signals help and version as a ParseError with exit code 0; app.exit renders that text
    // into the stream, which is then copied to out.
    if (error.get_exit_code() == 0) {
        std::ostringstream printed, unused;
        app.exit(error, printed, unused);
        out << QString::fromStdString(printed.str());
        return CliOk;
    }
    // The error line names the deepest command entered, so "trel block read --bogus" is reported
    // under "block read".
    return CliUsageFailure(err, EnteredCommand(app), QString::fromStdString(error.what()));
}

// Fills in the printer of a command from --port, --printer and --model; false with a usage
// error on err when the command cannot have one.
bool ResolveTarget(CliTarget target, CliContext &ctx)
{
    const CliOptions &o = ctx.options;
    if (target == CliTarget::None)
        return true;
    // A Port command accepts either a descriptor or a row; Printer and Printers commands need a
    // row, or a descriptor together with a model.
    if (target == CliTarget::Port && o.port.isEmpty() && !o.printer) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --port DESC or --printer N"));
        return false;
    }
    const bool printer = target == CliTarget::Printer || target == CliTarget::Printers;
    if (printer && !o.printer && (o.port.isEmpty() || o.model.isEmpty())) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("needs --printer N, or --port DESC with --model M"));
        return false;
    }
    // Several rows are accepted only by Printers commands.
    if (target != CliTarget::Printers && o.printers.size() > 1) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("takes one --printer"));
        return false;
    }
    // ctx.printer and ctx.port come from the first chosen printer whether it was named by row or
    // by descriptor.
    const std::optional<PrinterRow> row = ChosenPrinter(ctx);
    if (!row)
        return false;
    ctx.printer = *row;
    ctx.port = row->descriptor;
    // Without --printer the single entry is labelled by the descriptor as given.
    if (!o.printer) {
        ctx.printers = {{o.port, *row}};
        return true;
    }
    // Each row is resolved again and labelled "printer N"; the first row that cannot be resolved
    // stops the whole command.
    for (const int index : o.printers) {
        const std::optional<PrinterRow> each = ChosenPrinterRow(ctx, index);
        if (!each)
            return false;
        ctx.printers.emplace_back(QStringLiteral("printer %1").arg(index), *each);
    }
    return true;
}

// The language of messages: the library's texts (LangText) are read in it on demand. The
// window's shared texts and catalogue are read only by the commands that run its functions.
void ChooseMessageLanguage(const QString &langId)
{
    ReadOptionIni();
    LangIniFile = QStringLiteral("UtilityForLabelLanguage.ini");
    // Without --lang the English identifier is used.
    LangID = langId.isEmpty() ? QString::fromLatin1(kEnglishLangId) : langId;
    ChooseLanguage();
}

// Commands that only read from the printer run as one reading sequence: their output waits
// until the replies are known to be whole, and a run whose replies adaptive timing cut is
// replaced by its run in strict timing (comm/ReadingSequence.h).
bool OnlyReads(const QString &command)
{
    // Matched against the joined path words, so only these exact commands run as a reading
    // sequence.
    static const QStringList reading = {"getval", "probe", "getkey", "block read"};
    return reading.contains(command);
}

// Runs the action with the utility's message boxes speaking as its error and notice lines.
int RunWithMessages(const CliAction &action, CliContext &ctx)
{
    auto messages = std::make_shared<CliMessages>(ctx);
    // The previous handler is put back once the action returns, so the CLI's messages last only
    // for this action.
    const std::shared_ptr<Messages> previous = Messages::install(messages);
    const int exitCode = action(ctx);
    Messages::install(previous);
    // Every failure says why on err: a function that refused the printer gave its reason
    // only as a notice.
    if (exitCode != CliOk && exitCode != CliUsageError && !ctx.failure) {
        const QString notice = messages->lastNotice();
        CliFailure(ctx, exitCode, notice.isEmpty() ? QStringLiteral("failed, and the printer function gave no reason") : notice);
    }
    return exitCode;
}

int RunAction(const CliAction &action, CliContext &ctx)
{
    if (!OnlyReads(ctx.command))
        return RunWithMessages(action, ctx);
    int exitCode = CliOk;
    QBuffer out, err;
    // The sequence may run the action more than once, so each run starts with empty buffers and a
    // fresh context, and only the last run's output, exit code and failure are kept.
    RunReadingSequence([&] {
        out.setData({});
        err.setData({});
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        QTextStream runOut(&out), runErr(&err);
        CliContext run{ctx.options, runOut, runErr, ctx.command, ctx.port, ctx.printer, ctx.printers, {}};
        exitCode = RunWithMessages(action, run);
        ctx.failure = run.failure;
        runOut.flush();
        runErr.flush();
        out.close();
        err.close();
    });
    // The buffered output reaches the real streams only after the sequence ends.
    WriteBytes(ctx.out, out.data());
    WriteBytes(ctx.err, err.data());
    return exitCode;
}

int RunChosen(const std::vector<ChosenCommand> &commands, const CLI::App &app, const CliOptions &options,
              QTextStream &out, QTextStream &err)
{
    // The first command whose sub-command the parser entered.
    const auto chosen = std::find_if(commands.begin(), commands.end(), [](const auto &c) { return c.app->parsed(); });
    if (chosen == commands.end()) {
        const QString entered = EnteredCommand(app);
        // No words entered gives "no command given"; a bare subject such as "block" gives "a verb
        // is required".
        return CliUsageFailure(err, entered, entered.isEmpty() ? QStringLiteral("no command given")
                                                               : QStringLiteral("a verb is required"));
    }
    CliContext ctx{options, out, err, chosen->entry->path.join(QLatin1Char(' ')), {}, {}, {}, {}};
    ChooseMessageLanguage(options.langId);
    // Checking --model needs the capability lists as the window's start-up reads them.
    InstallCapabilityExtensions();
    if (!ResolveTarget(chosen->entry->target, ctx))
        return CliUsageError;
    // Commands without a printer leave the timing mode untouched.
    if (chosen->entry->target != CliTarget::None)
        SetTimingMode(options.strictTiming ? TimingMode::Strict : TimingMode::Adaptive);
    return RunAction(chosen->action, ctx);
}

} // namespace

int RunTrelCommandLine(int argc, const char *const *argv, QTextStream &out, QTextStream &err)
{
    CLI::App app("trel: the command-line twin of the Trel Utility, for scripting and fleet work.", "trel");
    // fallthrough hands options the sub-command does not know to the parent, so shared options
    // such as --port also work after the verb.
    app.fallthrough();
    // Zero sub-commands are allowed by the parser; RunChosen reports a missing command itself.
    app.require_subcommand(0, 1);
    CliOptions options;
    AddSharedOptions(app, options);
    const std::vector<ChosenCommand> commands = AddCommands(app);
    app.footer("Every command takes --help.\n"
               "Exit codes: 0 success, 1 a read or write failed, 2 the port could not be opened, 64 usage error.\n"
               "Errors: one line on stderr, 'trel COMMAND: [PRINTER: ]WHAT: WHY'; -v adds informational lines.\n"
               "--json (docs/json.md): one JSON document on stdout, also when the command failed.\n"
               "Discovery (discover, firmware batch --discover) ends when three receive time-outs in a row bring\n"
               "no new answer, and at the latest ten time-outs after the request (--timeout, default 1000 ms).");
    try {
        // Help and version also arrive here as parse errors and leave through ReportParseError
        // with 0.
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        return ReportParseError(app, error, out, err);
    }
    return RunChosen(commands, app, options, out, err);
}
