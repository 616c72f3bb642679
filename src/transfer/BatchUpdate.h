#pragma once
// The batch update of network printers: finding them by the update port's UDP discovery and
// sending one update package to all of them, each on a connection of its own. The printers
// share one read-only copy of the package, and at most `parallel` transfers run at once (the
// others wait their turn), so a batch of hundreds of printers neither starts hundreds of
// threads nor floods the network. Rows report through atomics; whoever shows them reads them
// on its own thread.
#include "comm/BroadcastDiscovery.h"
#include "transfer/FirmwareRoutes.h"
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using BatchPrinter = BroadcastDiscovery::Printer;

// A reply to the update port's discovery: line 1 the address, line 8 the name. Nothing for a
// reply of fewer than eight lines or whose first line is not an IPv4 address.
std::optional<BatchPrinter> ParseBatchDiscoveryReply(const QByteArray &datagram);
// Sends the discovery and collects the printers in the order they answered, each address once.
// error receives what failed (empty on success).
std::vector<BatchPrinter> DiscoverBatchPrinters(const BroadcastDiscovery::Options &options, QString *error);

enum class BatchRowState { Ready, Downloading, Success, Fail };

struct BatchRow {
    BatchPrinter printer;
    std::atomic<BatchRowState> state{BatchRowState::Ready};
    TransferState progress;        // part headers and blocks sent of the package's steps
    FirmwareResult result;         // valid once the state is Success or Fail
    std::atomic<qint64> elapsedMs{0};
};

inline constexpr int kDefaultBatchParallel = 32;
// How many transfers a batch runs at once: Option.ini [Firmware] BatchParallel (1 or more),
// else kDefaultBatchParallel.
int BatchParallelSetting();
inline constexpr quint16 kPrinterRawPort = 9100;

class BatchUpdate {
public:
    // package must be valid (ParseUpdatePackage); printerPort is the printers' raw TCP port.
    BatchUpdate(const std::vector<BatchPrinter> &printers, QByteArray package, int parallel,
                quint16 printerPort = kPrinterRawPort);
    ~BatchUpdate(); // cancels what still runs and waits for it
    BatchUpdate(const BatchUpdate &) = delete;
    BatchUpdate &operator=(const BatchUpdate &) = delete;

    void start();
    // Every row ended (Success or Fail).
    bool finished() const { return ended_ == int(rows_.size()); }
    // Rows still waiting fail at once; running ones stop before their next block.
    void cancel();
    void wait();
    const std::vector<std::unique_ptr<BatchRow>> &rows() const { return rows_; }
    int failures() const;

private:
    void work();
    void update(BatchRow &row);

    std::vector<std::unique_ptr<BatchRow>> rows_;
    const QByteArray package_;
    const PackageLayout layout_;
    const int parallel_;
    const quint16 printerPort_;
    const bool strict_;
    std::atomic<int> next_{0};
    std::atomic<int> ended_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::thread> workers_;
};

// The row's state as the batch window shows it: "FormDownloadStatus_Ready" and so on.
QString BatchStateKey(BatchRowState state);
// Why a row failed, for people.
QString BatchFailureText(const FirmwareResult &result);
