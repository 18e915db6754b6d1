/*
 * Drives a creature's effects from admission to the tick. AddEffect puts an effect in the equipped
 * or timed list, in the refused list or nowhere; ProcessEffects then rerolls the dice bytes,
 * rebuilds the current block and runs the effects over it. Tests that need an effect in place
 * whatever the rolls say append it to the timed list directly. Much of the checking is about what
 * outlives a rebuild: timer progress does, leftovers in the current block do not.
 */
#include <gtest/gtest.h>

#include <string>

#include "effect_engine_fixture.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_list.h"
#include "support/effect_kind_builders.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

class CreatureEffectsTest : public EffectEngineTest {};

TEST_F(CreatureEffectsTest, AddEffectKeepsAnAdmittedEffectInTheSelectedList) {
    target_->rollBytes = {10, 10, 10, 10, 10, 0, 50};
    target_->AddEffect(MakeEffect(), EquippedEffectListSelector, 0, 1);
    target_->AddEffect(MakeEffect(), TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetEquippedEffects().GetCount(), 1u);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);

    // The last roll byte, 50, lies above an upper bound of 10, so the effect is dropped; the other
    // bytes, 10 or less, would have let it in. Adding null leaves the list as it was too.
    std::unique_ptr<Effect> unlikely = MakeEffect();
    unlikely->body.Write<std::uint16_t>(B::ProbabilityHigh, 10);
    target_->AddEffect(std::move(unlikely), TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);
    target_->AddEffect(nullptr, TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);
    EXPECT_EQ(target_->AcceptsEffect(*MakeEffect()), 1);
}

TEST_F(CreatureEffectsTest, TheTickRerollsWithBitSevenClearAndCountsDown) {
    FixedRandom highest({32767});
    // Filled with 255 so that a byte the tick missed would show. A draw of 32767 gives 32767 % 20
    // + 1 = 8 for the first five bytes and 32767 % 100 = 67 for the last two.
    target_->rollBytes.fill(0xFF);
    target_->statusCountdown = 2;
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->rollBytes, (std::array<std::uint8_t, 7>{8, 8, 8, 8, 8, 67, 67}));
    EXPECT_EQ(target_->statusCountdown, 1);
    target_->ProcessEffects(5);
    EXPECT_EQ(target_->statusCountdown, 0);

    // Draws at the edges of the ranges: for the first five bytes 0 must give 1 and 19 must give
    // 20, and 99 is the top for the last two.
    FixedRandom lowest({0, 19, 99});
    target_->ProcessEffects(1);
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_GE(target_->rollBytes[index], 1);
        EXPECT_LE(target_->rollBytes[index], 20);
    }
    EXPECT_LE(target_->rollBytes[5], 99);
    EXPECT_LE(target_->rollBytes[6], 99);
}

TEST_F(CreatureEffectsTest, TheTickWorksOffTheRefusedEffectsAndTimers) {
    target_->GetActiveStats().blockedGroupsA.AddTail(5);
    std::unique_ptr<Effect> effect = MakeEffect();
    effect->body.Write<std::uint32_t>(B::PrimaryGroup, 5);
    target_->AddEffect(std::move(effect), TimedEffectListSelector, 0, 1);
    ASSERT_EQ(target_->refusedEffects.GetCount(), 1u);
    target_->periodicTimers.AddTail(std::make_unique<PeriodicTimerKind2>());
    // A timer that no effect makes again goes with the rebuilt block.
    auto unmade = std::make_unique<PeriodicTimerKind4>();
    // Far from running out, so its going after one tick comes from the rebuild. The timer in
    // periodicTimers is outside the rebuilt block and remains.
    unmade->remaining = 1000;
    target_->currentStats.ownedObjects.AddTail(std::move(unmade));
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{4742}));
    EXPECT_EQ(target_->currentStats.ownedObjects.passCounter, 1);
    EXPECT_EQ(target_->currentStats.ownedObjects.GetCount(), 0u);
    EXPECT_EQ(target_->periodicTimers.GetCount(), 1u);
}

