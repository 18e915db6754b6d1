// The button, casting-block and display kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "authoring/item_spell_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_feedback.h"
#include "life_kinds_fixture.h"
#include "screens/numbered_screens.h"
#include "support/ability_tables.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
namespace E = EffectKindConstants;
// No test below sets a duration or moves the clock, so an effect that is missing after a pass
// counts as ended by its own kind and not by time.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// ---- Buttons and casting types: the effects in list order, the flags
// after one pass.
struct BlockCase {
    const char* name;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> effects;  // opcode, param2
    // One flag for each button, so param2 of 0 to 13 names a button and 14 is the first value
    // outside the bar. A row that gives fewer values leaves the rest at 0, and {} expects no flag
    // at all.
    std::array<std::int32_t, 14> buttons;
    std::array<std::int32_t, 3> casting;
    // Counts the 144 effects alone, which is why the rows with only a 145 effect expect 0 here.
    std::size_t blocksLeft;
};

class BlockTable : public LifeKindsTest, public ::testing::WithParamInterface<BlockCase> {};

// Gives the row's effects to one creature and checks the flags and the surviving blocks together.
// For {144, 3}, {144, 4}, {279, 3} the lift takes away the first block and also the flag it set
// earlier in the same pass, so flag 4 and one block remain.
TEST_P(BlockTable, OnePass) {
    const BlockCase& c = GetParam();
    Creature& target = Living(10, 20);
    // The order of the row is the order in the creature's list. A lift has to come after the
    // blocks it lifts, because the rows expect it to undo what has already been written in this
    // pass.
    for (const auto& [opcode, param2] : c.effects) {
        Give(target, EffectBodyBuilder(opcode).Param2(param2).Timing(T2).Make());
    }
    RunEffectPass(target, false);
    EXPECT_EQ(target.currentStats.actionBarFlags, c.buttons);
    EXPECT_EQ(target.currentStats.extraFlags, c.casting);
    // A block for button 14 sets no flag but still stays in the list, so the flags alone would not
    // show the difference between an ignored block and a removed one.
    EXPECT_EQ(CountEffects(target, 144), c.blocksLeft);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, BlockTable, ::testing::Values(
    BlockCase{"BlocksOneButton", {{144, 3}}, {0, 0, 0, 1}, {}, 1},
    BlockCase{"ButtonOutsideTheBar", {{144, 14}}, {}, {}, 1},
    BlockCase{"LiftsOnlyItsButton", {{144, 3}, {144, 4}, {279, 3}}, {0, 0, 0, 0, 1}, {}, 1},
    BlockCase{"LiftOutsideStays", {{144, 3}, {279, 14}}, {0, 0, 0, 1}, {}, 1},
    BlockCase{"CastingTypeTwo", {{145, 2}}, {}, {0, 0, 1}, 0},
    BlockCase{"CastingTypeOutside", {{145, 3}}, {}, {}, 0}
), [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, ButtonLiftEndsAtOnceOrStaysOutOfRange) {
    // There is no 144 effect here, so the lift has nothing to remove. The one for button 3 still
    // ends in its first pass, while the one for 20 lies outside the bar and stays, which leaves a
    // count of 1.
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(279).Param2(3).Timing(T2).Make());
    Give(target, EffectBodyBuilder(279).Param2(20).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 279), 1U);
}

TEST_F(LifeKindsTest, ButtonLiftKeepsBlocksOfAnotherName) {
    Creature& target = Living(10, 20);
    // Both blocks name button 3 and differ only in their resource, so the name alone decides which
    // of them the lift removes.
    Give(target, EffectBodyBuilder(144).Param2(3).Timing(T2).Resource("SPELLA").Make());
    Give(target, EffectBodyBuilder(144).Param2(3).Timing(T2).Resource("SPELLB").Make());
    Give(target, EffectBodyBuilder(279).Param2(3).Timing(T2).Resource("SPELLA").Make());
    RunEffectPass(target, false);
    // Must stop the test on a wrong count, because the next check reads the front of the list,
    // which has to be the SPELLB block once the SPELLA block before it is gone.
    ASSERT_EQ(CountEffects(target, 144), 1U);
    EXPECT_EQ(target.GetTimedEffects().GetEffects().front()->body.ReadName(EffectBodyField::Resource),
              ResourceName("SPELLB"));
}

