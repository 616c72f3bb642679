// Firmware updates against virtual printers, with the figures the update goals name:
//  - the packet route of a 1 MB image, printer packet size 4096, 1 ms reply latency, in
//    adaptive and in strict timing (goal: adaptive at most 1/20 of strict);
//  - a batch of a 2 MB package to 50 printers against the same package to 1 printer (goal: at
//    most 1.5 x the single time), and this process's peak memory above its idle size (goal: at
//    most the package + 64 KB per printer). The printers run in a trel-sim process of their own,
//    so what they store is not charged to the batch. Each printer takes FINAL_DELAY_MS (100
//    unless given) to report its final status; a real printer takes seconds to store its
//    firmware. The batch sends to at most 32 printers at once, and a printer whose package is
//    sent waits for its final status outside that limit, so with a delay of seconds the batch
//    lasts about one delay plus the transfers; the shorter the delay, the more the batch
//    measures how fast two processes move 50 packages through the machine's cores;
//  - a two-part package to 100 healthy printers at the default number of transfers at once,
//    ROUNDS times (3 unless given): how many printers failed (goal: none). The part headers'
//    status checks are where a loaded machine used to fail healthy printers.
// Usage: bench_firmware PATH_TO_TREL_SIM [FINAL_DELAY_MS] [ROUNDS]
#include "comm/PrinterLibrary.h"
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "transfer/BatchUpdate.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cstdio>

namespace {

constexpr int kImageSize = 1024 * 1024;
constexpr int kPackageSize = 2 * 1024 * 1024;
constexpr int kPrinters = 50;
constexpr int kLoadPrinters = 100;
constexpr int kBootPartSize = 512 * 1024;
constexpr quint16 kPort = 9311;

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The resident size now (VmRSS), in KB.
long long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

long long PacketRouteMs(const QString &descriptor, bool strict, const QByteArray &image)
{
    FirmwarePort port(descriptor, strict);
    TransferState state;
    const long long start = NowMs();
    const FirmwareResult result = RunPacketUpdate(port, {}, image, state);
    return result.succeeded() ? NowMs() - start : -1;
}

QString Address(int i)
{
    return QStringLiteral("127.0.77.%1").arg(i + 2);
}

// Why a row failed, without the language file the messages come from.
QString OutcomeName(const FirmwareResult &result)
{
    switch (result.outcome) {
    case FirmwareOutcome::OpenFailed:
        return QStringLiteral("open failed");
    case FirmwareOutcome::WriteFailed:
        return QStringLiteral("write failed");
    case FirmwareOutcome::Refused:
        return QStringLiteral("refused with %1").arg(result.status);
    case FirmwareOutcome::NoStatus:
        return QStringLiteral("no status");
    default:
        break;
    }
    return QStringLiteral("outcome %1").arg(int(result.outcome));
}

struct BatchRun {
    long long ms = 0;
    int failures = 0;
    QStringList reasons; // of the failed rows, each once
};

// One batch to the first `printers` addresses; *peakKb gets the highest resident size seen
// while it ran.
BatchRun RunBatch(int printers, const QByteArray &package, long long *peakKb)
{
    std::vector<BatchPrinter> list;
    for (int i = 0; i < printers; ++i)
        list.push_back({Address(i), {}});
    BatchUpdate batch(list, package, kDefaultBatchParallel, kPort);
    const long long start = NowMs();
    batch.start();
    while (!batch.finished()) {
        *peakKb = qMax(*peakKb, ResidentKb());
        Pause(5);
    }
    batch.wait();
    BatchRun run{NowMs() - start, batch.failures(), {}};
    for (const auto &row : batch.rows()) {
        // Where it failed: after 0 steps at the first part header, after all at the final status.
        const QString reason = QStringLiteral("%1 after %2 of %3 steps")
                                   .arg(OutcomeName(row->result))
                                   .arg(row->progress.packetsSent.load())
                                   .arg(row->progress.packetCount.load());
        if (row->state == BatchRowState::Fail && !run.reasons.contains(reason))
            run.reasons << reason;
    }
    return run;
}

QByteArray PartHeader(quint32 dataSize, quint32 type, const char *name)
{
    QByteArray header(76, '\0');
    qToLittleEndian(dataSize, header.data() + 4);
    qToLittleEndian(type, header.data() + 8);
    header.replace(12, int(qstrlen(name)), name);
    return header;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_firmware PATH_TO_TREL_SIM [FINAL_DELAY_MS] [ROUNDS]\n");
        return 64;
    }
    sim::SimPrinter printer(sim::Profile::defaultFor(QStringLiteral("Hazel")));
    printer.setLatencyMs(1);
    printer.setFirmwarePacketSize(4096);
    if (!printer.listenTcp(QStringLiteral("127.0.0.1"), 0))
        return 1;
    const QString descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    const QByteArray image = Pattern(kImageSize);
    const long long adaptive = PacketRouteMs(descriptor, false, image);
    const long long strict = PacketRouteMs(descriptor, true, image);
    std::printf("packet route, 1 MB, packets of 4096, 1 ms latency\n  adaptive: %lld ms\n  strict:   %lld ms\n"
                "  ratio:    %.3f (goal <= 0.050)\n",
                adaptive, strict, double(adaptive) / double(strict));

