// The area's sight, travel, free-cell and occupant walks along straight
// lines, on search maps drawn as ASCII art ('.' open ground, '#' wall).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "search_map_test_support.h"

namespace wf::test {
using namespace authoring;
namespace {

// Walls (0) block sight; every other terrain costs 5.
constexpr std::uint8_t SightCosts[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 5, 255, 5, 5};

// The middle pixel of a search cell.
platform::Point Centre(std::int32_t cellX, std::int32_t cellY) {
    // Cells are 16 x 12 pixels, so Centre(4, 1) is {72, 18}.
    return {cellX * SearchCellWidth + SearchCellWidth / 2, cellY * SearchCellHeight + SearchCellHeight / 2};
}

class LineWalkTest : public SearchMapTest {
protected:
    // The area is released before the base class tears down; as a member it would otherwise live
    // on until the fixture is destroyed.
    void TearDown() override {
        area_.reset();
        SearchMapTest::TearDown();
    }

    // An area whose search map is the art, its visibility map attached and
    // (unless told otherwise) explored everywhere.
    Area& Build(std::vector<std::string> rows, bool explored = true) {
        // Only one area lives at a time: a reference returned by an earlier Build dangles once
        // Build is called again. The old area goes before its resource is rewritten under the same
        // name.
        area_.reset();
        area_ = std::make_unique<Area>(0);
        SearchArt art;
        art.rows = std::move(rows);
        folder_.Write("LINESR", ResourceType::SearchMap, BuildSearchBitmap(art));
        app_.App().resourceManager.GetIndex().Refresh();
        area_->searchMap.Load(area_.get(), "LINESR");
        area_->view.worldWidth = area_->searchMap.GetWidth() * SearchCellWidth;
        area_->view.worldHeight = area_->searchMap.GetHeight() * SearchCellHeight;
        // The view's pixel size and the search map are filled in first, because the visibility map
        // is attached to both.
        area_->visibilityMap.Attach(area_.get(), &area_->view, &area_->searchMap, 0);
        if (explored) {
            area_->visibilityMap.ExploreAll();
        }
        return *area_;
    }
    // Explores the visibility cells that begin left of the pixel column.
    void ExploreLeftOf(std::int32_t pixelX) {
        const VisibilityMap& map = area_->visibilityMap;
        // One bit for each cell, rounded up to whole bytes: 10 cells need 2.
        std::vector<std::uint8_t> bits(static_cast<std::size_t>((map.width * map.height + 7) / 8), 0);
        for (std::int32_t y = 0; y < map.height; ++y) {
            // A cell counts whole if its first pixel lies left of pixelX. Cells are 32 pixels
            // wide, so 64 takes cells 0 and 1, which cover search columns 0 to 3.
            for (std::int32_t x = 0; x < map.width && x * VisibilityMap::CellSize < pixelX; ++x) {
                const std::int32_t index = y * map.width + x;
                // The lowest bit comes first: index 9 is bit 1 of byte 1.
                bits[static_cast<std::size_t>(index / 8)] |= static_cast<std::uint8_t>(1u << (index % 8));
            }
        }
        area_->visibilityMap.LoadExplored(bits.data(), bits.size());
    }
    // Lets a viewer see the cell of the point (and only it).
    void See(const platform::Point& point) {
        EXPECT_EQ(area_->visibilityMap.AddViewer(point, 77, SightCosts, 0), 1);
    }

