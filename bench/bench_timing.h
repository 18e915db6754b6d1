#pragma once
// The timing helpers of the benchmarks that measure a piece of work beside a
// reference in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstring>

namespace wf::bench {

using Clock = std::chrono::steady_clock;

// The seconds the work took, its writes made visible first.
template <typename Work>
double Timed(const Work& work) {
    const Clock::time_point start = Clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The library's memcpy, not inline code of the compiler's own.
inline void* (*volatile const LibraryMemcpy)(void*, const void*, std::size_t) = std::memcpy;

}  // namespace wf::bench
