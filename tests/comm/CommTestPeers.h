#pragma once
// The far ends our printer library talks to in tests: a TCP peer on 127.0.0.1 and a
// pseudo-terminal standing in for a serial line or a USB printer.
#include <QByteArray>
#include <QString>
#include <cstdint>

// A listening socket on 127.0.0.1 (a free port); accept() takes the library's connection,
// which the kernel completes before anyone accepts, so tests need no thread.
class LoopbackPeer {
public:
    explicit LoopbackPeer(int backlog = 4);
    ~LoopbackPeer();
    uint16_t port() const { return port_; }
    QString descriptor() const; // "NET,127.0.0.1:<port>"
    bool accept(int timeoutMs = 2000);
    void send(const QByteArray &bytes);
    // Sends what the connection takes within timeoutMs (never blocks longer, never raises
    // SIGPIPE); the number of bytes sent, -1 once the connection is gone.
    qsizetype sendSome(const QByteArray &bytes, int timeoutMs);
    // Reads until count bytes came or timeoutMs passed.
    QByteArray receive(int count, int timeoutMs = 2000);
    void closeConnection();

private:
    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
};

// A pseudo-terminal pair. The test holds the master; the library opens slavePath(). A slave
// descriptor stays open in the test so the master keeps working across the library's closes.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    QString slavePath() const { return slavePath_; }
    int slaveFd() const { return slave_; }
    void send(const QByteArray &bytes);
    QByteArray receive(int count, int timeoutMs = 2000);
    // Hangs up: both test ends close, so the library's reads see the other end gone.
    void hangUp();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();

private:
    const char *name_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Reads up to count bytes from fd until timeoutMs passes.
QByteArray ReadFromFd(int fd, int count, int timeoutMs);
