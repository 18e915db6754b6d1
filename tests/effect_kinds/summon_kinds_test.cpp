// The summoning kinds: one creature (67), groups from a table (127) and
// within the party's limit (167), the end of a summoned creature (68) and
// the arrival effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/world.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/summon_effects.h"
#include "life_kinds_fixture.h"
#include "resources/rule_constants.h"
#include "support/summon_tables.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants;

// Gives the tests three creatures whose worths drive the arithmetic: IMP 4, MOTE 1 and WISP 0.
// Table 2 offers MOTE and the other numbered tables IMP, so a draw from table 2 by mistake would
// change the number made.
class SummonTest : public LifeKindsTest {
protected:
    SummonTest() {
        for (const auto& [name, worth] :
             {std::pair{"IMP", 4u}, std::pair{"WISP", 0u}, std::pair{"MOTE", 1u}}) {
            Write(name, ResourceType::Cre, SummonableCreatureData(worth));
        }
        for (std::uint32_t table = 0; table < RulesTables::SummoningTableCount; ++table) {
            WriteSummoningTable(folder, world, table, {table == 2 ? "MOTE" : "IMP"});
        }
        folder.Write("WISPS", ResourceType::TextTable, SummonTableText({"WISP"}));
        app.resourceManager.GetIndex().Refresh();
    }
    // The creatures a summoning made: each learns who summoned it.
    std::size_t Summoned() const { return TriggersOf(C::SummonedTriggerId); }
    // An ally the summoning made, counted by the party's limit.
    void AddSummonedAlly() {
        Creature& ally = Seat({400, 200});
        ally.identity.categoryCode = 6;
        world.allies.push_back(ally.id);
    }
};

// Creatures are made while budget is left, and at least one is made if the table exists. With 10
// and a worth of 4, two leave 2, so a third is made and overspends; with 8, two spend it exactly.
// A worth of 0 would not use the budget up, so it ends the loop after one creature, and a budget
// of 1000000 stops at 20.
struct GroupCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t budget;
    // A number beyond the tables falls back to table 0: 12 with a budget of 8 makes two creatures
    // of worth 4.
    std::uint32_t param2;
    const char* ownTable;
    std::size_t made;
};

