// The colour and glow kinds and the appearance kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "animation_kinds_fixture.h"
#include "area_objects/coloured_glow.h"
#include "authoring/creature_file_writer.h"
#include "core/world.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/stone_return.h"
#include "effects/effect_list.h"
#include "effects/periodic_timer.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "stat_kinds_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
namespace {

namespace S = EffectKindConstants::StateBit;
// Runs effects on one target creature and checks both the state they leave and whether the effect
// itself stays in the list. Most tests add an effect with Give and call RunEffectPass, often a
// second time, because a lasting effect is applied again each pass and must not pile up its
// result. The speed and caster-form tests call Apply or OnStart directly, so no list takes part.
// The restore table drives whole ticks through ProcessEffects, since the creature's own form comes
// back only on the tick after a removal.
constexpr std::uint32_t T1 = EffectTiming::Held;
// A kind that can last stays in the list under T2 and leaves the base values alone, whereas under
// T1 the animation and gender kinds write the record or base identity and are gone after one pass.
// T2 is no promise of staying: opcodes 41, 43, 50, 107 and 119 end themselves in their first pass
// regardless.
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// One row gives the effect's parameters and the single colour entry expected from them. The colour
// is param1 shifted down by eight bits, so 0x12345600 becomes 0x123456. Param2 holds the location
// in its low word and the cycle in its high word: 0x001E0005 gives location 5 and cycle 30, and a
// high word of 0 gives cycle 1.
struct ColourCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    // Only slot 9 shifts the location, by 0x50: 0x13 becomes 0x63 there, while the same effect
    // from slot 8 keeps 0x13. The value -1 is used by the rows that come from no item slot.
    std::int32_t sourceSlot;
    std::uint8_t type;
    std::uint8_t location;
    std::uint32_t colour;
    std::uint8_t cycle;
};

