#pragma once
// Wakes a serving thread that waits in poll(2): the thread polls fd() beside its own
// descriptors, and every wait ends once notify() was called.
#include <atomic>

namespace sim {

class Waker {
public:
    Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;
    ~Waker();

    int fd() const { return pipe_[0]; }
    void notify();
    bool notified() const { return notified_; }
    // Waits ms milliseconds; false when woken instead.
    bool sleepFor(int ms) const;

private:
    int pipe_[2] = {-1, -1};
    std::atomic<bool> notified_ = false;
};

enum class Wait { Ready, Woken, TimedOut };

// poll(2) on fd for events and on the waker; revents receives fd's events when Ready.
Wait waitFor(int fd, short events, const Waker &waker, int timeoutMs, short *revents = nullptr);

} // namespace sim
