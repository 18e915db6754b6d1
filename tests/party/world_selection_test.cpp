// The World's selection, its pending orders and the animation test keys,
// over the party fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "party/party_order_constants.h"
#include "screens/game_screen.h"
#include "support/party_fixture.h"

namespace wf::test {
namespace {

using WorldSelectionTest = PartyFixture;

// The members are added in the reverse of the expected order, so only sorting can put them right:
// party members by slot, then everyone else.
TEST_F(WorldSelectionTest, TheSelectionKeepsPartyMembersFirstByTheirSlot) {
    Creature& stranger = Seat({40, 40});
    Creature& second = SeatMember({80, 40});
    Creature& first = Seat({120, 40});
    world.partyOrder[1] = first.id;  // slot 1; second holds slot 0
    world.partySize = 2;
    world.selection.AddMember(stranger.id);
    world.selection.AddMember(first.id);
    world.selection.AddMember(second.id);
    EXPECT_EQ(world.selection.GetMembers(), (std::vector<std::int32_t>{second.id, first.id, stranger.id}));
    EXPECT_EQ(world.selection.GetFirstMember(), second.id);
    EXPECT_TRUE(world.selection.Contains(stranger.id));
    // The party order changes: the group follows once resorted.
    world.partyOrder[0] = first.id;
    world.partyOrder[1] = second.id;
    // Adding members may have set the flag already, so it is cleared to show that Resort sets it.
    world.selection.changed = false;
    world.selection.Resort();
    EXPECT_EQ(world.selection.GetMembers(), (std::vector<std::int32_t>{first.id, second.id, stranger.id}));
    EXPECT_TRUE(world.selection.changed);
    world.selection.RemoveMember(first.id);
    EXPECT_FALSE(world.selection.Contains(first.id));
    EXPECT_EQ(world.selection.GetMemberCount(), 2u);
    world.selection.ClearMembers();
    // An empty selection answers with NoObjectId, so callers can ask for the first member without
    // counting first.
    EXPECT_EQ(world.selection.GetFirstMember(), NoObjectId);
}

TEST_F(WorldSelectionTest, OnlyPartyCreaturesAreSelectedAndASecondSelectDeselects) {
    Creature& stranger = Seat({40, 40});
    Creature& member = SeatMember({80, 40});
    Creature& ally = Seat({120, 40});
    world.AddAlly(ally.id);
    EXPECT_EQ(world.SelectCreature(stranger.id, 1), 0);
    EXPECT_FALSE(stranger.selected);
    // An id that belongs to no creature is refused like a stranger: the answer is 0 and the
    // selection stays as it was.
    EXPECT_EQ(world.SelectCreature(0x7FFF0001, 1), 0);
    EXPECT_EQ(world.SelectCreature(member.id, 1), 1);
    EXPECT_TRUE(member.selected);
    EXPECT_EQ(member.lastReaction.code, SelectionSound);
    // Selecting a second creature adds it and keeps the first. An ally counts as a party creature
    // here, though it holds no party slot.
    EXPECT_EQ(world.SelectCreature(ally.id, 0), 1);
    EXPECT_EQ(world.selection.GetMembers(), (std::vector<std::int32_t>{member.id, ally.id}));
    // The answer is 1 for a deselection too, so it says that the creature was accepted, not that
    // it is now selected.
    EXPECT_EQ(world.SelectCreature(member.id, 0), 1);
    EXPECT_FALSE(member.selected);
    EXPECT_EQ(world.selection.GetMembers(), std::vector<std::int32_t>{ally.id});
    // Held, the add modifier keeps a selected creature selected.
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    app.gameScreen->runningEvent.queueModifier = true;
    EXPECT_EQ(world.SelectCreature(ally.id, 0), 1);
    EXPECT_TRUE(ally.selected);
}

// The selection stays within one area. With a member selected, a creature elsewhere is passed
// over; with none selected, it is taken and the view changes to its area.
TEST_F(WorldSelectionTest, ACreatureOfAnotherAreaJoinsOnlyAnEmptySelectionAndBringsItsArea) {
    Creature& here = SeatMember({40, 40});
    Creature& there = SeatMember({80, 40});
    // The creature has to leave its first area before it is added to the other, or both would list
    // it.
    there.RemoveFromArea();
    world.areas[3] = std::make_unique<Area>(3);
    Area& other = *world.areas[3];
    other.world = &world;
    const platform::Point at{50, 50};
    there.AddToArea(&other, &at, 0, SortedListKind);
    world.SelectCreature(here.id, 0);
    // The answer is 1 although nothing was selected, so a caller has to look at the creature's own
    // flag.
    EXPECT_EQ(world.SelectCreature(there.id, 0), 1) << "refused silently";
    EXPECT_FALSE(there.selected);
    EXPECT_EQ(world.currentAreaSlot.load(), 0);
    world.ClearSelection();
    // A pointer target is set beforehand so that its reset on the change of area can be seen.
    TheArea().hoverObjectId = here.id;
    EXPECT_EQ(world.SelectCreature(there.id, 0), 1);
    EXPECT_TRUE(there.selected);
    EXPECT_EQ(world.currentAreaSlot.load(), 3);
    EXPECT_EQ(TheArea().hoverObjectId.load(), NoObjectId) << "the old area forgets its pointer";
}

TEST_F(WorldSelectionTest, ClearingTheSelectionDeselectsEveryMemberAndDropsStaleOnes) {
    Creature& first = SeatMember({40, 40});
    Creature& second = SeatMember({80, 40});
    world.SelectCreature(first.id, 0);
    world.SelectCreature(second.id, 0);
    // The selection takes an id without looking for its creature, so clearing it must cope with an
    // id that leads nowhere and still reach the others.
    world.selection.AddMember(0x7FFF0001);
    world.ClearSelection();
    EXPECT_FALSE(first.selected);
    EXPECT_FALSE(second.selected);
    EXPECT_TRUE(world.selection.HasNoMembers());
}

TEST_F(WorldSelectionTest, SelectingAllInTheAreaChangesOnlyWhatIsNotSelectedYet) {
    Creature& first = SeatMember({40, 40});
    Creature& second = SeatMember({80, 40});
    Creature& companion = Seat({120, 40});
    world.companions.push_back(companion.id);
    EXPECT_EQ(world.SelectAllInArea(1), 1);
    EXPECT_TRUE(first.selected);
    EXPECT_TRUE(second.selected);
    EXPECT_TRUE(companion.selected);
    EXPECT_EQ(first.lastReaction.code, SelectionSound) << "the first party member selected answers";
    // One answer is enough for the whole group: the second member is selected silently.
    EXPECT_EQ(second.reactionCount, 0);
    // The list is emptied, but the companion's own selected flag is left alone; the next call then
    // has just the two party members to look at.
    world.companions.clear();
    first.reactionCount = 0;
    EXPECT_EQ(world.SelectAllInArea(1), 0) << "nothing left to change";
    EXPECT_EQ(first.reactionCount, 0);
}

// ---- Pending orders.

class PendingOrderTest : public PartyFixture {
protected:
    // The member is seated in the initialiser list because a reference must be bound there; the
    // base fixture with its world is complete by then.
    PendingOrderTest() : member(SeatMember({40, 40})) {
        member.Select();
        member.pendingOrderName = ResourceName("SPWI101");
    }
    // An order is split between two owners: the creature holds its kind, and the world counts the
    // targets still wanted. Both must be set before a target is applied, and again for a further
    // order.
    void Arm(std::int16_t kind, std::int8_t wanted) {
        member.pendingOrderKind = kind;
        world.pendingTargetsWanted = wanted;
    }
    Creature& member;
};

// The call answers 0 while targets are wanted and 1 once the order is complete. A point of (-1,
// -1) finishes it early: three are wanted, one is given, and the other two are filled with the
// same (100, 60).
TEST_F(PendingOrderTest, AnOrderFinishedEarlyIsFilledWithItsPoint) {
    // An action that is already waiting shows that the finished order replaces the queue instead
    // of joining its end.
    member.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    Arm(9, 3);
    // A start value other than (-1, -1), so that the check at the end can tell a written value
    // from an untouched one.
    world.lastTargetPoint = {1, 1};
    EXPECT_EQ(world.ApplyPendingOrderAtPoint(100, 60), 0) << "two more wanted";
    EXPECT_EQ(world.ApplyPendingOrderAtPoint(-1, -1), 1);
    EXPECT_EQ(member.pendingTargetPoints, std::vector<platform::Point>(3, platform::Point{100, 60}));
    // The gathered points have moved to the creature, and the world's list must be empty or they
    // would count towards the next order.
    EXPECT_TRUE(world.pendingTargetPoints.empty());
    ASSERT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{PendingNamedPointAction});
    EXPECT_EQ(QueuedAction(member, 0).point, (platform::Point{100, 60}));
    EXPECT_EQ(QueuedAction(member, 0).firstString, "SPWI101");
    EXPECT_EQ(member.interruptPending, 1);
    EXPECT_EQ(member.orderSource, Creature::PlayerOrderValue);
    EXPECT_EQ(world.lastTargetPoint, (platform::Point{-1, -1}));
}

TEST_F(PendingOrderTest, TheActionTakesTheLastPointAndItsKindsAction) {
    struct Case {
        std::int16_t kind;
        std::int16_t opcode;
    };
    // Kind 0 leads to the same action as kind 9 in the test above.
    for (const Case& c : {Case{2, PendingPointAction}, Case{3, PendingItemPointAction},
                          Case{4, CastSpellAtPointAction}, Case{0, PendingNamedPointAction}}) {
        SCOPED_TRACE(c.kind);
        // One member serves all four kinds, so its queue is cleared for each and its slot and
        // value are set again.
        member.ClearQueue(0);
        member.pendingOrderValue1 = 5;
        member.pendingOrderSlot = 2;
        Arm(c.kind, 2);
        EXPECT_EQ(world.ApplyPendingOrderAtPoint(10, 20), 0);
        EXPECT_EQ(world.ApplyPendingOrderAtPoint(30, 40), 1);
        ASSERT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{c.opcode});
        EXPECT_EQ(QueuedAction(member, 0).point, (platform::Point{30, 40}));
        // The creature keeps both points in the order given, while its action carries just the
        // last one.
        EXPECT_EQ(member.pendingTargetPoints, (std::vector<platform::Point>{{10, 20}, {30, 40}}));
        // Kind 3 uses up the slot and leaves -1; the other kinds keep the 2.
        EXPECT_EQ(member.pendingOrderSlot, c.kind == 3 ? -1 : 2);
        if (c.kind == 2) {
            EXPECT_EQ(QueuedAction(member, 0).firstInt, 5);
        }
    }
}

