// The bonuses that do not stack and the marker kinds with their cures.
#include <gtest/gtest.h>

#include <string>

#include "effect_kinds/effect_kind_constants.h"
#include "life_kinds_fixture.h"
#include "messages/creature_value_messages.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
namespace D = EffectKindConstants::DerivedOffset;
namespace S = EffectKindConstants::StateBit;
// Checks bonuses that count once in a pass, markers that set flags, and the cures that remove
// both. Tests make a creature with Living, give it effects in a chosen order and run a pass, since
// the order in the list decides which bonus or marker wins. Results are read from the derived
// stats, the base values and the effects still listed. Some tests call ProcessAll or Apply
// directly to control the stats or speed that an effect finds.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// ---- Bonuses that do not stack: one or two effects of a kind in one pass,
// the fields after the pass.
struct BonusCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t firstParam1;
    std::int32_t secondParam1;  // 0: one effect only
    // Names the derived field to read, so that one opcode can be checked against several fields:
    // 130 raises the attack bonus from 1 to 4 and lowers the hit threshold from 20 to 17.
    std::uint16_t field;
    std::int64_t before;
    std::int64_t after;
};

class BonusTable : public LifeKindsTest, public ::testing::WithParamInterface<BonusCase> {};

// The first effect of a kind wins, not the larger one: 2 followed by 5 gives 2, neither 5 nor 7.
// Opcode 132 reads its amount as an unsigned byte, so 200 stays 200, while opcode 131 reads the
// low byte as signed, so 0x1FF gives -1.
TEST_P(BonusTable, FirstOfAPassCounts) {
    const BonusCase& c = GetParam();
    Creature& target = Living(20, 20);
    Give(target, EffectBodyBuilder(c.opcode).Param1(c.firstParam1).Timing(T2).Make());
    if (c.secondParam1 != 0) {
        Give(target, EffectBodyBuilder(c.opcode).Param1(c.secondParam1).Timing(T2).Make());
    }
    // The stats are filled first, then the starting value is written, then the list is processed
    // directly. In that order the effects find exactly the value of the row.
    target.currentStats.FillFromRecord(target.record);
    WriteDerivedField(target.currentStats, c.field, c.before);
    target.GetTimedEffects().ProcessAll(target);
    EXPECT_EQ(ReadDerivedField(target.currentStats, c.field), c.after);
    // An effect that did not count is still kept, so both remain listed after the pass.
    EXPECT_EQ(CountEffects(target, c.opcode), c.secondParam1 != 0 ? 2U : 1U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, BonusTable, ::testing::Values(
    BonusCase{"FirstRollModifierWins", 131, 2, 5, C::RollModifier, 0, 2},
    BonusCase{"SecondKindRollModifier", 133, 3, 4, C::RollModifier, 1, 4},
    BonusCase{"RollModifierTakenAway", 137, 2, 0, C::RollModifier, 5, 3},
    BonusCase{"AbilityByUnsignedByte", 132, 200, 0, C::AbilityScore1, 0, 200},
    BonusCase{"AbilityFifthScore", 132, 5, 9, C::AbilityScore5, 10, 15},
    BonusCase{"AttackBonus", 130, 3, 0, C::AttackBonus, 1, 4},
    BonusCase{"ThresholdLowered", 130, 3, 0, D::HitThreshold, 20, 17},
    BonusCase{"AdditionByLowSignedByte", 131, 0x1FF, 0, C::RollModifier, 0, -1},
    BonusCase{"SavesLowered", 129, 2, 0, C::SaveVsType1, 12, 10},
    BonusCase{"SavesLoweredOnce", 129, 2, 4, C::SaveVsType4, 12, 10}
), [](const ::testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, SteadinessBonusCountsOnceAWhileItLasts) {
    struct Row {
        std::uint8_t settled;
        std::int32_t param1;
        std::uint8_t during;
    };
    // The result is held between 0 and 255: 250 + 10 stops at 255, and 0xFB counts as -5, so 2 - 5
    // stops at 0.
    for (const Row& row : {Row{10, 3, 13}, Row{250, 10, 255}, Row{2, 0xFB, 0}}) {
        Creature& target = Living(10, 20);
        target.SettleSteadiness(row.settled);
        Give(target, EffectBodyBuilder(130).Param1(row.param1).Timing(T2).Make());
        // The bonus changes a base value, so adding it anew in each pass would pile up: 10 with a
        // bonus of 3 would reach 25 after five passes instead of staying at 13.
        for (int pass = 0; pass < 5; ++pass) {
            RunEffectPass(target, false);
            EXPECT_EQ(target.baseSteadiness, row.during) << int{row.settled} << " pass " << pass;
        }
        target.GetTimedEffects().DeleteAll();
        RunEffectPass(target, false);
        // The settled value must come back exactly, even after the limit was hit. Subtracting the
        // bonus would not do: 255 - 10 is 245, not 250.
        EXPECT_EQ(target.baseSteadiness, row.settled);
    }
}

TEST_F(LifeKindsTest, HitPointBonusRollsOnceAndRaisesTheMaximum) {
    Creature& target = Living(10, 20);
    // Each roll of 16384 is the fifth side: 5 a die.
    FixedRandom random({16384});
    Effect* bonus = Give(target, EffectBodyBuilder(129).Param1(3).Timing(T2).Make());
    Give(target, EffectBodyBuilder(129).Param1(7).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.hitPoints, 25);
    // The rolled total, 3 dice of 5, is stored in param2 of the effect, so later passes can raise
    // the maximum by the same 15 without rolling again.
    EXPECT_EQ(Param2Of(*bonus), 15U);
    EXPECT_EQ(target.currentStats.maxHitPoints, 20 + 15);
    EXPECT_EQ(random.GetDrawnCount(), 3U);
    // The second pass derives the maximum anew from the stored total but must not add to the
    // current hit points again, which would make 40 of 25. The draw count stays at 3, so the
    // second effect with its 7 dice never rolled either.
    RunEffectPass(target, false);
    EXPECT_EQ(target.hitPoints, 25);
    EXPECT_EQ(target.currentStats.maxHitPoints, 20 + 15);
    EXPECT_EQ(random.GetDrawnCount(), 3U);
}

TEST_F(LifeKindsTest, HitPointBonusWaitsWhileTheCreatureHasNoHitPoints) {
    Creature& target = Living(0, 20);
    FixedRandom random({0});
    Effect* bonus = Give(target, EffectBodyBuilder(129).Param1(3).Timing(T2).Make());
    RunEffectPass(target, false);
    // With 0 hit points the effect keeps its first-pass state and does not set its bit, so the
    // roll is put off and not lost.
    EXPECT_TRUE(IsFirstPass(*bonus));
    EXPECT_EQ(target.currentStats.stateFlags & C::Opcode129Bit, 0U);
    target.hitPoints = 4;
    RunEffectPass(target, false);
    EXPECT_FALSE(IsFirstPass(*bonus));
    // Once there are hit points the waiting roll takes place: three dice of one point each on top
    // of 4.
    EXPECT_EQ(target.hitPoints, 4 + 3);
}

TEST_F(LifeKindsTest, HitPointBonusOfManyDiceStaysWithinTheCap) {
    Creature& target = Living(10, 20);
    FixedRandom random({0});
    Effect* bonus = Give(target, EffectBodyBuilder(129).Param1(0x1FF).Timing(T2).Make());
    Give(target, EffectBodyBuilder(129).Param1(0x7FFFFFFF).Timing(T2).Make());
    RunEffectPass(target, false);
    // 0x1FF: each addition is -1, and 511 dice of one point each are rolled.
    EXPECT_EQ(Param2Of(*bonus), 511U);
    EXPECT_EQ(target.hitPoints, 10 + 511);
    EXPECT_EQ(ReadDerivedField(target.currentStats, C::AttackBonus), -1);
    // The second effect finds the bit set and rolls nothing.
    EXPECT_EQ(random.GetDrawnCount(), 511U);
}

TEST_F(LifeKindsTest, PermanentMarkerBitStaysInTheRecord) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(128).Timing(T1).Make());
    Give(target, EffectBodyBuilder(128).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.baseStateFlags & C::Opcode128Bit, C::Opcode128Bit);
    // The T1 effect wrote the bit into the base state and ended, so the one left is the T2 effect.
    EXPECT_EQ(CountEffects(target, 128), 1U);
    target.GetTimedEffects().DeleteAll();
    RunEffectPass(target, false);
    // The bit outlives both effects because the derived flags take it from the base state, where
    // only the T1 effect put it.
    EXPECT_EQ(target.currentStats.stateFlags & C::Opcode128Bit, C::Opcode128Bit);
}

