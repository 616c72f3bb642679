/*
 * Runs one virtual printer on its own thread over a TCP or pseudo-terminal endpoint. The thread
 * waits for a client, reads chunks and feeds them to printer_. It then shapes, delays and paces
 * the replies by the link_ settings and faults. All other methods are test-side accessors that
 * take mutex_ to read or change printer_, link_, the received log and the counters the thread
 * shares. Only one of listenTcp or openPty may start it, and stop ends it for good.
 */
#include "lib/SimPrinter.h"

#include "lib/PtyEndpoint.h"
#include "lib/TcpEndpoint.h"

#include <chrono>

namespace sim {

namespace {

// Each paced slice is bytesPerSecond/100 bytes, about 10 ms of line time.
constexpr int PacingSlicesPerSecond = 100;

} // namespace

SimPrinter::SimPrinter(Profile profile) : printer_(std::move(profile)) {}

SimPrinter::~SimPrinter()
{
    stop();
}

bool SimPrinter::listenTcp(const QString &address, quint16 port)
{
    QString error;
    std::unique_ptr<TcpEndpoint> endpoint = TcpEndpoint::listen(address, port, &error);
    // The endpoint is created before the lock is taken, so accessors are not blocked while it
    // opens.
    std::lock_guard lock(mutex_);
    error_ = error;
    if (!endpoint)
        return false;
    address_ = endpoint->address();
    port_ = endpoint->port();
    return start(std::move(endpoint));
}

QString SimPrinter::openPty()
{
    QString error;
    std::unique_ptr<PtyEndpoint> endpoint = PtyEndpoint::open(&error);
    std::lock_guard lock(mutex_);
    error_ = error;
    if (!endpoint)
        return {};
    const QString path = endpoint->path();
    // ptyPath_ is recorded only once the thread is running.
    if (!start(std::move(endpoint)))
        return {};
    ptyPath_ = path;
    return path;
}

// Called with the mutex held.
bool SimPrinter::start(std::unique_ptr<Endpoint> endpoint)
{
    // After stop the waker stays notified, so a stopped printer refuses a new start as well as a
    // second one.
    if (thread_.joinable() || waker_.notified()) {
        error_ = QStringLiteral("the printer is already serving or has stopped");
        return false;
    }
    endpoint_ = std::move(endpoint);
    // endpoint_ is set before the thread starts, because serve uses it without the lock.
    thread_ = std::thread(&SimPrinter::serve, this);
    return true;
}

void SimPrinter::stop()
{
    // Notifying first wakes the thread out of any wait or sleep so the join can finish. The
    // endpoint is released only after the thread no longer uses it.
    waker_.notify();
    if (thread_.joinable())
        thread_.join();
    endpoint_.reset();
}

void SimPrinter::serve()
{
    while (endpoint_->awaitClient(waker_))
        serveClient();
}

void SimPrinter::serveClient()
{
    {
        std::lock_guard lock(mutex_);
        // Each client starts with fresh stream state in the printer.
        printer_.resetStream();
        ++connections_;
        clientConnected_ = true;
    }
    qint64 receivedSoFar = 0;
    bool clientGone = false;
    bool dropClient = false;
    std::chrono::steady_clock::time_point lineFree;
    bool restart = false;
    while (!clientGone && !dropClient && !restart) {
        QByteArray chunk;
        // When the printer has no quiet reply due, -1 is passed as the timeout.
        const ReadResult result = endpoint_->read(waker_, chunk, quietTimeoutMs());
        // Quiet means the timeout passed with no bytes, so the printer's time-driven replies go
        // out.
        if (result == ReadResult::Quiet) {
            clientGone = !sendReplies(quiet());
            continue;
        }
        clientGone = result != ReadResult::Data || !awaitLine(chunk.size(), lineFree);
        const int allowed = bytesBeforeDisconnect(receivedSoFar);
        // With DisconnectAfter at 100, 90 bytes received and a 30-byte chunk, allowed is 10. The
        // chunk is cut to 10 bytes, those are still fed, and then the client is dropped.
        dropClient = !clientGone && allowed >= 0 && chunk.size() >= allowed;
        if (dropClient)
            chunk.truncate(allowed);
        receivedSoFar += chunk.size();
        clientGone = clientGone || !sendReplies(receive(chunk));
        // A restart requested by the printer ends the session after this chunk's replies have been
        // sent.
        restart = takeRestart();
    }
    // clientGone false means the printer dropped the client itself rather than the client leaving.
    endpoint_->endSession(clientGone);
    {
        std::lock_guard lock(mutex_);
        clientConnected_ = false;
    }
    if (restart)
        endpoint_->restart(waker_, link().otaRestartMs);
}

int SimPrinter::quietTimeoutMs() const
{
    std::lock_guard lock(mutex_);
    // -1 when the printer has nothing due.
    return printer_.quietDueMs().value_or(-1);
}

std::vector<Reply> SimPrinter::quiet()
{
    std::lock_guard lock(mutex_);
    return printer_.quiet();
}

bool SimPrinter::takeRestart()
{
    std::lock_guard lock(mutex_);
    return printer_.takeRestart();
}

std::vector<Reply> SimPrinter::receive(QByteArrayView chunk)
{
    std::lock_guard lock(mutex_);
    // A chunk cut to zero bytes by DisconnectAfter is neither logged nor fed.
    if (chunk.isEmpty())
        return {};
    received_.append(chunk);
    logFile_.append(chunk);
    return printer_.feed(chunk);
}

int SimPrinter::bytesBeforeDisconnect(qint64 receivedSoFar) const
{
    std::lock_guard lock(mutex_);
    if (!link_.faults.has(Fault::DisconnectAfter))
        return -1;
    // Returns what is left of the limit, clamped at 0, or -1 when there is no limit. With a limit
    // of 100 and 120 already received, the result is 0.
    return static_cast<int>(std::max<qint64>(0, link_.faults.count(Fault::DisconnectAfter, 0) - receivedSoFar));
}

bool SimPrinter::sendReplies(std::vector<Reply> replies)
{
    for (Reply &reply : replies) {
        // Settings are copied per reply, so a setter called mid-batch applies from the next reply
        // on.
        const Link settings = link();
        // Block faults may hold for the first few reads only: a block reply knows its number.
        if (reply.kind == ReplyKind::Block)
            reply.index = blockReplies_++;
        // Returning false ends the session as if the client had gone, before any byte of the
        // matching key reply is sent.
        if (reply.kind == ReplyKind::Key && settings.faults.has(Fault::KeyFails) &&
            reply.keyId == settings.faults.count(Fault::KeyFails, 0))
            return false;
        if (reply.kind == ReplyKind::Ack || reply.kind == ReplyKind::FirmwareAck) {
            // A reply without its own index gets one derived from its bytes by ackIndex.
            const quint32 index = reply.index >= 0 ? quint32(reply.index) : ackIndex(reply.bytes);
            if (settings.faults.has(Fault::AckDisconnect) &&
                index == quint32(settings.faults.count(Fault::AckDisconnect, 0)))
                return false;
            // 500 is the value passed to count as its fallback; FinalSlow below passes 5000.
            if (settings.faults.has(Fault::AckSlow) && !waker_.sleepFor(settings.faults.count(Fault::AckSlow, 500)))
                return false;
        }
        if (reply.kind == ReplyKind::PackageStatus && settings.faults.has(Fault::FinalSlow) &&
            !waker_.sleepFor(settings.faults.count(Fault::FinalSlow, 5000)))
            return false;
        // shapeReply may split a reply into several chunks or drop it. A dropped reply costs no
        // latency.
        const std::vector<QByteArray> chunks = shapeReply(std::move(reply), settings.faults, random_);
        if (chunks.empty())
            continue;
        // Latency is paid once per reply before its first chunk; splitPauseMs applies only between
        // chunks.
        if (!waker_.sleepFor(settings.latencyMs))
            return false;
        for (size_t i = 0; i < chunks.size(); ++i) {
            if (i > 0 && !waker_.sleepFor(settings.splitPauseMs))
                return false;
            if (!sendPaced(chunks[i], settings.bytesPerSecond))
                return false;
        }
    }
    return true;
}

// Sends in slices so the bytes leave no faster than the link speed; the last slice also
// takes its time, so a following reply cannot overtake the link.
bool SimPrinter::sendPaced(QByteArrayView bytes, int bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return endpoint_->write(waker_, bytes);
    using namespace std::chrono;
    // At 9600 bytes per second a slice is 96 bytes; at 50 bytes per second the max keeps it at 1
    // byte.
    const qsizetype slice = std::max(1, bytesPerSecond / PacingSlicesPerSecond);
    const auto start = steady_clock::now();
    for (qsizetype sent = 0; sent < bytes.size();) {
        const qsizetype count = std::min(slice, bytes.size() - sent);
        if (!endpoint_->write(waker_, bytes.sliced(sent, count)))
            return false;
        sent += count;
        // Due times are measured from the start, not from the previous slice, so rounding does not
        // pile up. At 9600 bytes per second, 96 sent bytes are due at 10 000 µs. The added 999 µs
        // rounds the sleep up to a whole millisecond.
        const auto due = start + microseconds(sent * 1'000'000 / bytesPerSecond);
        const auto wait = duration_cast<milliseconds>(due - steady_clock::now() + microseconds(999));
        if (!waker_.sleepFor(static_cast<int>(wait.count())))
            return false;
    }
    return true;
}

// A chunk read at once is taken when its last byte would have come in over the line, which
// carries the bytes written while the printer was busy one after the other.
bool SimPrinter::awaitLine(qsizetype bytes, std::chrono::steady_clock::time_point &lineFree)
{
    const int bytesPerSecond = link().receiveBytesPerSecond;
    if (bytesPerSecond <= 0)
        return true;
    using namespace std::chrono;
    // The chunk is queued behind whatever is still on the line. At 1000 bytes per second on an
    // idle line, 50 bytes make lineFree now plus 50 ms. A second 50-byte chunk read 10 ms later
    // becomes free at 100 ms from the first.
    lineFree = std::max(lineFree, steady_clock::now()) + microseconds(bytes * 1'000'000 / bytesPerSecond);
    const auto wait = duration_cast<milliseconds>(lineFree - steady_clock::now() + microseconds(999));
    return waker_.sleepFor(static_cast<int>(wait.count()));
}

SimPrinter::Link SimPrinter::link() const
{
    std::lock_guard lock(mutex_);
    // A copy is returned so the serving thread can sleep by these settings without holding the
    // lock.
    return link_;
}

QString SimPrinter::errorString() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

QString SimPrinter::address() const
{
    std::lock_guard lock(mutex_);
    return address_;
}

quint16 SimPrinter::port() const
{
    std::lock_guard lock(mutex_);
    return port_;
}

QString SimPrinter::ptyPath() const
{
    std::lock_guard lock(mutex_);
    return ptyPath_;
}

QString SimPrinter::model() const
{
    std::lock_guard lock(mutex_);
    return printer_.profile().model;
}

QByteArray SimPrinter::received() const
{
    std::lock_guard lock(mutex_);
    return received_.bytes();
}

void SimPrinter::clearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

QStringList SimPrinter::actions() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const ActionCall &call : printer_.actions())
        names.append(call.name);
    return names;
}

