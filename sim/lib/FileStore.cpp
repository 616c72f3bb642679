/*
 * Keeps printer files in a map keyed by kind and name, each tagged with its storage. The space
 * used is summed from the map whenever it is asked for, so remaining reflects the current files.
 * create checks the kind, append checks room, and store checks both before changing anything.
 */
#include "lib/FileStore.h"

#include <array>

namespace sim {

bool FileStore::isKind(const QByteArray &kind)
{
    static const std::array<QByteArray, 5> kinds{"bitmaps", "labels", "autoform", "fonts", "userfont"};
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

qint64 FileStore::used(int storage) const
{
    qint64 bytes = 0;
    // Any storage other than 0 counts as flash, so storage 2 shares flash's capacity.
    for (const auto &[key, entry] : files_)
        if (index(entry.storage) == index(storage))
            bytes += entry.bytes.size();
    return bytes;
}

bool FileStore::create(const QByteArray &kind, const QByteArray &name, int storage)
{
    if (!isKind(kind))
        return false;
    // An empty file needs no room, so none is checked; a file it replaces is dropped along with
    // its bytes.
    files_[{kind, name}] = Entry{storage, {}};
    return true;
}

bool FileStore::append(const QByteArray &kind, const QByteArray &name, QByteArrayView bytes)
{
    const auto it = files_.find({kind, name});
    // Room is checked against the storage the file was created in.
    if (it == files_.end() || remaining(it->second.storage) < bytes.size())
        return false;
    it->second.bytes.append(bytes);
    return true;
}

bool FileStore::store(const QByteArray &kind, const QByteArray &name, int storage, QByteArrayView bytes)
{
    const std::optional<QByteArray> previous = file(kind, name);
    // The replaced file's bytes count as free space. With 10 bytes left and an old 30-byte file, a
    // 35-byte file still fits.
    const qint64 freed = previous ? previous->size() : 0;
    if (!isKind(kind) || remaining(storage) + freed < bytes.size())
        return false;
    files_[{kind, name}] = Entry{storage, bytes.toByteArray()};
    return true;
}

bool FileStore::remove(const QByteArray &kind, const QByteArray &name)
{
    return files_.erase({kind, name}) != 0;
}

std::optional<QByteArray> FileStore::file(const QByteArray &kind, const QByteArray &name) const
{
    const auto it = files_.find({kind, name});
    return it == files_.end() ? std::nullopt : std::optional(it->second.bytes);
}

QList<QByteArray> FileStore::names(const QByteArray &kind) const
{
    QList<QByteArray> result;
    // The map orders by kind, then by name, so an empty kind lists the kinds in order, each with
    // its names sorted.
    for (const auto &[key, entry] : files_)
        if (kind.isEmpty() || key.first == kind)
            result.append(key.second);
    return result;
}

} // namespace sim
