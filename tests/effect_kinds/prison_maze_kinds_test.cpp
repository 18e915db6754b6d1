// The kinds that take a creature out of play: death below a threshold, the
// stun by hit points, imprisonment, freedom and the maze.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "life_kinds_fixture.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_value_messages.h"
#include "support/ability_tables.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
constexpr std::uint32_t T1 = EffectTiming::Held;

class PrisonMazeTest : public LifeKindsTest {
protected:
    // The base constructor has already set an inspect function that fills variables and triggers.
    // The capture copies it before the assignment replaces it, and calling it first keeps those
    // lists filling beside the two kept here.
    PrisonMazeTest() {
        recorder.inspect = [this, previous = recorder.inspect](const GameMessage& message) {
            previous(message);
            if (const auto* presence = dynamic_cast<const CreatureEffectModeMessage*>(&message)) {
                presences.push_back(presence->value);
            }
            if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message)) {
                if (added->effect != nullptr) {
                    sentEffects.push_back({added->effect->GetOpcode(), added->effect->GetDuration()});
                }
            }
        };
    }
    static bool HasIcon(const Creature& creature, std::int32_t icon) {
        return std::find(creature.portraitIcons.begin(), creature.portraitIcons.end(), icon) !=
               creature.portraitIcons.end();
    }
    // In order of sending: the tests expect 0 when a creature is taken out of play and 1 when it
    // is freed.
    std::vector<std::int32_t> presences;
    struct SentEffect {
        std::uint32_t opcode;
        std::uint32_t duration;
    };
    std::vector<SentEffect> sentEffects;
};

// ---- Death and stun by hit points.
struct StunCase {
    const char* name;
    std::int16_t hitPoints;
    // False stands for an effect whose first pass is already behind it; the last row then expects
    // a stun of 0 ticks despite 10 hit points.
    bool firstPass;
    bool stunned;
    std::uint32_t stunTicks;
};

class StunTable : public PrisonMazeTest, public ::testing::WithParamInterface<StunCase> {};

// The given effect leaves the list after one pass whether or not it stuns; a stun shows as a sent
// effect with its ticks. At 30 hit points two dice roll 1 each, the modifier of 2 makes each 3,
// and 6 points at 6 ticks give 36.
TEST_P(StunTable, BandsByHitPoints) {
    const StunCase& c = GetParam();
    Creature& target = Living(c.hitPoints, 100);
    // Each roll is the lowest face, moved up by the band's modifier.
    FixedRandom random({0});
    Give(target, EffectBodyBuilder(210).Timing(T1).FirstPass(c.firstPass).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 210), 0U);
    ASSERT_EQ(sentEffects.size(), c.stunned ? 1U : 0U);
    if (c.stunned) {
        EXPECT_EQ(sentEffects[0].opcode, C::StunEffectOpcode);
        EXPECT_EQ(sentEffects[0].duration, c.stunTicks);
        EXPECT_TRUE(HasIcon(target, C::StunIcon));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, StunTable, ::testing::Values(
    // Four dice of (1 + 1) below 30, two of (2 + 1), one of (3 + 1); 6 ticks a point.
    StunCase{"FourDiceBelowThirty", 29, true, true, 4 * 2 * 6},
    StunCase{"TwoDiceFromThirty", 30, true, true, 2 * 3 * 6},
    StunCase{"OneDieUpToEightyNine", 89, true, true, 1 * 4 * 6},
    StunCase{"NoneFromNinety", 90, true, false, 0},
    StunCase{"AfterALoadNoRollNoTime", 10, false, true, 0}
), [](const ::testing::TestParamInfo<StunCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PrisonMazeTest, DeathBelowSixtyOnly) {
    // The two values stand on either side of the limit: 59 leaves one effect of opcode 13 on the
    // creature, 60 leaves none. The threshold effect finishes in both cases.
    for (const std::int16_t hitPoints : {std::int16_t{59}, std::int16_t{60}}) {
        Creature& target = Living(hitPoints, 100);
        std::unique_ptr<Effect> threshold = EffectBodyBuilder(209).Timing(T1).Make();
        EXPECT_EQ(threshold->Apply(target), 1);
        EXPECT_EQ(threshold->finished, 1);
        EXPECT_EQ(CountEffects(target, 13), hitPoints < 60 ? 1U : 0U) << hitPoints;
    }
}

// Both effects run in the same pass, yet exactly one message of kind 17 may come out, as only one
// of them is on its first pass.
TEST_F(PrisonMazeTest, StunTextOnlyOnTheFirstPass) {
    Creature& target = Living(10, 100);
    world.options.feedbackMask |= FeedbackByStringIdOption;
    Give(target, EffectBodyBuilder(210).Timing(T1).Make());
    Give(target, EffectBodyBuilder(210).Timing(T1).FirstPass(false).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(recorder.CountKind(17), 1U);
}

// ---- Imprisonment and freedom.
TEST_F(PrisonMazeTest, ImprisonmentFreedByFreedom) {
    Creature& protagonist = SeatMember({32, 24});
    Creature& member = SeatMember({64, 24});
    member.SetScriptName("MEMBER");
    Give(member, EffectBodyBuilder(211).Timing(T1).Make());
    RunEffectPass(member, false);
    EXPECT_EQ(world.PartySlotOf(member.id), -1);
    EXPECT_EQ(world.PartySlotOf(protagonist.id), 0);
    // The imprisonment stays in the list after its pass; the freedom given later has to remove
    // this entry as well as itself.
    EXPECT_EQ(CountEffects(member, 211), 1U);
    EXPECT_EQ(presences, std::vector<std::int32_t>{0});
    EXPECT_EQ(TriggersOf(EffectKindConstants::DeathTriggerId), 1U);

    // Freedom runs even with the creature's effect processing off.
    member.effectProcessing = false;
    Give(member, EffectBodyBuilder(212).Timing(T1).Make());
    RunEffectPass(member, false);
    EXPECT_EQ(CountEffects(member, 211), 0U);
    EXPECT_EQ(CountEffects(member, 212), 0U);
    EXPECT_EQ(presences.back(), 1);
}

// Unlike the ordinary member above, the creature in slot 0 keeps its place in the party: game over
// is raised instead, and its dialogue name is left alone.
TEST_F(PrisonMazeTest, ImprisonedProtagonistEndsTheGameAndKeepsItsScript) {
    Creature& protagonist = SeatMember({32, 24});
    protagonist.dialogueName = ResourceName("OWNDLG");
    Give(protagonist, EffectBodyBuilder(211).Timing(T1).Make());
    RunEffectPass(protagonist, false);
    EXPECT_EQ(world.gameOverActive, 1U);
    EXPECT_EQ(protagonist.dialogueName, ResourceName("OWNDLG"));
    EXPECT_EQ(world.PartySlotOf(protagonist.id), 0);
}

// With the option set, the imprisonment is not kept in the list and no presence message goes out.
TEST_F(PrisonMazeTest, ImprisonmentUnderTheReviveOptionIsDeath) {
    Creature& target = Living(10, 100);
    world.reviveOption = 1;
    Give(target, EffectBodyBuilder(211).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 211), 0U);
    EXPECT_TRUE(presences.empty());
}

TEST_F(PrisonMazeTest, FreedomWithoutImprisonmentStillEndsTheMaze) {
    Creature& target = Living(10, 100);
    // Goes in as a maze already past its first pass. With no imprisonment in the list, the freedom
    // must still remove it and send the presence value 1.
    Give(target, EffectBodyBuilder(213).Timing(T1).FirstPass(false).Make());
    Give(target, EffectBodyBuilder(212).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 213), 0U);
    EXPECT_EQ(TriggersOf(EffectKindConstants::DeathTriggerId), 0U);
    EXPECT_EQ(presences.back(), 1);
}

