#include "comm/FdPort.h"
#include "comm/PrinterLibrary.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

// A device whose driver has no poll support is always "ready" and reads or takes nothing;
// resting this long between tries keeps a wait on it from spinning.
constexpr int UnpollableRestMs = 5;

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
    const std::lock_guard lock(mutex_);
    closeLocked();
    replyQuietGapMs_ = ReplyQuietGapFor(target);
    return target.kind == PortKind::Network ? openNetwork(target) : openDevice(target);
}

bool FdPort::isOpen() const
{
    const std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

int32_t FdPort::kept() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int32_t>(pending_.size());
}

bool FdPort::peerClosed() const
{
    const std::lock_guard lock(mutex_);
    return peerClosed_;
}

int FdPort::replyQuietGapMs() const
{
    const std::lock_guard lock(mutex_);
    return replyQuietGapMs_;
}

void FdPort::close()
{
    // A wait of another thread ends first, so the descriptor is not closed under its poll.
    {
        const std::lock_guard wakeLock(closingMutex_);
        if (closing_)
            closing_->raise();
    }
    const std::lock_guard lock(mutex_);
    closeLocked();
}

bool FdPort::closing() const
{
    return closing_ && closing_->raised();
}

void FdPort::adopt(int fd)
{
    fd_ = fd;
    const std::lock_guard wakeLock(closingMutex_);
    closing_ = std::make_unique<CancelFlag>();
}

void FdPort::closeLocked()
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
    const std::lock_guard wakeLock(closingMutex_);
    closing_.reset();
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
            const WaitEnd end = WaitForDescriptor(fd, POLLOUT, NowMs() + connectTimeoutMs, {});
            socklen_t length = sizeof error;
            error = end == WaitEnd::Deadline ? ETIMEDOUT : errno;
            if (end == WaitEnd::Ready)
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
    adopt(fd);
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
    adopt(fd);
    zeroReadIsClose_ = terminal;
    return LibOk;
}

int32_t FdPort::write(const uint8_t *data, int32_t count)
{
    const std::lock_guard lock(mutex_);
    if (fd_ < 0 || closing())
        return LibNotOpen;
    int32_t sent = 0;
    long long stallDeadline = NowMs() + writeStallMs;
    while (sent < count) {
        // A socket whose printer has closed the connection still takes the bytes into its
        // buffer; the printer never sees them, so the write fails instead of passing for sent.
        short revents = 0;
        const WaitEnd end = WaitForDescriptor(fd_, static_cast<short>(socket_ ? POLLOUT | POLLRDHUP : POLLOUT),
                                              stallDeadline, {closing_.get()}, &revents);
        if (end == WaitEnd::Deadline)
            return LibTimeout;
        if (end == WaitEnd::Cancelled)
            return LibNotOpen;
        if (end == WaitEnd::Failed)
            return LibWriteFailed;
        if (revents & POLLRDHUP)
            return LibPeerClosed;
        if (!(revents & POLLOUT))
            return (revents & POLLHUP) ? LibPeerClosed : LibWriteFailed;
        const ssize_t n =
            socket_ ? ::send(fd_, data + sent, count - sent, MSG_NOSIGNAL) : ::write(fd_, data + sent, count - sent);
        if (n > 0) {
            sent += static_cast<int32_t>(n);
            stallDeadline = NowMs() + writeStallMs;
        } else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            return LibPeerClosed;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return LibWriteFailed;
        } else {
            restUntil(stallDeadline, nullptr);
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
    const std::lock_guard lock(mutex_);
    if (fd_ < 0 || closing())
        return LibNotOpen;
    if (!socket_)
        return LibOk;
    SetUnsentLowMark(fd_, 1);
    int32_t status = LibOk;
    long long stallDeadline = NowMs() + writeStallMs;
    for (int unsent = UnsentBytes(fd_); unsent > 0 && status == LibOk;) {
        short revents = 0;
        const WaitEnd end = WaitForDescriptor(fd_, POLLOUT | POLLRDHUP, stallDeadline, {closing_.get()}, &revents);
        const int stillUnsent = UnsentBytes(fd_);
        if (end == WaitEnd::Failed)
            status = LibWriteFailed;
        else if (end == WaitEnd::Cancelled)
            status = LibNotOpen;
        else if (revents & (POLLRDHUP | POLLHUP | POLLERR))
            status = LibPeerClosed;
        else if (stillUnsent < unsent)
            stallDeadline = NowMs() + writeStallMs;
        else if (end == WaitEnd::Deadline)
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

int32_t FdPort::wokenStatus() const
{
    return closing() ? LibNotOpen : LibCancelled;
}

void FdPort::restUntil(long long deadlineMs, const CancelFlag *cancel)
{
    WaitForDescriptor(-1, 0, std::min(deadlineMs, NowMs() + UnpollableRestMs), {closing_.get(), cancel});
}

// Blocks until there is something to read (or the deadline, a cancel, the close) and keeps it.
int32_t FdPort::fetchUntil(long long deadlineMs, const CancelFlag *cancel)
{
    if (peerClosed_)
        return LibPeerClosed;
    switch (WaitForDescriptor(fd_, POLLIN, deadlineMs, {closing_.get(), cancel})) {
    case WaitEnd::Ready:
        break;
    case WaitEnd::Cancelled:
        return wokenStatus();
    case WaitEnd::Failed:
        return LibReadFailed;
    case WaitEnd::Deadline:
        return LibOk;
    }
    const qsizetype before = pending_.size();
    const int32_t status = readAvailable();
    if (status == LibOk && pending_.size() == before)
        restUntil(deadlineMs, cancel);
    return status;
}

int32_t FdPort::waitFor(int32_t minBytes, int timeoutMs, const CancelFlag *cancel)
{
    const std::lock_guard lock(mutex_);
    return waitForLocked(minBytes, timeoutMs, cancel);
}

int32_t FdPort::waitForLocked(int32_t minBytes, int timeoutMs, const CancelFlag *cancel)
{
    if (fd_ < 0 || closing())
        return LibNotOpen;
    const long long deadline = DeadlineAfter(timeoutMs);
    int32_t status = fetchUntil(NowMs(), cancel);
    while (status == LibOk && pending_.size() < minBytes && NowMs() < deadline)
        status = fetchUntil(deadline, cancel);
    return status;
}

int32_t FdPort::waitForQuietReply(int firstByteMs, int quietMs, const CancelFlag *cancel)
{
    const std::lock_guard lock(mutex_);
    const long long deadline = DeadlineAfter(firstByteMs + quietMs);
    int32_t status = waitForLocked(1, firstByteMs, cancel);
    qsizetype seen = 0;
    while (status == LibOk && pending_.size() > seen && NowMs() < deadline) {
        seen = pending_.size();
        status = waitForLocked(static_cast<int32_t>(seen + 1),
                               static_cast<int>(std::min<long long>(quietMs, deadline - NowMs())), cancel);
    }
    return status;
}

QByteArray FdPort::take(int32_t capacity, int stopAfter)
{
    const std::lock_guard lock(mutex_);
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
