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

enum class ThreadPriority { Normal, AboveNormal, Highest, TimeCritical };

// Sets the calling thread's priority, best effort: raising it usually needs a
// privilege, so a refusal answers false and the thread runs on unchanged.
bool SetCurrentThreadPriority(ThreadPriority priority);

}  // namespace wf::platform
