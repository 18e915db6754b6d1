/*
 * Runs the path search over small drawn maps whose answers and paths can be worked out by hand. In
 * the fixture a map is loaded and its snapshot begun, a search is run on it, and the path is then
 * handed over as cells. Searches made through the fixture's Find and Search are also put to the
 * plain model, while tests that need other cancel flags or refused arguments call the search
 * directly. Straightening, the budget extension, the request state and the snapshot bytes are
 * fixture state: they hold from one search to the next within a test, so a test sets them before
 * the search they are meant for.
 */
#include "area/path_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "path_search_reference.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using authoring::SearchArt;
using test::CostTable;

using Cells = std::vector<CellPoint>;

// A search over a loaded map's snapshot, with its own node table.
class PathSearchTest : public test::SearchMapTest {
protected:
    void Load(std::vector<std::string> rows, std::array<std::uint8_t, 16> costs = test::WalkingCosts()) {
        // Kept in a member because BeginSnapshot is given a pointer to the costs, and the
        // parameter is gone when Load returns.
        costs_ = costs;
        SearchArt art;
        art.rows = std::move(rows);
        // A new name for each load of a test. With one digit the name has eight characters, as
        // many as a resource name holds, so a test has room for nine loads.
        LoadArt(map_, art, "PATHMAP" + std::to_string(++maps_));
        map_.BeginSnapshot(costs_.data(), snapshot_.data(), 100, 1, false);
    }

    // A search bounded as the path-search thread bounds it: by the map.
    std::int16_t Find(CellPoint start, const Cells& goals, std::int32_t budget1 = 1000,
                      std::int32_t budget2 = 1000) {
        // The rectangle includes its right and bottom edges, hence the - 1: a map 10 wide ends at
        // column 9.
        const CellRect bounds{0, 0, map_.GetWidth() - 1, map_.GetHeight() - 1};
        return Search(start, goals, budget1, budget2, &bounds);
    }

    // The search and its plain model on the same arguments, which must agree
    // on the answer and on every path entry; the search's answer.
    std::int16_t Search(CellPoint start, const Cells& goals, std::int32_t budget1, std::int32_t budget2,
                        const CellRect* bounds) {
        const auto goalCount = static_cast<std::int16_t>(goals.size());
        const std::int16_t answer = search_.Search(&start, goals.data(), goalCount, budget1, budget2, &map_,
                                                   PathSearchCancel{&state_, nullptr, nullptr}, 1, bounds);
        // The model takes its settings from the search's own at each call, so a test changes them
        // in one place. It must happen before the model runs, or the two would search under
        // different rules.
        model_.smoothing = search_.smoothing != 0;
        model_.extensionAllowed = extension_ != 0;
        model_.cancelled = state_ == PathRequestState::Cancelled;
        EXPECT_EQ(model_.Search(&start, goals.data(), goalCount, budget1, budget2, &map_, 1, bounds), answer)
            << "the model's answer";
        // Copied while the search still holds its path; Taken hands that path over, so it has to
        // come after this comparison. The entries include the -1 marks of straightening, which the
        // cells from Taken do not show.
        const std::vector<std::int32_t> entries(search_.GetPath(),
                                                search_.GetPath() + search_.GetPathCount());
        EXPECT_EQ(model_.GetPath(), entries) << "the model's path";
        return answer;
    }

    // The path handed over, as cells.
    Cells Taken() {
        std::int32_t count = -1;
        std::unique_ptr<std::int32_t[]> path = search_.TakePath(&count);
        Cells cells;
        for (std::int32_t i = 0; i < count; ++i) {
            // No entry needs a test for -1 here, because the path handed over has its
            // straightened-out entries removed.
            cells.push_back(CellOfPathIndex(path[i]));
        }
        return cells;
    }

    SearchMap map_;
    std::array<std::uint8_t, 16> costs_{};
    std::vector<std::uint8_t> snapshot_ = std::vector<std::uint8_t>(PathGridCells);
    std::atomic<std::int32_t> extension_{0};
    PathSearch search_{&extension_};
    test::ReferencePathSearch model_;
    std::atomic<PathRequestState> state_{PathRequestState::Serving};
    int maps_ = 0;
};

// An index is (319 - y) * 320 + x, so the bottom row starts at 0 and the top row at 102080. For
// (17, 42) that is 277 * 320 + 17 = 88657, and turning it back must give the same cell.
TEST(PathIndexTest, RowsCountFromTheBottom) {
    EXPECT_EQ(PathIndexOf(0, 319), 0);
    EXPECT_EQ(PathIndexOf(5, 0), 320 * 319 + 5);
    EXPECT_EQ(CellOfPathIndex(320 * 319 + 5), (CellPoint{5, 0}));
    EXPECT_EQ(CellOfPathIndex(PathIndexOf(17, 42)), (CellPoint{17, 42}));
}

