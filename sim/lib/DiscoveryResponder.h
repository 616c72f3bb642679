#pragma once
// A network printer's answer to the UDP discovery request (getval "printer_message"): its
// address and name, each ended by CR LF. It listens on its own address and, for a loopback
// printer, on 127.255.255.255 too, so several printers of one or more processes answer one
// broadcast the way printers on one network do. Runs on its own thread; thread-safe.
#include "lib/Waker.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace sim {

// What the printer answers: the printer-discovery port's address and name, or the update
// port's eight lines (the address first, the name last, its network settings between).
enum class DiscoveryFormat { AddressAndName, UpdatePortLines };

class DiscoveryResponder {
public:
    DiscoveryResponder() = default;
    DiscoveryResponder(const DiscoveryResponder &) = delete;
    DiscoveryResponder &operator=(const DiscoveryResponder &) = delete;
    ~DiscoveryResponder();

    // Starts answering on address:port (0: a free port, see port()); false (with errorString)
    // when a socket cannot be bound.
    bool start(const QString &address, quint16 port, const QString &name,
               DiscoveryFormat format = DiscoveryFormat::AddressAndName);
    quint16 port() const { return port_; }
    void stop();
    QString errorString() const;

    // Replaces the reply datagram (tests of junk replies); empty restores the address and name.
    void setReply(const QByteArray &reply);
    int requestsAnswered() const { return answered_; }

private:
    void serve();
    QByteArray reply() const;

    mutable std::mutex mutex_;
    QByteArray customReply_;
    QByteArray defaultReply_;
    QString error_;
    int unicast_ = -1;
    int broadcast_ = -1;
    std::atomic<quint16> port_ = 0;
    std::atomic<int> answered_ = 0;
    Waker waker_;
    std::thread thread_;
};

} // namespace sim