// Kind 5 completes and answers 1 as other orders do, but neither a point nor an object puts an
// action in the queue, and the waiting action 7 survives.
TEST_F(PendingOrderTest, ACastOrderGivesNoActionAndLeavesTheQueue) {
    member.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    Arm(5, 1);
    EXPECT_EQ(world.ApplyPendingOrderAtPoint(10, 20), 1);
    EXPECT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{7});
    Arm(5, 1);
    Creature& target = Seat({200, 200});
    EXPECT_EQ(world.ApplyPendingOrderToObject(target.id), 1);
    EXPECT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{7});
}

TEST_F(PendingOrderTest, ObjectOrdersNameTheLastObject) {
    Creature& a = Seat({200, 200});
    Creature& b = Seat({240, 200});
    Arm(4, 3);
    EXPECT_EQ(world.ApplyPendingOrderToObject(a.id), 0);
    EXPECT_EQ(world.ApplyPendingOrderToObject(b.id), 0);
    // NoObjectId does for objects what (-1, -1) does for points. Of three wanted, a and b are
    // given, and the third is filled with b, the last one.
    EXPECT_EQ(world.ApplyPendingOrderToObject(NoObjectId), 1);
    ASSERT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{CastSpellOnObjectAction});
    EXPECT_EQ(QueuedAction(member, 0).firstObject.objectId, b.id);
    EXPECT_EQ(member.pendingTargetObjects, (std::vector<std::int32_t>{a.id, b.id, b.id}));
    EXPECT_TRUE(world.pendingTargetIds.empty());
}

