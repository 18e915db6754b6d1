// The state-bit kinds, their cures, the dispel kind and the markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_list.h"
#include "stat_kinds_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace S = EffectKindConstants::StateBit;
namespace D = EffectKindConstants::DerivedOffset;
// Among the rows that set a bit, Held can write it into the base flags as well, while Equipped
// leaves the base flags as they were. The cure rows clear base bits even with Equipped timing.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// One row is one effect run through one pass: two flag words set up beforehand, then three
// results. Take HasteTakesTheSlowAway: Slowed is in both words before, the current flags end at 0,
// the base keeps Slowed because the timing is Equipped, and the effect stays. The same row with
// Held timing clears the base too, and the effect goes.
struct StateCase {
    const char* name;
    std::uint16_t opcode;
    // Chooses the variant within an opcode: for opcode 20, 0 gives Invisible, 1 gives
    // ImprovedInvisible and 7 sets no bit at all.
    std::uint32_t param2;
    std::uint32_t timing;
    std::uint32_t baseBefore;
    // Flags placed in alternativeStats, apart from the base, because some kinds decide by them:
    // DeadLike here stops opcode 45, and SeesInvisible here keeps cure 47 from clearing the
    // Invisible bit.
    std::uint32_t settled;
    // Kept apart from baseAfter because the two can differ after one pass: permanent silence
    // reaches only the base, and a permanent hold shows Helpless only in the current flags.
    std::uint32_t currentAfter;
    std::uint32_t baseAfter;
    // Whether the effect is still listed after the pass. It doesn't follow from the timing: with
    // Held, opcode 38 is removed once applied, but opcode 20 remains.
    bool stays;
};

