#pragma once
// One open port of our printer library. Every transport (TCP socket, serial line, parallel
// or USB printer device) is a file descriptor, so one poll(2)-based reader and writer serves
// them all. Bytes that arrive are kept here until the library's reads take them.
//
// Every wait blocks on the descriptor (WaitForDescriptor): it ends when the bytes come, when
// the peer closes, when its cancel flag is raised or when the port is closed. One thread uses
// a port at a time, but close() may come from another thread while that one waits: the wait
// ends at once with LibNotOpen and the close goes ahead once it has.
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include "core/Pause.h"
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <mutex>
#include <termios.h>

class FdPort {
public:
    FdPort() = default;
    FdPort(const FdPort &) = delete;
    FdPort &operator=(const FdPort &) = delete;
    ~FdPort();

    // Library statuses: LibOk, or why the port could not be opened.
    int32_t open(const PortTarget &target);
    void close();
    bool isOpen() const;

    // Sends every byte; LibTimeout when the port accepts nothing for writeStallMs.
    int32_t write(const uint8_t *data, int32_t count);
    // Waits until a socket has sent every byte it was given; LibTimeout when none leaves for
    // writeStallMs, LibPeerClosed when the peer closed. LibOk at once on other ports.
    int32_t waitSent();

    // Waits up to timeoutMs until at least minBytes are kept (or the peer closed), keeping
    // what arrives. LibOk, LibPeerClosed once the peer closed, LibReadFailed, LibCancelled when
    // cancel was raised, LibNotOpen when the port was closed.
    int32_t waitFor(int32_t minBytes, int timeoutMs, const CancelFlag *cancel = nullptr);
    // Waits up to firstByteMs for a reply to begin, then until quietMs pass without a byte
    // (but no longer than firstByteMs + quietMs in all). Statuses as waitFor.
    int32_t waitForQuietReply(int firstByteMs, int quietMs, const CancelFlag *cancel = nullptr);

    // Takes up to capacity kept bytes, stopping after `stopAfter` when it is >= 0.
    QByteArray take(int32_t capacity, int stopAfter = -1);
    int32_t kept() const;
    bool peerClosed() const;
    // Quiet time after which a text reply counts as complete: a packet link delivers a
    // reply in one burst; a serial line needs some character times at its baud rate.
    int replyQuietGapMs() const;

    static constexpr int writeStallMs = 5000;
    static constexpr int connectTimeoutMs = 3000;

private:
    int32_t openNetwork(const PortTarget &target);
    int32_t openDevice(const PortTarget &target);
    void closeLocked();
    void adopt(int fd); // the port is open on fd
    bool closing() const;
    int32_t waitForLocked(int32_t minBytes, int timeoutMs, const CancelFlag *cancel);
    int32_t fetchUntil(long long deadlineMs, const CancelFlag *cancel);
    int32_t readAvailable();
    void restUntil(long long deadlineMs, const CancelFlag *cancel);
    int32_t wokenStatus() const;

    int fd_ = -1;
    bool socket_ = false;
    bool zeroReadIsClose_ = false;
    bool peerClosed_ = false;
    int replyQuietGapMs_ = PrinterLibrary::kPacketReplyQuietGapMs;
    QByteArray pending_;
    // A terminal's own settings, put back on close: the line is shared with other programs.
    termios terminalSettings_{};
    bool restoreTerminal_ = false;
    // Held by whichever thread uses the port; recursive because a wait on the GUI thread runs
    // the event loop, whose handlers may use the same port.
    mutable std::recursive_mutex mutex_;
    // Raised by close() so that a wait of another thread ends before the descriptor closes.
    // It lives while the port is open (a descriptor of its own); closingMutex_ keeps it from
    // going while a close of another thread raises it.
    std::unique_ptr<CancelFlag> closing_;
    std::mutex closingMutex_;
};
