// The spell actions over several ticks: turning, the casting time, the
// approach, opcode 240 in one call, opcode 160 without projectile, a spell
// given by number, and the visual-effect actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "actions/casting_support.h"
#include "casting_fixture.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "support/effect_kind_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// Drives the caster's spell methods directly, one call for each tick, and reads the outcome from
// the returned status and the log of sent messages.
class SpellActionTest : public CastingTest {
protected:
    void SetUp() override {
        // The base class has to run first, since the lines below already use the caster it sets
        // up.
        CastingTest::SetUp();
        SpellValues values;
        values.abilities.push_back(SpellAbilityValues{});
        values.abilities[0].castingSpeed = 3;
        values.abilities[0].effects = {FeatureRecord(12, 2)};
        WriteSpell("SLOW", values);
        // The two spells share one set of values and differ only in casting speed, 3 against 0.
        // SLOW is already written, so this change does not reach it.
        values.abilities[0].castingSpeed = 0;
        WriteSpell("QUICK", values);
        CreatureAnimationFigures figures;
        figures.imageSet = ResourceName("SHOWN");
        figures.footprintSize = 1;
        // The release sequence starts this many ticks before the cast: with a casting time of 30
        // ticks that is tick 26.
        figures.castReleaseTicks = 4;
        const std::uint8_t colours[7] = {};
        caster_->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
    }
    // Turns the caster at once, so that a test about casting does not spend its first step on a
    // turn.
    void Face(Creature& creature, const platform::Point& point) {
        creature.facing = creature.GetDirectionTo(point);
    }
    ActionStatus Run(std::int16_t opcode, const std::string& spell, AreaObject* target) {
        // The whole action is replaced, so nothing is carried over from the one before. Tests that
        // give a spell by number or cast at a point fill in the action themselves and begin with
        // Step.
        caster_->currentAction = ScriptAction();
        caster_->currentAction.opcode = opcode;
        caster_->currentAction.firstString = spell;
        caster_->actionTicks = 0;
        return Step(target);
    }
    // One more step of the current action, then its messages run.
    ActionStatus Step(AreaObject* target) {
        const std::int16_t opcode = caster_->currentAction.opcode;
        // The opcode picks the method: 114 and 319 take their place from the action's point and
        // ignore the target, 160 has a method of its own, and the others cast on the object.
        const ActionStatus status = opcode == 114 || opcode == 319 ? caster_->SpellActionAtPoint()
                                    : opcode == 160                ? caster_->SpellActionOnArea(target)
                                                                   : caster_->SpellActionOnObject(target);
        Pump();
        // The casting time is measured by this counter, so the helper advances it after each call.
        // The first call therefore runs at tick 0.
        ++caster_->actionTicks;
        return status;
    }
};

TEST_F(SpellActionTest, CastingSpeedThreeConjuresReleasesAndCastsOnTick30) {
    Face(*caster_, target_->position);
    std::vector<std::int16_t> sequences;
    ActionStatus status = Run(113, "SLOW", target_);
    sequences.push_back(caster_->currentSequence);
    for (int tick = 1; tick <= 30 && status == ActionStatus::Running; ++tick) {
        status = Step(target_);
        sequences.push_back(caster_->currentSequence);
    }
    // The call at tick 0 and the thirty after it make 31 entries. The loop stops as soon as the
    // status changes, so a cast that went out early would leave fewer.
    ASSERT_EQ(sequences.size(), 31u);
    EXPECT_EQ(status, ActionStatus::Done);
    // A casting speed of 3 takes 30 ticks, and the release begins 4 ticks before the end. Ticks 0
    // to 25 show the casting sequence, 26 to 30 the release.
    for (std::size_t tick = 0; tick <= 25; ++tick) {
        EXPECT_EQ(sequences[tick], CastSequence) << tick;
    }
    for (std::size_t tick = 26; tick <= 30; ++tick) {
        EXPECT_EQ(sequences[tick], CastReleaseSequence) << tick;
    }
    EXPECT_EQ(sent_.CountKind(26), 1u);
    EXPECT_EQ(sent_.CountKind(50), 2u);
    // The release is counted once although its sequence lasts five ticks, and castingStarted is
    // back at 0 when the cast ends.
    EXPECT_EQ(caster_->castReleases, 1);
    EXPECT_EQ(caster_->castingStarted, 0);
}