class ColourTable : public StatKindsTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTable, AddsOneEntryAPassAndTellsTheAnimation) {
    const ColourCase& c = GetParam();
    Give(EffectBodyBuilder(c.opcode)
             .Param1(c.param1)
             .Param2(c.param2)
             .SourceSlot(c.sourceSlot)
             .Timing(T2)
             .Make());
    // Two passes with one entry after each show that the derived list is built afresh per pass; if
    // it were only appended to, the second pass would find two.
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        const auto& entries = target_->currentStats.colorEffects.GetEntries();
        ASSERT_EQ(entries.size(), 1U);
        // Packed fields are read as values: a reference to one may be misaligned.
        EXPECT_EQ(+entries[0].type, +c.type);
        EXPECT_EQ(+entries[0].colourIndex, +c.location);
        EXPECT_EQ(+entries[0].colour, +c.colour);
        EXPECT_EQ(+entries[0].flag, +c.cycle);
    }
    EXPECT_TRUE(target_->coloursDirty);
    EXPECT_EQ(CountEffects(*target_, c.opcode), 1U);
    // The check for an empty list must stop the test, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(target_->GetAnimation()->GetColourEffects().empty());
    EXPECT_EQ(target_->GetAnimation()->GetColourEffects().back().colour, c.colour);
    // Gone with its effect.
    target_->GetTimedEffects().DeleteAll();
    // Deleting the effect does not touch the derived entries by itself; it takes another pass, now
    // without the effect, to rebuild the list as empty.
    RunEffectPass(*target_, false);
    EXPECT_TRUE(target_->currentStats.colorEffects.GetEntries().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ColourTable, ::testing::Values(
    ColourCase{"Glow", 8, 0x00FF0000, 5, -1, 1, 5, 0x00FF00, 1},
    ColourCase{"GlowWithCycle", 9, 0x12345600, 0x001E0005, -1, 1, 5, 0x123456, 30},
    ColourCase{"Tint", 51, 0x00FF0000, 5, -1, 0, 5, 0x00FF00, 1},
    ColourCase{"Light", 52, 0x00FF0000, 5, -1, 2, 5, 0x00FF00, 1},
    ColourCase{"OffHandItemRemapped", 8, 0x00FF0000, 0x13, 9, 1, 0x63, 0x00FF00, 1},
    ColourCase{"OtherSlotNotRemapped", 8, 0x00FF0000, 0x13, 8, 1, 0x13, 0x00FF00, 1}
), [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, FixedColourRemapsOnce) {
    // The pointer stays usable over both passes because a T2 effect of this kind remains in the
    // list. It is kept in order to read the location that the pass writes back into the effect's
    // own param2.
    Effect* colour = Give(EffectBodyBuilder(7).Param1(0x2A).Param2(0x14).SourceSlot(9).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Param2Of(*colour), 0x64U);
    const auto& overrides = target_->currentStats.colorOverrides.GetEntries();
    ASSERT_EQ(overrides.size(), 1U);
    EXPECT_EQ(overrides[0].colourIndex, 0x64);
    EXPECT_EQ(overrides[0].colourValue, 0x2A);
    EXPECT_TRUE(target_->colourOverridesDirty);
    RunEffectPass(*target_, false);
    // The remapped location is stored in the effect, so a second pass starts from 0x64 and not
    // from 0x14. Adding 0x50 again would give 0xB4, and the colour would wander to another place
    // with every pass.
    EXPECT_EQ(Param2Of(*colour), 0x64U);
}

TEST_F(StatKindsTest, ColourWithoutAnimationStillListed) {
    target_->animation.reset();
    Give(EffectBodyBuilder(8).Param1(0x00FF0000).Param2(5).Timing(T2).Make());
    // A creature whose animation the data lacks is expected: a warning, no assertion.
    AssertionWatch watch;
    // The warning counter is compared with its value just before the pass, so warnings from the
    // set-up do not count.
    const int warnings = GetWarningCount();
    RunEffectPass(*target_, false);
    EXPECT_EQ(watch.Count(), 0);
    EXPECT_EQ(GetWarningCount(), warnings + 1);
    // The derived entry does not depend on the animation: it is still added when there is nothing
    // to draw it on.
    EXPECT_EQ(target_->currentStats.colorEffects.GetCount(), 1U);
}

TEST_F(StatKindsTest, ColourPulsePeriods) {
    struct Case {
        std::uint32_t param2;
        std::int16_t period;
    };
    // The period is the high word of param2: 0x002D0000 gives 45. A high word of 0 is raised to 1,
    // and the low word has no say in it, as 0x0000FFFF shows.
    for (const Case c : {Case{0x002D0000, 45}, Case{0x0000FFFF, 1}}) {
        // Drops the timer of the previous case, so that the count of one and the front element
        // below belong to this case.
        target_->periodicTimers.DeleteAll();
        Give(EffectBodyBuilder(50).Param1(0x11223300).Param2(c.param2).Timing(T2).Make());
        RunEffectPass(*target_, false);
        ASSERT_EQ(target_->periodicTimers.GetCount(), 1U);
        const auto* pulse =
            dynamic_cast<const PeriodicTimerKind2*>(target_->periodicTimers.GetTimers().front().get());
        ASSERT_NE(pulse, nullptr);
        EXPECT_EQ(pulse->period, c.period);
        EXPECT_EQ(pulse->kindCode, 2);
        // Param1 carries the colour above an unused low byte, with red lowest and blue highest:
        // 0x11223300 gives red 0x33 and blue 0x11.
        EXPECT_EQ(pulse->red.target, 0x33);
        EXPECT_EQ(pulse->blue.target, 0x11);
        // The effect only starts the timer and then ends, even under T2. If it stayed, each pass
        // would start another pulse.
        EXPECT_EQ(CountEffects(*target_, 50), 0U);
    }
}

TEST_F(StatKindsTest, GlowsRemoveThemselves) {
    // Mode 2 starts no glow; modes 1 and 3 start one in the creature's area.
    for (const std::uint32_t mode : {2U, 1U, 3U}) {
        Give(EffectBodyBuilder(41)
                 .Param1(3)
                 .Param2(mode)
                 .TargetPoint({150, 100})
                 .Timing(T2)
                 .Duration(2000)
                 .Make());
        RunEffectPass(*target_, false);
        // The effect must be gone after one pass in all three modes, so neither T2 nor the
        // duration of 2000 keeps it listed, and mode 2 ends it just as the glowing modes do.
        EXPECT_EQ(CountEffects(*target_, 41), 0U) << mode;
    }
}

TEST_F(StatKindsTest, SpeedKinds) {
    CreatureAnimation& animation = *target_->GetAnimation();
    struct Case {
        std::int32_t param1;
        std::uint32_t mode;
        std::uint8_t speed;
    };
    // The test animation's base speed is 4.
    for (const Case c : {Case{3, 0, 7}, Case{9, 1, 9}, Case{50, 2, 2}}) {
        // Each case has to start from the base speed, because modes 0 and 2 depend on it and the
        // previous case left its own speed behind.
        animation.ResetSpeed();
        std::unique_ptr<Effect> speed =
            EffectBodyBuilder(126).Param1(c.param1).Param2(c.mode).Timing(T2).Make();
        EXPECT_EQ(speed->Apply(*target_), 1);
        EXPECT_EQ(animation.GetMoveSpeed(), c.speed) << c.mode;
        // Applying the effect does not mark it finished, so in a list it would go on holding the
        // speed.
        EXPECT_EQ(speed->finished, 0);
    }
}

TEST_F(StatKindsTest, BaseNames) {
    // Param2 picks which of the two names is replaced, 0 for the first and 1 for the second. Both
    // effects run in the same pass, so each must leave the other's name alone.
    Give(EffectBodyBuilder(107).Param2(0).Resource("FIRSTNM").Timing(T2).Make());
    Give(EffectBodyBuilder(107).Param2(1).Resource("SECONDNM").Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->baseName1, ResourceName("FIRSTNM"));
    EXPECT_EQ(target_->baseName2, ResourceName("SECONDNM"));
    // One message of each kind goes out for the two changes, and both effects then end: the new
    // names live on in the creature without them.
    EXPECT_EQ(sent_.CountKind(117), 1U);
    EXPECT_EQ(sent_.CountKind(118), 1U);
    EXPECT_EQ(CountEffects(*target_, 107), 0U);
}

TEST_F(StatKindsTest, ImagesByLevel) {
    struct Case {
        std::uint8_t level;
        std::int32_t images;
    };
    // The number of images follows the level at level 3 but is held at 8 for level 20.
    for (const Case c : {Case{20, 8}, Case{3, 3}}) {
        target_->record.levels[0] = c.level;
        // Removes the opcode 159 effect that the previous case left, which would otherwise spoil
        // the count of one below.
        target_->GetTimedEffects().DeleteAll();
        Give(EffectBodyBuilder(119).PrimaryGroup(7).Timing(T2).Make());
        sent_.Clear();
        RunEffectPass(*target_, false);
        // Opcode 119 does not add the images itself: it sends one message and ends, and the opcode
        // 159 effect appears when that message is executed.
        EXPECT_EQ(sent_.CountKind(1), 1U);
        EXPECT_EQ(CountEffects(*target_, 119), 0U);
        // The message is executed at the next pump: the images arrive then.
        app_.App().messageQueue.Pump();
        ASSERT_EQ(CountEffects(*target_, 159), 1U) << int{c.level};
        for (const auto& effect : target_->GetTimedEffects().GetEffects()) {
            if (effect->GetOpcode() == 159) {
                EXPECT_EQ(Param1Of(*effect), c.images);
                // The group of the opcode 119 effect is carried over to the new one, so both can
                // be found under the same group.
                EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::PrimaryGroup), 7U);
            }
        }
    }
}

