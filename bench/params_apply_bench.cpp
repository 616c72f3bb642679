// trel params apply of a five-field site profile to a fleet of virtual printers with 5 ms reply
// latency, as operators run it:
//  - every printer differs from the profile: --concurrency 16 against --concurrency 1 (goal:
//    at most 1/10 of the serial time);
//  - the same profile again, so nothing differs: the no-change apply of one printer against a
//    read of it (`trel params show`; goal: at most the read's time), and of the fleet.
// The printers run in a trel-sim process of their own and trel runs as scripts run it, so the
// times include starting the processes.
// Usage: bench_params_apply PATH_TO_TREL PATH_TO_TREL_SIM PROFILE_DIR [PRINTERS]
#include "core/Pause.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr quint16 kPort = 9312;
constexpr int kLatencyMs = 5;
const char *const kModel = "Oak100";
// Five fields that differ from what the virtual printers store.
const QByteArray kSiteProfile = "density=12\nspeed=3\nheat_adjust=5\nprint_mode=Peel off\nrelease_paper=5\n";

QString Address(int i)
{
    return QStringLiteral("127.0.78.%1").arg(i + 2);
}

QString Descriptor(int i)
{
    return QStringLiteral("NET,%1:%2").arg(Address(i)).arg(kPort);
}

struct Timed {
    long long ms = -1;
    int exitCode = -1;
    QByteArray err;
};

Timed RunTrel(const QString &trel, const QStringList &args)
{
    QProcess process;
    const long long start = NowMs();
    process.start(trel, args);
    if (!process.waitForFinished(-1))
        return {};
    return {NowMs() - start, process.exitCode(), process.readAllStandardError()};
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr int kRepeats = 5;

Timed Median(std::vector<Timed> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Timed &a, const Timed &b) { return a.ms < b.ms; });
    return runs[runs.size() / 2];
}

void Report(const char *what, const Timed &run)
{
    std::printf("  %-34s %8lld ms%s\n", what, run.ms, run.exitCode == 0 ? "" : "  (FAILED)");
    if (run.exitCode != 0)
        std::fprintf(stderr, "%s", run.err.right(2000).constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_params_apply PATH_TO_TREL PATH_TO_TREL_SIM PROFILE_DIR [PRINTERS]\n");
        return 64;
    }
    const QString trel = QString::fromLocal8Bit(argv[1]);
    const int printers = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 100;
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.ini"));
    const QString targets = dir.filePath(QStringLiteral("targets.jsonl"));
    QByteArray targetLines;
    for (int i = 0; i < printers; ++i)
        targetLines += "{\"descriptor\": \"" + Descriptor(i).toLatin1() + "\", \"model\": \"" + kModel + "\"}\n";
    if (!WriteFile(site, kSiteProfile) || !WriteFile(targets, targetLines))
        return 1;

    QStringList simArgs{QStringLiteral("--profile"), QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("Oak100.ini")),
                        QStringLiteral("--latency"), QString::number(kLatencyMs), QStringLiteral("--discovery-port"),
                        QStringLiteral("0"), QStringLiteral("--update-discovery-port"), QStringLiteral("0")};
    for (int i = 0; i < printers; ++i)
        simArgs << QStringLiteral("--printer") << QStringLiteral("%1@%2:%3").arg(kModel, Address(i)).arg(kPort);
    // Two fleets' worth of state: the serial run starts from the same stored values as the
    // concurrent one, so each gets its own trel-sim process.
    const auto applyFleet = [&](int concurrency) {
        QProcess sims;
        sims.start(QString::fromLocal8Bit(argv[2]), simArgs);
        if (!sims.waitForStarted())
            return Timed{};
        Pause(1500); // every listener up
        const Timed run = RunTrel(trel, {QStringLiteral("params"), QStringLiteral("apply"), site, QStringLiteral("--targets"),
                                         targets, QStringLiteral("--concurrency"), QString::number(concurrency)});
        sims.terminate();
        sims.waitForFinished();
        return run;
    };

    std::printf("params apply, 5 fields, %d printers, %d ms reply latency\n", printers, kLatencyMs);
    const Timed serial = applyFleet(1);
    Report("--concurrency 1:", serial);
    const Timed concurrent = applyFleet(16);
    Report("--concurrency 16:", concurrent);
    std::printf("  ratio: %.3f (goal <= 0.100)\n", double(concurrent.ms) / double(serial.ms));

    QProcess sims;
    sims.start(QString::fromLocal8Bit(argv[2]), simArgs);
    if (!sims.waitForStarted())
        return 1;
    Pause(1500);
    const QStringList one{QStringLiteral("--port"), Descriptor(0), QStringLiteral("--model"), QString::fromLatin1(kModel)};
    const Timed first = RunTrel(trel, QStringList{QStringLiteral("params"), QStringLiteral("apply"), site} + one);
    // A read and a no-change apply in turn, five times each: the medians, as one run of a
    // process is at the mercy of the machine's other work.
    std::vector<Timed> reads, agains;
    for (int i = 0; i < kRepeats; ++i) {
        reads.push_back(RunTrel(trel, QStringList{QStringLiteral("params"), QStringLiteral("show")} + one));
        agains.push_back(RunTrel(trel, QStringList{QStringLiteral("params"), QStringLiteral("apply"), site} + one));
    }
    const Timed read = Median(reads);
    const Timed again = Median(agains);
    std::printf("one printer\n");
    Report("apply (changes 5 fields):", first);
    Report("read (params show), median:", read);
    Report("apply again (no change), median:", again);
    std::printf("  no-change apply / read: %.3f (goal <= 1.000)\n", double(again.ms) / double(read.ms));
    RunTrel(trel, {QStringLiteral("params"), QStringLiteral("apply"), site, QStringLiteral("--targets"), targets,
                   QStringLiteral("--concurrency"), QStringLiteral("16")});
    Report("fleet apply again (no change), 16:",
           RunTrel(trel, {QStringLiteral("params"), QStringLiteral("apply"), site, QStringLiteral("--targets"), targets,
                          QStringLiteral("--concurrency"), QStringLiteral("16")}));
    sims.terminate();
    sims.waitForFinished();
    return serial.exitCode == 0 && concurrent.exitCode == 0 ? 0 : 1;
}
