// trel-sim: virtual printers for tests, benchmarks, demos and work without hardware.
// Runs until SIGINT or SIGTERM.
#include "lib/CommandLine.h"
#include "lib/DiscoveryResponder.h"
#include "lib/Profile.h"
#include "lib/SimPrinter.h"

#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <vector>

namespace {

// These are the sysexits codes: 64 for a wrong command line or an unreadable profile, and 69 when
// a listener, terminal or log cannot be opened.
constexpr int ExitUsage = 64;
constexpr int ExitUnavailable = 69;

using Printers = std::vector<std::unique_ptr<sim::SimPrinter>>;
using Responders = std::vector<std::unique_ptr<sim::DiscoveryResponder>>;

void say(const QString &line, FILE *stream = stdout)
{
    // The stream is flushed after each line, so a process reading the output through a pipe sees
    // lines such as the listening line at once.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

int usageError(const QString &problem)
{
    say(QStringLiteral("trel-sim: %1\n%2").arg(problem, sim::usageText()), stderr);
    return ExitUsage;
}

std::unique_ptr<sim::SimPrinter> makePrinter(const std::vector<sim::Profile> &profiles, const QString &model,
                                             const sim::SimOptions &options, int index)
{
    // A listener without a model takes the first loaded profile when one exists; every other case
    // is resolved by profileFor.
    sim::Profile profile = model.isEmpty() && !profiles.empty() ? profiles.front() : sim::profileFor(profiles, model);
    // The index is the number of printers made so far, TCP and terminal together, so each printer
    // gets a different number.
    auto printer = std::make_unique<sim::SimPrinter>(sim::numberedProfile(std::move(profile), index));
    printer->setLatencyMs(options.latencyMs);
    printer->setBytesPerSecond(options.bytesPerSecond);
    printer->setSplitPauseMs(options.splitPauseMs);
    for (const sim::FaultChoice &choice : options.faults)
        printer->setFault(choice.fault, choice.n, choice.second);
    printer->setFirmwarePacketSize(quint32(options.firmwarePacketSize));
    printer->setOtaRestartMs(options.otaRestartMs);
    printer->setFinalStatusDelayMs(options.finalStatusDelayMs);
    // A null result stands for a log file that could not be opened, and the callers report it that
    // way.
    if (!options.logPath.isEmpty() && !printer->setLogFile(options.logPath))
        return nullptr;
    return printer;
}

// Opens every listener and terminal; false (after saying why) when one fails.
bool startPrinters(const std::vector<sim::Profile> &profiles, const sim::SimOptions &options, Printers &printers,
                   Responders &responders)
{
    for (const sim::Listener &listener : options.listeners) {
        auto printer = makePrinter(profiles, listener.model, options, int(printers.size()));
        // The first failure stops the start; printers and responders already made stay in the
        // vectors that main owns.
        if (!printer || !printer->listenTcp(listener.address, listener.port)) {
            say(QStringLiteral("trel-sim: %1:%2: %3")
                    .arg(listener.address)
                    .arg(listener.port)
                    .arg(printer ? printer->errorString() : QStringLiteral("cannot open the log")),
                stderr);
            return false;
        }
        say(QStringLiteral("listening %1 %2:%3").arg(printer->model(), printer->address()).arg(printer->port()));
        // Each listener gets up to two discovery responders, one per format, both bound to its
        // address and model; a port of 0 leaves that kind out.
        const std::pair<quint16, sim::DiscoveryFormat> discoveries[] = {
            {options.discoveryPort, sim::DiscoveryFormat::AddressAndName},
            {options.updateDiscoveryPort, sim::DiscoveryFormat::UpdatePortLines}};
        for (const auto &[port, format] : discoveries) {
            if (port == 0)
                continue;
            auto responder = std::make_unique<sim::DiscoveryResponder>();
            if (!responder->start(printer->address(), port, printer->model(), format)) {
                say(QStringLiteral("trel-sim: %1").arg(responder->errorString()), stderr);
                return false;
            }
            responders.push_back(std::move(responder));
        }
        // The printer joins the list only after all its responders have started.
        printers.push_back(std::move(printer));
    }
    for (const QString &model : options.ptyModels) {
        auto printer = makePrinter(profiles, model, options, int(printers.size()));
        // openPty gives the terminal's path, or an empty string on failure.
        const QString path = printer ? printer->openPty() : QString();
        if (path.isEmpty()) {
            say(QStringLiteral("trel-sim: --pty %1: %2")
                    .arg(model, printer ? printer->errorString() : QStringLiteral("cannot open the log")),
                stderr);
            return false;
        }
        say(QStringLiteral("pty %1 %2").arg(printer->model(), path));
        printers.push_back(std::move(printer));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    // argv[0] is skipped, and the rest are decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const sim::ParsedCommandLine parsed = sim::parseCommandLine(args);
    if (!parsed.error.isEmpty())
        return usageError(parsed.error);
    if (parsed.options.help) {
        say(sim::usageText());
        return 0;
    }
    std::vector<sim::Profile> profiles;
    // Every profile file is read before anything opens, so a bad profile ends with the usage code
    // before any listener exists.
    for (const QString &path : parsed.options.profilePaths) {
        QString error;
        std::optional<sim::Profile> profile = sim::Profile::fromFile(path, &error);
        if (!profile)
            return usageError(error);
        profiles.push_back(std::move(*profile));
    }

    // Block the stop signals before any serving thread starts, so they all inherit the
    // mask and only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Printers printers;
    Responders responders;
    if (!startPrinters(profiles, parsed.options, printers, responders))
        return ExitUnavailable;
    int signal = 0;
    // sigwait returns on the first SIGINT or SIGTERM. Responders are then stopped before printers,
    // each in creation order.
    sigwait(&stopSignals, &signal);
    for (auto &responder : responders)
        responder->stop();
    for (auto &printer : printers)
        printer->stop();
    return 0;
}
