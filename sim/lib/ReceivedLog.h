#pragma once
// What the printer received: the last bytes in memory for tests to inspect, and optionally
// one line per received chunk in a file ("yyyy-MM-ddTHH:mm:ss.zzz 1B 1C ...").
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sim {

class ReceivedLog {
public:
    static constexpr qsizetype DefaultCapacity = 1024 * 1024;

    explicit ReceivedLog(qsizetype capacity = DefaultCapacity) : capacity_(capacity) {}
    void append(QByteArrayView chunk);
    // The last `capacity` bytes received.
    QByteArray bytes() const;
    void clear() { bytes_.clear(); }

private:
    qsizetype capacity_;
    QByteArray bytes_; // up to twice the capacity, so trimming is rare
};

class ChunkLogFile {
public:
    ChunkLogFile() = default;
    ChunkLogFile(const ChunkLogFile &) = delete;
    ChunkLogFile &operator=(const ChunkLogFile &) = delete;
    ~ChunkLogFile();

    // Appends to the file; several printers may share one file (each line is one write).
    bool open(const QString &path);
    void append(QByteArrayView chunk);
    static QByteArray line(QByteArrayView chunk);

private:
    int fd_ = -1;
};

} // namespace sim
