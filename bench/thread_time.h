#pragma once
// The processor time that this thread spent on a piece of work. On a busy
// machine a benchmark's thread waits for a processor often and long, and
// the wall clock counts those waits; the thread's own time does not, while
// it still counts the work's waits for memory.
#include <benchmark/benchmark.h>

#include <ctime>

namespace wf::bench {

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The thread's seconds on the work, its writes made visible first.
template <typename Work>
double ThreadTimed(const Work& work) {
    const double start = ThreadSeconds();
    work();
    benchmark::ClobberMemory();
    return ThreadSeconds() - start;
}

}  // namespace wf::bench
