#pragma once

#include <atomic>

namespace velmora
{

// What long work on another thread shares with the window that waits for it: how far it got,
// out of how much, and whether the reader asked it to stop.
struct WorkProgress {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancelled{false};

    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }
};

} // namespace velmora
