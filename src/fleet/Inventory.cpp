#include "fleet/Inventory.h"
#include "caps/ModelList.h"
#include "caps/PrinterMap.h"
#include "comm/FdPort.h"
#include "comm/Identification.h"
#include "comm/LibStatusText.h"
#include "comm/PortDescriptor.h"
#include "comm/PrinterExchange.h"
#include "functions/FunctionDispatch.h"
#include "functions/PrinterList.h"
#include "protocol/KeyValue.h"
#include "protocol/KvVocabulary.h"
#include "service/EthernetSettings.h"
#include "service/PrinterStatus.h"
#include "session/ModelSession.h"
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The probe's own port as a printer exchange. Adaptive timing as in a reading sequence (see
// comm/ReadingSequence.h): a reply ends when its bytes are in or the line is quiet, bytes that
// wait before a request or come after the last text reply mean a reply was cut, and the reads
// then run again in strict timing. No wait outlives the probe's deadline.
class ProbeExchange : public PrinterExchange {
public:
    ProbeExchange(FdPort &port, Clock::time_point deadline) : port_(port), deadline_(deadline) {}

    void startRun(bool strict)
    {
        strict_ = strict;
        cut_ = false;
        settle_.reset();
    }
    int32_t request(const QByteArray &bytes) override
    {
        port_.waitFor(std::numeric_limits<int32_t>::max(), 0);
        const bool stale = !port_.take(port_.kept()).isEmpty();
        cut_ = cut_ || (stale && !strict_);
        settle_.reset();
        return port_.write(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<int32_t>(bytes.size()));
    }
    ExchangeReply reply(int pauseMs, int32_t expectedBytes, int32_t capacity, ReadCall) override
    {
        const int waitMs = std::min(pauseMs, MsLeft(deadline_));
        const Clock::time_point start = Clock::now();
        int32_t status = LibOk;
        if (strict_)
            status = port_.waitFor(capacity, waitMs);
        else if (expectedBytes > 0)
            status = port_.waitFor(expectedBytes, waitMs);
        else
            status = port_.waitForQuietReply(waitMs, port_.replyQuietGapMs());
        const bool textEndedEarly = !strict_ && expectedBytes == 0 && Clock::now() - start < std::chrono::milliseconds(waitMs);
        settle_ = textEndedEarly ? std::optional(start + std::chrono::milliseconds(pauseMs)) : std::nullopt;
        const QByteArray bytes = port_.take(capacity);
        answered_ = answered_ || !bytes.isEmpty();
        if (bytes.isEmpty() && status != LibOk)
            return {status, {}};
        return {LibOk, bytes};
    }
    // The end of a run: after a text reply that ended at a quiet gap, the line must stay quiet
    // for the rest of that reply's pause. True when the run's replies were cut.
    bool runWasCut()
    {
        if (settle_) {
            const int left = std::min(MsLeft(*settle_), MsLeft(deadline_));
            cut_ = port_.waitFor(1, left) == LibOk && port_.kept() > 0 ? true : cut_;
            settle_.reset();
        }
        return cut_;
    }
    bool answered() const { return answered_; }

private:
    FdPort &port_;
    Clock::time_point deadline_;
    bool strict_ = false;
    bool cut_ = false;
    bool answered_ = false;
    std::optional<Clock::time_point> settle_;
};

// A printer's text that a report can carry: printable ASCII. Anything else is a reply mixed
// with line noise, and a value not read.
QString PrintableOrEmpty(const QString &text)
{
    const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
    return printable ? text : QString();
}

QString ReplyText(const ExchangeReply &reply)
{
    return PrintableOrEmpty(KvReplyText(reply.bytes).trimmed());
}

// YYYYMMDD.
QString DateOrEmpty(const QString &text)
{
    static const QRegularExpression date(QStringLiteral("^[0-9]{8}$"));
    return date.match(text).hasMatch() ? text : QString();
}

// An address as the Ethernet window splits it ("192.168.1.20", also with the trailing dot
// the printer may store), when each of its four parts is a number 0..255.
QString AddressOrEmpty(const QString &reply)
{
    const QStringList parts = AddressParts(reply);
    return parts.contains(QString()) || BadAddressPart(parts) ? QString() : parts.join(QLatin1Char('.'));
}

