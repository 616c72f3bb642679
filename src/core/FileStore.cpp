#include "core/FileStore.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace {

// A holder keeps the lock for one read and one write of a small file; this long means it hangs.
constexpr int LockWaitMs = 30000;
// Short polls, so a writer that keeps taking the lock in a loop cannot starve another for long.
constexpr int LockPollMs = 5;

void MakeFolderOf(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

FileBytes ReadStoredFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {ReadOutcome::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {ReadOutcome::Failed, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadOutcome::Failed, {}};
    return {ReadOutcome::Read, bytes};
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // Writes are buffered, so a full disk shows only when the buffer goes out, and commit()
    // does not treat a failure there as one: it would put a short file in the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail();
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail();
}

bool ReplaceFile(const QString &path, const QByteArray &bytes)
{
    MakeFolderOf(path);
    return WriteWholeFile(path, bytes);
}

FileUpdateLock::FileUpdateLock(const QString &path) : lock_(path + QStringLiteral(".lock"))
{
    MakeFolderOf(path);
    const QDeadlineTimer deadline(LockWaitMs);
    while (!lock_.tryLock(0) && lock_.error() == QLockFile::LockFailedError && !deadline.hasExpired())
        QThread::msleep(LockPollMs);
}
