#pragma once
// Entries in arrival order within a count and a byte budget: beyond either, the oldest are
// dropped. The virtual printer keeps what clients invent (actions, keys no profile names) in
// these, so one connection that runs for days cannot grow it without bound.
#include <QtGlobal>
#include <deque>
#include <utility>
#include <vector>

namespace sim {

template <typename T> class BoundedFifo {
public:
    BoundedFifo(size_t maxCount, qsizetype maxBytes) : maxCount_(maxCount), maxBytes_(maxBytes) {}

    // Appends an entry that costs `bytes` and returns the entries dropped to make room, oldest
    // first (the new one too when it alone is over the budget).
    std::vector<T> push(T entry, qsizetype bytes)
    {
        entries_.push_back(std::move(entry));
        sizes_.push_back(bytes);
        bytes_ += bytes;
        std::vector<T> dropped;
        while (!entries_.empty() && (entries_.size() > maxCount_ || bytes_ > maxBytes_)) {
            bytes_ -= sizes_.front();
            sizes_.pop_front();
            dropped.push_back(std::move(entries_.front()));
            entries_.pop_front();
        }
        return dropped;
    }
    // Removes the first entry equal to entry, if any.
    void remove(const T &entry)
    {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i] == entry) {
                bytes_ -= sizes_[i];
                entries_.erase(entries_.begin() + i);
                sizes_.erase(sizes_.begin() + i);
                return;
            }
        }
    }
    void clear()
    {
        entries_.clear();
        sizes_.clear();
        bytes_ = 0;
    }
    const std::deque<T> &entries() const { return entries_; }
    qsizetype bytes() const { return bytes_; }

private:
    size_t maxCount_;
    qsizetype maxBytes_;
    std::deque<T> entries_;
    std::deque<qsizetype> sizes_;
    qsizetype bytes_ = 0;
};

} // namespace sim
