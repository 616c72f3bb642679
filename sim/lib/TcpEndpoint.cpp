/*
 * Serves one TCP client at a time on a non-blocking IPv4 listener. `listen` opens the socket
 * through `openListener`, which turns port 0 into the port the kernel picked and writes it back,
 * so `port()` reports the real one. `awaitClient` blocks until a connection arrives or the waker
 * ends the wait, and `read` and `write` then work on that client. `restart` closes only the
 * listener so that new connects are refused for a while, then reopens it on the same resolved
 * port. `endSession` closes only the client, so the next client can be accepted.
 */
#include "lib/TcpEndpoint.h"

#include "lib/Waker.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int Backlog = 16;

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
QString failure(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

std::unique_ptr<TcpEndpoint> TcpEndpoint::listen(const QString &address, quint16 port, QString *error)
{
    const int fd = openListener(address, port, error);
    return fd < 0 ? nullptr : std::unique_ptr<TcpEndpoint>(new TcpEndpoint(fd, address, port));
}

int TcpEndpoint::openListener(const QString &address, quint16 &port, QString *error)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    // Only a dotted IPv4 address parses here, so a host name such as "localhost" fails without a
    // socket being opened.
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &socketAddress.sin_addr) != 1) {
        if (error)
            *error = QStringLiteral("not an IPv4 address: %1").arg(address);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    socklen_t length = sizeof socketAddress;
    // The chain stops at the first failing call, so errno belongs to that call. SO_REUSEADDR lets
    // `restart` bind the same port again while earlier connections still linger, and `getsockname`
    // reads back the port the kernel chose.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&socketAddress), sizeof socketAddress) != 0 ||
        ::listen(fd, Backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&socketAddress), &length) != 0) {
        if (error)
            *error = failure("listen");
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // With port 0 the kernel's choice (say 45123) goes back through the reference into `port_`, so
    // a later `restart` reopens 45123 and not some other free port.
    port = ntohs(socketAddress.sin_port);
    return fd;
}

TcpEndpoint::TcpEndpoint(int listener, QString address, quint16 port)
    : listener_(listener), address_(std::move(address)), port_(port)
{
}

TcpEndpoint::~TcpEndpoint()
{
    endSession(true);
    if (listener_ >= 0)
        ::close(listener_);
}

bool TcpEndpoint::awaitClient(const Waker &waker)
{
    // A timeout of -1 waits without limit. Any result other than Ready, such as the waker firing,
    // ends the wait with false.
    while (waitFor(listener_, POLLIN, waker, -1) == Wait::Ready) {
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client_ < 0)
            continue; // the client gave up before we took it
        // Replies are small and paced; send each piece at once.
        const int noDelay = 1;
        ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        return true;
    }
    return false;
}

ReadResult TcpEndpoint::read(const Waker &waker, QByteArray &chunk, int timeoutMs)
{
    return readSome(client_, waker, chunk, ReadChunk, timeoutMs);
}

bool TcpEndpoint::write(const Waker &waker, QByteArrayView bytes)
{
    return writeAll(client_, waker, bytes, true);
}

// If the waker cuts the sleep short, the listener stays closed and the method returns false.
bool TcpEndpoint::restart(const Waker &waker, int ms)
{
    ::close(listener_);
    listener_ = -1;
    if (!waker.sleepFor(ms))
        return false;
    // `port_` already holds the resolved port. No error text is kept, so a failure shows only as
    // `listener_` staying -1.
    listener_ = openListener(address_, port_, nullptr);
    return listener_ >= 0;
}

// The listener stays open, whatever the flag says.
void TcpEndpoint::endSession(bool)
{
    if (client_ >= 0)
        ::close(client_);
    client_ = -1;
}

} // namespace sim
