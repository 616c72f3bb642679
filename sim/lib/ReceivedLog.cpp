/*
 * Keeps a bounded in-memory copy of the bytes received and, when a file is open, appends one
 * timestamped hex line per chunk to it.
 */
#include "lib/ReceivedLog.h"

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace sim {

void ReceivedLog::append(QByteArrayView chunk)
{
    bytes_.append(chunk);
    // The buffer grows to twice the capacity before it is cut back to exactly the capacity. With
    // capacity 1024, the cut happens at 2049 bytes and removes the oldest 1025.
    if (bytes_.size() > 2 * capacity_)
        bytes_.remove(0, bytes_.size() - capacity_);
}

QByteArray ReceivedLog::bytes() const
{
    // Between trims the buffer may hold more than the capacity, so only its tail is returned.
    return bytes_.size() > capacity_ ? bytes_.last(capacity_) : bytes_;
}

ChunkLogFile::~ChunkLogFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ChunkLogFile::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The old descriptor is closed only after the new one opens, so a failed open keeps logging to
    // the previous file.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return true;
}

void ChunkLogFile::append(QByteArrayView chunk)
{
    if (fd_ < 0)
        return;
    const QByteArray text = line(chunk);
    // A short write to a local file only happens when the disk is full; the log is then incomplete.
    [[maybe_unused]] const ssize_t written = ::write(fd_, text.constData(), static_cast<size_t>(text.size()));
}

QByteArray ChunkLogFile::line(QByteArrayView chunk)
{
    const QByteArray time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toLatin1();
    return time + ' ' + chunk.toByteArray().toHex(' ').toUpper() + '\n';
}

} // namespace sim
