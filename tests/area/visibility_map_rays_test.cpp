// The visibility map's reveals over a search map: ray trees, walls and their
// heights, single lines and the ellipse clears.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area/visibility_map.h"
#include "core/world.h"
#include "engine/raster.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using authoring::FilledSearchArt;
using authoring::SearchArt;
using platform::Point;

// Walls of terrain 0, 10 and 13 block sight; so does terrain 8 (a closed door).
constexpr std::uint8_t Sight[16] = {255, 1, 1, 1, 1, 1, 1, 1, 255, 1, 255, 1, 1, 255, 1, 1};

// Each test loads a search map drawn in characters, attaches the map to it, adds viewers at search
// cell centres and then reads visibility cells. Search cells are 16 x 12 pixels and visibility
// cells 32 x 32, so two search columns make one visibility column and eight search rows make three
// visibility rows. Radii are given in visibility cells; the rays reach about twice as many search
// cells.
class VisibilityRays : public test::SearchMapTest {
protected:
    // A world of the art's size in search cells, its map attached.
    void Attach(const SearchArt& art) {
        // Each map its own resource name: a bitmap once loaded stays cached.
        LoadArt(search_, art, "SRCH" + std::to_string(++maps_));
        ASSERT_TRUE(search_.IsLoaded());
        // The view gets its size before the map is attached to it. Art of 40 x 40 makes a world of
        // 640 x 480.
        view_.worldWidth = search_.width * SearchCellWidth;
        view_.worldHeight = search_.height * SearchCellHeight;
        // No area is passed, so these reveals belong to none; the listener test attaches again
        // with one.
        map_.Attach(nullptr, &view_, &search_, 0);
    }
    void AttachOpen(std::int32_t width, std::int32_t height) { Attach(FilledSearchArt(width, height, '.')); }
    // The centre pixel of a search cell.
    static Point PixelOf(std::int32_t sx, std::int32_t sy) {
        // Cell (20, 20) gives pixel (328, 246), which lies in visibility cell (10, 7).
        return {sx * SearchCellWidth + SearchCellWidth / 2, sy * SearchCellHeight + SearchCellHeight / 2};
    }
    // Bit 0 is the viewer added with mask 1. Tests with further viewers mask the cell word
    // themselves.
    bool Seen(std::int32_t vx, std::int32_t vy) const { return (map_.GetCellWord(vx, vy) & 1) != 0; }
    // The visibility row of a search row.
    static std::int32_t RowOf(std::int32_t sy) { return VisibilityMap::RowOfBand[sy % 8] + 3 * (sy / 8); }

    std::int32_t maps_ = 0;
    // Members are destroyed in reverse order, so the map goes before the view and the search map
    // whose addresses it was given. Keep it last.
    SearchMap search_;
    AreaView view_;
    VisibilityMap map_;
};

