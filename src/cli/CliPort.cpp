/*
 * Chooses the printer a command works on, and manages a port for commands that have no model. A
 * printer comes either from a row of the printer list (--printer-list or the utility's own) or
 * from --port plus an optional --model, which must be a model the edition knows. CliPortSession
 * binds ctx.port under a fixed model word when it is constructed, and open() maps a failed open to
 * exit 2. Its destructor releases the device. RunOnOpenPort chains bind, open and body in that
 * order.
 */
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "caps/EditionFiles.h"
#include "caps/ModelCatalogue.h"
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include "comm/mdlPrinterLib.h"
#include "core/mdlGlobal.h"
#include <QFile>

namespace {

// A port command has no model to bind by, so it binds as the window does before a model is
// known: the library's default model word.
constexpr char kPortModelWord[] = "Jasper";

} // namespace

QString PortWordOf(const QString &descriptor)
{
    PortTarget target;
    // A descriptor that does not parse falls back to USB, the same word as the USB kind itself.
    if (ParsePortDescriptor(descriptor, &target) != LibOk)
        return QStringLiteral("USB");
    switch (target.kind) {
    case PortKind::Network:
        return QStringLiteral("NET");
    case PortKind::Serial:
        return QStringLiteral("COM");
    case PortKind::Parallel:
        return QStringLiteral("LPT");
    case PortKind::Usb:
        break;
    }
    return QStringLiteral("USB");
}

bool WellFormedDescriptor(const QString &descriptor)
{
    PortTarget target;
    const int32_t status = ParsePortDescriptor(descriptor, &target);
    // LibNoDevice is accepted only for the bare word USB in any case and with surrounding spaces,
    // e.g. " usb "; any other descriptor must parse with LibOk.
    return status == LibOk || (status == LibNoDevice && descriptor.trimmed().toUpper() == QLatin1String("USB"));
}

std::optional<PrinterRow> ChosenPrinter(CliContext &ctx)
{
    const CliOptions &o = ctx.options;
    if (o.printer)
        return ChosenPrinterRow(ctx, *o.printer);
    // An empty --model skips the check and yields a row with no model.
    if (!o.model.isEmpty() && !CheckKnownModel(ctx, o.model))
        return std::nullopt;
    return PrinterRow{o.model, PortWordOf(o.port), o.port, QString(), QString()};
}

bool CheckKnownModel(CliContext &ctx, const QString &model)
{
    const QStringList known = KnownModelNames(*CreateEdition(ToolType, OemCo));
    if (known.contains(model))
        return true;
    QString reason = QStringLiteral("unknown model \"%1\"").arg(model);
    // Nearest names are offered only when some exist; the error is a usage error either way.
    if (const QStringList nearest = NearestModelNames(model, known); !nearest.isEmpty())
        reason += QStringLiteral(": did you mean %1?").arg(nearest.join(QStringLiteral(", ")));
    CliUsageFailure(ctx.err, ctx.command, reason);
    return false;
}

QString PrinterListPathOf(const CliContext &ctx)
{
    return ctx.options.printerList.isEmpty() ? PrinterListPath() : ctx.options.printerList;
}

std::optional<QStringList> PrinterListLines(CliContext &ctx)
{
    const QString &named = ctx.options.printerList;
    // The utility's own list gets no open check; only a list named by --printer-list turns an
    // unreadable file into a usage error.
    if (named.isEmpty())
        return ReadTextLines(PrinterListPath());
    QFile file(named);
    if (!file.open(QIODevice::ReadOnly)) {
        CliUsageFailure(ctx.err, ctx.command,
                        QStringLiteral("--printer-list: cannot read %1: %2").arg(named, file.errorString()));
        return std::nullopt;
    }
    return ReadTextLines(named);
}

std::optional<PrinterRow> ChosenPrinterRow(CliContext &ctx, int index)
{
    const QString path = PrinterListPathOf(ctx);
    const std::optional<QStringList> read = PrinterListLines(ctx);
    if (!read)
        return std::nullopt;
    const QStringList &lines = *read;
    // Only the upper bound is checked here; e.g. index 5 in a list of 3 lines reports "no printer
    // row 5 in PATH (3 rows)".
    if (index >= lines.size()) {
        CliUsageFailure(ctx.err, ctx.command,
                        QStringLiteral("no printer row %1 in %2 (%3 rows)").arg(index).arg(path).arg(lines.size()));
        return std::nullopt;
    }
    return ParsePrinterRow(lines.at(index));
}

CliPortSession::CliPortSession(CliContext &ctx) : ctx_(ctx)
{
    ProtocolType = 1;
    printer_.BindPrinter(ctx.port, PortWordOf(ctx.port), kPortModelWord, kPortModelWord);
}

CliPortSession::~CliPortSession()
{
    DevPrt_Release();
}

int CliPortSession::open()
{
    // The status stays in the global LastLibStatus, which ioResult later reads for its reason.
    LastLibStatus = PrtLib_PortOpen(ctx_.port);
    // LibPortBusy is treated as success, the same as LibOk.
    if (LastLibStatus == LibOk || LastLibStatus == LibPortBusy)
        return CliOk;
    return CliOpenFailure(ctx_, LastLibStatus);
}

int CliPortSession::checkOpenFirst()
{
    const int status = open();
    // The port is closed whatever the result, so the call that follows can open it itself.
    PrtLib_PortClose();
    return status;
}

int CliPortSession::ioResult(bool failed, const QString &what)
{
    if (!failed)
        return CliOk;
    // An empty what gets a generic "the exchange failed".
    return CliExchangeFailure(ctx_, what.isEmpty() ? QStringLiteral("the exchange failed") : what, LastLibStatus);
}

int RunOnOpenPort(CliContext &ctx, const std::function<int(CliPortSession &port)> &body)
{
    // The session lives until body returns, so the device is released on the failed-open path and
    // after body alike.
    CliPortSession port(ctx);
    if (const int status = port.open(); status != CliOk)
        return status;
    return body(port);
}