TEST_F(PathSearchTest, AStartOnAGoalIsAPathOfOneCell) {
    Load({"...", "..."});
    search_.smoothing = 0;
    // The start is the second goal of the list, so every goal has to be looked at, not just the
    // first.
    EXPECT_EQ(Find({1, 1}, {{2, 0}, {1, 1}}), 1);
    EXPECT_EQ(Taken(), (Cells{{1, 1}}));
}

TEST_F(PathSearchTest, TiesFavourTheNodeThatCameFurther) {
    Load({"...", "..."});
    search_.smoothing = 0;
    // Both ways cost 60; the diagonal node, inserted last with the greater
    // g, leaves the open list first.
    EXPECT_EQ(Find({0, 0}, {{2, 1}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 0}, {1, 1}, {2, 1}}));
}

TEST_F(PathSearchTest, FindsTheNearestOfSeveralGoalsAroundWalls) {
    Load({
        ".......",
        ".#####.",
        ".....#.",
        "####.#.",
        ".......",
    });
    search_.smoothing = 0;
    // (6, 0) costs 185 by the top row, (0, 4) 220 round the wall.
    EXPECT_EQ(Find({0, 2}, {{0, 4}, {6, 0}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 2}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
    EXPECT_EQ(Find({0, 2}, {{0, 4}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 4}, {0, 4}}));
}

TEST_F(PathSearchTest, StepCostsWeighTheWay) {
    // Terrain 2 costs 20: going round it (three steps of 5) is cheaper
    // than crossing it (two steps, one onto a cell of 20).
    Load(
        {
            "...",
            ".2.",
            "...",
        },
        CostTable(5, {{0, Impassable}, {2, 20}}));
    search_.smoothing = 0;
    EXPECT_EQ(Find({0, 1}, {{2, 1}}), 1);
    const Cells path = Taken();
    // Stops the test here if the length is wrong, as the next line reads the second cell.
    ASSERT_EQ(path.size(), 3u);
    // The ways by (1, 0) and by (1, 2) are two diagonal steps each and equally cheap, so the test
    // rules out the middle cell without asking for either one.
    EXPECT_NE(path[1], (CellPoint{1, 1}));
}

TEST_F(PathSearchTest, ABoxedGoalAnswersThePathToTheClosestReachableCell) {
    // The wall fills column 2 from top to bottom, so columns 0 and 1 are all that can be reached.
    // Of these (1, 1) is the closest to the goal: three columns away and in the same row.
    Load({
        "..#..",
        "..#..",
        "..#..",
    });
    search_.smoothing = 0;
    EXPECT_EQ(Find({0, 1}, {{4, 1}}), 0);
    EXPECT_EQ(Taken(), (Cells{{0, 1}, {1, 1}}));
    // With the start itself closest, the path is the start alone.
    EXPECT_EQ(Find({1, 1}, {{4, 1}}), 0);
    EXPECT_EQ(Taken(), (Cells{{1, 1}}));
}

TEST_F(PathSearchTest, BudgetsLimitTheNodesMade) {
    // The lower row is solid, which leaves a corridor where each cell has one new neighbour. The
    // nodes made, the start included, then equal the cells of the path: 5 nodes end at (4, 0), 12
    // give a path of 12 cells, and 30 are more than the 20 the whole row takes.
    Load({
        "....................",
        "####################",
    });
    search_.smoothing = 0;
    // Without the extension the first budget ends the search: a path toward
    // the goal as far as the nodes reached.
    EXPECT_EQ(Find({0, 0}, {{19, 0}}, 5, 30), 0);
    EXPECT_EQ(search_.GetNodesUsed(), 5);
    EXPECT_EQ(Taken(), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    // With it, the second budget.
    extension_ = 1;
    EXPECT_EQ(Find({0, 0}, {{19, 0}}, 5, 12), 0);
    EXPECT_EQ(search_.GetNodesUsed(), 12);
    EXPECT_EQ(Taken().size(), 12u);
    EXPECT_EQ(Find({0, 0}, {{19, 0}}, 5, 30), 1);
    EXPECT_EQ(Taken().size(), 20u);
}

TEST_F(PathSearchTest, GoalsOffTheMapLeadToTheClosestCellOnIt) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        CellPoint start;
        Cells goals;
        std::int32_t budget;
        Cells path;
    };
    // Being off the map and being outside the grid are different things. (9, 9) is off a map of 5
    // by 5 but inside the grid, so it still draws the search toward its corner. (320, 2) lies
    // outside the grid, whose last column is 319, and has no pull at all.
    const Case cases[] = {
        {"a goal beyond the corner", 5, 5, {0, 0}, {{9, 9}}, 1000, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        // The goal past the right edge is the nearer; the budget runs out
        // one step toward it.
        {"one goal on the map, one past its edge", 8, 3, {5, 1}, {{0, 1}, {8, 1}}, 10, {{5, 1}, {6, 1}}},
        {"no goal but (-1, -1)", 5, 5, {2, 3}, {{-1, -1}}, 1000, {{2, 3}}},
        {"goals outside the grid are dropped", 5, 5, {1, 1}, {{-1, 3}, {320, 2}, {2, -7}}, 1000, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::vector<std::string>(static_cast<std::size_t>(c.height),
                                      std::string(static_cast<std::size_t>(c.width), '.')),
             test::CostTable(5));
        // The answer is 0 in every case because no goal is reached, even though the path may lead
        // right to the map's edge.
        EXPECT_EQ(Find(c.start, c.goals, c.budget, c.budget), 0);
        EXPECT_EQ(Taken(), c.path);
    }
}

TEST_F(PathSearchTest, NarrowMapsAndDoubtfulBudgetsAreReportedAndSearched) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        CellPoint start;
        CellPoint goal;
        std::int32_t budget1;
        std::int32_t budget2;
        std::int16_t answer;
        Cells path;
    };
    const Case cases[] = {
        {"a map one cell wide",
         {".", ".", ".", ".", ".", "."},
         {0, 0},
         {0, 5},
         1000,
         1000,
         1,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
        {"a map one cell high",
         {"......."},
         {0, 0},
         {6, 0},
         1000,
         1000,
         1,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"a map of one cell", {"."}, {0, 0}, {0, 0}, 1000, 1000, 1, {{0, 0}}},
        // Budgets that make no node: the start is the closest cell.
        {"budgets of 1 and 1", {"...", "...", "..."}, {0, 0}, {2, 2}, 1, 1, 0, {{0, 0}}},
        // The first budget alone bounds the nodes.
        {"a second budget below the first",
         {"....."},
         {0, 0},
         {4, 0},
         4,
         2,
         0,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.rows, test::CostTable(5));
        // Straightening is on, yet the expected paths list every cell: runs along one row or one
        // column are left whole.
        search_.smoothing = 1;
        // Cleared after the load, so that a report found below must come from the search.
        reports_.clear();
        EXPECT_EQ(Find(c.start, {c.goal}, c.budget1, c.budget2), c.answer);
        EXPECT_FALSE(reports_.empty());
        EXPECT_EQ(Taken(), c.path);
    }
    // No goals at all: the start alone, reported.
    Load({"...", "..."});
    const CellPoint start{1, 1};
    const CellPoint goal{2, 0};
    reports_.clear();
    // Called directly with a valid goal pointer and a count of 0. An empty list passed through the
    // fixture could give a null pointer, which is refused with -1 instead of being searched.
    EXPECT_EQ(search_.Search(&start, &goal, 0, 100, 100, &map_, PathSearchCancel{}, 1, nullptr), 0);
    EXPECT_FALSE(reports_.empty());
    EXPECT_EQ(Taken(), (Cells{{1, 1}}));
}

