#pragma once
// Durations counted into fixed buckets, so that a run of any length keeps
// the same small memory and still answers percentiles: 10 µs buckets up to
// 200 ms, one bucket above, and the exact longest.
//
// Threads: none of its own; its owner guards it.
#include <array>
#include <chrono>
#include <cstdint>

namespace wf {

class DurationHistogram {
public:
    static constexpr std::int64_t BucketMicroseconds = 10;
    static constexpr std::size_t BucketCount = 20000;

    void Add(std::chrono::nanoseconds duration);
    [[nodiscard]] std::uint64_t GetCount() const { return count_; }
    // The duration in milliseconds below which the share (0 to 1) of the
    // counted ones lie (a bucket's upper edge); 0 when none were counted.
    [[nodiscard]] double GetPercentileMs(double share) const;
    [[nodiscard]] double GetMaxMs() const { return static_cast<double>(maxMicroseconds_) / 1000.0; }

private:
    std::array<std::uint32_t, BucketCount + 1> buckets_{};
    std::uint64_t count_ = 0;
    std::int64_t maxMicroseconds_ = 0;
};

}  // namespace wf
