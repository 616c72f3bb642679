// trel exporter: serves the printer list's inventory to Prometheus over HTTP until SIGINT or
// SIGTERM. It listens on the loopback address unless told otherwise: printers' facts are for
// the monitoring host, not for every machine on the network.
#include "cli/CliCommand.h"
#include "cli/CliPort.h"
#include "cli/CliReport.h"
#include "cli/ModelCommands.h"
#include "caps/EditionFiles.h"
#include "caps/ModelCatalogue.h"
#include "core/mdlGlobal.h"
#include "exporter/MetricsExporter.h"
#include "functions/PrinterList.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct ExporterArgs {
    // Loopback by default. interval is in seconds and timeoutMs in milliseconds, each bounded by
    // the Range checks in Exporter.
    std::string listen = "127.0.0.1:9464";
    int interval = 60;
    int concurrency = 32;
    int timeoutMs = 5000;
};

// "ADDR:PORT" with an IPv4 address, or "[ADDR]:PORT" with an IPv6 one.
std::optional<std::pair<QHostAddress, quint16>> ListenAddress(const QString &text)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // No colon, or a colon first as in ":9464", means no host, so it is rejected.
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(host);
    // The host must be a literal address, so a name such as "localhost" gives a null QHostAddress
    // and is rejected, as are a port above 65535 and non-numeric port text.
    if (!ok || port > 65535 || address.isNull())
        return std::nullopt;
    return std::pair{address, quint16(port)};
}

// SIGINT and SIGTERM end the event loop. A signal handler may only write to a pipe; the loop
// watches its other end.
class QuitOnSignals {
public:
    QuitOnSignals()
    {
        // If the pipe cannot be made, no handler is installed and notifier_ stays empty, so
        // signals keep their previous handling and the destructor does nothing.
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notifier_.emplace(pipe_[0], QSocketNotifier::Read);
        // Any byte arriving on the read end quits the event loop that QCoreApplication::exec runs.
        QObject::connect(&*notifier_, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
        struct sigaction action {};
        // A captureless lambda converts to a plain handler pointer, so it reaches the pipe only
        // through the static pipe_. The write end is non-blocking, so a full pipe cannot stall the
        // handler.
        action.sa_handler = [](int) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previousInt_);
        ::sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~QuitOnSignals()
    {
        // The previous handlers are restored before the pipe closes, so no handler writes to a
        // closed descriptor, and the notifier goes before the descriptor it watches.
        if (!notifier_)
            return;
        ::sigaction(SIGINT, &previousInt_, nullptr);
        ::sigaction(SIGTERM, &previousTerm_, nullptr);
        notifier_.reset();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

private:
    // Static because a handler carries no context. Every instance shares these two descriptors, so
    // only one instance can be in use at a time.
    static inline int pipe_[2] = {-1, -1};
    std::optional<QSocketNotifier> notifier_;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// A /probe target: a row of the list ("3") or a port descriptor with an optional model.
ProbeTargetResolver Resolver(const QStringList &lines)
{
    // The known model names are read once, when the resolver is built, and copied into the lambda
    // together with the list lines.
    const QStringList known = KnownModelNames(*CreateEdition(ToolType, OemCo));
    return [lines, known](const QString &target, const QString &model, QString *why) -> std::optional<InventoryTarget> {
        bool isRow = false;
        const int row = target.toInt(&isRow);
        // A target that parses as an integer is a row index counted from 0. With three lines "2"
        // is the last row, while "3" fails with "no row 3 (it has 3)"; negative numbers fail too.
        if (isRow) {
            if (row < 0 || row >= lines.size()) {
                *why = QStringLiteral("the printer list has no row %1 (it has %2)").arg(row).arg(lines.size());
                return std::nullopt;
            }
            const PrinterRow listed = ParsePrinterRow(lines[row]);
            return PlanInventoryTarget(row, listed.descriptor, listed.model);
        }
        // Any other target must be a well-formed port descriptor. Echoed text is cut to 80
        // characters.
        if (target.isEmpty() || !WellFormedDescriptor(target)) {
            *why = target.isEmpty() ? QStringLiteral("target= names no printer: a row of the list or a port descriptor")
                                    : QStringLiteral("target \"%1\" is no row and no port descriptor").arg(target.left(80));
            return std::nullopt;
        }
        // An empty model passes unchecked, while a named one must be in the known list.
        if (!model.isEmpty() && !known.contains(model)) {
            *why = QStringLiteral("unknown model \"%1\"").arg(model.left(80));
            return std::nullopt;
        }
        return PlanInventoryTarget(std::nullopt, target, model);
    };
}

CliAction Exporter(CLI::App &command)
{
    auto args = std::make_shared<ExporterArgs>();
    command.add_option("--listen", args->listen, "ADDR:PORT to serve on (default 127.0.0.1:9464; 0.0.0.0:PORT for every network)");
    command.add_option("--interval", args->interval, "seconds between rounds over the printer list (default 60)")
        ->check(CLI::Range(1, 86400));
    command.add_option("--concurrency", args->concurrency, "printers probed at once in a round (default 32)")
        ->check(CLI::Range(1, 1024));
    command.add_option("--timeout", args->timeoutMs, "one printer's probe, in ms (default 5000)")->check(CLI::Range(100, 600000));
    return [args](CliContext &ctx) -> int {
        // --listen is parsed before the printer list is read, so a bad address fails without
        // touching the list.
        const std::optional<std::pair<QHostAddress, quint16>> listen = ListenAddress(ArgText(args->listen));
        if (!listen)
            return CliUsageFailure(ctx.err, ctx.command,
                                   QStringLiteral("--listen needs ADDR:PORT, not '%1'").arg(ArgText(args->listen)));
        const std::optional<QStringList> lines = PrinterListLines(ctx);
        // PrinterListLines reports its own failure, so only the exit code is returned here.
        if (!lines)
            return CliUsageError;
        // Stays in scope until the action returns, so it lasts for as long as the exporter serves.
        const ModelRun run(ToolType, OemCo);
        ExporterOptions options;
        options.address = listen->first;
        options.port = listen->second;
        options.intervalSeconds = args->interval;
        options.concurrency = args->concurrency;
        options.probeTimeoutMs = args->timeoutMs;
        // The planned list targets drive the rounds, and the resolver answers /probe requests for
        // rows or descriptors.
        MetricsExporter exporter(PlanPrinterListTargets(*lines), Resolver(*lines), options);
        // Installed before serving starts and destroyed after exec returns, which puts the
        // previous signal handlers back.
        const QuitOnSignals quit;
        // start() returns the port bound, or 0 when it cannot listen. The URL printed uses this
        // returned port.
        const quint16 port = exporter.start();
        if (port == 0)
            return CliFailure(ctx, CliIoFailed, QStringLiteral("cannot listen on %1").arg(ArgText(args->listen)),
                              QStringLiteral("the address is not this machine's or the port is taken"));
        const QString address = listen->first.protocol() == QAbstractSocket::IPv6Protocol
                                    ? QLatin1Char('[') + listen->first.toString() + QLatin1Char(']')
                                    : listen->first.toString();
        ctx.out << "listening on http://" << address << ':' << port << "/metrics" << Qt::endl;
        // Blocks until a signal quits the loop, after which the command exits with CliOk.
        QCoreApplication::exec();
        return CliOk;
    };
}

const CliRegistration exporter{{{"exporter"},
                                "serve the printer list's inventory to Prometheus (/metrics, /probe)",
                                CliTarget::None,
                                Exporter,
                                {"trel exporter", "trel exporter --listen 127.0.0.1:9464 --printer-list site.txt --interval 30"}}};

} // namespace
