#pragma once
// Finding network printers by a UDP broadcast: one request datagram, then every reply that
// arrives until a few receive time-outs in a row brought no new reply, and never longer than
// a fixed number of time-outs. The printer-discovery dialog (port 3289) and the batch update
// (port 8089) share it; it knows nothing of widgets.
//
//   BroadcastDiscovery::Options options;
//   options.port = BroadcastDiscovery::PrinterDiscoveryPort;
//   const QString error = BroadcastDiscovery::Run(options, [](const BroadcastDiscovery::Reply &reply) {
//       if (const auto printer = BroadcastDiscovery::ParsePrinterDiscoveryReply(reply.datagram))
//           ...; // printer->address, printer->name
//   });
#include "core/Pause.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace BroadcastDiscovery {

constexpr quint16 PrinterDiscoveryPort = 3289;
constexpr quint16 BatchUpdatePort = 8089;

// The datagram printers answer: getval "printer_message", no prefix, no line end.
QByteArray Request();

struct Reply {
    QString sender; // the IPv4 address the datagram came from
    QByteArray datagram;
    // The datagram as text split at CR LF (a lone LF also ends a line); a trailing line end
    // starts no extra line.
    QStringList lines() const;
};

// A printer that answered: the address its reply gave and its name.
struct Printer {
    QString address; // dotted IPv4
    QString name;
    bool operator==(const Printer &) const = default;
};

// The printer of a reply whose line 1 is its address and whose name is on line nameLine + 1.
// Nothing for a reply of fewer than minimumLines lines or whose first line (trimmed) is not a
// dotted IPv4 address: a stray datagram on the port must not become a printer to connect to.
std::optional<Printer> ParseReply(const QByteArray &datagram, int nameLine, int minimumLines);
// The printer-discovery reply: line 1 the address, line 2 the name (empty when missing).
std::optional<Printer> ParsePrinterDiscoveryReply(const QByteArray &datagram);

struct Options {
    quint16 port = PrinterDiscoveryPort;
    // Empty: the limited broadcast out of every attached IPv4 network; otherwise this address
    // alone (a directed broadcast or one printer).
    QString broadcastAddress;
    int receiveTimeoutMs = 1000;
    // Receives in a row that bring no new reply end the collection. A reply that repeats an
    // earlier one (same sender, same bytes) is no new reply: a device that keeps answering
    // would otherwise hold the collection open for ever.
    int quietReceives = 3;
    // The collection ends at the latest this many receive time-outs after the request,
    // however the network answers (10 s with the default time-out).
    int limitReceives = 10;
    int pauseAfterReplyMs = 10;
    const CancelFlag *cancel = nullptr; // raising it ends the collection at once
};

// Sends the request and calls onReply for each datagram in arrival order (duplicates kept: a
// printer that answers twice is listed twice; they only do not count as news for the quiet
// receives). Waits through Pause, so a window keeps painting.
// Returns an empty text on success, else what failed (socket, address, send).
QString Run(const Options &options, const std::function<void(const Reply &)> &onReply);

// Process-wide network settings (Option.ini [Network]: BroadcastAddress, PrinterDiscoveryPort,
// BatchUpdatePort), read at start-up.
struct Settings {
    QString broadcastAddress; // empty: every attached network
    quint16 printerDiscoveryPort = PrinterDiscoveryPort;
    quint16 batchUpdatePort = BatchUpdatePort;
};
Settings CurrentSettings();
void SetSettings(const Settings &settings);
// Reads the [Network] section of the Option.ini at path; values that are not valid keep their default.
Settings ReadSettings(const QString &optionIniPath);

} // namespace BroadcastDiscovery
