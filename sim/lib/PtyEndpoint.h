#pragma once
// A pseudo-terminal standing in for a serial or USB printer port: clients open the slave
// path. The terminal outlives its clients, so a client may close and reopen the path.
#include "lib/Endpoint.h"

#include <QString>
#include <memory>

namespace sim {

class PtyEndpoint : public Endpoint {
public:
    static std::unique_ptr<PtyEndpoint> open(QString *error = nullptr);
    ~PtyEndpoint() override;

    QString path() const { return path_; }

    bool awaitClient(const Waker &waker) override;
    ReadResult read(const Waker &waker, QByteArray &chunk, int timeoutMs) override;
    bool write(const Waker &waker, QByteArrayView bytes) override;
    void endSession(bool clientGone) override;

private:
    PtyEndpoint(int master, QString path);
    void discardUnreadReplies() const;

    int master_ = -1;
    QString path_;
    bool deaf_ = false; // the printer dropped a client that still holds the slave open
};

} // namespace sim