// ---- Back from stone.
TEST_F(StatKindsTest, BackFromStoneRestoresColoursAndOneHitPoint) {
    // Seven different values, so a place that was skipped or swapped with another shows up in the
    // loop below.
    const std::uint8_t colours[7] = {10, 11, 12, 13, 14, 15, 16};
    std::memcpy(target_->record.colours, colours, sizeof(colours));
    target_->baseStateFlags = S::Petrified;
    target_->record.hitPoints = 0;
    ApplyReturnFromStone(*target_);
    EXPECT_EQ(target_->baseStateFlags & S::Petrified, 0U);
    // A creature coming back with 0 hit points is raised to 1, since otherwise it would return
    // without any.
    EXPECT_EQ(target_->record.hitPoints, 1);
    EXPECT_TRUE(target_->coloursDirty);
    for (std::int32_t place = 0; place < 7; ++place) {
        EXPECT_EQ(target_->GetAnimation()->GetColour(place), colours[place]) << place;
    }
}

TEST_F(StatKindsTest, BackFromStoneWithReviveKills) {
    // With this option set, opcode 43 does not lift the stone state: the flag stays in the base
    // state, an opcode 13 effect is put on the creature, and opcode 43 itself ends.
    GetWorld().reviveOption = 1;
    target_->baseStateFlags = S::Petrified;
    Give(EffectBodyBuilder(43).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->baseStateFlags & S::Petrified, S::Petrified);
    EXPECT_EQ(CountEffects(*target_, 13), 1U);
    EXPECT_EQ(CountEffects(*target_, 43), 0U);
}

TEST_F(StatKindsTest, BackFromStoneOnALivingCreatureOnlyFinishes) {
    // No stone flag is set here, so the hit points must stay as they are; a value other than 1
    // tells an untouched creature from one that was restored.
    target_->record.hitPoints = 9;
    Give(EffectBodyBuilder(43).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->record.hitPoints, 9);
    EXPECT_EQ(CountEffects(*target_, 43), 0U);
}