std::vector<ActionCall> SimPrinter::actionCalls() const
{
    std::lock_guard lock(mutex_);
    return {printer_.actions().begin(), printer_.actions().end()};
}

void SimPrinter::clearActions()
{
    std::lock_guard lock(mutex_);
    printer_.clearActions();
}

qsizetype SimPrinter::storedBytes() const
{
    std::lock_guard lock(mutex_);
    return printer_.storedBytes();
}

std::optional<QByteArray> SimPrinter::storedFile(const QByteArray &kind, const QByteArray &name) const
{
    std::lock_guard lock(mutex_);
    return printer_.files().file(kind, name);
}

QList<QByteArray> SimPrinter::storedNames(const QByteArray &kind) const
{
    std::lock_guard lock(mutex_);
    return printer_.files().names(kind);
}

bool SimPrinter::storeFile(const QByteArray &kind, const QByteArray &name, int storage, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    return printer_.files().store(kind, name, storage, bytes);
}

int SimPrinter::rejectedPackets() const
{
    std::lock_guard lock(mutex_);
    return printer_.rejectedPackets();
}

QByteArray SimPrinter::firmwareImage() const
{
    std::lock_guard lock(mutex_);
    return printer_.firmwareImage();
}

std::vector<ReceivedPart> SimPrinter::packageParts() const
{
    std::lock_guard lock(mutex_);
    return printer_.packageParts();
}

