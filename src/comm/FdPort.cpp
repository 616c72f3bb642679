#include "comm/FdPort.h"
#include "comm/PrinterLibrary.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A peer that floods us is not read beyond this until the library's reads take bytes.
constexpr qsizetype MaxKeptBytes = 1 << 20;

// Twenty character times (10 bits each on an 8N1 line), never less than a packet link's gap.
int ReplyQuietGapFor(const PortTarget &target)
{
    constexpr int charactersOfSilence = 20;
    constexpr int bitsPerCharacter = 10;
    if (target.kind != PortKind::Serial || target.baud <= 0)
        return PrinterLibrary::kPacketReplyQuietGapMs;
    const int serialGap = (charactersOfSilence * bitsPerCharacter * 1000 + target.baud - 1) / target.baud;
    return std::max<int>(PrinterLibrary::kPacketReplyQuietGapMs, serialGap);
}

int MsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point DeadlineIn(int ms)
{
    return Clock::now() + std::chrono::milliseconds(ms);
}

// poll(2) on one descriptor, resumed after signals; > 0 ready, 0 timed out, < 0 failed.
int PollOne(pollfd *entry, int timeoutMs)
{
    const Clock::time_point deadline = DeadlineIn(timeoutMs);
    for (;;) {
        const int ready = ::poll(entry, 1, MsUntil(deadline));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

// A device whose driver has no poll support is always "ready"; resting keeps a wait on it
// from spinning.
void RestBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

int32_t ConnectFailure(int error)
{
    return error == ETIMEDOUT ? LibTimeout : LibConnectionRefused;
}

int32_t DeviceOpenFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return LibNoDevice;
    case EBUSY:
        return LibDeviceBusy;
    default:
        return LibConnectionRefused;
    }
}

bool SerialSpeed(int baud, speed_t *speed)
{
    static const struct {
        int baud;
        speed_t speed;
    } speeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto &entry : speeds) {
        if (entry.baud == baud) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

// Raw bytes both ways: no echo, no line editing, no CR/LF translation. A serial line also
// gets its speed, 8N1 and no flow control; other terminals (a pseudo-terminal standing in
// for a USB printer) keep theirs.
bool MakeRaw(int fd, const speed_t *speed)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    if (speed) {
        settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
        settings.c_cflag |= CS8 | CLOCAL | CREAD;
        settings.c_iflag &= ~(IXON | IXOFF | IXANY);
        ::cfsetispeed(&settings, *speed);
        ::cfsetospeed(&settings, *speed);
    }
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

FdPort::~FdPort()
{
    close();
}

int32_t FdPort::open(const PortTarget &target)
{
    close();
    replyQuietGapMs_ = ReplyQuietGapFor(target);
    return target.kind == PortKind::Network ? openNetwork(target) : openDevice(target);
}

void FdPort::close()
{
    if (restoreTerminal_)
        ::tcsetattr(fd_, TCSANOW, &terminalSettings_);
    restoreTerminal_ = false;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    socket_ = false;
    zeroReadIsClose_ = false;
    peerClosed_ = false;
    pending_.clear();
}

int32_t FdPort::openNetwork(const PortTarget &target)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(target.tcpPort);
    if (::inet_pton(AF_INET, target.host.toLatin1().constData(), &address.sin_addr) != 1)
        return LibBadDescriptor;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return LibConnectionRefused;
    int32_t status = LibOk;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == EINPROGRESS) {
            pollfd entry{fd, POLLOUT, 0};
            const int ready = PollOne(&entry, connectTimeoutMs);
            socklen_t length = sizeof error;
            error = ready == 0 ? ETIMEDOUT : errno;
            if (ready > 0)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        }
        status = error == 0 ? LibOk : ConnectFailure(error);
    }
    if (status != LibOk) {
        ::close(fd);
        return status;
    }
    // Lines are short and a reply is awaited after each: send them at once.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fd_ = fd;
    socket_ = true;
    zeroReadIsClose_ = true;
    return LibOk;
}

int32_t FdPort::openDevice(const PortTarget &target)
{
    speed_t speed{};
    const bool serial = target.kind == PortKind::Serial;
    if (serial && !SerialSpeed(target.baud, &speed))
        return LibBadDescriptor;
    const int fd = ::open(target.devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return DeviceOpenFailure(errno);
    // Two opens of one printer device would interleave their bytes.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return LibDeviceBusy;
    }
    const bool terminal = ::isatty(fd);
    const bool saved = terminal && ::tcgetattr(fd, &terminalSettings_) == 0;
    if ((serial && !terminal) || (terminal && (!saved || !MakeRaw(fd, serial ? &speed : nullptr)))) {
        if (saved)
            ::tcsetattr(fd, TCSANOW, &terminalSettings_);
        ::close(fd);
        return LibConnectionRefused;
    }
    restoreTerminal_ = terminal;
    fd_ = fd;
    zeroReadIsClose_ = terminal;
    return LibOk;
}