QString MacOrEmpty(const QString &text)
{
    static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$"));
    return mac.match(text).hasMatch() ? text.toUpper().replace(QLatin1Char('-'), QLatin1Char(':')) : QString();
}

NetworkFacts ReadNetwork(PrinterExchange &exchange)
{
    NetworkFacts network;
    const QString dhcp = ReplyText(KvGetValOn(exchange, KvKey::EthDhcp)).toLower();
    if (dhcp == QLatin1String("on") || dhcp == QLatin1String("off"))
        network.dhcp = dhcp == QLatin1String("on");
    network.ip = AddressOrEmpty(ReplyText(KvGetValOn(exchange, KvKey::EthIp)));
    network.mask = AddressOrEmpty(ReplyText(KvGetValOn(exchange, KvKey::EthMask)));
    network.gateway = AddressOrEmpty(ReplyText(KvGetValOn(exchange, KvKey::EthGateway)));
    network.mac = MacOrEmpty(ReplyText(KvGetValOn(exchange, KvKey::EthMac)));
    return network;
}

// The reads of one run, into a fresh record's facts.
void ReadFacts(ProbeExchange &exchange, const ProbePlan &plan, InventoryRecord &record)
{
    if (plan.modelKnown) {
        // A language that silence or an unknown word decided (the window's fallback) is no
        // fact read.
        const DetectedProtocol detected =
            DetectProtocolOn(exchange, exchange, plan.basName, plan.asked, plan.languages);
        const int language = detected.code;
        if (detected.answered)
            record.language = language;
        // The information window refuses ESC printers: they have no such rows to read.
        if (language != 0) {
            const InformationReport report = ReportedInformation(ReadInformationFacts(exchange, plan.information));
            record.firmware = PrintableOrEmpty(report.version.trimmed());
            record.productionDate = DateOrEmpty(report.date);
            if (!report.lengthMetres.isEmpty())
                record.printedMeters = report.lengthMetres.toDouble();
        }
    }
    record.status = ReadStatusBytes(exchange);
    if (plan.keyValue) {
        record.serial = ReplyText(KvGetValOn(exchange, KvKey::SerialNo));
        record.network = ReadNetwork(exchange);
    }
}

// The names of the facts the model shows that were not read.
QStringList NotRead(const ProbePlan &plan, const InventoryRecord &record)
{
    QStringList names;
    const bool rows = plan.modelKnown && record.language != 0;
    if (rows && plan.information.version != VersionSource::Hidden && record.firmware.isEmpty())
        names << QStringLiteral("firmware");
    if (rows && plan.information.date != DateSource::Hidden && record.productionDate.isEmpty())
        names << QStringLiteral("production_date");
    if (rows && !record.printedMeters)
        names << QStringLiteral("media_printed_meters_total");
    if (!record.status)
        names << QStringLiteral("printer_state");
    return names;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

InventoryRecord NewRecord(const InventoryTarget &target)
{
    InventoryRecord record;
    record.row = target.row;
    record.descriptor = target.descriptor;
    record.model = target.model;
    record.ts = QDateTime::currentDateTimeUtc();
    return record;
}

ProbeError ErrorAbout(const InventoryTarget &target, int code, const QString &what)
{
    return {code, target.descriptor + QStringLiteral(": ") + what};
}

} // namespace

ProbePlan PlanProbe(const QString &defName, const QString &basName)
{
    ProbePlan plan;
    plan.modelKnown = !defName.isEmpty();
    plan.basName = basName;
    plan.asked = AskedProtocolModels;
    plan.languages = ProtocolLists;
    const InformationModel model{defName, basName};
    plan.information = PlanInformation(model);
    plan.keyValue = InModelListTail(basName, model.lookups.capability(QStringLiteral("GDS")));
    return plan;
}

InventoryTarget PlanInventoryTarget(std::optional<int> row, const QString &descriptor, const QString &model)
{
    // The base model as selecting the row resolves it, without selecting it: the window's
    // bound printer and the command library's stay as they are.
    const QString basName = model.isEmpty() ? QString() : BaseModelOf(model, UsbIdentitiesOfPort(descriptor));
    return {row, descriptor, model, PlanProbe(model, basName)};
}

