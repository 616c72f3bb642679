#pragma once
// The discovery options that trel discover and trel firmware batch share: where the broadcast
// goes (ADDR[:PORT]) and how long the scan waits, turned into the discovery's options.
#include "cli/CliCommand.h"
#include "comm/BroadcastDiscovery.h"
#include <optional>
#include <string>

struct DiscoveryArgs {
    std::string broadcast;
    int timeoutMs = 1000;
};

void AddDiscoveryOptions(CLI::App &command, DiscoveryArgs &args, const char *defaultPort);

// The options of a scan: Option.ini [Network] gives the address and the port (the setting
// named by port) unless --broadcast does; nothing, after a usage message, for a --broadcast
// that is not ADDR or ADDR:PORT.
std::optional<BroadcastDiscovery::Options> DiscoveryOptions(CliContext &ctx, const DiscoveryArgs &args,
                                                            quint16 BroadcastDiscovery::Settings::*port);

// The exit code of a scan that failed with error (an address that is not IPv4 is a usage
// error), after the message on err.
int DiscoveryFailure(CliContext &ctx, const QString &error);
