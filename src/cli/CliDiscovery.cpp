#include "cli/CliDiscovery.h"
#include "cli/CliReport.h"
#include "core/UserFiles.h"

// Adds the two discovery options to a sub-command and fills a DiscoveryArgs. DiscoveryOptions
// turns those arguments, together with the Option.ini settings, into BroadcastDiscovery options,
// or reports a usage error. DiscoveryFailure maps a scan error to an exit code. The timeout is
// range-checked by CLI11 at parse time; the --broadcast text is checked only later.
void AddDiscoveryOptions(CLI::App &command, DiscoveryArgs &args, const char *defaultPort)
{
    command.add_option("--broadcast", args.broadcast,
                       std::string("ADDR[:PORT] to send the discovery to (default: Option.ini [Network], else every "
                                   "attached network; port ") +
                           defaultPort + ")");
    command
        .add_option("--timeout", args.timeoutMs,
                    "receive time-out in ms (default 1000): the scan ends when three in a row bring no new "
                    "answer (a repeated one does not count), and at the latest ten time-outs after it began")
        ->check(CLI::Range(10, 60000));
}

std::optional<BroadcastDiscovery::Options> DiscoveryOptions(CliContext &ctx, const DiscoveryArgs &args,
                                                            quint16 BroadcastDiscovery::Settings::*port)
{
    // Option.ini is always read first, and the caller's member pointer picks which of its ports
    // applies; --broadcast overrides only what it names.
    const BroadcastDiscovery::Settings settings = BroadcastDiscovery::ReadSettings(OptionIniPath());
    BroadcastDiscovery::Options options;
    options.port = settings.*port;
    options.broadcastAddress = settings.broadcastAddress;
    options.receiveTimeoutMs = args.timeoutMs;
    if (args.broadcast.empty())
        return options;
    // "host:9100" gives address "host" and port 9100. Three or more parts, an empty address, or a
    // port outside 1 to 65535 make a usage error.
    const QStringList parts = ArgText(args.broadcast).split(QLatin1Char(':'));
    bool portOk = parts.size() == 1;
    if (parts.size() == 2) {
        const int port = parts[1].toInt(&portOk);
        portOk = portOk && port > 0 && port <= 65535;
        options.port = quint16(port);
    }
    if (!portOk || parts[0].isEmpty()) {
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("--broadcast wants ADDR or ADDR:PORT"));
        return std::nullopt;
    }
    options.broadcastAddress = parts[0];
    return options;
}

int DiscoveryFailure(CliContext &ctx, const QString &error)
{
    // An error starting with "not an IPv4" exits with CliUsageError; any other error exits with
    // CliIoFailed.
    if (error.startsWith(QLatin1String("not an IPv4")))
        return CliUsageFailure(ctx.err, ctx.command, error);
    return CliFailure(ctx, CliIoFailed, QStringLiteral("discovery failed"), error);
}
