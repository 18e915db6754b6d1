// The kinds of opcodes 214 to 235: the ability list and the visual effect,
// the level loss and its cure, the sleep below a threshold, the absorbing
// layers, the creature filter, the group removals and block counts, the
// short jump, the flag glow, the remaining time, the triggered effect, the
// indexed values, the party slot screen and the push or pull timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "authoring/item_spell_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_list.h"
#include "effects/periodic_timer.h"
#include "effects/refused_effect_list.h"
#include "engine/resource_types.h"
#include "resource_kinds_fixture.h"
#include "screens/numbered_screens.h"
#include "support/level_loss_tables.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace D = EffectKindConstants::DerivedOffset;
// T1 marks the effects put into the timed list here and T2 mostly those of the equipped list,
// though several tests give T2 effects to the timed list as well.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

class SpellKindsTest : public ResourceKindsTest {
protected:
    // A spell whose abilities need the levels; ability i has target kind
    // i + 1 (the first of the two bytes the entry copies).
    void WriteSpell(std::string_view name, std::int32_t nameRef,
                    std::initializer_list<std::uint16_t> levels) {
        SpellValues spell;
        spell.nameRef = nameRef;
        // Counting up from 1 lets a test tell from the first ability byte which ability of the
        // spell was chosen. The caller has to call Refresh after its last spell.
        std::uint8_t kind = 1;
        for (const std::uint16_t level : levels) {
            SpellAbilityValues ability;
            ability.minimumLevel = level;
            ability.targetKind = kind++;
            spell.abilities.push_back(ability);
        }
        folder_.Write(name, ResourceType::Spl, BuildSpell(spell));
    }
};

// ---- 214: the ability list.
TEST_F(SpellKindsTest, AbilityListOfTheKnownSpells) {
    WriteSpell("SPWI201", 501, {1, 5, 3});
    WriteSpell("SPWI202", 502, {6});
    WriteSpell("SPWI203", 503, {1, 2});
    Refresh();
    // NOSPELL has no file and must be passed over without ending the walk, as the spells after it
    // are still expected. The finished list keeps the order of the known spells.
    target_->knownSpells = {ResourceName("SPWI201"), ResourceName("NOSPELL"), ResourceName("SPWI202"),
                            ResourceName("SPWI203")};
    struct Case {
        std::uint16_t level;
        std::vector<std::int32_t> nameRefs;
        // Shows the ability taken from SPWI203, whose requirements are 1 and 2: level 4 reaches
        // the second, level 0 the first.
        std::uint8_t lastKind;
    };
    // At level 4 SPWI202, which needs 6, is left out. Level 0 still gives both other spells with
    // their first ability, so it does not empty the list although they require level 1.
    for (const Case& c : {Case{4, {501, 503}, 2}, Case{0, {501, 503}, 1}}) {
        SCOPED_TRACE(c.level);
        target_->currentStats.levelFirst = c.level;
        GetWorld().actionBar.SetLayout(0);
        // Param2 1 takes the creature's known spells; 0, used in the next test, takes the table
        // named by the resource.
        std::unique_ptr<Effect> effect = EffectBodyBuilder(214).Param2(1).Make();
        AssertionWatch quiet;
        effect->Apply(*target_);
        EXPECT_EQ(effect->finished, 1);
        ASSERT_NE(target_->specialAbilityList, nullptr);
        std::vector<std::int32_t> refs;
        for (const auto& entry : *target_->specialAbilityList) {
            refs.push_back(entry->nameRef);
            EXPECT_EQ(entry->nameRef2, entry->nameRef);
            EXPECT_EQ(entry->ability.word, 0);
            // Spells taken from the known list get type 3. Entries from a table carry the number
            // of their own row instead, 7 in the next test.
            EXPECT_EQ(entry->ability.typeCode, 3);
            EXPECT_EQ(entry->flagB, 0);
            EXPECT_EQ(entry->count, 1);
            EXPECT_EQ(entry->value, -1);
        }
        EXPECT_EQ(refs, c.nameRefs);
        // Requirements 1, 5, 3 at level 4: the walk stops at 5 and keeps the first.
        EXPECT_EQ(target_->specialAbilityList->front()->ability.abilityBytes[0], 1);
        EXPECT_EQ(target_->specialAbilityList->back()->ability.abilityBytes[0], c.lastKind);
    }
}

