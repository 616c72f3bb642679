#pragma once
// Progress of long transfers: a one-line bar, and lines that follow several printers, drawn on
// a terminal only (a script reading stderr sees errors and warnings alone).
#include "cli/CliCommand.h"
#include <QString>
#include <QTextStream>

// Whether the stream writes to a terminal (stderr, the only stream progress goes to).
bool IsTerminal(QTextStream &stream);

// A line of progress: on err when it is a terminal, else a --verbose note.
void CliProgressLine(CliContext &ctx, const QString &line);

class CliProgressBar {
public:
    // Draws nothing unless enabled; enabled, it draws the bar at 0 % at once.
    CliProgressBar(QTextStream &err, bool enabled, qint64 totalBytes);
    // "[#####.....]  45%  46/102 KB  9.8 KB/s  0:06 left", redrawn in place.
    void show(qint64 doneBytes);
    // The last state and a line end.
    void finish(qint64 doneBytes);
    // The text of the bar for doneBytes after elapsedMs.
    static QString text(qint64 doneBytes, qint64 totalBytes, qint64 elapsedMs);

private:
    QTextStream &err_;
    bool enabled_;
    qint64 total_;
    qint64 startMs_;
};
