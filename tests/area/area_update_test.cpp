// The area's update step: the activation hold, the objects' schedule and
// misfiled nodes, the cursor over the map, the blocked-scroll feedback, the
// hover, and the song machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "area_runtime_test_support.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf::test {
namespace {

// The World's state bit under which the area follows the pointer.
constexpr std::int32_t PointerState = 0x4000;
// The pointer's screen point over world point (100, 100) with the view at
// (0, 0) and the viewport's corner at (64, 6).
constexpr platform::Point PointerOver100{164, 106};

// Drives the area's update step by hand on a small map of 16 by 12 pixel cells and checks what one
// step leaves behind. The set-up puts a cursor, a game screen and a running clock in place. Each
// test then sets fields of the area or the World, calls Tick and reads the lists, the cursor or
// the counters back. State carries over from one Tick to the next inside a test, so the order of
// the steps matters.
class AreaUpdateTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        Application& app = app_.App();
        app.cursor = std::make_unique<Cursor>();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        // A plain pointer to the screen that gameScreen owns, so it must be cleared before that
        // screen goes.
        app.activeScreen = app.gameScreen.get();
        GetWorld().clock.running = 1;
        GetWorld().worldState.code = PointerState;
        // Row 8 (y 96..107): x 96..111 a wall, x 112..127 blocked travel
        // terrain (14).
        std::vector<std::string> rows(20, std::string(20, '.'));
        rows[8][6] = '#';
        rows[8][7] = 'e';
        BuildArea(rows);
        // Starts with the last position equal to the present one, so the first Tick does not see a
        // scroll that never happened.
        TheArea().lastViewPosition = TheArea().view.GetViewPoint();
    }
    void TearDown() override {
        // Cleared before the base class tears down, so the application is not left pointing at a
        // destroyed screen.
        app_.App().activeScreen = nullptr;
        AreaRuntimeTest::TearDown();
    }
    // The counter is stored before the update because the objects' schedule is read from it.
    // Calling with the same number again repeats the same phase: Tick(0) twice steps an object
    // with an even id twice.
    void Tick(std::uint32_t counter) {
        app_.App().tickCounter.store(counter);
        TheArea().Update();
    }
    // The cast is unchecked and the result of Peek is dereferenced at once, so the id must belong
    // to a live object made by NewCounting.
    CountingObject& Counting(std::int32_t id) { return static_cast<CountingObject&>(*Peek(id)); }
    std::int32_t CursorKind() { return app_.App().cursor->kind; }
};

// A hold of 1 on the current area stays at 1 and steps no object, though the queued addition is
// applied. A hold of 3 drops to 2 and the object is stepped. When another area is current, a hold
// of 1 drops to 0 and the object is stepped as well.
TEST_F(AreaUpdateTest, TheHoldOfTheCurrentAreaAppliesTheListsAndNothingElse) {
    Area& area = TheArea();
    const std::int32_t id = Place(NewCounting(), {50, 50});
    area.activationHold.store(1);
    Tick(0);
    EXPECT_EQ(area.objects[SortedListKind].ToVector(), std::vector<std::int32_t>{id});
    EXPECT_EQ(Counting(id).updates, 0);
    EXPECT_EQ(area.activationHold.load(), 1) << "the first drawn frame ends the hold";
    area.activationHold.store(3);
    Tick(0);
    EXPECT_EQ(area.activationHold.load(), 2);
    EXPECT_EQ(Counting(id).updates, 1) << "a longer hold counts down and goes on";
    GetWorld().currentAreaSlot = 1;  // another area is current
    area.activationHold.store(1);
    Tick(0);
    EXPECT_EQ(area.activationHold.load(), 0);
    EXPECT_EQ(Counting(id).updates, 2);
}