TEST_F(SpellKindsTest, AbilityListOfATable) {
    WriteSpell("SPWI301", 601, {1});
    // The name stands in lower case in the table and must still match SPWI301. The last column is
    // the type the entry receives.
    folder_.Write("ABLIST", ResourceType::TextTable,
                  std::string("2DA V1.0\n0\n   SPELL TYPE\nA  spwi301 7\n"));
    Refresh();
    target_->currentStats.levelFirst = 1;
    // The bar shows the page of the selected creature, so the target has to be the only one
    // selected before the effect is applied.
    GetWorld().selection.ClearMembers();
    target_->Select();
    std::unique_ptr<Effect> table = EffectBodyBuilder(214).Param2(0).Resource("ABLIST").Make();
    table->Apply(*target_);
    ASSERT_NE(target_->specialAbilityList, nullptr);
    ASSERT_EQ(target_->specialAbilityList->size(), 1U);
    EXPECT_EQ(target_->specialAbilityList->front()->ability.typeCode, 7);
    EXPECT_EQ(target_->specialAbilityList->front()->ability.spellName, ResourceName("SPWI301"));
    // The bar's choice page of the selected creature offers the list.
    const ActionBar& bar = GetWorld().actionBar;
    EXPECT_EQ(bar.mode, 111);
    ASSERT_NE(bar.GetChoiceList(), nullptr);
    ASSERT_EQ(bar.GetChoiceList()->size(), 1U);
    // The bar's entry takes its name, type and text from the ability list: SPWI301, 7 and the
    // spell's name reference 601.
    EXPECT_EQ(bar.GetChoiceList()->front().ability.name, ResourceName("SPWI301"));
    EXPECT_EQ(bar.GetChoiceList()->front().ability.key1, 7);
    EXPECT_EQ(bar.GetChoiceList()->front().textId, 601);

    // The reserved name leaves the list; a missing table empties it.
    EffectBodyBuilder(214).Param2(0).Resource(C::NoAbilityTable).Make()->Apply(*target_);
    // Still the one entry from before, so the reserved name differs from a table that cannot be
    // found, which replaces the list with an empty one.
    EXPECT_EQ(target_->specialAbilityList->size(), 1U);
    std::unique_ptr<Effect> missing = EffectBodyBuilder(214).Param2(0).Resource("NOTABLE").Make();
    missing->Apply(*target_);
    ASSERT_NE(target_->specialAbilityList, nullptr);
    // The list object exists but holds nothing; a null pointer would not be the same result.
    EXPECT_TRUE(target_->specialAbilityList->empty());
    EXPECT_EQ(missing->finished, 1);
    // The emptied list leaves the bar's page empty.
    EXPECT_EQ(bar.mode, 111);
    EXPECT_TRUE(bar.GetChoiceList() == nullptr || bar.GetChoiceList()->empty());
}