TEST_F(LifeKindsTest, CastingBlockNamesItsListWhileItLasts) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(145).Param2(1).Timing(T2).Make());
    RunEffectPass(target, false);
    // The type in param2 is the index into CastingTypeLists, so type 1 blocks the list at index 1
    // and leaves the one at index 0 open.
    EXPECT_TRUE(target.IsCastingListBlocked(NameOf(C::CastingTypeLists[1])));
    EXPECT_FALSE(target.IsCastingListBlocked(NameOf(C::CastingTypeLists[0])));
    // Deleting the effect is followed by another pass before the check, since the pass is what
    // works out the creature's current blocks. Nothing of the block may remain after it.
    target.GetTimedEffects().DeleteAll();
    RunEffectPass(target, false);
    EXPECT_FALSE(target.IsCastingListBlocked(NameOf(C::CastingTypeLists[1])));
}

// The first pass of a casting block on a party member of a casting class
// tells the party and, while the record screen is the active screen, gives
// it the text of the type; later passes and other types tell nothing.
TEST_F(LifeKindsTest, CastingBlockGivesTheActiveRecordScreenItsText) {
    // The application owns the screen through this slot, and the test keeps a plain pointer to it.
    // The slot has to be filled before the lookup on the next line can find the screen.
    app.furtherScreens[CharacterRecordScreen::ObjectSlot] = std::make_unique<CharacterRecordScreen>(&app);
    auto* screen = dynamic_cast<CharacterRecordScreen*>(app.GetScreenObject5());
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* name;
        std::uint8_t classCode;
        std::uint32_t type;
        bool recordScreenActive;
        // The text number the screen should hold after the first pass, or -1 when it should be
        // told nothing.
        std::int32_t text;
    };
    for (const Case& c :
         {Case{"FirstTypeArcanist", 1, 0, true, E::CastingType0ScreenText},
          Case{"SecondTypePriest", 8, 1, true, E::CastingType1ScreenText},
          Case{"AnotherScreenActive", 1, 0, false, -1}, Case{"NotOfTheTypesClasses", 2, 0, true, -1},
          Case{"ThirdTypeTellsNothing", 1, 2, true, -1}}) {
        SCOPED_TRACE(c.name);
        // Sets a value that stands for no text, so that a text left from the previous case cannot
        // pass for a new one.
        screen->pendingTextId.store(-1);
        // In the row with another screen active the record screen still exists in its slot. This
        // shows that being active is the condition, not merely being there.
        app.activeScreen = c.recordScreenActive ? static_cast<Screen*>(screen) : nullptr;
        // Each case seats a new member with a new effect, because the text is given in an effect's
        // first pass and a used effect would stay silent.
        Creature& target = SeatMember({160, 120});
        target.secondStoredSpecifier.classCode = c.classCode;
        Give(target, EffectBodyBuilder(145).Param2(c.type).Timing(T2).Make());
        RunEffectPass(target, false);
        EXPECT_EQ(screen->pendingTextId.load(), c.text);
        // Cleared again before the second pass. Without this the text of the first pass would
        // still be there and a silent second pass could not be told from a repeated one.
        screen->pendingTextId.store(-1);
        RunEffectPass(target, false);
        EXPECT_EQ(screen->pendingTextId.load(), -1);
    }
    app.activeScreen = nullptr;
}

TEST_F(LifeKindsTest, EndingKindsEnd) {
    Creature& target = Living(10, 20);
    // The three kinds share one pass, and since the counts are unsigned, their sum can be 0 only
    // if every one of them is gone.
    for (const std::uint16_t opcode : {std::uint16_t{149}, std::uint16_t{150}, std::uint16_t{152}}) {
        Give(target, EffectBodyBuilder(opcode).Timing(T2).Resource("NOMOVIE").Make());
    }
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 149) + CountEffects(target, 150) + CountEffects(target, 152), 0U);
}

// ---- Casting at the target or at a point: the message each sends.
struct CastCase {
    const char* name;
    std::uint16_t opcode;
    std::uint32_t param2;
    // The kind of message expected. For opcode 146 it depends on param2: 1 gives kind 102 and 0
    // gives kind 27, while 148 is tested with 0 and also gives kind 27.
    std::uint8_t messageKind;
    bool sourceIsTarget;
};

