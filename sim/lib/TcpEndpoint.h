#pragma once
// A printer's raw TCP port: one client at a time; others wait in the listen backlog.
#include "lib/Endpoint.h"

#include <QString>
#include <memory>

namespace sim {

class TcpEndpoint : public Endpoint {
public:
    // Listens on an IPv4 address (port 0: a free port); nothing when that fails.
    static std::unique_ptr<TcpEndpoint> listen(const QString &address, quint16 port, QString *error = nullptr);
    ~TcpEndpoint() override;

    QString address() const { return address_; }
    quint16 port() const { return port_; }

    bool awaitClient(const Waker &waker) override;
    ReadResult read(const Waker &waker, QByteArray &chunk, int timeoutMs) override;
    bool write(const Waker &waker, QByteArrayView bytes) override;
    void endSession(bool clientGone) override;
    // Closes the listener, so connects are refused, and listens on the same port again.
    bool restart(const Waker &waker, int ms) override;

private:
    TcpEndpoint(int listener, QString address, quint16 port);
    // A listening socket on address:port, or -1 (error set).
    static int openListener(const QString &address, quint16 &port, QString *error);

    int listener_ = -1;
    int client_ = -1;
    QString address_;
    quint16 port_ = 0;
};

} // namespace sim