// A tree is a flat array for one quadrant: the record of offset (x, y) sits at reach * y + x. With
// radius 2 the reach is 4, the array has 64 records and offset (3, 1) is at index 7.
TEST(RayTrees, EveryRecordHangsFromTheRootAndKeepsItsOffset) {
    for (std::int32_t radius = 1; radius <= VisibilityMap::LargestRayRadius; ++radius) {
        SCOPED_TRACE(radius);
        const std::vector<RayCell>* tree = VisibilityMap::GetRayTree(radius);
        ASSERT_NE(tree, nullptr);
        const std::int32_t reach = 2 * radius;
        ASSERT_EQ(tree->size(), static_cast<std::size_t>(16 * radius * radius));
        std::size_t filled = 0;
        // Index 0 is the root, the viewer's own cell. At any other index a zero offset marks a
        // record that is not in use.
        for (std::size_t index = 1; index < tree->size(); ++index) {
            const RayCell& record = (*tree)[index];
            if (record.x == 0 && record.y == 0) {
                continue;
            }
            ++filled;
            EXPECT_EQ(static_cast<std::size_t>(reach * record.y + record.x), index);
            // Each step toward the root moves one cell at most on each axis.
            const RayCell& parent = (*tree)[record.parent];
            EXPECT_LE(std::abs(parent.x - record.x), 1);
            EXPECT_LE(std::abs(parent.y - record.y), 1);
            // The distance must shrink strictly at each step, so a walk along the parents cannot
            // loop.
            EXPECT_LT(parent.x * parent.x + parent.y * parent.y, record.x * record.x + record.y * record.y);
            // The link has to hold both ways: a record missing from its parent's three children
            // would be lost to a walk down from the root.
            const std::int16_t* siblings = parent.children;
            const auto self = static_cast<std::int16_t>(index);
            EXPECT_TRUE(siblings[0] == self || siblings[1] == self || siblings[2] == self);
        }
        // The two axis ends and the cells next to the viewer are reached.
        EXPECT_EQ((*tree)[reach * reach].y, reach);
        // The x axis ends one cell short of the y axis, because offset (reach, 0) would have the
        // same index as (0, 1).
        EXPECT_EQ((*tree)[reach - 1].x, reach - 1);
        EXPECT_EQ((*tree)[0].children[0], 1);
        EXPECT_EQ((*tree)[0].children[1], reach);
        EXPECT_EQ((*tree)[0].children[2], reach + 1);
        // The two axes hold reach - 1 and reach records; with the diagonal neighbour (1, 1) that
        // makes 2 * reach. For radius 1 these are the four offsets (1, 0), (0, 1), (0, 2) and (1,
        // 1).
        EXPECT_GE(filled, static_cast<std::size_t>(2 * reach));
    }
    // There is no tree for radius 0, and 24 is already too large, so LargestRayRadius has to stay
    // below 24.
    EXPECT_EQ(VisibilityMap::GetRayTree(0), nullptr);
    EXPECT_EQ(VisibilityMap::GetRayTree(24), nullptr);
}

TEST(EllipseTemplates, HoldTheArcStepsOfTheirRadii) {
    VisibilityMap map;
    for (std::int32_t k = 1; k < VisibilityMap::EllipseTemplateCount; ++k) {
        const EllipseTemplate& entry = map.GetEllipseTemplate(k);
        ASSERT_EQ(entry.halfWidth, k + 2);
        // Integer division rounds down: k = 1 gives half width 3 and half height 9 / 4 = 2.
        ASSERT_EQ(entry.halfHeight, 3 * (k + 2) / 4);
        std::vector<std::uint8_t> cap(entry.halfWidth);
        // The arc is traced afresh into a buffer of halfWidth bytes, which may be longer than the
        // steps written. Hence just the first capCount bytes are compared.
        EXPECT_EQ(entry.capCount, TraceArcSteps(entry.halfWidth, entry.halfHeight, cap.data(), cap.size()));
        EXPECT_EQ(std::vector<std::uint8_t>(entry.capSteps.get(), entry.capSteps.get() + entry.capCount),
                  std::vector<std::uint8_t>(cap.begin(), cap.begin() + entry.capCount));
        EXPECT_LE(entry.bandCount, entry.halfHeight);
    }
}