// ---- 215: the visual effect.
TEST_F(StatKindsTest, VisualEffectByPlacement) {
    struct Case {
        // Placement 0 sends the visual once and ends, 1 attaches it to the creature and stays. The
        // unknown 7 stays too, but neither sends nor attaches anything.
        std::uint32_t placement;
        bool placed;
        bool dead;
        // Placement 0 also ends on a dead creature, but without a message. On a creature in no
        // area, the row with placement 2 stays and sends nothing.
        bool finishes;
        std::size_t messages;
        bool attached;
    };
    for (const Case c : {Case{0, true, false, true, 1, false}, Case{2, false, false, false, 0, false},
                         Case{1, true, false, false, 0, true}, Case{0, true, true, true, 0, false},
                         Case{7, true, false, false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.placement << " " << c.placed << " " << c.dead);
        target_->area = c.placed ? area_ : nullptr;
        target_->died = c.dead ? 1 : 0;
        target_->currentStats.stateFlags = c.dead ? C::StateBit::DeadLike : 0;
        // The attached name and the sent messages are cleared for each row, so that a result of
        // the row before cannot satisfy the checks.
        target_->attachedVisual = ResourceName();
        sent_.Clear();
        std::unique_ptr<Effect> effect =
            EffectBodyBuilder(215).Param2(c.placement).Resource("SPARKLE").Make();
        AssertionWatch quiet;
        effect->Apply(*target_);
        EXPECT_EQ(effect->finished, c.finishes ? 1 : 0);
        EXPECT_EQ(sent_.CountKind(86), c.messages);
        EXPECT_EQ(target_->attachedVisual == ResourceName("SPARKLE"), c.attached);
    }
    target_->area = area_;
}

// ---- 216 and 224: the level loss and its cure.
class LevelLossTest : public ResourceKindsTest {
protected:
    LevelLossTest() {
        ObjectSpecifier identity = *target_->GetIdentity();
        identity.classCode = 2;
        target_->SetIdentity(identity, 1, 1);
        // A pass works with this copy of the identity, so the tests that run passes set both.
        // Those that call Apply directly change only the identity itself.
        target_->passIdentity = identity;
        target_->record.levels[0] = 5;
        target_->hitPoints = 40;
    }
    // A loss of the levels with its admission values already stored.
    std::unique_ptr<Effect> Loss(std::int32_t levels, std::int32_t hitPoints, std::int32_t experience) const {
        // The two kind values are what admission would store: hit points first, experience four
        // bytes later. Give does not go through that step, so the test chooses the numbers itself.
        return EffectBodyBuilder(216)
            .Param1(levels)
            .Timing(T1)
            .Word(B::KindValues, static_cast<std::uint32_t>(hitPoints))
            .Word(B::KindValues + 4, static_cast<std::uint32_t>(experience))
            .Make(source_->id);
    }
    // The form of the death effect the creature was given, -1 none.
    std::int64_t DeathForm() {
        // A death shows as an effect of opcode 13 in the timed list, with the form in its param2.
        // The first one found counts, so a test has to empty the list between its rows.
        for (const auto& effect : target_->GetTimedEffects().GetEffects()) {
            if (effect->GetOpcode() == 13) {
                return effect->body.Read<std::int32_t>(B::Param2);
            }
        }
        return -1;
    }
};

TEST_F(LevelLossTest, LevelsExperienceAndHitPoints) {
    struct Case {
        const char* name;
        std::int32_t levels;
        std::int16_t hitPoints;
        std::int32_t hitPointsLost;
        std::uint16_t levelAfter;
        std::int16_t hitPointsAfter;
        std::int64_t deathForm;
    };
    // Losing 2 of 5 levels leaves 3 and takes 6 of 40 hit points. Losing 9 leaves level 0 and
    // kills without touching the hit points. With 3 hit points, 5 lost give -2 and the death form,
    // 15 lost give -12 and the kill form.
    for (const Case& c :
         {Case{"two levels", 2, 40, 6, 3, 34, -1},
          Case{"more than every level", 9, 40, 6, 0, 40, C::LevelLossKillForm},
          Case{"three hit points and five lost", 1, 3, 5, 4, -2, C::LevelLossDeathForm},
          Case{"three hit points and fifteen lost", 1, 3, 15, 4, -12, C::LevelLossKillForm}}) {
        SCOPED_TRACE(c.name);
        // A loss or a death effect left over from the row before would act again or be found by
        // DeathForm, so the list starts empty.
        target_->GetTimedEffects().DeleteAll();
        target_->portraitIcons.clear();
        target_->hitPoints = c.hitPoints;
        Give(Loss(c.levels, c.hitPointsLost, 1234));
        AssertionWatch quiet;
        RunEffectPass(*target_, false);
        EXPECT_EQ(target_->currentStats.levelFirst, c.levelAfter);
        EXPECT_EQ(target_->hitPoints, c.hitPointsAfter);
        EXPECT_EQ(DeathForm(), c.deathForm);
        if (c.deathForm == -1) {
            EXPECT_EQ(target_->currentStats.experience, 1234U);
            EXPECT_EQ(target_->portraitIcons, std::vector<std::int32_t>{C::Icon::LevelLoss});
            EXPECT_EQ(CountEffects(*target_, 216), 1U);
            // Later passes lower the levels again but take no more hit points.
            RunEffectPass(*target_, false);
            // A pass starts again from the record's level 5, so the loss lowers it to 3 anew. Hit
            // points are not rebuilt and must be taken once: a second time would give 28 and not
            // 34.
            EXPECT_EQ(target_->currentStats.levelFirst, c.levelAfter);
            EXPECT_EQ(target_->hitPoints, c.hitPointsAfter);
        } else {
            // A loss that kills removes itself as well, so it cannot give the creature a second
            // death effect at the next pass.
            EXPECT_EQ(CountEffects(*target_, 216), 0U);
        }
    }
}

TEST_F(LevelLossTest, ASplitCreatureLosingItsFirstClassLevelsDies) {
    // Class 7 split with its first class 1 (origin flag 0x8); class 1's
    // level lies in the second level field, class 2's in the first.
    ObjectSpecifier identity = *target_->GetIdentity();
    identity.classCode = 7;
    target_->SetIdentity(identity, 1, 1);
    target_->passIdentity = identity;
    target_->classOriginFlags = 0x8;
    target_->record.levels[0] = 6;
    target_->record.levels[1] = 3;
    // The first class has 3 levels: losing 2 leaves 1 and the creature lives, losing 3 leaves none
    // and it dies, although the other class still has its 6 levels.
    for (const auto& [levels, dies] : {std::pair<std::int32_t, bool>{2, false}, {3, true}}) {
        SCOPED_TRACE(levels);
        target_->GetTimedEffects().DeleteAll();
        // No hit points are taken, so a death here can only come from the levels.
        Give(Loss(levels, 0, 0));
        AssertionWatch quiet;
        RunEffectPass(*target_, false);
        EXPECT_EQ(DeathForm(), dies ? C::LevelLossKillForm : -1);
        if (!dies) {
            EXPECT_EQ(target_->currentStats.GetClassLevel(7, 1), 1);
            // The second class keeps its 6 levels: the loss falls on the first class alone.
            EXPECT_EQ(target_->currentStats.GetClassLevel(7, 2), 6);
        }
    }
}

TEST_F(LevelLossTest, BlockedLossWaits) {
    // The block must hold back both the levels and the hit points while leaving the effect in its
    // list, so that it can still act once the block is gone.
    target_->levelLossBlock = 1;
    Give(Loss(2, 6, 0));
    RunEffectPasses(*target_, 2);
    EXPECT_EQ(target_->currentStats.levelFirst, 5);
    EXPECT_EQ(target_->hitPoints, 40);
    EXPECT_EQ(CountEffects(*target_, 216), 1U);
}

TEST_F(LevelLossTest, SpellSlotsWithoutSlotsStayUntouched) {
    CreatureDerivedStats& stats = target_->currentStats;
    // Apply is called without a pass, so the level and slots it works on are set by hand in the
    // current block.
    stats.levelFirst = 5;
    stats.nineLevelSlots[0].slotCount = 0;
    stats.nineLevelSlots[1].slotCount = 3;
    stats.nineLevelSlots[1].slotCountNow = 2;
    stats.sevenLevelSlots[6].slotCount = 0;
    std::unique_ptr<Effect> loss = Loss(1, 0, 0);
    AssertionWatch quiet;
    loss->Apply(*target_);
    // The rules give no slots at the lower level: the second level's counts
    // move by the same difference; the empty first level stays empty.
    EXPECT_EQ(stats.nineLevelSlots[0].slotCount, 0);
    EXPECT_EQ(stats.nineLevelSlots[1].slotCount, 0);
    // The total falls by 3, from 3 to 0. The same difference would take the second count from 2 to
    // -1, so it is held at 0.
    EXPECT_EQ(stats.nineLevelSlots[1].slotCountNow, 0);
    EXPECT_EQ(stats.sevenLevelSlots[6].slotCount, 0);
}

TEST_F(LevelLossTest, SkillPointsOnePerSkillPerSweep) {
    // The derived offsets of the seven skills in the order the points are taken. Offset 56 gets a
    // settled value of 0 below and must therefore be skipped, which leaves six skills to share the
    // loss.
    constexpr std::array<std::uint16_t, 7> Skills = {54, 56, 58, 60, 116, 120, 124};
    struct Case {
        std::uint8_t classCode;
        std::uint16_t kitHigh;
        // What each skill loses (the second shows 0 in the settled block).
        std::array<std::int64_t, 7> lost;
    };
    // Two levels of the skill class: 30 points with kit 0x40000 (5 a skill
    // over six skills), 50 without a kit (the first two sweeps' leftovers
    // from the front); class code 20: 20 points over its three rooms.
    for (const Case& c : {Case{4, 4, {5, 0, 5, 5, 5, 5, 5}}, Case{4, 0, {9, 0, 9, 8, 8, 8, 8}},
                          Case{20, 0, {4, 0, 4, 3, 3, 3, 3}}}) {
        SCOPED_TRACE(testing::Message() << int{c.classCode} << " " << c.kitHigh);
        ObjectSpecifier identity = *target_->GetIdentity();
        identity.classCode = c.classCode;
        target_->SetIdentity(identity, 1, 1);
        // The upper half of the kit value: 4 here is kit 0x40000.
        target_->kitHigh = c.kitHigh;
        target_->kitLow = 0;
        target_->currentStats.levelFirst = 5;
        // The losses are added to this block, so it has to be empty for each row or the numbers of
        // the row before would be counted in.
        target_->additiveStats.Reset();
        for (const std::uint16_t offset : Skills) {
            // The settled 10 is more than the largest loss of 9, so no skill runs out during the
            // sweeps and the shares stay even.
            WriteDerivedField(target_->alternativeStats, offset, offset == 56 ? 0 : 10);
        }
        std::unique_ptr<Effect> loss = Loss(2, 0, 0);
        AssertionWatch quiet;
        loss->Apply(*target_);
        for (std::size_t skill = 0; skill < Skills.size(); ++skill) {
            // A loss is a negative bonus; the settled values themselves are not what is checked.
            EXPECT_EQ(ReadDerivedField(target_->additiveStats, Skills[skill]), -c.lost[skill])
                << Skills[skill];
        }
    }
}

// The lowered levels' hit threshold and first rating against their base
// bytes, and the level ratings of class codes 5, 12 and 18; other class
// codes keep those two skills.
TEST_F(LevelLossTest, ThresholdAndRatingsOfTheLoweredLevels) {
    // The lists are read by level, starting at 1. A creature going from 5 to 3 uses the third
    // entries: threshold 17, rating A 300 and rating B 31.
    LevelLossTableValues tables;
    tables.classKeys = {"WARRIOR", "MINSTREL", "STRIDER", "PRIEST"};
    tables.hitThresholdByLevel = {19, 18, 17, 16, 15};
    tables.ratingPerLevel = 3;
    tables.ratingAByLevel = {10, 20, 300, 40, 50};
    tables.ratingBByLevel = {11, 21, 31, 41, 51};
    WriteLevelLossTables(folder_, tables);
    // The order matters: the files are written, the resources refreshed, and only then can the
    // world load the tables from them.
    Refresh();
    LoadLevelLossTables(GetWorld());
    struct Case {
        std::uint8_t classCode;
        // Expected at offset 56, where class codes 12 and 18 get rating B less the base: 31 - 6 =
        // 25.
        std::int64_t percentRating3;
        // Expected at offset 60, where class code 5 gets the low byte of rating A less the base:
        // 44 - 4 = 40.
        std::int64_t percentRating5;
    };
    // At level 3: rating A 300 is read as its low byte, 44.
    for (const Case& c : {Case{2, 0, 0}, Case{5, 0, 44 - 4}, Case{12, 31 - 6, 0}, Case{18, 31 - 6, 0}}) {
        SCOPED_TRACE(int{c.classCode});
        ObjectSpecifier identity = *target_->GetIdentity();
        identity.classCode = c.classCode;
        target_->SetIdentity(identity, 1, 1);
        target_->classOriginFlags = 0;
        target_->additiveStats.Reset();
        // A negative base checks the sign: read as an unsigned byte, -3 would be 253 and the bonus
        // far below zero.
        WriteSourceOf(*target_, D::HitThreshold, -3);
        WriteSourceOf(*target_, C::DerivedOffset::PercentRating1, 30);
        WriteSourceOf(*target_, 56, 6);
        WriteSourceOf(*target_, 60, 4);
        CreatureDerivedStats& stats = target_->currentStats;
        // All three level fields are set to 5, so the result does not depend on which of them a
        // class code reads.
        stats.levelFirst = stats.levelSecond = stats.levelThird = 5;
        std::unique_ptr<Effect> loss = Loss(2, 0, 0);
        AssertionWatch quiet;
        loss->Apply(*target_);
        // The threshold at level 3 less a base of -3 read with its sign.
        EXPECT_EQ(Bonus(D::HitThreshold), 17 + 3);
        // Three a level over three levels, taken from the base of 30.
        EXPECT_EQ(Bonus(C::DerivedOffset::PercentRating1), 30 - 9);
        EXPECT_EQ(Bonus(56), c.percentRating3);
        EXPECT_EQ(Bonus(60), c.percentRating5);
    }
}

TEST_F(LevelLossTest, LossAndCureThroughAdmission) {
    // Admitted through the creature: the admission stores the hit points
    // and experience once; the cure takes every loss away and the levels
    // come back at the next pass.
    std::unique_ptr<Effect> loss = EffectBodyBuilder(216).Param1(2).Timing(T1).Make(source_->id);
    target_->AddEffect(std::move(loss), TimedEffectListSelector, 1, 1);
    // The second loss goes into the equipped list without admission, so the cure has to clear both
    // lists.
    target_->GetEquippedEffects().AddTail(EffectBodyBuilder(216).Param1(1).Timing(T2).Make(source_->id));
    AssertionWatch quiet;
    RunEffectPass(*target_, false);
    // Both losses count in the same pass: 5 - 2 - 1 = 2.
    EXPECT_EQ(target_->currentStats.levelFirst, 2);
    Give(EffectBodyBuilder(224).Timing(T1).Make());
    // The cure and the losses are gone after this pass. The level is checked one pass later, when
    // the current block has been built without them.
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 216), 0U);
    EXPECT_EQ(CountEffects(*target_, 224), 0U);
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.levelFirst, 5);
}

