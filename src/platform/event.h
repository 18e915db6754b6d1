#pragma once

// An event a thread waits on until another sets it. A manual-reset event stays
// set, releasing every waiter, until it is reset; an auto-reset event releases
// one waiter and resets itself in doing so.
//
// A Set hands the event to the threads already waiting at that moment, so
// what it releases does not depend on when they get to run: a Reset right
// after a Set still lets them through, each Set of an auto-reset event
// releases one more waiting thread (the longest-waiting one), and a wait that
// starts after the Set cannot take the event from them. An auto-reset event
// set with nobody waiting stays set for the next wait only.

#include <deque>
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
    struct Waiter;

    std::mutex mutex_;
    // The threads blocked in Wait, oldest first; a Set takes them off.
    std::deque<Waiter*> waiters_;
    const bool manualReset_;
    // Never true while a thread waits: a Set with waiters releases them instead.
    bool set_;
};

}  // namespace wf::platform
