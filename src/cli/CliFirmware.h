#pragma once
// What trel firmware inspect, update and batch share: the firmware file of the command line,
// the refusal of a file that is no update package, the error line of a failed update, and the
// version reads of --min-version.
#include "cli/CliCommand.h"
#include "session/ModelSession.h"
#include "transfer/FirmwareRoutes.h"
#include <optional>

// The bytes of the file; nothing after a usage error when it cannot be read.
std::optional<QByteArray> ReadFirmwareFile(CliContext &ctx, const QString &path);
// The layout of the package, or nothing after the error line (exit 1): a file that is no
// update package is refused before anything is sent.
std::optional<PackageLayout> CheckedPackage(CliContext &ctx, const QString &path, const QByteArray &bytes);
// The error line of an update that did not succeed, about ctx.port: an open failure (exit 2)
// with its reason, else exit 1 with text, the utility's reason.
int FirmwareFailure(CliContext &ctx, const FirmwareResult &result, const QString &text);

// --min-version before an update: nothing to go on, or the exit code the printer's update ends
// with: a printer already on that version or newer is skipped ("skipped: firmware …" on out,
// a success); one whose version cannot be read fails and gets nothing.
std::optional<int> SkipWhenCurrent(CliContext &ctx, const SelectedModel &model, const QString &minimum);
// --min-version after an update: the printer must report the version asked for once it is back
// ("updated: firmware …" on out), else the update failed.
int CheckUpdatedVersion(CliContext &ctx, const SelectedModel &model, const QString &minimum);
// The --min-version option of firmware update and batch.
CLI::Option *AddMinVersionOption(CLI::App &command, std::string &minimum);
