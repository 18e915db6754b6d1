#pragma once

// An event a thread waits on until another sets it. A manual-reset event stays
// set, releasing every waiter, until it is reset; an auto-reset event releases
// exactly one waiter (or the next wait) and resets itself in doing so.

#include <condition_variable>
#include <mutex>

namespace wf::platform {

enum class EventReset { Manual, Automatic };

class Event {
public:
    Event(EventReset reset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Waits at most timeoutMs (0 only tests, negative waits for ever);
    // answers true when the event was set.
    bool Wait(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool set_;
};

}  // namespace wf::platform