TEST_F(VisibilityRays, AnOpenMapIsSeenToTheEndOfEachAxis) {
    AttachOpen(40, 40);  // a world of 640 x 480: 21 x 16 cells
    // Radius 4 gives a reach of 8 search cells.
    static_cast<void>(map_.AddViewer(PixelOf(20, 20), 1, Sight, 4));
    const std::int32_t vx = 10;
    const std::int32_t vy = RowOf(20);
    // Search row 20 is row 4 of its band of eight: 1 + 3 * 2 = 7.
    ASSERT_EQ(vy, 7);
    // A reach of 8 search cells: 7 along the row (to cell 27), 8 down and up.
    EXPECT_TRUE(Seen(13, vy));
    EXPECT_FALSE(Seen(14, vy));
    // To the left the ray ends at search column 20 - 7 = 13, which lies in visibility column 6.
    EXPECT_TRUE(Seen(6, vy));
    EXPECT_FALSE(Seen(5, vy));
    // Search rows 28 and 12, eight away from the viewer, fall in visibility rows 10 and 4.
    EXPECT_TRUE(Seen(vx, RowOf(28)));
    EXPECT_FALSE(Seen(vx, RowOf(28) + 1));
    EXPECT_TRUE(Seen(vx, RowOf(12)));
    EXPECT_FALSE(Seen(vx, RowOf(12) - 1));
    EXPECT_TRUE(Seen(12, 9)) << "the quadrants are filled, not only the axes";
    EXPECT_TRUE(Seen(8, 5));
}

TEST_F(VisibilityRays, ACellBehindAWallIsHiddenButATallerWallBehindIsSeen) {
    // Columns: viewer at 4, a low wall at 8, open ground, a tall wall at 14.
    SearchArt art = FilledSearchArt(40, 40, '.');
    for (std::string& row : art.rows) {
        // In visibility columns the walls stand at 9 / 2 = 4, 10 / 2 = 5, 12 / 2 = 6 and 20 / 2 =
        // 10; the viewer is in column 2.
        row[9] = '#';
        row[10] = 'd';
        row[12] = '#';
        row[20] = 'd';
    }
    Attach(art);
    // Radius 14 reaches well past search column 20, so what stays hidden below is hidden by walls
    // and not by distance.
    static_cast<void>(map_.AddViewer(PixelOf(4, 20), 1, Sight, 14));
    const std::int32_t vy = RowOf(20);
    EXPECT_TRUE(Seen(3, vy));
    EXPECT_TRUE(Seen(4, vy)) << "the low wall";
    EXPECT_TRUE(Seen(5, vy)) << "the tall wall right behind it";
    EXPECT_FALSE(Seen(6, vy)) << "a lower wall behind a taller one";
    EXPECT_FALSE(Seen(7, vy)) << "open ground behind the walls";
    EXPECT_FALSE(Seen(10, vy)) << "a tall wall behind open ground";
}

// The wall is placed by search row, while the expected rows are visibility rows, all read in
// column 10.
struct WallCase {
    const char* name;
    char wall;
    std::int32_t wallRow;  // search row
    std::vector<std::int32_t> seenRows;
    std::vector<std::int32_t> hiddenRows;
};

// A wall shows its own row and the rows above it, up to its height: search row 8 is visibility row
// 3, so height 3 shows 3, 2 and 1. From row 1 the same wall would reach row -1 and is cut at the
// top of the grid.
TEST_F(VisibilityRays, WallsAreSeenWithTheCellsTheirHeightReaches) {
    const WallCase cases[] = {
        {"height 1, row 3", '#', 8, {3}, {0, 1, 2}},
        {"height 2, row 3", 'a', 8, {2, 3}, {0, 1}},
        {"height 3, row 3", 'd', 8, {1, 2, 3}, {0}},
        {"height 3, row 1", 'd', 3, {0, 1}, {}},
    };
    for (const WallCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        SearchArt art = FilledSearchArt(40, 40, '.');
        // The wall spans the full width, so no ray gets round its end to the rows behind.
        art.rows[entry.wallRow] = std::string(40, entry.wall);
        Attach(art);
        static_cast<void>(map_.AddViewer(PixelOf(20, 20), 1, Sight, 14));
        for (const std::int32_t row : entry.seenRows) {
            EXPECT_TRUE(Seen(10, row)) << row;
        }
        for (const std::int32_t row : entry.hiddenRows) {
            EXPECT_FALSE(Seen(10, row)) << row;
        }
        // The map lets go of the search map before the art is unloaded; the next case loads into
        // the same object.
        map_.Detach();
        search_.Unload();
    }
}

