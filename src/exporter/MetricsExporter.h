#pragma once
// The HTTP side of `trel exporter`, for Prometheus:
//   /metrics                      the printer list's inventory in the Prometheus text format,
//                                 probed again in the background every interval, so a scrape
//                                 answers from what the last round found and never waits on
//                                 printers;
//   /probe?target=T&model=M       one printer probed now (T a row of the list or a port
//                                 descriptor), within the scrape's time-out header, the way
//                                 Prometheus' multi-target exporters are scraped.
// Anything else gets a 4xx status and a one-line plain-text reason. Probes run on threads of
// the exporter's own; the HTTP server keeps serving on the thread that made it.
#include "fleet/Inventory.h"
#include <QHostAddress>
#include <QHttpServer>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

struct ExporterOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 9464; // 0: any free port (listen() tells which)
    int intervalSeconds = 60;
    int concurrency = 32;         // printers probed at once in a round
    int probeTimeoutMs = 5000;    // one printer's probe, unless a scrape allows less
    int probeThreads = 64;        // /probe requests served at once; more wait their turn
};

// A /probe target as the request names it, planned on the exporter's thread (planning reads
// the model catalogue); nothing with the reason for the 400 answer.
using ProbeTargetResolver =
    std::function<std::optional<InventoryTarget>(const QString &target, const QString &model, QString *why)>;

class MetricsExporter : public QObject {
public:
    MetricsExporter(std::vector<InventoryTarget> fleet, ProbeTargetResolver resolve, ExporterOptions options);
    ~MetricsExporter() override; // cancels a running round and waits for it

    // Starts listening and the first round; the port listened on, 0 when it could not.
    quint16 start();
    // The /metrics text: the last finished round's, with the exporter's own metrics.
    QString metricsText() const;

    // Requests longer than this are refused (414), and those whose headers are (431), before
    // anything is probed.
    static constexpr int kMaxQueryLength = 2048;
    static constexpr int kMaxHeaderBytes = 16 * 1024;

private:
    void startRound();
    QHttpServerResponse probe(const QHttpServerRequest &request);

    const std::vector<InventoryTarget> fleet_;
    const ProbeTargetResolver resolve_;
    const ExporterOptions options_;
    QHttpServer server_;
    QTimer timer_;
    QThreadPool probes_;
    std::thread round_;
    std::atomic_bool roundRunning_{false};
    std::atomic_bool cancel_{false};
    mutable QMutex mutex_;
    QString inventoryText_; // the last round's; empty before the first ended
    qint64 rounds_ = 0;
    double lastRoundSeconds_ = 0;
};
