/*
 * Parses the `trel` argument list into one CliRequest in a single pass. Options that take a value
 * consume the following word, the first bare word becomes the command, and later bare words become
 * its positional arguments. After the loop, cross-checks run in a fixed order, and the first one
 * that fails becomes the CliParse error. Nothing here touches a printer or a stream.
 */
#include "cli/CliArgs.h"

namespace {

// The first word that does not start with "--" must be one of these, or parsing stops with
// "unknown command".
const QStringList kCommands = {"getval", "setval", "do",    "send-hex", "probe",    "getkey", "setkey",
                                "block",  "caps",   "ports", "printers", "run"};
// Each kind is also an option name: "--byte", "--text" and so on are recognised by stripping the
// two dashes and looking the rest up here.
const QStringList kSetKeyKinds = {"byte", "word", "sword", "long", "text", "hex"};

// Positional argument counts: minimum and maximum per command.
std::pair<int, int> ArgumentRange(const QString &command)
{
    // ParseCli calls this only for a command from kCommands, so the final return is reached only
    // by block.
    if (command == "getval")
        return {1, 1};
    if (command == "setval")
        return {2, 2};
    if (command == "do")
        return {1, 2};
    if (command == "send-hex")
        return {1, 1};
    if (command == "probe")
        return {0, 0};
    if (command == "getkey")
        return {2, 2};
    if (command == "setkey" || command == "run")
        return {1, 1};
    if (command == "caps")
        return {0, 1};
    if (command == "ports" || command == "printers")
        return {0, 0};
    return {1, 2};  // block read | block write FILE
}

QString CheckBlockArguments(const QStringList &args)
{
    // The range check has already allowed one or two words, so this only pairs the verb with its
    // count: "block read x" and "block write" both fail here.
    if (args.value(0) == "read" && args.size() == 1)
        return {};
    if (args.value(0) == "write" && args.size() == 2)
        return {};
    return "block takes 'read' or 'write FILE'";
}

// caps names its model as an argument, or takes it from --model or the printer list.
QString CheckPrinterChoice(const CliRequest &r)
{
    if (!r.port.isEmpty() && r.printer)
        return "--port and --printer exclude each other";
    if (r.printer && !r.model.isEmpty())
        return "--model goes with --port; --printer takes the row's model";
    // With --printer, caps must have no MODEL argument; without it, caps needs either a MODEL
    // argument or --model. For example, "caps --printer 2 X" and a bare "caps" both fail.
    if (r.command == "caps") {
        const bool named = !r.args.isEmpty() || !r.model.isEmpty();
        if (r.printer ? !r.args.isEmpty() : !named)
            return "caps takes MODEL, --port DESC --model M, or --printer N";
    }
    // By this point run already has --port or --printer, because of the port check in ParseCli;
    // with --port it also needs --model.
    if (r.command == "run" && !r.printer && r.model.isEmpty())
        return "run needs --printer N, or --port DESC with --model M";
    return {};
}

QString CheckSetKey(const CliRequest &r)
{
    if (r.valueKind.isEmpty())
        return "setkey needs one of --byte, --word, --sword, --long, --text, --hex";
    // The value -1 means --max was never given, because --max itself accepts only 0 to 0xFFFF.
    if (r.valueKind == "text" && r.textMax < 0)
        return "setkey --text needs --max M";
    if (r.valueKind != "text" && (r.textMax >= 0 || r.lower))
        return "--max and --lower go with --text";
    return {};
}

} // namespace

bool CommandNeedsPort(const QString &command)
{
    // ParseCli uses this to demand --port or --printer for every other command.
    return command != "caps" && command != "ports" && command != "printers";
}

