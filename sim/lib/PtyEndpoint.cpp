#include "lib/PtyEndpoint.h"

#include "lib/Waker.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// While no client holds the slave open the master reports a hang-up at once; poll slowly.
constexpr int NoClientRetryMs = 20;

} // namespace

std::unique_ptr<PtyEndpoint> PtyEndpoint::open(QString *error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const char *name = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (!name) {
        if (error)
            *error = QStringLiteral("pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (master >= 0)
            ::close(master);
        return nullptr;
    }
    // Raw from the start: no echo, no line editing, no CR/LF mapping, whatever the client sets later.
    termios settings{};
    if (::tcgetattr(master, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(master, TCSANOW, &settings);
    }
    return std::unique_ptr<PtyEndpoint>(new PtyEndpoint(master, QFile::decodeName(name)));
}

PtyEndpoint::PtyEndpoint(int master, QString path) : master_(master), path_(std::move(path)) {}

PtyEndpoint::~PtyEndpoint()
{
    ::close(master_);
}

bool PtyEndpoint::awaitClient(const Waker &waker)
{
    for (;;) {
        short revents = 0;
        if (waitFor(master_, POLLIN, waker, -1, &revents) != Wait::Ready)
            return false;
        if (revents & POLLIN && !deaf_)
            return true;
        if (revents & POLLIN) {
            QByteArray ignored;
            if (readSome(master_, waker, ignored, ReadChunk) == ReadResult::Data)
                continue;
        }
        deaf_ = false; // the dropped client has closed the slave
        if (!waker.sleepFor(NoClientRetryMs))
            return false;
    }
}

ReadResult PtyEndpoint::read(const Waker &waker, QByteArray &chunk, int timeoutMs)
{
    return readSome(master_, waker, chunk, ReadChunk, timeoutMs);
}

bool PtyEndpoint::write(const Waker &waker, QByteArrayView bytes)
{
    return writeAll(master_, waker, bytes, false);
}

void PtyEndpoint::endSession(bool clientGone)
{
    discardUnreadReplies();
    deaf_ = !clientGone;
}

// Bytes the client did not read would otherwise wait in the terminal for its next opener,
// unlike a serial line, where they are lost.
void PtyEndpoint::discardUnreadReplies() const
{
    const int slave = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return;
    ::tcflush(slave, TCIFLUSH);
    ::close(slave);
}

} // namespace sim