class GroupTable : public SummonTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTable, CreaturesMadeForTheBudget) {
    const GroupCase& c = GetParam();
    Creature& summoner = Living(10, 10);
    Give(summoner, EffectBodyBuilder(c.opcode)
                       .Param1(c.budget)
                       .Param2(c.param2)
                       .Resource(c.ownTable)
                       .TargetPoint({240, 120})
                       .Duration(60)
                       .Make());
    RunEffectPass(summoner);
    EXPECT_EQ(Summoned(), c.made);
    // The effect is spent whatever the outcome, even when the named table does not exist and no
    // creature was made.
    EXPECT_TRUE(TimedOf(summoner, c.opcode).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Groups, GroupTable, ::testing::Values(
    GroupCase{"TenAtFourEachMakesThree", 127, 10, 0, "", 3},
    GroupCase{"ABudgetOfZeroStillMakesOne", 127, 0, 0, "", 1},
    GroupCase{"ANegativeBudgetStillMakesOne", 167, -5, 0, "", 1},
    GroupCase{"AWorthlessCreatureEndsTheLoop", 127, 10, 0, "WISPS", 1},
    GroupCase{"NoMoreThanTwentyAtOnce", 127, 1000000, 7, "", 20},
    GroupCase{"AnUnknownTableNumberIsTableZero", 127, 8, 12, "", 2},
    GroupCase{"AMissingTableMakesNothing", 127, 8, 0, "NOTABLE", 0}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SummonTest, TheWorldsLoadedTableIsDrawnFrom) {
    // The file changes after the tables were loaded: the loaded table holds.
    folder.Write(std::string(SummoningTable0Name), ResourceType::TextTable, SummonTableText({"WISP"}));
    app.resourceManager.GetIndex().Refresh();
    Creature& summoner = Living(10, 10);
    Give(summoner, EffectBodyBuilder(127).Param1(10).TargetPoint({240, 120}).Duration(60).Make());
    RunEffectPass(summoner);
    EXPECT_EQ(Summoned(), 3U) << "three of worth 4 from the loaded table, not one worthless one";
}

TEST_F(SummonTest, ThePartysLimitOfFive) {
    Creature& summoner = SeatMember({160, 120});
    for (int ally = 0; ally < 4; ++ally) {
        AddSummonedAlly();
    }
    // A budget of 100 would pay for 25 creatures of worth 4, and the cap on a group would allow
    // 20. The party's limit brings that down to one, and the queued text tells that the group was
    // cut short.
    Give(summoner, EffectBodyBuilder(167).Param1(100).TargetPoint({240, 120}).Duration(60).Make());
    RunEffectPass(summoner);
    EXPECT_EQ(Summoned(), 1U) << "four allies leave room for one";
    ASSERT_EQ(summoner.queuedActions.size(), 1U);
    EXPECT_EQ(summoner.queuedActions.front().text, C::GroupSummonFullText);

    // A fifth seated ally reaches the limit by itself, whatever became of the creature made above.
    // The triggers and queued actions are then emptied so that the checks see only the second
    // pass.
    AddSummonedAlly();
    triggers.clear();
    summoner.queuedActions.clear();
    // The refusals are queued in the order the effects were given, and each kind has its own text.
    // The group's text for making none also has a constant separate from the one for a group made
    // in part.
    for (const std::uint16_t opcode : {67, 167}) {
        Give(summoner, EffectBodyBuilder(opcode).Param1(100).Resource("IMP").TargetPoint({240, 120}).Make());
    }
    RunEffectPass(summoner);
    EXPECT_EQ(Summoned(), 0U);
    ASSERT_EQ(summoner.queuedActions.size(), 2U);
    EXPECT_EQ(summoner.queuedActions[0].text, C::SummonLimitText);
    EXPECT_EQ(summoner.queuedActions[1].text, C::GroupSummonLimitText);
}

// In the rows Param2 picks both side and place. With 0 and 3 a friend's creature becomes an ally,
// with 1 an enemy's is hostile, 5 turns that side round, and 2 and 4 leave it at 128. Only 3 and 4
// place it beside the summoner.
struct SingleCase {
    const char* name;
    std::uint32_t param2;
    std::uint8_t summonerAllegiance;
    std::uint32_t timing;
    std::uint8_t allegianceAfter;
    // Being an ally does not imply being listed: the creature that 5 turns friendly is left off
    // the ally list.
    bool onAllyList;
    bool besideSummoner;
    bool unsummons;
};

class SingleTable : public SummonTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleTable, TheCreatureItsPlaceAndSide) {
    const SingleCase& c = GetParam();
    Creature& summoner = Living(10, 10, {160, 120});
    summoner.identity.allegiance = c.summonerAllegiance;
    // Stays at NoObjectId when no trigger is sent, and the ASSERT then ends the test before Get is
    // asked for a creature that was not made.
    std::int32_t made = NoObjectId;
    recorder.inspect = [&](const GameMessage& message) {
        if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
            made = trigger->targetId;
        }
    };
    Give(summoner, EffectBodyBuilder(67)
                       .Param2(c.param2)
                       .Timing(c.timing)
                       .Duration(60)
                       .Resource("IMP")
                       .TargetPoint({480, 240})
                       .Make());
    RunEffectPass(summoner);
    ASSERT_NE(made, NoObjectId);
    Creature& creature = Get(made);
    EXPECT_EQ(creature.identity.allegiance, c.allegianceAfter);
    EXPECT_EQ(creature.baseIdentity.allegiance, c.allegianceAfter);
    const bool listed = std::find(world.allies.begin(), world.allies.end(), made) != world.allies.end();
    EXPECT_EQ(listed, c.onAllyList);
    // The summoner stands at x 160 and the target point is at 480, 320 away, so a distance below
    // 100 tells the place beside the summoner from the target point.
    const std::int32_t dx = creature.position.x - summoner.position.x;
    EXPECT_EQ(std::abs(dx) < 100, c.besideSummoner);
    // A temporary summoning leaves kind 68 on the new creature to end it later; a held one leaves
    // none.
    EXPECT_EQ(TimedOf(creature, 68).size(), c.unsummons ? 1U : 0U);
    EXPECT_TRUE(TimedOf(summoner, 67).empty());
}

