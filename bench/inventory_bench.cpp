// Fleet inventory and its exporter against 500 virtual printers with 5 ms reply latency (five
// trel-sim processes of 100 printers each, as operators' fleets are spread over sites):
//  - trel inventory with --concurrency 64 against --concurrency 1 (goal: at most 1/30 of the
//    serial time), and the peak memory of the run above that of a run over one printer, the
//    process at rest (goal: at most 64 MB);
//  - trel exporter over the same 500 printers: the time of a /metrics scrape once the first
//    round is cached (goal: under 100 ms), the slowest of twenty.
// trel runs as monitoring runs it, so the times include starting the process.
// Usage: bench_inventory PATH_TO_TREL PATH_TO_TREL_SIM PROFILE_DIR [PRINTERS]
#include "core/Pause.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint16 kPort = 9313;
constexpr quint16 kExporterPort = 9465;
constexpr int kLatencyMs = 5;
constexpr int kPrintersPerSim = 100;
const char *const kModel = "Oak100";

QString Descriptor(int i)
{
    return QStringLiteral("NET,127.0.%1.%2:%3").arg(80 + i / kPrintersPerSim).arg(i % kPrintersPerSim + 2).arg(kPort);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct ChildRun {
    long long ms = -1;
    int exitCode = -1;
    long peakKb = -1; // the child's largest resident size
};

// Runs the program to its end, its output thrown away; its peak memory comes from the
// kernel's account of it.
ChildRun Run(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString &arg : args)
        words.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const long long start = NowMs();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (failed != 0 || ::wait4(pid, &status, 0, &usage) < 0)
        return {};
    return {NowMs() - start, WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// A GET answered with its whole body: the time it took, or -1.
long long TimedGet(quint16 port, const QByteArray &path, QByteArray *body)
{
    const long long start = NowMs();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    for (;;) {
        const int headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QByteArray head = answer.left(headEnd).toLower();
            const int field = head.indexOf("content-length:");
            const int length = head.mid(field + 15, head.indexOf("\r\n", field) - field - 15).trimmed().toInt();
            if (field >= 0 && answer.size() >= headEnd + 4 + length) {
                *body = answer.mid(headEnd + 4);
                return NowMs() - start;
            }
        }
        if (!socket.waitForReadyRead(30000))
            return -1;
        answer += socket.readAll();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_inventory PATH_TO_TREL PATH_TO_TREL_SIM PROFILE_DIR [PRINTERS]\n");
        return 64;
    }
    const QString trel = QString::fromLocal8Bit(argv[1]);
    const int printers = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 500;
    QTemporaryDir dir;
    const QString targets = dir.filePath(QStringLiteral("targets.jsonl"));
    const QString one = dir.filePath(QStringLiteral("one.jsonl"));
    const QString list = dir.filePath(QStringLiteral("PrinterList.txt"));
    QByteArray targetLines, listLines;
    for (int i = 0; i < printers; ++i) {
        targetLines += "{\"descriptor\": \"" + Descriptor(i).toLatin1() + "\", \"model\": \"" + kModel + "\"}\n";
        listLines += QByteArray(kModel) + "|NET|" + Descriptor(i).toLatin1() + "||\n";
    }
    if (!WriteFile(targets, targetLines) || !WriteFile(one, targetLines.left(targetLines.indexOf('\n') + 1)) ||
        !WriteFile(list, listLines))
        return 1;

    std::vector<std::unique_ptr<QProcess>> sims;
    for (int first = 0; first < printers; first += kPrintersPerSim) {
        QStringList args{QStringLiteral("--profile"), QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("Oak100.ini")),
                         QStringLiteral("--latency"), QString::number(kLatencyMs), QStringLiteral("--discovery-port"),
                         QStringLiteral("0"), QStringLiteral("--update-discovery-port"), QStringLiteral("0")};
        for (int i = first; i < std::min(printers, first + kPrintersPerSim); ++i)
            args << QStringLiteral("--printer") << QStringLiteral("%1@%2").arg(kModel, Descriptor(i).mid(4));
        sims.push_back(std::make_unique<QProcess>());
        sims.back()->start(QString::fromLocal8Bit(argv[2]), args);
        if (!sims.back()->waitForStarted())
            return 1;
    }
    Pause(2000); // every listener up

    const auto inventory = [&](const QString &file, int concurrency) {
        return Run(trel, {QStringLiteral("inventory"), QStringLiteral("--targets"), file, QStringLiteral("--format"),
                          QStringLiteral("jsonl"), QStringLiteral("--concurrency"), QString::number(concurrency)});
    };
    std::printf("inventory, %d printers, %d ms reply latency\n", printers, kLatencyMs);
    const ChildRun single = inventory(one, 1);
    const ChildRun concurrent = inventory(targets, 64);
    const ChildRun serial = inventory(targets, 1);
    std::printf("  --concurrency 1:  %8lld ms (exit %d)\n  --concurrency 64: %8lld ms (exit %d)\n"
                "  ratio: %.3f (goal <= 0.033)\n",
                serial.ms, serial.exitCode, concurrent.ms, concurrent.exitCode, double(concurrent.ms) / double(serial.ms));
    std::printf("  peak memory: %ld KB; one printer: %ld KB; above it: %ld KB (goal <= 65536 KB)\n", concurrent.peakKb,
                single.peakKb, concurrent.peakKb - single.peakKb);

    QProcess exporter;
    exporter.start(trel, {QStringLiteral("--printer-list"), list, QStringLiteral("exporter"), QStringLiteral("--listen"),
                          QStringLiteral("127.0.0.1:%1").arg(kExporterPort), QStringLiteral("--interval"),
                          QStringLiteral("3600"), QStringLiteral("--concurrency"), QStringLiteral("64")});
    if (!exporter.waitForStarted())
        return 1;
    QByteArray body;
    const long long waitStart = NowMs();
    while (NowMs() - waitStart < 600000 &&
           (TimedGet(kExporterPort, "/metrics", &body) < 0 || body.contains("trel_exporter_rounds_total 0\n")))
        Pause(200);
    long long slowest = 0, total = 0;
    for (int i = 0; i < 20; ++i) {
        const long long ms = TimedGet(kExporterPort, "/metrics", &body);
        slowest = std::max(slowest, ms);
        total += ms;
    }
    std::printf("exporter, /metrics of %d printers from the cache (%lld bytes)\n  mean: %.1f ms, slowest: %lld ms "
                "(goal < 100 ms)\n",
                printers, qint64(body.size()), double(total) / 20.0, slowest);
    exporter.terminate();
    exporter.waitForFinished();
    for (const std::unique_ptr<QProcess> &sim : sims) {
        sim->terminate();
        sim->waitForFinished();
    }
    return serial.exitCode == 0 && concurrent.exitCode == 0 ? 0 : 1;
}
