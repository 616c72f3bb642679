#pragma once
// The printers a fleet command works on: rows of the printer list (--printer A-B, --all), the
// port and model given (--port, --model), or a targets file (--targets FILE).
#include "cli/CliCommand.h"
#include <optional>
#include <vector>

struct CliPrinterTarget {
    std::optional<int> row; // the printer list's row it came from
    PrinterRow printer;     // model, port word, descriptor (and notes, version key of a row)
};

// A targets file: JSON Lines ({"descriptor": "NET,10.0.0.5", "model": "Oak100"} or
// {"target": {...}} per line), CSV ("descriptor,model" with a header line; a descriptor with a
// comma is quoted) or the printer list's own format (model|port word|descriptor|...). Blank
// lines and lines starting with '#' are skipped. nullopt with the reason (file and line) when a
// line is not a target.
std::optional<std::vector<CliPrinterTarget>> ReadTargetsFile(const QString &path, QString *reason);

// The targets of the command: --targets FILE, else the printers of ctx (--printer rows, or
// --port with --model). The same printer named twice is kept once. nullopt with a usage error
// on err.
std::optional<std::vector<CliPrinterTarget>> CommandTargets(CliContext &ctx, const QString &targetsFile);
