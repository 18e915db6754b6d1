// The familiar kinds, the replace-creature kind and the form change.
#include <gtest/gtest.h>

#include <string>

#include "authoring/creature_file_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/life_kind_support.h"
#include "life_kinds_fixture.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_appearance_messages.h"
#include "stat_kinds_fixture.h"
#include "support/familiar_pools.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
namespace D = EffectKindConstants::DerivedOffset;
// The familiar and replacement tests give their effects with T1, the form change tests with T2.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;
// Protagonist() and FillFamiliarPool must use the same value, or the familiar kind would look for
// its name in another part of the pool. With this value the tests read the pool at names[0][0].
constexpr std::uint8_t Alignment = 0x11;

// Adds to the life fixture a record of the effects and actions sent as messages. The kinds under
// test reach other creatures through such messages, so the tests compare what was sent instead of
// looking only at the creature that carries the effect.
class ChangeKindsTest : public LifeKindsTest {
protected:
    ChangeKindsTest() {
        // The capture copies the handler already installed before the assignment replaces it, and
        // calling it first keeps the base fixture's own inspection working.
        recorder.inspect = [this, previous = recorder.inspect](const GameMessage& message) {
            previous(message);
            if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message)) {
                // The values are copied out, so the comparison does not depend on how long the
                // message or its effect lives. A message without an effect is skipped.
                if (added->effect != nullptr) {
                    sentEffects.push_back({added->effect->GetOpcode(), Param1Of(*added->effect),
                                           Param2Of(*added->effect), added->effect->GetTiming(),
                                           added->targetId});
                }
            }
            if (const auto* action = dynamic_cast<const AddActionMessage*>(&message)) {
                actions.push_back(action->targetId);
            }
        };
    }
    // The defaulted comparison covers all five fields, so comparing two vectors of these checks
    // content, number and order of the messages together.
    struct SentEffect {
        std::uint32_t opcode;
        std::int32_t param1;
        std::uint32_t param2;
        std::uint32_t timing;
        std::int32_t targetId;
        friend bool operator==(const SentEffect&, const SentEffect&) = default;
    };
    // Grows over the whole test; a test that wants the messages of one pass alone clears it first.
    std::vector<SentEffect> sentEffects;
    std::vector<std::int32_t> actions;

    // Tests that seat a second member call this first, so the protagonist is the first one seated.
    Creature& Protagonist() {
        Creature& protagonist = SeatMember({160, 120});
        protagonist.identity.alignment = Alignment;
        return protagonist;
    }
};

// ---- Familiars.
TEST_F(ChangeKindsTest, FamiliarsLife) {
    Creature& protagonist = Protagonist();
    FillFamiliarPool(world, Alignment, 1, {"FAMCAT"});
    WriteFamiliarFile(folder, "FAMCAT", 7);
    // Files written to the folder are looked up through the index, so it is refreshed after the
    // write and before the pass that needs the file.
    app.resourceManager.GetIndex().Refresh();
    // Two in one pass make one familiar.
    Give(protagonist, EffectBodyBuilder(192).Timing(T1).TargetPoint({200, 120}).Make());
    Give(protagonist, EffectBodyBuilder(192).Timing(T1).TargetPoint({200, 120}).Make());
    RunEffectPass(protagonist, false);
    ASSERT_EQ(world.companions.size(), 1U);
    EXPECT_EQ(world.familiarPresent, 1);
    // The name is used up by the summoning; compare the failed build below, which leaves it in the
    // pool.
    EXPECT_TRUE(world.companionNames.names[0][0].empty());
    EXPECT_EQ(CountEffects(protagonist, 192), 0U);
    Creature& familiar = Get(world.companions[0]);
    EXPECT_EQ(familiar.area, &TheArea());
    EXPECT_EQ(familiar.GetIdentity()->allegiance, C::CompanionAllegiance);
    // The protagonist gains 3, which equals 7 / 2 in whole numbers for the 7 given to the file,
    // and the familiar gets opcode 195 holding the same amount as -3. The order of the four
    // messages is part of the check.
    const std::vector<SentEffect> arrival = {
        {18, 3, 0, T1, protagonist.id},
        {195, -3, C::FamiliarDrainParam2, C::FamiliarWatchTiming, familiar.id},
        {268, 0, 0, T1, familiar.id},
        {196, 0, 0, C::FamiliarWatchTiming, familiar.id},
    };
    EXPECT_EQ(sentEffects, arrival);

    // Pumping delivers the queued effects, so the familiar carries its watching effects before its
    // own first pass. Clearing afterwards leaves just what that pass sends, which is nothing while
    // it lives.
    app.messageQueue.Pump();
    sentEffects.clear();
    RunEffectPass(familiar, false);
    EXPECT_TRUE(sentEffects.empty());
    EXPECT_EQ(world.familiarPresent, 1);

    // Its death: the drain strikes the protagonist once, the flag clears.
    familiar.baseStateFlags |= CreatureStateDead;
    RunEffectPass(familiar, false);
    // The -3 of opcode 18 takes back the +3 given on arrival; the loss of 1 through opcode 10 and
    // the 3 through opcode 12 come on top.
    const std::vector<SentEffect> drain = {
        {10, -1, 0, C::FamiliarWatchTiming, protagonist.id},
        {18, -3, 0, C::FamiliarWatchTiming, protagonist.id},
        {12, 3, 0, C::FamiliarWatchTiming, protagonist.id},
    };
    EXPECT_EQ(sentEffects, drain);
    EXPECT_EQ(world.familiarPresent, 0);
    // A further pass on the dead familiar must not strike again: both watching effects are gone
    // and the list still has three entries.
    RunEffectPass(familiar, false);
    EXPECT_EQ(CountEffects(familiar, 195), 0U);
    EXPECT_EQ(CountEffects(familiar, 196), 0U);
    EXPECT_EQ(sentEffects.size(), drain.size());
}