TEST_F(CreatureEffectsTest, EveryTickRebuildsTheCurrentBlockBeforeItsPasses) {
    constexpr std::uint16_t AbilityScore6 = 90;
    target_->identity.allegiance = 2;
    target_->StartEffectPass();
    const std::int64_t base = ReadDerivedField(target_->currentStats, AbilityScore6);
    target_->GetTimedEffects().AddTail(
        EffectBodyBuilder(6).Param1(3).Param2(0).Timing(EffectTiming::Equipped).Make());
    // A value left from before the tick does not outlive it.
    WriteDerivedField(target_->currentStats, AbilityScore6, 50);
    // Each tick must give base + 3: a bonus that piled up would reach base + 9 by the third, and a
    // leftover that was kept would give 53.
    for (int tick = 0; tick < 3; ++tick) {
        target_->ProcessEffects(1);
        EXPECT_EQ(ReadDerivedField(target_->additiveStats, AbilityScore6), 3) << "tick " << tick;
        EXPECT_EQ(ReadDerivedField(target_->currentStats, AbilityScore6), base + 3) << "tick " << tick;
    }
}

// A pass with the colour lists as they were applied sends nothing again;
// a change of either list is applied and told at the next pass.
TEST_F(CreatureEffectsTest, ThePassAppliesTheColourListsOnlyWhenTheyChange) {
    target_->identity.allegiance = 2;
    // The first tick settles the colours, so the number sent after it is the starting point for
    // both comparisons below.
    target_->ProcessEffects(1);
    const std::size_t sentBefore = sent_.CountKind(11);
    target_->ProcessEffects(1);
    EXPECT_EQ(sent_.CountKind(11), sentBefore);
    target_->GetTimedEffects().AddTail(
        EffectBodyBuilder(7).Param1(40).Param2(2).Timing(EffectTiming::Equipped).Make());
    target_->ProcessEffects(1);
    EXPECT_EQ(sent_.CountKind(11), sentBefore + 1);
    EXPECT_EQ(target_->GetAnimation()->GetColour(2), 40);
}

// The effects that make a periodic timer make it anew at every pass, in
// the rebuilt block: the new timer takes over the old one's progress (by its
// maker's key), so one point every three seconds is still one point every
// three seconds.
struct OverTimeCase {
    const char* name;
    std::uint16_t opcode;
    std::int16_t hitPointsAfter;
};

class TimerThroughTheRebuild : public CreatureEffectsTest,
                               public ::testing::WithParamInterface<OverTimeCase> {};

TEST_P(TimerThroughTheRebuild, KeepsItsProgress) {
    const OverTimeCase& c = GetParam();
    World& world = app_.GetWorld();
    target_->identity.allegiance = 2;
    target_->record.maxHitPoints = 20;
    target_->alternativeStats.maxHitPoints = 20;
    target_->hitPoints = 10;
    constexpr std::int32_t EverySeconds = 3;
    constexpr std::uint32_t EveryInterval = 3;
    target_->GetTimedEffects().AddTail(
        EffectBodyBuilder(c.opcode).Param1(EverySeconds).Param2(EveryInterval).Duration(60).Make());
    // At 15 ticks a second this is seven seconds, so a period of three seconds comes round at 3
    // and 6: two points, from 10 to 8 or to 12. If each rebuild started the timer afresh, it would
    // not reach three seconds and the hit points would stay at 10.
    for (int tick = 0; tick < 7 * 15; ++tick) {
        target_->ProcessEffects(1);
        world.clock.time += 1;
    }
    EXPECT_EQ(target_->hitPoints, c.hitPointsAfter);
    ASSERT_EQ(target_->currentStats.ownedObjects.GetCount(), 1u) << "one timer, made anew each pass";
    EXPECT_NE(target_->currentStats.ownedObjects.GetTimers().front()->makerKey, 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(OverTime, TimerThroughTheRebuild, ::testing::Values(
    OverTimeCase{"Poison", 25, 8},
    OverTimeCase{"Healing", 66, 12},
    OverTimeCase{"DamageOverTime", 78, 8}),
    [](const ::testing::TestParamInfo<OverTimeCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CreatureEffectsTest, TheNameColourTableIsBounded) {
    target_->record.colourIndex = 1;
    const std::uint32_t second = target_->GetNameColour();
    target_->record.colourIndex = 0;
    const std::uint32_t first = target_->GetNameColour();
    // The two entries must differ, or the fallback of index 200 to entry 0 could not be told from
    // a fallback to entry 1.
    EXPECT_NE(first, second);
    target_->record.colourIndex = 200;
    EXPECT_EQ(target_->GetNameColour(), first);
}

}  // namespace
}  // namespace wf::test
