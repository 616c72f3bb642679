// Reads 30 different keys from a virtual printer that answers after 5 ms, once with adaptive
// timing and once with strict timing, each as one reading sequence (so the adaptive run ends
// with its settle), and prints both times and their ratio.
// Goal: adaptive at most 1/4 of strict (strict is about 30 x 100 ms).
#include "comm/DevPrt.h"
#include "comm/ReadingSequence.h"
#include "comm/mdlPrinterLib.h"
#include "core/Messages.h"
#include "core/Pause.h"
#include "lib/SimPrinter.h"
#include "protocol/KeyValue.h"
#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int kKeys = 30;
constexpr int kLatencyMs = 5;

QByteArray KeyName(int i)
{
    return QByteArray("bench_key_") + QByteArray::number(i);
}

// Reads every key once inside one open port, as a parameter window does; returns the
// milliseconds taken, or -1 when a reply was wrong.
long long ReadAllKeys(TimingMode mode)
{
    SetTimingMode(mode);
    bool opened = false;
    bool allRight = true;
    const long long start = NowMs();
    RunReadingSequence([&] {
        allRight = opened = DevPrt_Open();
        for (int i = 0; opened && i < kKeys; ++i)
            allRight &= KvGetVal(KeyName(i)) == QStringLiteral("value-%1").arg(i);
        DevPrt_Release();
    });
    const long long elapsed = NowMs() - start;
    return allRight ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sim::SimPrinter printer;
    if (!printer.listenTcp(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "cannot start the virtual printer\n");
        return 1;
    }
    printer.setLatencyMs(kLatencyMs);
    for (int i = 0; i < kKeys; ++i)
        printer.setValue(QString::fromLatin1(KeyName(i)), QStringLiteral("value-%1").arg(i));

    TDevNewPrt connection;
    connection.BindPrinter(QStringLiteral("NET,127.0.0.1:%1").arg(printer.port()), QStringLiteral("NET"),
                           QStringLiteral("Jasper"), QStringLiteral("Jasper"));
    const long long adaptive = ReadAllKeys(TimingMode::Adaptive);
    const long long strict = ReadAllKeys(TimingMode::Strict);
    if (adaptive < 0 || strict < 0) {
        std::fprintf(stderr, "a reply was wrong or the port did not open\n");
        return 1;
    }
    std::printf("%d getval reads, %d ms reply latency\n", kKeys, kLatencyMs);
    std::printf("adaptive: %lld ms\nstrict:   %lld ms\nratio:    %.3f (goal <= 0.250)\n", adaptive, strict,
                double(adaptive) / double(strict));
    return double(adaptive) / double(strict) <= 0.25 ? 0 : 2;
}
