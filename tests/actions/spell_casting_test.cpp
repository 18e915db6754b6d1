// The casting routines on synthetic spells and items: the ability choice,
// the range test, the delivery of each target type as a golden list of
// messages, the checked projectile and the balanced demands.
#include <gtest/gtest.h>

#include "actions/cast_modifiers.h"
#include "actions/casting_support.h"
#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "casting_fixture.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "engine/resource_types.h"
#include "resources/spell_file_ref.h"
#include "screens/further_screen.h"

namespace wf::test {
using namespace authoring;
namespace {

using casting::ChooseAbility;
using casting::IsOutOfRange;

// Fields other than the minimum level keep the defaults of SpellAbilityValues, so a spell built on
// this casts with the default range and projectile unless the test sets them.
SpellAbilityValues AbilityOfLevel(std::uint16_t minimumLevel) {
    SpellAbilityValues ability;
    ability.minimumLevel = minimumLevel;
    return ability;
}

class SpellCastingTest : public CastingTest {
protected:
    // The demands the spell resource holds now (0 when it was never loaded).
    std::int32_t Demands(const std::string& name) {
        SpellFileRef spell;
        // Naming the resource does not demand it, so looking at the count leaves it unchanged. The
        // tests expect 0 after a cast, which shows that the cast gave back what it had demanded,
        // on success as on failure.
        spell.SetResource(ResourceName(name), 0, 1);
        return spell.GetResource() != nullptr ? spell.GetResource()->GetDemandCount() : 0;
    }
};

// The search walks the table in order and stops at the first ability above the level, without
// sorting or looking further. With minimum levels 1, 5, 10, 7 and level 8 it stops at 10 and
// answers index 1, although the 7 behind it would fit.
TEST_F(SpellCastingTest, TheAbilityIsTheLastBeforeTheFirstAboveTheLevel) {
    struct Case {
        std::vector<std::uint16_t> minimumLevels;
        std::int16_t level;
        std::int32_t chosen;
    };
    // The other rows are the edges: a first ability already too high and an empty table both give
    // -1, a minimum equal to the level counts as reached, and a level above all minimums gives the
    // last index.
    const std::vector<Case> cases = {
        {{1, 5, 10, 7}, 8, 1}, {{5}, 3, -1}, {{}, 9, -1}, {{1}, 1, 0}, {{1, 2, 3}, 20, 2},
    };
    for (const Case& one : cases) {
        SpellValues values;
        for (const std::uint16_t level : one.minimumLevels) {
            values.abilities.push_back(AbilityOfLevel(level));
        }
        WriteSpell("CHOICE", values);
        SpellFileRef spell;
        spell.SetResource(ResourceName("CHOICE"), 0, 1);
        ASSERT_EQ(spell.DemandResource(), 1);
        EXPECT_EQ(ChooseAbility(spell, one.level), one.chosen) << one.level;
        // The passes share one resource name, so the demand is given back and the reference moved
        // off the spell before the next pass writes other abilities under it.
        static_cast<void>(spell.ReleaseResource());
        spell.SetResource(ResourceName(), 0, 1);
    }
}

TEST_F(SpellCastingTest, ATooHighFirstAbilityFailsWithoutAMessage) {
    SpellValues values;
    values.abilities.push_back(AbilityOfLevel(5));
    values.abilities[0].effects = {FeatureRecord(12, 1)};
    WriteSpell("HIGH", values);
    CastModifiers levelThree;
    // The percentage has to come out as a casting level below the ability's minimum of 5,
    // otherwise an ability would be found and the cast would go on.
    levelThree.levelPercent = 300;
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("HIGH"), target_, 0, -1, &levelThree, 1),
              ActionStatus::Failed);
    EXPECT_TRUE(sent_.all.empty());
    EXPECT_EQ(Demands("HIGH"), 0);
}