// ---- 217 to 230.
TEST_F(StatKindsTest, ThresholdSleepLayersAndFilter) {
    // The limit is 20 hit points: 19 sends the sleep, 20 does not. The effect ends in either case.
    for (const auto& [hitPoints, sleeps] : {std::pair<std::int16_t, bool>{19, true}, {20, false}}) {
        target_->hitPoints = hitPoints;
        sent_.Clear();
        std::unique_ptr<Effect> sleep = EffectBodyBuilder(217).Make();
        sleep->Apply(*target_);
        EXPECT_EQ(sleep->finished, 1);
        EXPECT_EQ(sent_.CountKind(1), sleeps ? 1U : 0U);
    }
    // Without layers the effect ends at once and leaves the field at 0, so it cannot stay on the
    // creature as an empty shield.
    std::unique_ptr<Effect> none = EffectBodyBuilder(218).Param1(0).Make();
    none->Apply(*target_);
    EXPECT_EQ(none->finished, 1);
    EXPECT_EQ(Current(D::AbsorbLayers), 0);

    Give(EffectBodyBuilder(218).Param1(3).Timing(T2).Make());
    // Param2 4 filters by race and takes the low byte of param1, so 0x107 asks for race 7. The
    // unknown filter 9 below still gives an entry, one that matches any creature.
    Give(EffectBodyBuilder(219).Param1(0x107).Param2(4).Timing(T2).Make());
    Give(EffectBodyBuilder(219).Param1(1).Param2(9).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(D::AbsorbLayers), 3);
    EXPECT_NE(std::find(target_->portraitIcons.begin(), target_->portraitIcons.end(), C::Icon::AbsorbLayers),
              target_->portraitIcons.end());
    // One colour override for each colour location, all from the single effect of opcode 218.
    EXPECT_EQ(target_->currentStats.colorOverrides.GetCount(), CreatureColourLocationCount);
    const auto& filters = target_->currentStats.specifierValuesC.GetRecords();
    ASSERT_EQ(filters.size(), 2U);
    ObjectSpecifier race = ObjectSpecifier::Any;
    race.race = 7;
    EXPECT_EQ(filters[0]->specifier, race);
    EXPECT_EQ(filters[0]->value, 2);
    EXPECT_EQ(filters[1]->specifier, ObjectSpecifier::Any);
    // Leaving, the layers play their sound.
    sent_.Clear();
    // Removing through the list lets the effect do its leaving work, the sound and the colours to
    // be redrawn. The last three arguments do not narrow the removal here.
    target_->GetTimedEffects().RemoveByOpcode(*target_, 218, nullptr, -1, ResourceName());
    EXPECT_EQ(sent_.CountKind(33), 1U);
    EXPECT_TRUE(target_->colourOverridesDirty);
}