TEST_F(ChangeKindsTest, FamiliarNotBuiltKeepsThePoolAndRetries) {
    Creature& protagonist = Protagonist();
    FillFamiliarPool(world, Alignment, 1, {"NOFILE"});
    Give(protagonist, EffectBodyBuilder(192).Timing(T1).Make());
    // No file exists for this name, so nothing is built. The timed answer is 0, and both the name
    // and the effect stay, which lets a later pass try again.
    const PassAnswers answers = RunEffectPass(protagonist, false);
    EXPECT_EQ(answers.timed, 0);
    EXPECT_EQ(world.companionNames.names[0][0].size(), 1U);
    EXPECT_EQ(world.familiarPresent, 0);
    EXPECT_EQ(CountEffects(protagonist, 192), 1U);
}

// The pool and the creature file are good here, so the refusals come from the two conditions set
// up below: the carrier is not the protagonist, or a familiar is already present. A refused effect
// is removed, unlike one whose familiar could not be built, and one message of kind 17 is counted
// for each refusal.
TEST_F(ChangeKindsTest, FamiliarRefusals) {
    Creature& protagonist = Protagonist();
    Creature& member = SeatMember({200, 120});
    FillFamiliarPool(world, Alignment, 1, {"FAMCAT"});
    WriteFamiliarFile(folder, "FAMCAT", 7);
    app.resourceManager.GetIndex().Refresh();
    world.options.feedbackMask = 0;
    Give(member, EffectBodyBuilder(192).Timing(T1).Make());
    RunEffectPass(member, false);
    // Set by hand, since the member's refused attempt left no familiar behind.
    world.familiarPresent = 1;
    Give(protagonist, EffectBodyBuilder(192).Timing(T1).Make());
    RunEffectPass(protagonist, false);
    EXPECT_TRUE(world.companions.empty());
    EXPECT_EQ(CountEffects(member, 192) + CountEffects(protagonist, 192), 0U);
    EXPECT_EQ(recorder.CountKind(17), 2U);
}

// ---- Replacement by param2, the full death forms and party membership.
struct ReplaceCase {
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits or underscores.
    const char* name;
    std::uint32_t param2;
    std::uint32_t fullDeathForms;
    bool partyMember;
    bool vanishes;
    bool actionSent;
    std::int32_t deathForm;  // -1: no death effect
    // Compared only when deathForm is not -1.
    std::int32_t deathParam1;
};

