#pragma once
// A transfer on a thread of its own: the caller's thread keeps its event loop (a window
// paints, trel draws its bar) and follows the transfer through its TransferState. Destroying
// a running worker cancels the transfer and waits for the thread.
#include "transfer/PacketTransfer.h"
#include <atomic>
#include <functional>
#include <thread>

template <typename Result> class TransferWorker {
public:
    TransferWorker() = default;
    ~TransferWorker()
    {
        if (!thread_.joinable())
            return;
        state_->cancel.raise();
        thread_.join();
    }
    TransferWorker(const TransferWorker &) = delete;
    TransferWorker &operator=(const TransferWorker &) = delete;

    // Runs job on the thread; state is the one the job reports to and is cancelled through.
    void start(TransferState &state, std::function<Result()> job)
    {
        state_ = &state;
        finished_ = false;
        thread_ = std::thread([this, job = std::move(job)] {
            result_ = job();
            finished_ = true;
        });
    }
    bool started() const { return thread_.joinable(); }
    bool finished() const { return finished_; }
    // Waits for the thread and gives the job's result.
    Result wait()
    {
        if (thread_.joinable())
            thread_.join();
        return result_;
    }

private:
    std::thread thread_;
    std::atomic<bool> finished_{false};
    TransferState *state_ = nullptr;
    Result result_{};
};
