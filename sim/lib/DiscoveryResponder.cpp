/*
 * Answers the UDP printer discovery for one simulated printer. start binds the printer's address
 * and, for a 127.x address, also the loopback broadcast address on the same port, then runs serve
 * on its own thread, which answers each exact request with reply(). setReply may swap the text
 * while the thread runs, guarded by mutex_. stop wakes and joins the thread before closing the
 * sockets.
 */
#include "lib/DiscoveryResponder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

const QByteArray Request = QByteArrayLiteral("getval \"printer_message\"");
constexpr char LoopbackBroadcast[] = "127.255.255.255";

// A UDP socket bound to address:port, shared with the other printers listening there; port
// 0 takes a free port and stores it.
int bindUdp(const QString &address, quint16 &port, QString &error)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets several simulated printers bind the same address and port.
    const int on = 1;
    socklen_t length = sizeof local;
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr) != 1 || fd < 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        error = QStringLiteral("discovery %1:%2: %3").arg(address).arg(port).arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // For port 0, getsockname has filled in the port the system chose, which start then reuses for
    // the broadcast socket.
    port = ntohs(local.sin_port);
    return fd;
}

QByteArray replyText(const QString &address, const QString &name, DiscoveryFormat format)
{
    // AddressAndName answers with just the address and name lines; the other format puts fixed
    // lines between them.
    if (format == DiscoveryFormat::AddressAndName)
        return address.toLatin1() + "\r\n" + name.toUtf8() + "\r\n";
    return address.toLatin1() + "\r\n255.0.0.0\r\n127.0.0.1\r\n00:00:00:00:00:00\r\n9100\r\nDHCP off\r\nV1.0\r\n" +
           name.toUtf8() + "\r\n";
}

} // namespace

DiscoveryResponder::~DiscoveryResponder()
{
    stop();
}

bool DiscoveryResponder::start(const QString &address, quint16 port, const QString &name, DiscoveryFormat format)
{
    std::lock_guard lock(mutex_);
    // A second start while the thread runs is refused and leaves the current sockets alone.
    if (thread_.joinable())
        return false;
    unicast_ = bindUdp(address, port, error_);
    if (unicast_ < 0)
        return false;
    if (address.startsWith(QLatin1String("127."))) {
        // port already holds the resolved port here, so the broadcast socket shares it even when 0
        // was asked for.
        broadcast_ = bindUdp(QLatin1String(LoopbackBroadcast), port, error_);
        if (broadcast_ < 0) {
            ::close(unicast_);
            unicast_ = -1;
            return false;
        }
    }
    port_ = port;
    defaultReply_ = replyText(address, name, format);
    thread_ = std::thread(&DiscoveryResponder::serve, this);
    return true;
}

void DiscoveryResponder::stop()
{
    // Joining before closing keeps the sockets open while serve may still poll them. stop can run
    // twice, because the thread is then no longer joinable and closed descriptors are -1.
    waker_.notify();
    if (thread_.joinable())
        thread_.join();
    for (int *fd : {&unicast_, &broadcast_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

QString DiscoveryResponder::errorString() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void DiscoveryResponder::setReply(const QByteArray &reply)
{
    std::lock_guard lock(mutex_);
    customReply_ = reply;
}

QByteArray DiscoveryResponder::reply() const
{
    std::lock_guard lock(mutex_);
    // An empty custom reply falls back to the default, so setReply with an empty array restores
    // it.
    return customReply_.isEmpty() ? defaultReply_ : customReply_;
}

void DiscoveryResponder::serve()
{
    pollfd fds[3] = {{waker_.fd(), POLLIN, 0}, {unicast_, POLLIN, 0}, {broadcast_, POLLIN, 0}};
    // The waker is entry 0 and only wakes the loop; the broadcast entry is polled only when that
    // socket exists.
    const nfds_t count = broadcast_ >= 0 ? 3 : 2;
    while (!waker_.notified()) {
        // An interrupted poll retries; any other poll error ends the thread.
        if (::poll(fds, count, -1) < 0 && errno != EINTR)
            return;
        for (nfds_t i = 1; i < count; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            char buffer[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (n != Request.size() || QByteArrayView(buffer, n) != Request)
                continue; // a printer ignores anything but the exact request
            // Answer from the printer's own address, as a printer does, also to a broadcast.
            const QByteArray answer = reply();
            ::sendto(unicast_, answer.constData(), static_cast<size_t>(answer.size()), 0,
                     reinterpret_cast<sockaddr *>(&from), fromLength);
            ++answered_;
        }
    }
}

} // namespace sim