// ---- Markers: the effects in list order, the flags after one pass.
struct MarkerCase {
    const char* name;
    // The order matters: of 154 and 158 the later one sets its own flag and clears the other's,
    // yet both effects stay in the list. Turning the order round turns the flags round too.
    std::vector<std::uint16_t> opcodes;
    std::uint32_t baseState;
    std::uint16_t field;
    std::int64_t after;
    std::uint16_t leftOpcode;
    // How many effects of leftOpcode must remain, which tells a marker that was merely cleared (1
    // left) from one that was removed or ended itself (0 left).
    std::size_t left;
};

class MarkerTable : public LifeKindsTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTable, OnePass) {
    const MarkerCase& c = GetParam();
    Creature& target = Living(10, 20);
    // Base flags go in before the pass, because the effects look at them: opcode 156 ends without
    // setting its flag on a creature with the DeadLike bits.
    target.baseStateFlags = c.baseState;
    for (const std::uint16_t opcode : c.opcodes) {
        Give(target, EffectBodyBuilder(opcode).Timing(T2).Make());
    }
    RunEffectPass(target, false);
    EXPECT_EQ(ReadDerivedField(target.currentStats, c.field), c.after);
    EXPECT_EQ(CountEffects(target, c.leftOpcode), c.left);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MarkerTable, ::testing::Values(
    MarkerCase{"FirstOfThePairThenTheOther", {154, 158}, 0, C::Opcode154Flag, 0, 158, 1},
    MarkerCase{"SecondOfThePairHolds", {154, 158}, 0, C::Opcode158Flag, 1, 154, 1},
    MarkerCase{"OtherOrderOtherFlag", {158, 154}, 0, C::Opcode154Flag, 1, 158, 1},
    MarkerCase{"OtherOrderClearsTheSecond", {158, 154}, 0, C::Opcode158Flag, 0, 154, 1},
    MarkerCase{"MarkerOf155", {155}, 0, C::Opcode155Flag, 1, 155, 1},
    MarkerCase{"MarkerOf156", {156}, 0, C::Opcode156Flag, 1, 156, 1},
    MarkerCase{"MarkerOf156EndsOnTheDeadLike", {156}, S::DeadLike, C::Opcode156Flag, 0, 156, 0},
    MarkerCase{"MarkerOf157HoldsToo", {157}, 0, D::Opcode45Flag, 1, 157, 1},
    MarkerCase{"MarkerOf165", {165}, 0, C::Opcode165Flag, 1, 165, 1},
    MarkerCase{"CureOf153", {153, 160}, 0, C::Opcode153Flag, 0, 153, 0},
    MarkerCase{"CureOfTheHoldFlag", {157, 162}, 0, D::Opcode45Flag, 0, 162, 0},
    MarkerCase{"EndOfRating7SparesItself", {164, 164, 164}, 0, C::PercentRating7, 0, 164, 0}
), [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, RatingEndRemovesTheOthersAndEndsItself) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(164).Timing(T2).Make());
    // One copy lies in the equipped list, although only the timed list is processed below, so the
    // removal has to reach across both lists.
    target.GetEquippedEffects().AddTail(EffectBodyBuilder(164).Timing(T2).Make());
    Give(target, EffectBodyBuilder(164).Timing(T2).Make());
    target.currentStats.FillFromRecord(target.record);
    target.GetTimedEffects().ProcessAll(target);
    // The first removes the other two; its own finished flag ends it.
    EXPECT_EQ(CountEffects(target, 164), 0U);
}

