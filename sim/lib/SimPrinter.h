#pragma once
// One virtual printer serving one client at a time over TCP or a pseudo-terminal, on its
// own thread, so a test can drive it in-process while the utility's code blocks the test
// thread. Every method is thread-safe.
//
//   sim::SimPrinter printer(sim::Profile::defaultFor("Oak"));
//   printer.listenTcp("127.0.0.1", 0);        // then connect to printer.port()
//   ...
//   EXPECT_EQ(printer.received(), expectedBytes);
#include "lib/Faults.h"
#include "lib/Profile.h"
#include "lib/ReceivedLog.h"
#include "lib/VirtualPrinter.h"
#include "lib/Waker.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace sim {

class Endpoint;

class SimPrinter {
public:
    static constexpr int DefaultSplitPauseMs = 400;
    static constexpr int DefaultFirmwarePacketSize = 4096;
    static constexpr int DefaultOtaRestartMs = 2000;
    static constexpr int DefaultFinalStatusDelayMs = 300;

    explicit SimPrinter(Profile profile = Profile::defaultFor(QStringLiteral("Default")));
    SimPrinter(const SimPrinter &) = delete;
    SimPrinter &operator=(const SimPrinter &) = delete;
    ~SimPrinter();

    // Starts serving; a printer serves one endpoint and cannot start again once stopped.
    bool listenTcp(const QString &address = QStringLiteral("127.0.0.1"), quint16 port = 0);
    QString openPty(); // the slave path, empty on failure
    void stop();
    QString errorString() const;
    QString address() const;
    quint16 port() const;
    QString ptyPath() const;
    QString model() const;

    // What arrived on the wire (the last MiB) and what it did.
    QByteArray received() const;
    void clearReceived();
    QStringList actions() const; // names of the "do" actions in order
    std::vector<ActionCall> actionCalls() const;
    void clearActions();
    int rejectedBlocks() const; // block writes refused for a wrong marker or checksum
    int connections() const;    // clients served so far (pseudo-terminal: conversations)
    // A client is being served: TCP from accept to close; pseudo-terminal from its first
    // bytes until it closes the slave.
    bool clientConnected() const;

    // The printer's memory.
    bool hasValue(const QString &key) const;
    QString value(const QString &key) const; // empty when unknown
    void setValue(const QString &key, const QString &value);
    QByteArray key(int zone, int id) const; // empty when nothing is stored for exactly this zone
    void setKey(int zone, int id, const QByteArray &bytes);
    void setActionReply(const QByteArray &action, const QByteArray &reply);
    QByteArray block() const;
    void setBlock(const QByteArray &block);
    // The stored files, byte for byte as the printer took them (kinds as FileStore names them).
    std::optional<QByteArray> storedFile(const QByteArray &kind, const QByteArray &name) const;
    QList<QByteArray> storedNames(const QByteArray &kind = {}) const;
    bool storeFile(const QByteArray &kind, const QByteArray &name, int storage, const QByteArray &bytes);
    int rejectedPackets() const; // download and firmware packets answered with a non-zero status
    // Firmware: the image the packet route built, the parts of the last update package, the
    // packages the printer accepted.
    QByteArray firmwareImage() const;
    std::vector<ReceivedPart> packageParts() const;
    int packagesAccepted() const;
    void setFirmwarePacketSize(quint32 size);
    void setOtaRestartMs(int ms);             // do "enter_ota": nobody can connect for this long
    void setFinalStatusDelayMs(int ms);       // an update package's check before its final status
    // What the memory and the action record hold, in bytes (VirtualPrinter::storedBytes).
    qsizetype storedBytes() const;

    // The link.
    void setLatencyMs(int ms);                  // before each reply
    void setBytesPerSecond(int bytesPerSecond); // replies are paced; 0: as fast as possible
    // What the host sends is taken no faster than a line of this rate carries it (a serial
    // line's speed); 0: as fast as it comes.
    void setReceiveBytesPerSecond(int bytesPerSecond);
    void setSplitPauseMs(int ms);               // between the two chunks of a split reply
    void setFault(Fault fault, int n = 0, int second = 0);
    void clearFault(Fault fault);
    void clearFaults();
    // Appends one line per received chunk to the file.
    bool setLogFile(const QString &path);

private:
    struct Link {
        int latencyMs = 0;
        int bytesPerSecond = 0;
        int receiveBytesPerSecond = 0;
        int splitPauseMs = DefaultSplitPauseMs;
        int otaRestartMs = DefaultOtaRestartMs;
        FaultSet faults;
    };

    bool start(std::unique_ptr<Endpoint> endpoint);
    void serve();
    void serveClient();
    std::vector<Reply> receive(QByteArrayView chunk);
    int quietTimeoutMs() const; // -1: no reply waits for a quiet line
    std::vector<Reply> quiet();
    bool takeRestart();
    int bytesBeforeDisconnect(qint64 receivedSoFar) const; // -1: no disconnect planned
    bool sendReplies(std::vector<Reply> replies);
    bool sendPaced(QByteArrayView bytes, int bytesPerSecond);
    bool awaitLine(qsizetype bytes, std::chrono::steady_clock::time_point &lineFree);
    Link link() const;

    mutable std::mutex mutex_; // guards everything below up to the endpoint
    VirtualPrinter printer_;
    ReceivedLog received_;
    ChunkLogFile logFile_;
    Link link_;
    int connections_ = 0;
    bool clientConnected_ = false;
    QString error_;
    QString address_;
    quint16 port_ = 0;
    QString ptyPath_;

    std::unique_ptr<Endpoint> endpoint_; // used by the serving thread only
    Waker waker_;
    std::thread thread_;
    std::mt19937 random_{20240601}; // fixed seed: garbage is the same in every run
    int blockReplies_ = 0;          // parameter-block replies sent, for faults on the first few
};

} // namespace sim
