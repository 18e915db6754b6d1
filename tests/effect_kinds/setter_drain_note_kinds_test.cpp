// The kinds of opcodes 238 to 254 and 273: the kill by identity, the cures
// by opcode, the drains of charges and memorised spells, the field setters,
// the effects held from effect files, the skill attempt, the map notes and
// the area messages; the restoring of one memorised spell (263) and the
// absorbed levels' follow-up (261).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/effect_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "items/item_instance.h"
#include "life_kinds_fixture.h"
#include "resources/spell_file_ref.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace C = EffectKindConstants::CopyAndLaterKinds;
namespace CC = EffectKindConstants::CreatureChangeKinds;
// Seats a creature, gives it effects of the later opcodes, runs effect passes and checks what
// changed on it. Two sorts of kinds appear: those that write into currentStats stay and act again
// at each rebuild of the block, while those that change the creature itself act once and are gone
// after the pass. Tests that need items, spells or effect files write these before the pass that
// reads them. The helpers of the fixture then read the derived fields, the ready marks of spells
// and the messages sent.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// ---- The setters: one effect, the fields of the current block after a pass.
struct SetterCase {
    const char* name;
    std::uint16_t opcode;
    // The two parameters go into the effect unchanged. The rows for 245 to 247 carry their value
    // in Param2, the row for 250 in Param1.
    std::int32_t param1;
    std::uint32_t param2;
    // Where the value stands in the derived block. One opcode can have rows for several fields:
    // 246 has one for its own value and one for the attack bonus.
    std::uint16_t field;
    std::int64_t value;
};

class SetterTable : public LifeKindsTest, public ::testing::WithParamInterface<SetterCase> {};

