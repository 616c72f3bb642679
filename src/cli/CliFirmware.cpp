#include "cli/CliFirmware.h"
#include "cli/CliReport.h"
#include "transfer/ByteHex.h"

std::optional<QByteArray> ReadFirmwareFile(CliContext &ctx, const QString &path)
{
    std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        CliUsageFailure(ctx.err, ctx.command, QStringLiteral("cannot read ") + path);
    return bytes;
}

std::optional<PackageLayout> CheckedPackage(CliContext &ctx, const QString &path, const QByteArray &bytes)
{
    PackageLayout layout = ParseUpdatePackage(bytes);
    if (layout.valid())
        return layout;
    CliFailure(ctx, CliIoFailed, QStringLiteral("%1 is not an update package (nothing was sent)").arg(path),
               PackageProblemText(layout.problem));
    return std::nullopt;
}

int FirmwareFailure(CliContext &ctx, const FirmwareResult &result, const QString &text)
{
    if (result.outcome == FirmwareOutcome::OpenFailed)
        return CliOpenFailure(ctx, result.status);
    return CliFailure(ctx, CliIoFailed, QStringLiteral("the update failed"), text);
}