TEST_F(SpellCastingTest, ATargetExactlyAtTheRangeIsInRange) {
    struct Case {
        platform::Point from;
        platform::Point to;
        std::uint16_t range;
        bool out;
    };
    // The distance is counted in whole cells of 16 by 12 and compared with the range as squares. 3
    // cells across and 4 down give 9 + 16 = 25, which equals 5 squared and is in range; 3 and 5
    // give 34 and are out. A step of 15 by 11 is still cell 0, so even range 0 reaches it. In the
    // last row the squares no longer fit in 32 bits, and a wrapped sum could pass as near.
    const std::vector<Case> cases = {
        {{0, 0}, {3 * 16, 0}, 3, false},
        {{0, 0}, {4 * 16, 0}, 3, true},
        {{0, 0}, {15, 11}, 0, false},
        {{0, 0}, {3 * 16, 4 * 12}, 5, false},
        {{0, 0}, {3 * 16, 4 * 12 + 12}, 5, true},
        {{0, 0}, {0x7FFF0000, 0x7FFF0000}, 0xFFFF, true},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(IsOutOfRange(one.from, one.to, one.range), one.out) << one.to.x << "," << one.to.y;
    }
}

TEST_F(SpellCastingTest, AnOutOfRangeCastShowsItsTextAndFails) {
    SpellValues values;
    values.abilities.push_back(AbilityOfLevel(1));
    values.abilities[0].range = 1;
    values.abilities[0].effects = {FeatureRecord(12, 1)};
    WriteSpell("NEAR", values);
    // The fourth argument is the text to show when the target is too far. It goes out as a kind 17
    // message with the caster as both target and source, so the line belongs to the caster and not
    // to the distant bystander.
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("NEAR"), bystander_, 1, 36937, nullptr, 1),
              ActionStatus::Failed);
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{17, caster_->id, caster_->id, 36937}}));
    sent_.all.clear();
    // With -1 there is no text to show, but the range is still tested and the cast still fails.
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("NEAR"), bystander_, 1, -1, nullptr, 1),
              ActionStatus::Failed);
    EXPECT_TRUE(sent_.all.empty());
    EXPECT_EQ(Demands("NEAR"), 0);
}

// Features of target types 1, 2, 4, 5, 8, 6 and 9 (which goes nowhere).
SpellValues EveryTypeSpell() {
    SpellValues values;
    values.spellType = 2;
    values.nameRef = 500;
    values.abilities.push_back(AbilityOfLevel(1));
    // Every record has its own opcode, and the opcode is the last field of the kind 1 messages, so
    // each line in a golden list can be traced back to one target type.
    values.abilities[0].effects = {FeatureRecord(12, 1), FeatureRecord(17, 2), FeatureRecord(18, 4),
                                   FeatureRecord(19, 5), FeatureRecord(20, 8), FeatureRecord(21, 6),
                                   FeatureRecord(22, 9)};
    return values;
}

TEST_F(SpellCastingTest, AnObjectCastSendsTheGoldenList) {
    WriteSpell("EVERY", EveryTypeSpell());
    // The target leaves group 0, where the caster and the bystander stay. Without this the type 6
    // effect would reach the target too and the list would gain a line for opcode 21.
    target_->identity.subtypeCode = 7;
    const std::int32_t c = caster_->id;
    const std::int32_t t = target_->id;
    const std::int32_t b = bystander_->id;
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("EVERY"), target_, 1, -1, nullptr, 1),
              ActionStatus::Done);
    // A row is kind, target, source and value. The order is part of the test: effects that need no
    // projectile go out first in record order, then the feedback line and the projectile. Opcode
    // 17 is the second record but comes after kind 26, because it waits for the projectile.
    // Trigger 166 reaches all three creatures, 161 only the one aimed at.
    const std::vector<SentMessage> golden = {
        {1, c, c, 12},                                      // type 1: the caster
        {1, c, c, 18},   {1, t, t, 18},   {1, b, b, 18},    // type 4: every object
        {1, c, c, 19},   {1, t, t, 19},   {1, b, b, 19},    // type 5: no party here
        {1, t, t, 20},   {1, b, b, 20},                     // type 8: all but the caster
        {1, c, c, 21},   {1, b, b, 21},                     // type 6: the caster's group (0)
        {17, c, c, 500},                                    // the feedback line
        {26, c, c, 0},                                      // the peers' projectile
        {1, t, c, 17},                                      // type 2 arrives with the projectile
        {52, c, c, 166}, {52, t, c, 166}, {52, b, c, 166},  // spell type 2
        {52, t, c, 161},
    };
    EXPECT_EQ(sent_.all, golden);
    // The record with opcode 22 sends no message but must not vanish silently either: it leaves
    // exactly one report.
    EXPECT_EQ(reports_.size(), 1u);  // target type 9
    EXPECT_EQ(Demands("EVERY"), 0);
}