class ReplaceTable : public ChangeKindsTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Runs one row through a single pass. For example, param2 1 with full forms on and no party
// membership leaves the old creature in place with an opcode 13 effect of param2 8 and param1 1,
// while the same param2 with full forms off makes it vanish without a death effect.
TEST_P(ReplaceTable, OldAndNew) {
    const ReplaceCase& c = GetParam();
    CreatureFileSpec spec;
    spec.scriptName = "NEWONE";
    folder.Write("NEWONE", ResourceType::Cre, WriteCreatureFile(spec));
    app.resourceManager.GetIndex().Refresh();
    world.fullDeathForms = c.fullDeathForms;
    Creature& old = c.partyMember ? SeatMember({96, 48}) : Seat({96, 48});
    Give(old, EffectBodyBuilder(151).Param2(c.param2).Timing(T1).Resource("NEWONE").Make());
    RunEffectPass(old, false);
    EXPECT_EQ(old.removalPending, c.vanishes);
    EXPECT_EQ(actions.size(), c.actionSent ? 1U : 0U);
    // Stays -1 when the list holds no opcode 13 effect, so rows that expect -1 prove that no death
    // was given.
    std::int32_t form = -1;
    std::int32_t param1 = 0;
    for (const auto& effect : old.GetTimedEffects().GetEffects()) {
        if (effect->GetOpcode() == 13) {
            form = static_cast<std::int32_t>(Param2Of(*effect));
            param1 = Param1Of(*effect);
        }
    }
    EXPECT_EQ(form, c.deathForm);
    if (c.deathForm != -1) {
        EXPECT_EQ(param1, c.deathParam1);
    }
    // Holds for each row, even for param2 3, where the old creature is neither removed nor killed.
    EXPECT_EQ(CountEffects(old, 151), 0U);
    // The new creature is found through the script name written into its file, and it must stand
    // exactly where the old one stood.
    VariableEntry* entry = TheArea().GetObjectNames().Find("NEWONE");
    ASSERT_NE(entry, nullptr);
    Creature& replacement = Get(entry->value);
    EXPECT_EQ(replacement.position, (platform::Point{96, 48}));
    EXPECT_EQ(replacement.area, &TheArea());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReplaceTable, ::testing::Values(
    ReplaceCase{"VanishesByMode", 0, 1, false, true, false, -1, 0},
    ReplaceCase{"VanishesWithoutFullForms", 1, 0, false, true, false, -1, 0},
    ReplaceCase{"MemberVanishesAfterTheAction", 0, 1, true, true, true, -1, 0},
    ReplaceCase{"DiesInFormEight", 1, 1, false, false, false, 8, 1},
    ReplaceCase{"MemberDiesInFormEightQuietly", 1, 1, true, false, false, 8, 0},
    ReplaceCase{"DiesPlainly", 2, 1, false, false, false, 4, 1},
    ReplaceCase{"MemberActsThenDiesInFormEight", 2, 1, true, false, true, 8, 1},
    ReplaceCase{"OtherModeLeavesTheOld", 3, 1, false, false, false, -1, 0}
), [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ChangeKindsTest, ReplacementOfAMissingFileEndsUntouched) {
    // A file that does not exist ends the effect at once and spares the old creature. A file that
    // exists but cannot be loaded is the other case, tested next.
    Creature& old = Seat({96, 48});
    Give(old, EffectBodyBuilder(151).Timing(T1).Resource("NOSUCH").Make());
    RunEffectPass(old, false);
    EXPECT_FALSE(old.removalPending);
    EXPECT_EQ(CountEffects(old, 151), 0U);
}

TEST_F(ChangeKindsTest, ReplacementDealsWithTheOldOnceWhileItRetries) {
    Creature& old = SeatMember({96, 48});
    Effect* replace = Give(old, EffectBodyBuilder(151).Param2(0).Timing(T1).Resource("NEWONE").Make());
    // The file exists but gives no creature: the effect retries.
    folder.Write("NEWONE", ResourceType::Cre, std::string("not a creature"));
    app.resourceManager.GetIndex().Refresh();
    // Both passes fail to build the replacement, but the old member is dealt with in the first one
    // alone. The effect's first-pass mark, cleared by then, tells the passes apart, so there is
    // one action and not two.
    RunEffectPasses(old, 2);
    EXPECT_EQ(CountEffects(old, 151), 1U);
    EXPECT_FALSE(IsFirstPass(*replace));
    EXPECT_EQ(actions.size(), 1U);
    EXPECT_TRUE(old.removalPending);
}

// ---- Form change.
class FormChangeTest : public ChangeKindsTest {
protected:
    static constexpr std::uint16_t WolfAnimation = 200;
    static constexpr std::uint16_t BearAnimation = 300;
    // Supplies the form file and the animation table that the changes look up. Id 1 is in the
    // table because one test starts its creature with that animation, and the bear because another
    // rewrites the wolf file with it.
    FormChangeTest() {
        CreatureFileSpec spec;
        spec.animationId = WolfAnimation;
        folder.Write("WOLF", ResourceType::Cre, WriteCreatureFile(spec));
        std::vector<CreatureAnimationRow> rows;
        // The 1 is spelled as std::uint16_t so that all entries of the braced list have one type,
        // without which it would not compile.
        for (const std::uint16_t animationId : {std::uint16_t{1}, WolfAnimation, BearAnimation}) {
            CreatureAnimationRow row;
            row.animationId = animationId;
            row.imageSet = "NOIMAGES";
            row.listKind = 0;
            rows.push_back(row);
        }
        folder.Write(CreatureAnimationTableName, ResourceType::TextTable, WriteCreatureAnimationTable(rows));
        app.resourceManager.GetIndex().Refresh();
    }
};

TEST_F(FormChangeTest, CompleteChangeBlocksCastingAndButtonsWhileItLasts) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(135).Timing(T2).Resource("WOLF").Make());
    // Statistics are rebuilt before each pass, so the second round shows that the effect sets its
    // flags again and not just when the form is first taken.
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(target, false);
        EXPECT_EQ(ReadDerivedField(target.currentStats, C::Polymorphed), 1);
        EXPECT_EQ(target.currentStats.extraFlags[0], 1);
        EXPECT_EQ(target.currentStats.extraFlags[1], 1);
        EXPECT_EQ(target.currentStats.extraFlags[2], 0);
        // Buttons 2 to 5 are expected at 1 and the rest at 0, so button 1 gives 0 and button 2
        // gives 1.
        for (std::size_t button = 0; button < C::ButtonCount; ++button) {
            EXPECT_EQ(target.currentStats.actionBarFlags[button], button >= 2 && button <= 5 ? 1 : 0)
                << button;
        }
    }
    EXPECT_TRUE(target.IsCastingListBlocked(NameOf(C::FormCastingLists[0])));
    EXPECT_EQ(CountEffects(target, 135), 1U);
    // Taking the effect away asks for the old appearance back; the casting lists are checked after
    // one more pass without the effect.
    RemoveFromBothLists(target, 135);
    EXPECT_TRUE(target.appearanceRestorePending);
    RunEffectPass(target, false);
    EXPECT_FALSE(target.IsCastingListBlocked(NameOf(C::FormCastingLists[0])));
    EXPECT_FALSE(target.IsCastingListBlocked(NameOf(C::FormCastingLists[1])));
}