int SimPrinter::packagesAccepted() const
{
    std::lock_guard lock(mutex_);
    return printer_.packagesAccepted();
}

void SimPrinter::setFirmwarePacketSize(quint32 size)
{
    std::lock_guard lock(mutex_);
    printer_.setFirmwarePacketSize(size);
}

void SimPrinter::setOtaRestartMs(int ms)
{
    std::lock_guard lock(mutex_);
    link_.otaRestartMs = ms;
}

void SimPrinter::setFinalStatusDelayMs(int ms)
{
    std::lock_guard lock(mutex_);
    printer_.setFinalStatusDelayMs(ms);
}

int SimPrinter::rejectedBlocks() const
{
    std::lock_guard lock(mutex_);
    return printer_.rejectedBlocks();
}

int SimPrinter::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

bool SimPrinter::clientConnected() const
{
    std::lock_guard lock(mutex_);
    return clientConnected_;
}

bool SimPrinter::hasValue(const QString &key) const
{
    std::lock_guard lock(mutex_);
    // Keys and values cross as Latin-1, one byte per character, matching the profile's 8-bit
    // texts.
    return printer_.value(key.toLatin1()).has_value();
}

QString SimPrinter::value(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return QString::fromLatin1(printer_.value(key.toLatin1()).value_or(QByteArray()));
}

