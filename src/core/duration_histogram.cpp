#include "core/duration_histogram.h"

#include <algorithm>
#include <cmath>

namespace wf {

void DurationHistogram::Add(std::chrono::nanoseconds duration) {
    const std::int64_t microseconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    const auto bucket = static_cast<std::size_t>(
        std::min<std::int64_t>(microseconds / BucketMicroseconds, static_cast<std::int64_t>(BucketCount)));
    ++buckets_[bucket];
    ++count_;
    maxMicroseconds_ = std::max(maxMicroseconds_, microseconds);
}

double DurationHistogram::GetPercentileMs(double share) const {
    if (count_ == 0) {
        return 0.0;
    }
    // The rank of the duration asked for, counted from 1.
    const auto rank = static_cast<std::uint64_t>(
        std::max(1.0, std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t bucket = 0; bucket < buckets_.size(); ++bucket) {
        seen += buckets_[bucket];
        if (seen >= rank) {
            if (bucket == BucketCount) {
                return GetMaxMs();
            }
            // The bucket's upper edge, never above the longest seen.
            const auto edge = static_cast<std::int64_t>(bucket + 1) * BucketMicroseconds;
            return static_cast<double>(std::min(edge, maxMicroseconds_)) / 1000.0;
        }
    }
    return GetMaxMs();
}

}  // namespace wf