int32_t FdPort::write(const uint8_t *data, int32_t count)
{
    if (fd_ < 0)
        return LibNotOpen;
    int32_t sent = 0;
    Clock::time_point stallDeadline = DeadlineIn(writeStallMs);
    while (sent < count) {
        const int left = MsUntil(stallDeadline);
        // A socket whose printer has closed the connection still takes the bytes into its
        // buffer; the printer never sees them, so the write fails instead of passing for sent.
        pollfd entry{fd_, static_cast<short>(socket_ ? POLLOUT | POLLRDHUP : POLLOUT), 0};
        const int ready = left > 0 ? PollOne(&entry, left) : 0;
        if (ready == 0)
            return LibTimeout;
        if (ready < 0)
            return LibWriteFailed;
        if (entry.revents & POLLRDHUP)
            return LibPeerClosed;
        if (!(entry.revents & POLLOUT))
            return (entry.revents & POLLHUP) ? LibPeerClosed : LibWriteFailed;
        const ssize_t n =
            socket_ ? ::send(fd_, data + sent, count - sent, MSG_NOSIGNAL) : ::write(fd_, data + sent, count - sent);
        if (n > 0) {
            sent += static_cast<int32_t>(n);
            stallDeadline = DeadlineIn(writeStallMs);
        } else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            return LibPeerClosed;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return LibWriteFailed;
        } else {
            RestBriefly();
        }
    }
    return LibOk;
}

namespace {

// Bytes a socket holds that have not been sent yet; 0 when it cannot tell.
int UnsentBytes(int fd)
{
    int unsent = 0;
    return ::ioctl(fd, SIOCOUTQNSD, &unsent) == 0 ? unsent : 0;
}

// With a low mark of one byte a socket reports itself writable only once it has sent
// everything, so a poll waits for that instead of for room in the buffer. 0 restores the
// system's default.
void SetUnsentLowMark(int fd, int bytes)
{
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes);
}

} // namespace

int32_t FdPort::waitSent()
{
    if (fd_ < 0)
        return LibNotOpen;
    if (!socket_)
        return LibOk;
    SetUnsentLowMark(fd_, 1);
    int32_t status = LibOk;
    Clock::time_point stallDeadline = DeadlineIn(writeStallMs);
    for (int unsent = UnsentBytes(fd_); unsent > 0 && status == LibOk;) {
        pollfd entry{fd_, POLLOUT | POLLRDHUP, 0};
        const int left = MsUntil(stallDeadline);
        const int ready = left > 0 ? PollOne(&entry, left) : 0;
        const int stillUnsent = UnsentBytes(fd_);
        if (ready < 0)
            status = LibWriteFailed;
        else if (entry.revents & (POLLRDHUP | POLLHUP | POLLERR))
            status = LibPeerClosed;
        else if (stillUnsent < unsent)
            stallDeadline = DeadlineIn(writeStallMs);
        else if (ready == 0)
            status = LibTimeout;
        unsent = stillUnsent;
    }
    SetUnsentLowMark(fd_, 0);
    return status;
}

int32_t FdPort::readAvailable()
{
    char chunk[4096];
    while (pending_.size() < MaxKeptBytes) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            pending_.append(chunk, n);
        } else if (n == 0) {
            // End of stream on a socket, hang-up on a terminal; a printer device with nothing
            // to say reads 0 too.
            peerClosed_ = zeroReadIsClose_;
            return peerClosed_ ? LibPeerClosed : LibOk;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return LibOk;
        } else if (errno == EIO || errno == ECONNRESET) {
            peerClosed_ = true;
            return LibPeerClosed;
        } else if (errno != EINTR) {
            return LibReadFailed;
        }
    }
    return LibOk;
}

int32_t FdPort::fetch(int timeoutMs)
{
    if (peerClosed_)
        return LibPeerClosed;
    pollfd entry{fd_, POLLIN, 0};
    const int ready = PollOne(&entry, timeoutMs);
    if (ready < 0)
        return LibReadFailed;
    return ready == 0 ? LibOk : readAvailable();
}

int32_t FdPort::waitFor(int32_t minBytes, int timeoutMs)
{
    if (fd_ < 0)
        return LibNotOpen;
    const Clock::time_point deadline = DeadlineIn(timeoutMs);
    int32_t status = fetch(0);
    while (status == LibOk && kept() < minBytes && MsUntil(deadline) > 0) {
        const int32_t before = kept();
        status = fetch(MsUntil(deadline));
        if (kept() == before && MsUntil(deadline) > 0)
            RestBriefly();
    }
    return status;
}

int32_t FdPort::waitForQuietReply(int firstByteMs, int quietMs)
{
    const Clock::time_point deadline = DeadlineIn(firstByteMs + quietMs);
    int32_t status = waitFor(1, firstByteMs);
    int32_t seen = 0;
    while (status == LibOk && kept() > seen && MsUntil(deadline) > 0) {
        seen = kept();
        status = waitFor(seen + 1, std::min(quietMs, MsUntil(deadline)));
    }
    return status;
}

QByteArray FdPort::take(int32_t capacity, int stopAfter)
{
    qsizetype n = std::min<qsizetype>(capacity, pending_.size());
    if (stopAfter >= 0) {
        const qsizetype at = pending_.indexOf(static_cast<char>(stopAfter));
        if (at >= 0 && at < n)
            n = at + 1;
    }
    const QByteArray taken = pending_.left(n);
    pending_.remove(0, n);
    return taken;
}
