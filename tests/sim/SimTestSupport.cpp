/*
 * Helpers shared by the simulator tests. Builders produce the byte frames of value and key
 * commands, and a parser reads spaced hex text. WireClient owns one POSIX descriptor reaching the
 * printer over TCP or a pseudo-terminal; it closes the descriptor on destruction or close() and
 * hands it over on move. A client that failed to connect holds -1, so its writes fail at once, and
 * poll ignores a negative descriptor, which makes its reads return empty once the timeout passes.
 */
#include "sim/SimTestSupport.h"

#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

QByteArray kvLine(const QByteArray &text)
{
    // Every value command is the fixed 7-byte prefix, the command text and CRLF.
    return QByteArray("\x1B\x1C\x26\x20\x56\x31\x20") + text + "\r\n";
}

QByteArray getKeyFrame(int zone, int id, int length)
{
    QByteArray frame = kvLine("getkey");
    // After the command text come the zone byte and the 16-bit id low byte first (0x00CA becomes
    // CA 00), then the length. The length travels in a single byte, so only 0 to 255 can be
    // expressed.
    frame.append(static_cast<char>(zone)).append(static_cast<char>(id & 0xFF)).append(static_cast<char>(id >> 8));
    return frame.append(static_cast<char>(length));
}

QByteArray setKeyFrame(int zone, int id, const QByteArray &value)
{
    QByteArray frame = kvLine("setkey");
    frame.append(static_cast<char>(zone)).append(static_cast<char>(id & 0xFF)).append(static_cast<char>(id >> 8));
    return frame.append(static_cast<char>(value.size())).append(value);
}

QByteArray hex(const char *pairs)
{
    // Spaces are removed before fromHex, so "01 02 03" gives three bytes.
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

WireClient WireClient::tcp(quint16 port, const char *address)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &target.sin_addr);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed connect closes the socket and leaves -1 in the client.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0) {
        ::close(fd);
        fd = -1;
    }
    return WireClient(fd);
}

WireClient WireClient::pty(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    // The client side is set to raw mode so the terminal passes bytes unchanged. O_NOCTTY keeps
    // the pty from becoming the test's controlling terminal.
    if (fd >= 0 && ::tcgetattr(fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd, TCSANOW, &settings);
    }
    return WireClient(fd);
}

WireClient::WireClient(WireClient &&other) noexcept : fd_(other.fd_)
{
    // The source is left at -1 so its destructor does not close the descriptor it handed over.
    other.fd_ = -1;
}

WireClient::~WireClient()
{
    close();
}

void WireClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes a later close() or the destructor do nothing.
    fd_ = -1;
}

void WireClient::send(const QByteArray &bytes) const
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
        // Loops over partial writes and retries after EINTR. Any other error, or a write of zero
        // bytes, ends the send with the rest unsent.
        if (n <= 0 && errno != EINTR)
            return;
        sent += std::max<ssize_t>(n, 0);
    }
}

QByteArray WireClient::read(qsizetype count, int timeoutMs) const
{
    QByteArray bytes;
    char buffer[4096];
    pollfd fd{fd_, POLLIN, 0};
    // Reads until count bytes have arrived or nothing comes within timeoutMs. Each read is limited
    // to the bytes still wanted and to the buffer size, and end of stream or an error stops early.
    while (bytes.size() < count && ::poll(&fd, 1, timeoutMs) > 0) {
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(std::min<qsizetype>(count - bytes.size(), 4096)));
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

QByteArray WireClient::readUntilQuiet(int quietMs) const
{
    // With an effectively unlimited count, the read ends only after quietMs pass with no data.
    return read(std::numeric_limits<int>::max(), quietMs);
}

bool WireClient::closedByPeer(int timeoutMs) const
{
    char byte = 0;
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return false;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
    // A recv of 0 is an orderly close, and ECONNRESET is a reset. A data byte waiting instead is
    // consumed and counts as not closed.
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

} // namespace simtest
