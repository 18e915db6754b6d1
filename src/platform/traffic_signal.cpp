/*
 * Keeps one flag under a mutex: Raise sets it and the wait that sees it clears it, so several
 * raises before a wait count as one. Wait polls the flag on a thread with a time source and
 * otherwise blocks on the condition variable.
 */
#include "platform/traffic_signal.h"

#include <algorithm>
#include <chrono>

#include "platform/thread_services.h"

namespace wf::platform {

void TrafficSignal::Raise() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        raised_ = true;
    }
    raisedChanged_.notify_all();
}

bool TrafficSignal::TakeRaised() {
    const std::lock_guard<std::mutex> hold(mutex_);
    const bool raised = raised_;
    raised_ = false;
    return raised;
}

bool TrafficSignal::Wait(int timeoutMs) {
    if (GetThreadTimeSource() != nullptr) {
        // Test time: no thread of the run goes on while this one blocks.
        const std::uint32_t start = GetTickMilliseconds();
        for (;;) {
            if (TakeRaised()) {
                return true;
            }
            const std::uint32_t spent = GetTickMilliseconds() - start;
            if (timeoutMs <= 0 || spent >= static_cast<std::uint32_t>(timeoutMs)) {
                return false;
            }
            // The last step is cut to the time left: a 100 ms timeout sleeps 60, then 40.
            SleepMilliseconds(std::min(ThreadTimeStepMs, timeoutMs - static_cast<int>(spent)));
        }
    }
    std::unique_lock<std::mutex> hold(mutex_);
    if (timeoutMs > 0) {
        // The predicate ends the wait at once for an earlier raise and ignores spurious wake-ups.
        raisedChanged_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return raised_; });
    }
    const bool raised = raised_;
    raised_ = false;
    return raised;
}

}  // namespace wf::platform