// An addition made by Place waits in a queue until an update of its area applies it, so the length
// of the list shows whether the area was updated.
TEST_F(AreaUpdateTest, TheWorldTickUpdatesEveryLoadedAreaAfterTheAreaRequests) {
    Area& area = TheArea();
    const std::int32_t first = Place(NewCounting(), {50, 50});
    app_.App().RunWorldTick(Application::WorldTickValues{});
    EXPECT_EQ(area.objects[SortedListKind].ToVector(), std::vector<std::int32_t>{first})
        << "the queued addition was applied by the area's update";
    // With the mark off, the second addition stays queued and the count remains 1. Turning the
    // mark on again lets the next pass apply it, which shows that the request was kept, not
    // dropped.
    area.isLoaded.store(0);
    const std::int32_t second = Place(NewCounting(), {60, 60});
    app_.App().UpdateAreas();
    EXPECT_EQ(area.objects[SortedListKind].Count(), 1u) << "an area that is not loaded is left alone";
    area.isLoaded.store(1);
    app_.App().UpdateAreas();
    EXPECT_EQ(area.objects[SortedListKind].Count(), 2u);
    // Looks the id up anywhere in the list, so the check does not depend on where the sorted order
    // puts it.
    const std::vector<std::int32_t> listed = area.objects[SortedListKind].ToVector();
    EXPECT_NE(std::find(listed.begin(), listed.end(), second), listed.end());
}

// With the default mask an object is due when the counter has the parity of its id. Over the
// counters 0, 1 and 2 the even id is stepped twice and the odd id once. Counter 4 would be the
// even id's turn again, but the stopped clock keeps its count at 2.
TEST_F(AreaUpdateTest, ObjectsStepOnTheirScheduleAndOnlyWhileTheClockRuns) {
    const std::int32_t even = Place(NewCounting(), {50, 50});
    const std::int32_t odd = Place(NewCounting(), {60, 60});
    // The expected counts rest on this parity, so a change in how ids are handed out fails here
    // and not further down.
    ASSERT_EQ(even % 2, 0);
    ASSERT_EQ(odd % 2, 1);
    Tick(0);
    Tick(1);
    Tick(2);
    EXPECT_EQ(Counting(even).updates, 2);
    EXPECT_EQ(Counting(odd).updates, 1);
    GetWorld().clock.running = 0;
    Tick(4);
    EXPECT_EQ(Counting(even).updates, 2);
}

TEST_F(AreaUpdateTest, AMisfiledNodeLeavesAndTheWalkGoesOnToTheNextObject) {
    Area& area = TheArea();
    const std::int32_t front = Place(NewCounting(), {50, 50});
    const std::int32_t misfiled = Place(NewCounting(), {50, 100});
    // Applies the queued additions first, so that both objects have a node in the sorted list
    // before one of them is made to disagree with it.
    area.UpdateObjectLists();
    // The object now belongs to the ground list and stands there too.
    const AreaListPosition groundNode = area.objects[GroundListKind].PushBack(misfiled);
    Counting(misfiled).listKind = GroundListKind;
    Counting(front).updateMask = 0;  // due on every tick
    Counting(misfiled).updateMask = 0;
    // Drops what the set-up reported, so the count below covers the one Tick.
    reports_.clear();
    Tick(0);
    EXPECT_EQ(area.objects[SortedListKind].ToVector(), std::vector<std::int32_t>{front});
    // The object's own note of its node must move to the ground list's node, since the sorted node
    // it named before is gone.
    EXPECT_EQ(Counting(misfiled).GetListPosition(), groundNode);
    EXPECT_EQ(Counting(front).updates, 1) << "the node before the misfiled one is still walked";
    EXPECT_EQ(Counting(misfiled).updates, 1) << "stepped once, from its own list";
    EXPECT_EQ(reports_.size(), 1u);
}

// Here no node is added to the ground list, so there is nothing to refile to. The sorted node
// stays, because removing it would leave the object in no list, and the object is still stepped
// once.
TEST_F(AreaUpdateTest, AMisfiledObjectMissingFromItsOwnListIsReportedAndSteppedWhereItIs) {
    Area& area = TheArea();
    const std::int32_t lost = Place(NewCounting(), {50, 100});
    area.UpdateObjectLists();
    Counting(lost).listKind = GroundListKind;
    Counting(lost).updateMask = 0;
    reports_.clear();
    Tick(0);
    EXPECT_EQ(area.objects[SortedListKind].ToVector(), std::vector<std::int32_t>{lost});
    EXPECT_EQ(Counting(lost).updates, 1);
    EXPECT_EQ(reports_.size(), 2u) << "a warning and an assertion";
}

