#include "support/TrelProcess.h"
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

CliRun RunTrel(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TREL_BIN_DIR "/trel"), args);
    EXPECT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList Lines(const QString &text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}

QByteArray ReceivedBy(const sim::SimPrinter &printer, int expectedSize)
{
    for (int waited = 0; printer.received().size() < expectedSize && waited < 3000; waited += 10)
        QThread::msleep(10);
    return printer.received();
}

QByteArray Kv(const QByteArray &verbAndArgs)
{
    return QByteArray("\x1B\x1C\x26\x20\x56\x31\x20") + verbAndArgs + "\r\n";
}
