/*
 * Starts the trel binary from the build directory and collects its exit code, its stdout as text
 * and as raw bytes, and its stderr. Arguments go either straight to the program or through a
 * generated shell script when they are raw bytes. Small helpers write test files, split output
 * into lines, poll a simulated printer and build key-value lines.
 */
#include "support/TrelProcess.h"
#include "paths/TestPaths.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Only a guard against a hung trel: a run with its pauses takes 8 s under the sanitizers and
// more than twice that while other builds load the machine.
CliRun Finished(QProcess &p, const QString &what)
{
    // If the wait times out, the test fails but whatever output is there is still read.
    EXPECT_TRUE(p.waitForFinished(90000)) << what.toStdString();
    const QByteArray out = p.readAllStandardOutput();
    return {p.exitCode(), QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError()), out};
}

} // namespace

CliRun RunTrel(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TrelBinDir() + QStringLiteral("/trel"), args);
    return Finished(p, args.join(' '));
}

CliRun RunTrelWithByteArgs(const QList<QByteArray> &args)
{
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("run.sh")));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Each argument is single-quoted, and an embedded quote becomes '\'', so it's turns into
    // 'it'\''s'. exec makes the script's exit code the program's own.
    script.write("exec '" + TrelBinDir().toUtf8() + "/trel'");
    // Each argument is taken by value, so replace changes a copy and not the caller's list.
    for (QByteArray arg : args)
        script.write(" '" + arg.replace('\'', "'\\''") + '\'');
    script.write("\n");
    script.close();
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {script.fileName()});
    return Finished(p, QString::fromLatin1(args.join(' ')));
}

QStringList Lines(const QString &text)
{
    // Only '\n' splits lines, so a CR before it stays at the end of the line.
    return text.split('\n', Qt::SkipEmptyParts);
}

QString WriteTestFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile out(folder.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
    out.write(bytes);
    return out.fileName();
}

QByteArray ReceivedBy(const sim::SimPrinter &printer, int expectedSize)
{
    // Polls every 10 ms for up to 3000 ms and then returns whatever has arrived, which may be
    // fewer than expectedSize bytes.
    for (int waited = 0; printer.received().size() < expectedSize && waited < 3000; waited += 10)
        QThread::msleep(10);
    return printer.received();
}

QByteArray Kv(const QByteArray &verbAndArgs)
{
    // The fixed prefix comes first, then the caller's verb and arguments, then CR LF.
    return QByteArray("\x1B\x1C\x26\x20\x56\x31\x20") + verbAndArgs + "\r\n";
}
