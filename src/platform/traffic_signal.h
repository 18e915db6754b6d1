#pragma once
// The wake-up of a thread that waits for traffic: a transport raises it
// whenever it queues a packet or a session event for its peer, and a wait
// for an answer blocks on it instead of sleeping in steps, so the answer is
// seen as soon as it is queued.
//
// A raise with nobody waiting stays for the next wait, so traffic queued
// between a waiter's last look at its queue and its wait is never missed.
// Every thread may raise; the lock inside is a leaf (a transport raises it
// under its own queue lock).
//
// In test time (a thread time source, see thread_services.h) the wait sleeps
// through the source in short steps and looks between them: the threads of
// a test-time run take turns only when one sleeps.
#include <condition_variable>
#include <mutex>

namespace wf::platform {

class TrafficSignal {
public:
    // The step of a wait in test time.
    static constexpr int ThreadTimeStepMs = 60;

    TrafficSignal() = default;
    TrafficSignal(const TrafficSignal&) = delete;
    TrafficSignal& operator=(const TrafficSignal&) = delete;

    void Raise();
    // Blocks until the signal is raised (or was raised since the last wait),
    // at most timeoutMs (0 or less only looks); true when it was raised.
    // The raise is spent.
    [[nodiscard]] bool Wait(int timeoutMs);

private:
    bool TakeRaised();

    std::mutex mutex_;
    std::condition_variable raisedChanged_;
    bool raised_ = false;
};

}  // namespace wf::platform