// ---- The maze.
TEST_F(PrisonMazeTest, MazeWithItsDelayedFreedom) {
    // Row 12 of the ability table: two dice of three sides.
    WriteAbilityTable(folder, {{12, {50, 2, 3}}});
    // The table file has to be written before the index is refreshed, and the refresh comes before
    // the load by name. The stat38 of 12 set below then picks the row just written.
    app.resourceManager.GetIndex().Refresh();
    world.AbilityTable.Load(ResourceName("ABILTBL"));
    Creature& target = Living(10, 100);
    target.alternativeStats.stat38 = 12;
    // Rolls of the middle face: 2 a die, 4 in all, 400 ticks.
    FixedRandom random({16384});
    // Goes through AddEffect, not Give, with a duration of 5. The first pass changes its timing to
    // Held, so the rolled time and not this duration decides when the maze ends.
    target.AddEffect(EffectBodyBuilder(213).Timing(0).Duration(5).Make(), 1, 1, 1);
    ASSERT_EQ(CountEffects(target, 213), 1U);
    RunEffectPass(target, false);
    ASSERT_EQ(CountEffects(target, 212), 1U);
    EXPECT_TRUE(HasIcon(target, C::MazeIcon));
    EXPECT_EQ(presences, std::vector<std::int32_t>{0});
    for (const auto& effect : target.GetTimedEffects().GetEffects()) {
        if (effect->GetOpcode() == 213) {
            EXPECT_EQ(effect->GetTiming(), T1);
        }
    }
    // The freedom counts the whole seconds left from its first pass: 26 of
    // them, 390 ticks.
    RunEffectPass(target, false);
    // At 15 ticks a second, 400 ticks hold 26 whole seconds, and 26 times 15 is 390. After 389
    // ticks the maze must still hold; one more tick makes the freedom due.
    world.clock.time += 389;
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 213), 1U);
    world.clock.time += 1;
    target.effectProcessing = false;
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 213), 0U);
    EXPECT_EQ(CountEffects(target, 212), 0U);
    EXPECT_EQ(presences.back(), 1);
}

TEST_F(PrisonMazeTest, MazeOutsideTheTableRollsTheDefaultAndFreesAtOnce) {
    Creature& target = Living(10, 100);
    // The value 400 has no row in the table. The test does not move the clock between the two
    // passes, so the freedom must already be due in the second one, with no wait as in the test
    // above.
    target.alternativeStats.stat38 = 400;
    target.AddEffect(EffectBodyBuilder(213).Timing(0).Duration(5).Make(), 1, 1, 1);
    RunEffectPass(target, false);
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 213), 0U);
}

}  // namespace
}  // namespace wf::test
