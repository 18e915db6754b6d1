#pragma once

// A recursive lock with timed entry, and the scoped lock the game takes with a
// timeout in milliseconds. The game's locks are recursive: a thread that holds
// one may enter it again, and must leave it as often as it entered.
//
// Built on a mutex and a condition variable rather than on
// std::recursive_timed_mutex: that one's timed entry uses a call
// (pthread_mutex_clocklock) that ThreadSanitizer does not know, so every timed
// lock would be reported as a false error there. This also lets a wrong Leave
// be ignored instead of being undefined.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace wf::platform {

// Timeout value that waits for ever (any negative timeout does).
inline constexpr int WaitForever = -1;

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { TryEnter(-1); }
    // Leaves one entry of the calling thread; a thread that does not hold the
    // lock changes nothing.
    void Leave();
    // Waits at most timeoutMs (0 tries once, negative waits for ever);
    // answers whether the lock was taken.
    bool TryEnter(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

// Takes the lock for the life of the object when it can within the timeout;
// IsLocked says whether it did. A lock not taken is not left.
class ScopedLock {
public:
    ScopedLock(CriticalSection& section, int timeoutMs);
    ~ScopedLock();
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    bool IsLocked() const { return locked_; }

private:
    CriticalSection& section_;
    bool locked_;
};

}  // namespace wf::platform
