#pragma once
// The options of trel-sim:
//   trel-sim [--profile FILE]... [--printer MODEL@ADDR:PORT]... [--pty MODEL]...
//            [--latency MS] [--speed BYTES_PER_S] [--split-pause MS] [--log FILE] [--fault NAME[=N[@M]]]...
//            [--discovery-port PORT] [--update-discovery-port PORT] [--packet-size BYTES] [--ota-restart MS] [--final-delay MS]
#include "lib/Faults.h"
#include "lib/SimPrinter.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sim {

struct Listener {
    QString model; // empty: the first profile, else the built-in printer
    QString address;
    quint16 port = 0;
};

struct FaultChoice {
    Fault fault;
    int n = 0;
    int second = 0;
    bool operator==(const FaultChoice &) const = default;
};

struct SimOptions {
    static constexpr quint16 DefaultDiscoveryPort = 3289;
    QStringList profilePaths;
    std::vector<Listener> listeners;
    QStringList ptyModels;
    int latencyMs = 0;
    int bytesPerSecond = 0;
    int splitPauseMs = SimPrinter::DefaultSplitPauseMs;
    QString logPath;
    std::vector<FaultChoice> faults;
    quint16 discoveryPort = DefaultDiscoveryPort; // 0: TCP printers do not answer the discovery
    static constexpr quint16 DefaultUpdateDiscoveryPort = 8089;
    quint16 updateDiscoveryPort = DefaultUpdateDiscoveryPort; // the batch update's discovery; 0: not
    int firmwarePacketSize = SimPrinter::DefaultFirmwarePacketSize;
    int otaRestartMs = SimPrinter::DefaultOtaRestartMs;
    int finalStatusDelayMs = SimPrinter::DefaultFinalStatusDelayMs;
    bool help = false;
};

struct ParsedCommandLine {
    SimOptions options;
    QString error; // empty when the arguments are valid
};

// args without the program name. Without --printer and --pty one printer listens on
// 127.0.0.1:9100.
ParsedCommandLine parseCommandLine(const QStringList &args);
QString usageText();

} // namespace sim