// Checks a setter in two steps: the field holds the value while the effects are held, and falls
// back to 0 once they are gone.
TEST_P(SetterTable, WritesItsFieldAndStays) {
    const SetterCase& c = GetParam();
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(c.opcode).Param1(c.param1).Param2(c.param2).Timing(T2).Make());
    // A second effect with the same values tells setting from adding: two 245s with 7 leave 7, two
    // 250s with -40 leave -80, and two 246s raise the attack bonus to 2.
    Give(target, EffectBodyBuilder(c.opcode).Param1(c.param1).Param2(c.param2).Timing(T2).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(ReadDerivedField(target.currentStats, c.field), c.value);
    EXPECT_EQ(CountEffects(target, c.opcode), 2U);
    // The next pass starts from the record again.
    target.GetTimedEffects().DeleteAll();
    // Nothing in the block is undone when an effect is deleted. The field returns to 0 only
    // because this pass rebuilds the block.
    RunEffectPass(target, false);
    EXPECT_EQ(ReadDerivedField(target.currentStats, c.field), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SetterTable, ::testing::Values(
    SetterCase{"First", 245, 0, 7, C::Kind245Value, 7},
    SetterCase{"Second", 246, 0, 9, C::Kind246Value, 9},
    SetterCase{"Third", 247, 0, 11, C::Kind247Value, 11},
    SetterCase{"TotalAdds", 250, -40, 0, C::Kind250Total, -80},
    SetterCase{"AttackBonusTwice", 246, 0, 0, C::AttackBonus, 2}
), [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, VigourRaisesTheMostEveryPassAndTheHitPointsOnce) {
    struct Case {
        std::int16_t hitPoints;
        std::int16_t hitPointsAfter;
    };
    // Near the top the hit points stop at the largest store, never wrapping.
    for (const Case c : {Case{10, 25}, Case{32760, 32767}}) {
        // The gain is 15 hit points. 10 becomes 25, while 32760 + 15 = 32775 is more than a signed
        // 16-bit number holds and has to stop at 32767.
        SCOPED_TRACE(c.hitPoints);
        Creature& target = Living(10, 20);
        // Set in the record, since the block is rebuilt from there at each pass. The raised
        // maximum is 20 + 15 = 35.
        target.record.maxHitPoints = 20;
        target.hitPoints = c.hitPoints;
        Give(target, EffectBodyBuilder(246).Timing(T2).Make());
        // Three passes set the two rules apart: the maximum is raised again each time from the
        // rebuilt 20, while the hit points are not rebuilt and would reach 55 if the gain were
        // repeated.
        for (int pass = 0; pass < 3; ++pass) {
            RunEffectPass(target, false);
            EXPECT_EQ(target.currentStats.maxHitPoints, 35);
            // The fresh block made from the same record gives the value without the effect. The
            // threshold must be one below it after each pass and must not sink further.
            EXPECT_EQ(ReadDerivedField(target.currentStats, C::HitThreshold),
                      ReadDerivedField(CreatureDerivedStats(target.record), C::HitThreshold) - 1);
        }
        EXPECT_EQ(target.hitPoints, c.hitPointsAfter);
        // The icon list is checked after the last pass, so an icon added again at each pass would
        // count 3.
        EXPECT_EQ(std::count(target.portraitIcons.begin(), target.portraitIcons.end(), C::Kind246Icon), 1);
    }
}

TEST_F(LifeKindsTest, PanicBitAndNameSetter) {
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(247).Timing(T2).Make());
    Give(target, EffectBodyBuilder(251).Timing(T2).Resource("HELDNAME").Make());
    RunEffectPass(target, false);
    // Tests the bit alone, as other state flags are of no concern here. The change of state must
    // also be announced through stateChanged.
    EXPECT_NE(target.currentStats.stateFlags & C::Kind247StateBit, 0U);
    EXPECT_EQ(target.stateChanged, 1);
    // Builds the string from the whole array and not up to a zero byte. A name of eight characters
    // fills the field and leaves no room for an end mark.
    EXPECT_EQ(std::string(target.currentStats.resourceName.begin(), target.currentStats.resourceName.end()),
              "HELDNAME");
}

// ---- The kill by identity.
struct KillCase {
    const char* name;
    // Chooses what is compared: 8 the alignment, 4 the race. Selector 9 is outside the known ones
    // and must kill nobody, even though Param1 and both identity fields are 0 there.
    std::uint32_t param2;
    // The value to match. For the alignment, 16 is 0x10 and has an empty low nibble, so only the
    // high one counts: 0x13 matches and 0x23 does not. 0x22 is compared whole. For the race, 0
    // matches any.
    std::int32_t param1;
    std::uint8_t alignment;
    std::uint8_t race;
    bool dies;
};

class KillTable : public LifeKindsTest, public ::testing::WithParamInterface<KillCase> {};

// The kill works by adding an effect of opcode 13 to the target, so the test looks for that effect
// and not for a dead creature.
TEST_P(KillTable, AddsADeathOnAMatch) {
    const KillCase& c = GetParam();
    Creature& target = Living(10, 20);
    target.identity.alignment = c.alignment;
    target.identity.race = c.race;
    Give(target, EffectBodyBuilder(238).Param1(c.param1).Param2(c.param2).Timing(T1).Make());
    RunEffectPass(target, false);
    // The effect is used up whether or not the identity matches, so it cannot strike later if the
    // identity changes.
    EXPECT_EQ(CountEffects(target, 238), 0U);
    const std::vector<Effect*> deaths = TimedOf(target, 13);
    // Besides the match itself this guards the front() below, and it fails too if a match adds
    // more than one death.
    ASSERT_EQ(deaths.size(), c.dies ? 1U : 0U);
    if (c.dies) {
        EXPECT_EQ(Param2Of(*deaths.front()), C::IdentityKillForm);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, KillTable, ::testing::Values(
    KillCase{"HighNibbleOfTheAlignment", 8, 16, 0x13, 0, true},
    KillCase{"OtherHighNibble", 8, 16, 0x23, 0, false},
    KillCase{"WholeAlignment", 8, 0x22, 0x22, 0, true},
    KillCase{"RaceByValue", 4, 5, 0, 5, true},
    KillCase{"OtherRace", 4, 5, 0, 6, false},
    KillCase{"AnyRace", 4, 0, 0, 9, true},
    KillCase{"SelectorOutsideKillsNobody", 9, 0, 0, 0, false}
), [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- The cures by opcode: the icons of one number, the bonuses.
TEST_F(LifeKindsTest, CuresTakeTheirOpcodesFromBothLists) {
    Creature& target = Living(10, 20);
    // Put straight into the equipped list. The cure has to search that list as well as the timed
    // one.
    target.GetEquippedEffects().AddTail(EffectBodyBuilder(142).Param2(13).Timing(T2).Make());
    Give(target, EffectBodyBuilder(142).Param2(13).Timing(T2).Make());
    // An icon of another number, which the cure for 13 must leave alone.
    Give(target, EffectBodyBuilder(142).Param2(36).Timing(T2).Make());
    // The two bonuses differ in Param2, 4 and 1, and lie in different lists. The 242 names no
    // number and has to remove both.
    Give(target, EffectBodyBuilder(128).Param2(4).Timing(T2).Make());
    target.GetEquippedEffects().AddTail(EffectBodyBuilder(128).Param2(1).Timing(T2).Make());
    // The Param2 of a 240 is the icon number it removes, so both effects with 13 go and the one
    // with 36 stays.
    Give(target, EffectBodyBuilder(240).Param2(13).Timing(T1).Make());
    Give(target, EffectBodyBuilder(242).Timing(T1).Make());
    RunEffectPass(target, false);
    const std::vector<Effect*> icons = TimedOf(target, 142);
    // The remaining icon is read through front() next, so the count must be right first.
    ASSERT_EQ(icons.size(), 1U);
    EXPECT_EQ(Param2Of(*icons.front()), 36U);
    EXPECT_EQ(CountEffects(target, 142), 1U);
    EXPECT_EQ(CountEffects(target, 128), 0U);
    EXPECT_EQ(CountEffects(target, 240) + CountEffects(target, 242), 0U);
}

// ---- The charge drain: every ability of a single item, never below 1.
TEST_F(LifeKindsTest, ChargeDrainLeavesAtLeastOne) {
    ItemValues wand;
    // Abilities are what hold charges, so the item files need them before the instances in the
    // slots can be drained.
    wand.abilities.resize(2);
    Write("WAND", ResourceType::Itm, BuildItem(wand));
    ItemValues arrows;
    // A maximum stack above 1 makes the item a stack. Its 12 is then an amount of arrows and not
    // of charges, and the drain has to pass it by.
    arrows.maxStack = 20;
    arrows.abilities.resize(1);
    Write("ARROWS", ResourceType::Itm, BuildItem(arrows));
    Creature& target = Living(10, 20);
    // The item file must be written before this. The instance starts with 3 charges for its first
    // ability, fewer than the 5 to be drained, so the lower limit of 1 comes into play.
    target.itemSlots[20] = ItemInstance::ConstructFromValues(ResourceName("WAND"), 0, 3, 0, 1, 0);
    target.itemSlots[21] = ItemInstance::ConstructFromValues(ResourceName("ARROWS"), 0, 12, 0, 0, 0);
    Give(target, EffectBodyBuilder(243).Param1(5).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 243), 0U);
    EXPECT_EQ(target.GetItem(20)->GetCharges(0), 1) << "3 charges less 5 leave 1";
    EXPECT_EQ(target.GetItem(21)->GetCharges(0), 12) << "a stack is not drained";
}

// The drain goes on past an ability the creature cannot use, which it
// reports, and the equipment is refreshed once after all slots.
TEST_F(LifeKindsTest, ChargeDrainGoesPastAnAbilityThatCannotBeUsed) {
    struct Case {
        const char* item;
        std::uint8_t firstType;
        std::uint16_t secondCharges;
        bool refreshed;
    };
    // The first ability usable, or of no type.
    for (const Case c : {Case{"RODA", 1, 3, false}, Case{"RODB", 0, 1, true}}) {
        SCOPED_TRACE(c.item);
        ItemValues rod;
        rod.abilities.resize(2);
        rod.abilities[0].type = c.firstType;
        // Both abilities get the same maximum of 5 and start with 3 charges, so the type is the
        // only difference between them that the test sets.
        rod.abilities[0].maxCharges = 5;
        rod.abilities[1].maxCharges = 5;
        Write(c.item, ResourceType::Itm, BuildItem(rod));
        Creature& target = Living(10, 20);
        target.itemSlots[20] = ItemInstance::ConstructFromValues(ResourceName(c.item), 0, 3, 3, 0, 0);
        // A second rod further on, with a slot between the two. What happens at slot 20 must not
        // keep the drain from reaching slot 22.
        target.itemSlots[22] = ItemInstance::ConstructFromValues(ResourceName(c.item), 0, 3, 3, 0, 0);
        // Cleared after the slots are filled, so that a true at the end can only come from the
        // pass.
        target.equipmentChanged = false;
        Give(target, EffectBodyBuilder(243).Param1(5).Timing(T1).Make());
        RunEffectPass(target, false);
        for (const std::int16_t slot : {std::int16_t{20}, std::int16_t{22}}) {
            EXPECT_EQ(target.GetItem(slot)->GetCharges(0), 1) << slot;
            EXPECT_EQ(target.GetItem(slot)->GetCharges(1), c.secondCharges) << slot;
        }
        EXPECT_EQ(target.equipmentChanged, c.refreshed);
    }
}

// ---- The memorised spells lost, from level 9 down.
struct LossCase {
    const char* name;
    // How many ready spells are to be lost, as Param1 of the effect.
    std::int32_t count;
    std::uint8_t classCode;
    // Ready marks in the order the spells were added, true for ready. The length has to equal the
    // number of spells of the level, as the vectors are compared whole: three for level 9, four
    // for level 8.
    std::vector<bool> level9;
    std::vector<bool> level8;
};

class SpellLossTable : public LifeKindsTest, public ::testing::WithParamInterface<LossCase> {};

// With a count of 3 the loss takes NINEA and NINEB, then goes down a level and takes EIGHTA, which
// leaves EIGHTB to EIGHTD ready. With 10 it takes the six that are ready and ends without trouble.
TEST_P(SpellLossTable, MakesSpellsUnready) {
    const LossCase& c = GetParam();
    Creature& target = Living(10, 20);
    target.identity.classCode = c.classCode;
    for (const char* spell : {"NINEA", "NINEB"}) {
        AddMemorisedSpell(target, 9, spell);
    }
    for (const char* spell : {"EIGHTA", "EIGHTB", "EIGHTC", "EIGHTD"}) {
        AddMemorisedSpell(target, 8, spell);
    }
    // Not ready from the start. It must be skipped and not counted: otherwise a count of 3 would
    // be used up at level 9 and EIGHTA would stay ready.
    AddMemorisedSpell(target, 9, "NINEC", false);
    Give(target, EffectBodyBuilder(244).Param1(c.count).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 244), 0U);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 9), c.level9);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 8), c.level8);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SpellLossTable, ::testing::Values(
    LossCase{"ThreeTakeBothNinesAndOneEight", 3, 0, {false, false, false}, {false, true, true, true}},
    LossCase{"NoneForZero", 0, 0, {true, true, false}, {true, true, true, true}},
    LossCase{"MoreThanThereAre", 10, 0, {false, false, false}, {false, false, false, false}},
    // A counting caster spends one of the level for each spell counted.
    LossCase{"CountingCasterSpendsByLevel", 3, C::CountingCasterClass, {false, false, false},
             {false, true, true, true}}
), [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- One memorised spell restored, the first unready one from the top.
struct RestoreCase {
    const char* name;
    // The highest level looked at. The search goes down from there, so 9 finds the level 3 spell
    // first, 2 leaves level 3 alone, and 0 finds no level at all.
    std::int32_t top;
    // Chooses the lists to search: 0 the nine-level ones, 1 the seven-level ones. With 2 nothing
    // is restored.
    std::uint32_t lists;
    std::uint8_t classCode;
    std::vector<bool> level3;
    std::vector<bool> level2;
    // The one seven-level spell of level 3, unready before.
    bool sevenReady;
};

class SpellRestoreTable : public LifeKindsTest, public ::testing::WithParamInterface<RestoreCase> {};

// Each row may turn at most one mark from false to true. The expectations cover both levels and
// the seven-level list, so a second spell restored anywhere among them would be seen.
TEST_P(SpellRestoreTable, RestoresAtMostOne) {
    const RestoreCase& c = GetParam();
    Creature& target = Living(10, 20);
    target.identity.classCode = c.classCode;
    // Ready already, so the restore has to go past it to THREEB. With 9 as the top, level 3
    // becomes true, true and level 2 is not touched.
    AddMemorisedSpell(target, 3, "THREEA");
    AddMemorisedSpell(target, 3, "THREEB", false);
    AddMemorisedSpell(target, 2, "TWOA", false);
    AddMemorisedSpell(target, 2, "TWOB", false);
    // The last argument puts the spell into the seven-level lists. It has level 3 like THREEB, so
    // only the selector in Param2 decides which of the two is restored.
    AddMemorisedSpell(target, 3, "SEVENA", false, true);
    Give(target, EffectBodyBuilder(263).Param1(c.top).Param2(c.lists).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 263), 0U);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 3), c.level3);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 2), c.level2);
    // Index 2 is level 3, as the levels start at 1.
    EXPECT_EQ((target.memorisedSpellsSeven[2].front().flags & Creature::MemorisedSpellReady) != 0,
              c.sevenReady);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SpellRestoreTable, ::testing::Values(
    RestoreCase{"TheTopLevelFirst", 9, 0, 0, {true, true}, {false, false}, false},
    RestoreCase{"BelowTheTopWhenAllAreReadyThere", 2, 0, 0, {true, false}, {true, false}, false},
    RestoreCase{"NoneBelowLevelOne", 0, 0, 0, {true, false}, {false, false}, false},
    RestoreCase{"TheSevenLevelListsAreTheirOwn", 9, 1, 0, {true, false}, {false, false}, true},
    RestoreCase{"AnotherSelectorRestoresNothing", 9, 2, 0, {true, false}, {false, false}, false},
    RestoreCase{"ACountingCasterRestoresOneOfTheLevel", 9, 0, C::CountingCasterClass, {true, true},
                {false, false}, false},
    RestoreCase{"ACountingCasterRestoresFromTheSevenLevelLists", 9, 1, C::CountingCasterClass, {true, false},
                {false, false}, true}
), [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, TheAbsorbedLevelsFollowUpEndsAtOnceAndChangesNothing) {
    Creature& target = Living(10, 20);
    // An unready spell at the very level named by Param1. Any restoring done by the effect would
    // show here.
    AddMemorisedSpell(target, 3, "THREEA", false);
    Give(target, EffectBodyBuilder(261).Param1(3).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 261), 0U);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 3), std::vector<bool>{false});
}

