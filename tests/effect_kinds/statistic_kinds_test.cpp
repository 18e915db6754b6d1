// The statistic modifier kinds: one table of rows through the shared
// routine, the members that depart from it, and the dice amount.
#include <gtest/gtest.h>

#include <limits>

#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_list.h"
#include "engine/random.h"
#include "stat_kinds_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace D = EffectKindConstants::DerivedOffset;
// In the table a T1 row as a rule writes the record and ends the effect, while a T0 row leaves the
// record alone and lives on. Kinds 73 and 31 depart from this: under T1 the one still goes to the
// bonus, the other changes only the current field, and both stay.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T0 = EffectTiming::Seconds;
constexpr std::uint32_t T9 = EffectTiming::Permanent;
// Marks a row whose current field should equal baseBefore. No amount in the rows comes near the
// smallest 64-bit number, whereas 0 is a real expected result.
constexpr std::int64_t Seeded = std::numeric_limits<std::int64_t>::min();

struct StatisticCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    // For most kinds in the rows 0 adds, 1 sets, 2 takes a percentage and 3 is a bad mode. Kind 0
    // reads a defence type here instead: 4 has a field of its own, and 3 changes nothing.
    std::uint32_t param2;
    std::uint32_t timing;
    std::uint16_t field;  // D+ of the derived field
    std::int64_t baseBefore;
    // The record after the pass, held to its field's range. Kind 1 has two ranges, 1 to 5 and 6 to
    // 10: 4 plus 3 stops at 5, 8 plus 3 stops at 10, 3 at 10 percent is raised to 1, and 9 at 10
    // percent to 6.
    std::int64_t baseAfter;
    // The current field before the bonus is added (Seeded: the record's value
    // at the start of the pass).
    std::int64_t current;
    // The sum gathered beside the current field. Kinds that subtract turn the sign of Param1, and
    // the record's floor does not apply: kind 62 takes 30 from a base of 12 and the bonus is still
    // -30.
    std::int64_t bonus;
    bool stays;
    // Not simply the opposite of stays: kind 35 writes 7 to the record and ends, yet leaves the
    // flag at 0.
    bool permanentChange;
};

class StatisticTable : public StatKindsTest, public ::testing::WithParamInterface<StatisticCase> {};