TEST_F(StatKindsTest, GroupRemovals) {
    struct Case {
        std::uint16_t opcode;
        std::size_t groupField;
        // Opcodes 220 and 221 take what has power 3 or less and leave 4. Opcodes 229 and 230 take
        // one source only: the effect of power 3 goes, the weaker one of power 1 stays, and so
        // does power 4, which is above the limit.
        std::vector<std::uint32_t> powersLeft;
    };
    // Group 5 effects of powers 1, 3 and 4 in each list, plus one of group 6.
    for (const Case& c : {Case{220, B::PrimaryGroup, {4}}, Case{221, B::SecondaryGroup, {4}},
                          Case{229, B::PrimaryGroup, {1, 4}}, Case{230, B::SecondaryGroup, {1, 4}}}) {
        SCOPED_TRACE(c.opcode);
        target_->GetTimedEffects().DeleteAll();
        target_->GetEquippedEffects().DeleteAll();
        for (const std::uint32_t power : {1U, 3U, 4U}) {
            // Power 1 has a source of its own, while powers 3 and 4 share a name. The power 4
            // effect therefore shows that the limit still holds within the chosen source.
            const auto sourced = [&](std::uint32_t timing, const char* name) {
                return EffectBodyBuilder(0)
                    .Power(power)
                    .Word(c.groupField, 5)
                    .Timing(timing)
                    .SourceKind(1)
                    .SourceName(power == 1 ? "WEAKER" : name);
            };
            target_->GetTimedEffects().AddTail(sourced(T1, "STRONG").Make());
            target_->GetEquippedEffects().AddTail(sourced(T2, "STRONG").Make());
        }
        // Same list and a low power but another group, so it must survive. It is the one extra
        // effect in the last count below.
        target_->GetTimedEffects().AddTail(
            EffectBodyBuilder(0).Power(1).Word(c.groupField, 6).Timing(T1).Make());
        // Cleared first, so that finding it set proves the removal asked for the appearance to be
        // rebuilt.
        target_->appearanceDirty = false;
        std::unique_ptr<Effect> removal = EffectBodyBuilder(c.opcode).Param1(3).Param2(5).Make();
        removal->Apply(*target_);
        EXPECT_EQ(removal->finished, 1);
        EXPECT_TRUE(target_->appearanceDirty);
        for (EffectList* list : {&target_->GetTimedEffects(), &target_->GetEquippedEffects()}) {
            std::vector<std::uint32_t> left;
            for (const auto& effect : list->GetEffects()) {
                if (effect->body.Read<std::uint32_t>(c.groupField) == 5) {
                    left.push_back(effect->body.Read<std::uint32_t>(B::Power));
                }
            }
            EXPECT_EQ(left, c.powersLeft);
        }
        EXPECT_EQ(target_->GetTimedEffects().GetCount(), c.powersLeft.size() + 1);
    }
}