class StateTable : public StatKindsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateTable, OnePass) {
    const StateCase& c = GetParam();
    // The current flags need no setup, since the pass starts them from the base: CureSleep begins
    // with Sleeping and Held in the base and ends with Held in both words.
    target_->baseStateFlags = c.baseBefore;
    target_->alternativeStats.stateFlags = c.settled;
    // Placing the effect straight into the list skips admission, so the row tests only what the
    // pass does with it.
    Give(EffectBodyBuilder(c.opcode).Param2(c.param2).Timing(c.timing).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags, c.currentAfter);
    EXPECT_EQ(target_->baseStateFlags, c.baseAfter);
    EXPECT_EQ(CountEffects(*target_, c.opcode), c.stays ? 1U : 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, StateTable, ::testing::Values(
    StateCase{"DeafTemporary", 38, 0, T2, 0, 0, S::Deafened, 0, true},
    StateCase{"DeafPermanent", 38, 0, T1, 0, 0, S::Deafened, S::Deafened, false},
    StateCase{"SilencePermanentBaseOnly", 24, 0, T1, 0, 0, 0, S::Silenced, false},
    StateCase{"SilenceTemporary", 24, 0, T2, 0, 0, S::Silenced, 0, true},
    StateCase{"HasteSets", 16, 0, T2, 0, 0, S::Hasted, 0, true},
    StateCase{"HasteTakesTheSlowAway", 16, 0, T2, S::Slowed, S::Slowed, 0, S::Slowed, true},
    StateCase{"HasteTakesTheSlowAwayForGood", 16, 0, T1, S::Slowed, S::Slowed, 0, 0, false},
    StateCase{"SlowTakesTheHasteAwayAndStays", 40, 0, T1, S::Hasted, S::Hasted, 0, 0, true},
    StateCase{"SlowSets", 40, 0, T1, 0, 0, S::Slowed, S::Slowed, false},
    StateCase{"InvisibleNeverFinishes", 20, 0, T1, 0, 0, S::Invisible, S::Invisible, true},
    StateCase{"ImprovedInvisible", 20, 1, T2, 0, 0, S::ImprovedInvisible, 0, true},
    StateCase{"InvisibleOtherModeOnlyTheEvent", 20, 7, T2, 0, 0, 0, 0, true},
    StateCase{"InfravisionPermanent", 63, 0, T1, 0, 0, S::Infravision, S::Infravision, false},
    StateCase{"HoldOnDeadLikeDoesNothing", 45, 0, T1, 0, S::DeadLike, 0, 0, true},
    StateCase{"HoldPermanentStays", 45, 0, T1, 0, 0, S::Held | S::Helpless, S::Held, true},
    StateCase{"Feeblemind", 76, 0, T1, 0, 0, S::Feebleminded, 0, true},
    StateCase{"ImagesOnDeadLikeFinish", 120, 0, T2, S::DeadLike, 0, S::DeadLike, S::DeadLike, false},
    StateCase{"CureSleep", 2, 0, T2, S::Sleeping | S::Held, 0, S::Held, S::Held, false},
    StateCase{"CureInfravisionLeavesOtherBits", 64, 0, T2, S::Infravision | S::Deafened, 0, S::Deafened,
              S::Deafened, false},
    StateCase{"CureInvisibilityProtected", 47, 0, T2, S::Invisible, S::SeesInvisible, S::Invisible,
              S::Invisible, false},
    StateCase{"CureInvisibility", 116, 0, T2, S::Invisible | S::ImprovedInvisible, 0, 0, 0, false},
    StateCase{"CurePoison", 11, 0, T2, S::Poisoned, 0, 0, 0, false},
    StateCase{"MarkerStays", 113, 0, T2, 0, 0, 0, 0, true},
    StateCase{"MarkerFinishes", 125, 0, T2, 0, 0, 0, 0, false}
), [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });
// clang-format on

struct CureCase {
    const char* name;
    std::uint16_t cure;
    std::uint16_t cured;
    // Needed where a cure looks at the variant and not just the opcode: cure 11 removes opcode 142
    // with param2 6 but leaves it with 5.
    std::uint32_t curedParam2;
    // CountEffects covers both lists, so 0 means that both copies were removed and 2 that neither
    // was. Cure 48 leaves 2 for opcode 20 with param2 1, but 0 with param2 0.
    std::size_t left;  // of two, one in each list
};

class CureTable : public StatKindsTest, public ::testing::WithParamInterface<CureCase> {};

TEST_P(CureTable, RemovesFromBothLists) {
    const CureCase& c = GetParam();
    // Give fills only the timed list, so the equipped copy is added by hand. Without it, a cure
    // that searched just its own list would pass.
    target_->GetEquippedEffects().AddTail(EffectBodyBuilder(c.cured).Param2(c.curedParam2).Timing(T2).Make());
    Give(EffectBodyBuilder(c.cured).Param2(c.curedParam2).Timing(T2).Make());
    Give(EffectBodyBuilder(c.cure).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, c.cured), c.left);
    // The cure is used up in the same pass, even when it found nothing that it could remove.
    EXPECT_EQ(CountEffects(*target_, c.cure), 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, CureTable, ::testing::Values(
    CureCase{"SleepCureTakesTheSleep", 2, 39, 0, 0},
    CureCase{"PanicCure", 4, 3, 0, 0},
    CureCase{"PoisonCure", 11, 25, 0, 0},
    CureCase{"PoisonCureTakesThePoisonPortrait", 11, 142, 6, 0},
    CureCase{"PoisonCureLeavesOtherPortraits", 11, 142, 5, 2},
    CureCase{"HoldCure", 46, 45, 0, 0},
    CureCase{"HoldCureTakesTheHoldByIdentity", 46, 109, 0, 0},
    CureCase{"InvisibilityCure", 47, 20, 1, 0},
    CureCase{"PlainInvisibilityCureTakesOnlyPlain", 48, 20, 1, 2},
    CureCase{"PlainInvisibilityCure", 48, 20, 0, 0},
    CureCase{"DeafnessCure", 49, 38, 0, 0},
    CureCase{"InfravisionCure", 64, 63, 0, 0},
    CureCase{"SeeInvisibleCure", 70, 69, 0, 0},
    CureCase{"BlindnessCure", 75, 74, 0, 0},
    CureCase{"FeeblemindCure", 77, 76, 0, 0},
    CureCase{"DamageOverTimeCure", 79, 78, 0, 0},
    CureCase{"SpeedCure", 81, 80, 0, 0}
), [](const ::testing::TestParamInfo<CureCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, PanicOnlyForPartyMembers) {
    Give(EffectBodyBuilder(3).Timing(T1).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Panicked, 0U);
    // The effect is passed over, not used up: it stays listed although its timing is Held and its
    // bit was not set.
    EXPECT_EQ(CountEffects(*target_, 3), 1U);
}

TEST_F(StatKindsTest, HasteModesEveryPass) {
    Give(EffectBodyBuilder(16).Param2(2).Timing(T2).Make());
    // The second pass shows that the mode fields are set again after the rebuild and hold the same
    // values, not a running total.
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        EXPECT_EQ(Current(D::HasteModeA), 0);
        EXPECT_EQ(Current(D::HasteModeB), 1);
    }
}

TEST_F(StatKindsTest, HoldAddsItsIconOnce) {
    // Two holds over two passes give four chances to add the icon, yet only one may appear.
    Give(EffectBodyBuilder(45).Timing(T2).Make());
    Give(EffectBodyBuilder(45).Timing(T2).Make());
    RunEffectPasses(*target_, 2);
    EXPECT_EQ(std::count(target_->portraitIcons.begin(), target_->portraitIcons.end(),
                         EffectKindConstants::Icon::Held),
              1);
    // The field is a flag, not a counter, so two holds still leave it at 1.
    EXPECT_EQ(Current(D::Opcode45Flag), 1);
}

TEST_F(StatKindsTest, HoldCureClearsTheHoldFlag) {
    Give(EffectBodyBuilder(45).Timing(T2).Make());
    // The cure follows the hold in the list, so it has to undo the flag as well as remove the
    // effect.
    Give(EffectBodyBuilder(46).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(D::Opcode45Flag), 0);
    EXPECT_EQ(CountEffects(*target_, 45), 0U);
}

TEST_F(StatKindsTest, BlindnessRaisesTheThreshold) {
    // The Held effect adds 10 to the record itself, 12 to 22. The Equipped one then adds 10 to the
    // current value only, 22 to 32, which also shows that the first was not applied a second time.
    WriteSourceOf(*target_, D::HitThreshold, 12);
    Give(EffectBodyBuilder(74).Timing(T1).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(ReadSourceOf(*target_, D::HitThreshold), 22);
    EXPECT_EQ(target_->baseStateFlags & S::Blinded, S::Blinded);
    Give(EffectBodyBuilder(74).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(D::HitThreshold), 32);
}

TEST_F(StatKindsTest, RecoveryGivesOneHitPoint) {
    target_->record.hitPoints = 0;
    Give(EffectBodyBuilder(14).Timing(T2).Make());
    // The recovery state is set after the rebuild of the pass.
    target_->currentStats.FillFromRecord(target_->record);
    target_->currentStats.stateFlags |= S::Recovering;
    // The list is processed directly because a full pass would rebuild the current flags and lose
    // the Recovering bit set just above.
    target_->GetTimedEffects().ProcessAll(*target_);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Recovering, 0U);
    EXPECT_EQ(target_->record.hitPoints, 1);
    EXPECT_EQ(CountEffects(*target_, 14), 0U);
}

TEST_F(StatKindsTest, SleepSchedulesItsWakingOnce) {
    Give(EffectBodyBuilder(39).Timing(EffectTiming::Seconds).Duration(30).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags & (S::Sleeping | S::Helpless), S::Sleeping | S::Helpless);
    EXPECT_EQ(target_->currentSequence, LyingSequence);
    EXPECT_EQ(target_->interruptPending, 1);
    // This must stop the test on failure: with no opcode 138 effect in the list, the loop below
    // would check nothing and still pass.
    ASSERT_EQ(CountEffects(*target_, 138), 1U);
    for (const auto& effect : target_->GetTimedEffects().GetEffects()) {
        if (effect->GetOpcode() == 138) {
            EXPECT_EQ(effect->GetTiming(), EffectTiming::DelayedHeld);
            // The waking effect takes over the sleep's duration, 30.
            EXPECT_EQ(effect->initialDuration, 30);
        }
    }
    // A further pass must add neither a second waking effect nor a second icon.
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 138), 1U);
    EXPECT_EQ(std::count(target_->portraitIcons.begin(), target_->portraitIcons.end(),
                         EffectKindConstants::Icon::Sleeping),
              1);
}