void SimPrinter::setValue(const QString &key, const QString &value)
{
    std::lock_guard lock(mutex_);
    printer_.setValue(key.toLatin1(), value.toLatin1());
}

QByteArray SimPrinter::key(int zone, int id) const
{
    std::lock_guard lock(mutex_);
    return printer_.key(zone, id).value_or(QByteArray());
}

void SimPrinter::setActionReply(const QByteArray &action, const QByteArray &reply)
{
    std::lock_guard lock(mutex_);
    printer_.setActionReply(action, reply);
}

void SimPrinter::setKey(int zone, int id, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    printer_.setKey(zone, id, bytes);
}

QByteArray SimPrinter::block() const
{
    std::lock_guard lock(mutex_);
    return printer_.block();
}

void SimPrinter::setBlock(const QByteArray &block)
{
    std::lock_guard lock(mutex_);
    printer_.setBlock(block);
}

void SimPrinter::setLatencyMs(int ms)
{
    std::lock_guard lock(mutex_);
    link_.latencyMs = ms;
}

void SimPrinter::setBytesPerSecond(int bytesPerSecond)
{
    std::lock_guard lock(mutex_);
    link_.bytesPerSecond = bytesPerSecond;
}

void SimPrinter::setReceiveBytesPerSecond(int bytesPerSecond)
{
    std::lock_guard lock(mutex_);
    link_.receiveBytesPerSecond = bytesPerSecond;
}

void SimPrinter::setSplitPauseMs(int ms)
{
    std::lock_guard lock(mutex_);
    link_.splitPauseMs = ms;
}

void SimPrinter::setFault(Fault fault, int n, int second)
{
    std::lock_guard lock(mutex_);
    link_.faults.set(fault, n, second);
    // The StatusFlags fault also writes its count into the printer's status flags; clearing it
    // resets them to zero.
    if (fault == Fault::StatusFlags)
        printer_.setStatusFlags(quint16(n));
}

void SimPrinter::clearFault(Fault fault)
{
    std::lock_guard lock(mutex_);
    link_.faults.clear(fault);
    if (fault == Fault::StatusFlags)
        printer_.setStatusFlags(0);
}

void SimPrinter::clearFaults()
{
    std::lock_guard lock(mutex_);
    // The flags are reset only when that fault was set, before every fault is cleared.
    if (link_.faults.has(Fault::StatusFlags))
        printer_.setStatusFlags(0);
    link_.faults.clear();
}

bool SimPrinter::setLogFile(const QString &path)
{
    std::lock_guard lock(mutex_);
    // The open replaces the current log file only if it succeeds.
    return logFile_.open(path);
}

} // namespace sim