TEST_F(FormChangeTest, CompleteChangeTakesTheFormOnceOverPasses) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(135).Timing(T2).Resource("WOLF").Make());
    // Starts from another known animation, so that reaching the wolf's id is a real change. Over
    // five passes it is announced once, as are the colours.
    target.animation = CreateCreatureAnimation(1, target.record.colours, 0);
    RunEffectPasses(target, 5);
    ASSERT_NE(target.GetAnimation(), nullptr);
    EXPECT_EQ(target.GetAnimation()->GetAnimationId(), WolfAnimation);
    EXPECT_EQ(recorder.CountKind(CreatureAnimationMessage::KindNumber), 1U);
    EXPECT_EQ(recorder.CountKind(SetCreatureColorsMessage::KindNumber), 1U);
    EXPECT_EQ(target.currentStats.colorOverrides.GetEntries().size(), CreatureColourLocationCount);
    // The form lost (its animation gone) is taken again.
    target.animation.reset();
    // The effect is still listed and finds the creature without the form, so it takes it again and
    // the animation message count goes from 1 to 2.
    RunEffectPass(target, false);
    ASSERT_NE(target.GetAnimation(), nullptr);
    EXPECT_EQ(target.GetAnimation()->GetAnimationId(), WolfAnimation);
    EXPECT_EQ(recorder.CountKind(CreatureAnimationMessage::KindNumber), 2U);
}

