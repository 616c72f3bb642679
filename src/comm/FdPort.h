#pragma once
// One open port of our printer library. Every transport (TCP socket, serial line, parallel
// or USB printer device) is a file descriptor, so one poll(2)-based reader and writer serves
// them all. Bytes that arrive are kept here until the library's reads take them.
#include "comm/PortDescriptor.h"
#include "comm/PrinterLibrary.h"
#include <QByteArray>
#include <cstdint>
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
    bool isOpen() const { return fd_ >= 0; }

    // Sends every byte; LibTimeout when the port accepts nothing for writeStallMs.
    int32_t write(const uint8_t *data, int32_t count);
    // Waits until a socket has sent every byte it was given; LibTimeout when none leaves for
    // writeStallMs, LibPeerClosed when the peer closed. LibOk at once on other ports.
    int32_t waitSent();

    // Waits up to timeoutMs until at least minBytes are kept (or the peer closed), keeping
    // what arrives. LibOk, LibPeerClosed once the peer closed, LibReadFailed.
    int32_t waitFor(int32_t minBytes, int timeoutMs);
    // Waits up to firstByteMs for a reply to begin, then until quietMs pass without a byte
    // (but no longer than firstByteMs + quietMs in all).
    int32_t waitForQuietReply(int firstByteMs, int quietMs);

    // Takes up to capacity kept bytes, stopping after `stopAfter` when it is >= 0.
    QByteArray take(int32_t capacity, int stopAfter = -1);
    int32_t kept() const { return static_cast<int32_t>(pending_.size()); }
    bool peerClosed() const { return peerClosed_; }
    // Quiet time after which a text reply counts as complete: a packet link delivers a
    // reply in one burst; a serial line needs some character times at its baud rate.
    int replyQuietGapMs() const { return replyQuietGapMs_; }

    static constexpr int writeStallMs = 5000;
    static constexpr int connectTimeoutMs = 3000;

private:
    int32_t openNetwork(const PortTarget &target);
    int32_t openDevice(const PortTarget &target);
    int32_t fetch(int timeoutMs);
    int32_t readAvailable();

    int fd_ = -1;
    bool socket_ = false;
    bool zeroReadIsClose_ = false;
    bool peerClosed_ = false;
    int replyQuietGapMs_ = PrinterLibrary::kPacketReplyQuietGapMs;
    QByteArray pending_;
    // A terminal's own settings, put back on close: the line is shared with other programs.
    termios terminalSettings_{};
    bool restoreTerminal_ = false;
};