TEST_F(SpellCastingTest, APointCastHasNoTargetGroupAndNoTargetTrigger) {
    SpellValues values = EveryTypeSpell();
    values.spellType = 1;
    // Type 7 needs a target creature to take the group from. A point cast has none, so opcode 23
    // must be absent from the list below.
    values.abilities[0].effects = {FeatureRecord(12, 1), FeatureRecord(23, 7)};
    WriteSpell("POINT", values);
    const std::int32_t c = caster_->id;
    EXPECT_EQ(caster_->CastSpellAtPoint(ResourceName("POINT"), {150, 150}, 0, -1, nullptr, 0),
              ActionStatus::Done);
    // Spell type 1 raises trigger 145 on all three creatures, where type 2 raised 166. The 161 row
    // of the object cast is missing because nobody was aimed at, and no feedback line appears
    // because the last argument is 0, although the spell has a name.
    const std::vector<SentMessage> golden = {
        {1, c, c, 12},
        {26, c, c, 0},
        {52, c, c, 145},
        {52, target_->id, c, 145},
        {52, bystander_->id, c, 145},
    };
    EXPECT_EQ(sent_.all, golden);
}

TEST_F(SpellCastingTest, UnderTheSelfCastScreensASelfEffectTakesHoldAtOnce) {
    SpellValues values = EveryTypeSpell();
    values.abilities[0].effects = {FeatureRecord(12, 1), FeatureRecord(17, 2)};
    WriteSpell("SELF", values);
    Application& app = app_.App();
    for (const std::int32_t slot : {5, 6}) {
        // The slot owns the screen and activeScreen only borrows the pointer, so the screen must
        // be stored before it is made active.
        app.furtherScreens[static_cast<std::size_t>(slot)] = std::make_unique<FurtherScreen>(&app, slot);
        app.activeScreen = app.furtherScreens[static_cast<std::size_t>(slot)].get();
        sent_.all.clear();
        EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("SELF"), caster_, 0, -1, nullptr, 0),
                  ActionStatus::Done);
        // Both effects are applied directly to the caster here, so no kind 1 message is sent.
        EXPECT_EQ(sent_.CountKind(1), 0u) << slot;
        // The point cast has no such branch.
        EXPECT_EQ(caster_->CastSpellAtPoint(ResourceName("SELF"), caster_->position, 0, -1, nullptr, 0),
                  ActionStatus::Done);
        // The list was not cleared since the object cast, so the 1 is 0 from that cast plus the
        // type 1 effect of the point cast. The type 2 effect finds no target object.
        EXPECT_EQ(sent_.CountKind(1), 1u) << slot;
    }
    // Without one of those screens the same self cast takes the message path again, and both the
    // type 1 and the type 2 effect are counted.
    app.activeScreen = nullptr;
    sent_.all.clear();
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("SELF"), caster_, 0, -1, nullptr, 0),
              ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(1), 2u);
}

TEST_F(SpellCastingTest, MakeEffectsZeroStillLaunchesAndRaisesTheTriggers) {
    WriteSpell("EVERY", EveryTypeSpell());
    CastModifiers none;
    // The flag stops only the effects. The projectile still goes out once, and the four triggers
    // are the three 166 and the one 161 of the golden list.
    none.makeEffects = 0;
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("EVERY"), target_, 0, -1, &none, 0),
              ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(1), 0u);
    EXPECT_EQ(sent_.CountKind(26), 1u);
    EXPECT_EQ(sent_.CountKind(52), 4u);
}

