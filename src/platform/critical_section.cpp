/*
 * The lock is the pair owner_ and depth_, with depth_ 0 meaning free; the mutex only guards that
 * pair and is not held between entering and leaving, while waiters sleep on released_.
 */
#include "platform/critical_section.h"

#include <chrono>

namespace wf::platform {

bool CriticalSection::TryEnter(int timeoutMs) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    // A repeated entry must not wait, since the thread would be waiting for itself.
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    const auto isFree = [this] { return depth_ == 0; };
    if (timeoutMs < 0) {
        released_.wait(lock, isFree);
    } else if (!released_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isFree)) {
        return false;
    }
    owner_ = self;
    depth_ = 1;
    return true;
}

void CriticalSection::Leave() {
    {
        std::lock_guard lock(mutex_);
        if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
            return;
        }
        if (--depth_ > 0) {
            return;
        }
        owner_ = std::thread::id();
    }
    // Notifying after the mutex is unlocked spares the woken thread a wait for it.
    released_.notify_one();
}

ScopedLock::ScopedLock(CriticalSection& section, int timeoutMs)
    : section_(section), locked_(section.TryEnter(timeoutMs)) {}

ScopedLock::~ScopedLock() {
    if (locked_) {
        section_.Leave();
    }
}

}  // namespace wf::platform