// Calls the two methods of the creature without an effect. Both return 1 when they changed a spell
// and 0 when none of that name, state or level was found.
TEST_F(LifeKindsTest, MemorisedSpellsSpentAndRestoredByName) {
    Creature& target = Living(10, 20);
    AddMemorisedSpell(target, 3, "BOLT");
    AddMemorisedSpell(target, 3, "SHIELD");
    // SHIELD stands second in the list, so the name has to decide and not the position: BOLT stays
    // ready.
    EXPECT_EQ(target.SpendMemorisedSpell(3, ResourceName("SHIELD"), 1), 1);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 3), (std::vector<bool>{true, false}));
    EXPECT_EQ(target.SpendMemorisedSpell(3, ResourceName("SHIELD"), 1), 0) << "none of the name is ready";
    // The special name matches any spell. SHIELD is the only one unready, so it is the one
    // restored.
    EXPECT_EQ(target.RestoreMemorisedSpell(3, ResourceName(Creature::AnyMemorisedSpell), 1), 1);
    EXPECT_EQ(ReadyFlagsOfLevel(target, 3), (std::vector<bool>{true, true}));
    // Levels 10 and 0 lie just outside the range 1 to 9. They must return 0 before any list is
    // indexed with them.
    EXPECT_EQ(target.SpendMemorisedSpell(10, ResourceName("BOLT"), 1), 0);
    EXPECT_EQ(target.RestoreMemorisedSpell(0, ResourceName("BOLT"), 1), 0);
    // The seven-level lists end at level 7.
    AddMemorisedSpell(target, 7, "BLESS", true, true);
    // Level 8 would exist in the nine-level lists, so the choice of list has to set the limit as
    // well. The same call with level 7 works.
    EXPECT_EQ(
        target.SpendMemorisedSpell(8, ResourceName("BLESS"), 1, Creature::MemorisedSpellList::SevenLevel), 0);
    EXPECT_EQ(
        target.SpendMemorisedSpell(7, ResourceName("BLESS"), 1, Creature::MemorisedSpellList::SevenLevel), 1);
    EXPECT_EQ(target.memorisedSpellsSeven[6].front().flags & Creature::MemorisedSpellReady, 0);
}