TEST_F(SpellCastingTest, ACreationNumberOutside1To255EndsTheCastWithNothingPosted) {
    // The values sit just below and just above the valid range, plus the largest one. The number
    // has to be tested at its full width: cut to a byte, 0xFFFF would become 255 and pass.
    for (const std::uint16_t type : {std::uint16_t{0}, std::uint16_t{256}, std::uint16_t{0xFFFF}}) {
        SpellValues values = EveryTypeSpell();
        values.abilities[0].projectileType = type;
        WriteSpell("NOPROJ", values);
        EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("NOPROJ"), target_, 0, -1, nullptr, 1),
                  ActionStatus::Failed);
        EXPECT_EQ(caster_->CastSpellAtPoint(ResourceName("NOPROJ"), {1, 1}, 0, -1, nullptr, 1),
                  ActionStatus::Failed);
        // Not even the caster's own effect or the feedback line was sent, so the projectile must
        // be checked before the first message is posted.
        EXPECT_TRUE(sent_.all.empty()) << type;
        EXPECT_EQ(Demands("NOPROJ"), 0);
    }
}

TEST_F(SpellCastingTest, MissingTargetSpellOrAreaFails) {
    WriteSpell("EVERY", EveryTypeSpell());
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("EVERY"), nullptr, 0, -1, nullptr, 1),
              ActionStatus::Failed);
    EXPECT_EQ(caster_->CastSpellAtObject(ResourceName("NOSUCH"), target_, 0, -1, nullptr, 1),
              ActionStatus::Failed);
    // This caster is registered but stands in no area, so the cast fails although spell and target
    // are both good.
    Creature* away = NewCreature();
    Register(away);
    EXPECT_EQ(away->CastSpellAtObject(ResourceName("EVERY"), target_, 0, -1, nullptr, 1),
              ActionStatus::Failed);
    EXPECT_TRUE(sent_.all.empty());
    EXPECT_EQ(Demands("EVERY"), 0);
}

TEST_F(SpellCastingTest, AFeatureCountPastTheRecordsStopsAtTheLastWholeOne) {
    SpellValues values;
    values.abilities.push_back(AbilityOfLevel(1));
    values.abilities[0].effects = {FeatureRecord(12, 1), FeatureRecord(13, 1)};
    std::vector<std::uint8_t> image = BuildSpell(values);
    // The table offset points at the first ability record, so the count field of ability 0 is
    // found without a record stride.
    const std::size_t ability = ReadU32(image, ItemSpellLayout::AbilityTableOffset);
    // The count now claims 60000 records while the image holds two. The walk has to be bounded by
    // the image and not by this field.
    PatchU16(image, ability + ItemSpellLayout::AbilityEffectCountOffset, 60000);
    folder_.Write("LONG", ResourceType::Spl, image);
    // The patched image is written straight to the folder, so the index has to be refreshed before
    // a cast can find the new name.
    app_.App().resourceManager.GetIndex().Refresh();
    EXPECT_EQ(caster_->CastSpellAtPoint(ResourceName("LONG"), {150, 150}, 0, -1, nullptr, 0),
              ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(1), 2u);
}

