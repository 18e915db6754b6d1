// The hit point kinds (17, 18, 25) and the damage and healing over time
// kinds (66, 78): healing, the maximum, the end-time limiter and the timers
// that keep their progress while the block is rebuilt at every pass.
#include <gtest/gtest.h>

#include <string>

#include "effect_kinds/effect_kind_constants.h"
#include "effects/periodic_timer.h"
#include "life_kinds_fixture.h"

namespace wf::test {
namespace {

namespace Bit = EffectKindConstants::StateBit;
// A maximum changed with this timing lives in the current block and the effect stays. With the
// permanent timing below it is written to the creature's record and the effect leaves: 12 becomes
// 17 in both blocks.
constexpr std::uint32_t Temporary = EffectTiming::Seconds;
constexpr std::uint32_t Permanent = EffectTiming::Held;

// One effect on a living or dead creature, run for a number of passes, with the hit points and
// both maxima expected at the end.
struct HitPointCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint32_t timing;
    std::uint32_t diceCount;
    std::uint32_t diceSides;
    std::int16_t hitPoints;
    std::int16_t maximum;
    // State flags as an earlier pass would have left them in alternativeStats. The rows for the
    // dead set the flag here and nowhere else, so this is where the kinds must look.
    std::uint32_t settledState;
    int passes;
    std::int16_t hitPointsAfter;
    std::int16_t currentMaximumAfter;  // after the last pass
    std::uint16_t baseMaximumAfter;
    bool stays;
};

class HitPointTable : public LifeKindsTest, public ::testing::WithParamInterface<HitPointCase> {};

TEST_P(HitPointTable, PassesThenTheCreature) {
    const HitPointCase& c = GetParam();
    Creature& creature = Living(c.hitPoints, c.maximum);
    creature.alternativeStats.stateFlags = c.settledState;
    Give(creature, EffectBodyBuilder(c.opcode)
                       .Param1(c.param1)
                       .Param2(c.param2)
                       .Timing(c.timing)
                       .Duration(60)
                       .Dice(c.diceCount, c.diceSides)
                       .Make());
    // More than one pass shows that a temporary maximum heals once: with 5 on 10 of 12, three
    // passes give 15 of 17 and not 25 of 27.
    for (int pass = 0; pass < c.passes; ++pass) {
        RunEffectPass(creature);
    }
    // Percent healing takes its share of the maximum and may pass it: 50 percent of 12 is 6, so 10
    // becomes 16. The huge row stops at 32767, the top of 16 bits, and does not wrap to a negative
    // number.
    EXPECT_EQ(creature.hitPoints, c.hitPointsAfter);
    // A set maximum keeps the low byte of param1: 300 less 256 is 44.
    EXPECT_EQ(creature.currentStats.maxHitPoints, c.currentMaximumAfter);
    EXPECT_EQ(creature.record.maxHitPoints, c.baseMaximumAfter);
    EXPECT_EQ(TimedOf(creature, c.opcode).size(), c.stays ? 1U : 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(HitPoints, HitPointTable, ::testing::Values(
    HitPointCase{"HealingStopsAtTheMaximum", 17, 20, 0, Temporary, 0, 0, 5, 12, 0, 1, 12, 12, 12, false},
    HitPointCase{"PercentHealingPassesTheMaximum", 17, 50, 2, Temporary, 0, 0, 10, 12, 0, 1, 16, 12, 12, false},
    HitPointCase{"SetHealingKeepsToTheMaximum", 17, 50, 1, Temporary, 0, 0, 3, 12, 0, 1, 12, 12, 12, false},
    HitPointCase{"TheDeadAreNotHealed", 17, 20, 0, Temporary, 0, 0, 0, 12, Bit::DeadLike, 1, 0, 12, 12, false},
    HitPointCase{"HugeHealingSaturates", 17, 0x7FFFFFFF, 2, Temporary, 1000, 1, 10, 12, 0, 1, 32767, 12, 12, false},
    HitPointCase{"ATemporaryMaximumHealsOnce", 18, 5, 0, Temporary, 0, 0, 10, 12, 0, 3, 15, 17, 12, true},
    HitPointCase{"ATemporaryMaximumRollsOnce", 18, 0, 0, Temporary, 3, 1, 10, 12, 0, 3, 13, 15, 12, true},
    HitPointCase{"APermanentMaximum", 18, 5, 0, Permanent, 0, 0, 10, 12, 0, 2, 15, 17, 17, false},
    HitPointCase{"SetMaximumTakesTheLowByte", 18, 300, 1, Temporary, 0, 0, 10, 12, 0, 1, 10, 44, 12, true},
    HitPointCase{"NoMaximumChangeForTheDead", 18, 5, 0, Temporary, 0, 0, 0, 12, Bit::DeadLike, 1, 0, 12, 12, false}),
    [](const ::testing::TestParamInfo<HitPointCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, RevivingHealingBringsTheDeadBackFirst) {
    // From -5 a plain healing of 4 would give -1. The expected 5 is 1 plus 4, so the creature is
    // first brought back with one hit point and then healed.
    Creature& creature = Living(-5, 12);
    creature.baseStateFlags = Bit::DeadLike;
    creature.alternativeStats.stateFlags = Bit::DeadLike;
    // Bit 16 of param2 asks for the revival, while the low half, 0 here, still picks the adding
    // mode.
    Give(creature, EffectBodyBuilder(17).Param1(4).Param2(1u << 16).Make());
    RunEffectPass(creature);
    EXPECT_EQ(creature.baseStateFlags & Bit::DeadLike, 0U);
    EXPECT_EQ(creature.hitPoints, 5);
}

TEST_F(LifeKindsTest, TheHealingEstimate) {
    struct Case {
        std::int32_t param1;
        std::uint32_t param2;
        std::int32_t expected;
    };
    // Two dice of six sides are estimated at 4 each, so 3 + 8 is 11. The percent mode takes that
    // share of the 50 passed in: 11 * 50 / 100 is 5. The reviving bit and mode 4 give 0.
    for (const Case& c : {Case{3, 0, 3 + 4 * 2}, Case{3, 1, 11}, Case{3, 2, 11 * 50 / 100},
                          Case{3, 1u << 16, 0}, Case{3, 4, 0}}) {
        SCOPED_TRACE(c.param2);
        std::unique_ptr<Effect> effect =
            EffectBodyBuilder(17).Param1(c.param1).Param2(c.param2).Dice(2, 6).Make();
        EXPECT_EQ(static_cast<EffectKind17&>(*effect).EstimateHealing(50), c.expected);
    }
}

// ---- The end-time limiter and the timers.

struct OverTimeCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint32_t timing;
    std::uint32_t seconds;
    // The clock runs 15 ticks a second, so 60 seconds end at 1000 + 900 = 1900. Ten points at one
    // a second need 150 ticks and end at 1150.
    std::uint32_t endAfterAdmission;  // game time 1000
    std::int16_t timerKind;           // 0: no timer
    std::int16_t pattern;
    std::int16_t threshold;
    std::int16_t amount;
    std::int16_t interval;
};

class OverTimeTable : public LifeKindsTest, public ::testing::WithParamInterface<OverTimeCase> {};

TEST_P(OverTimeTable, AdmittedThenOnePass) {
    const OverTimeCase& c = GetParam();
    Creature& creature = Living(20, 20);
    // Goes through admission, because the end time is turned into game time and limited there; it
    // is checked before the pass runs.
    creature.AddEffect(EffectBodyBuilder(c.opcode)
                           .Param1(c.param1)
                           .Param2(c.param2)
                           .Timing(c.timing)
                           .Duration(c.seconds)
                           .Word(EffectBodyField::KindValues, 6)
                           .Make(),
                       TimedEffectListSelector, 1, 1);
    const std::vector<Effect*> admitted = TimedOf(creature, c.opcode);
    ASSERT_EQ(admitted.size(), 1U);
    EXPECT_EQ(admitted.front()->GetDuration(), c.endAfterAdmission);
    RunEffectPass(creature);
    const auto& timers = creature.currentStats.ownedObjects.GetTimers();
    if (c.timerKind == 0) {
        EXPECT_TRUE(timers.empty());
        return;
    }
    ASSERT_EQ(timers.size(), 1U);
    const auto* timer = dynamic_cast<const PeriodicTimerPattern*>(timers.front().get());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->kindCode, c.timerKind);
    EXPECT_EQ(timer->pattern, c.pattern);
    EXPECT_EQ(timer->threshold, c.threshold);
    // In mode 4 the amount comes from the 6 put into KindValues and param1 is the interval: poison
    // with 4 gives 6 points at intervals of 4. In mode 2 param1 is the amount and the interval is
    // 1.
    EXPECT_EQ(timer->amount, c.amount);
    EXPECT_EQ(timer->interval, c.interval);
}

// Unsigned on purpose: the sum is above the largest signed 32-bit value but fits an unsigned one.
constexpr std::uint32_t Lasting = 1000U + 0x7FFFFFFFU;
// clang-format off
INSTANTIATE_TEST_SUITE_P(OverTime, OverTimeTable, ::testing::Values(
    OverTimeCase{"PoisonEndsAfterItsPoints", 25, 10, 0, Temporary, 60, 1150, 3, 0, 10, 1, 1},
    OverTimeCase{"PoisonByPercent", 25, 50, 1, Temporary, 60, 1010, 3, 0, 10, 1, 1},
    OverTimeCase{"PoisonOfTheAuxiliaryAmount", 25, 4, 4, Temporary, 60, 1900, 3, 3, 1, 6, 4},
    OverTimeCase{"DamageOverTimeEndsAfterItsPoints", 78, 10, 0, Temporary, 60, 1150, 4, 0, 10, 1, 1},
    OverTimeCase{"LastingDamageLastsForGood", 78, 3, 2, EffectTiming::Permanent, 60, Lasting, 4, 2, 1, 3, 1},
    OverTimeCase{"AScoreLossHasNoTimer", 78, 2, 7, Temporary, 60, 1900, 0, 0, 0, 0, 0},
    OverTimeCase{"HealingEveryIntervalOfTheExtraValue", 66, 3, 4, Temporary, 60, 1900, 5, 3, 1, 6, 3}),
    [](const ::testing::TestParamInfo<OverTimeCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, AScoreLossDoesNotGrowFromPassToPass) {
    Creature& creature = Living(20, 20);
    constexpr std::uint16_t AbilityScore2 = 82;
    Give(creature, EffectBodyBuilder(78).Param1(2).Param2(7).Duration(60).Make());
    for (int pass = 0; pass < 3; ++pass) {
        RunEffectPass(creature, false);
        // Read after each pass: a loss added on top of the last one would show -4 and then -6.
        EXPECT_EQ(ReadDerivedField(creature.additiveStats, AbilityScore2), -2);
    }
}

TEST_F(LifeKindsTest, ATimerKeepsItsProgressThroughTheRebuild) {
    Creature& creature = Living(5, 20);
    // One point every three seconds; the block, and with it the timer, is
    // made anew before every pass.
    Give(creature, EffectBodyBuilder(66).Param1(3).Param2(3).Duration(60).Make());
    // Four seconds of 15 ticks are 60 ticks. The timer is due at 45 and next at 90, so exactly one
    // point is healed.
    for (int tick = 0; tick < 4 * 15; ++tick) {
        // The pass comes before the tick, so the timer ticked is a new one each time. If it did
        // not take over the progress, it would start from zero at every tick and would not heal.
        RunEffectPass(creature);
        creature.currentStats.ownedObjects.Tick(creature, 1);
        world.clock.time += 1;
    }
    EXPECT_EQ(creature.hitPoints, 6) << "the third second healed";
    // One timer is left after 60 passes, so the rebuild replaces it and does not pile up more.
    EXPECT_EQ(creature.currentStats.ownedObjects.GetCount(), 1U);
}

}  // namespace
}  // namespace wf::test