    std::unique_ptr<Area> area_;
};

// The walls stand at cells (4, 1) and (2, 3); the sight cases are laid out around these two.
const std::vector<std::string> Room = {
    "..........", "....#.....", "..........", "..#.......", "..........",
};

// A range of 0 sets no limit of its own and leaves the visual range in force.
struct SightCase {
    const char* name;
    platform::Point from;
    platform::Point to;
    std::int16_t range;
    std::int32_t expected;
};

TEST_F(LineWalkTest, SightIsBlockedByWallsBetweenButNotAtTheEnds) {
    Area& area = Build(Room);
    // The diagonal from (0, 4) to (4, 0) runs through (1, 3), (2, 2) and (3, 1), missing both
    // walls, while the one to (5, 1) crosses (2, 3). The range case spans 144 pixels against 100.
    // For the point at x = -5 the sign matters: -5 / 16 is 0 in C++, so division alone would put
    // it in column 0.
    const std::vector<SightCase> cases = {
        {"an open row", Centre(0, 0), Centre(9, 0), 0, 1},
        {"a wall between", Centre(0, 1), Centre(9, 1), 0, 0},
        {"a wall between, walked backwards", Centre(9, 1), Centre(0, 1), 0, 0},
        {"a blocked end cell is seen", Centre(0, 1), Centre(4, 1), 0, 1},
        {"a blocked start cell sees nothing", Centre(4, 1), Centre(9, 1), 0, 0},
        {"one cell sees itself, wall or not", {4 * 16 + 1, 12 + 1}, {4 * 16 + 14, 12 + 10}, 0, 1},
        {"equal points", Centre(4, 1), Centre(4, 1), 0, 1},
        {"a diagonal past the wall", Centre(0, 4), Centre(4, 0), 0, 1},
        {"a diagonal through the low wall", Centre(0, 4), Centre(5, 1), 0, 0},
        {"a steep line through the wall", Centre(2, 0), Centre(2, 4), 0, 0},
        {"beyond a short range", Centre(0, 0), Centre(9, 0), 100, 0},
        {"a point left of the map", {-5, 6}, Centre(3, 0), 0, 0},
        {"a point below the map", Centre(3, 0), {8, 5 * 12 + 1}, 0, 0},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(area.CheckLineOfSight(c.from, c.to, SightCosts, 0, c.range), c.expected);
    }
}

TEST_F(LineWalkTest, RangesAreJudgedByThePerspectiveDistance) {
    Area& area = Build(std::vector<std::string>(30, std::string(10, '.')));
    const platform::Point from{8, 6};
    const platform::Point below{8, 306};  // 300 pixels down count as 400
    // Vertical distance is stretched by 16 / 12, the shape of a cell: 300 * 4 / 3 = 400. The limit
    // itself is still in range.
    EXPECT_EQ(area.CheckLineOfSight(from, below, SightCosts, 0, 399), 0);
    EXPECT_EQ(area.CheckLineOfSight(from, below, SightCosts, 0, 400), 1);
    // 400 pixels across are inside the visual range, 450 are not.
    Area& wide = Build(std::vector<std::string>(2, std::string(40, '.')));
    // The map is 640 pixels wide, so both targets lie inside it and only the distance can refuse
    // the second.
    EXPECT_EQ(wide.CheckLineOfSight(from, {408, 6}, SightCosts, 0, 0), 1);
    EXPECT_EQ(wide.CheckLineOfSight(from, {458, 6}, SightCosts, 0, 0), 0);
}

TEST_F(LineWalkTest, ExploredOnlySightNeedsAnExploredWayAndASeenTarget) {
    Area& area = Build(Room, false);
    area.visibilityMap.ExploreAll();
    const platform::Point from = Centre(0, 0);
    const platform::Point to = Centre(9, 0);
    // The fourth argument asks for explored-only sight. Exploring the whole map is not enough,
    // since the target must also be seen by a viewer at that moment.
    EXPECT_EQ(area.CheckLineOfSight(from, to, SightCosts, 1, 0), 0);  // explored but not seen
    See(to);
    EXPECT_EQ(area.CheckLineOfSight(from, to, SightCosts, 1, 0), 1);
    EXPECT_EQ(area.CheckLineOfSight(from, to, SightCosts, 0, 0), 1);

    // Cells between that are not explored break the sight.
    Area& partly = Build(Room, false);
    // Columns 0 to 3 are explored and the target is seen, which leaves the gap between them as the
    // reason for the refusal. The same line without the explored-only argument is open.
    ExploreLeftOf(64);
    See(Centre(9, 0));
    EXPECT_EQ(partly.CheckLineOfSight(Centre(0, 0), Centre(9, 0), SightCosts, 1, 0), 0);
    EXPECT_EQ(partly.CheckLineOfSight(Centre(0, 0), Centre(9, 0), SightCosts, 0, 0), 1);
}

TEST_F(LineWalkTest, AMissingCostTableIsReportedAndTheTestGoesOn) {
    Area& area = Build(Room);
    const int before = GetAssertionCount();
    // Equal points keep the line within one cell, which is seen whatever it costs, so the answer
    // is still 1 without a table.
    EXPECT_EQ(area.CheckLineOfSight(Centre(0, 0), Centre(0, 0), nullptr, 0, 0), 1);
    EXPECT_GT(GetAssertionCount(), before);
}

struct TravelCase {
    const char* name;
    platform::Point from;
    platform::Point to;
    std::int32_t expected;
};

// Unlike sight, travel also needs a passable end cell: the wall at (5, 2) refuses the walk that
// ends on it. The diagonal to (9, 1) stays in rows 0 and 1 and never meets that wall.
TEST_F(LineWalkTest, TravelIsSteppedInPixelsOverTheFootprint) {
    Area& area = Build({
        "..........",
        "..........",
        ".....#....",
        "..........",
    });
    const std::vector<TravelCase> cases = {
        {"an open row", Centre(0, 0), Centre(9, 0), 1},
        {"a wall on the way", Centre(0, 2), Centre(9, 2), 0},
        {"a wall at the end", Centre(0, 2), Centre(5, 2), 0},
        {"a diagonal beside the wall", Centre(0, 0), Centre(9, 1), 1},
        {"equal cells", {1, 1}, {14, 10}, 1},
        {"outside the map", Centre(0, 0), {-40, 6}, 0},
    };
    for (const TravelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Explored-only is the last argument here, whereas CheckLineOfSight takes it fourth,
        // before the range.
        EXPECT_EQ(area.CheckLineOfTravel(c.from, c.to, SightCosts, 1, 0), c.expected);
    }
    // Beyond the visual range.
    Area& wide = Build(std::vector<std::string>(2, std::string(40, '.')));
    EXPECT_EQ(wide.CheckLineOfTravel({8, 6}, {458, 6}, SightCosts, 1, 0), 0);
}

TEST_F(LineWalkTest, ExploredOnlyTravelStopsAtUnexploredGround) {
    Area& area = Build(Room, false);
    ExploreLeftOf(64);
    // The target is seen, so unexplored ground on the way is what stops the first walk; the second
    // ignores exploration and passes.
    See(Centre(9, 0));
    EXPECT_EQ(area.CheckLineOfTravel(Centre(0, 0), Centre(9, 0), SightCosts, 1, 1), 0);
    EXPECT_EQ(area.CheckLineOfTravel(Centre(0, 0), Centre(9, 0), SightCosts, 1, 0), 1);
}

struct FreeCellCase {
    const char* name;
    CellPoint start;
    CellPoint target;
    std::int32_t maxSteps;
    std::int32_t expected;
    CellPoint expectedCell;
};

TEST_F(LineWalkTest, TheFirstExploredUsableCellOnTheLineIsFound) {
    Build({
        "##.......",
        ".........",
    });
    // The start cell uses up the first step. From (0, 0) two steps test the walls in columns 0 and
    // 1 and end there, while five reach the free cell (2, 0). A free target is still refused, even
    // when it is also the start.
    const std::vector<FreeCellCase> cases = {
        {"a usable start cell stays", {3, 0}, {8, 0}, 5, 1, {3, 0}},
        {"walls are passed over", {0, 0}, {8, 0}, 5, 1, {2, 0}},
        {"the steps run out first", {0, 0}, {8, 0}, 2, 0, {0, 0}},
        {"the target is never taken", {0, 0}, {2, 0}, 9, 0, {0, 0}},
        {"start on the target", {4, 1}, {4, 1}, 9, 0, {4, 1}},
    };
    for (const FreeCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell goes in as the start and comes out as the cell found; on failure it must still
        // hold the start.
        CellPoint cell = c.start;
        EXPECT_EQ(area_->FindFreeCellOnLine(c.target.x, c.target.y, cell, 1, c.maxSteps), c.expected);
        EXPECT_EQ(cell, c.expectedCell);
    }
}

TEST_F(LineWalkTest, UnexploredCellsArePassedOverOnTheWayToAFreeCell) {
    Build(std::vector<std::string>(2, std::string(12, '.')), false);
    // Visibility cells 0 and 1 (pixels 0..63: search cells 0..3) unexplored.
    const VisibilityMap& map = area_->visibilityMap;
    // Everything is explored at first, and then 0xFC clears bits 0 and 1. The first explored pixel
    // column is 64, hence search cell 4. The 20 steps exceed the line's length, so they do not
    // limit the search.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>((map.width * map.height + 7) / 8), 0xFF);
    bits[0] = 0xFC;  // the first two cells of the top row
    area_->visibilityMap.LoadExplored(bits.data(), bits.size());
    CellPoint cell{0, 0};
    EXPECT_EQ(area_->FindFreeCellOnLine(11, 0, cell, 1, 20), 1);
    EXPECT_EQ(cell, (CellPoint{4, 0}));
}

TEST_F(LineWalkTest, OccupiedCellsAreCountedStartIncludedEndExcluded) {
    Area& area = Build(std::vector<std::string>(3, std::string(10, '.')));
    // AddOccupant takes cells, not pixels. Hard and soft footprints count alike. Rightwards the
    // cells 0 and 4 are counted, leftwards 9 and 4, so both ways give 2, though counting the end
    // as well would give 3.
    area.searchMap.AddOccupant({0, 1}, 1, 0);  // a hard footprint at the start
    area.searchMap.AddOccupant({4, 1}, 1, 1);  // a soft one between
    area.searchMap.AddOccupant({9, 1}, 1, 0);  // one at the end
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 1), Centre(9, 1)), 2);
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(9, 1), Centre(0, 1)), 2);
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 0), Centre(9, 0)), 0);
    // The cell is occupied, but as the end of the line it is left out. The next check does the
    // same with two different pixels of that cell.
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 1), Centre(0, 1)), 0);
    EXPECT_EQ(area.CountOccupiedCellsOnLine({1, 13}, {14, 22}), 0);  // one cell
}

// The answer 32767 is the largest 16-bit signed value, far above any count a line on a 320-column
// grid can reach, so callers can tell it from a real one.
TEST_F(LineWalkTest, CountingOutsideTheMapOrTheGridAnswers32767) {
    Area& area = Build(std::vector<std::string>(3, std::string(10, '.')));
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 0), Centre(10, 0)), 32767);  // past the map
    EXPECT_EQ(area.CountOccupiedCellsOnLine({-20, 6}, Centre(3, 0)), 32767);
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 0), {320 * 16, 6}), 32767);  // the grid bound
}

// Column 319 is the last valid one and is counted normally. Pixel 320 * 16 + 1 falls in column
// 320, outside both the map and the grid.
TEST_F(LineWalkTest, TheCellAtTheGridBoundCountsAsOutsideOnTheWidestMap) {
    Area& area = Build(std::vector<std::string>(2, std::string(320, '.')));
    EXPECT_EQ(area.searchMap.GetWidth(), 320);
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 0), Centre(319, 0)), 0);
    EXPECT_EQ(area.CountOccupiedCellsOnLine(Centre(0, 0), {320 * 16 + 1, 6}), 32767);
}

}  // namespace
}  // namespace wf::test
