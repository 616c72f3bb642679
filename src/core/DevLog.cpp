#include "core/DevLog.h"
#include "core/Messages.h"
#include "core/mdlGlobal.h"
#include <QDir>
#include <QFile>

QString DevLog::logFolder(const QString &baseFolder)
{
    return baseFolder + QStringLiteral("Log/DebugLog/");
}

QString DevLog::logFileName(const QDate &day)
{
    return QStringLiteral("logfile") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

QByteArray DevLog::logLine(const QDateTime &when, const QString &text)
{
    return (when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(':') + text + LineBreak).toUtf8();
}

bool DevLog::append(const QString &baseFolder, const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = logFolder(baseFolder);
    const QByteArray line = logLine(now, text);

    std::unique_lock lock(mutex_);
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    const QString path = folder + logFileName(now.date());
    if (write(path, line))
        return true;
    const bool firstFailure = !failureReported_;
    failureReported_ = true;
    lock.unlock();
    // Reported outside the lock: the message box may run an event loop that logs again.
    if (firstFailure)
        Messages::current().showError(MsgCaptionError, QStringLiteral("Cannot write the developer log ") + path);
    return false;
}

bool DevLog::write(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // One write call per line: the file is opened for appending, so lines of the two
    // writers (each with its own lock) land whole even when both write the same file.
    const bool written = file.write(line) == line.size() && file.flush();
    file.close();
    return written;
}

QString RunTimeLogText(const QDateTime &when)
{
    return QStringLiteral("运行时间:") + when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss-zzz"));
}