// Without a selection a target is ignored and the answer is 0. With one, a finish before the first
// target answers 1, but there is nothing to fill in, so no action is queued.
TEST_F(PendingOrderTest, NothingIsGatheredWithoutASelectionAndAnEmptyFinishEndsTheOrder) {
    world.ClearSelection();
    Arm(0, 2);
    EXPECT_EQ(world.ApplyPendingOrderAtPoint(10, 20), 0);
    EXPECT_EQ(world.ApplyPendingOrderToObject(member.id), 0);
    EXPECT_TRUE(world.pendingTargetPoints.empty());
    EXPECT_TRUE(world.pendingTargetIds.empty());
    member.Select();
    EXPECT_EQ(world.ApplyPendingOrderAtPoint(-1, -1), 1) << "finished with no target";
    EXPECT_EQ(world.ApplyPendingOrderToObject(NoObjectId), 1);
    EXPECT_TRUE(member.actionQueue.empty());
}

// ---- The animation test keys.

class AnimationTestKeysTest : public PartyFixture {
protected:
    AnimationTestKeysTest() : creature(Seat({40, 40})) {
        // The keys report through the game screen's message lines, which LastLine reads, so the
        // screen must exist before a key is handled.
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        creature.Select();
    }
    std::string LastLine() const {
        const auto shown = app.gameScreen->GetMessageLines();
        return shown.empty() ? std::string() : shown.back().text;
    }
    Creature& creature;
};