class CastTable : public LifeKindsTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastTable, SendsItsMessage) {
    const CastCase& c = GetParam();
    Creature& target = Living(10, 20);
    // The effect is made without a source, so the caster in the message has to come from the kind
    // itself.
    Give(target, EffectBodyBuilder(c.opcode).Param2(c.param2).Timing(T1).Resource("SPELLA").Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, c.opcode), 0U);
    // Exactly one message of the kind may be sent. The loop below skips messages of other kinds,
    // so without this check it could run through without comparing anything.
    ASSERT_EQ(recorder.CountKind(c.messageKind), 1U);
    for (const MessageRecorder::Sent& sent : recorder.sent) {
        if (sent.kind == c.messageKind) {
            // Without a source 146 takes the target as the caster.
            EXPECT_EQ(sent.sourceId, c.sourceIsTarget ? target.id : -1);
            // The target is named in both forms, even in the row for 148, where the source is -1.
            EXPECT_EQ(sent.targetId, target.id);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, CastTable, ::testing::Values(
    CastCase{"AtTheTargetByRequest", 146, 1, 102, true},
    CastCase{"AtTheTargetByAction", 146, 0, 27, true},
    CastCase{"AtThePointByAction", 148, 0, 27, false}
), [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, CastRequestWaitsForAnArea) {
    // A creature without an area cannot cast yet, so the effect must neither send its request nor
    // end. It stays in the list for a later pass.
    Creature& target = SeatNowhere();
    Give(target, EffectBodyBuilder(146).Param2(1).Timing(T1).Resource("SPELLA").Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 146), 1U);
    EXPECT_EQ(recorder.CountKind(102), 0U);
}

// ---- Learning a spell: a chance of 40 from the ability table, the roll,
// the kit's school.
struct LearnCase {
    const char* name;
    // The rows are chosen just past a whole roll: 13108 x 100 >> 15 is 40 and 13435 gives 41. With
    // a chance of 40 the first succeeds and the second fails, so a roll equal to the chance is a
    // success.
    std::uint32_t random;  // the roll is random x 100 >> 15
    // Moves the chance by the spell's school, which is 2 here. 0x0080 raises 40 to 55, so the roll
    // of 55 from 18023 succeeds; 0x0040 lowers it to 25, so the roll of 30 from 9831 fails; 0x4000
    // leaves it at 40.
    std::uint16_t kitLow;
    std::uint8_t allegiance;
    // The random value 32767 would roll 99 and fail. At -25 the roll is taken as 1 and succeeds,
    // while at 50 the 99 stands.
    std::int32_t difficultyModifier;  // below 0 the roll is 1
    bool learned;
    // Separate from learned, because a creature of allegiance 128 learns the spell but brings no
    // reward.
    bool rewarded;
};

class LearnTable : public LifeKindsTest, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(LearnTable, ByChance) {
    const LearnCase& c = GetParam();
    // Row 12 holds the chance of 40 in its first column, and stat38 is set to 12 below to pick
    // that row. Both numbers have to change together.
    WriteAbilityTable(folder, {{12, {40, 0, 0}}});
    WriteSpellRewardTable(folder, {10, 20, 30});
    SpellValues values;
    values.spellType = 2;
    values.level = 3;
    values.school = 2;
    Write("LEARNME", ResourceType::Spl, BuildSpell(values));
    // The tables are loaded from the files written above, so the writes have to come first.
    world.AbilityTable.Load(ResourceName("ABILTBL"));
    world.SpellRewardTable.Load(ResourceName("SPLRWRD"));
    Creature& target = SeatMember({160, 120});
    target.alternativeStats.stat38 = 12;
    target.kitLow = c.kitLow;
    target.identity.allegiance = c.allegiance;
    world.difficultyModifier = c.difficultyModifier;
    // Nothing takes this object as an argument. It supplies the roll by being in scope, so it has
    // to be created before the pass and live through it.
    FixedRandom random({c.random});
    Give(target, EffectBodyBuilder(147).Timing(T1).Resource("LEARNME").Make());
    RunEffectPass(target, false);
    // The effect ends whether the spell was learned or not, so a failed roll is not tried again in
    // the next pass.
    EXPECT_EQ(CountEffects(target, 147), 0U);
    const std::vector<ResourceName> expected =
        c.learned ? std::vector<ResourceName>{ResourceName("LEARNME")} : std::vector<ResourceName>{};
    EXPECT_EQ(target.knownSpells, expected);
    // A learned spell of type 2 is offered on the bar's list of that type.
    const std::unique_ptr<ActionEntryList> offered = target.BuildAbilityList(3, 0);
    // The list exists even when nothing was learned and is then empty. The size is checked before
    // the front entry is read.
    ASSERT_NE(offered, nullptr);
    ASSERT_EQ(offered->size(), c.learned ? 1U : 0U);
    if (c.learned) {
        EXPECT_EQ(offered->front().ability.name, ResourceName("LEARNME"));
    }
    // The reward goes to the party's members as a share.
    EXPECT_EQ(recorder.CountKind(1), c.rewarded ? 1U : 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, LearnTable, ::testing::Values(
    LearnCase{"RollOfFortySucceeds", 13108, 0x4000, 2, 0, true, true},
    LearnCase{"RollOfFortyOneFails", 13435, 0x4000, 2, 0, false, false},
    LearnCase{"OwnSchoolAddsFifteen", 18023, 0x0080, 2, 0, true, true},
    LearnCase{"OtherSchoolTakesFifteen", 9831, 0x0040, 2, 0, false, false},
    LearnCase{"NoRewardOutsideTheParty", 0, 0x4000, 128, 0, true, false},
    LearnCase{"EasyDifficultyRollsOne", 32767, 0x4000, 2, -25, true, true},
    LearnCase{"HardDifficultyRollsAsUsual", 32767, 0x4000, 2, 50, false, false}
), [](const ::testing::TestParamInfo<LearnCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- Display: one effect, what it leaves.
TEST_F(LifeKindsTest, PortraitIconOnceAndImageCountByLowByte) {
    Creature& target = Living(10, 20);
    // The icon is there before the effect for 13 runs, so a count of 1 afterwards shows that it
    // was not added twice.
    target.portraitIcons.push_back(13);
    Give(target, EffectBodyBuilder(142).Param2(13).Timing(T2).Make());
    Give(target, EffectBodyBuilder(142).Param2(36).Timing(T2).Make());
    // 260 is 0x104, and its low byte is 4, the image count expected below.
    Give(target, EffectBodyBuilder(159).Param1(260).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(std::count(target.portraitIcons.begin(), target.portraitIcons.end(), 13), 1);
    EXPECT_EQ(std::count(target.portraitIcons.begin(), target.portraitIcons.end(), 36), 1);
    EXPECT_EQ(ReadDerivedField(target.currentStats, C::ImageCountStat), 4);
    EXPECT_EQ(CountEffects(target, 142), 2U);
    EXPECT_EQ(CountEffects(target, 159), 1U);
}

TEST_F(LifeKindsTest, SequenceWaitsOnASettledDeadLikeCreature) {
    Creature& target = Living(10, 20);
    // The bit is set in the settled block, and while it is there the effect waits without playing
    // its sequence or ending.
    target.alternativeStats.stateFlags = C::NoSequenceStateBit;
    // The expected sequence is 5, so the 0x10000 part of param2 must not reach the sequence
    // number.
    Give(target, EffectBodyBuilder(138).Param2(0x10005).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 138), 1U);
    // With the bit gone the same waiting effect plays in the next pass and then ends; it is not
    // given again.
    target.alternativeStats.stateFlags = 0;
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 138), 0U);
    EXPECT_EQ(target.currentSequence, 5);
}

TEST_F(LifeKindsTest, TextLineByOptionAndId) {
    Creature& target = Living(10, 20);
    world.options.feedbackMask |= FeedbackByStringIdOption;
    // A param1 of -1 names no text, so this effect ends without a message, and the single message
    // of kind 17 belongs to the one with 1234.
    Give(target, EffectBodyBuilder(139).Param1(-1).Timing(T2).Make());
    Give(target, EffectBodyBuilder(139).Param1(1234).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(recorder.CountKind(17), 1U);
    EXPECT_EQ(CountEffects(target, 139), 0U);
}

}  // namespace
}  // namespace wf::test