TEST_F(LifeKindsTest, MarkerEventsGoOnceAndThePairAlwaysTells) {
    Creature& target = Living(10, 20);
    std::vector<std::pair<std::uint8_t, std::uint8_t>> events;
    // The recorder sees messages when they are sent: the second pass below is followed by no pump,
    // yet its event is expected.
    recorder.inspect = [&](const GameMessage& message) {
        if (const auto* event = dynamic_cast<const SetVisualOverlayMessage*>(&message)) {
            events.emplace_back(event->index, event->value);
        }
    };
    Give(target, EffectBodyBuilder(154).Timing(T2).Make());
    RunEffectPass(target, false);
    // Runs the messages of the first pass before the second begins. After that, opcode 154 no
    // longer announces its own marker, but it still sends the switching off of the other one in
    // each pass.
    app.messageQueue.Pump();
    RunEffectPass(target, false);
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {C::Marker158Event, 0}, {C::Marker154Event, 1}, {C::Marker158Event, 0}};
    EXPECT_EQ(events, expected);
}

TEST_F(LifeKindsTest, GlowMarkerKeepsOneSetOfColourEffects) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(153).Timing(T2).Make());
    // Two passes must leave 28 entries, not 56, both in the animation and in the derived stats.
    RunEffectPasses(target, 2);
    ASSERT_NE(target.GetAnimation(), nullptr);
    EXPECT_EQ(target.GetAnimation()->GetColourEffects().size(), 28U);
    EXPECT_EQ(target.currentStats.colorEffects.GetCount(), 28U);
    // The look step finds the new entries by comparing the lists: nothing is
    // marked, so the steady marker does not rebuild the palette every pass.
    EXPECT_FALSE(target.coloursDirty);
    EXPECT_EQ(ReadDerivedField(target.currentStats, C::Opcode153Flag), 1);
}