std::optional<long long> ParseCliNumber(const QString &text)
{
    bool ok = false;
    // The text is trimmed and the "0x" prefix is case-insensitive: "0x1F" gives 31 and " 12 "
    // gives 12. Base-10 conversion accepts a sign, so "-3" gives -3 and callers must bound the
    // range. A bare "0x" fails, because the empty remainder does not convert.
    const QString t = text.trimmed();
    const long long value = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                     : t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

CliParse ParseCli(const QStringList &arguments)
{
    CliRequest r;
    auto fail = [](const QString &message) { return CliParse{std::nullopt, message}; };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Takes the word after the option by advancing i, so the loop does not see it again. It
        // takes that word even if it starts with "--": "--port --yes" sets the port to "--yes". At
        // the end of the list it returns false and leaves into unchanged.
        auto next = [&](QString &into) {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        QString v;
        if (a == "--port") {
            if (!next(r.port))
                return fail("--port needs a descriptor");
        } else if (a == "--printer") {
            // Repeating --printer overwrites the earlier row; rows run from 0 to 0xFFFFFF.
            const auto n = next(v) ? ParseCliNumber(v) : std::nullopt;
            if (!n || *n < 0 || *n > 0xFFFFFF)
                return fail("--printer needs a row number");
            r.printer = int(*n);
        } else if (a == "--printer-list" || a == "--model") {
            if (!next(a == "--model" ? r.model : r.printerList))
                return fail(a + " needs a value");
        } else if (a == "--edition" || a == "--tool-type") {
            if (!next(v))
                return fail(a + " needs a value");
            (a == "--edition" ? r.edition : r.toolType) = v;
        } else if (a == "--strict-timing") {
            r.strictTiming = true;
        } else if (a == "--yes") {
            r.yes = true;
        } else if (a == "--raw") {
            r.raw = true;
        } else if (a == "--lower") {
            r.lower = true;
        } else if (a == "--read" || a == "--zone" || a == "--max") {
            // All three accept 0 to 0xFFFF here; --zone is narrowed to 255 after the loop.
            const auto n = next(v) ? ParseCliNumber(v) : std::nullopt;
            if (!n || *n < 0 || *n > 0xFFFF)
                return fail(a + " needs a number");
            (a == "--read" ? r.readCount : a == "--zone" ? r.zone : r.textMax) = int(*n);
        } else if (a.startsWith("--") && kSetKeyKinds.contains(a.mid(2))) {
            // Only one value option is allowed per request; a second, even of the same kind,
            // fails.
            if (!r.valueKind.isEmpty())
                return fail("setkey takes one value");
            r.valueKind = a.mid(2);
            if (!next(r.value))
                return fail(a + " needs a value");
        } else if (a.startsWith("--")) {
            return fail("unknown option " + a);
        } else if (r.command.isEmpty()) {
            if (!kCommands.contains(a))
                return fail("unknown command " + a);
            r.command = a;
        } else {
            r.args << a;
        }
    }
    // The checks run in this order, and only the first failure is reported.
    if (r.command.isEmpty())
        return fail("no command given");
    // `!r.printer` tests whether the optional holds a value, so "--printer 0" counts as given.
    if (r.port.isEmpty() && !r.printer && CommandNeedsPort(r.command))
        return fail("--port DESC or --printer N is required");
    if (const QString e = CheckPrinterChoice(r); !e.isEmpty())
        return fail(e);
    if ((r.edition || r.toolType) && r.command != "caps")
        return fail("--edition and --tool-type go with caps");
    const auto [min, max] = ArgumentRange(r.command);
    if (r.args.size() < min || r.args.size() > max)
        return fail(r.command + ": wrong number of arguments");
    if (r.command == "block") {
        if (const QString e = CheckBlockArguments(r.args); !e.isEmpty())
            return fail(e);
    }
    if (r.command == "setkey") {
        if (const QString e = CheckSetKey(r); !e.isEmpty())
            return fail(e);
    } else if (!r.valueKind.isEmpty()) {
        return fail("--" + r.valueKind + " goes with setkey");
    }
    // --zone defaults to 1 when not given.
    if (r.zone > 255)
        return fail("--zone must be 0 to 255");
    return {r, {}};
}

QString CliUsage()
{
    return QStringLiteral(
        "usage: trel (--port DESC | --printer N) [--strict-timing] COMMAND ...\n"
        "       trel caps MODEL [--edition KEY] [--tool-type Label|Mobile]\n"
        "       trel caps (--printer N | --port DESC --model M)   adds buttons, parameter window, firmware route\n"
        "       trel run FUNCTION (--printer N | --port DESC --model M) [--yes]\n"
        "       trel printers          rows of the printer list: index, model, port word, descriptor, notes, version\n"
        "       trel ports\n"
        "  --printer-list PATH        the printer list to read instead of the utility's PrinterList.txt\n"
        "  FUNCTION: print-config, auto-learn, continuous-learn, paper-learn-with, paper-learn-without,\n"
        "            front-learn, print-module-test, factory-settings (asks; --yes answers OK), sensor-graph\n"
        "  getval KEY                 print the printer's reply to a value read\n"
        "  setval KEY VALUE [--raw]   write a value (lower-cased unless --raw)\n"
        "  do ACTION [ARG]            run a printer action\n"
        "  send-hex \"1B 40\" [--read N] send bytes, print what comes back as hex\n"
        "  probe                      print the command-language code the printer reports\n"
        "  getkey ID LEN [--zone Z]   read a key frame value (ID decimal or 0x hex)\n"
        "  setkey ID (--byte N | --word N | --sword N | --long N | --text T --max M [--lower]\n"
        "             | --hex \"..\") [--zone Z]\n"
        "  block read | block write FILE\n"
        "DESC: USB | NET,a.b.c.d[:port] | <serial port>,BAUDRATE_<baud> | LPTn\n");
}
