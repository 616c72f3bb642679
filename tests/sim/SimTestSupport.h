#pragma once
// Wire bytes written out by hand and a raw client, so the tests check the virtual printer
// against the byte layouts themselves rather than against any builder.
#include <QByteArray>
#include <QString>
#include <ostream>

// Failure messages show bytes as hex pairs and texts as text.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '[' << bytes.toHex(' ').toStdString() << ']';
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace simtest {

// ESC FS & SP V 1 SP, the text, CR LF.
QByteArray kvLine(const QByteArray &text);
QByteArray getKeyFrame(int zone, int id, int length);
QByteArray setKeyFrame(int zone, int id, const QByteArray &value);
QByteArray hex(const char *pairs); // "1B 1C 26" -> bytes

// A client of a printer's TCP port or pseudo-terminal, with blocking reads under a deadline.
class WireClient {
public:
    static WireClient tcp(quint16 port, const char *address = "127.0.0.1");
    static WireClient pty(const QString &path);
    WireClient(WireClient &&other) noexcept;
    WireClient &operator=(WireClient &&) = delete;
    ~WireClient();

    bool isOpen() const { return fd_ >= 0; }
    void send(const QByteArray &bytes) const;
    // Reads until count bytes arrived or no byte came for timeoutMs.
    QByteArray read(qsizetype count, int timeoutMs = 3000) const;
    // Everything that arrives until nothing came for quietMs.
    QByteArray readUntilQuiet(int quietMs = 200) const;
    // True when the other side closed the connection within timeoutMs.
    bool closedByPeer(int timeoutMs = 3000) const;
    void close();

private:
    explicit WireClient(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace simtest