// ---- Animation and gender, with an animation table.
TEST_F(AnimationKindsTest, AnotherFootprintMovesTheCellsOnce) {
    Give(EffectBodyBuilder(53).Param1(200).Timing(T2).Make());
    RunEffectPass(*target_, false);
    ASSERT_NE(target_->GetAnimation(), nullptr);
    EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), 200);
    EXPECT_EQ(target_->GetFootprintSize(), 3);
    // A T2 change replaces only the animation object. The record keeps 100, which is the form to
    // go back to.
    EXPECT_EQ(target_->record.animationId, 100);
    EXPECT_EQ(sent_.CountKind(3), 1U);
    // The depth counter has to be back at 0 after the pass, so each exchange closes what it
    // opened.
    EXPECT_EQ(target_->animationChangeDepth, 0);
    // Already shown: the next pass changes nothing more.
    RunEffectPass(*target_, false);
    EXPECT_EQ(sent_.CountKind(3), 1U);
    EXPECT_EQ(CountEffects(*target_, 53), 1U);
    // Taking the effect away does not restore the form at once; it only marks the restore as
    // pending, and a later tick carries it out.
    target_->GetTimedEffects().RemoveByOpcode(*target_, 53, nullptr, -1, ResourceName());
    EXPECT_TRUE(target_->appearanceRestorePending);
}

TEST_F(AnimationKindsTest, PermanentAnimationWritesTheRecord) {
    Give(EffectBodyBuilder(53).Param1(200).Timing(T1).Make());
    RunEffectPass(*target_, false);
    // Under T1 the new id goes into the record itself and the effect ends, so there is no earlier
    // form left to return to.
    EXPECT_EQ(target_->record.animationId, 200);
    EXPECT_EQ(CountEffects(*target_, 53), 0U);
}

TEST_F(AnimationKindsTest, UnknownAnimationKeepsTheOldOne) {
    // Id 999 has no row in the fixture's animation table, which knows 100, 116 and 200. The lookup
    // must fail without leaving the creature bare of an animation.
    Give(EffectBodyBuilder(53).Param1(999).Timing(T2).Make());
    RunEffectPass(*target_, false);
    ASSERT_NE(target_->GetAnimation(), nullptr);
    EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), 100);
}

TEST_F(AnimationKindsTest, CasterFormTakesTheSourcesAnimation) {
    source_->record.animationId = 200;
    // Param1 is set to 116 and the source's record to 200, so the result shows which one was used.
    // With param2 at 1, OnStart overwrites param1 with the source's id before the effect is ever
    // applied.
    std::unique_ptr<Effect> effect = EffectBodyBuilder(53).Param1(116).Param2(1).Timing(T2).Make(source_->id);
    effect->OnStart(*target_);
    EXPECT_EQ(Param1Of(*effect), 200);
}

TEST_F(AnimationKindsTest, GenderTwiceRestores) {
    target_->GetIdentity()->categoryCode = EffectKindConstants::FirstGender;
    // The current, pass and base identities must agree before the first pass, or the switch would
    // start from a gender that differs between them.
    target_->passIdentity = *target_->GetIdentity();
    target_->baseIdentity = *target_->GetIdentity();
    for (int time = 0; time < 2; ++time) {
        // Param2 0 switches to the other gender. The animation moves with it, from 100 to 116 and
        // back, and under T1 both the record and the base identity are rewritten, so the second
        // effect undoes the first.
        Give(EffectBodyBuilder(71).Param2(0).Timing(T1).Make());
        RunEffectPass(*target_, false);
        const bool switched = time == 0;
        EXPECT_EQ(target_->record.animationId, switched ? 116 : 100);
        EXPECT_EQ(target_->GetIdentity()->categoryCode,
                  switched ? EffectKindConstants::SecondGender : EffectKindConstants::FirstGender);
        EXPECT_EQ(target_->baseIdentity.categoryCode, target_->GetIdentity()->categoryCode);
        EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), target_->record.animationId);
        EXPECT_EQ(CountEffects(*target_, 71), 0U);
    }
}

TEST_F(AnimationKindsTest, ATemporarySwitchHoldsOverPasses) {
    target_->GetIdentity()->categoryCode = EffectKindConstants::FirstGender;
    target_->passIdentity = *target_->GetIdentity();
    target_->baseIdentity = *target_->GetIdentity();
    Give(EffectBodyBuilder(71).Param2(0).Timing(T2).Duration(1000).Make());
    // Several passes are needed to catch a switch that works from its own result: it would flip to
    // the second gender in the first pass and back in the next. The base identity keeps the first
    // gender throughout, so each pass arrives at the second.
    for (int pass = 0; pass < 4; ++pass) {
        RunEffectPass(*target_, false);
        ASSERT_EQ(CountEffects(*target_, 71), 1U) << pass;
        EXPECT_EQ(target_->GetIdentity()->categoryCode, EffectKindConstants::SecondGender) << pass;
        EXPECT_EQ(target_->passIdentity.categoryCode, EffectKindConstants::SecondGender) << pass;
        EXPECT_EQ(target_->baseIdentity.categoryCode, EffectKindConstants::FirstGender) << pass;
        EXPECT_EQ(target_->record.animationId, 100) << pass;
    }
}

