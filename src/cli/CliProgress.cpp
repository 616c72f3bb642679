/*
 * Draws a transfer progress bar on stderr, redrawn in place with a carriage return. It also sends
 * progress lines to the terminal, or to --verbose notes when stderr is not a terminal. The bar
 * measures elapsed time from its construction and derives the rate and the time left from the
 * bytes done.
 */
#include "cli/CliProgress.h"
#include "cli/CliReport.h"
#include "core/Pause.h"
#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;

QString Duration(qint64 seconds)
{
    // Minutes and zero-padded seconds, e.g. 125 s gives "2:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

bool IsTerminal(QTextStream &)
{
    // The stream argument is not looked at; only the process's stderr is tested.
    return isatty(STDERR_FILENO) == 1;
}

void CliProgressLine(CliContext &ctx, const QString &line)
{
    if (IsTerminal(ctx.err))
        ctx.err << line << Qt::endl;
    else
        CliNote(ctx, line);
}

// The total is raised to at least 1, so the divisions in text never divide by zero.
CliProgressBar::CliProgressBar(QTextStream &err, bool enabled, qint64 totalBytes)
    : err_(err), enabled_(enabled), total_(qMax<qint64>(1, totalBytes)), startMs_(NowMs())
{
    // The first frame is the start, however far the transfer got before the first redraw.
    show(0);
}

QString CliProgressBar::text(qint64 doneBytes, qint64 totalBytes, qint64 elapsedMs)
{
    const qint64 done = qBound<qint64>(0, doneBytes, totalBytes);
    // e.g. 47104 of 104448 bytes fills 47104*30/104448 = 13 cells and shows 47104*100/104448 = 45
    // %; KB figures round up.
    const int filled = int(done * kBarWidth / totalBytes);
    const double rate = elapsedMs > 0 ? done * 1000.0 / elapsedMs : 0.0; // bytes per second
    // Before any bytes have moved the rate is 0, and the time left shows "-:--".
    const QString left = rate > 0 ? Duration(qint64((totalBytes - done) / rate)) : QStringLiteral("-:--");
    return QStringLiteral("[%1%2] %3%  %4/%5 KB  %6 KB/s  %7 left")
        .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
        .arg(done * 100 / totalBytes, 3)
        .arg((done + 1023) / 1024)
        .arg((totalBytes + 1023) / 1024)
        .arg(rate / 1024.0, 0, 'f', 1)
        .arg(left);
}

void CliProgressBar::show(qint64 doneBytes)
{
    if (enabled_)
        err_ << '\r' << text(doneBytes, total_, NowMs() - startMs_) << Qt::flush;
}

void CliProgressBar::finish(qint64 doneBytes)
{
    if (!enabled_)
        return;
    show(doneBytes);
    err_ << Qt::endl;
}