TEST_F(LifeKindsTest, CastingSpendsTheSpellOfItsTypeAndLevel) {
    // The files have to exist first, since the type and level that decide which list is spent are
    // written there and not passed to UseSpell.
    for (const auto& [name, type] : {std::pair{"BOLT", 1}, std::pair{"BLESS", 2}}) {
        SpellValues values;
        values.spellType = static_cast<std::int16_t>(type);
        values.level = 3;
        Write(name, ResourceType::Spl, BuildSpell(values));
    }
    Creature& target = Living(10, 20);
    // Two copies of the same spell: one casting must use up the first and leave the second ready.
    AddMemorisedSpell(target, 3, "BOLT");
    AddMemorisedSpell(target, 3, "BOLT");
    AddMemorisedSpell(target, 3, "BLESS", true, true);
    for (const char* name : {"BOLT", "BLESS"}) {
        SpellFileRef spell;
        spell.SetResource(ResourceName(name), 0, 0);
        // Type 1 spends from the nine-level lists and type 2 from the seven-level ones, both at
        // level 3. The two checks below look at one list each.
        target.UseSpell(spell, 0);
    }
    EXPECT_EQ(ReadyFlagsOfLevel(target, 3), (std::vector<bool>{false, true}));
    EXPECT_EQ(target.memorisedSpellsSeven[2].front().flags & Creature::MemorisedSpellReady, 0);
}