TEST_P(StatisticTable, OnePassThenTheEffectGone) {
    const StatisticCase& c = GetParam();
    WriteSourceOf(*target_, c.field, c.baseBefore);
    Give(EffectBodyBuilder(c.opcode).Param1(c.param1).Param2(c.param2).Timing(c.timing).Make());

    // With false the bonus is not added to the current field, so the two can be checked apart:
    // AddTemporaryGoesToTheBonus leaves 12 and 4, not 16.
    RunEffectPass(*target_, false);

    EXPECT_EQ(ReadSourceOf(*target_, c.field), c.baseAfter);
    // The current block was seeded from the record before the effect ran.
    EXPECT_EQ(Current(c.field), c.current == Seeded ? c.baseBefore : c.current);
    EXPECT_EQ(Bonus(c.field), c.bonus);
    EXPECT_EQ(CountEffects(*target_, c.opcode), c.stays ? 1U : 0U);
    EXPECT_EQ(target_->GetTimedEffects().anyPermanentChange, c.permanentChange ? 1 : 0);

    // A pass after the effect has gone leaves the record's value.
    target_->GetTimedEffects().DeleteAll();
    // With the list empty, the current field is seeded afresh and the bonus starts from 0. A
    // temporary 18 over 12 falls back to 12; a permanent 25 over 20 remains, because it is in the
    // record.
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(c.field), c.baseAfter);
    EXPECT_EQ(Bonus(c.field), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, StatisticTable, ::testing::Values(
    StatisticCase{"AddPermanentTo20", 6, 10, 0, T1, 90, 20, 25, Seeded, 0, false, true},
    StatisticCase{"SubtractPermanentBelowZero", 6, -10, 0, T1, 90, 3, 0, Seeded, 0, false, true},
    StatisticCase{"AddPermanentAtTheTop", 6, 5, 0, T1, 90, 25, 25, Seeded, 0, false, true},
    StatisticCase{"AddTemporaryGoesToTheBonus", 6, 4, 0, T0, 90, 12, 12, Seeded, 4, true, false},
    StatisticCase{"SetTemporary", 6, 18, 1, T0, 90, 12, 12, 18, 0, true, false},
    StatisticCase{"SetTemporaryClamped", 44, 40, 1, T0, 78, 12, 12, 25, 0, true, false},
    StatisticCase{"SetPermanentClamped", 44, 40, 1, T1, 78, 12, 25, Seeded, 0, false, true},
    StatisticCase{"HalfOf7Temporary", 6, 50, 2, T0, 90, 7, 7, 3, 0, true, false},
    StatisticCase{"HalfOf7Permanent", 6, 50, 2, T1, 90, 7, 3, Seeded, 0, false, true},
    StatisticCase{"PercentTemporaryClamped", 6, 150, 2, T0, 90, 20, 20, 25, 0, true, false},
    StatisticCase{"BadModeChangesNothing", 6, 5, 3, T1, 90, 9, 9, Seeded, 0, true, false},
    StatisticCase{"RollModifierSigned", 22, -30, 1, T0, 66, 2, 2, -20, 0, true, false},
    StatisticCase{"ResistanceSetByteWithoutSign", 27, 200, 1, T0, 36, 10, 10, 100, 0, true, false},
    StatisticCase{"SaveSubtractsPermanently", 33, 3, 0, T1, 20, 2, 0, Seeded, 0, false, true},
    StatisticCase{"SaveSubtractsFromTheBonus", 33, 3, 0, T0, 20, 10, 10, Seeded, -3, true, false},
    StatisticCase{"SaveSetBelowZeroOnTheCurrentOnly", 34, -5, 1, T0, 22, 10, 10, -5, 0, true, false},
    StatisticCase{"Save16SetPermanentLeavesNoMark", 35, 7, 1, T1, 24, 10, 7, Seeded, 0, false, false},
    StatisticCase{"NoBaseFieldIsNeverPermanent", 31, 30, 1, T1, 190, 0, 0, 30, 0, true, false},
    StatisticCase{"HitThresholdSubtractsToZero", 62, 30, 0, T1, D::HitThreshold, 12, 0, Seeded, 0, false, true},
    StatisticCase{"HitThresholdBonusDown", 62, 30, 0, T0, D::HitThreshold, 12, 12, Seeded, -30, true, false},
    StatisticCase{"ResistancePermanentFloor", 84, -50, 0, T1, 40, 20, 0, Seeded, 0, false, true},
    StatisticCase{"RatingTiming9LeavesTheBonus", 90, 7, 0, T9, 54, 10, 10, Seeded, 0, true, false},
    StatisticCase{"RatingPercentAtLeastZero", 90, -50, 2, T0, 54, 10, 10, 0, 0, true, false},
    StatisticCase{"RatingPermanentHeldToAByte", 57, 100, 0, T1, 56, 200, 255, Seeded, 0, false, true},
    StatisticCase{"ExperienceAddsWide", 104, 100000, 0, T0, 96, 5, 5, Seeded, 100000, true, false},
    StatisticCase{"MoneyPercentOfUnsignedBase", 105, 200, 2, T1, 100, 3000000000LL, 4294967295LL, Seeded, 0,
                  false, true},
    StatisticCase{"AttackBonusNeverFinishes", 73, 3, 0, T1, 128, 0, 0, Seeded, 3, true, false},
    StatisticCase{"DefenceType4Temporary", 0, 2, 4, T0, D::DefenceVsType4, 5, 5, Seeded, -2, true, false},
    StatisticCase{"DefenceType4PermanentFloor", 0, 30, 4, T1, D::DefenceVsType4, -15, -20, Seeded, 0, false, true},
    StatisticCase{"DefenceBadType", 0, 2, 3, T0, D::Defence, 5, 5, Seeded, 0, true, false},
    StatisticCase{"AttackRateFirstScaleTop", 1, 3, 0, T1, D::AttackRate, 4, 5, Seeded, 0, false, true},
    StatisticCase{"AttackRateSecondScaleTop", 1, 3, 0, T1, D::AttackRate, 8, 10, Seeded, 0, false, true},
    StatisticCase{"AttackRatePercentAtLeastOne", 1, 10, 2, T1, D::AttackRate, 3, 1, Seeded, 0, false, true},
    StatisticCase{"AttackRatePercentSecondScale", 1, 10, 2, T1, D::AttackRate, 9, 6, Seeded, 0, false, true}
), [](const ::testing::TestParamInfo<StatisticCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, BadModeReportsAtEveryPass) {
    Give(EffectBodyBuilder(6).Param2(3).Duration(100).Make());
    AssertionWatch watch;
    RunEffectPasses(*target_, 2);
    EXPECT_EQ(watch.Count(), 2);
    EXPECT_EQ(CountEffects(*target_, 6), 1U);
}

// The bonus is kept apart until the kinds have run, so a later set cannot wipe out an earlier
// addition: the 3 waits, the field is set to 15, and the sum is 18. Added straight to the field,
// the 3 would be overwritten.
TEST_F(StatKindsTest, SetUnderABonusGetsTheBonusOnTop) {
    WriteSourceOf(*target_, 90, 10);
    Give(EffectBodyBuilder(6).Param1(3).Param2(0).Make());
    Give(EffectBodyBuilder(6).Param1(15).Param2(1).Make());
    RunEffectPass(*target_);
    EXPECT_EQ(Current(90), 18);
}

TEST_F(StatKindsTest, RatingTiming9AddsToItsOwnSum) {
    Give(EffectBodyBuilder(90).Param1(7).Timing(T9).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Bonus(D::PercentRating2Timing9), 7);
}

TEST_F(StatKindsTest, DefenceType16TakesTheSmaller) {
    struct Case {
        std::int64_t current;
        std::int64_t after;
    };
    // Type 16 caps the current field at Param1 instead of adding to it: 5 comes down to 3, while 1
    // is already smaller and stays.
    for (const Case c : {Case{5, 3}, Case{1, 1}}) {
        WriteSourceOf(*target_, D::Defence, c.current);
        target_->GetTimedEffects().DeleteAll();
        Give(EffectBodyBuilder(0).Param1(3).Param2(16).Make());
        RunEffectPass(*target_, false);
        EXPECT_EQ(Current(D::Defence), c.after) << c.current;
        EXPECT_EQ(CountEffects(*target_, 0), 1U);
    }
}

// Both parameters are ignored and the base becomes 10. Although the timing is temporary, the
// effect writes the base and ends, without raising the flag for a permanent change.
TEST_F(StatKindsTest, SteadinessIsAlwaysTen) {
    target_->baseSteadiness = 3;
    Give(EffectBodyBuilder(23).Param1(17).Param2(2).Timing(T0).Make());
    RunEffectPass(*target_);
    EXPECT_EQ(target_->baseSteadiness, 10);
    EXPECT_EQ(CountEffects(*target_, 23), 0U);
    EXPECT_EQ(target_->GetTimedEffects().anyPermanentChange, 0);
}

// Only the settled value in alternativeStats differs between the rounds, so it decides: at 100 the
// -20 is dropped, at 99 it reaches the bonus in full.
TEST_F(StatKindsTest, WholeResistanceIgnoresALoweringBonus) {
    for (const std::int64_t settled : {100, 99}) {
        target_->alternativeStats.stat73 = static_cast<std::int16_t>(settled);
        target_->GetTimedEffects().DeleteAll();
        Give(EffectBodyBuilder(31).Param1(-20).Param2(0).Make());
        RunEffectPass(*target_, false);
        EXPECT_EQ(Bonus(D::ResistDamageBit6), settled == 100 ? 0 : -20) << settled;
    }
}

TEST_F(StatKindsTest, LevelCounts) {
    auto& slots = target_->currentStats.nineLevelSlots;
    slots[0].slotCount = 2;
    slots[0].slotCountNow = 1;
    slots[1].slotCount = 0;
    slots[2].slotCount = 4;
    // Param2 holds a bit for each level slot: 0x5 has bits 0 and 2 set, so the first and third
    // slots gain one and the second stays at 0. In the first slot slotCountNow rises along with
    // slotCount.
    std::unique_ptr<Effect> raise = EffectBodyBuilder(42).Param1(1).Param2(0x5).Make();
    EXPECT_EQ(raise->Apply(*target_), 1);
    EXPECT_EQ(slots[0].slotCount, 3);
    EXPECT_EQ(slots[0].slotCountNow, 2);
    EXPECT_EQ(slots[1].slotCount, 0);
    EXPECT_EQ(slots[2].slotCount, 5);
    EXPECT_EQ(raise->finished, 0);

    for (auto& slot : slots) {
        slot.slotCount = 2;
        slot.slotCountNow = 1;
    }
    // A Param2 of 0 doubles all nine slots instead: 2 becomes 4, and the 12 in Param1 is not
    // added.
    std::unique_ptr<Effect> doubling = EffectBodyBuilder(42).Param1(12).Param2(0).Make();
    doubling->Apply(*target_);
    for (const auto& slot : slots) {
        EXPECT_EQ(slot.slotCount, 4);
        EXPECT_EQ(slot.slotCountNow, 2);
    }
}

TEST_F(StatKindsTest, FixedValueKinds) {
    Give(EffectBodyBuilder(80).Duration(100).Make());
    Give(EffectBodyBuilder(58).Param1(7).Param2(1).Duration(100).Make());
    Give(EffectBodyBuilder(98).Param1(140).Param2(0).Duration(100).Make());
    Give(EffectBodyBuilder(102).Param1(4).Duration(100).Make());
    Give(EffectBodyBuilder(102).Param1(10).Duration(100).Make());
    Give(EffectBodyBuilder(103).Param1(4321).Duration(100).Make());
    // Several passes tell a rebuilt field from one that piles up, which would show 100 at the
    // second pass. The 57 is the same 50 with the 7 of kind 58 on top.
    for (int pass = 0; pass < 3; ++pass) {
        RunEffectPass(*target_);
        // The rebuilt fields get 50 once a pass, never more.
        EXPECT_EQ(Current(D::PercentModifierA), 50);
        EXPECT_EQ(Current(D::PercentModifierB), 57);
        EXPECT_EQ(Current(D::PercentSettingA), 140);
        EXPECT_EQ(Current(D::PercentSettingB), 100);
        EXPECT_EQ(target_->currentStats.blockedLevelsA[4], 1);
    }
    EXPECT_EQ(target_->nameReference, 4321);
    EXPECT_EQ(CountEffects(*target_, 103), 0U);
    EXPECT_EQ(CountEffects(*target_, 80), 1U);
}

class DiceTest : public StatKindsTest {};

TEST_F(DiceTest, RollsAddOneEachAndTheRollModifier) {
    FixedRandom fixed({0});
    target_->alternativeStats.stat32 = 2;
    std::unique_ptr<Effect> healing = EffectBodyBuilder(17).Param1(5).Dice(3, 6).Make();
    // Each die rolls its lowest, shifted up by 2: 3 a die.
    EXPECT_EQ(RollDiceAmount(*healing, *target_, false), 5 + 3 * 3);
    EXPECT_EQ(Param1Of(*healing), 14);
    std::unique_ptr<Effect> damage = EffectBodyBuilder(12).Param1(5).Dice(3, 6).Make();
    // The same three dice without the modifier: three ones and the base of 5 make 8, so stat32
    // shifts the healing roll but not the damage roll.
    EXPECT_EQ(RollDiceAmount(*damage, *target_, true), 5 + 3);
}

TEST_F(DiceTest, AtMostAThousandDiceSaturatingTheAmount) {
    // The dice count is cut to 1000, and as Param1 already stands at the 32-bit maximum, whatever
    // is rolled on top has to saturate instead of wrapping to a negative number.
    std::unique_ptr<Effect> huge = EffectBodyBuilder(17).Param1(0x7FFFFFFF).Dice(0x7FFFFFFF, 6).Make();
    EXPECT_EQ(RollDiceAmount(*huge, *target_, false), std::numeric_limits<std::int32_t>::max());
    std::unique_ptr<Effect> many = EffectBodyBuilder(17).Param1(0).Dice(5000, 1).Make();
    EXPECT_EQ(RollDiceAmount(*many, *target_, false), 1000);
}

}  // namespace
}  // namespace wf::test