TEST_F(VisibilityRays, ClosedDoorsAndTheSightFlagBlockAsLowWalls) {
    SearchArt art = FilledSearchArt(40, 40, '.');
    art.rows[8] = std::string(40, '8');
    Attach(art);
    // Counted after the attach, so the comparison covers the reveal alone.
    const int before = GetAssertionCount();
    static_cast<void>(map_.AddViewer(PixelOf(20, 20), 1, Sight, 14));
    EXPECT_EQ(GetAssertionCount(), before) << "terrain 8 has no height of its own";
    // Search row 8 is visibility row 3. The door shows that row and nothing above it, just as a
    // wall of height 1 does.
    EXPECT_TRUE(Seen(10, 3));
    EXPECT_FALSE(Seen(10, 2));
}

TEST_F(VisibilityRays, TheEdgesOfTheGridPastTheSearchMapAreSeenAsWalls) {
    // 40 x 40 search cells make 640 x 480 pixels; the grid's last column
    // (20) and row (15) lie past the search map.
    AttachOpen(40, 40);
    static_cast<void>(map_.AddViewer(PixelOf(38, 38), 1, Sight, 14));
    // The viewer stands in visibility cell (19, 14), so this is its diagonal neighbour in the
    // grid's last column and row.
    EXPECT_TRUE(Seen(20, 15));
    EXPECT_TRUE(Seen(19, 14));
    static_cast<void>(map_.AddViewer(PixelOf(1, 1), 2, Sight, 14));
    // Seen() reads the bit of viewer 1, so the second viewer's bit is tested directly.
    EXPECT_NE(map_.GetCellWord(0, 0) & 2, 0);
}

TEST_F(VisibilityRays, MovingAViewerClearsWhatItSawAndKeepsItExplored) {
    AttachOpen(40, 40);
    static_cast<void>(map_.AddViewer(PixelOf(4, 4), 1, Sight, 3));
    static_cast<void>(map_.AddViewer(PixelOf(4, 4), 2, Sight, 3));
    // The new place is 30 search cells away on each axis and the reach is 6, so the move cannot
    // mark the old cell again.
    map_.MoveViewer(PixelOf(4, 4), PixelOf(34, 34), 1, Sight, 3, 0);
    EXPECT_FALSE(Seen(2, 1));
    EXPECT_TRUE(map_.IsCellExplored(2, 1));
    EXPECT_NE(map_.GetCellWord(2, 1) & 2, 0) << "the other viewer still sees it";
    EXPECT_TRUE(Seen(17, RowOf(34)));
}

TEST_F(VisibilityRays, PartySearchesEnterOnlyCellsTheMapHasExplored) {
    AttachOpen(40, 40);
    const ExploredCellSource& source = map_;
    EXPECT_FALSE(source.IsPixelExplored(100, 100));
    // A pixel outside the world counts as unexplored.
    EXPECT_FALSE(source.IsPixelExplored(-5, 100));

    const std::array<std::uint8_t, 16> costs = test::CostTable(5);
    std::vector<std::uint8_t> snapshot(static_cast<std::size_t>(search_.width * search_.height));
    // One byte per search cell, and a cost of 5 from the table: an answer of Impassable on this
    // open ground comes from the explored check.
    search_.BeginSnapshot(costs.data(), snapshot.data(), 1, 0, false);
    // Search cell (6, 8) has its top-left pixel (96, 96) in visibility cell (3, 3).
    EXPECT_EQ(search_.StepCost(6, 8, 0), Impassable);
    static_cast<void>(map_.AddViewer({100, 100}, 1, Sight, 0));
    EXPECT_TRUE(source.IsPixelExplored(100, 100));
    EXPECT_EQ(search_.StepCost(6, 8, 0), 5);
    // Search row 11 starts at pixel 132, in visibility row 4, and the radius 0 viewer explored
    // just cell (3, 3).
    EXPECT_EQ(search_.StepCost(6, 11, 0), Impassable) << "its top-left pixel lies in the next row";

    map_.Detach();
    EXPECT_EQ(search_.StepCost(6, 8, 0), Impassable) << "a detached map is no longer asked";
}

