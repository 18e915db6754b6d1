// The cross-area actions of an area's creatures: travel by the action,
// companions following the party, moves to another area, targets in other
// areas; and the random pick of one creature.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_runtime_test_support.h"
#include "core/application.h"
#include "messages/creature_object_state_messages.h"
#include "messages/message_queue.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// An opcode the rules list as leading to an action's target.
constexpr std::int16_t ListedOpcode = 35;

// Counts the ClearCreatureFlagMessage sent.
class FlagObserver : public MessageSendObserver {
public:
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        // The cast gives null for any other message type, so other messages pass uncounted and a
        // test can compare `cleared` with an exact number.
        cleared += dynamic_cast<const ClearCreatureFlagMessage*>(&message) != nullptr ? 1 : 0;
    }
    int cleared = 0;
};

// Each test gives creatures a current action, calls ApplyLists so that they stand in the area's
// lists, runs the area method under test, and then reads the travel fields or evaluateNow of the
// creatures.
class CrossAreaActionsTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        folder_.Write("ACTAREA", ResourceType::IdentifierList, "IDS\n35 LEADSTOTARGET\n");
        // The list file is written after the base set-up has run, so the index is refreshed
        // between the write and the Load that looks the name up.
        app_.App().resourceManager.GetIndex().Refresh();
        GetWorld().AreaScriptActionList.Load(ResourceName("ACTAREA"), 0);
        BuildArea();
        TheArea().name = ResourceName("HERE");
        // observer_ is a member of the fixture. The previous observer is kept so that TearDown can
        // put it back and the queue does not hold a pointer to a destroyed fixture.
        previousObserver_ = app_.App().messageQueue.SetSendObserver(&observer_);
    }
    void TearDown() override {
        World& world = GetWorld();
        app_.App().messageQueue.SetSendObserver(previousObserver_);
        app_.App().messageQueue.Clear();
        app_.App().isMultiplayer.store(0);
        world.deletingAreas = 1;
        // The loop begins at slot 1, since the tests put their extra areas in slots 1 to 3.
        // deletingAreas stays raised while reset destroys them and is lowered before the base
        // tear-down runs.
        for (std::size_t slot = 1; slot < world.areas.size(); ++slot) {
            world.areas[slot].reset();
        }
        world.deletingAreas = 0;
        AreaRuntimeTest::TearDown();
    }

    // Makes an area without loading a file: world, name and the loaded mark are set by hand, which
    // is all these tests need of a destination. An area already in the slot is destroyed by the
    // assignment.
    Area& AddArea(std::uint8_t slot, const char* name) {
        World& world = GetWorld();
        world.areas[slot] = std::make_unique<Area>(slot);
        Area& area = *world.areas[slot];
        area.world = &world;
        area.name = ResourceName(name);
        area.isLoaded.store(1);
        return area;
    }
    // A creature of the sorted list with the current action.
    Creature* AddCreature(const ScriptAction& action, bool companion, platform::Point at = {40, 40}) {
        Creature* creature = NewCreature();
        creature->currentAction = action;
        const std::int32_t id = Place(creature, at);
        if (companion) {
            // Membership of world.companions is what separates a companion from a stranger here;
            // the creature itself is set up the same way in both cases.
            GetWorld().companions.push_back(id);
        }
        return creature;
    }
    // The leader in character slot 0, standing in the area (or in none).
    Creature* SetLeader(Area* area, platform::Point at) {
        Creature* leader = NewCreature();
        const std::int32_t id = Register(leader);
        // With an area the leader is added to its sorted list; with null it gets a position alone
        // and belongs to no area.
        if (area != nullptr) {
            leader->AddToArea(area, &at, 0, SortedListKind);
        } else {
            leader->position = at;
        }
        GetWorld().characterSlots[0] = id;
        return leader;
    }
    static ScriptAction Action(std::int16_t opcode) {
        ScriptAction action;
        action.opcode = opcode;
        return action;
    }

    FlagObserver observer_;

private:
    MessageSendObserver* previousObserver_ = nullptr;
};

// Three creatures share the area. The traveller is a companion too, yet its own action wins over
// the leader's place; the stranger has the follower's action 0 but is no companion, so it gets no
// destination.
TEST_F(CrossAreaActionsTest, CompanionsFollowThePartyUnlessTheyTravelByTheirAction) {
    Area& leaderArea = AddArea(2, "CAMP");
    SetLeader(&leaderArea, {300, 200});
    // For opcode 110 the first string becomes the target area, the second the entrance and the
    // point the target point: TOWN, GATE and (11, 22).
    ScriptAction travel = Action(110);
    travel.firstString = "TOWN";
    travel.secondString = "GATE";
    travel.point = {11, 22};
    Creature* traveller = AddCreature(travel, true);
    Creature* follower = AddCreature(Action(0), true);
    Creature* stranger = AddCreature(Action(0), false);
    ApplyLists();
    TheArea().ResolveCrossAreaActions();
    EXPECT_EQ(traveller->travelTargetArea.ToString(), "TOWN");
    EXPECT_EQ(traveller->travelEntrance.ToString(), "GATE");
    EXPECT_EQ(traveller->travelTargetPoint, (platform::Point{11, 22}));
    EXPECT_EQ(follower->travelTargetArea.ToString(), "CAMP");
    EXPECT_EQ(follower->travelTargetPoint, (platform::Point{300, 200}));
    EXPECT_TRUE(stranger->travelTargetArea.IsEmpty());
    EXPECT_FALSE(stranger->inTransit);
}

