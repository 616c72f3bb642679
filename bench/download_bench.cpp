// General-way downloads against trel-sim, timing the packet phase (first packet written to
// last acknowledgement read):
//  - 64 KB over TCP loopback with 1 ms acknowledgement latency, adaptive against strict
//    timing; goal: adaptive at most 1/50 of strict (strict waits 200 ms before each
//    acknowledgement);
//  - 256 KB over a pseudo-terminal carrying 115200 baud both ways, adaptive; goal: at least
//    80 % of the line rate in file bytes per second.
// Exit status 0 when both goals are met, 2 when one is missed, 1 when a download failed.
#include "comm/DevPrt.h"
#include "comm/mdlPrinterLib.h"
#include "core/Pause.h"
#include "core/mdlGlobal.h"
#include "lib/SimPrinter.h"
#include "transfer/FileDownload.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kAckLatencyMs = 1;
constexpr int kLineBytesPerSecond = 115200 / 10; // 8 data bits, a start and a stop bit

// Milliseconds of the packet phase of one general-way font download of file to the bound
// printer; -1 when the download did not complete.
long long PacketPhaseMs(const QString &file)
{
    if (!DevPrt_Open())
        return -1;
    const QString model = QStringLiteral("Oak100");
    const PrinterFacts facts = ReadPrinterFacts(model, model, QStringLiteral("Label"), 0);
    DownloadRequest request;
    request.kind = DownloadKind::Font;
    request.filePath = file;
    request.storage = 0;
    const std::optional<PreparedDownload> prepared = PrepareDownload(request, facts);
    long long elapsed = -1;
    if (prepared && prepared->way == DownloadWay::General && AnnounceDownload(*prepared)) {
        TransferState state;
        DownloadWorker worker;
        const long long start = NowMs();
        worker.start(*prepared, state);
        const TransferOutcome outcome = worker.wait();
        if (outcome == TransferOutcome::Completed)
            elapsed = NowMs() - start;
    }
    DevPrt_Release();
    return elapsed;
}

QString PatternFile(const QTemporaryDir &dir, const QString &name, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) & 0xFF);
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        return {};
    return file.fileName();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = PatternFile(dir, QStringLiteral("small.ttf"), 64 * 1024);
    const QString large = PatternFile(dir, QStringLiteral("large.ttf"), 256 * 1024);
    if (small.isEmpty() || large.isEmpty()) {
        std::fprintf(stderr, "cannot write the files to download\n");
        return 1;
    }
    TDevNewPrt connection;
    const auto bind = [&](const QString &descriptor, const QString &type) {
        connection.BindPrinter(descriptor, type, QStringLiteral("Oak100"), QStringLiteral("Oak100"));
    };

    sim::SimPrinter network(sim::Profile::defaultFor(QStringLiteral("Oak100")));
    network.setLatencyMs(kAckLatencyMs);
    if (!network.listenTcp(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "cannot start the virtual printer\n");
        return 1;
    }
    bind(QStringLiteral("NET,127.0.0.1:%1").arg(network.port()), QStringLiteral("NET"));
    SetTimingMode(TimingMode::Adaptive);
    const long long adaptive = PacketPhaseMs(small);
    SetTimingMode(TimingMode::Strict);
    const long long strict = PacketPhaseMs(small);
    SetTimingMode(TimingMode::Adaptive);

    sim::SimPrinter serial(sim::Profile::defaultFor(QStringLiteral("Oak100")));
    serial.setBytesPerSecond(kLineBytesPerSecond);
    serial.setReceiveBytesPerSecond(kLineBytesPerSecond);
    const QString pty = serial.openPty();
    if (pty.isEmpty()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    bind(pty + QStringLiteral(",BAUDRATE_115200"), QStringLiteral("COM"));
    const long long overSerial = PacketPhaseMs(large);

    if (adaptive < 0 || strict < 0 || overSerial < 0) {
        std::fprintf(stderr, "a download did not complete\n");
        return 1;
    }
    const double ratio = double(adaptive) / double(strict);
    // The file's bytes alone at the line's rate: packet headers and acknowledgements count
    // against the download.
    const double lineMs = 256.0 * 1024 * 1000.0 / kLineBytesPerSecond;
    const double share = lineMs / double(overSerial);
    std::printf("64 KB general way over TCP, %d ms acknowledgement latency, packet phase\n", kAckLatencyMs);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.4f (goal <= 0.0200)\n", adaptive, strict, ratio);
    std::printf("256 KB general way over a pseudo-terminal at 115200 baud, packet phase\n");
    std::printf("took:     %lld ms (the line alone: %.0f ms)\nshare:    %.1f %% of the line rate (goal >= 80 %%)\n",
                overSerial, lineMs, share * 100.0);
    return ratio <= 0.02 && share >= 0.8 ? 0 : 2;
}