// ---- The effects held from effect files: one fresh effect at every pass.
TEST_F(LifeKindsTest, HeldFileEffectsEveryPassAndNoneWithoutAFile) {
    // The effect that goes into the file. Its Param1 of 3 is the mark by which it is known later,
    // as the effects that carry the file name set no Param1.
    EffectBodyBuilder inner(1);
    inner.Param1(3);
    WriteEffectFile(folder, "HELDA", inner.Body());
    // The index must list the new file before the first pass looks for it.
    app.resourceManager.GetIndex().Refresh();
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(248).Timing(T2).Resource("HELDA").Make());
    Give(target, EffectBodyBuilder(249).Timing(T2).Resource("HELDA").Make());
    // Names a file that does not exist. It adds nothing to list B, which therefore holds one
    // effect and not two, yet the 249 itself stays on the creature.
    Give(target, EffectBodyBuilder(249).Timing(T2).Resource("NOSUCH").Make());
    for (int pass = 0; pass < 3; ++pass) {
        RunEffectPass(target, false);
        // The count stays at 1 over three passes, and the ASSERT also guards the front() below.
        ASSERT_EQ(target.currentStats.effectFileEffectsA.GetCount(), 1U);
        ASSERT_EQ(target.currentStats.effectFileEffectsB.GetCount(), 1U);
        EXPECT_EQ(Param1Of(*target.currentStats.effectFileEffectsA.GetEffects().front()), 3);
    }
    EXPECT_EQ(CountEffects(target, 249), 2U);
}

