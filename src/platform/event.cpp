#include "platform/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace wf::platform {

// One blocked Wait. It lives on the waiting thread's stack; it is released
// and notified only under the event's mutex, which the waiter needs back
// before it can return, so it is never notified after it is gone.
struct Event::Waiter {
    std::condition_variable wake;
    bool released = false;
};

Event::Event(EventReset reset, bool initiallySet)
    : manualReset_(reset == EventReset::Manual), set_(initiallySet) {}

void Event::Set() {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
        set_ = true;
        return;
    }
    // Only a manual-reset event stays set once its waiters are through.
    const std::size_t releasing = manualReset_ ? waiters_.size() : 1;
    for (std::size_t i = 0; i < releasing; ++i) {
        Waiter* waiter = waiters_.front();
        waiters_.pop_front();
        waiter->released = true;
        waiter->wake.notify_one();
    }
    set_ = manualReset_;
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::Wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (set_) {
        if (!manualReset_) {
            set_ = false;
        }
        return true;
    }
    if (timeoutMs == 0) {
        return false;
    }
    Waiter self;
    waiters_.push_back(&self);
    const auto released = [&self] { return self.released; };
    if (timeoutMs < 0) {
        self.wake.wait(lock, released);
    } else if (!self.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), released)) {
        // Not released, so still queued.
        waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &self));
        return false;
    }
    return true;
}

}  // namespace wf::platform