TEST_F(StatKindsTest, BlockCountsUntilUsedUp) {
    struct Case {
        std::uint16_t opcode;
        // A member pointer, so one loop can check the list each opcode fills.
        KeyPairList CreatureDerivedStats::*list;
        std::int32_t icon;
    };
    for (const Case& c : {Case{223, &CreatureDerivedStats::keyPairsA, C::Icon::GroupBlock},
                          Case{226, &CreatureDerivedStats::keyPairsB, C::Icon::GroupBlock},
                          Case{227, &CreatureDerivedStats::keyPairsC, C::Icon::Protected},
                          Case{228, &CreatureDerivedStats::keyPairsD, C::Icon::Protected}}) {
        SCOPED_TRACE(c.opcode);
        target_->GetTimedEffects().DeleteAll();
        target_->portraitIcons.clear();
        // Param1 is the count left and param2 the group: the pass turns them into the value 2
        // under the key 44.
        Effect* block = Give(EffectBodyBuilder(c.opcode).Param1(2).Param2(44).Timing(T2).Make());
        RunEffectPass(*target_, false);
        const auto& pairs = (target_->currentStats.*c.list).GetRecords();
        ASSERT_EQ(pairs.size(), 1U);
        EXPECT_EQ(pairs[0]->key, 44);
        EXPECT_EQ(pairs[0]->value, 2);
        EXPECT_EQ(target_->portraitIcons, std::vector<std::int32_t>{c.icon});
        // Sets the count to used up without a refusal. The next pass must then drop the effect and
        // leave no pair behind.
        block->body.Write<std::int32_t>(B::Param1, 0);
        RunEffectPass(*target_, false);
        EXPECT_EQ(CountEffects(*target_, c.opcode), 0U);
        EXPECT_EQ((target_->currentStats.*c.list).GetCount(), 0U);
    }
}

TEST_F(StatKindsTest, BlockCountsRefuseAtAdmissionAndWearDown) {
    struct Case {
        std::uint16_t opcode;
        std::size_t groupField;
        // Opcodes 227 and 228 block the same two groupings as 223 and 226 and are recorded under
        // those numbers, not their own.
        std::int32_t protectionOpcode;
        // The refusal lowers the counts of the 223 and 226 effects only.
        bool wearsDown;
    };
    for (const Case& c : {Case{223, B::PrimaryGroup, 223, true}, Case{226, B::SecondaryGroup, 226, true},
                          Case{227, B::PrimaryGroup, 223, false}, Case{228, B::SecondaryGroup, 226, false}}) {
        SCOPED_TRACE(c.opcode);
        target_->GetTimedEffects().DeleteAll();
        target_->refusedEffects.DeleteAll();
        Effect* block = Give(EffectBodyBuilder(c.opcode).Param1(2).Param2(5).Timing(T2).Make());
        // Admission looks at the lists a pass builds, so the block has no force until this pass
        // has run.
        RunEffectPass(*target_, false);
        std::unique_ptr<Effect> incoming = MakeEffect(0);
        incoming->body.Write<std::uint32_t>(c.groupField, 5);
        EXPECT_EQ(Admit(*incoming), 0);
        ASSERT_EQ(target_->refusedEffects.GetCount(), 1U);
        EXPECT_EQ(target_->refusedEffects.GetRecords().front()->protectionOpcode, c.protectionOpcode);
        // The refusal itself only makes a record. The count goes down when the records are
        // processed.
        target_->refusedEffects.Process(*target_);
        // Read before the next pass, because a block with nothing left is removed there and the
        // pointer would no longer be valid.
        const std::int32_t left = block->body.Read<std::int32_t>(B::Param1);
        EXPECT_EQ(left < 2, c.wearsDown);
        RunEffectPass(*target_, false);
        EXPECT_EQ(CountEffects(*target_, c.opcode), left <= 0 ? 0U : 1U);
        // Once the block is used up, the pass has also emptied its list, so the same kind of
        // effect gets in.
        if (left <= 0) {
            std::unique_ptr<Effect> later = MakeEffect(0);
            later->body.Write<std::uint32_t>(c.groupField, 5);
            EXPECT_EQ(Admit(*later), 1);
        }
    }
}