TEST_F(LifeKindsTest, SilenceCureTakesOnlyTheSilencePortrait) {
    Creature& target = Living(10, 20);
    target.baseStateFlags = S::Silenced;
    Give(target, EffectBodyBuilder(24).Timing(T2).Make());
    // Two opcode 142 effects with different param2 values are given, and just one may go. A cure
    // that removed them by opcode alone would leave none.
    Give(target, EffectBodyBuilder(142).Param2(36).Timing(T2).Make());
    Give(target, EffectBodyBuilder(142).Param2(13).Timing(T2).Make());
    // The cure stands last, so the effects it removes have already been applied in this pass; it
    // has to clear the base flag as well as take opcode 24 away.
    Give(target, EffectBodyBuilder(161).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.baseStateFlags & S::Silenced, 0U);
    EXPECT_EQ(CountEffects(target, 24), 0U);
    EXPECT_EQ(CountEffects(target, 142), 1U);
}

TEST_F(LifeKindsTest, HoldFlagCureTakesOnlyTheHeldPortrait) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(142).Param2(13).Timing(T2).Make());
    Give(target, EffectBodyBuilder(142).Param2(36).Timing(T2).Make());
    Give(target, EffectBodyBuilder(175).Timing(T2).Make());
    // Opcode 162 removes opcode 175 here and clears the flag of opcode 157 in the table above, so
    // one cure serves both kinds.
    Give(target, EffectBodyBuilder(162).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 175), 0U);
    EXPECT_EQ(CountEffects(target, 142), 1U);
}

TEST_F(LifeKindsTest, SpeedCureOnlyForTheSlowed) {
    Creature& target = Living(10, 20);
    CreatureAnimation* animation = target.GetAnimation();
    ASSERT_NE(animation, nullptr);
    Give(target, EffectBodyBuilder(126).Timing(T2).Make());
    // Opcode 126 is listed but has not been applied; the reset makes sure that the speed is the
    // base speed when the cure looks at it.
    animation->ResetSpeed();
    // At its base speed: nothing is removed.
    std::unique_ptr<Effect> cure = EffectBodyBuilder(163).Timing(T2).Make();
    EXPECT_EQ(cure->Apply(target), 1);
    EXPECT_EQ(CountEffects(target, 126), 1U);
    // One below the base speed is enough to count as slowed. Now the same cure removes opcode 126
    // and also sets the speed back, since removing the effect from the list need not do that.
    animation->SetMoveSpeed(static_cast<std::uint8_t>(animation->GetBaseSpeed() - 1));
    EXPECT_EQ(cure->Apply(target), 1);
    EXPECT_EQ(CountEffects(target, 126), 0U);
    EXPECT_EQ(animation->GetMoveSpeed(), animation->GetBaseSpeed());
}

}  // namespace
}  // namespace wf::test
