/*
 * Clears the operation's own counters and waiting state; `active`, `displayFlag`, the peers'
 * records and the host's bytes keep their values.
 */
#include "engine/progress_tracker.h"

namespace wf {

void ProgressTracker::Reset() {
    done.store(0, std::memory_order_relaxed);
    total.store(0, std::memory_order_relaxed);
    waiting.store(0, std::memory_order_relaxed);
    waitingTextId.store(-1, std::memory_order_relaxed);
    refresh.store(0, std::memory_order_relaxed);
    furtherByte.store(0, std::memory_order_relaxed);
    firstValue.store(0, std::memory_order_relaxed);
}

}  // namespace wf
