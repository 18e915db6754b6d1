#pragma once
// The timing helpers of the benchmarks that measure a piece of work beside a
// reference in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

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

// The CPU seconds this thread spent on the work, its writes made visible
// first: on a loaded machine the wall time also counts the waits for a
// core, which fall on either side of a comparison at random.
template <typename Work>
double TimedOnCpu(const Work& work) {
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    benchmark::ClobberMemory();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Each iteration runs the work and the reference (a memcpy of the same
// bytes, say) in turn first and second, so that both meet the same caches
// and the same load on the machine; the iteration's time is the work's
// alone. Reports the reference's time and the work's ratio to it.
// `timer` is Timed (wall time: work that waits on other threads) or
// TimedOnCpu (work of this thread alone).
template <typename Work, typename Reference, typename Timer>
void MeasureBesideReferenceBy(benchmark::State& state, std::int64_t bytesPerIteration, const Work& work,
                              const Reference& reference, const Timer& timer) {
    double workSeconds = 0;
    double referenceSeconds = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        if (referenceFirst) {
            referenceSeconds += timer(reference);
        }
        const double worked = timer(work);
        if (!referenceFirst) {
            referenceSeconds += timer(reference);
        }
        referenceFirst = !referenceFirst;
        workSeconds += worked;
        state.SetIterationTime(worked);
    }
    state.SetBytesProcessed(state.iterations() * bytesPerIteration);
    state.counters["memcpy_us"] = referenceSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = workSeconds / referenceSeconds;
}

// By wall time.
template <typename Work, typename Reference>
void MeasureBesideReference(benchmark::State& state, std::int64_t bytesPerIteration, const Work& work,
                            const Reference& reference) {
    MeasureBesideReferenceBy(state, bytesPerIteration, work, reference,
                             [](const auto& timed) { return Timed(timed); });
}

// By the thread's processor time.
template <typename Work, typename Reference>
void MeasureOnCpuBesideReference(benchmark::State& state, std::int64_t bytesPerIteration, const Work& work,
                                 const Reference& reference) {
    MeasureBesideReferenceBy(state, bytesPerIteration, work, reference,
                             [](const auto& timed) { return TimedOnCpu(timed); });
}

// The library's memcpy, not inline code of the compiler's own.
inline void* (*volatile const LibraryMemcpy)(void*, const void*, std::size_t) = std::memcpy;

}  // namespace wf::bench
