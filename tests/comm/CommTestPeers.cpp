/*
 * Test-side ends for the printer library's ports: a loopback TCP listener that keeps one accepted
 * connection for the test to write to and read from, a pseudo-terminal whose master the test
 * drives while the library opens the slave path, and a guard that sets an environment variable and
 * then puts back its earlier state. Both peers write through WriteAll and read through ReadFromFd.
 * ReadFromFd polls against one deadline, so a silent library gives a short result instead of a
 * hang. Closed descriptors are kept as -1, so closeConnection and hangUp can run again, as the
 * destructors do.
 */
#include "CommTestPeers.h"
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Loops because write may take fewer bytes than asked; a zero or negative return throws instead of
// spinning forever.
void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("test peer write failed");
        done += n;
    }
}

} // namespace

QByteArray ReadFromFd(int fd, int count, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole read: each poll gets only the time still left, so many small
    // chunks cannot stretch the wait past timeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray got;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, POLLIN, 0};
        // A spent deadline, a poll timeout or a poll error all stop the loop; the caller gets what
        // arrived so far and compares lengths itself.
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0)
            break;
        char chunk[4096];
        // Never asks for more than is still missing, so bytes past count stay queued for the next
        // receive; with count 10 and 4 bytes already got, at most 6 are read.
        const ssize_t n = ::read(fd, chunk, std::min<qsizetype>(sizeof chunk, count - got.size()));
        // 0 means the other end closed; the partial result is returned as is.
        if (n <= 0)
            break;
        got.append(chunk, n);
    }
    return got;
}

LoopbackPeer::LoopbackPeer(int backlog)
{
    // The zeroed address has port 0, so bind takes a free loopback port, and getsockname then
    // reads the chosen port back into address.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener_, backlog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("loopback listener failed");
    // sin_port is in network byte order, hence ntohs.
    port_ = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    closeConnection();
    ::close(listener_);
}

QString LoopbackPeer::descriptor() const
{
    return QStringLiteral("NET,127.0.0.1:%1").arg(port_);
}

bool LoopbackPeer::accept(int timeoutMs)
{
    // Drops any earlier connection first, so at most one connection is live; on timeout or accept
    // failure the result is false and connection_ stays or becomes -1.
    closeConnection();
    pollfd entry{listener_, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return false;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
}

void LoopbackPeer::send(const QByteArray &bytes)
{
    WriteAll(connection_, bytes);
}

qsizetype LoopbackPeer::sendSome(const QByteArray &bytes, int timeoutMs)
{
    pollfd entry{connection_, POLLOUT, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return 0;
    const ssize_t n = ::send(connection_, bytes.constData(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // EAGAIN from the non-blocking send counts as 0 bytes sent, not as an error; any other failure
    // gives -1, which the header calls the connection being gone.
    return n >= 0 ? n : (errno == EAGAIN ? 0 : -1);
}

QByteArray LoopbackPeer::receive(int count, int timeoutMs)
{
    return ReadFromFd(connection_, count, timeoutMs);
}

void LoopbackPeer::closeConnection()
{
    if (connection_ >= 0)
        ::close(connection_);
    connection_ = -1;
}

PtyPair::PtyPair()
{
    // grantpt and unlockpt must both succeed before the slave name can be opened.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("pseudo-terminal failed");
    slavePath_ = QString::fromLocal8Bit(::ptsname(master_));
    // The test opens its own slave descriptor too, so the master keeps working while the library
    // opens and closes the same path.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PtyPair::~PtyPair()
{
    hangUp();
}

void PtyPair::send(const QByteArray &bytes)
{
    WriteAll(master_, bytes);
}

QByteArray PtyPair::receive(int count, int timeoutMs)
{
    return ReadFromFd(master_, count, timeoutMs);
}

void PtyPair::hangUp()
{
    // Each end is closed and set to -1, so the destructor's later hangUp closes nothing twice.
    for (int *fd : {&master_, &slave_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : name_(name), previous_(qgetenv(name)), hadPrevious_(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (hadPrevious_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}