// Slots 1 and 3 both hold loaded areas, and the later one is expected. The creature's own area,
// HERE, is not a destination.
TEST_F(CrossAreaActionsTest, WithTheLeaderInNoAreaCompanionsGoToTheLastOtherLoadedArea) {
    AddArea(1, "FIRST");
    AddArea(3, "THIRD");
    SetLeader(nullptr, {5, 6});
    Creature* follower = AddCreature(Action(0), true);
    ApplyLists();
    TheArea().ResolveCrossAreaActions();
    EXPECT_EQ(follower->travelTargetArea.ToString(), "THIRD");
}

TEST_F(CrossAreaActionsTest, AnotherPeersCreatureIsLeftAlone) {
    Area& leaderArea = AddArea(2, "CAMP");
    SetLeader(&leaderArea, {300, 200});
    Creature* theirs = AddCreature(Action(0), true);
    // The owner, peer 9, differs from the local player, 4, set below. The creature is a companion
    // with a leader elsewhere, so ownership is the one thing that keeps it from following to CAMP.
    theirs->ownerPeerId = 9;
    ApplyLists();
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(4);
    TheArea().ResolveCrossAreaActions();
    EXPECT_TRUE(theirs->travelTargetArea.IsEmpty());
}

TEST_F(CrossAreaActionsTest, AMoveToAnotherAreaClearsTheFlagEverywhere) {
    ScriptAction move = Action(108);
    move.firstString = "TOWN";
    // For opcode 108 the first two integers are the target point and the third is the facing, so
    // the mover must end with (70, 80) and 3.
    move.firstInt = 70;
    move.secondInt = 80;
    move.thirdInt = 3;
    Creature* mover = AddCreature(move, false);
    mover->creatureFlag = 1;
    ScriptAction stay = Action(108);  // no area named: it stays
    Creature* stayer = AddCreature(stay, false);
    stayer->creatureFlag = 1;
    ApplyLists();
    TheArea().ResolveCrossAreaActions();
    // Both creatures start with the flag at 1, so a count of one shows that the message went out
    // for the mover and not for the stayer.
    EXPECT_EQ(observer_.cleared, 1);
    EXPECT_EQ(mover->creatureFlag, 0);
    EXPECT_EQ(mover->travelTargetArea.ToString(), "TOWN");
    EXPECT_EQ(mover->travelTargetPoint, (platform::Point{70, 80}));
    EXPECT_EQ(mover->travelFacing, 3);
    EXPECT_EQ(stayer->creatureFlag, 1);
    EXPECT_TRUE(stayer->travelTargetArea.IsEmpty());
}

TEST_F(CrossAreaActionsTest, AListedActionNotesItsTargetAndTheTargetsOtherArea) {
    Area& elsewhere = AddArea(1, "YONDER");
    struct Case {
        const char* label;
        Area* targetArea;
        const char* notedArea;
    };
    // Creatures of the first case stay in the lists during the second, so each pass checks the
    // actor it has just made.
    for (const Case& c : {Case{"a target in this area", &TheArea(), ""},
                          Case{"a target in another area", &elsewhere, "YONDER"}}) {
        SCOPED_TRACE(c.label);
        Creature* target = NewCreature();
        const std::int32_t targetId = Register(target);
        // The action below copies this identity, so the object id must be in it first; otherwise
        // the action would not name this target.
        target->identity.objectId = targetId;
        const platform::Point at{100, 100};
        target->AddToArea(c.targetArea, &at, 0, SortedListKind);
        ScriptAction action = Action(ListedOpcode);
        action.firstObject = target->identity;
        Creature* actor = AddCreature(action, false);
        ApplyLists();
        TheArea().ResolveCrossAreaActions();
        EXPECT_EQ(actor->travelTargetId, targetId);
        EXPECT_EQ(actor->travelTargetArea.ToString(), c.notedArea);
    }
}

TEST_F(CrossAreaActionsTest, TheRandomPickFallsOnEveryEntry) {
    Creature* first = NewCreature();
    Creature* second = NewCreature();
    Place(first, {10, 10});
    Place(second, {10, 20});
    ApplyLists();
    // Cleared after ApplyLists, so a value of 1 further down can come from the random pick alone.
    first->evaluateNow = 0;
    second->evaluateNow = 0;
    {
        FixedRandom random({0});
        TheArea().TriggerRandomCreature();
    }
    EXPECT_EQ(first->evaluateNow, 1);
    EXPECT_EQ(second->evaluateNow, 0);
    {
        // The other end of the draws: 0 fell on the first of the two entries, and 32767 must fall
        // on the last one without running past it.
        FixedRandom random({32767});
        TheArea().TriggerRandomCreature();
    }
    EXPECT_EQ(second->evaluateNow, 1);
}

TEST_F(CrossAreaActionsTest, TheRandomPickOfAnotherKindOrAnEmptyListDoesNothing) {
    FixedRandom random({0});
    TheArea().TriggerRandomCreature();  // empty: nothing drawn
    EXPECT_EQ(random.GetDrawnCount(), 0u);
    // An object that is no creature. The entry is drawn before its kind matters, so the count
    // rises to 1 although nothing is triggered.
    Place(NewCounting(), {10, 10});
    ApplyLists();
    TheArea().TriggerRandomCreature();
    EXPECT_EQ(random.GetDrawnCount(), 1u);
}

}  // namespace
}  // namespace wf::test