TEST_F(StatKindsTest, ImprovedInvisibilityAddsItsPlainCopy) {
    std::unique_ptr<Effect> effect = EffectBodyBuilder(20).Param2(1).Timing(T2).Make();
    std::array<std::uint8_t, 7> rolls{10, 10, 10, 10, 10, 0, 50};
    std::uint8_t* r = rolls.data();
    // The copy is made on admission, so this test calls CheckApply instead of Give. The effect
    // itself still belongs to the local pointer and is in no list, so the one opcode 20 effect
    // counted next is the copy, with param2 0.
    ASSERT_EQ(effect->CheckApply(*target_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6), 1);
    ASSERT_EQ(CountEffects(*target_, 20), 1U);
    EXPECT_EQ(Param2Of(*target_->GetTimedEffects().GetEffects().front()), 0U);
}

TEST_F(StatKindsTest, ImagesSendTheirCountUntilItIsZero) {
    Give(EffectBodyBuilder(120).Param1(3).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Mirrored, S::Mirrored);
    EXPECT_EQ(sent_.CountKind(67), 1U);
    EXPECT_EQ(CountEffects(*target_, 120), 1U);
    // Removes the first effect so that the count below concerns only the one with param1 0, which
    // still sets Mirrored in its last pass.
    target_->GetTimedEffects().DeleteAll();
    Give(EffectBodyBuilder(120).Param1(0).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Mirrored, S::Mirrored);
    EXPECT_EQ(CountEffects(*target_, 120), 0U);
}