// Each row sets the click mode, the pending order and the cell under the pointer, then checks the
// cursor of one Tick. An order kind of 0xFF stands for no order kind and leads to the item cursors
// in modes 1 and 2. A wall overrides the walk, formation and point-order cursors with kind 6,
// while an item order there shows the carried item.
TEST_F(AreaUpdateTest, TheCursorFollowsTheClickModeAndTheCellUnderThePointer) {
    Area& area = TheArea();
    World& world = GetWorld();
    // The selection must not be empty, or kind 0 would be shown before the click mode counts.
    world.selection.SetMembers({1});
    world.pendingTargetsWanted = 3;
    struct Case {
        const char* name;
        std::uint16_t clickMode;
        platform::Point world;
        std::uint8_t orderKind;
        std::uint8_t interactionMode;
        std::int32_t expected;
        std::uint8_t blockedTravel;
    };
    const platform::Point open{40, 40};
    const platform::Point wall{100, 100};
    const platform::Point travel{120, 100};
    const Case cases[] = {
        {"walk", 0, open, 0xFF, 0, 4, 0},
        {"wall", 0, wall, 0xFF, 0, 6, 0},
        {"blocked travel, plain mode", 0, travel, 0xFF, 0, 6, 0},
        {"blocked travel", 0, travel, 0xFF, 1, 34, 1},
        {"order at a point", 1, open, 40, 0, 40, 0},
        {"order with an item at a point", 1, open, 0xFF, 0, 20, 0},
        {"order at a blocked point", 1, wall, 40, 0, 6, 0},
        {"item order at a blocked point", 1, wall, 0xFF, 0, Cursor::CarriedKind, 0},
        {"order at an object", 2, open, 40, 0, 40, 0},
        {"item order at an object", 2, open, 0xFF, 0, Cursor::CarriedKind, 0},
        {"formation", 3, open, 0xFF, 0, 16, 0},
        {"formation over a wall", 3, wall, 0xFF, 0, 6, 0},
    };
    for (const Case& c : cases) {
        world.clickMode = c.clickMode;
        world.pendingOrderKind = c.orderKind;
        world.interactionMode = c.interactionMode;
        // Turns the world point into a screen point by adding the viewport's corner. This holds
        // while the view is at (0, 0): world (40, 40) becomes screen (104, 46).
        area.pointerScreen = {c.world.x + 64, c.world.y + 6};
        // A value that no row expects, so a Tick that leaves the cursor alone cannot pass on the
        // kind left by the row before.
        app_.App().cursor->kind = -1;
        Tick(0);
        EXPECT_EQ(CursorKind(), c.expected) << c.name;
        EXPECT_EQ(area.pointerOnBlockedTravel, c.blockedTravel) << c.name;
    }
}

// Walks down the order of precedence: a cursor state other than 4 wins even with nobody selected,
// then the empty selection, then the unexplored cell, and then the click mode.
TEST_F(AreaUpdateTest, TheCursorStateTheSelectionAndTheFogComeFirst) {
    Area& area = TheArea();
    World& world = GetWorld();
    area.pointerScreen = {40 + 64, 40 + 6};
    world.cursorState = 8;
    Tick(0);
    EXPECT_EQ(CursorKind(), 8) << "a cursor state other than the neutral one";
    world.cursorState = 4;
    Tick(0);
    EXPECT_EQ(CursorKind(), 0) << "no one selected";
    world.selection.SetMembers({1});
    area.visibilityMap.Attach(&area, &area.view, &area.searchMap, 0);  // nothing explored
    Tick(0);
    EXPECT_EQ(CursorKind(), 6) << "an unexplored cell";
    world.clickMode = 7;
    // With the cell explored the fog no longer decides the cursor, so the unknown mode is reached
    // and reported.
    area.visibilityMap.ExploreAll();
    reports_.clear();
    Tick(0);
    EXPECT_EQ(reports_.size(), 1u) << "an unknown click mode";
    // Without the pointer state the area stops following the pointer, and an edge left over from
    // before must go back to 0 or the view would keep scrolling.
    world.worldState.code = 0;
    area.scrollEdge.store(3);
    world.cursorState = 4;
    Tick(0);
    EXPECT_EQ(area.scrollEdge.load(), 0);
    EXPECT_EQ(CursorKind(), 0) << "without the pointer state the neutral state shows kind 0";
}

