#pragma once
// What trel firmware inspect, update and batch share: the firmware file of the command line,
// the refusal of a file that is no update package, and the error line of a failed update.
#include "cli/CliCommand.h"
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
