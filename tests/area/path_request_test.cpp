/*
 * Checks how path requests are filled, scaled by the settings and copied, how a door picks its use
 * point, and how requests are served over small maps drawn as text. The serving tests share a
 * fixture: LoadArea fills the map of area_, Place registers creatures and marks their cells, and
 * Request aims a request at the centres of cells. Serve then claims the map, runs
 * ServePathRequest, releases the map and leaves the path as cells in path_. Tests load the area
 * before they place creatures in it, so that the marks land on the loaded map.
 */
#include "area/path_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/path_search.h"
#include "area/path_serving.h"
#include "area_objects/door.h"
#include "core/object_table.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using Cells = std::vector<CellPoint>;

// Positions are map points while the tests think in cells; the middle keeps a point half a cell
// away from the borders where it would fall into a neighbouring cell.
platform::Point CentreOf(CellPoint cell) {
    return platform::Point{cell.x * SearchCellWidth + SearchCellWidth / 2,
                           cell.y * SearchCellHeight + SearchCellHeight / 2};
}

TEST(PathRequestTest, BudgetsFollowTheNodeSettingAndThePathSearchLevel) {
    // Without an application: the default setting and the highest level.
    const PathRequest request;
    EXPECT_EQ(request.state, PathRequestState::Queued);
    // The four budgets hang together: 8000 is a quarter of 32000, 3200 is two fifths of 8000 and
    // 16000 is half of 32000.
    EXPECT_EQ(request.budget1, 8000);
    EXPECT_EQ(request.budget2, 32000);
    EXPECT_EQ(request.secondaryBudget1, 3200);
    EXPECT_EQ(request.secondaryBudget2, 16000);
    // The entries checked here are impassable, so a request needs a cost table from its maker
    // before it can walk; the fixture's Request sets one.
    EXPECT_EQ(request.costTable[0], Impassable);
    EXPECT_EQ(request.costTable[15], Impassable);
    EXPECT_EQ(request.requireValidRequester, 1);
    EXPECT_EQ(request.penalty, 1);
    EXPECT_EQ(request.startCell, (CellPoint{-1, -1}));
    EXPECT_EQ(request.requesterId, NoObjectId);
}