TEST_F(VisibilityRays, ALineIsSeenUpToItsFirstWallAndClippedToTheGrid) {
    SearchArt art = FilledSearchArt(40, 40, '.');
    for (std::string& row : art.rows) {
        // Search column 30 is visibility column 15, the last cell the line may show.
        row[30] = 'd';
    }
    Attach(art);
    // From cell (2, 7) to a far end well past the right of the grid.
    map_.RevealAlongLine({2, 7}, {4, 20}, {500, 7}, 1, Sight, 0);
    for (std::int32_t vx = 2; vx <= 15; ++vx) {
        EXPECT_TRUE(Seen(vx, 7)) << vx;
    }
    EXPECT_FALSE(Seen(16, 7)) << "behind the wall";
    EXPECT_FALSE(Seen(15, 6)) << "without the wall flag the wall is seen alone";
    // Cells behind the start of the line are not marked.
    EXPECT_FALSE(Seen(1, 7));

    // With the wall flag the wall's height shows, but not above the far
    // end's row.
    map_.RevealAlongLine({2, 7}, {4, 20}, {500, 7}, 2, Sight, 1);
    // The line ends in row 7, so row 6 stays dark although a wall of height 3 would reach it.
    EXPECT_EQ(map_.GetCellWord(15, 6) & 2, 0);
    // This line runs up the wall column from row 9 to row 0. The far end no longer limits the
    // height, so the wall shows row 7, two above the start. A separate viewer bit keeps earlier
    // reveals out of the answer.
    map_.RevealAlongLine({15, 9}, {30, 24}, {15, 0}, 4, Sight, 1);
    EXPECT_NE(map_.GetCellWord(15, 7) & 4, 0);

    const std::vector<std::uint8_t> before = [&] {
        std::vector<std::uint8_t> bytes;
        map_.SaveExplored(bytes);
        return bytes;
    }();
    map_.RevealAlongLine({-40, -40}, {0, 0}, {-2, -90}, 8, Sight, 0);
    std::vector<std::uint8_t> after;
    map_.SaveExplored(after);
    EXPECT_EQ(after, before) << "a line wholly outside the grid marks nothing";
}