// The colour overrides live in the statistics rebuilt before each pass, so
// every pass gives them again, whether the form is taken or kept.
TEST_F(FormChangeTest, TheFormsColourOverridesStayOverPasses) {
    // Both modes must renew the overrides, one for each colour location. A fresh creature for each
    // mode keeps the first effect out of the second round.
    for (const std::uint32_t mode : {0U, 1U}) {
        SCOPED_TRACE(mode);
        Creature& target = Living(10, 20);
        Give(target, EffectBodyBuilder(135).Param2(mode).Timing(T2).Resource("WOLF").Make());
        for (int pass = 0; pass < 3; ++pass) {
            RunEffectPass(target, false);
            EXPECT_EQ(target.currentStats.colorOverrides.GetCount(), CreatureColourLocationCount) << pass;
        }
    }
}

// Guards against a form remembered from an earlier read: the same name must give the new content
// once the index is refreshed. A second creature is used because the first already wears the wolf
// form.
TEST_F(FormChangeTest, FormFileChangedAfterARefreshIsReadAgain) {
    Creature& first = Living(10, 20);
    Give(first, EffectBodyBuilder(135).Param2(1).Timing(T2).Resource("WOLF").Make());
    RunEffectPass(first, false);
    ASSERT_NE(first.GetAnimation(), nullptr);
    EXPECT_EQ(first.GetAnimation()->GetAnimationId(), WolfAnimation);
    CreatureFileSpec spec;
    spec.animationId = BearAnimation;
    folder.Write("WOLF", ResourceType::Cre, WriteCreatureFile(spec));
    app.resourceManager.GetIndex().Refresh();
    Creature& second = Living(10, 20);
    Give(second, EffectBodyBuilder(135).Param2(1).Timing(T2).Resource("WOLF").Make());
    RunEffectPass(second, false);
    ASSERT_NE(second.GetAnimation(), nullptr);
    EXPECT_EQ(second.GetAnimation()->GetAnimationId(), BearAnimation);
}

// The undo is itself an opcode 135 effect with a special resource name, and its param2 chooses the
// mode it ends. It is given last, so both changes are already in the list when its turn comes.
TEST_F(FormChangeTest, UndoEndsOnlyTheChangesOfItsMode) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(135).Param2(1).Timing(T2).Resource("WOLF").Make());
    Give(target, EffectBodyBuilder(135).Param2(0).Timing(T2).Resource("WOLF").Make());
    Give(target, EffectBodyBuilder(135).Param2(1).Timing(T2).Resource(C::FormUndoName).Make());
    RunEffectPass(target, false);
    // Of three effects one is left: the undo and the change of mode 1 are gone. Stopping here on
    // another count also keeps front() from being called on an empty list.
    ASSERT_EQ(CountEffects(target, 135), 1U);
    EXPECT_EQ(Param2Of(*target.GetTimedEffects().GetEffects().front()), 0U);
}

// Unlike a replacement with a missing file, the form change stays in the list, but it sets neither
// the polymorph field nor the casting flag.
TEST_F(FormChangeTest, MissingFormStaysAndChangesNothing) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(135).Timing(T2).Resource("NOSUCH").Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 135), 1U);
    EXPECT_EQ(ReadDerivedField(target.currentStats, C::Polymorphed), 0);
    EXPECT_EQ(target.currentStats.extraFlags[0], 0);
}

TEST_F(FormChangeTest, CompleteChangeCopiesTheFormsStatistics) {
    CreatureFileSpec spec;
    CreatureDataRecord record = MakeCreatureRecord(spec);
    // The model is loaded from the same bytes that are written as the form file, so the expected
    // values come from the loader and need no fixed numbers here.
    Creature model;
    const std::vector<std::uint8_t> bytes = WriteCreatureData(record);
    ASSERT_TRUE(model.LoadFromData(bytes.data(), bytes.size()));
    folder.Write("BEAR", ResourceType::Cre, bytes);
    app.resourceManager.GetIndex().Refresh();
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(135).Timing(T2).Resource("BEAR").Make());
    // The target starts 7 and 1 away from the model, so equal values after the passes can only
    // have come from the form and not from a chance match.
    WriteSourceOf(target, D::Defence, model.currentStats.stat2 + 7);
    WriteSourceOf(target, D::AttackRate, model.currentStats.stat8 + 1);
    RunEffectPasses(target, 2);
    EXPECT_EQ(ReadDerivedField(target.currentStats, D::Defence), model.currentStats.stat2);
    EXPECT_EQ(ReadDerivedField(target.currentStats, D::AttackRate), model.currentStats.stat8);
}

}  // namespace
}  // namespace wf::test