// The view is already at x 0 and the pointer on the screen's first column, so scrolling left can
// go no further. Edge 7 turns into 9, the blocked edge, and the cursor shows kind 6 with direction
// 6.
TEST_F(AreaUpdateTest, ThePointerOnTheLeftEdgeAtTheLeftLimitShowsTheBlockedScroll) {
    Area& area = TheArea();
    area.view.viewX = 0;
    area.view.viewY = 0;
    area.lastViewPosition = {16, 0};  // the view scrolled left since the last update
    area.pointerScreen = {0, 100};
    area.scrollEdge.store(7);
    Tick(0);
    EXPECT_EQ(CursorKind(), 6);
    EXPECT_EQ(app_.App().cursor->direction, 6);
    EXPECT_EQ(area.scrollEdge.load(), 9);
    EXPECT_EQ(area.lastViewPosition, area.view.GetViewPoint());
    // During the activation hold the edge only goes back to none.
    area.lastViewPosition = {16, 0};
    area.scrollEdge.store(7);
    area.activationHold.store(3);
    Tick(0);
    EXPECT_EQ(area.scrollEdge.load(), 0);
}

// Edge 3 moves the view right, 7 left, 1 up, and 4 right and down together. Edges 9 and 0 leave it
// where it is.
TEST_F(AreaUpdateTest, ThePointerEdgeScrollsTheViewOneStepATick) {
    Area& area = TheArea();
    // A world larger than the viewport, the view well inside it.
    area.view.worldWidth = 2000;
    area.view.worldHeight = 2000;
    struct Case {
        std::int32_t edge;
        platform::Point moved;
    };
    const std::vector<Case> cases = {
        {3, {AreaView::ScrollStep, 0}},
        {7, {-AreaView::ScrollStep, 0}},
        {1, {0, -AreaView::ScrollStep}},
        {4, {AreaView::ScrollStep, AreaView::ScrollStep}},
        {9, {0, 0}},  // blocked
        {0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // Put back for each row, so the moves do not add up and the expected point is 200 plus the
        // row's own move.
        area.view.viewX = 200;
        area.view.viewY = 200;
        area.pointerScreen = {300, 200};
        area.scrollEdge.store(c.edge);
        Tick(0);
        EXPECT_EQ(area.view.GetViewPoint(), (platform::Point{200 + c.moved.x, 200 + c.moved.y}));
    }
}

TEST_F(AreaUpdateTest, AFormationDragFollowsTheScrollWithThePointerHeldInTheViewport) {
    Area& area = TheArea();
    World& world = GetWorld();
    Creature* member = NewCreature();
    Place(member, {40, 40});
    world.selection.SetMembers({member->id});
    area.formationDragActive = 1;
    area.formationDragStart = {100, 100};
    area.view.viewX = 32;
    area.view.viewY = 0;
    // Differs from the view's (32, 0), so the update sees a scroll and moves the drag along
    // although the pointer itself did not move.
    area.lastViewPosition = {0, 0};
    area.pointerScreen = {10, 100};  // left of the viewport
    Tick(0);
    // Held at the viewport's edge (64, 100): world (32, 94). The start's
    // cell is a wall: the place shown is the corner of the open cell next
    // to it on the way to the member.
    EXPECT_TRUE(member->formationTargetSet);
    EXPECT_EQ(member->formationTarget, (platform::Point{5 * 16, 7 * 12}));
    EXPECT_EQ(world.cursorState, 8);
    // Back within 8 pixels of the start: the targets are cleared.
    area.view.viewX = 0;
    area.view.viewY = 0;
    // Screen (164, 106) with the view back at (0, 0) is world (100, 100), the start itself, so the
    // distance is 0.
    area.pointerScreen = {100 + 64 - 0, 100 + 6};
    Tick(0);
    EXPECT_FALSE(member->formationTargetSet);
    EXPECT_EQ(member->formationTarget, (platform::Point{-1, -1}));
    EXPECT_EQ(world.cursorState, 4);
}

// Both boxes hold the point (100, 100), so the order of the walk decides: the object at y 110 is
// met before the one at y 105.
TEST_F(AreaUpdateTest, TheFirstObjectFoundKeepsTheHoverUntilTheWorldClearsIt) {
    Area& area = TheArea();
    CountingObject* back = NewCounting();
    back->box = {90, 90, 111, 111};
    const std::int32_t backId = Place(back, {100, 110});
    CountingObject* front = NewCounting();
    front->box = {90, 90, 111, 111};
    Place(front, {100, 105});
    area.pointerScreen = PointerOver100;
    Tick(0);
    EXPECT_EQ(area.hoverFound, 1);
    EXPECT_EQ(area.hoverObjectId, backId) << "the sorted list is walked from its tail";
    area.pointerScreen = {40 + 64, 40 + 6};
    Tick(0);
    EXPECT_EQ(area.hoverObjectId, backId) << "kept while hoverFound is set";
    EXPECT_EQ(area.hoverTicks, 1) << "counted from the change of the hovered object";
    area.hoverFound = 0;  // the World's event
    Tick(0);
    EXPECT_EQ(area.hoverObjectId, NoneObjectId);
    EXPECT_EQ(area.hoverTicks, 0);
    area.pointerScreen = PointerOver100;
    // A tooltip state set by hand, to show that finding a new object puts it back to the neutral
    // 4.
    GetWorld().cursorState = 101;
    Tick(0);
    EXPECT_EQ(area.hoverObjectId, backId);
    EXPECT_EQ(GetWorld().cursorState, 4) << "a new hover ends the tooltip state";
}

// The song machine counts updates and not the tick counter, so these tests measure its delays by
// the number of calls.
class SongMachineTest : public AreaUpdateTest {
protected:
    // Passes the same counter each time. The songs still advance, because their delays drop once
    // per update.
    void Run(int updates) {
        for (int i = 0; i < updates; ++i) {
            Tick(1);
        }
    }
};

// The first song starts on update 80 and not on 79. A countdown of 10 then brings in the battle
// song at once and reaches 0 after 1 + 9 updates, where the type becomes 256. A night time found
// under song 0 selects song 1 with a fresh delay of 600, which runs out on update 599 + 1.
TEST_F(SongMachineTest, TheFirstSongWaitsForTheDelayThenBattleAndTheTimeOfDayTakeOver) {
    Area& area = TheArea();
    World& world = GetWorld();
    world.clock.time = GameClock::DayTick + 100;
    area.songType = 0;
    Run(79);
    EXPECT_EQ(area.songStarted, 0);
    Run(1);
    EXPECT_EQ(area.songStarted, 1);
    EXPECT_EQ(area.combatCountdown, -45) << "a negative countdown is not lowered by the start";
    area.combatCountdown = 10;
    Run(1);
    EXPECT_EQ(area.songType, 3) << "the battle song";
    EXPECT_EQ(area.combatCountdown, 9) << "kept as it was before the song changed";
    Run(9);
    EXPECT_EQ(area.combatCountdown, 0);
    EXPECT_EQ(area.songType, 256) << "the battle song falls back";
    area.songType = 0;
    world.clock.time = GameClock::NightTick + 100;
    Run(1);
    EXPECT_EQ(area.songType, 1);
    EXPECT_EQ(area.songStarted, 0);
    EXPECT_EQ(area.songDelay, 600u);
    Run(599);
    EXPECT_EQ(area.songStarted, 0);
    Run(1);
    EXPECT_EQ(area.songStarted, 1);
}

// After an update the delay still stands at the full 80, so the next song comes no nearer while
// the leader in slot 0 is dead. The combat cooldown is not held and goes from 3 to 2.
TEST_F(SongMachineTest, ADeadLeaderStopsTheMusicAndHoldsTheMachine) {
    Area& area = TheArea();
    Creature* leader = NewCreature();
    leader->GetActiveStats().stateFlags = CreatureStateDead;
    GetWorld().characterSlots[0] = Register(leader);
    area.combatCooldown = 3;
    Run(1);
    EXPECT_EQ(area.songDelay, 80u);
    EXPECT_EQ(area.combatCooldown, 2) << "the cooldown runs down all the same";
}

}  // namespace
}  // namespace wf::test
