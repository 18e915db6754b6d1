// The durations a soak counts: percentiles from fixed buckets, the longest
// exact, and the same small memory however many are counted.
#include "core/duration_histogram.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(DurationHistogram, PercentilesFallOnTheBucketAboveTheRank) {
    DurationHistogram none;
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.GetPercentileMs(0.5), 0.0);
    EXPECT_EQ(none.GetMaxMs(), 0.0);

    // 1 ms to 100 ms, one each: the median is 50 ms, the 90th 90 ms.
    DurationHistogram spread;
    for (int ms = 100; ms >= 1; --ms) {
        spread.Add(milliseconds(ms));
    }
    const struct {
        double share;
        double ms;
    } cases[] = {{0.0, 1.01}, {0.01, 1.01}, {0.5, 50.01}, {0.9, 90.01}, {0.99, 99.01}, {1.0, 100.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_NEAR(spread.GetPercentileMs(c.share), c.ms, 1e-9);
    }
    EXPECT_EQ(spread.GetCount(), 100u);
    EXPECT_EQ(spread.GetMaxMs(), 100.0);
}

TEST(DurationHistogram, DurationsPastTheLastBucketKeepTheirLongest) {
    DurationHistogram durations;
    durations.Add(microseconds(5));
    durations.Add(milliseconds(250));
    durations.Add(std::chrono::seconds(3));
    durations.Add(-microseconds(7));  // a clock that went back counts as none
    EXPECT_EQ(durations.GetCount(), 4u);
    EXPECT_EQ(durations.GetMaxMs(), 3000.0);
    EXPECT_EQ(durations.GetPercentileMs(1.0), 3000.0);
    EXPECT_EQ(durations.GetPercentileMs(0.75), 3000.0) << "past the buckets, the longest answers";
    EXPECT_NEAR(durations.GetPercentileMs(0.5), 0.01, 1e-9) << "the upper edge of the first bucket";
}

}  // namespace
}  // namespace wf