TEST_F(StatKindsTest, DispelEveryDispellableWithoutARoll) {
    // Only this effect carries the dispellable flag. The opcode 63 effect below lacks it and must
    // survive the same dispel.
    std::unique_ptr<Effect> dispellable =
        EffectBodyBuilder(38).Timing(T2).Flags(EffectBodyDispellableFlag).Make();
    Give(std::move(dispellable));
    Give(EffectBodyBuilder(63).Timing(T2).Make());
    Give(EffectBodyBuilder(56).Param2(0).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 38), 0U);
    EXPECT_EQ(CountEffects(*target_, 63), 1U);
    EXPECT_EQ(CountEffects(*target_, 56), 0U);
    EXPECT_TRUE(target_->coloursDirty);
    EXPECT_TRUE(target_->appearanceDirty);
}

TEST_F(StatKindsTest, DispelAtLevel12) {
    // A roll of 60: the level-12 dispeller takes the level-2 effect and
    // leaves the level-14 one.
    FixedRandom roll60({19661});
    // The effects differ in caster level alone, so the level decides which one is taken.
    const auto dispellable = [](std::uint32_t level) {
        return EffectBodyBuilder(38).Timing(T2).Flags(EffectBodyDispellableFlag).CasterLevel(level).Make();
    };
    // Both modes must arrive at level 12. The field that the mode should not use holds 3, so
    // reading the wrong one would dispel at level 3.
    for (const std::uint32_t mode : {1U, 2U}) {
        // The level 14 survivor of the first round is still in the timed list and would raise the
        // next count to 2.
        target_->GetTimedEffects().DeleteAll();
        // With the weaker effect in the equipped list and the stronger in the timed one, the
        // dispel has to reach beyond its own list.
        target_->GetEquippedEffects().AddTail(dispellable(2));
        Give(dispellable(14));
        // Mode 1 dispels at the effect's own level, any other at param1's.
        Give(EffectBodyBuilder(56)
                 .Param1(mode == 1 ? 3 : 12)
                 .Param2(mode)
                 .CasterLevel(mode == 1 ? 12 : 3)
                 .Timing(T2)
                 .Make());
        RunEffectPass(*target_, false);
        EXPECT_EQ(CountEffects(*target_, 38), 1U) << mode;
        // The count alone can't tell which effect was left, so the survivor's level is read too.
        EXPECT_EQ(target_->GetTimedEffects().GetEffects().front()->body.Read<std::uint32_t>(
                      EffectBodyField::CasterLevel),
                  14U)
            << mode;
        target_->GetEquippedEffects().DeleteAll();
    }
}

}  // namespace
}  // namespace wf::test