constexpr std::uint32_t Temporary = EffectTiming::Seconds;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Singles, SingleTable, ::testing::Values(
    SingleCase{"AFriendsCreatureJoinsTheAllies", 0, 2, Temporary, C::AllegianceAlly, true, false, true},
    SingleCase{"BesideTheSummoner", 3, 2, Temporary, C::AllegianceAlly, true, true, true},
    SingleCase{"AnEnemysCreatureIsHostile", 1, 255, Temporary, C::AllegianceEnemy, false, false, true},
    SingleCase{"TheReversedSideTurnsAnEnemysCreatureFriendly", 5, 255, Temporary, C::AllegianceAlly, false,
               false, true},
    SingleCase{"ItsOwnSideStays", 4, 2, Temporary, 128, false, true, true},
    SingleCase{"APermanentCreatureIsNotUnsummoned", 2, 2, EffectTiming::Held, 128, false, false, false}),
    [](const ::testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SummonTest, TheUnsummoningEndsOnlyAnotherCreatureInAnArea) {
    // Three outcomes of the same effect: the creature in an area is marked for removal, the party
    // member only loses the effect, and the creature in no area keeps it. The mark does not delete
    // the creature at once, so the reference still serves the checks.
    Creature& summoned = Living(10, 10);
    Creature& member = SeatMember({300, 120});
    Creature& nowhere = SeatNowhere();
    for (Creature* creature : {&summoned, &member, &nowhere}) {
        Give(*creature, EffectBodyBuilder(68).Timing(EffectTiming::Held).Make());
        RunEffectPass(*creature);
    }
    EXPECT_TRUE(summoned.removalPending);
    EXPECT_TRUE(TimedOf(summoned, 68).empty());
    EXPECT_FALSE(member.removalPending);
    EXPECT_TRUE(TimedOf(member, 68).empty());
    EXPECT_FALSE(nowhere.removalPending);
    EXPECT_EQ(TimedOf(nowhere, 68).size(), 1U) << "tried again once it stands in an area";
    EXPECT_EQ(recorder.CountKind(86), 1U) << "one unsummoning visual";
}

TEST_F(SummonTest, TheArrivalEffectsOrTheArrivalProjectile) {
    Creature& creature = Living(10, 10);
    ApplySummonArrivalEffects(ResourceName("ARRIVE3"), creature.position, creature, &TheArea());
    const std::vector<Effect*> glow = TimedOf(creature, 271);
    const std::vector<Effect*> animation = TimedOf(creature, 215);
    ASSERT_EQ(glow.size(), 1U);
    ASSERT_EQ(animation.size(), 1U);
    EXPECT_EQ(glow.front()->GetDuration(), world.clock.time + 48);
    EXPECT_EQ(animation.front()->GetDuration(), world.clock.time + 43);

    Creature& other = Living(10, 10, {320, 120});
    ApplySummonArrivalEffects(ResourceName(std::string(C::ProjectileArrivalName)), other.position, other,
                              &TheArea());
    EXPECT_TRUE(TimedOf(other, 271).empty());
    EXPECT_TRUE(TimedOf(other, 215).empty());
    EXPECT_EQ(recorder.CountKind(26), 1U);

    // This creature still carries neither effect, so an empty list here shows that the null area
    // stopped the call.
    ApplySummonArrivalEffects(ResourceName("ARRIVE3"), other.position, other, nullptr);
    EXPECT_TRUE(TimedOf(other, 271).empty()) << "nothing without an area";
}

}  // namespace
}  // namespace wf::test
