#include "core/application_threads.h"

#include <gtest/gtest.h>

#include "application_test_support.h"
#include "core/application.h"
#include "platform/thread_services.h"

namespace wf {
namespace {

TEST(TickTiming, ThresholdTable) {
    const struct {
        std::uint32_t rate;
        std::uint32_t threshold;
    } cases[] = {
        {15, 56},
        {100, 0},
        {91, 0},
        {90, 1},
        {1, 990},
        {30, 23},
        // Outside 1..100 the rate is clamped: no division by zero, no underflow.
        {0, 990},
        {101, 0},
        {1000, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetTickThreshold(c.rate), c.threshold) << c.rate;
    }
}

TEST(TickTiming, DueAcrossTheClockWrap) {
    EXPECT_FALSE(IsTickDue(1055, 1000, 15));
    EXPECT_TRUE(IsTickDue(1056, 1000, 15));
    // 0xFFFFFFF0 to 0x28 is 56 ms across the wrap.
    EXPECT_TRUE(IsTickDue(0x28, 0xFFFFFFF0u, 15));
    EXPECT_FALSE(IsTickDue(0x27, 0xFFFFFFF0u, 15));
    // At rate 100 every wake-up ticks.
    EXPECT_TRUE(IsTickDue(5, 5, 100));
}

TEST(TickTiming, ExtraSleepAdaptation) {
    std::int32_t sleep = -1;
    // Frames behind and ticks ahead: up by 5 while below 30.
    EXPECT_EQ(AdaptExtraSleep(0, 14, 25, sleep), 5);
    EXPECT_EQ(sleep, 5);
    EXPECT_EQ(AdaptExtraSleep(29, 14, 25, sleep), 34);
    EXPECT_EQ(sleep, 34);
    EXPECT_EQ(AdaptExtraSleep(30, 14, 25, sleep), 30);
    EXPECT_EQ(sleep, 30);
    // Otherwise down by 1 to 0.
    EXPECT_EQ(AdaptExtraSleep(34, 15, 25, sleep), 33);
    EXPECT_EQ(sleep, 33);
    EXPECT_EQ(AdaptExtraSleep(1, 14, 24, sleep), 0);
    EXPECT_EQ(sleep, 0);
    EXPECT_EQ(AdaptExtraSleep(0, 60, 15, sleep), 0);
    EXPECT_EQ(sleep, 0);
}

TEST(TickTiming, ClampKeepsTheRange) {
    EXPECT_EQ(ClampTickRate(0), 1u);
    EXPECT_EQ(ClampTickRate(15), 15u);
    EXPECT_EQ(ClampTickRate(101), 100u);
}

TEST(TickPass, ARequestTicksWithoutTheElapsedCheck) {
    Application app(test::HeadlessOptions("[Program]\ntickRate=1"));
    // A pass without a request that is not due yet does not tick.
    lastTickTime.store(platform::GetTickMilliseconds());
    app.tickWakeEvent.Set();
    EXPECT_TRUE(app.RunTickPass());
    EXPECT_EQ(app.tickCounter.load(), 0u);
    app.tickNowRequested.store(1);
    EXPECT_TRUE(app.RunTickPass());
    EXPECT_EQ(app.tickCounter.load(), 1u);
    EXPECT_EQ(app.tickNowRequested.load(), 0);
    EXPECT_EQ(app.frameReady.load(), 1);
    // A disabled world tick runs nothing, and a stop seen after step e is signalled.
    app.worldTickEnabled.store(0);
    app.tickThreadStop.store(1);
    app.tickNowRequested.store(1);
    EXPECT_TRUE(app.RunTickPass());
    EXPECT_EQ(app.tickCounter.load(), 1u);
    EXPECT_TRUE(app.tickThreadEnded.Wait(0));
}

}  // namespace
}  // namespace wf
