// What waiting on printers costs, with the figures the wait goals name:
//  - FinalStatusWait: the CPU time of this process while 256 printers check a firmware
//    package for 10 s before they send its final status, as a share of one core (goal: at
//    most 5 %). The printers run in a trel-sim process of their own, so only our waiting is
//    charged; each printer gets a package of one small part, so the sending is a sliver of
//    the run.
//  - PacketRouteFloor: the packet route of a 1 MB image in packets of 4096 to a printer that
//    answers each after 1 ms and takes bytes at 10 MB/s, in adaptive timing, against the
//    protocol's floor (packets x reply latency + the bytes at the link's speed) (goal: at most
//    1.3 x the floor).
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "transfer/FirmwarePacket.h"
#include "transfer/FirmwareRoutes.h"
#include <QCoreApplication>
#include <QProcess>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr int kWaitingPrinters = 256;
constexpr int kFinalStatusDelayMs = 10000;
constexpr quint16 kPort = 9312;

constexpr int kImageSize = 1024 * 1024;
constexpr int kFirmwarePacketSize = 4096;
constexpr int kReplyLatencyMs = 1;
constexpr int kLinkBytesPerSecond = 10 * 1000 * 1000;

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QByteArray OnePartPackage(int dataSize)
{
    QByteArray header(kPackageHeaderSize, '\0');
    qToLittleEndian(quint32(dataSize), header.data() + 4);
    qToLittleEndian(quint32(1), header.data() + 8);
    header.replace(12, 3, "app");
    return header + Pattern(dataSize);
}

// Loopback addresses 127.0.80.2 on, one per printer.
QString Address(int i)
{
    return QStringLiteral("127.0.%1.%2").arg(80 + i / 250).arg(2 + i % 250);
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each thread holds a socket and the wait's own descriptors; the default soft limit is near
// what 256 printers need.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void FinalStatusWait(benchmark::State &benchState)
{
    RaiseDescriptorLimit();
    QStringList args{QStringLiteral("--discovery-port"), QStringLiteral("0"),
                     QStringLiteral("--update-discovery-port"), QStringLiteral("0"),
                     QStringLiteral("--final-delay"), QString::number(kFinalStatusDelayMs)};
    for (int i = 0; i < kWaitingPrinters; ++i)
        args << QStringLiteral("--printer") << QStringLiteral("Oak100@%1:%2").arg(Address(i)).arg(kPort);
    QProcess sims;
    sims.start(QStringLiteral(TREL_SIM_PATH), args);
    if (!sims.waitForStarted()) {
        benchState.SkipWithError("trel-sim did not start");
        return;
    }
    Pause(1500); // every listener up
    const QByteArray package = OnePartPackage(kPackageBlockSize);
    const PackageLayout layout = ParseUpdatePackage(package);
    std::atomic<int> failures{0};
    double cpu = 0, wall = 0;
    for (auto _ : benchState) {
        const double cpuStart = CpuSeconds();
        const long long wallStart = NowMs();
        std::vector<std::thread> printers;
        for (int i = 0; i < kWaitingPrinters; ++i)
            printers.emplace_back([&, i] {
                FirmwarePort port(QStringLiteral("NET,%1:%2").arg(Address(i)).arg(kPort), false);
                TransferState state;
                if (!RunPackageUpdate(port, package, layout, state).succeeded())
                    ++failures;
            });
        for (std::thread &printer : printers)
            printer.join();
        cpu += CpuSeconds() - cpuStart;
        wall += double(NowMs() - wallStart) / 1000.0;
    }
    sims.terminate();
    sims.waitForFinished();
    benchState.counters["cpu_s"] = cpu;
    benchState.counters["wall_s"] = wall;
    benchState.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    benchState.counters["failed"] = failures.load();
}
BENCHMARK(FinalStatusWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void PacketRouteFloor(benchmark::State &benchState)
{
    sim::SimPrinter printer(sim::Profile::defaultFor(QStringLiteral("Hazel")));
    printer.setLatencyMs(kReplyLatencyMs);
    printer.setReceiveBytesPerSecond(kLinkBytesPerSecond);
    printer.setFirmwarePacketSize(kFirmwarePacketSize);
    if (!printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) {
        benchState.SkipWithError("no listener");
        return;
    }
    const QString descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    const QByteArray image = Pattern(kImageSize);
    const qint64 packets = FirmwarePacketCount(image.size(), kFirmwarePacketSize);
    qint64 wireBytes = 0;
    for (qint64 index = 0; index < packets; ++index)
        wireBytes += BuildFirmwarePacket(image, index * kFirmwarePacketSize, kFirmwarePacketSize).size();
    const double floorMs = double(packets * kReplyLatencyMs) + 1000.0 * double(wireBytes) / kLinkBytesPerSecond;
    double adaptiveMs = 0;
    int runs = 0;
    for (auto _ : benchState) {
        FirmwarePort port(descriptor, false);
        TransferState state;
        const long long start = NowMs();
        if (!RunPacketUpdate(port, {}, image, state).succeeded()) {
            benchState.SkipWithError("update failed");
            return;
        }
        adaptiveMs += double(NowMs() - start);
        ++runs;
    }
    benchState.counters["adaptive_ms"] = adaptiveMs / runs;
    benchState.counters["floor_ms"] = floorMs;
    benchState.counters["ratio"] = adaptiveMs / runs / floorMs;
}
BENCHMARK(PacketRouteFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
