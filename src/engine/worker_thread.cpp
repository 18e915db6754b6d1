/*
 * Keeps one flag per thread and one count for the process; a thread that registers again finds its
 * flag set and leaves the count alone.
 */
#include "engine/worker_thread.h"

#include <atomic>

namespace wf {
namespace {

thread_local bool registered = false;
std::atomic<std::uint32_t> registrations{0};

}  // namespace

void RegisterWorkerThread() {
    if (!registered) {
        registered = true;
        registrations.fetch_add(1, std::memory_order_relaxed);
    }
}

bool IsWorkerThread() {
    return registered;
}

std::uint32_t GetWorkerThreadRegistrations() {
    return registrations.load(std::memory_order_relaxed);
}

}  // namespace wf