// The index runs from 0 to 255 and starts at -1, before any key. From -1, '7' gives 0 and '6'
// gives 255, the same entry that '6' reaches from 0.
TEST_F(AnimationTestKeysTest, SevenAndSixStepThroughTheTableAndWrap) {
    world.HandleAnimationTestKey('7');
    EXPECT_EQ(world.animationTestIndex, 0);
    EXPECT_EQ(LastLine(), "6401");
    world.HandleAnimationTestKey('6');
    EXPECT_EQ(world.animationTestIndex, 255) << "0 goes back to 255";
    EXPECT_EQ(LastLine(), "7F3A");
    world.HandleAnimationTestKey('7');
    EXPECT_EQ(world.animationTestIndex, 0) << "255 goes on to 0";
    world.animationTestIndex = -1;
    world.HandleAnimationTestKey('6');
    EXPECT_EQ(world.animationTestIndex, 255) << "the first '6' shows the last entry";
    world.HandleAnimationTestKey('6');
    EXPECT_EQ(LastLine(), "7F39");
    // The steps change what is shown, not the record, so the creature's own animation id is not
    // lost.
    EXPECT_EQ(creature.record.animationId, 0) << "the stored animation id stays";
}

TEST_F(AnimationTestKeysTest, OneStepsTheLookAndOtherKeysChangeNothing) {
    std::string shown;
    for (int press = 0; press < 4; ++press) {
        world.HandleAnimationTestKey('1');
        // The look is kept as a character code, so the four presses can be gathered into a string.
        // From '1' they give 2, 3, 4 and then 1 again.
        shown += static_cast<char>(world.animationTestLook);
    }
    EXPECT_EQ(shown, "2341");
    EXPECT_EQ(creature.GetAnimation()->GetSlot1Look(), '1');
    // The count is taken after the presses of '1', so that lines added by the other keys alone
    // would show.
    const std::size_t lines = app.gameScreen->GetMessageLineCount();
    for (const char key : {'2', '5', 'a'}) {
        world.HandleAnimationTestKey(static_cast<std::uint8_t>(key));
    }
    EXPECT_EQ(app.gameScreen->GetMessageLineCount(), lines);
    EXPECT_EQ(world.animationTestIndex, -1);
    EXPECT_EQ(world.animationTestLook, '1');
}

