/*
 * Writes every error, warning and note as a single line on err, headed "trel COMMAND: ". It
 * records the first failure in ctx.failure for --json and the run's closing check. CliMessages
 * maps the utility's message boxes onto these same lines, so functions written for the window
 * report through one path.
 */
#include "cli/CliReport.h"
#include "comm/PrinterLibrary.h"

namespace {

// Window texts may hold line breaks; an error stays one line.
QString OneLine(const QString &text)
{
    return text.simplified();
}

void Remember(CliContext &ctx, int exitCode, const QString &message)
{
    // Only the first failure is kept; later ones are printed but not recorded.
    if (!ctx.failure)
        ctx.failure = CliFailureRecord{exitCode, message};
}

QString LineAbout(const QString &printer, const QString &what, const QString &why)
{
    // e.g. printer "COM1", what "cannot open the port", why "timed out" gives "COM1: cannot open
    // the port: timed out"; an empty printer drops the head.
    QString message = printer.isEmpty() ? QString() : printer + QStringLiteral(": ");
    message += OneLine(what);
    if (!why.isEmpty())
        message += QStringLiteral(": ") + OneLine(why);
    return message;
}

} // namespace

int CliFailureAbout(CliContext &ctx, const QString &printer, int exitCode, const QString &what, const QString &why)
{
    const QString message = LineAbout(printer, what, why);
    ctx.err << "trel " << ctx.command << ": " << message << Qt::endl;
    Remember(ctx, exitCode, message);
    return exitCode;
}

int CliFailure(CliContext &ctx, int exitCode, const QString &what, const QString &why)
{
    return CliFailureAbout(ctx, ctx.port, exitCode, what, why);
}

int CliFailureUnlessTold(CliContext &ctx, int exitCode, const QString &what, const QString &why)
{
    // Any earlier failure suppresses the line, not only one from a message box, but the exit code
    // is still returned.
    return ctx.failure ? exitCode : CliFailure(ctx, exitCode, what, why);
}

void CliWarning(CliContext &ctx, const QString &what, const QString &why)
{
    ctx.err << "trel " << ctx.command << ": " << LineAbout(ctx.port, what, why) << Qt::endl;
}

int CliOpenFailure(CliContext &ctx, int32_t status)
{
    // An open failure already recorded first is not printed again; one that follows a different
    // first failure is still printed.
    if (ctx.failure && ctx.failure->exitCode == CliOpenFailed)
        return CliOpenFailed;
    return CliFailure(ctx, CliOpenFailed, QStringLiteral("cannot open the port"), OpenFailureReason(status, ctx.port));
}

int CliExchangeFailure(CliContext &ctx, const QString &what, int32_t status)
{
    return CliFailure(ctx, CliIoFailed, what, PortStatusReason(status));
}

int CliNoReply(CliContext &ctx, const QString &what)
{
    return CliFailure(ctx, CliIoFailed, what, QStringLiteral("the printer did not answer, or its answer was cut"));
}

void CliNote(CliContext &ctx, const QString &text)
{
    if (ctx.options.verbose)
        ctx.err << "trel " << ctx.command << ": " << OneLine(text) << Qt::endl;
}

void CliMessages::showInfo(const QString &, const QString &text)
{
    // The notice is kept in its one-line form even without --verbose, so a caller can quote it as
    // a reason.
    lastNotice_ = OneLine(text);
    CliNote(ctx_, text);
}

void CliMessages::showError(const QString &, const QString &text)
{
    CliFailure(ctx_, CliIoFailed, text);
}

bool CliMessages::askOkCancel(const QString &, const QString &text)
{
    // Without --yes the answer is Cancel; either way the question and its answer are printed on
    // err.
    const bool ok = ctx_.options.yes;
    ctx_.err << "trel " << ctx_.command << ": " << OneLine(text) << (ok ? " [OK: --yes]" : " [Cancel: no --yes]")
             << Qt::endl;
    return ok;
}

void CliMessages::showMsgBox(const QString &, const QString &text)
{
    CliNote(ctx_, text);
}

void CliMessages::showOpenFailure(const QString &, const QString &, int32_t status)
{
    CliOpenFailure(ctx_, status);
}
