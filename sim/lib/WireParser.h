#pragma once
// Splits the byte stream a printer receives into commands. Bytes may arrive cut anywhere;
// an incomplete command waits for more bytes, and bytes that start no command are print
// data, skipped so the parser finds the next command.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace sim {

struct Command {
    enum class Kind { PrintData, GetVal, SetVal, Do, GetKey, SetKey, Probe, GetVersion, ReadBlock, WriteBlock };
    Kind kind = Kind::PrintData;
    QByteArray name;        // getval/setval key or do action, without its quotes
    QList<QByteArray> args; // setval: the value; do: the arguments, without their quotes
    int zone = 0;           // key frames
    int id = 0;
    int length = 0;
    QByteArray data; // setkey value, written block, or the print data
};

class WireParser {
public:
    // Longest key-value line waited for; longer unterminated input is taken as print data.
    static constexpr qsizetype MaxLineLength = 64 * 1024;

    void append(QByteArrayView bytes);
    // The next complete command, or nothing until more bytes arrive.
    std::optional<Command> next();
    // Forgets a half-received command (a new connection starts a new stream).
    void reset();
    qsizetype pendingSize() const { return buffer_.size(); }

private:
    QByteArray buffer_;
};

} // namespace sim
