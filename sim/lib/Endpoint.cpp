/*
 * Provides two helpers for reading and writing a non-blocking descriptor from the serving thread.
 * Each one waits in waitFor on the descriptor and the waker, so a notified waker ends the wait.
 * Calls that would block or were interrupted are retried.
 */
#include "lib/Endpoint.h"

#include "lib/Waker.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

bool Endpoint::restart(const Waker &waker, int ms)
{
    return waker.sleepFor(ms);
}

ReadResult readSome(int fd, const Waker &waker, QByteArray &chunk, int capacity, int timeoutMs)
{
    // The buffer is sized for the largest read up front, then cut to the bytes actually read, or
    // emptied when nothing came.
    chunk.resize(capacity);
    for (;;) {
        short revents = 0;
        const Wait wait = waitFor(fd, POLLIN, waker, timeoutMs, &revents);
        if (wait == Wait::TimedOut) {
            chunk.clear();
            return ReadResult::Quiet;
        }
        if (wait != Wait::Ready)
            return ReadResult::Stopping;
        const ssize_t got = ::read(fd, chunk.data(), static_cast<size_t>(capacity));
        if (got > 0) {
            chunk.resize(got);
            return ReadResult::Data;
        }
        // A readiness that turns out to be spurious (EAGAIN), or a call cut short by a signal,
        // goes back to waiting instead of counting as a lost client.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        chunk.clear();
        return ReadResult::ClientGone; // end of stream, reset, or a pseudo-terminal whose slave closed (EIO)
    }
}

bool writeAll(int fd, const Waker &waker, QByteArrayView bytes, bool isSocket)
{
    while (!bytes.isEmpty()) {
        if (waitFor(fd, POLLOUT, waker, -1) != Wait::Ready)
            return false;
        const auto size = static_cast<size_t>(bytes.size());
        // With MSG_NOSIGNAL, a socket whose peer has gone fails the call instead of raising
        // SIGPIPE. A pseudo-terminal is not a socket, so it takes write.
        const ssize_t sent = isSocket ? ::send(fd, bytes.data(), size, MSG_NOSIGNAL) : ::write(fd, bytes.data(), size);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (sent <= 0)
            return false;
        // A partial write drops the bytes already sent and waits again for the rest.
        bytes = bytes.sliced(sent);
    }
    return true;
}

} // namespace sim