// The expected budget1 is the node setting times (level + 1) / 40: level 4 with 40000 nodes gives
// 5 * 40000 / 40 = 5000. The first secondary budget is two fifths of that, here 2000.
TEST(PathRequestTest, LevelsScaleTheFirstBudgets) {
    struct Case {
        const char* settings;
        std::int32_t budget1;
        std::int32_t budget2;
        std::int32_t secondaryBudget1;
    };
    // The last three rows are about settings out of range. Node counts of 1999 and 400001 give way
    // to 32000, level 12 counts as 9 (10 * 32000 / 40 = 8000) and level -3 as 0 (32000 / 40 =
    // 800).
    const Case cases[] = {
        {"[Game Options]\npathSearchLevel=0\npathSearchNodes=40000\n", 1000, 40000, 400},
        {"[Game Options]\npathSearchLevel=4\npathSearchNodes=40000\n", 5000, 40000, 2000},
        {"[Game Options]\npathSearchLevel=9\npathSearchNodes=1999\n", 8000, 32000, 3200},
        {"[Game Options]\npathSearchLevel=12\npathSearchNodes=400001\n", 8000, 32000, 3200},
        {"[Game Options]\npathSearchLevel=-3\n", 800, 32000, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Made anew for each case, so that its settings are in force before the request is
        // constructed and gone again before the next case.
        Application app(test::HeadlessOptions(c.settings));
        app.world = std::make_unique<World>();
        const PathRequest request;
        EXPECT_EQ(request.budget1, c.budget1);
        EXPECT_EQ(request.budget2, c.budget2);
        EXPECT_EQ(request.secondaryBudget1, c.secondaryBudget1);
        EXPECT_EQ(request.secondaryBudget2, c.budget2 / 2);
    }
    // By now the last case's Application is destroyed, so the node setting is read again with no
    // application in place.
    PathSearch::ReadMaxNodesSetting();
}

// The path-search thread reads no option: a request carries the World's
// path-cost option as it stood when the request was made.
TEST(PathRequestTest, ARequestTakesTheTerrainModifierOptionWhenItIsMade) {
    EXPECT_FALSE(PathRequest().terrainModifier) << "without an application: off";
    Application app(test::HeadlessOptions());
    app.world = std::make_unique<World>();
    // The 7 shows that a value other than 1 also turns the modifier on: what counts is being
    // nonzero.
    for (const std::uint32_t option : {1u, 0u, 7u}) {
        SCOPED_TRACE(option);
        app.world->options.pathCostOption = option;
        const PathRequest request;
        // Turns the option to its opposite after the request is made. A request that looked the
        // option up later would report the wrong value here.
        app.world->options.pathCostOption = option == 0 ? 1 : 0;
        EXPECT_EQ(request.terrainModifier, option != 0);
    }
}

// The fields are first moved off their defaults, so that each check can tell a carried value from
// a reset one. Who walks, where to and at what cost is carried over; progress, results and the
// details of a secondary search start afresh.
TEST(PathRequestTest, ACopyIsAFreshRequestForTheSameWalk) {
    PathRequest original;
    original.state = PathRequestState::Done;
    original.tag = 7;
    original.altMode = 1;
    original.secondary = 1;
    original.allegiance = 5;
    original.requesterId = 42;
    original.smoothing = 1;
    original.firstPointOnly = 1;
    original.requireValidRequester = 0;
    original.penalty = 0;
    original.budget1 = 11;
    original.startCell = {3, 4};
    original.costTable.fill(9);
    original.terrainModifier = true;
    const std::int32_t ids[] = {5, 6};
    const platform::Point points[] = {{10, 20}};
    // The same array goes in with different counts, so that targets and fellows mixed up in the
    // copy would show: two ids against one.
    ASSERT_TRUE(original.SetTargetIds(ids, 2));
    ASSERT_TRUE(original.SetFellowIds(ids, 1));
    ASSERT_TRUE(original.SetGoalPoints(points, 1));
    original.result = 1;
    original.resultCount = 1;
    original.resultPath = std::make_unique<std::int32_t[]>(1);

    const PathRequest copy(original);
    EXPECT_EQ(copy.state, PathRequestState::Queued);
    EXPECT_EQ(copy.tag, 0);
    EXPECT_EQ(copy.altMode, 0);
    EXPECT_EQ(copy.secondary, 0);
    EXPECT_EQ(copy.allegiance, 5);
    EXPECT_EQ(copy.requesterId, 42);
    EXPECT_EQ(copy.smoothing, 1);
    EXPECT_EQ(copy.firstPointOnly, 1);
    EXPECT_EQ(copy.requireValidRequester, 0);
    EXPECT_EQ(copy.penalty, 0);
    EXPECT_EQ(copy.budget1, 11);
    // Reset together with the secondary flag above, which is what gives a start cell its use.
    EXPECT_EQ(copy.startCell, (CellPoint{-1, -1}));
    EXPECT_EQ(copy.costTable[3], 9);
    // Carried from the original, not read again: with no application here a newly made request
    // would have it off.
    EXPECT_TRUE(copy.terrainModifier);
    ASSERT_EQ(copy.targetCount, 2);
    EXPECT_EQ(copy.targetIds[1], 6);
    ASSERT_EQ(copy.fellowCount, 1);
    EXPECT_EQ(copy.fellowIds[0], 5);
    ASSERT_EQ(copy.pointCount, 1);
    EXPECT_EQ(copy.goalPoints[0], (platform::Point{10, 20}));
    // The copy holds an array of its own, so that changing or destroying one request leaves the
    // other's points alone.
    EXPECT_NE(copy.goalPoints.get(), original.goalPoints.get());
    EXPECT_EQ(copy.result, 0);
    EXPECT_EQ(copy.resultPath, nullptr);
}

TEST(DoorTest, TheNearerUsePointWinsAndATieGivesTheSecond) {
    Door door;
    // With the points 30 apart on one row, x = 10 is 10 from the first and 20 from the second, x =
    // 20 is the reverse, and x = 15 is the tie.
    door.usePoints[0] = {0, 0};
    door.usePoints[1] = {30, 0};
    EXPECT_EQ(door.GetNearestUsePoint({10, 0}), (platform::Point{0, 0}));
    EXPECT_EQ(door.GetNearestUsePoint({20, 0}), (platform::Point{30, 0}));
    EXPECT_EQ(door.GetNearestUsePoint({15, 0}), (platform::Point{30, 0}));
    // Vertical distances count 4/3.
    door.usePoints[0] = {0, 9};
    // Unweighted, the first point would win with 9 against 11. Weighted it lies 9 * 4 / 3 = 12
    // away, so the second wins.
    door.usePoints[1] = {11, 0};
    EXPECT_EQ(door.GetNearestUsePoint({0, 0}), (platform::Point{11, 0}));
}

// Serving requests over an area's map, on the test's thread.
class PathServingTest : public test::SearchMapTest {
protected:
    // Each string is one row of cells, the first being y = 0; in these tests '.' is open ground
    // and '#' is wall.
    void LoadArea(std::vector<std::string> rows) {
        authoring::SearchArt art;
        art.rows = std::move(rows);
        LoadArt(area_.searchMap, art, "AREAMAP", &area_);
    }

    // The same size and mode go into the creature and into its mark on the map, so that the two
    // describe one footprint. The mark goes on the map of the given area, so a creature placed in
    // elsewhere_ leaves the map of area_ unmarked.
    Creature* Place(Area* area, CellPoint cell, std::uint8_t size = 1, std::int32_t mode = 0) {
        auto* creature = new Creature();
        std::int32_t id = NoObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        creature->area = area;
        creature->position = CentreOf(cell);
        CreatureAnimationFigures figures;
        figures.footprintSize = size;
        creature->animation = std::make_unique<CreatureAnimation>(0, figures, nullptr, 0);
        creature->markingMode = mode;
        creature->identity.allegiance = 100;
        if (area != nullptr) {
            area->searchMap.AddOccupant(cell, size, mode);
        }
        return creature;
    }

    // With no goal cells the request gets a point count of 0; tests that walk to an object then
    // add its id as a target. The count is passed as 8 bits, so at most 255 cells fit.
    std::unique_ptr<PathRequest> Request(const Creature& requester, Cells goalCells = {}) {
        auto request = std::make_unique<PathRequest>();
        request->searchMap = &area_.searchMap;
        request->costTable = test::WalkingCosts();
        request->requesterId = requester.id;
        std::vector<platform::Point> points;
        for (const CellPoint& cell : goalCells) {
            points.push_back(CentreOf(cell));
        }
        EXPECT_TRUE(request->SetGoalPoints(points.data(), static_cast<std::uint8_t>(points.size())));
        return request;
    }

    // Answers Dropped without serving when the map cannot be claimed. The path is emptied first,
    // so a request that finds nothing does not show the cells of the one before.
    PathRequestState Serve(PathRequest& request) {
        path_.clear();
        Area* claimed = SearchMap::ClaimForPathSearch(request.searchMap);
        if (claimed == nullptr) {
            return PathRequestState::Dropped;
        }
        const PathServingContext context{&search_, snapshot_.data(), &GetWorld().objectTable, &stop_};
        const PathRequestState state = ServePathRequest(request, *request.searchMap, context);
        // Serving must leave the claim in place: giving the map back is the caller's job, done on
        // the next line.
        EXPECT_EQ(area_.pathSearchBusy.load(), 1);
        SearchMap::ReleaseFromPathSearch(request.searchMap);
        std::int32_t count = 0;
        // The path belongs to the search and not to the map, so it can be fetched after the
        // release. It comes as grid indices, which are turned back into cells.
        const std::unique_ptr<std::int32_t[]> taken = search_.TakePath(&count);
        for (std::int32_t i = 0; i < count; ++i) {
            path_.push_back(CellOfPathIndex(taken[i]));
        }
        return state;
    }

    Area area_{1};
    // Gives creatures a place outside the area that is searched.
    Area elsewhere_{2};
    std::vector<std::uint8_t> snapshot_ = std::vector<std::uint8_t>(PathGridCells);
    PathSearch search_;
    // Atomic because one test sets it while another thread is serving a request.
    std::atomic<bool> stop_{false};
    Cells path_;
};

// The path includes both end cells. One diagonal step is needed to change rows and could fall on
// any of the five steps; the expected list fixes it to the first.
TEST_F(PathServingTest, WalksToAGoalPointFromTheRequestersCell) {
    LoadArea({"......", "......"});
    Creature* walker = Place(&area_, {0, 0});
    auto request = Request(*walker, {{5, 1}});
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(request->result, 1);
    EXPECT_EQ(path_, (Cells{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(area_.pathSearchBusy.load(), 0);
    // The live map keeps the walker's mark.
    EXPECT_NE(area_.searchMap.GetOccupancy(0, 0), 0);
}

// Three requesters fail in turn: one standing in another area, one without a position, and an id
// under which no object was placed.
TEST_F(PathServingTest, RequestersThatCannotWalkHereAreDropped) {
    LoadArea({"......", "......"});
    Creature* away = Place(&elsewhere_, {0, 0});
    Creature* unplaced = Place(&area_, {0, 0});
    unplaced->position = {-1, -1};
    EXPECT_EQ(Serve(*Request(*away, {{5, 1}})), PathRequestState::Dropped);
    EXPECT_EQ(Serve(*Request(*unplaced, {{5, 1}})), PathRequestState::Dropped);
    auto gone = Request(*away, {{5, 1}});
    gone->requesterId = 0x7FFF0000;
    EXPECT_EQ(Serve(*gone), PathRequestState::Dropped);
    // A map that is not loaded is never claimed.
    SearchMap unloaded;
    auto request = Request(*away, {{5, 1}});
    request->searchMap = &unloaded;
    // Asked directly, since Serve would answer Dropped for a refused claim and a refused requester
    // alike. A null map is refused in the same way.
    EXPECT_EQ(SearchMap::ClaimForPathSearch(&unloaded), nullptr);
    EXPECT_EQ(SearchMap::ClaimForPathSearch(nullptr), nullptr);
}

// The requester is valid throughout, so the answer is NoPath and not Dropped: the request was
// looked at, but no usable goal was left.
TEST_F(PathServingTest, NothingToWalkToEndsWithoutAPath) {
    LoadArea({"......", "......"});
    Creature* walker = Place(&area_, {0, 0});
    Creature* away = Place(&elsewhere_, {3, 0});
    // The only target stands in another area.
    auto request = Request(*walker);
    const std::int32_t target = away->id;
    ASSERT_TRUE(request->SetTargetIds(&target, 1));
    EXPECT_EQ(Serve(*request), PathRequestState::NoPath);
    // The only point is the requester's own cell.
    EXPECT_EQ(Serve(*Request(*walker, {{0, 0}})), PathRequestState::NoPath);
    // No point and no target.
    EXPECT_EQ(Serve(*Request(*walker)), PathRequestState::NoPath);
}

TEST_F(PathServingTest, GoalPointsMoveTowardTheStartOntoPassableCells) {
    LoadArea({
        "........",
        "......##",
        "......##",
    });
    Creature* walker = Place(&area_, {0, 2});
    // The goal cell is wall. Stepping along the row toward the walker passes (6, 2), wall as well,
    // and stops at (5, 2), which becomes the goal.
    EXPECT_EQ(Serve(*Request(*walker, {{7, 2}})), PathRequestState::Done);
    ASSERT_FALSE(path_.empty());
    EXPECT_EQ(path_.back(), (CellPoint{5, 2}));
}

TEST_F(PathServingTest, FirstPointOnlySearchesForTheFirstUsablePoint) {
    LoadArea({
        "..........",
        "..........",
        "..........",
    });
    Creature* walker = Place(&area_, {0, 1});
    // The first point is the walker's own cell (never usable); of the
    // other two only the first is searched for, although the last is nearer.
    auto request = Request(*walker, {{0, 1}, {9, 1}, {2, 1}});
    request->firstPointOnly = 1;
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    ASSERT_FALSE(path_.empty());
    EXPECT_EQ(path_.back(), (CellPoint{9, 1}));
    // Only the flag changes between the two runs. Now both usable points compete, and the one 2
    // cells away beats the one 9 cells away.
    request->firstPointOnly = 0;
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(path_.back(), (CellPoint{2, 1}));
}

TEST_F(PathServingTest, ADoorIsWalkedToAtItsNearerUsePoint) {
    LoadArea({
        "....#....",
        "....#....",
        ".........",
    });
    Creature* walker = Place(&area_, {0, 0});
    auto* door = new Door();
    std::int32_t doorId = NoObjectId;
    ASSERT_EQ(GetWorld().objectTable.Add(&doorId, door, -1), ObjectTableResult::Ok);
    door->area = &area_;
    door->position = CentreOf({4, 0});
    // The door's own cell is wall on this map, so the walk has to end beside it. Seen from column
    // 0, the use point in column 3 is nearer than the one in column 5.
    door->usePoints[0] = CentreOf({3, 1});
    door->usePoints[1] = CentreOf({5, 1});
    auto request = Request(*walker);
    ASSERT_TRUE(request->SetTargetIds(&doorId, 1));
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(request->result, 1);
    EXPECT_EQ(path_.back(), (CellPoint{3, 1}));
}

TEST_F(PathServingTest, TheMarksOfTheRequesterTargetsAndWalkingFellowsAreIgnored) {
    LoadArea({
        "..........",
        "##########",
    });
    // A size-3 requester marks 3 x 3: its own mark would block its way.
    Creature* walker = Place(&area_, {0, 0}, 3, 0);
    // The second row is wall, which leaves a corridor one cell wide: nothing can go round the
    // fellow in column 5 to the target in column 9.
    Creature* fellow = Place(&area_, {5, 0});
    Creature* target = Place(&area_, {9, 0});
    auto request = Request(*walker);
    const std::int32_t targetId = target->id;
    const std::int32_t fellowId = fellow->id;
    ASSERT_TRUE(request->SetTargetIds(&targetId, 1));
    ASSERT_TRUE(request->SetFellowIds(&fellowId, 1));
    // A fellow that stands blocks the corridor.
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    // Done with a result of 0 means that there is a path but it stops short, here at the last free
    // cell before the fellow. Callers need both figures to know whether the goal was reached.
    EXPECT_EQ(request->result, 0);
    EXPECT_EQ(path_.back(), (CellPoint{4, 0}));
    // One that walks does not, nor does the target's own mark.
    fellow->movementState = MovementState::Walking;
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(request->result, 1);
    EXPECT_EQ(path_.back(), (CellPoint{9, 0}));
    fellow->movementState = MovementState::Standing;
    // A fellow that stands but has a move as its current action is looked through like one already
    // walking.
    fellow->currentActionOpcode = Creature::MoveToPointOpcode;
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(request->result, 1);
    // Fellows are not looked at in the plain form.
    request->altMode = 1;
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    EXPECT_EQ(request->result, 0);
}

// The game thread holds a walker for write for the whole of its step, which a
// loaded machine can keep off the processor for a long while: the search waits
// for the walker for as long as that lasts, and stops waiting only when the
// request is given up or the World quits.
TEST_F(PathServingTest, ARequesterHeldForItsStepIsWaitedForUntilTheRequestIsGivenUp) {
    LoadArea({"......", "......"});
    Creature* walker = Place(&area_, {0, 0});
    ObjectTable& table = GetWorld().objectTable;
    struct Case {
        const char* name;
        std::function<void(PathRequest&)> meanwhile;
        PathRequestState expected;
    };
    const Case cases[] = {
        {"the step ends", [](PathRequest&) {}, PathRequestState::Done},
        {"the request is given up", [](PathRequest& request) { request.state = PathRequestState::Cancelled; },
         PathRequestState::Dropped},
        {"the World quits", [this](PathRequest&) { stop_ = true; }, PathRequestState::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop_ = false;
        // Made anew for each case, because a cancelled request keeps its state.
        auto request = Request(*walker, {{5, 1}});
        AreaObject* held = nullptr;
        ASSERT_EQ(table.GetForWrite(walker->id, ThreadClass::Game, &held, -1), ObjectTableResult::Ok);
        std::atomic<bool> served{false};
        PathRequestState state = PathRequestState::Queued;
        // Serve blocks while the walker is held, so it runs on a thread of its own. The plain
        // variable state is read only after the join, which makes the write visible.
        std::thread searcher([&] {
            state = Serve(*request);
            served = true;
        });
        // Far longer than the quick retries take on an idle processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(served.load()) << "the search gave up on a requester that was only busy";
        c.meanwhile(*request);
        // Joining while the walker is still held proves that the search ended because of the
        // request or the stop flag and not because of the release. In the first case the release
        // must come first, or the join would wait forever.
        if (c.expected != PathRequestState::Done) {
            searcher.join();
        }
        ASSERT_EQ(table.ReleaseWrite(walker->id, ThreadClass::Game, -1), ObjectTableResult::Ok);
        if (searcher.joinable()) {
            searcher.join();
        }
        EXPECT_EQ(state, c.expected);
    }
    stop_ = false;
}

TEST_F(PathServingTest, ASecondarySearchStartsAtItsStartCell) {
    LoadArea({"......", "......"});
    Creature* walker = Place(&area_, {0, 0});
    auto request = Request(*walker, {{5, 0}});
    request->secondary = 1;
    request->startCell = {3, 1};
    EXPECT_EQ(Serve(*request), PathRequestState::Done);
    // The path begins at the start cell, although the walker itself stands at (0, 0).
    EXPECT_EQ(path_, (Cells{{3, 1}, {4, 0}, {5, 0}}));
}

TEST_F(PathServingTest, FindPassableCellTowardStepsFromTheGoal) {
    LoadArea({
        "..........",
        "..........",
        "......####",
    });
    const auto costs = test::WalkingCosts();
    // FindPassableCellToward is called here without ServePathRequest around it, so the test has to
    // begin the snapshot itself.
    area_.searchMap.BeginSnapshot(costs.data(), snapshot_.data(), 100, 1, false);
    struct Case {
        CellPoint start;
        CellPoint goal;
        std::int32_t steps;
        std::int32_t answer;
        CellPoint moved;
    };
    // In the first two rows the open cell (5, 2) lies four cells from the goal: ten steps find it,
    // while four are one too few. In the last row the line from (9, 2) to (0, 0) is still in the
    // wall at x = 7 and has risen to row 1 at x = 6.
    const Case cases[] = {
        {{0, 2}, {9, 2}, 10, 1, {5, 2}},  // along the row, out of the wall
        {{0, 2}, {9, 2}, 4, 0, {9, 2}},   // too few steps
        {{3, 2}, {3, 2}, 10, 0, {3, 2}},  // the goal is the start
        {{5, 2}, {8, 2}, 10, 0, {8, 2}},  // the walk reaches the start
        {{0, 0}, {4, 1}, 10, 1, {4, 1}},  // a passable goal stays
        {{0, 0}, {9, 2}, 10, 1, {6, 1}},  // a diagonal line
    };
    for (const Case& c : cases) {
        // The goal is changed in place, so each case works on a copy. An answer of 0 must leave it
        // as it was.
        CellPoint goal = c.goal;
        EXPECT_EQ(area_.FindPassableCellToward(c.start, goal, 1, c.steps), c.answer);
        EXPECT_EQ(goal, c.moved);
    }
}

}  // namespace
}  // namespace wf