    const QString finalDelayMs = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("100");
    QStringList args{QStringLiteral("--discovery-port"), QStringLiteral("0"), QStringLiteral("--update-discovery-port"),
                     QStringLiteral("0"), QStringLiteral("--final-delay"), finalDelayMs};
    for (int i = 0; i < kLoadPrinters; ++i)
        args << QStringLiteral("--printer") << QStringLiteral("Oak100@%1:%2").arg(Address(i)).arg(kPort);
    QProcess sims;
    sims.start(QString::fromLocal8Bit(argv[1]), args);
    if (!sims.waitForStarted())
        return 1;
    Pause(1500); // every listener up
    const QByteArray package = PartHeader(kPackageSize - 76, 1, "app") + Pattern(kPackageSize - 76);
    long long singlePeakKb = 0, peakKb = 0;
    const BatchRun single = RunBatch(1, package, &singlePeakKb);
    const long long idleKb = ResidentKb();
    const BatchRun many = RunBatch(kPrinters, package, &peakKb);
    std::printf("batch, 2 MB package, final status after %s ms\n  1 printer:   %lld ms (%d failed)\n"
                "  %d printers: %lld ms (%d failed)\n  ratio:       %.2f (goal <= 1.5)\n",
                qPrintable(finalDelayMs), single.ms, single.failures, kPrinters, many.ms, many.failures,
                double(many.ms) / double(single.ms));
    std::printf("  peak memory above idle: %lld KB (goal <= %d KB)\n", peakKb - idleKb,
                kPackageSize / 1024 + 64 * kPrinters);

    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3;
    const QByteArray twoParts = PartHeader(kBootPartSize, 1, "boot") + Pattern(kBootPartSize) +
                                PartHeader(kPackageSize - kBootPartSize - 2 * 76, 2, "app") +
                                Pattern(kPackageSize - kBootPartSize - 2 * 76);
    std::printf("batch, two-part 2 MB package, %d printers, %d transfers at once\n", kLoadPrinters,
                kDefaultBatchParallel);
    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        const BatchRun run = RunBatch(kLoadPrinters, twoParts, &peakKb);
        failed += run.failures;
        std::printf("  round %d: %lld ms, %d failed%s%s\n", round, run.ms, run.failures, run.reasons.isEmpty() ? "" : ": ",
                    qPrintable(run.reasons.join(QStringLiteral("; "))));
    }
    std::printf("  failed in all: %d (goal 0)\n", failed);
    sims.terminate();
    sims.waitForFinished();
    return 0;
}