TEST_F(PathSearchTest, OnlyArgumentsThatWouldOverrunTheGridAreRefused) {
    Load({"....", "...."});
    const CellPoint start{0, 0};
    const CellPoint goal{3, 1};
    const PathSearchCancel cancel{&state_, nullptr, nullptr};
    struct Case {
        const char* name;
        const CellPoint* start;
        const CellPoint* goals;
        const SearchMap* map;
        CellRect bounds;
    };
    const CellPoint left{-1, 0};
    const CellPoint below{0, 320};
    // Each case spoils one argument of a call that is otherwise good, so the refusal can be put
    // down to that argument. Bounds include their edges, so a right edge of 320 is already one
    // column past the grid.
    const Case cases[] = {
        {"start left of the grid", &left, &goal, &map_, {0, 0, 3, 1}},
        {"start below the grid", &below, &goal, &map_, {0, 0, 3, 1}},
        {"bounds past the grid's right", &start, &goal, &map_, {0, 0, 320, 1}},
        {"bounds past the grid's top", &start, &goal, &map_, {0, -1, 3, 1}},
        {"no start", nullptr, &goal, &map_, {0, 0, 3, 1}},
        {"no goals", &start, nullptr, &map_, {0, 0, 3, 1}},
        {"no map", &start, &goal, nullptr, {0, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path found before must not be handed out after a refused search.
        ASSERT_EQ(search_.Search(&start, &goal, 1, 100, 100, &map_, cancel, 1, nullptr), 1);
        // Drops whatever the successful search above reported, so the check after the refused one
        // sees that search's reports alone.
        reports_.clear();
        EXPECT_EQ(search_.Search(c.start, c.goals, 1, 100, 100, c.map, cancel, 1, &c.bounds), -1);
        EXPECT_FALSE(reports_.empty());
        EXPECT_EQ(search_.GetPathCount(), 0);
        EXPECT_EQ(search_.GetNodesUsed(), 0);
        // Starts from a cell other than (-1, -1), so the test can tell that NextCell wrote the end
        // mark and did not leave the cell as it was.
        CellPoint next{7, 7};
        search_.NextCell(&next);
        EXPECT_EQ(next, (CellPoint{-1, -1}));
    }
    // A start beyond the map but inside the grid walks from the map's edge.
    search_.smoothing = 0;
    // On this map of 4 by 2 the start (9, 9) is brought back to column 3 and row 1. That is the
    // goal itself, so the path has one cell.
    EXPECT_EQ(Find({9, 9}, {goal}), 1);
    EXPECT_EQ(Taken(), (Cells{{3, 1}}));
}

TEST_F(PathSearchTest, ACancelledSearchEndsAtOnceWithThePathSoFar) {
    Load({"..........", ".........."});
    state_ = PathRequestState::Cancelled;
    search_.smoothing = 0;
    // A cancelled search answers 0, not the -1 of refused arguments, and it still has a path: the
    // start alone, with no node counted.
    EXPECT_EQ(Find({0, 0}, {{9, 1}}), 0);
    EXPECT_EQ(search_.GetNodesUsed(), 0);
    EXPECT_EQ(Taken(), (Cells{{0, 0}}));
    // Back to serving, so that the stop flag is the one reason for the next search to end. These
    // calls go straight to the search because the fixture passes on the request state alone.
    state_ = PathRequestState::Serving;
    std::atomic<bool> stop{true};
    const CellPoint start{0, 0};
    const CellPoint goal{9, 1};
    EXPECT_EQ(search_.Search(&start, &goal, 1, 100, 100, &map_, PathSearchCancel{&state_, nullptr, &stop}, 1,
                             nullptr),
              0);
    // The map's area going ends it too; once the area lets go, it runs.
    std::atomic<std::uint8_t> areaStop{1};
    const PathSearchCancel byArea{&state_, nullptr, nullptr, &areaStop};
    EXPECT_EQ(search_.Search(&start, &goal, 1, 100, 100, &map_, byArea, 1, nullptr), 0);
    EXPECT_EQ(search_.GetNodesUsed(), 0);
    // The same cancel object is used again without being rebuilt, so the search must read the flag
    // through its pointer at each run.
    areaStop.store(0);
    EXPECT_EQ(search_.Search(&start, &goal, 1, 100, 100, &map_, byArea, 1, nullptr), 1);
}

TEST_F(PathSearchTest, StraighteningReplacesRunsByTheirEndPoints) {
    Load({
        "..........",
        "..........",
        "..........",
        "..........",
    });
    search_.smoothing = 0;
    EXPECT_EQ(Find({0, 0}, {{9, 3}}), 1);
    const Cells plain = Taken();
    // Nine columns and three rows take nine steps, three of them diagonal, which makes ten cells.
    // On this open ground of one cost the straight line between the ends can then replace all the
    // cells in between.
    EXPECT_EQ(plain.size(), 10u);
    search_.smoothing = 1;
    EXPECT_EQ(Find({0, 0}, {{9, 3}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 0}, {9, 3}}));
}

TEST_F(PathSearchTest, StraighteningKeepsRowsDiagonalsAndRunsOfOtherCosts) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        CellPoint start;
        CellPoint goal;
    };
    const std::vector<Case> cases = {
        {"one row", {"..........", ".........."}, {0, 0}, {9, 0}},
        {"one diagonal", {"....", "....", "....", "...."}, {0, 0}, {3, 3}},
        // The straight line from (0, 0) to (9, 3) crosses the terrain-2 cell
        // at (3, 1), which costs more than the run.
        {"a dearer cell on the line",
         {"..........", "...2......", "..........", ".........."},
         {0, 0},
         {9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ground costs 5 and terrain 2 costs 6, one more but still passable, so it is the
        // difference in cost and not a wall that stops the straightening. The first two maps have
        // no terrain 2; their paths stay whole because of their direction.
        Load(c.rows, CostTable(5, {{0, Impassable}, {2, 6}}));
        search_.smoothing = 0;
        ASSERT_EQ(Find(c.start, {c.goal}), 1);
        const Cells plain = Taken();
        search_.smoothing = 1;
        ASSERT_EQ(Find(c.start, {c.goal}), 1);
        // Compared with the path found a moment ago without straightening, so the test does not
        // depend on which of several equally cheap paths the search picks.
        EXPECT_EQ(Taken(), plain);
    }
}

TEST_F(PathSearchTest, NextCellWalksThePathAndSkipsStraightenedEntries) {
    Load({"..........", "..........", "..........", ".........."});
    search_.smoothing = 1;
    ASSERT_EQ(Find({0, 0}, {{9, 3}}), 1);
    // The count still covers all ten entries: the two end points and eight -1 marks, which the
    // walk below has to step over.
    EXPECT_EQ(search_.GetPathCount(), 10);
    Cells walked;
    // The limit of five cells ends the loop even if the end mark were not to come; the comparison
    // after it would then fail instead of the test hanging.
    for (CellPoint cell{0, 0}; walked.size() < 5;) {
        search_.NextCell(&cell);
        walked.push_back(cell);
        if (cell.x == -1) {
            break;
        }
    }
    EXPECT_EQ(walked, (Cells{{0, 0}, {9, 3}, {-1, -1}}));
    search_.FreePath();
    EXPECT_EQ(search_.GetPathCount(), 0);
}

TEST_F(PathSearchTest, TheBoundsKeepTheSearchInsideTheirRectangle) {
    Load({
        "......",
        "..#...",
        "..#...",
    });
    search_.smoothing = 0;
    const CellPoint start{0, 2};
    const CellPoint goal{5, 2};
    const PathSearchCancel cancel{&state_, nullptr, nullptr};
    struct Case {
        const char* name;
        CellRect bounds;
        std::int16_t answer;
        Cells path;
    };
    // The rectangles include their edges. In the last case the goal in column 5 lies outside, so
    // it cannot be reached, but it still draws the search to (4, 2) right beside it.
    const Case cases[] = {
        {"the whole map: over the wall", {0, 0, 5, 2}, 1, {{0, 2}, {1, 1}, {2, 0}, {3, 1}, {4, 2}, {5, 2}}},
        // Without the top row the wall closes the way: the closest cell.
        {"the top row left out", {0, 1, 5, 2}, 0, {{0, 2}, {1, 2}}},
        {"the goal's column left out", {0, 0, 4, 2}, 0, {{0, 2}, {1, 1}, {2, 0}, {3, 1}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search_.Search(&start, &goal, 1, 1000, 1000, &map_, cancel, 1, &c.bounds), c.answer);
        EXPECT_EQ(Taken(), c.path);
    }
}

TEST_F(PathSearchTest, ASearchSeesTheSnapshotItIsGiven) {
    Load({".....", ".....", "....."});
    search_.smoothing = 0;
    EXPECT_EQ(Find({0, 1}, {{4, 1}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    // A door closed on the middle cell since the last search: the step
    // costs of one search are not carried into the next.
    snapshot_[1 * 5 + 2] = OccupancyBits::Blocker0;
    EXPECT_EQ(Find({0, 1}, {{4, 1}}), 1);
    const Cells detour = Taken();
    ASSERT_EQ(detour.size(), 5u);
    // Five cells are four steps, one for each of the four columns to cross, so the third cell must
    // be in column 2. With the middle row closed there, it has to be in the row above or below.
    EXPECT_NE(detour[2], (CellPoint{2, 1}));
    // Opening the door again tests the other direction: a cell once found closed must not stay
    // closed for later searches.
    snapshot_[1 * 5 + 2] = 0;
    EXPECT_EQ(Find({0, 1}, {{4, 1}}), 1);
    EXPECT_EQ(Taken(), (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST_F(PathSearchTest, SmallSearchesAfterLargeOnesSeeNoStaleNodes) {
    Load({".....", ".....", "....."});
    search_.smoothing = 0;
    // The two searches of a round cover the same cells from different starts. If nodes of the
    // first were taken for nodes of the second, cells would seem already visited, with costs and
    // parents that lead back to (0, 0). Repeating the round puts each search after the other as
    // well.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Find({0, 0}, {{4, 2}}), 1);
        EXPECT_EQ(Taken(), (Cells{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}));
        EXPECT_EQ(Find({4, 2}, {{4, 0}}), 1);
        EXPECT_EQ(Taken(), (Cells{{4, 2}, {4, 1}, {4, 0}}));
    }
}

}  // namespace
}  // namespace wf
