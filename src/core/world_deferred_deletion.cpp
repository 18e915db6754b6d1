// The World's deferred deletion: one list of waiting objects under
// `deletionLock`, filled from any thread and emptied by the tick thread.
//
// The lock is a leaf and is held only to link an entry or to swap the whole
// list out: entries are made before it is taken, and objects are destroyed
// after it is left, so that no destructor (which may take other locks, use
// objects or queue again) ever runs under it.
#include <chrono>
#include <list>
#include <utility>

#include "core/world.h"
#include "engine/diagnostics.h"
#include "platform/critical_section.h"

namespace wf {

void World::QueueDeferredDeletion(DeferredDeletion entry) {
    std::list<DeferredDeletion> node;
    node.push_back(std::move(entry));
    const platform::ScopedLock hold(deletionLock, platform::WaitForever);
    deferredDeletions.splice(deferredDeletions.end(), node);
    queuedDeleteCount_.store(deferredDeletions.size());
}

void World::FlushDeletes() {
    // Read without the lock: an object queued at this moment goes with the
    // next flush.
    if (queuedDeleteCount_.load() == 0) {
        return;
    }
    std::list<DeferredDeletion> doomed;
    {
        const platform::ScopedLock hold(deletionLock, platform::WaitForever);
        const auto taken = std::chrono::steady_clock::now();
        doomed.swap(deferredDeletions);
        queuedDeleteCount_.store(0);
        lastDeletionHoldNanoseconds.store(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - taken)
                .count());
    }
    for (DeferredDeletion& entry : doomed) {
        WF_ASSERT(entry.Get() != nullptr);
        entry.Reset();
    }
}

}  // namespace wf