std::vector<InventoryTarget> PlanPrinterListTargets(const QStringList &lines)
{
    std::vector<InventoryTarget> targets;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const PrinterRow row = ParsePrinterRow(lines[index]);
        if (!row.descriptor.isEmpty())
            targets.push_back(PlanInventoryTarget(int(index), row.descriptor, row.model));
    }
    return targets;
}

QString LanguageName(int protocol)
{
    return ProtocolDescription(protocol).remove(QStringLiteral("Desc:"));
}

InventoryRecord ProbePrinter(const InventoryTarget &target, int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    InventoryRecord record = NewRecord(target);
    PortTarget portTarget;
    FdPort port;
    int32_t status = ParsePortDescriptor(target.descriptor, &portTarget);
    if (status == LibOk)
        status = port.open(portTarget);
    if (status != LibOk) {
        record.error = ErrorAbout(target, 2, QStringLiteral("cannot open the port: ") +
                                                 OpenFailureReason(status, target.descriptor));
        record.probeSeconds = SecondsSince(start);
        return record;
    }
    ProbeExchange exchange(port, deadline);
    exchange.startRun(false);
    ReadFacts(exchange, target.plan, record);
    if (exchange.runWasCut()) {
        InventoryRecord again = NewRecord(target);
        again.ts = record.ts;
        exchange.startRun(true);
        ReadFacts(exchange, target.plan, again);
        record = again;
    }
    port.close();
    record.reachable = exchange.answered();
    record.probeSeconds = SecondsSince(start);
    const QString late = MsLeft(deadline) == 0 ? QStringLiteral("timed out after %1 ms").arg(timeoutMs) : QString();
    if (!record.reachable) {
        record.error = ErrorAbout(target, 1, late.isEmpty() ? QStringLiteral("the printer did not answer") : late);
    } else if (const QStringList names = NotRead(target.plan, record); !names.isEmpty()) {
        record.error = ErrorAbout(target, 1,
                                  QStringLiteral("not read: %1: %2")
                                      .arg(names.join(QStringLiteral(", ")),
                                           late.isEmpty() ? QStringLiteral("the printer did not answer, or its answer "
                                                                           "was cut or unusable")
                                                          : late));
    }
    return record;
}

std::vector<InventoryRecord> ProbeFleet(const std::vector<InventoryTarget> &targets, int concurrency, int timeoutMs,
                                        const std::atomic_bool *cancel, const ProbeProgress &progress)
{
    // A lane is probed one printer after another: a network printer has one of its own, the
    // printers of one serial, parallel or USB device share one.
    std::deque<std::vector<std::size_t>> lanes;
    std::map<QString, std::size_t> laneOfDevice;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const QString device = ExclusiveDevice(targets[index].descriptor);
        if (device.isEmpty() || !laneOfDevice.count(device)) {
            if (!device.isEmpty())
                laneOfDevice[device] = lanes.size();
            lanes.push_back({index});
        } else {
            lanes[laneOfDevice[device]].push_back(index);
        }
    }
    std::vector<InventoryRecord> records(targets.size());
    std::mutex mutex; // guards lanes, done and the progress calls
    int done = 0;
    const auto work = [&] {
        for (;;) {
            std::vector<std::size_t> lane;
            {
                const std::lock_guard lock(mutex);
                if (lanes.empty())
                    return;
                lane = std::move(lanes.front());
                lanes.pop_front();
            }
            for (const std::size_t index : lane) {
                InventoryRecord record;
                if (cancel && *cancel) {
                    record = NewRecord(targets[index]);
                    record.error = ErrorAbout(targets[index], 1, QStringLiteral("not probed: cancelled"));
                } else {
                    record = ProbePrinter(targets[index], timeoutMs);
                }
                const std::lock_guard lock(mutex);
                records[index] = record;
                ++done;
                if (progress)
                    progress(records[index], done, int(targets.size()));
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1, concurrency), lanes.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < threads; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    return records;
}
