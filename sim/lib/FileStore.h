#pragma once
// The files a printer keeps: per kind ("bitmaps", "labels", "autoform", "fonts") and name,
// in RAM (storage 0) or flash (storage 1), each storage with a capacity that shrinks as files
// are stored. A stored file's bytes are what the printer took, byte for byte.
#include <QByteArray>
#include <QList>
#include <map>
#include <optional>
#include <utility>

namespace sim {

class FileStore {
public:
    FileStore(qint64 flashCapacity, qint64 ramCapacity) : capacity_{ramCapacity, flashCapacity}
    {
    }

    qint64 capacity(int storage) const { return capacity_[index(storage)]; }
    qint64 used(int storage) const;
    qint64 remaining(int storage) const { return capacity(storage) - used(storage); }

    // Creates the file empty (replacing one of that name); false when the kind is unknown.
    bool create(const QByteArray &kind, const QByteArray &name, int storage);
    // Appends to an existing file; false when it is gone or the storage has no room.
    bool append(const QByteArray &kind, const QByteArray &name, QByteArrayView bytes);
    // create and append in one; false (nothing stored) when there is no room.
    bool store(const QByteArray &kind, const QByteArray &name, int storage, QByteArrayView bytes);
    bool remove(const QByteArray &kind, const QByteArray &name);
    std::optional<QByteArray> file(const QByteArray &kind, const QByteArray &name) const;
    // Names of a kind in name order; every kind when kind is empty.
    QList<QByteArray> names(const QByteArray &kind = {}) const;

    static bool isKind(const QByteArray &kind);

private:
    struct Entry {
        int storage = 1;
        QByteArray bytes;
    };
    static int index(int storage) { return storage == 0 ? 0 : 1; }

    qint64 capacity_[2];
    std::map<std::pair<QByteArray, QByteArray>, Entry> files_;
};

} // namespace sim
