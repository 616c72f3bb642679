#pragma once
// Fleet inventory: what a printer is and how it is doing, read by a probe that holds its own
// port, so many probes run in parallel threads of one process (the port layer's printers are
// process-wide and serve one exchange at a time).
//
//   std::vector<InventoryTarget> targets;                 // on the thread that owns the model
//   targets.push_back(PlanInventoryTarget(3, "NET,10.0.0.5", "Oak100"));  // catalogue (GUI, main)
//   std::atomic_bool cancel = false;
//   const std::vector<InventoryRecord> records = ProbeFleet(targets, 32, 5000, &cancel, {});
//
// A probe runs the reads of the information and status windows (PlanInformation,
// ReadInformationFacts, ReadStatusBytes), the language detection (DetectProtocolOn) and the
// network settings' keys on its own FdPort, with the same adaptive timing rules as a reading
// sequence: bytes waiting before a request or after the last text reply mean a reply was cut,
// and the reads then run again with the fixed pauses.
#include "caps/EditionFiles.h"
#include "protocol/ProtocolDetection.h"
#include "service/PrinterInformation.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// What a probe reads of a model, decided from the model's rules on the thread that owns the
// model catalogue and capability files; the probe itself reads no process-wide list.
struct ProbePlan {
    bool modelKnown = false;       // false: only the status is read (the model's rules are unknown)
    QString basName;               // the base model the row's model resolves to
    AskedProtocolLists asked;      // whether and how the language is asked
    ProtocolModelLists languages;  // the language a model name implies
    InformationPlan information;   // the information window's rows
    bool keyValue = false;         // a key-value model: serial number and network settings are asked
};

struct InventoryTarget {
    std::optional<int> row; // the printer list's row it came from
    QString descriptor;
    QString model; // empty: not known (a discovered printer)
    ProbePlan plan;
};

// The plan of a row's model: PlanInformation and the lists of the language detection and of
// the key-value models. Reads the capability files: call it where the model catalogue lives.
ProbePlan PlanProbe(const QString &defName, const QString &basName);
// A target with its plan: the model resolved to its base model as selecting the row does
// (BaseModelOf, which selects nothing: a window's bound printer stays bound; an empty model
// plans the status read only). Same thread rule.
InventoryTarget PlanInventoryTarget(std::optional<int> row, const QString &descriptor, const QString &model);
// The printer list's rows (PrinterList.h lines) as targets, each with its row; a row without a
// port is left out. Same thread rule.
std::vector<InventoryTarget> PlanPrinterListTargets(const QStringList &lines);

struct ProbeError {
    int code = 1;    // 2 the port did not open, 1 a read failed or was not done
    QString message; // "NET,10.0.0.5: cannot open the port: connection refused"
};

// The wired network settings; empty (and dhcp nothing) for what the printer did not report.
struct NetworkFacts {
    QString ip, mask, gateway, mac;
    std::optional<bool> dhcp;
    bool any() const { return !ip.isEmpty() || !mask.isEmpty() || !gateway.isEmpty() || !mac.isEmpty() || dhcp; }
};

// One printer's record. A value the printer did not report is empty or nothing, never 0.
struct InventoryRecord {
    std::optional<int> row;
    QString descriptor, model;
    QDateTime ts;           // when the probe started (UTC)
    bool reachable = false; // the port opened and the printer answered
    std::optional<ProbeError> error;
    std::optional<int> language;      // the command language's protocol code (ProtocolType)
    QString firmware;                 // as the information window shows it ("2.1.0", "V 1.2.3")
    QString serial;                   // key-value models only
    QString productionDate;           // YYYYMMDD, where the model shows it
    std::optional<double> printedMeters; // the printed length in metres, by the model's rule
    std::optional<QByteArray> status; // the 20 status bytes
    NetworkFacts network;
    double probeSeconds = 0;
};

// The language's name: "ESC", "TSPL", "STAR", "CPCL", "ZPL", "EPL", else the code in decimal.
QString LanguageName(int protocol);

// Probes one printer on a port of its own: opens it, reads, closes it. Any thread; the whole
// probe ends within about timeoutMs (a network connect gives up after 3 s at most), and what
// was not read by then is reported as not read.
InventoryRecord ProbePrinter(const InventoryTarget &target, int timeoutMs);

// Called once per finished printer, from the probing threads one at a time: the record, how
// many are done and how many there are.
using ProbeProgress = std::function<void(const InventoryRecord &record, int done, int total)>;

// Probes every target with at most `concurrency` at once; printers that share a serial,
// parallel or USB device one after another. The records come back in the targets' order, one
// per target: a printer not probed because cancel became true has an error saying so. Blocks
// until every probe ended; callable from any thread (a GUI runs it in a worker).
std::vector<InventoryRecord> ProbeFleet(const std::vector<InventoryTarget> &targets, int concurrency, int timeoutMs,
                                        const std::atomic_bool *cancel, const ProbeProgress &progress);
