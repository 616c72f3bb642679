#pragma once
// The batch update of network printers: finding them by the update port's UDP discovery and
// sending one update package to all of them, each on a connection of its own. The printers
// share one read-only copy of the package. At most `parallel` transfers send at once (the
// others wait their turn), so the network is not flooded; a printer whose package is sent
// gives its turn to the next one and waits for its final status apart, since a real printer
// takes seconds to check and store its firmware while its line stays idle. At most
// kBatchWaitingPrinters printers are in work at once, so a batch of hundreds neither starts
// hundreds of threads nor holds hundreds of connections. Rows report through atomics;
// whoever shows them reads them on its own thread.
#include "comm/BroadcastDiscovery.h"
#include "transfer/FirmwareRoutes.h"
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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
// How many printers a batch has in work at once, sending or waiting for their final status
// (more when the batch sends to more at once). Each holds a thread and a connection: 256
// stays far below the usual limits of threads and open files per process, yet with a final
// status that takes seconds it lets the transfers run back to back.
inline constexpr int kBatchWaitingPrinters = 256;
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
    // Rows still waiting, for a thread or for their turn to send, fail at once; running ones
    // stop before their next block or their next read of the final status.
    void cancel();
    void wait();
    const std::vector<std::unique_ptr<BatchRow>> &rows() const { return rows_; }
    int failures() const;

private:
    void work();
    void update(BatchRow &row);
    FirmwareResult sendPackage(FirmwarePort &port, BatchRow &row);
    // Waits for a free transfer; false when the batch was cancelled first.
    bool takeTransfer();
    void giveTransferBack();

    std::vector<std::unique_ptr<BatchRow>> rows_;
    const QByteArray package_;
    const PackageLayout layout_;
    const int parallel_;
    const quint16 printerPort_;
    const bool strict_;
    std::atomic<int> next_{0};
    std::atomic<int> ended_{0};
    std::atomic<bool> cancelled_{false};
    std::mutex transfersMutex_;
    std::condition_variable transferFreed_;
    int freeTransfers_;
    std::vector<std::thread> workers_;
};

// The row's state as the batch window shows it: "FormDownloadStatus_Ready" and so on.
QString BatchStateKey(BatchRowState state);
// Why a row failed, for people.
QString BatchFailureText(const FirmwareResult &result);