TEST_F(AnimationKindsTest, TemporaryGenderLeavesTheBase) {
    target_->GetIdentity()->categoryCode = EffectKindConstants::FirstGender;
    target_->passIdentity = *target_->GetIdentity();
    target_->baseIdentity = *target_->GetIdentity();
    // Param2 1 sets the code given in param1 instead of switching, so 7 is taken as it is.
    Give(EffectBodyBuilder(71).Param1(7).Param2(1).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->GetIdentity()->categoryCode, 7);
    EXPECT_EQ(target_->baseIdentity.categoryCode, EffectKindConstants::FirstGender);
    // Neither gender code: the variant stays.
    EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), 100);
    EXPECT_EQ(target_->record.animationId, 100);
}

// The creature's own form once a temporary change of it has gone: the
// tick after the removal restores it, unless another change still runs.
struct GivenChange {
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint32_t timing;
    // Chooses the equipped list over the timed one. The removal in the test reaches only the timed
    // list, so an equipped change outlives it.
    bool equipped = false;
};

struct RestoreCase {
    const char* name;
    std::vector<GivenChange> given;
    std::uint16_t removedOpcode;  // 0: none taken away
    std::uint16_t animationAfter;
    std::uint8_t footprintAfter;
    std::uint8_t genderAfter;
    // Counts the messages of kind 3 over both ticks. A form that goes back takes two, one for the
    // change to 200 and one for the return to 100; a permanent form takes one.
    std::size_t animationMessages;
};

class RestoreTable : public AnimationKindsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTable, TheTickAfterTheRemoval) {
    const RestoreCase& c = GetParam();
    constexpr std::uint8_t First = EffectKindConstants::FirstGender;
    target_->GetIdentity()->categoryCode = First;
    target_->passIdentity = *target_->GetIdentity();
    target_->baseIdentity = *target_->GetIdentity();
    for (const GivenChange& change : c.given) {
        EffectList& list = change.equipped ? target_->GetEquippedEffects() : target_->GetTimedEffects();
        list.AddTail(EffectBodyBuilder(change.opcode)
                         .Param1(change.param1)
                         .Param2(change.param2)
                         .Timing(change.timing)
                         .Make());
    }
    // The first tick applies the changes, and the second, after the removal, settles the form.
    // Checking before the second would still find the restore pending.
    target_->ProcessEffects(1);
    if (c.removedOpcode != 0) {
        target_->GetTimedEffects().RemoveByOpcode(*target_, c.removedOpcode, nullptr, -1, ResourceName());
    }
    target_->ProcessEffects(1);
    EXPECT_FALSE(target_->appearanceRestorePending);
    ASSERT_NE(target_->GetAnimation(), nullptr);
    EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), c.animationAfter);
    EXPECT_EQ(target_->GetFootprintSize(), c.footprintAfter);
    EXPECT_EQ(target_->GetIdentity()->categoryCode, c.genderAfter);
    // The pass identity has to follow the restored one, or the next pass would start from the
    // gender that has gone.
    EXPECT_EQ(target_->passIdentity.categoryCode, c.genderAfter);
    EXPECT_EQ(target_->baseIdentity.categoryCode, First);
    EXPECT_EQ(sent_.CountKind(3), c.animationMessages);
    EXPECT_EQ(target_->animationChangeDepth, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Restores, RestoreTable, ::testing::Values(
    RestoreCase{"AnotherFormGoesBack", {{53, 200, 0, T2}}, 53, 100, 1, EffectKindConstants::FirstGender, 2},
    RestoreCase{"AnotherGenderGoesBack", {{71, 0, 0, T2}}, 71, 100, 1, EffectKindConstants::FirstGender, 2},
    RestoreCase{"ARunningChangeKeepsItsForm", {{53, 200, 0, T2}, {53, 116, 0, T2, true}}, 53, 116, 1,
                EffectKindConstants::FirstGender, 3},
    RestoreCase{"APermanentFormStays", {{53, 200, 0, T1}}, 0, 200, 3, EffectKindConstants::FirstGender, 1}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace wf::test