TEST_F(StatKindsTest, FlagGlowOnlyForFlaggedEffects) {
    for (const bool flagged : {false, true}) {
        target_->GetTimedEffects().DeleteAll();
        // The two rounds differ only in the flag bit: 0x1 brings the glow, an effect of opcode 50,
        // and its message; 0x2 brings neither. The effect of opcode 225 ends both times.
        target_->GetEquippedEffects().AddTail(
            EffectBodyBuilder(0).Flags(flagged ? 0x1 : 0x2).Timing(T2).Make());
        sent_.Clear();
        std::unique_ptr<Effect> glow = EffectBodyBuilder(225).Make();
        glow->Apply(*target_);
        EXPECT_EQ(glow->finished, 1);
        EXPECT_EQ(CountEffects(*target_, 50), flagged ? 1U : 0U);
        EXPECT_EQ(sent_.CountKind(33), flagged ? 1U : 0U);
        target_->GetEquippedEffects().DeleteAll();
    }
}

// ---- 222: the short jump.
class JumpTest : public ResourceKindsTest {
protected:
    JumpTest() {
        // Columns 1 to 6 of rows 1 to 3 are open, apart from the wall at column 3, row 2. These
        // are the limits the test checks.
        SearchArt art;
        // 8 x 5 cells, walls around and one wall cell in the middle.
        art.rows = {"########", "#......#", "#..#...#", "#......#", "########"};
        folder_.Write("JUMPSR", ResourceType::SearchMap, BuildSearchBitmap(art));
        Refresh();
        area_->searchMap.Load(area_, "JUMPSR");
    }
    // The map was loaded into the fixture's area by hand, so it is unloaded by hand before the
    // base class takes the fixture down.
    ~JumpTest() override { area_->searchMap.Unload(); }
};

TEST_F(JumpTest, TheJumpLandsOnAFreeCellInsideTheArea) {
    // With param1 0 and a free cell as the target, the creature lands exactly on the point.
    std::unique_ptr<Effect> still = EffectBodyBuilder(222).Param1(0).TargetPoint({40, 18}).Make();
    still->Apply(*target_);
    EXPECT_EQ(target_->position, (platform::Point{40, 18}));
    EXPECT_EQ(still->finished, 1);
    // The second point lies far outside the map in both directions, so the landing has to be
    // brought back inside.
    for (const platform::Point aim : {platform::Point{56, 30}, platform::Point{5000, -400}}) {
        SCOPED_TRACE(testing::Message() << aim.x << "," << aim.y);
        for (int jump = 0; jump < 20; ++jump) {
            // Jumps 0, 3, 6 and so on use 0, the others 8. Twenty tries from wherever the last one
            // landed give a bad landing more chances to show.
            EffectBodyBuilder(222).Param1(jump % 3 == 0 ? 0 : 8).TargetPoint(aim).Make()->Apply(*target_);
            const std::int32_t cellX = target_->position.x / SearchCellWidth;
            const std::int32_t cellY = target_->position.y / SearchCellHeight;
            // Walls surround the map, so an open cell has a column from 1 to 6 and a row from 1 to
            // 3. The check after it rules out the wall in the middle.
            ASSERT_TRUE(cellX >= 1 && cellX <= 6 && cellY >= 1 && cellY <= 3);
            EXPECT_FALSE(cellX == 3 && cellY == 2);
        }
    }
}

