/*
 * Supports the firmware commands. It reads the firmware file and reports an unreadable file as a
 * usage error. It refuses bytes that do not parse as an update package before anything is sent,
 * and it turns a failed update into exit 2 for an open failure or exit 1 otherwise. For
 * --min-version, SkipWhenCurrent runs before an update and either lets it go on (nullopt) or ends
 * it with an exit code. CheckUpdatedVersion runs after the update and polls the printer's version
 * once a second, for up to 60 s, while the printer restarts. Both read the version through the
 * plan the information window uses for the bound model.
 */
#include "cli/CliFirmware.h"
#include "cli/CliReport.h"
#include "core/Pause.h"
#include "service/PrinterInformation.h"
#include "transfer/FirmwareVersion.h"
#include "transfer/ByteHex.h"


std::optional<QByteArray> ReadFirmwareFile(CliContext &ctx, const QString &path)
{
    std::optional<QByteArray> bytes = ReadFileBytes(path);
    // The failure is reported here, so callers only test the optional and return.
    if (!bytes)
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("cannot read ") + path);
    return bytes;
}

std::optional<PackageLayout> CheckedPackage(CliContext &ctx, const QString &path, const QByteArray &bytes)
{
    // Parsing happens before any port is touched; an invalid layout carries a problem code that
    // PackageProblemText turns into the reason after the colon.
    PackageLayout layout = ParseUpdatePackage(bytes);
    if (layout.valid())
        return layout;
    CliFailure(ctx, CliIoFailed, QStringLiteral("%1 is not an update package (nothing was sent)").arg(path),
               PackageProblemText(layout.problem));
    return std::nullopt;
}

int FirmwareFailure(CliContext &ctx, const FirmwareResult &result, const QString &text)
{
    // An open failure goes through CliOpenFailure, which prints it only if the first recorded
    // failure is not already an open failure; any other outcome is exit 1 with the utility's text.
    if (result.outcome == FirmwareOutcome::OpenFailed)
        return CliOpenFailure(ctx, result.status);
    return CliFailure(ctx, CliIoFailed, QStringLiteral("the update failed"), text);
}

namespace {

// After an update the printer restarts: its version is asked every second until it answers.
constexpr int kBackWithinMs = 60000;
constexpr int kAskAgainMs = 1000;

// The firmware version the bound printer reports, as its information window reads it; nothing
// when the model shows none or the printer did not answer.
std::optional<QString> ReportedFirmwareVersion(const SelectedModel &model)
{
    const InformationPlan plan = PlanInformation({model.defName, model.basName});
    if (plan.version == VersionSource::Hidden)
        return std::nullopt;
    // A port that did not open counts the same as an empty version, so the waiting loop keeps
    // asking.
    const InformationRead read = ReadInformation(plan);
    if (!read.opened || read.values.versionRead.isEmpty())
        return std::nullopt;
    return read.values.versionRead;
}

// The version once the printer is back from its restart.
std::optional<QString> FirmwareVersionWhenBack(const SelectedModel &model)
{
    // The loop asks first and pauses after, so it asks 61 times, at waited 0, 1000, … 60000 ms,
    // and gives up only when the ask at 60000 fails; the time each ask takes is not counted.
    for (int waited = 0;; waited += kAskAgainMs) {
        if (const std::optional<QString> version = ReportedFirmwareVersion(model))
            return version;
        if (waited >= kBackWithinMs)
            return std::nullopt;
        Pause(kAskAgainMs);
    }
}

} // namespace

std::optional<int> SkipWhenCurrent(CliContext &ctx, const SelectedModel &model, const QString &minimum)
{
    // An unknown current version is a failure, not a go-ahead, so no update is sent without
    // knowing whether it is needed.
    const std::optional<QString> before = ReportedFirmwareVersion(model);
    if (!before)
        return CliFailure(ctx, CliIoFailed, QStringLiteral("the printer's firmware version could not be read"),
                          QStringLiteral("whether it needs the update is unknown; nothing was sent"));
    // Only a version strictly older than minimum returns nullopt and lets the update run; an equal
    // one compares 0 and is skipped, e.g. 1.2.3 against 1.2.3.
    if (CompareFirmwareVersions(*before, minimum) < 0)
        return std::nullopt;
    ctx.out << "skipped: firmware " << *before << " is " << minimum << " or newer" << Qt::endl;
    return CliOk;
}

int CheckUpdatedVersion(CliContext &ctx, const SelectedModel &model, const QString &minimum)
{
    const std::optional<QString> after = FirmwareVersionWhenBack(model);
    if (!after)
        return CliFailure(ctx, CliIoFailed, QStringLiteral("the printer did not report its firmware version after the update"),
                          QStringLiteral("asked for %1 s").arg(kBackWithinMs / 1000));
    // An equal version passes here too; only a printer still below minimum fails.
    if (CompareFirmwareVersions(*after, minimum) < 0)
        return CliFailure(ctx, CliIoFailed, QStringLiteral("the printer still reports firmware %1 after the update").arg(*after),
                          QStringLiteral("%1 or newer was asked for").arg(minimum));
    ctx.out << "updated: firmware " << *after << Qt::endl;
    return CliOk;
}

CLI::Option *AddMinVersionOption(CLI::App &command, std::string &minimum)
{
    return command
        .add_option("--min-version", minimum,
                    "skip a printer that reports this firmware version or newer, and fail one that does not "
                    "report it after the update (numeric parts compared as numbers, then text)")
        ->check(CLI::Validator(
            [](std::string &text) {
                // A CLI11 validator returns an empty string to accept and a message to reject, so
                // a malformed version is refused while the command line is parsed.
                return IsFirmwareVersion(ArgText(text)) ? std::string() : "needs a version such as 1.2.3, not '" + text + "'";
            },
            "VERSION"));
}
