// What waiting on printers costs, with the figures the wait goals name:
//  - FinalStatusWait: the CPU time of this process while 256 printers check a firmware
//    package for 10 s before they send its final status, as a share of one core (goal: at
//    most 5 %). The printers run in a trel-sim process of their own, so only our waiting is
//    charged; each printer gets a package of one small part, so the sending is a sliver of
//    the run.
//  - PacketRouteFloor/RATE: the packet route of a 1 MB image in packets of 4096 to a printer
//    that answers each after 1 ms and takes bytes at RATE bytes/s (0: as fast as loopback
//    carries them, counted as no time), in adaptive timing, against the protocol's floor
//    (packets x reply latency + the bytes at the link's speed) (goal: at most 1.3 x the floor).
//    trel-sim sleeps in whole milliseconds, for its latency and for each chunk it takes at a
//    rate, so its own share is above the floor too: raw_exchange_ms is the same packets sent
//    over a plain blocking socket, each followed by a blocking read of its reply.
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "transfer/FirmwarePacket.h"
#include "transfer/FirmwareRoutes.h"
#include <QCoreApplication>
#include <QProcess>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWaitingPrinters = 256;
constexpr int kFinalStatusDelayMs = 10000;
constexpr quint16 kPort = 9312;

constexpr int kImageSize = 1024 * 1024;
constexpr int kFirmwarePacketSize = 4096;
constexpr int kReplyLatencyMs = 1;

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

// The same packets over a plain blocking socket, each followed by a blocking read of its reply:
// what the virtual printer and the machine allow, without our library (ms; -1 on a failure).
double RawExchangeMs(quint16 port, const QByteArray &image, qint64 packets)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const long long start = NowMs();
    for (qint64 index = 0; ok && index < packets; ++index) {
        const QByteArray packet = BuildFirmwarePacket(image, index * kFirmwarePacketSize, kFirmwarePacketSize);
        ok = ::send(fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) == packet.size();
        char reply[kFirmwareReplySize];
        ok = ok && ::recv(fd, reply, sizeof reply, MSG_WAITALL) == kFirmwareReplySize;
    }
    const long long elapsed = NowMs() - start;
    ::close(fd);
    return ok ? double(elapsed) : -1.0;
}

void PacketRouteFloor(benchmark::State &benchState)
{
    sim::SimPrinter printer(sim::Profile::defaultFor(QStringLiteral("Hazel")));
    printer.setLatencyMs(kReplyLatencyMs);
    const int linkBytesPerSecond = int(benchState.range(0));
    printer.setReceiveBytesPerSecond(linkBytesPerSecond);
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
    const double floorMs = double(packets * kReplyLatencyMs) +
                           (linkBytesPerSecond > 0 ? 1000.0 * double(wireBytes) / linkBytesPerSecond : 0.0);
    double adaptiveMs = 0;
    long long blocks = 0;
    int runs = 0;
    for (auto _ : benchState) {
        // On a worker thread, as the firmware window and trel run it.
        bool succeeded = false;
        const long long blocksBefore = WaitBlockCount();
        const long long start = NowMs();
        std::thread([&] {
            FirmwarePort port(descriptor, false);
            TransferState state;
            succeeded = RunPacketUpdate(port, {}, image, state).succeeded();
        }).join();
        if (!succeeded) {
            benchState.SkipWithError("update failed");
            return;
        }
        adaptiveMs += double(NowMs() - start);
        blocks += WaitBlockCount() - blocksBefore;
        ++runs;
    }
    benchState.counters["adaptive_ms"] = adaptiveMs / runs;
    benchState.counters["raw_exchange_ms"] = RawExchangeMs(printer.port(), image, packets);
    benchState.counters["floor_ms"] = floorMs;
    benchState.counters["ratio"] = adaptiveMs / runs / floorMs;
    // How often the route blocked per packet: once for its reply, or more when it looked again.
    benchState.counters["blocks_per_packet"] = double(blocks) / runs / double(packets);
}
BENCHMARK(PacketRouteFloor)->Arg(0)->Arg(10 * 1000 * 1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
