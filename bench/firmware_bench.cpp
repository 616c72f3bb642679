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
//    measures how fast two processes move 50 packages through the machine's cores.
// Usage: bench_firmware PATH_TO_TREL_SIM [FINAL_DELAY_MS]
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

// The batch's time; *peakKb gets the highest resident size seen while it ran.
long long BatchMs(int printers, const QByteArray &package, long long *peakKb)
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
    return batch.failures() == 0 ? NowMs() - start : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_firmware PATH_TO_TREL_SIM\n");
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
    for (int i = 0; i < kPrinters; ++i)
        args << QStringLiteral("--printer") << QStringLiteral("Oak100@%1:%2").arg(Address(i)).arg(kPort);
    QProcess sims;
    sims.start(QString::fromLocal8Bit(argv[1]), args);
    if (!sims.waitForStarted())
        return 1;
    Pause(1500); // every listener up
    QByteArray package(76, '\0');
    qToLittleEndian(quint32(kPackageSize - 76), package.data() + 4);
    qToLittleEndian(quint32(1), package.data() + 8);
    package.replace(12, 3, "app");
    package += Pattern(kPackageSize - 76);
    long long singlePeakKb = 0, peakKb = 0;
    const long long single = BatchMs(1, package, &singlePeakKb);
    const long long idleKb = ResidentKb();
    const long long many = BatchMs(kPrinters, package, &peakKb);
    sims.terminate();
    sims.waitForFinished();
    std::printf("batch, 2 MB package, final status after %s ms\n  1 printer:   %lld ms\n  %d printers: %lld ms\n  ratio:       %.2f (goal <= 1.5)\n",
                qPrintable(finalDelayMs), single, kPrinters, many, double(many) / double(single));
    std::printf("  peak memory above idle: %lld KB (goal <= %d KB)\n", peakKb - idleKb,
                kPackageSize / 1024 + 64 * kPrinters);
    return 0;
}
