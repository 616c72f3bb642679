/*
 * A non-blocking pipe carries the wake-up: notify() sets the atomic flag and writes one byte that
 * nothing ever reads, so the read end stays readable and every later poll in waitFor returns Woken
 * at once. The flag also ends waits that never reach poll.
 */
#include "lib/Waker.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sim {

Waker::Waker()
{
    // When pipe2 fails both ends stay -1; poll ignores a negative descriptor, so waits then end
    // only by timeout or by the flag checked before each poll.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        pipe_[0] = pipe_[1] = -1;
}

Waker::~Waker()
{
    for (int fd : pipe_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void Waker::notify()
{
    notified_ = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1); // the pipe stays readable
}

bool Waker::sleepFor(int ms) const
{
    // A zero or negative duration does not wait: it only reports whether notify() came first.
    return ms <= 0 ? !notified_ : waitFor(-1, 0, *this, ms) == Wait::TimedOut;
}

Wait waitFor(int fd, short events, const Waker &waker, int timeoutMs, short *revents)
{
    pollfd fds[2] = {{waker.fd(), POLLIN, 0}, {fd, events, 0}};
    for (;;) {
        if (waker.notified())
            return Wait::Woken;
        const int ready = ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? Wait::TimedOut : Wait::Woken;
        if (fds[0].revents != 0)
            return Wait::Woken;
        if (revents)
            *revents = fds[1].revents;
        return Wait::Ready;
    }
}

} // namespace sim
