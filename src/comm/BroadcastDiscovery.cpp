/*
 * Sends a UDP discovery request by IPv4 broadcast and collects replies until the network goes
 * quiet, time runs out or a cancel is raised. Run opens a non-blocking broadcast socket and sends
 * the request, either to the configured address or out of each up, broadcast-capable, non-loopback
 * interface. A Collection then receives datagrams, handing each to the caller and counting
 * receives that brought nothing new. ParseReply splits a reply into lines and accepts it only when
 * its first line is an IPv4 address. The ports and the broadcast address are read from an INI
 * file's Network section and kept in a mutex-guarded global.
 */
#include "comm/BroadcastDiscovery.h"

#include "core/IniFile.h"
#include "core/Pause.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace BroadcastDiscovery {

namespace {

// The receive buffer is this large so a datagram is never cut short.
constexpr int LargestDatagram = 65535;

// Reads errno, so it must come straight after the failing call.
QString systemError(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Closes the socket however the collection ends.
class Socket {
public:
    // fd_ is -1 when socket() failed, which openForBroadcast reports. Non-blocking, so a recvfrom
    // with nothing waiting returns EAGAIN instead of hanging.
    Socket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

QString openForBroadcast(const Socket &socket)
{
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (socket.fd() < 0)
        return systemError("socket");
    if (::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return systemError("broadcast");
    // local has port 0 from value-initialisation, so the system picks a port and replies come back
    // to it.
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return systemError("bind");
    return {};
}

sockaddr_in target(in_addr_t address, quint16 port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    return to;
}

// The limited broadcast leaves by one interface only unless told which, so it is sent once
// per attached IPv4 network with that interface named.
bool sendOutOf(int fd, const QByteArray &request, unsigned interfaceIndex, in_addr source, quint16 port)
{
    // The IP_PKTINFO control message names the interface index and source address. True only when
    // the whole request was sent.
    sockaddr_in to = target(htonl(INADDR_BROADCAST), port);
    iovec data{const_cast<char *>(request.constData()), static_cast<size_t>(request.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(interfaceIndex);
    info.ipi_spec_dst = source;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return ::sendmsg(fd, &message, 0) == request.size();
}

bool sendTo(int fd, const QByteArray &request, in_addr_t address, quint16 port)
{
    const sockaddr_in to = target(address, port);
    return ::sendto(fd, request.constData(), static_cast<size_t>(request.size()), 0,
                    reinterpret_cast<const sockaddr *>(&to), sizeof to) == request.size();
}

QString sendToEveryNetwork(int fd, const QByteArray &request, quint16 port)
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return systemError("interfaces");
    // Interface indices already used, so an interface listed with several IPv4 addresses sends
    // only once.
    std::set<unsigned> sentOn;
    for (const ifaddrs *entry = interfaces; entry; entry = entry->ifa_next) {
        const bool usable = entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
                            (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_BROADCAST) &&
                            !(entry->ifa_flags & IFF_LOOPBACK);
        const unsigned index = usable ? ::if_nametoindex(entry->ifa_name) : 0;
        if (index == 0 || sentOn.count(index))
            continue;
        const in_addr source = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr;
        if (sendOutOf(fd, request, index, source, port))
            sentOn.insert(index);
    }
    ::freeifaddrs(interfaces);
    // When no per-interface send worked, one plain limited broadcast is tried. Only its failure is
    // an error.
    if (!sentOn.empty() || sendTo(fd, request, htonl(INADDR_BROADCAST), port))
        return {};
    return systemError("send");
}

QString sendRequest(int fd, const Options &options)
{
    const QByteArray request = Request();
    // An empty address means every network. A configured one, trimmed, must be dotted IPv4.
    if (options.broadcastAddress.isEmpty())
        return sendToEveryNetwork(fd, request, options.port);
    in_addr address{};
    if (::inet_pton(AF_INET, options.broadcastAddress.trimmed().toLatin1().constData(), &address) != 1)
        return QStringLiteral("not an IPv4 address: %1").arg(options.broadcastAddress);
    if (!sendTo(fd, request, address.s_addr, options.port))
        return systemError("send");
    return {};
}

enum class Received { Datagram, Nothing, Failed };

Received receiveOne(int fd, Reply &reply, QString &error)
{
    QByteArray buffer(LargestDatagram, Qt::Uninitialized);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t count = ::recvfrom(fd, buffer.data(), static_cast<size_t>(buffer.size()), 0,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (count < 0) {
        // These count as nothing received, so the caller goes back to waiting.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return Received::Nothing;
        error = systemError("receive");
        return Received::Failed;
    }
    buffer.truncate(count);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    reply = Reply{QString::fromLatin1(text), buffer};
    return Received::Datagram;
}

std::mutex settingsMutex;
Settings settings;

// A missing or non-numeric value, 0, or anything above 65535 gives the fallback. "70000" falls
// back; " 9100 " gives 9100.
quint16 portSetting(const QString &path, const char *key, quint16 fallback)
{
    bool ok = false;
    const uint value = IniReadString(path, QStringLiteral("Network"), QLatin1String(key)).trimmed().toUInt(&ok);
    return ok && value > 0 && value <= 65535 ? static_cast<quint16>(value) : fallback;
}

} // namespace

QByteArray Request()
{
    return QByteArrayLiteral("getval \"printer_message\"");
}

QStringList Reply::lines() const
{
    // CRLF becomes LF and one trailing newline is dropped, so "a\r\nb\r\n" gives ["a","b"]. An
    // empty datagram gives one empty line.
    QString text = QString::fromLatin1(datagram);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

std::optional<Printer> ParseReply(const QByteArray &datagram, int nameLine, int minimumLines)
{
    const QStringList lines = Reply{{}, datagram}.lines();
    if (lines.size() < minimumLines)
        return std::nullopt;
    const QString address = lines[0].trimmed();
    in_addr parsed{};
    // inet_pton stops at a NUL byte, so "1.2.3.4\0junk" would pass without this check.
    if (address.contains(QChar(0)) || ::inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    // value() gives an empty name when nameLine is past the end.
    return Printer{address, lines.value(nameLine).trimmed()};
}

std::optional<Printer> ParsePrinterDiscoveryReply(const QByteArray &datagram)
{
    constexpr int NameLine = 1;
    // Only the address line is required, so a reply without a name line is accepted with an empty
    // name.
    return ParseReply(datagram, NameLine, 1);
}

namespace {

// One receive of the collection: waits up to its time-out (or the collection's end) for a new
// reply, handing on every datagram that arrives meanwhile; a repeated one does not end the
// wait. True when a new reply came.
class Collection {
public:
    // The overall end is limitReceives × receiveTimeoutMs from now: 5 receives of 1000 ms give 5
    // seconds.
    Collection(int fd, const Options &options, const std::function<void(const Reply &)> &onReply)
        : fd_(fd), options_(options), onReply_(onReply),
          endMs_(NowMs() + static_cast<long long>(options.limitReceives) * options.receiveTimeoutMs)
    {
    }

    bool cancelled() const { return options_.cancel && options_.cancel->raised(); }
    bool overdue() const { return NowMs() >= endMs_; }

    bool receive(QString &error)
    {
        // Each receive ends at its own time-out or the overall end, whichever comes first.
        const long long receiveEndMs = std::min(NowMs() + options_.receiveTimeoutMs, endMs_);
        while (error.isEmpty() && !cancelled()) {
            const long long leftMs = receiveEndMs - NowMs();
            // Gives up when no time is left or the wait ends without data, by time-out or cancel.
            if (leftMs <= 0 || WaitForDescriptor(fd_, POLLIN, NowMs() + ScaledMs(static_cast<int>(leftMs)),
                                                 {options_.cancel}) != WaitEnd::Ready)
                return false;
            Reply reply;
            if (receiveOne(fd_, reply, error) != Received::Datagram)
                continue;
            // Replies are keyed by sender and bytes. A duplicate is still handed on but does not
            // end the wait.
            const bool fresh = seen_.insert({reply.sender, reply.datagram}).second;
            Pause(options_.pauseAfterReplyMs);
            onReply_(reply);
            if (fresh)
                return true;
        }
        return false;
    }

private:
    int fd_;
    const Options &options_;
    const std::function<void(const Reply &)> &onReply_;
    long long endMs_;
    std::set<std::pair<QString, QByteArray>> seen_;
};

} // namespace

// An error from opening skips the send and the collection loop, and is returned.
QString Run(const Options &options, const std::function<void(const Reply &)> &onReply)
{
    const Socket socket;
    QString error = openForBroadcast(socket);
    if (error.isEmpty())
        error = sendRequest(socket.fd(), options);
    Collection collection(socket.fd(), options, onReply);
    int quiet = 0;
    // Stops after quietReceives receives in a row with nothing new. With 2: new, nothing, new,
    // nothing, nothing stops at the last one.
    while (error.isEmpty() && quiet < options.quietReceives && !collection.cancelled() && !collection.overdue())
        quiet = collection.receive(error) ? 0 : quiet + 1;
    return error;
}

Settings CurrentSettings()
{
    std::lock_guard lock(settingsMutex);
    // Returns a copy taken under the lock, so a concurrent SetSettings cannot change it.
    return settings;
}

void SetSettings(const Settings &newSettings)
{
    std::lock_guard lock(settingsMutex);
    settings = newSettings;
}

Settings ReadSettings(const QString &optionIniPath)
{
    Settings read;
    // An empty address after trimming means sending out of every network.
    read.broadcastAddress =
        IniReadString(optionIniPath, QStringLiteral("Network"), QStringLiteral("BroadcastAddress")).trimmed();
    read.printerDiscoveryPort = portSetting(optionIniPath, "PrinterDiscoveryPort", PrinterDiscoveryPort);
    read.batchUpdatePort = portSetting(optionIniPath, "BatchUpdatePort", BatchUpdatePort);
    return read;
}

} // namespace BroadcastDiscovery
