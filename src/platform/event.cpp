#include "platform/event.h"

#include <chrono>

namespace wf::platform {

Event::Event(EventReset reset, bool initiallySet)
    : manualReset_(reset == EventReset::Manual), set_(initiallySet) {}

void Event::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // An auto-reset event lets only one waiter through, so waking more is waste.
    if (manualReset_) {
        changed_.notify_all();
    } else {
        changed_.notify_one();
    }
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::Wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto isSet = [this] { return set_; };
    if (timeoutMs < 0) {
        changed_.wait(lock, isSet);
    } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
        return false;
    }
    if (!manualReset_) {
        set_ = false;
    }
    return true;
}

}  // namespace wf::platform