TEST_F(SpellCastingTest, AnItemAbilityCastsAtAnObjectAndAtAPoint) {
    ItemValues values;
    ItemAbilityValues ability;
    ability.effects = {FeatureRecord(12, 1), FeatureRecord(17, 2), FeatureRecord(18, 9)};
    ItemAbilityValues none;
    // Type 0 marks a table entry that cannot be cast. It fills index 1, which makes index 2 the
    // first one past the table.
    none.type = 0;
    values.abilities = {ability, none};
    WriteItem("WAND", values);
    // The 5 becomes the first ability's charges, which the check after the cast reads back.
    std::unique_ptr<ItemInstance> wand =
        ItemInstance::ConstructFromValues(ResourceName("WAND"), 0, 5, 0, 0, 0);
    const std::int32_t c = caster_->id;
    EXPECT_EQ(caster_->CastItemAbilityAtObject(*wand, 0, target_), ActionStatus::Done);
    // An item cast sends its effects and the projectile as a spell does, but no feedback line and
    // no triggers. Opcode 18 has target type 9 and is missing here.
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{1, c, c, 12}, {26, c, c, 0}, {1, target_->id, c, 17}}));
    EXPECT_EQ(wand->charges[0], 5);
    sent_.all.clear();
    EXPECT_EQ(caster_->CastItemAbilityAtPoint(*wand, 0, {150, 150}), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(26), 1u);
    sent_.all.clear();
    // An ability of type 0, one past the table, and a missing target.
    EXPECT_EQ(caster_->CastItemAbilityAtObject(*wand, 1, target_), ActionStatus::Failed);
    EXPECT_EQ(caster_->CastItemAbilityAtObject(*wand, 2, target_), ActionStatus::Failed);
    EXPECT_EQ(caster_->CastItemAbilityAtObject(*wand, 0, nullptr), ActionStatus::Failed);
    EXPECT_TRUE(sent_.all.empty());
}

// A use through the creature's own item use spends what it used: a stacked
// item one unit (its last unit leaves the slot), a charged item one charge
// of the ability (it stays when it has none left). The cast alone spends
// nothing (above).
TEST_F(SpellCastingTest, AnItemUseSpendsAUnitOfAStackOrAChargeOfTheAbility) {
    ItemAbilityValues ability;
    ability.effects = {FeatureRecord(12, 1)};
    ItemValues potion;
    potion.maxStack = 5;
    potion.abilities = {ability};
    WriteItem("DRAUGHT", potion);
    ItemValues wand;
    // The draught already holds its own copy of the ability, so this change reaches only the rod.
    ability.maxCharges = 5;
    wand.abilities = {ability};
    WriteItem("ROD", wand);
    constexpr std::int16_t PotionSlot = 15;
    constexpr std::int16_t WandSlot = 16;
    ASSERT_EQ(caster_->AddToSlot(ItemInstance::ConstructFromValues(ResourceName("DRAUGHT"), 0, 2, 0, 0, 0),
                                 PotionSlot),
              nullptr);
    ASSERT_EQ(caster_->AddToSlot(ItemInstance::ConstructFromValues(ResourceName("ROD"), 0, 1, 0, 0, 0), WandSlot),
              nullptr);
    struct Case {
        const char* what;
        std::int16_t slot;
        // The item's first charges after the use; -1: the slot is empty.
        std::int32_t chargesAfter;
    };
    // The rows run in order on the same items. The draught starts with two units held in
    // charges[0]: the first use leaves 1 and the second empties the slot. The rod starts with one
    // charge, drops to 0 and stays in its slot.
    const Case cases[] = {
        {"the first of two draughts", PotionSlot, 1},
        {"the last draught", PotionSlot, -1},
        {"the rod's last charge", WandSlot, 0},
    };
    for (const Case& use : cases) {
        SCOPED_TRACE(use.what);
        const ActionStatus status = caster_->UseItemAbility(use.slot, 0, target_, target_->position);
        EXPECT_EQ(status, ActionStatus::Done);
        const ItemInstance* left = caster_->GetItem(use.slot);
        if (use.chargesAfter < 0) {
            EXPECT_EQ(left, nullptr) << "the last unit left the slot";
        } else {
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(left->charges[0], use.chargesAfter);
        }
    }
    // The second row emptied this slot, so using it again must fail instead of touching the item
    // that was there.
    EXPECT_EQ(caster_->UseItemAbility(PotionSlot, 0, target_, target_->position), ActionStatus::Failed)
        << "nothing left to use";
}

}  // namespace
}  // namespace wf::test
