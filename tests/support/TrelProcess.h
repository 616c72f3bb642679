#pragma once
// Running the `trel` program from end-to-end tests, and reading what a virtual printer got.
#include "lib/SimPrinter.h"
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct CliRun {
    int exitCode = -1;
    QString out, err;
    QByteArray outBytes; // stdout as the program wrote it
};

// Runs build/bin/trel with the arguments and waits for it (20 s at most).
CliRun RunTrel(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// As RunTrel with arguments given as bytes, which need not be valid in the locale's encoding
// (a Latin-1 "Caf\xE9"): they reach the program through a shell script holding them.
CliRun RunTrelWithByteArgs(const QList<QByteArray> &args);

// Writes a file of the test's folder for a command to read; its path.
QString WriteTestFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes);

// The lines of a program's output, without empty ones.
QStringList Lines(const QString &text);

// The printer handles what it receives on its own thread, after `trel` may already have
// exited: waits (at most 3 s) until expectedSize bytes are there.
QByteArray ReceivedBy(const sim::SimPrinter &printer, int expectedSize);

// A key-value line as the printer must receive it: prefix, the verb and its arguments, CR LF.
QByteArray Kv(const QByteArray &verbAndArgs);
inline QByteArray GetLine(const char *key)
{
    return Kv(QByteArray("getval \"") + key + "\"");
}
inline QByteArray SetLine(const char *key, const char *value)
{
    return Kv(QByteArray("setval \"") + key + "\" \"" + value + "\"");
}
inline QByteArray DoLine(const char *action)
{
    return Kv(QByteArray("do \"") + action + "\"");
}
