/*
 * Finds printers by UDP discovery and sends one update package to each from worker threads.
 * Workers claim rows through the atomic next_ counter; a counting gate of transfersMutex_,
 * transferFreed_ and freeTransfers_ limits how many send at once, and cancelled_ both fails
 * unclaimed rows and wakes waiters. Each row writes its result before its atomic state and ended_,
 * so a thread polling finished() or a row's state sees a complete result.
 */
#include "transfer/BatchUpdate.h"
#include "comm/BroadcastDiscovery.h"
#include "comm/KvWire.h"
#include "comm/ReadingSequence.h"
#include "core/IniFile.h"
#include "core/Pause.h"
#include "core/UserFiles.h"
#include "lang/LangText.h"
#include <set>

namespace {

constexpr int kNameLine = 7;

} // namespace

std::optional<BatchPrinter> ParseBatchDiscoveryReply(const QByteArray &datagram)
{
    return BroadcastDiscovery::ParseReply(datagram, kNameLine, kNameLine + 1);
}

std::vector<BatchPrinter> DiscoverBatchPrinters(const BroadcastDiscovery::Options &options, QString *error)
{
    std::vector<BatchPrinter> printers;
    std::set<QString> seen;
    const QString failure = BroadcastDiscovery::Run(options, [&](const BroadcastDiscovery::Reply &reply) {
        const std::optional<BatchPrinter> printer = ParseBatchDiscoveryReply(reply.datagram);
        // A printer on two attached networks, or one that answers twice, is updated once.
        if (printer && seen.insert(printer->address).second)
            printers.push_back(*printer);
    });
    if (error)
        *error = failure;
    return printers;
}

int BatchParallelSetting()
{
    bool ok = false;
    const int value =
        IniReadString(OptionIniPath(), QStringLiteral("Firmware"), QStringLiteral("BatchParallel")).toInt(&ok);
    // A missing, non-numeric or zero value such as "0" or "abc" falls back to
    // kDefaultBatchParallel (32); "8" gives 8.
    return ok && value >= 1 ? value : kDefaultBatchParallel;
}

BatchUpdate::BatchUpdate(const std::vector<BatchPrinter> &printers, QByteArray package, int parallel,
                         quint16 printerPort)
    : package_(std::move(package)), layout_(ParseUpdatePackage(package_)), parallel_(qMax(1, parallel)),
      printerPort_(printerPort), strict_(StrictTimingForPrinter()), freeTransfers_(parallel_)
{
    for (const BatchPrinter &printer : printers) {
        // Rows sit behind pointers since BatchRow holds atomics and cannot move, and workers keep
        // references to them.
        rows_.push_back(std::make_unique<BatchRow>());
        rows_.back()->printer = printer;
    }
}

BatchUpdate::~BatchUpdate()
{
    // Cancelling first lets waiting workers return, so the joins in wait() end before the members
    // are destroyed.
    cancel();
    wait();
}

void BatchUpdate::start()
{
    // Example: parallel 32 with 1000 rows starts 256 threads, parallel 300 starts 300, and 10 rows
    // start 10; with no rows none start and finished() is true at once.
    const int threads = qMin(qMax(parallel_, kBatchWaitingPrinters), int(rows_.size()));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back(&BatchUpdate::work, this);
}

void BatchUpdate::cancel()
{
    {
        // Under the lock, so a worker about to wait for a transfer sees it or is woken.
        const std::lock_guard lock(transfersMutex_);
        cancelled_ = true;
    }
    transferFreed_.notify_all();
    for (const auto &row : rows_)
        row->progress.cancel.raise();
}

void BatchUpdate::wait()
{
    for (std::thread &worker : workers_)
        worker.join();
    workers_.clear();
}

int BatchUpdate::failures() const
{
    int failed = 0;
    for (const auto &row : rows_)
        failed += row->state == BatchRowState::Fail;
    return failed;
}

// Each worker takes the next waiting row until none is left.
void BatchUpdate::work()
{
    // The atomic increment hands each row index to exactly one worker; a thread ends when its
    // index passes the last row.
    for (int index = next_++; index < int(rows_.size()); index = next_++) {
        BatchRow &row = *rows_[size_t(index)];
        if (cancelled_)
            row.result = {FirmwareOutcome::Cancelled};
        else
            update(row);
        // The result is stored before the atomic state and ended_, which publishes it to the
        // threads reading them.
        row.state = row.result.succeeded() ? BatchRowState::Success : BatchRowState::Fail;
        ++ended_;
    }
}

bool BatchUpdate::takeTransfer()
{
    std::unique_lock lock(transfersMutex_);
    // The predicate is rechecked on each wake, so a spurious wake-up or a notify taken by another
    // waiter cannot pass the gate.
    transferFreed_.wait(lock, [this] { return cancelled_ || freeTransfers_ > 0; });
    if (cancelled_)
        return false;
    --freeTransfers_;
    return true;
}

void BatchUpdate::giveTransferBack()
{
    {
        const std::lock_guard lock(transfersMutex_);
        ++freeTransfers_;
    }
    transferFreed_.notify_one();
}

// The package is sent within a transfer's turn; the final status is awaited outside it, on
// the same connection, while the next printer's package goes out.
void BatchUpdate::update(BatchRow &row)
{
    if (!takeTransfer()) {
        row.result = {FirmwareOutcome::Cancelled};
        return;
    }
    // Timed from the turn being taken, so time spent waiting for a free transfer is not counted.
    const long long started = NowMs();
    row.state = BatchRowState::Downloading;
    FirmwarePort port(QStringLiteral("NET,%1:%2").arg(row.printer.address).arg(printerPort_), strict_);
    row.result = sendPackage(port, row);
    giveTransferBack();
    if (row.result.succeeded())
        row.result = ReadPackageFinalStatus(port.link(), row.progress);
    port.close();
    row.elapsedMs = NowMs() - started;
}

// The update request and the package on one connection, as the printer's update port expects.
FirmwareResult BatchUpdate::sendPackage(FirmwarePort &port, BatchRow &row)
{
    // The open's status is reported only when the port did not open.
    if (const int32_t status = port.open(); !port.isOpen())
        return {FirmwareOutcome::OpenFailed, status};
    if (!port.link().write(BuildKvDoLine(QByteArrayLiteral("dfu"))))
        return {FirmwareOutcome::WriteFailed};
    return SendPackageParts(port.link(), package_, layout_, row.progress);
}

QString BatchStateKey(BatchRowState state)
{
    switch (state) {
    case BatchRowState::Ready:
        return QStringLiteral("FormDownloadStatus_Ready");
    case BatchRowState::Downloading:
        return QStringLiteral("FormDownloadStatus_Downloading");
    case BatchRowState::Success:
        return QStringLiteral("FormDownloadStatus_Success");
    case BatchRowState::Fail:
        break;
    }
    return QStringLiteral("FormDownloadStatus_Fail");
}

QString BatchFailureText(const FirmwareResult &result)
{
    if (result.outcome == FirmwareOutcome::Cancelled)
        return QStringLiteral("cancelled");
    return PackageResultText(result, {});
}
