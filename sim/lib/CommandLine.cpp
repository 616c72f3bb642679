/*
 * Turns trel-sim's argument list into SimOptions, or into the first error met. parseCommandLine
 * walks the arguments in order: --help or -h sets a flag, and every other argument must be one of
 * OptionsWithValue and takes the next argument as its value, which applyOption checks and stores.
 * Repeatable options (--profile, --printer, --pty, --fault) append, while the rest overwrite so
 * the last one wins. usageText builds the help text from the same defaults the options start with.
 */
#include "lib/CommandLine.h"

#include <limits>
#include <optional>

namespace sim {

namespace {

const QString DefaultAddress = QStringLiteral("127.0.0.1");
constexpr quint16 DefaultPort = 9100;

// A decimal count in 0..max: negative values, values above max and text that is not a whole number
// give nullopt, e.g. "70000" with max 65535, or "" (the empty value of "--fault NAME=").
std::optional<int> parseCount(const QString &text, int max = std::numeric_limits<int>::max())
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok && number >= 0 && number <= max ? std::optional(number) : std::nullopt;
}

// MODEL@ADDR:PORT; the model may itself contain "@".
std::optional<Listener> parseListener(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // Rejects an empty model (at 0), a missing "@" (at -1), an empty address, and a colon before
    // the "@" (colon < at + 2).
    if (at <= 0 || colon < at + 2)
        return std::nullopt;
    const auto port = parseCount(text.mid(colon + 1), 65535);
    if (!port)
        return std::nullopt;
    return Listener{text.left(at), text.mid(at + 1, colon - at - 1), static_cast<quint16>(*port)};
}

// NAME, NAME=N or NAME=N@M.
std::optional<FaultChoice> parseFault(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const auto fault = faultFromName(equals < 0 ? text : text.left(equals));
    // Without "=" the list stays empty and both numbers default to 0, so "NAME" means NAME=0@0;
    // "NAME=3" gives the list [3] and second 0.
    const QStringList numbers = equals < 0 ? QStringList() : text.mid(equals + 1).split(QLatin1Char('@'));
    const auto count = numbers.isEmpty() ? std::optional(0) : parseCount(numbers[0]);
    const auto second = numbers.size() < 2 ? std::optional(0) : parseCount(numbers[1]);
    // More than one "@" ("NAME=1@2@3") and an unknown name are refused like a bad number.
    if (!fault || !count || !second || numbers.size() > 2)
        return std::nullopt;
    return FaultChoice{*fault, *count, *second};
}

// Applies one option with its value; the error text when the value is not usable.
QString applyOption(SimOptions &options, const QString &name, const QString &value)
{
    if (name == QLatin1String("--profile")) {
        options.profilePaths.append(value);
    } else if (name == QLatin1String("--printer")) {
        const auto listener = parseListener(value);
        if (!listener)
            return QStringLiteral("--printer wants MODEL@ADDR:PORT, not \"%1\"").arg(value);
        options.listeners.push_back(*listener);
    } else if (name == QLatin1String("--pty")) {
        options.ptyModels.append(value);
    } else if (name == QLatin1String("--log")) {
        options.logPath = value;
    } else if (name == QLatin1String("--fault")) {
        const auto fault = parseFault(value);
        if (!fault)
            return QStringLiteral("unknown fault \"%1\" (known: %2)")
                .arg(value, faultNames().join(QLatin1String(", ")));
        options.faults.push_back(*fault);
    } else {
        // Every remaining option takes a count; the final else only sees --split-pause, since
        // parseCommandLine lets no other name through. A discovery port above 65535 skips its own
        // branch and reaches the "discovery-port" error instead of the generic number one.
        const auto number = parseCount(value);
        if (!number)
            return QStringLiteral("%1 wants a number, not \"%2\"").arg(name, value);
        if (name == QLatin1String("--latency"))
            options.latencyMs = *number;
        else if (name == QLatin1String("--speed"))
            options.bytesPerSecond = *number;
        else if (name == QLatin1String("--discovery-port") && *number <= 65535)
            options.discoveryPort = static_cast<quint16>(*number);
        else if (name == QLatin1String("--update-discovery-port") && *number <= 65535)
            options.updateDiscoveryPort = static_cast<quint16>(*number);
        else if (name.endsWith(QLatin1String("discovery-port")))
            return QStringLiteral("%1 wants a port number, not \"%2\"").arg(name, value);
        else if (name == QLatin1String("--packet-size"))
            options.firmwarePacketSize = *number;
        else if (name == QLatin1String("--ota-restart"))
            options.otaRestartMs = *number;
        else if (name == QLatin1String("--final-delay"))
            options.finalStatusDelayMs = *number;
        else
            options.splitPauseMs = *number;
    }
    return {};
}

// The options that consume the following argument; anything else except --help and -h is an
// unknown argument.
const QStringList OptionsWithValue = {
    QStringLiteral("--profile"), QStringLiteral("--printer"),     QStringLiteral("--pty"),
    QStringLiteral("--log"),     QStringLiteral("--fault"),       QStringLiteral("--latency"),
    QStringLiteral("--speed"),   QStringLiteral("--split-pause"), QStringLiteral("--discovery-port"),
    QStringLiteral("--packet-size"), QStringLiteral("--ota-restart"), QStringLiteral("--final-delay"),
    QStringLiteral("--update-discovery-port"),
};

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &args)
{
    ParsedCommandLine parsed;
    SimOptions &options = parsed.options;
    // The loop condition stops at the first error and leaves later arguments unread; --help does
    // not stop it, so "--help --bogus" still reports the bogus argument.
    for (qsizetype i = 0; i < args.size() && parsed.error.isEmpty(); ++i) {
        // The ++i in the last branch consumes the value, so the next turn starts after it; a value
        // that looks like an option ("--log --pty") is still taken as the value.
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            options.help = true;
        else if (!OptionsWithValue.contains(arg))
            parsed.error = QStringLiteral("unknown argument \"%1\"").arg(arg);
        else if (i + 1 >= args.size())
            parsed.error = QStringLiteral("%1 wants a value").arg(arg);
        else
            parsed.error = applyOption(options, arg, args[++i]);
    }
    // The default listener is added even when an error or --help was found, and it has an empty
    // model.
    if (options.listeners.empty() && options.ptyModels.isEmpty())
        options.listeners.push_back({QString(), DefaultAddress, DefaultPort});
    return parsed;
}

