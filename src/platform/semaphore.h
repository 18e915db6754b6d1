#pragma once

// A counting semaphore with a maximum count: each wait takes one unit, each
// release gives units back, and a release that would pass the maximum is
// refused without changing the count. (std::counting_semaphore cannot refuse
// such a release, so the count is kept here.)

#include <condition_variable>
#include <mutex>

namespace wf::platform {

class Semaphore {
public:
    // A maximum below 1 is taken as 1; the initial count is clamped to 0..maximum.
    Semaphore(int initialCount, int maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count units (count >= 1); answers false, changing nothing, when
    // count is below 1 or the count would pass the maximum.
    bool Release(int count = 1);
    // Waits at most timeoutMs (0 only tests, negative waits for ever) for a
    // unit and takes it; answers whether it got one.
    bool Wait(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable released_;
    const int maximum_;
    int count_;
};

}  // namespace wf::platform