// ---- 231 to 235.
TEST_F(StatKindsTest, RemainingTimeIndexedValuesAndTriggers) {
    sent_.Clear();
    std::unique_ptr<Effect> time = EffectBodyBuilder(231).Duration(GetWorld().clock.time + 45).Make();
    time->Apply(*target_);
    EXPECT_EQ(time->finished, 1);
    EXPECT_EQ(sent_.CountKind(85), 1U);

    // Indices 89 to 134 are valid and their fields lie four bytes apart: 242 + 4 * 45 = 422. The
    // neighbours 88 and 135 must change no scalar field; -1 marks them.
    for (const auto& [index, offset] :
         {std::pair<std::uint32_t, std::int32_t>{89, 242}, {134, 422}, {88, -1}, {135, -1}}) {
        target_->currentStats.Reset();
        EffectBodyBuilder(233).Param1(77).Param2(index).Make()->Apply(*target_);
        if (offset >= 0) {
            EXPECT_EQ(ReadDerivedField(target_->currentStats, static_cast<std::uint16_t>(offset)), 77)
                << index;
        } else {
            EXPECT_EQ(target_->currentStats.CopyScalarBlock(), CreatureDerivedStats().CopyScalarBlock())
                << index;
        }
    }

    struct TriggerCase {
        std::uint32_t row;
        std::int16_t id;
        std::int32_t value;
        std::uint32_t sourceKind;
        bool nameBlock;
    };
    // Row 10 is not known and falls back to the default trigger with value 0. It still makes an
    // entry.
    for (const TriggerCase c :
         {TriggerCase{2, 16429, 50, 1, true}, TriggerCase{10, C::DefaultEffectTrigger, 0, 1, true},
          TriggerCase{6, 16439, 0x4000, 2, false}}) {
        SCOPED_TRACE(c.row);
        // Both lists collect entries, and the checks expect the entry of this row alone.
        target_->currentStats.triggeredEffectsA.DeleteAll();
        target_->currentStats.namedEntriesA.DeleteAll();
        std::unique_ptr<Effect> trigger = EffectBodyBuilder(232)
                                              .Param1(1)
                                              .Param2(c.row)
                                              .Resource("SPELLA")
                                              .Resource2("SPELLB")
                                              .SourceKind(c.sourceKind)
                                              .SourceName("SPSOURCE")
                                              .Word(B::KindValues, 1)
                                              .Make();
        trigger->Apply(*target_);
        EXPECT_EQ(trigger->finished, 0);
        const auto entries = target_->currentStats.triggeredEffectsA.GetEntries();
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries[0]->trigger.id, c.id);
        EXPECT_EQ(entries[0]->trigger.param, c.value);
        EXPECT_EQ(entries[0]->spell1, ResourceName("SPELLA"));
        EXPECT_EQ(entries[0]->spell2, ResourceName("SPELLB"));
        EXPECT_TRUE(entries[0]->IsOneShot());
        // The entry carries an effect of its own opcode, 232, besides the two spell names.
        EXPECT_EQ(entries[0]->effect->GetOpcode(), 232U);
        // A name entry is made for source kind 1 but not for source kind 2, whatever trigger the
        // row gives.
        EXPECT_EQ(target_->currentStats.namedEntriesA.GetCount(), c.nameBlock ? 1U : 0U);
    }
}

TEST_F(StatKindsTest, PushOrPullTimerKeepsItsSourceNotTheEffect) {
    struct Case {
        std::uint32_t mode;
        std::int16_t timerMode;
        bool fromSource;
    };
    // Odd modes use the target point and even ones the source point; 1 and 2 push, 3 and 4 pull.
    // The unknown 9 acts like 1.
    for (const Case c :
         {Case{1, PeriodicTimerKind6::PushMode, false}, Case{2, PeriodicTimerKind6::PushMode, true},
          Case{3, PeriodicTimerKind6::PullMode, false}, Case{4, PeriodicTimerKind6::PullMode, true},
          Case{9, PeriodicTimerKind6::PushMode, false}}) {
        SCOPED_TRACE(c.mode);
        target_->currentStats.ownedObjects.DeleteAll();
        std::unique_ptr<Effect> push =
            EffectBodyBuilder(235).Param1(12).Param2(c.mode).TargetPoint({10, 20}).SourcePoint({30, 40}).Make(
                c.mode == 4 ? -1 : source_->id);
        AssertionWatch quiet;
        push->Apply(*target_);
        EXPECT_EQ(push->finished, 0);
        const auto& timers = target_->currentStats.ownedObjects.GetTimers();
        ASSERT_EQ(timers.size(), 1U);
        const auto* timer = dynamic_cast<const PeriodicTimerKind6*>(timers.front().get());
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->mode, c.timerMode);
        EXPECT_EQ(timer->strength, 12);
        EXPECT_EQ(timer->pointX, c.fromSource ? 30 : 10);
        const std::int32_t expectedSource = c.mode == 4 ? -1 : source_->id;
        // The timer follows an object only in the modes that start from the source. The source's
        // id is kept in sourceId in the other modes too.
        EXPECT_EQ(timer->objectId, c.fromSource ? expectedSource : -1);
        EXPECT_EQ(timer->sourceId, expectedSource);
        // The timer refers to its effect by key and holds no pointer, so it does not depend on how
        // long the effect lives.
        EXPECT_EQ(timer->makerKey, push->GetOwnedTimerKey());
    }
}

TEST_F(StatKindsTest, PartySlotScreenOnlySelectsAMember) {
    // The screen has to stand in its slot before the effect is applied, since that is where it is
    // looked up.
    app_.App().furtherScreens[PartySlotScreen::ObjectSlot] = std::make_unique<PartySlotScreen>(&app_.App());
    auto* screen = dynamic_cast<PartySlotScreen*>(app_.App().GetScreenObject15());
    ASSERT_NE(screen, nullptr);
    std::unique_ptr<Effect> open =
        EffectBodyBuilder(234).Param1(0x1FF).Param2(0x30002).SourceKind(1).SourceName("SPTITLE").Make();
    // A creature outside the party has no slot to select: with the screen
    // already open, the effect gives no warning (a slot of -1 would).
    AssertionWatch quiet;
    screen->OpenForEffect(0, 0, 0, "");
    // Counted after the screen was opened, so a warning from opening it does not disturb the
    // comparison.
    const int warnings = GetWarningCount();
    open->Apply(*target_);
    EXPECT_EQ(GetWarningCount(), warnings);
    EXPECT_EQ(open->finished, 1);
    // The low byte of 0x1FF arrives as 0xFF, and 0x30002 arrives as 2, its low half.
    EXPECT_EQ(screen->effectFirstValue, 0xFF);
    EXPECT_EQ(screen->effectSecondValue, 2);
    EXPECT_EQ(screen->mode, 3);
    EXPECT_EQ(screen->title, "SPTITLE");
}

}  // namespace
}  // namespace wf::test
