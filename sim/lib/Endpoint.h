#pragma once
// Where a printer's one client connects: a TCP listener or a pseudo-terminal. Used by the
// serving thread only; every wait ends when the waker is notified.
#include <QByteArray>
#include <QByteArrayView>

namespace sim {

class Waker;

enum class ReadResult { Data, ClientGone, Stopping, Quiet };

class Endpoint {
public:
    virtual ~Endpoint() = default;

    // Waits for a client (on a pseudo-terminal: until it sends something); false when stopping.
    virtual bool awaitClient(const Waker &waker) = 0;
    // Quiet: nothing arrived within timeoutMs (-1: wait as long as it takes).
    virtual ReadResult read(const Waker &waker, QByteArray &chunk, int timeoutMs) = 0;
    // False when the client has gone or the printer is stopping.
    virtual bool write(const Waker &waker, QByteArrayView bytes) = 0;
    // Ends the connection; clientGone is false when the printer drops a client that is still there.
    virtual void endSession(bool clientGone) = 0;
    // The printer restarts: nobody can connect for ms milliseconds. False when stopping.
    virtual bool restart(const Waker &waker, int ms);

protected:
    static constexpr int ReadChunk = 4096;
};

// Reads or writes on a non-blocking descriptor, waiting in poll(2) while it would block.
ReadResult readSome(int fd, const Waker &waker, QByteArray &chunk, int capacity, int timeoutMs = -1);
bool writeAll(int fd, const Waker &waker, QByteArrayView bytes, bool isSocket);

} // namespace sim