// Each pass lists the file effects of the kinds that hold now, whatever an
// earlier pass listed or a block copied in brought.
TEST_F(LifeKindsTest, HeldFileEffectsFollowTheirKindsAndACopiedInBlock) {
    // Two files whose effects differ in Param1, 3 and 5, so that a list of these values tells
    // which files it came from.
    for (const auto& [name, value] : {std::pair{"HELDA", 3}, std::pair{"HELDB", 5}}) {
        EffectBodyBuilder inner(1);
        inner.Param1(value);
        WriteEffectFile(folder, name, inner.Body());
    }
    app.resourceManager.GetIndex().Refresh();
    Creature& target = Living(10, 20);
    Give(target, EffectBodyBuilder(248).Timing(T2).Resource("HELDA").Make());
    Give(target, EffectBodyBuilder(248).Timing(T2).Resource("HELDB").Make());
    // Held through all the steps. List B must therefore read 5 after each pass, whatever is done
    // to the kinds of list A.
    Give(target, EffectBodyBuilder(249).Timing(T2).Resource("HELDB").Make());
    // Turns a list into the Param1 values of its effects, in list order, for comparison with a
    // step's vector.
    auto listed = [](const EffectList& list) {
        std::vector<std::int32_t> values;
        for (const auto& effect : list.GetEffects()) {
            values.push_back(Param1Of(*effect));
        }
        return values;
    };
    // Removes one of the two 248s by its file name. The opcode alone would not tell them apart.
    auto leave = [&target](const char* file) {
        target.GetTimedEffects().RemoveByOpcode(target, 248, nullptr, -1, ResourceName(file));
    };
    // A step starts from what the one before it left, so the expected values depend on the order
    // of the table.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::int32_t> listedA;
    };
    const Step steps[] = {
        {"both held", [] {}, {3, 5}},
        {"held again", [] {}, {3, 5}},
        {"the lists emptied outside a rebuild",
         [&] {
             // The kinds are still held when their lists are emptied here, so the next pass has to
             // fill both again.
             target.currentStats.effectFileEffectsA.DeleteAll();
             target.currentStats.effectFileEffectsB.DeleteAll();
         },
         {3, 5}},
        {"the first kind left", [&] { leave("HELDA"); }, {5}},
        {"a block copied in",
         [&] {
             // The value 9 is in neither file. If it turned up after a pass, an effect of the
             // copied block would have outlived the rebuild.
             CreatureDerivedStats other;
             other.effectFileEffectsA.AddTail(EffectBodyBuilder(1).Param1(9).Make());
             other.effectFileEffectsB.AddTail(EffectBodyBuilder(1).Param1(9).Make());
             target.currentStats.Assign(other);
         },
         {5}},
        {"the last kind left", [&] { leave("HELDB"); }, {}},
        {"a kind given anew", [&] { Give(target, EffectBodyBuilder(248).Timing(T2).Resource("HELDA").Make()); },
         {3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Two passes for each step: the first must take up the change, the second must neither
        // double the effects nor lose them.
        for (int pass = 0; pass < 2; ++pass) {
            RunEffectPass(target, false);
            EXPECT_EQ(listed(target.currentStats.effectFileEffectsA), step.listedA);
            EXPECT_EQ(listed(target.currentStats.effectFileEffectsB), std::vector<std::int32_t>{5});
        }
    }
}

// ---- The skill attempt: blocked by an enemy in view, else by the roll.
struct SkillCase {
    const char* name;
    // Decides before any roll: the row with an enemy has skill 100 and rolls of 0, which would
    // succeed, and is still blocked without a cast.
    bool enemyNear;
    // The first value is the attempt: 0 gives a roll of 0, below 50, and 32767 gives 3276700 >> 15
    // = 99, a failure. The second decides whether a failure casts the other spell: 8192 gives 25
    // and does not, 8000 gives 24 and does.
    std::vector<std::uint32_t> rolls;  // random values: roll = value x 100 >> 15
    std::int32_t skill;
    std::string queuedText;
    // Messages of kind 26 expected. A success casts once, a failure once or not at all, a blocked
    // attempt never.
    std::size_t casts;
};

class SkillTable : public LifeKindsTest, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(SkillTable, ActsAndCasts) {
    const SkillCase& c = GetParam();
    Creature& target = Living(10, 20);
    target.identity.allegiance = 2;
    // Written to alternativeStats, since the pass rebuilds currentStats from the record and a
    // skill set there would be lost before the attempt.
    WriteDerivedField(target.alternativeStats, C::SkillValueC, c.skill);
    if (c.enemyNear) {
        Creature& enemy = Living(10, 20, {200, 120});
        // Far from the target's allegiance of 2, so the creature counts as an enemy. It is placed
        // close by to be in view.
        enemy.identity.allegiance = 255;
    }
    // Has to come after all the creatures are placed, so that the lists the attempt searches
    // include the enemy.
    TheArea().UpdateObjectLists();
    SpellValues spell;
    spell.abilities.resize(1);
    Write("SKILLSP", ResourceType::Spl, BuildSpell(spell));
    // The spell for the second chance has the name of the first with an F at its end. The effect
    // itself names only SKILLSP.
    Write("SKILLSPF", ResourceType::Spl, BuildSpell(spell));
    // Supplies the rolls in the order of the row and has to be in place before the pass that draws
    // them.
    FixedRandom random(c.rolls);
    Give(target, EffectBodyBuilder(252).Timing(T1).Resource("SKILLSP").TargetPoint({300, 200}).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 252), 0U);
    // One action is queued in all rows, also when the attempt is blocked. The check guards the
    // front() that follows.
    ASSERT_EQ(target.queuedActions.size(), 1U);
    EXPECT_EQ(target.queuedActions.front().text, c.queuedText);
    // Each cast launches its projectile on the peers.
    EXPECT_EQ(recorder.CountKind(26), c.casts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SkillTable, ::testing::Values(
    SkillCase{"EnemyInViewBlocks", true, {0, 0}, 100, std::string(C::SkillBlockedText), 0},
    SkillCase{"RollBelowTheSkill", false, {0, 0}, 50, std::string(C::SkillSucceededText), 1},
    SkillCase{"FailureWithoutTheSecondSpell", false, {32767, 8192}, 50, std::string(C::SkillFailedText), 0},
    SkillCase{"FailureCastsTheSecondSpell", false, {32767, 8000}, 50, std::string(C::SkillFailedText), 1}
), [](const ::testing::TestParamInfo<SkillCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- What waits for an area: the map, the notes and the area message.
TEST_F(LifeKindsTest, AreaKindsWaitForAnAreaThenEnd) {
    Creature& nowhere = SeatNowhere();
    // All five kinds are given to a creature that is in no area. They would end after one pass
    // elsewhere, but here the count of 5 shows that none of them was used up or dropped.
    for (const std::uint16_t opcode : {239, 252, 253, 254, 273}) {
        Give(nowhere, EffectBodyBuilder(opcode).Param1(1234).Timing(T1).Make());
    }
    RunEffectPass(nowhere, false);
    EXPECT_EQ(nowhere.GetTimedEffects().GetCount(), 5U);

    Creature& target = Living(10, 20);
    // In an area the same kinds act at once: the 253 adds a note at its point and the 273 sends
    // its message. One message of kind 119 in total also shows that the waiting creature sent
    // none.
    Give(target, EffectBodyBuilder(253).Param1(1234).TargetPoint({64, 48}).Timing(T1).Make());
    Give(target, EffectBodyBuilder(273).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(TheArea().GetMapNotes().GetCount(), 1U);
    EXPECT_EQ(recorder.CountKind(119), 1U);
    // Given only after the note exists, with the number and point of the 253 that made it. With
    // this one gone as well, the creature's timed list is empty.
    Give(target, EffectBodyBuilder(254).Param1(1234).TargetPoint({64, 48}).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.GetTimedEffects().GetCount(), 0U);
}

}  // namespace
}  // namespace wf::test
