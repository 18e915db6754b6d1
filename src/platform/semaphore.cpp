/*
 * Guards a unit count with one mutex; waiters sleep on a condition variable until a release raises
 * it.
 */
#include "platform/semaphore.h"

#include <algorithm>
#include <chrono>

namespace wf::platform {

Semaphore::Semaphore(int initialCount, int maximumCount)
    : maximum_(std::max(maximumCount, 1)), count_(std::clamp(initialCount, 0, maximum_)) {}

bool Semaphore::Release(int count) {
    {
        std::lock_guard lock(mutex_);
        // Subtracting cannot overflow as a sum could: with maximum 5 and count 3, releasing 3
        // exceeds the 2 left.
        if (count < 1 || count > maximum_ - count_) {
            return false;
        }
        count_ += count;
    }
    if (count == 1) {
        released_.notify_one();
    } else {
        released_.notify_all();
    }
    return true;
}

bool Semaphore::Wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto available = [this] { return count_ > 0; };
    if (timeoutMs < 0) {
        released_.wait(lock, available);
    } else if (!released_.wait_for(lock, std::chrono::milliseconds(timeoutMs), available)) {
        return false;
    }
    // The mutex is held again here, so no other waiter can take this unit.
    --count_;
    return true;
}

}  // namespace wf::platform
