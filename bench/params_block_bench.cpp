// Runs `trel params set density=N` on a Cedar virtual printer that answers after 5 ms: the
// block form reads the 256-byte block, changes one field and writes the block back. Once with
// adaptive timing and once with --strict-timing, several runs each; prints the median times and
// their ratio. Goal: adaptive at most 1/4 of strict.
#include "lib/SimPrinter.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLatencyMs = 5;
constexpr int kRuns = 5;

// Milliseconds one `trel params set` took; -1 when it failed.
long long SetOnce(const QString &port, int density, bool strict)
{
    QStringList args{QStringLiteral("params"), QStringLiteral("set"), QStringLiteral("density=%1").arg(density),
                     QStringLiteral("--port"), port, QStringLiteral("--model"), QStringLiteral("Cedar")};
    if (strict)
        args.prepend(QStringLiteral("--strict-timing"));
    QProcess trel;
    QElapsedTimer clock;
    clock.start();
    trel.start(QStringLiteral(TREL_BIN_DIR "/trel"), args);
    // The printer is served by this thread's event loop while trel runs.
    while (trel.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (trel.state() != QProcess::NotRunning || trel.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", trel.readAllStandardError().constData());
        return -1;
    }
    return clock.elapsed();
}

long long Median(std::vector<long long> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto profile = sim::Profile::fromFile(QStringLiteral(TREL_SOURCE_DIR "/sim/profiles/Cedar.ini"));
    if (!profile) {
        std::fprintf(stderr, "cannot read the Cedar profile\n");
        return 1;
    }
    sim::SimPrinter printer(*profile);
    printer.setLatencyMs(kLatencyMs);
    if (!printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "cannot start the virtual printer\n");
        return 1;
    }
    const QString descriptor = QStringLiteral("NET,127.0.0.1:%1").arg(printer.port());
    std::vector<long long> adaptive, strict;
    for (int run = 0; run < kRuns; ++run) {
        adaptive.push_back(SetOnce(descriptor, 1 + run, false));
        strict.push_back(SetOnce(descriptor, 9 + run, true));
    }
    if (std::count(adaptive.begin(), adaptive.end(), -1) || std::count(strict.begin(), strict.end(), -1)) {
        std::fprintf(stderr, "trel params set failed\n");
        return 1;
    }
    const long long a = Median(adaptive), s = Median(strict);
    std::printf("trel params set density=N on Cedar, %d ms reply latency, median of %d runs\n", kLatencyMs, kRuns);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.3f (goal <= 0.250)\n", a, s, double(a) / double(s));
    return double(a) / double(s) <= 0.25 ? 0 : 2;
}