TEST_F(SpellActionTest, Opcode113TurnsFirstAnd240CastsInTheSameCall) {
    // There are 16 directions, so adding 8 gives the opposite one and the remainder keeps it in
    // range: 3 becomes 11, and 12 becomes 4.
    caster_->facing = static_cast<std::int16_t>((caster_->GetDirectionTo(target_->position) + 8) % 16);
    EXPECT_EQ(Run(113, "QUICK", target_), ActionStatus::Running);
    // The first step sends only the turn and casts nothing. QUICK has no casting time, so the
    // second step can already finish.
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{41, caster_->id, caster_->id, 0}}));
    EXPECT_EQ(Step(target_), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(26), 1u);
    sent_.all.clear();
    caster_->facing = static_cast<std::int16_t>((caster_->facing + 8) % 16);
    // SLOW needs 30 ticks under opcode 113. Here the turn goes out first and the cast follows in
    // the same call, without waiting.
    EXPECT_EQ(Run(240, "SLOW", target_), ActionStatus::Done);
    EXPECT_EQ(sent_.all.front().kind, 41);
    EXPECT_EQ(sent_.CountKind(26), 1u);
    EXPECT_EQ(sent_.CountKind(50), 0u);
}

TEST_F(SpellActionTest, Opcode181IsRefusedWhileTheActorCannotBeTargeted) {
    Face(*caster_, target_->position);
    caster_->GetActiveStats().stateFlags |= casting::UntargetableStateFlag;
    EXPECT_EQ(Run(181, "QUICK", target_), ActionStatus::Failed);
    // The flag is still set, so it stops opcode 181 but not 240.
    EXPECT_EQ(Run(240, "QUICK", target_), ActionStatus::Done);
    EXPECT_EQ(Run(113, "QUICK", nullptr), ActionStatus::Failed);
}

// A casting block refuses the spells of its type at an object and at a
// point while its effect lasts; the other types still cast, and once the
// effect has gone the next pass lets the type cast again.
TEST_F(SpellActionTest, ACastingBlockRefusesItsSpellTypeWhileItLasts) {
    SpellValues values;
    values.abilities.push_back(SpellAbilityValues{});
    values.abilities[0].effects = {FeatureRecord(12, 1)};
    // The two spells are alike except for this type, so a difference in the results below can only
    // come from the type.
    values.spellType = 2;
    WriteSpell("PRIEST", values);
    values.spellType = 1;
    WriteSpell("WIZARD", values);
    struct Case {
        std::int16_t opcode;
        const char* spell;
        bool blocked;
    };
    const Case cases[] = {{240, "PRIEST", true}, {240, "WIZARD", false}, {114, "PRIEST", true}};
    const auto castAll = [&](bool blockLasts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.opcode << " " << c.spell << " " << blockLasts);
            // The caster faces the point for 114 and the target for 240. Otherwise a turn could
            // take up the single step each case is given.
            Face(*caster_, c.opcode == 114 ? bystander_->position : target_->position);
            caster_->currentAction = ScriptAction();
            caster_->currentAction.opcode = c.opcode;
            caster_->currentAction.firstString = c.spell;
            caster_->currentAction.point = bystander_->position;
            caster_->actionTicks = 0;
            const ActionStatus status = Step(target_);
            EXPECT_EQ(status, c.blocked && blockLasts ? ActionStatus::Failed : ActionStatus::Done);
        }
    };
    // The two numberings differ: a Param2 of 1 blocks spells written with type 2, not those with
    // type 1. The effect pass is what puts the block in force, and another is needed after the
    // effect is deleted.
    caster_->GetTimedEffects().AddTail(EffectBodyBuilder(145).Param2(1).Timing(EffectTiming::Held).Make());
    RunEffectPass(*caster_);
    castAll(true);
    caster_->GetTimedEffects().DeleteAll();
    RunEffectPass(*caster_);
    castAll(false);
}

