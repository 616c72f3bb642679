#pragma once
// A one-line progress bar for long transfers, drawn on a terminal only.
#include <QString>
#include <QTextStream>

// Whether the stream writes to a terminal (stderr, the only stream progress goes to).
bool IsTerminal(QTextStream &stream);

class CliProgressBar {
public:
    // Draws nothing unless enabled.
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