QString usageText()
{
    // QString::arg fills the lowest-numbered remaining placeholder each time, so the .arg calls
    // follow %1 to %7 in number order even though %7 appears before %4 in the text.
    return QStringLiteral("usage: trel-sim [--profile FILE]... [--printer MODEL@ADDR:PORT]... [--pty MODEL]...\n"
                          "                [--latency MS] [--speed BYTES_PER_S] [--split-pause MS] [--log FILE]\n"
                          "                [--fault NAME[=N[@M]]]... [--discovery-port PORT] [--update-discovery-port PORT]\n"
                          "                [--packet-size B] [--ota-restart MS] [--final-delay MS]\n"
                          "  --profile FILE      printer profile (INI); --printer and --pty pick it by its Model=\n"
                          "  --printer M@A:P     listen for model M on IPv4 address A, port P (0: a free port)\n"
                          "  --pty MODEL         serve model MODEL on a new pseudo-terminal\n"
                          "  --latency MS        wait before each reply\n"
                          "  --speed B           send replies at B bytes per second\n"
                          "  --split-pause MS    pause inside a split reply (default %1)\n"
                          "  --log FILE          append every received chunk in hex\n"
                          "  --fault NAME[=N[@M]] %2 (part-status=S@N: part N answered with status S)\n"
                          "  --discovery-port P  answer the UDP printer discovery on port P (default %3; 0: not)\n"
                          "  --update-discovery-port P  answer the batch update's discovery on port P (default %7; 0: not)\n"
                          "  --packet-size B     firmware packet size the printer asks for (default %4)\n"
                          "  --ota-restart MS    after do \"enter_ota\" nobody can connect for MS (default %5)\n"
                          "  --final-delay MS    an update package is checked MS before its final status (default %6)\n"
                          "Without --printer and --pty: one printer on 127.0.0.1:9100.\n")
        .arg(SimPrinter::DefaultSplitPauseMs)
        .arg(faultNames().join(QLatin1String(", ")))
        .arg(SimOptions::DefaultDiscoveryPort)
        .arg(SimPrinter::DefaultFirmwarePacketSize)
        .arg(SimPrinter::DefaultOtaRestartMs)
        .arg(SimPrinter::DefaultFinalStatusDelayMs)
        .arg(SimOptions::DefaultUpdateDiscoveryPort);
}

} // namespace sim