TEST_F(SpellActionTest, ASpellGivenByNumberCastsThatSpell) {
    std::string name;
    // The spell is written under the name this function gives for the number, so the action finds
    // it only if it converts the number in the same way.
    ScriptableObject::SpellNumberToName(2304, &name);
    SpellValues values;
    values.abilities.push_back(SpellAbilityValues{});
    values.abilities[0].effects = {FeatureRecord(12, 1)};
    WriteSpell(name, values);
    Face(*caster_, target_->position);
    caster_->currentAction = ScriptAction();
    caster_->currentAction.opcode = 113;
    caster_->currentAction.firstInt = 2304;
    caster_->actionTicks = 0;
    EXPECT_EQ(Step(target_), ActionStatus::Done);
    // A feature made with 2 as its second value goes to the target, as the test of opcode 160
    // shows. With 1 it goes to the caster, so source and target are the same here.
    const SentMessage selfEffect{1, caster_->id, caster_->id, 12};
    EXPECT_NE(std::find(sent_.all.begin(), sent_.all.end(), selfEffect), sent_.all.end());
}

TEST_F(SpellActionTest, Opcode160DeliversTypeTwoToTheTargetWithoutProjectile) {
    EXPECT_EQ(Run(160, "SLOW", target_), ActionStatus::Done);
    // The comparison covers the whole log: one effect message and nothing else. The casting time
    // of SLOW does not hold it back either.
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{1, target_->id, caster_->id, 12}}));
    EXPECT_EQ(Run(160, "SLOW", nullptr), ActionStatus::Failed);
}

TEST_F(SpellActionTest, TheApproachWalksUntilTheTargetIsInRangeAndSight) {
    SpellValues values;
    values.abilities.push_back(SpellAbilityValues{});
    values.abilities[0].range = 2;
    values.abilities[0].effects = {FeatureRecord(12, 1)};
    WriteSpell("SHORT", values);
    Face(*caster_, target_->position);
    // Party side: the walk gives way to new actions; the enemy's does not.
    EXPECT_EQ(Run(318, "SHORT", target_), ActionStatus::Interruptible);
    EXPECT_EQ(sent_.CountKind(26), 0u);
    // The same walk now returns Running, so new actions do not break into it as they do for the
    // party's side.
    caster_->identity.allegiance = 255;
    EXPECT_EQ(Run(318, "SHORT", target_), ActionStatus::Running);
    caster_->currentAction.point = bystander_->position;
    EXPECT_EQ(Run(319, "SHORT", nullptr), ActionStatus::Running);
    // Within range and sight the cast goes out.
    caster_->position = {target_->position.x - 16, target_->position.y};
    // The caster has moved, so the direction is worked out again; with the old one the step might
    // go into a turn.
    Face(*caster_, target_->position);
    EXPECT_EQ(Run(318, "SHORT", target_), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(26), 1u);
}

TEST_F(SpellActionTest, VisualEffectActionsNeedAnAreaAndASafeName) {
    caster_->currentAction = ScriptAction();
    caster_->currentAction.opcode = 272;
    caster_->currentAction.firstString = "SPARKLE";
    caster_->currentAction.point = {60, 60};
    EXPECT_EQ(caster_->CreateVisualEffectAtPoint(), ActionStatus::Done);
    EXPECT_EQ(caster_->CreateVisualEffectOnTarget(target_), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(86), 2u);
    caster_->currentAction.firstString = "../X";
    // Both calls fail on the name that climbs out of its directory, and the count stays at the two
    // messages from the plain name.
    EXPECT_EQ(caster_->CreateVisualEffectAtPoint(), ActionStatus::Failed);
    EXPECT_EQ(caster_->CreateVisualEffectOnTarget(nullptr), ActionStatus::Failed);
    EXPECT_EQ(sent_.CountKind(86), 2u);
}

}  // namespace
}  // namespace wf::test
