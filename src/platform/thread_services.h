#pragma once

// Sleeping, the millisecond clock and thread priority.

#include <cstdint>

namespace wf::platform {

// Sleeps at least ms milliseconds; 0 or less only yields the processor.
void SleepMilliseconds(int ms);

// A monotonic millisecond clock that wraps every 2^32 ms (about 49.7 days).
// Compare two readings by unsigned subtraction (later - earlier), which stays
// right across the wrap.
std::uint32_t GetTickMilliseconds();

// Test time: a thread that installs a source reads the clock and sleeps
// through it instead of the system's (tests run long waits in test time).
// Every other thread keeps the real clock. Null restores it.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::uint32_t NowMilliseconds() = 0;
    virtual void Sleep(int ms) = 0;
};
void SetThreadTimeSource(TimeSource* source);
TimeSource* GetThreadTimeSource();

enum class ThreadPriority { Normal, AboveNormal, Highest, TimeCritical };

// Sets the calling thread's priority, best effort: raising it usually needs a
// privilege, so a refusal answers false and the thread runs on unchanged.
bool SetCurrentThreadPriority(ThreadPriority priority);

}  // namespace wf::platform
