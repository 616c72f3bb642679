/*
 * Serves Prometheus over HTTP: "/metrics" answers from the last background round, "/probe" probes
 * one resolved printer on the probes_ pool, "/" gives usage, and any other path gets 404. Every
 * route, the missing-path one included, first runs Refusal. start() begins listening, runs one
 * round at once, then starts the timer so later rounds follow each interval. Each round is a
 * std::thread that publishes inventoryText_, rounds_ and lastRoundSeconds_ under mutex_, and
 * metricsText() reads them under the same mutex. The destructor sets cancel_, joins the round and
 * waits for the pool.
 */
#include "exporter/MetricsExporter.h"
#include "fleet/InventoryFormats.h"
#include "core/Pause.h"
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMutexLocker>
#include <QUrlQuery>
#include <QtConcurrent>

namespace {

// The Prometheus text format's content type.
constexpr char kMetricsType[] = "text/plain; version=0.0.4; charset=utf-8";
constexpr char kPlainType[] = "text/plain; charset=utf-8";
// What a probe leaves of the scrape's time-out for the answer to travel.
constexpr int kScrapeMarginMs = 250;
// The floor for a probe's time, even when the scrape header leaves less than this after the
// margin.
constexpr int kShortestProbeMs = 100;

QHttpServerResponse Plain(const QString &text, QHttpServerResponder::StatusCode status)
{
    // The trailing newline makes each reason one plain-text line.
    return QHttpServerResponse(kPlainType, text.toUtf8() + '\n', status);
}

QHttpServerResponse Metrics(const QString &text)
{
    return QHttpServerResponse(kMetricsType, text.toUtf8());
}

// Prometheus tells how long it waits for a scrape: the probe ends in time for it.
int ProbeTimeoutFor(const QHttpServerRequest &request, int longestMs)
{
    bool ok = false;
    const double seconds = request.value("X-Prometheus-Scrape-Timeout-Seconds").toDouble(&ok);
    if (!ok || seconds <= 0)
        return longestMs;
    // Example with longestMs 5000: a header of "10" gives 9750, clamped to 5000; "0.2" gives -50,
    // raised to 100. A missing, non-numeric or non-positive header gives longestMs.
    return std::clamp(int(seconds * 1000) - kScrapeMarginMs, kShortestProbeMs, longestMs);
}

// What every request must keep to, whatever its path: a refusal, or nothing.
std::optional<QHttpServerResponse> Refusal(const QHttpServerRequest &request)
{
    // The checks run in this order (URL length, header size, method), so a long POST gets 414
    // rather than 405.
    if (request.url().toEncoded().size() > MetricsExporter::kMaxQueryLength)
        return Plain(QStringLiteral("the request is longer than %1 bytes").arg(MetricsExporter::kMaxQueryLength),
                     QHttpServerResponder::StatusCode::UriTooLong);
    qsizetype headerBytes = 0;
    // Only name and value bytes are counted, not separators.
    for (const auto &[name, value] : request.headers())
        headerBytes += name.size() + value.size();
    if (headerBytes > MetricsExporter::kMaxHeaderBytes)
        return Plain(QStringLiteral("the request's headers are longer than %1 bytes").arg(MetricsExporter::kMaxHeaderBytes),
                     QHttpServerResponder::StatusCode::RequestHeaderFieldsTooLarge);
    // HEAD also passes, even though the reason text names only GET.
    if (request.method() != QHttpServerRequest::Method::Get && request.method() != QHttpServerRequest::Method::Head)
        return Plain(QStringLiteral("only GET is served"), QHttpServerResponder::StatusCode::MethodNotAllowed);
    return std::nullopt;
}

} // namespace