TEST_F(VisibilityRays, EllipseClearsTakeTheViewerBitsOffWithinTheirRows) {
    AttachOpen(80, 80);  // 41 x 31 cells
    // Every cell seen by viewer 1: radius 0 viewers at every cell.
    for (std::int32_t y = 0; y < map_.height; ++y) {
        for (std::int32_t x = 0; x < map_.width; ++x) {
            // Pixel (x * 32, y * 32) is the top-left corner of visibility cell (x, y), and radius
            // 0 marks that cell alone.
            map_.Reveal({x * 32, y * 32}, 1, Sight, 0);
        }
    }
    const std::int32_t k = 6;  // half width 8, half height 6
    const EllipseTemplate& entry = map_.GetEllipseTemplate(k);
    const Point centre{20, 15};
    map_.ClearEllipseBand(centre, 1, k);
    // The middle row loses [cx - 7, cx + 8].
    for (std::int32_t x = 0; x < map_.width; ++x) {
        // With half width 8 around column 20 the cleared cells are 13 to 28: sixteen cells, one
        // more on the right than on the left.
        EXPECT_EQ(Seen(x, centre.y), x < centre.x - entry.halfWidth + 1 || x > centre.x + entry.halfWidth)
            << x;
    }
    // Rows past the band keep their bits; the band narrows, never widens.
    EXPECT_TRUE(Seen(centre.x, centre.y - entry.bandCount - 1));
    EXPECT_TRUE(Seen(centre.x, centre.y + entry.bandCount + 1));
    // Larger than any row of the grid, so the first comparison passes. The walk goes up from the
    // middle row, where the band is widest.
    std::int32_t lastWidth = 1000;
    for (std::int32_t row = centre.y; row >= centre.y - entry.bandCount; --row) {
        std::int32_t cleared = 0;
        for (std::int32_t x = 0; x < map_.width; ++x) {
            cleared += Seen(x, row) ? 0 : 1;
        }
        EXPECT_GT(cleared, 0) << row;
        EXPECT_LE(cleared, lastWidth) << row;
        lastWidth = cleared;
    }

    // The caps clear the rows the band leaves, out to the half height: rows 9 and 21 around row
    // 15. Row 8 lies outside.
    map_.ClearEllipseCaps(centre, 1, k);
    EXPECT_FALSE(Seen(centre.x, centre.y - entry.halfHeight));
    EXPECT_FALSE(Seen(centre.x + 1, centre.y + entry.halfHeight));
    EXPECT_TRUE(Seen(centre.x, centre.y - entry.halfHeight - 1));
    EXPECT_TRUE(Seen(centre.x - entry.halfWidth - 2, centre.y - entry.halfHeight));
    EXPECT_TRUE(map_.IsCellExplored(centre.x, centre.y)) << "only viewer bits are cleared";

    // Near the edge the spans are cut to the grid.
    map_.ClearEllipseBand({0, 0}, 1, 25);
    // Template 25 has half width 27 and half height 20, so around a corner cell most of its spans
    // lie off the grid.
    map_.ClearEllipseCaps({40, 30}, 1, 25);
    EXPECT_FALSE(Seen(0, 0));
    const int before = GetAssertionCount();
    // Indexes 26 and 0 lie just outside the usable templates, and the two calls must raise one
    // assertion each.
    map_.ClearEllipseBand(centre, 1, 26);
    map_.ClearEllipseCaps(centre, 1, 0);
    EXPECT_EQ(GetAssertionCount(), before + 2);
}

TEST_F(VisibilityRays, ARevealInTheCurrentAreaTellsTheViewWhileTheListenerHasNoPlace) {
    AttachOpen(40, 40);
    World& world = GetWorld();
    world.areas[3] = std::make_unique<Area>(3);
    Area* area = world.areas[3].get();
    world.SetCurrentArea(3);
    // AttachOpen attached the map without an area, so it is attached again with the current one.
    map_.Detach();
    map_.Attach(area, &view_, &search_, 0);
    // A position of (-1, -1) stands for a listener without a place.
    app_.App().soundSystem.SetListenerPosition(-1, -1);

    // The flag is cleared before each reveal, so each check sees the effect of that reveal alone.
    view_.listenerFlag = 0;
    static_cast<void>(map_.AddViewer(PixelOf(5, 5), 1, Sight, 2));
    EXPECT_EQ(view_.listenerFlag, 1);

    view_.listenerFlag = 0;
    app_.App().soundSystem.SetListenerPosition(100, 100);
    map_.MoveViewer(PixelOf(5, 5), PixelOf(6, 6), 1, Sight, 2, 0);
    EXPECT_EQ(view_.listenerFlag, 0) << "the listener has a place";

    // The listener loses its place again, leaving the area slot as the one condition that fails.
    app_.App().soundSystem.SetListenerPosition(-1, -1);
    world.currentAreaSlot = 0;
    map_.MoveViewer(PixelOf(6, 6), PixelOf(7, 7), 1, Sight, 2, 0);
    EXPECT_EQ(view_.listenerFlag, 0) << "not the current area";
    // Detach before the area is destroyed, since the map was given its address. The slot is
    // emptied because the world is reached through a global accessor and could outlive this test.
    map_.Detach();
    world.areas[3].reset();
}

}  // namespace
}  // namespace wf
