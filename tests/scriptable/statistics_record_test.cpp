/*
 * Checks StatisticsRecord on its own, without a world: sample tallies with the owner of the
 * largest value, a stopwatch whose clock is passed in by the caller, and two small tables of
 * counted names. Each test starts from a fresh record. The calls come in a set order, since a
 * result depends on what the record was given before.
 */
#include "scriptable/statistics_record.h"

#include <gtest/gtest.h>

#include "core/time_units.h"

namespace wf::test {
namespace {

TEST(StatisticsRecordTest, ANewRecordIsEmpty) {
    const StatisticsRecord record;
    // Starts at 0, so the 0xFFFFFFFF below must have been written by the call; it means no maximum
    // has been set yet.
    std::uint32_t owner = 0;
    record.GetMaximumOwner(owner);
    EXPECT_EQ(owner, 0xFFFFFFFFu);
    ResourceName name;
    record.MostUsedFirstName(name);
    EXPECT_EQ(name, ResourceName(StatisticsRecord::FirstTableText));
    record.MostUsedSecondName(name);
    EXPECT_EQ(name, ResourceName(StatisticsRecord::SecondTableText));
}

TEST(StatisticsRecordTest, SamplesCountAndKeepTheFirstMaximum) {
    StatisticsRecord record;
    // A value of 0 is counted but does not beat the starting maximum, so there is still no owner.
    record.AddSampleValue(0, 1);
    EXPECT_EQ(record.firstCount, 1u);
    EXPECT_EQ(record.secondCount, 1u);
    EXPECT_EQ(record.maximumOwner, 0xFFFFFFFFu);
    record.AddSampleValue(7, 2);
    // Equal is not larger: owner 2 keeps the maximum, while the total takes both sevens, 0 + 7 + 7
    // = 14.
    record.AddSampleValue(7, 3);
    EXPECT_EQ(record.maximumOwner, 2u);
    EXPECT_EQ(record.firstTotal, 14u);
    record.ResetCurrentTally();
    EXPECT_EQ(record.firstCount, 0u);
    EXPECT_EQ(record.secondCount, 3u);
    record.ResetSecondTally();
    EXPECT_EQ(record.secondTotal, 0u);
}

TEST(StatisticsRecordTest, TheStopwatchAddsItsRuns) {
    StatisticsRecord record;
    record.StartStopwatch(100);
    record.StartStopwatch(150);  // running: the start stays
    record.StopStopwatch(160);
    record.StopStopwatch(500);  // stopped: nothing changes
    std::uint32_t ticks = 0;
    // The finished run is 160 - 100 = 60 ticks. The time passed in counts only while the watch
    // runs, so 900 adds nothing here, but 1040 later adds 1040 - 1000 = 40.
    record.GetStopwatchTicks(900, ticks);
    EXPECT_EQ(ticks, 60u);
    record.StartStopwatch(1000);
    record.GetStopwatchTicks(1040, ticks);
    EXPECT_EQ(ticks, 100u);
    record.StopStopwatch(1040);
    record.GetStopwatchTicks(5000, ticks);
    EXPECT_EQ(ticks, 100u);
}

TEST(StatisticsRecordTest, StopwatchTimeInClockUnits) {
    StatisticsRecord record;
    record.StartStopwatch(0);
    record.StopStopwatch(TicksPerDay);
    std::uint8_t minutes = 9;
    std::uint8_t hours = 9;
    std::uint16_t days = 9;
    record.GetStopwatchTime(0, minutes, hours, days);
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(hours, 0);
    EXPECT_EQ(days, 1);
    // This run comes on top of the stored day, so days stays at 1. Its 75 * 3 extra ticks read as
    // 3 minutes.
    record.StartStopwatch(0);
    record.GetStopwatchTime(TicksPerHour * 2 + 75 * 3, minutes, hours, days);
    EXPECT_EQ(minutes, 3);
    EXPECT_EQ(hours, 2);
    EXPECT_EQ(days, 1);
}

TEST(StatisticsRecordTest, NameTablesCountAndReplaceTheLowest) {
    StatisticsRecord record;
    const ResourceName names[] = {ResourceName("AAA"), ResourceName("BBB"), ResourceName("CCC"),
                                  ResourceName("DDD"), ResourceName("EEE")};
    record.CountFirstName(names[0]);
    EXPECT_EQ(record.firstNames[0].name, names[0]);
    const int counts[] = {3, 5, 5, 1};
    for (int entry = 0; entry < 4; ++entry) {
        // AAA was counted once above, so its loop starts at 1. The counts end as 3, 5, 5, 1: BBB
        // wins the tie with CCC by coming first, and EEE later takes DDD's place with a count of
        // 1.
        for (int count = entry == 0 ? 1 : 0; count < counts[entry]; ++count) {
            record.CountFirstName(names[entry]);
        }
    }
    ResourceName most;
    record.MostUsedFirstName(most);
    EXPECT_EQ(most, names[1]);
    record.CountFirstName(names[4]);
    EXPECT_EQ(record.firstNames[3].name, names[4]);
    EXPECT_EQ(record.firstNames[3].count, 1);
}

TEST(StatisticsRecordTest, FullCountsSaturateAndAFullTableStillReplaces) {
    StatisticsRecord record;
    for (NamedCounter& entry : record.secondNames) {
        entry.count = StatisticsRecord::CountLimit;
    }
    record.secondNames[1].name = ResourceName("TOP");
    record.CountSecondName(ResourceName("TOP"));
    EXPECT_EQ(record.secondNames[1].count, StatisticsRecord::CountLimit);
    // The entries all stand at the limit, so none is lowest and the first one is replaced.
    record.CountSecondName(ResourceName("NEW"));
    EXPECT_EQ(record.secondNames[0].name, ResourceName("NEW"));
    EXPECT_EQ(record.secondNames[0].count, 1);
}

}  // namespace
}  // namespace wf::test