TEST_F(AnimationTestKeysTest, ACreatureWithoutAnAnimationStepsWithoutItsCells) {
    // The cells are released while the animation still exists. Dropped first, it would leave its
    // mark in the search map, and the occupancy check at the end would not find 0.
    creature.UnmarkOccupiedCells(creature.GetCell(), 0, 1, creature.markingMode);
    creature.animation.reset();
    world.HandleAnimationTestKey('1');
    world.HandleAnimationTestKey('7');
    EXPECT_EQ(world.animationTestIndex, 0);
    EXPECT_EQ(creature.markedCell, (platform::Point{-1, -1})) << "no cells marked";
    EXPECT_EQ(TheArea().searchMap.GetOccupancy(creature.GetCell().x, creature.GetCell().y), 0);
}

TEST_F(AnimationTestKeysTest, TheCellsFollowTheAnimationOfAMarkedCreature) {
    // The test means something only if the creature is marked on its own cell at the start, so it
    // stops here otherwise.
    ASSERT_EQ(creature.markedCell, creature.GetCell());
    world.HandleAnimationTestKey('7');
    // No table row in the test resources: the creature stands without an
    // animation, still on its own cell.
    EXPECT_EQ(creature.markedCell, creature.GetCell());
    // A depth of 0 shows that each begun change of animation was also ended.
    EXPECT_EQ(creature.animationChangeDepth, 0);
}

TEST_F(AnimationTestKeysTest, TheGameScreenHandsTheKeysOnWhileTheDebugFlagIsSet) {
    world.clock.running = 1;
    TheArea().activationHold = 0;
    struct Case {
        const char* what;
        bool debug;
        std::int32_t index;
    };
    const Case cases[] = {{"debug flag clear: the key is the player's", false, -1},
                          {"debug flag set: the test key steps the table", true, 0}};
    for (const Case& c : cases) {
        // The index goes back to -1 for each case, so a step made in one case cannot pass for a
        // step in the next.
        world.animationTestIndex = -1;
        SetDebugFlag(c.debug);
        app.gameScreen->OnKey('7', true);
        app.gameScreen->OnKey('7', false);
        // The screen queues the press; the world's step carries it out.
        app.RunWorldTick(Application::WorldTickValues{});
        EXPECT_EQ(world.animationTestIndex, c.index) << c.what;
    }
    // The last case leaves the flag set, and it is not a member of the fixture, so it is cleared
    // for the tests that follow.
    SetDebugFlag(false);
}

// ---- The looks of a member's parts, from its animation's look codes.

TEST_F(AnimationTestKeysTest, AMembersPartLooksAnswerFromItsAnimationsLookCodes) {
    // The part functions take a place in the party, not an object id, so the creature is written
    // into slot 0 by hand.
    world.partyOrder[0] = creature.id;
    world.partySize = 1;
    CreatureAnimation& animation = *creature.GetAnimation();
    // The first colour differs from all the others, so a value of 42 can come from no other place
    // in the array.
    std::uint8_t colours[7] = {42, 1, 2, 3, 4, 5, 6};
    animation.SetSlot1Look('3', colours);
    animation.SetSlot6Look("HELM", colours);
    // Eleven characters are given, but a resource name holds eight, so the answer is cut to
    // SWORDLON.
    animation.SetWeaponLook("SWORDLONGER", colours, 0, {0, 0, 0});
    struct Case {
        const char* what;
        std::int16_t member;
        std::uint8_t part;
        const char* text;
        std::int32_t value;
    };
    // Body, head and weapon each answer with a text and a number: the look '3' gives 3, the other
    // two their first colour. Every failure gives the unknown name and 0, whether the part has no
    // look, is not known, or the index 3 lies beyond a party of one.
    const Case cases[] = {
        {"body: the slot-1 look and its digit", 0, 1, "3", 3},
        {"head: its code and first colour", 0, 6, "HELM", 42},
        {"weapon: a code cut to a name", 0, 10, "SWORDLON", 42},
        {"off-hand weapon: no look", 0, 11, World::UnknownMemberPartName, 0},
        {"a part the looks do not know", 0, 2, World::UnknownMemberPartName, 0},
        {"no member at the index", 3, 1, World::UnknownMemberPartName, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.GetMemberPartText(c.member, c.part), ResourceName(c.text)) << c.what;
        EXPECT_EQ(world.GetMemberPartValue(c.member, c.part), c.value) << c.what;
    }
}

}  // namespace
}  // namespace wf::test