MetricsExporter::MetricsExporter(std::vector<InventoryTarget> fleet, ProbeTargetResolver resolve, ExporterOptions options)
    : fleet_(std::move(fleet)), resolve_(std::move(resolve)), options_(options)
{
    // This bounds how many /probe requests run at once; the rest queue in the pool.
    probes_.setMaxThreadCount(options_.probeThreads);
    server_.route("/metrics", [this](const QHttpServerRequest &request) {
        if (std::optional<QHttpServerResponse> refused = Refusal(request))
            return std::move(*refused);
        return Metrics(metricsText());
    });
    server_.route("/probe", [this](const QHttpServerRequest &request) -> QFuture<QHttpServerResponse> {
        if (std::optional<QHttpServerResponse> refused = Refusal(request))
            return QtFuture::makeReadyFuture(std::move(*refused));
        const QUrlQuery query = request.query();
        QString why;
        // resolve_ runs here on the handler's thread, before anything reaches the pool, and a
        // nullopt becomes a 400 carrying its reason.
        const std::optional<InventoryTarget> target =
            resolve_(query.queryItemValue(QStringLiteral("target"), QUrl::FullyDecoded),
                     query.queryItemValue(QStringLiteral("model"), QUrl::FullyDecoded), &why);
        if (!target)
            return QtFuture::makeReadyFuture(Plain(why, QHttpServerResponder::StatusCode::BadRequest));
        const int timeoutMs = ProbeTimeoutFor(request, options_.probeTimeoutMs);
        // The target is copied into the task, so the pool thread keeps nothing from the request.
        return QtConcurrent::run(&probes_, [target = *target, timeoutMs] {
            return Metrics(InventoryPrometheus({ProbePrinter(target, timeoutMs)}));
        });
    });
    server_.route("/", [](const QHttpServerRequest &request) {
        if (std::optional<QHttpServerResponse> refused = Refusal(request))
            return std::move(*refused);
        return Plain(QStringLiteral("trel exporter: /metrics for the printer list, /probe?target=ROW|DESCRIPTOR&model=M "
                                    "for one printer"),
                     QHttpServerResponder::StatusCode::Ok);
    });
    server_.setMissingHandler([](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        if (const std::optional<QHttpServerResponse> refused = Refusal(request)) {
            // This handler writes through the responder, so a refusal here keeps its own status
            // but always goes out as plain text.
            responder.write(refused->data(), kPlainType, refused->statusCode());
            return;
        }
        responder.write(QByteArray("no such path: /metrics or /probe\n"), kPlainType,
                        QHttpServerResponder::StatusCode::NotFound);
    });
    // A zero or negative interval becomes one second.
    timer_.setInterval(std::max(1, options_.intervalSeconds) * 1000);
    connect(&timer_, &QTimer::timeout, this, &MetricsExporter::startRound);
}

MetricsExporter::~MetricsExporter()
{
    // With cancel_ set, ProbeFleet records the targets it has not reached as cancelled instead of
    // probing them, so the join ends sooner.
    cancel_ = true;
    if (round_.joinable())
        round_.join();
    probes_.waitForDone();
}

quint16 MetricsExporter::start()
{
    // When listening fails, neither a round nor the timer is started.
    const quint16 port = server_.listen(options_.address, options_.port);
    if (port == 0)
        return 0;
    startRound();
    timer_.start();
    return port;
}

// A round still running when the next is due is not doubled: the next starts at the tick
// after it ended.
void MetricsExporter::startRound()
{
    // exchange returns the earlier value, so this tick does nothing while a round is still
    // running.
    if (roundRunning_.exchange(true))
        return;
    // The last round has already published, but its thread must be joined before round_ is
    // reassigned, since assigning to a joinable std::thread calls std::terminate.
    if (round_.joinable())
        round_.join();
    round_ = std::thread([this] {
        const long long started = NowMs();
        const std::vector<InventoryRecord> records =
            ProbeFleet(fleet_, options_.concurrency, options_.probeTimeoutMs, &cancel_, {});
        const QString text = InventoryPrometheus(records);
        {
            // The text, count and duration are set under one lock, so a scrape always sees all
            // three from the same round.
            QMutexLocker lock(&mutex_);
            inventoryText_ = text;
            ++rounds_;
            lastRoundSeconds_ = double(NowMs() - started) / 1000.0;
        }
        // This is cleared only after publishing, so the next tick cannot start a round that
        // overlaps this one.
        roundRunning_ = false;
    });
}

QString MetricsExporter::metricsText() const
{
    QMutexLocker lock(&mutex_);
    // Before the first round ends, the text holds only the rounds counter at 0, and the duration
    // gauge is left out.
    return inventoryText_ +
           QStringLiteral("# HELP trel_exporter_rounds_total Rounds of probing the printer list that ended.\n"
                          "# TYPE trel_exporter_rounds_total counter\n"
                          "trel_exporter_rounds_total %1\n")
               .arg(rounds_) +
           (rounds_ == 0 ? QString()
                         : QStringLiteral("# HELP trel_exporter_round_duration_seconds How long the last round took.\n"
                                          "# TYPE trel_exporter_round_duration_seconds gauge\n"
                                          "trel_exporter_round_duration_seconds %1\n")
                               .arg(lastRoundSeconds_));
}
