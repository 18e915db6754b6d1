// The visibility map's grid, viewer slots, explored bits and fog corners.
#include "area/visibility_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "area/area_view.h"
#include "engine/diagnostics.h"

namespace wf {
namespace {

using platform::Point;

// Checks how the visibility map turns world pixels into 32-pixel cells and what each cell's 16-bit
// word holds: one explored bit beside one bit per viewer slot. Most tests attach a map to a view,
// add, move or remove viewers, then read the words, slots or fog masks back. Viewer bits come and
// go with the viewers, while the explored bit outlasts them and is what gets saved and loaded. The
// fog tests go one step further and combine neighbouring words into corner masks, and four of
// those masks into a tile key. Misuse is checked through the count of reported assertions.
constexpr std::uint8_t OpenSight[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 5, 255, 5, 5};

// A map attached to a view of the world size, without a search map.
struct AttachedMap {
    // The view is declared before the map, so it is constructed first and destroyed last; the
    // pointer handed to Attach here stays valid for the map's whole life. Swapping the two members
    // would end that.
    AttachedMap(std::int32_t worldWidth, std::int32_t worldHeight) : view(worldWidth, worldHeight) {
        map.Attach(nullptr, &view, nullptr, 0);
    }
    // Copies the grid row by row, so cell (x, y) lands at index y * width + x. Tests that compute
    // an index themselves rely on this order.
    std::vector<std::uint16_t> Words() const {
        std::vector<std::uint16_t> words;
        for (std::int32_t y = 0; y < map.height; ++y) {
            for (std::int32_t x = 0; x < map.width; ++x) {
                words.push_back(map.GetCellWord(x, y));
            }
        }
        return words;
    }
    AreaView view;
    VisibilityMap map;
};

// Several tests provoke reports on purpose, so the output to standard error is switched off for
// each test and back on afterwards. The assertion count still rises while it is off, which is what
// those tests compare. The aliases below give one fixture class several suite names, since TEST_F
// takes the suite name from the class name it is given.
class QuietReports : public ::testing::Test {
protected:
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }
};

using VisibilityGrid = QuietReports;
using VisibilityViewers = QuietReports;
using VisibilityExplored = QuietReports;
using VisibilityCorners = QuietReports;

TEST_F(VisibilityGrid, IsOneCellWiderAndHigherThanTheWorldAndStartsDark) {
    AttachedMap fixture(640, 480);
    // The size is the world divided by 32, plus one: 640 / 32 + 1 = 21 columns and 480 / 32 + 1 =
    // 16 rows.
    EXPECT_EQ(fixture.map.width, 21);
    EXPECT_EQ(fixture.map.height, 16);
    for (const std::uint16_t word : fixture.Words()) {
        EXPECT_EQ(word, 0);
    }
    for (std::uint8_t slot = 0; slot < VisibilityMap::ViewerSlotCount; ++slot) {
        EXPECT_EQ(fixture.map.ViewerInSlot(slot), VisibilityMap::NoViewer);
    }
}

TEST_F(VisibilityGrid, AttachingTwiceIsReportedAndReplacesTheGrid) {
    AttachedMap fixture(640, 480);
    fixture.map.ExploreAll();
    static_cast<void>(fixture.map.AddViewer({40, 40}, 7, OpenSight, 3));
    AreaView smaller(64, 64);
    // The count is read as a difference because it is not reset between tests; earlier reports
    // must not matter here.
    const int before = GetAssertionCount();
    fixture.map.Attach(nullptr, &smaller, nullptr, 1);
    EXPECT_EQ(GetAssertionCount(), before + 1);
    // The second Attach reports once but still takes effect: 64 / 32 + 1 = 3 cells each way, with
    // the explored bits and viewer 7 from the first grid gone.
    EXPECT_EQ(fixture.map.width, 3);
    EXPECT_EQ(fixture.map.height, 3);
    EXPECT_EQ(fixture.map.sightFlag, 1);
    EXPECT_EQ(fixture.map.GetCellWord(1, 1), 0);
    EXPECT_EQ(fixture.map.IsViewer(7), 0);
}

TEST_F(VisibilityGrid, DetachEmptiesTheGridAndTheSlots) {
    AttachedMap fixture(640, 480);
    static_cast<void>(fixture.map.AddViewer({40, 40}, 7, OpenSight, 3));
    fixture.map.Detach();
    EXPECT_EQ(fixture.map.width, 0);
    EXPECT_EQ(fixture.map.height, 0);
    EXPECT_EQ(fixture.map.IsViewer(7), 0);
    EXPECT_FALSE(fixture.map.IsPointExplored({40, 40}));
    // The vector starts filled so that an untouched one would fail: saving an empty grid has to
    // clear what the caller passed in.
    std::vector<std::uint8_t> saved{1, 2, 3};
    fixture.map.SaveExplored(saved);
    EXPECT_TRUE(saved.empty());
}

TEST_F(VisibilityGrid, PointQueriesAnswerNothingOutsideTheGrid) {
    AttachedMap fixture(640, 480);
    static_cast<void>(fixture.map.AddViewer({100, 100}, 7, OpenSight, 0));
    // Pixel 100 falls in cell 3, which spans pixels 96 to 127. With radius 0 the viewer marks just
    // cell (3, 3), so (127, 127) is its last pixel and x = 128 already belongs to cell 4.
    EXPECT_TRUE(fixture.map.IsPointVisible({100, 100}));
    EXPECT_TRUE(fixture.map.IsPointExplored({127, 127}));
    EXPECT_FALSE(fixture.map.IsPointVisible({128, 100}));
    // Division by 32 truncates towards zero, so -1 and -31 would both give cell 0 and pass a check
    // made on the cell alone. 21 * 32 and 16 * 32 are the first pixels past the last column and
    // row.
    const Point outside[] = {{-1, 100}, {100, -1}, {-31, -31}, {21 * 32, 100}, {100, 16 * 32}, {1 << 30, 0}};
    for (const Point& point : outside) {
        EXPECT_FALSE(fixture.map.IsPointVisible(point)) << point.x << ", " << point.y;
        EXPECT_FALSE(fixture.map.IsPointExplored(point)) << point.x << ", " << point.y;
    }
    // Column 21 of row 0 would have the flat index 21, which is cell (0, 1); x needs its own range
    // check besides the index.
    EXPECT_FALSE(fixture.map.IsCellExplored(21, 0));
    EXPECT_EQ(fixture.map.GetCellWord(-1, 0), 0);
}

TEST_F(VisibilityViewers, ARadiusOfZeroRevealsItsOwnCellOnly) {
    AttachedMap fixture(640, 480);
    // The point is (163, 137): 163 / 32 = 5 and 137 / 32 = 4, so the offsets 3 and 9 inside the
    // cell drop out.
    static_cast<void>(fixture.map.AddViewer({5 * 32 + 3, 4 * 32 + 9}, 7, OpenSight, 0));
    const std::vector<std::uint16_t> words = fixture.Words();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool own = i == static_cast<std::size_t>(4 * 21 + 5);
        // The first viewer takes slot 0, whose bit is 1; the same reveal sets the explored bit as
        // well.
        EXPECT_EQ(words[i], own ? (VisibilityMap::Explored | 1) : 0) << "cell " << i;
    }
}

// Without a search map every cell is a low wall, so a viewer sees all that
// its rays reach: the reach of each radius shows in the marked cells.
TEST_F(VisibilityViewers, RadiiAboveFourteenRevealAsFourteen) {
    // Builds a fresh map per call, so no result depends on an earlier one. The centre is cell (50,
    // 37) of a 101 x 76 grid, far enough in that a reach of 14 cells is not cut off by an edge.
    const auto revealed = [](std::uint8_t radius, bool moved) {
        AttachedMap fixture(3200, 2400);
        const Point centre{1600, 1200};
        if (moved) {
            // The detour starts at cell (3, 3), more than twice 14 cells from the centre's column,
            // so what the old point saw cannot overlap what the new one sees.
            static_cast<void>(fixture.map.AddViewer({100, 100}, 7, OpenSight, 1));
            fixture.map.MoveViewer({100, 100}, centre, 7, OpenSight, radius, 0);
        } else {
            static_cast<void>(fixture.map.AddViewer(centre, 7, OpenSight, radius));
        }
        std::vector<std::uint16_t> words = fixture.Words();
        for (std::uint16_t& word : words) {
            // Explored bits are dropped before comparing, because a moved viewer leaves explored
            // cells round its old point that a directly added one never had.
            word &= VisibilityMap::VisibleMask;
        }
        return words;
    };
    EXPECT_EQ(revealed(20, false), revealed(14, false));
    EXPECT_EQ(revealed(255, false), revealed(14, false));
    // Shows that the limit is 14 and not lower; without this, a map that capped every radius at 10
    // would pass the equalities too.
    EXPECT_NE(revealed(13, false), revealed(14, false));
    EXPECT_EQ(revealed(20, true), revealed(14, true));
    EXPECT_EQ(revealed(14, true), revealed(14, false)) << "a move clears what the old point saw";
}

TEST_F(VisibilityViewers, SlotsAreTakenInOrderAndReusedFromTheLowest) {
    AttachedMap fixture(640, 480);
    VisibilityMap& map = fixture.map;
    EXPECT_EQ(map.AddViewer({40, 40}, 100, OpenSight, 2), 1);
    // Adding an id that already holds the first suitable slot succeeds without taking another, so
    // the next new id still gets slot 1.
    EXPECT_EQ(map.AddViewer({40, 40}, 100, OpenSight, 2), 1);
    EXPECT_EQ(map.AddViewer({200, 40}, 200, OpenSight, 2), 1);
    EXPECT_EQ(map.ViewerInSlot(0), 100) << "added twice, it keeps its slot";
    EXPECT_EQ(map.ViewerInSlot(1), 200);
    EXPECT_EQ(map.ViewerMask(100), 0x0001);
    EXPECT_EQ(map.ViewerMask(200), 0x0002);

    // The last argument, 1, gives the slot up as well as clearing its bits; with 0 the id would
    // stay in it.
    map.RemoveViewer({40, 40}, 100, OpenSight, 2, 1);
    EXPECT_EQ(map.ViewerInSlot(0), VisibilityMap::NoViewer);
    EXPECT_EQ(map.IsViewer(100), 0);
    // The lower slot is free again: a second add of 200 takes it, and 200
    // then holds two slots, the lookups finding the lower one.
    EXPECT_EQ(map.AddViewer({200, 40}, 200, OpenSight, 2), 1);
    EXPECT_EQ(map.ViewerInSlot(0), 200);
    EXPECT_EQ(map.ViewerInSlot(1), 200);
    // Slot n has the mask 1 << n. With 200 in slots 0 and 1, the lookup stops at slot 0 and
    // answers 0x0001, leaving bit 0x0002 out.
    EXPECT_EQ(map.ViewerMask(200), 0x0001);
    EXPECT_EQ(map.ViewerInSlot(15), VisibilityMap::NoViewer);
    // A slot number past the end answers NoViewer instead of reading beyond the slots.
    EXPECT_EQ(map.ViewerInSlot(255), VisibilityMap::NoViewer);
}

TEST_F(VisibilityViewers, RemovingWithoutFreeingKeepsTheSlotAndClearsItsBit) {
    AttachedMap fixture(640, 480);
    VisibilityMap& map = fixture.map;
    static_cast<void>(map.AddViewer({100, 100}, 100, OpenSight, 2));
    static_cast<void>(map.AddViewer({100, 100}, 200, OpenSight, 2));
    // Both viewers stand on cell (3, 3), so their bits 0x1 and 0x2 combine to 0x3. This has to
    // hold before the removals below mean anything, hence ASSERT.
    ASSERT_EQ(map.GetCellWord(3, 3), VisibilityMap::Explored | 0x3);

    map.RemoveViewer({100, 100}, 100, OpenSight, 2, 0);
    EXPECT_EQ(map.ViewerInSlot(0), 100);
    // Only the bit of the removed viewer goes; the other viewer on the same cells keeps its own.
    EXPECT_EQ(map.GetCellWord(3, 3), VisibilityMap::Explored | 0x2);
    for (const std::uint16_t word : fixture.Words()) {
        EXPECT_EQ(word & 0x1, 0);
    }
    map.RemoveViewer({100, 100}, 200, OpenSight, 2, 1);
    EXPECT_EQ(map.ViewerInSlot(1), VisibilityMap::NoViewer);
    EXPECT_EQ(map.GetCellWord(3, 3), VisibilityMap::Explored) << "explored stays";

    const std::vector<std::uint16_t> before = fixture.Words();
    map.RemoveViewer({100, 100}, 300, OpenSight, 2, 1);
    // The target (300, 300) lies in cell (9, 9), untouched so far: a move for an unknown id must
    // not even explore there.
    map.MoveViewer({100, 100}, {300, 300}, 300, OpenSight, 2, 1);
    EXPECT_EQ(fixture.Words(), before) << "an id without a slot changes nothing";
}

TEST_F(VisibilityViewers, AMoveToTheSamePointNeedsTheForceFlag) {
    AttachedMap fixture(640, 480);
    VisibilityMap& map = fixture.map;
    static_cast<void>(map.AddViewer({100, 100}, 100, OpenSight, 0));
    // Take the bit away behind the map's back: only a forced move puts it back.
    map.RemoveViewer({100, 100}, 100, OpenSight, 0, 0);
    // Old and new point are equal and the last argument is 0, so the move stops early and the cell
    // keeps just its explored bit.
    map.MoveViewer({100, 100}, {100, 100}, 100, OpenSight, 0, 0);
    EXPECT_EQ(map.GetCellWord(3, 3), VisibilityMap::Explored);
    map.MoveViewer({100, 100}, {100, 100}, 100, OpenSight, 0, 1);
    EXPECT_EQ(map.GetCellWord(3, 3), VisibilityMap::Explored | 0x1);
}

TEST_F(VisibilityViewers, ASixteenthViewerOnlyExploresAndIsReported) {
    AttachedMap fixture(640, 480);
    VisibilityMap& map = fixture.map;
    // Fills every slot from the same cell, so that word (0, 0) ends up with each viewer bit set
    // and can be compared with the whole VisibleMask below.
    for (std::int32_t id = 0; id < VisibilityMap::ViewerSlotCount; ++id) {
        static_cast<void>(map.AddViewer({0, 0}, 1000 + id, OpenSight, 0));
    }
    const int before = GetAssertionCount();
    // The return value is 1 even though no slot was free, so it cannot tell a caller that the
    // viewer was refused; IsViewer can. The reveal still runs, but sets the explored bit alone.
    EXPECT_EQ(map.AddViewer({320, 320}, 5000, OpenSight, 0), 1);
    EXPECT_EQ(GetAssertionCount(), before + 1);
    EXPECT_EQ(map.GetCellWord(10, 10), VisibilityMap::Explored);
    EXPECT_EQ(map.IsViewer(5000), 0);
    EXPECT_EQ(map.GetCellWord(0, 0), VisibilityMap::Explored | VisibilityMap::VisibleMask);
}

TEST_F(VisibilityViewers, ARevealWithoutASightTableIsReported) {
    AttachedMap fixture(640, 480);
    const int before = GetAssertionCount();
    // A null table is reported and the call leaves the cell at 0, without even the explored bit.
    fixture.map.Reveal({100, 100}, 1, nullptr, 3);
    EXPECT_EQ(GetAssertionCount(), before + 1);
    EXPECT_EQ(fixture.map.GetCellWord(3, 3), 0);
    fixture.map.Reveal({100, 100}, VisibilityMap::NoViewerMask, OpenSight, 3);
    EXPECT_EQ(fixture.map.GetCellWord(3, 3), 0) << "the mask of no viewer does nothing";
}

TEST_F(VisibilityExplored, ExploreAllAndForgetAllTouchOnlyTheExploredBit) {
    AttachedMap fixture(64, 64);
    static_cast<void>(fixture.map.AddViewer({40, 40}, 100, OpenSight, 0));
    fixture.map.ExploreAll();
    for (const std::uint16_t word : fixture.Words()) {
        EXPECT_NE(word & VisibilityMap::Explored, 0);
    }
    fixture.map.ForgetAll();
    // A viewer bit without the explored bit is a state the map allows: ForgetAll strips the
    // explored bit even from cells being seen, and does not add it back for them.
    EXPECT_EQ(fixture.map.GetCellWord(1, 1), 0x1);
    EXPECT_EQ(fixture.map.GetCellWord(0, 0), 0);
}

struct SaveCase {
    const char* name;
    std::vector<Point> explored;  // visibility cells of the 3 x 3 grid
    // Expected bytes: cell i is bit i % 8 of byte i / 8, lowest bit first, with i = y * 3 + x.
    // Cell (1, 2) is i = 7, giving 0x80 in byte 0; cell (2, 2) is i = 8, giving 0x01 in byte 1.
    std::vector<std::uint8_t> bytes;
};

TEST_F(VisibilityExplored, AThreeByThreeGridSavesInTwoBytes) {
    const SaveCase cases[] = {
        {"nothing", {}, {0x00, 0x00}},
        {"all", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, {0xFF, 0x01}},
        {"cell 8 alone", {{2, 2}}, {0x00, 0x01}},
        {"cells 0 and 7", {{0, 0}, {1, 2}}, {0x81, 0x00}},
    };
    for (const SaveCase& entry : cases) {
        AttachedMap fixture(64, 64);
        ASSERT_EQ(fixture.map.width, 3);
        for (const Point& cell : entry.explored) {
            // One id is added again for each cell. It keeps its single slot, while the explored
            // marks pile up, so a case with nine cells needs no more slots than a case with one.
            // The 16 puts the point in the middle of the cell.
            static_cast<void>(fixture.map.AddViewer({cell.x * 32 + 16, cell.y * 32 + 16}, 1, OpenSight, 0));
        }
        std::vector<std::uint8_t> saved;
        fixture.map.SaveExplored(saved);
        EXPECT_EQ(saved, entry.bytes) << entry.name;

        AttachedMap loaded(64, 64);
        // Loading into a second, dark map proves the round trip and that a save carries no viewer
        // bits.
        loaded.map.LoadExplored(saved.data(), saved.size());
        for (std::int32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(loaded.map.IsCellExplored(i % 3, i / 3), fixture.map.IsCellExplored(i % 3, i / 3))
                << entry.name << " cell " << i;
            EXPECT_EQ(loaded.map.GetCellWord(i % 3, i / 3) & VisibilityMap::VisibleMask, 0);
        }
    }
}

TEST_F(VisibilityExplored, LoadingNeverClearsAndKeepsTheViewerBits) {
    AttachedMap fixture(64, 64);
    static_cast<void>(fixture.map.AddViewer({16, 16}, 1, OpenSight, 0));
    // 0x02 is bit 1 of byte 0, so just cell (1, 0) is set. Cell (0, 0) is clear in the block yet
    // stays explored, since loading only adds bits.
    const std::uint8_t bytes[2] = {0x02, 0x00};
    fixture.map.LoadExplored(bytes, sizeof bytes);
    EXPECT_EQ(fixture.map.GetCellWord(0, 0), VisibilityMap::Explored | 0x1);
    EXPECT_TRUE(fixture.map.IsCellExplored(1, 0));
    EXPECT_FALSE(fixture.map.IsCellExplored(2, 0));
}

TEST_F(VisibilityExplored, ABlockOfAnotherSizeIsReadOnlyAsFarAsItGoes) {
    // 21 x 16 cells need 42 bytes; one byte sets the first eight cells only.
    AttachedMap fixture(640, 480);
    const std::uint8_t one = 0xFF;
    fixture.map.LoadExplored(&one, 1);
    for (std::int32_t x = 0; x < 21; ++x) {
        EXPECT_EQ(fixture.map.IsCellExplored(x, 0), x < 8) << x;
    }
    // A longer block sets every cell and reads nothing past the grid.
    AttachedMap small(64, 64);
    // Nine cells use two bytes; the other 98, and the seven upper bits of the second, are ignored.
    const std::vector<std::uint8_t> longer(100, 0xFF);
    small.map.LoadExplored(longer.data(), longer.size());
    for (const std::uint16_t word : small.Words()) {
        EXPECT_EQ(word, VisibilityMap::Explored);
    }
}

TEST_F(VisibilityExplored, NullOrEmptyBlocksAreReported) {
    AttachedMap fixture(64, 64);
    const std::uint8_t byte = 0xFF;
    const int before = GetAssertionCount();
    // Either fault alone is enough for a report: a null pointer with a size, or a valid pointer
    // with size 0.
    fixture.map.LoadExplored(nullptr, 4);
    fixture.map.LoadExplored(&byte, 0);
    EXPECT_EQ(GetAssertionCount(), before + 2);
    EXPECT_FALSE(fixture.map.IsCellExplored(0, 0));
}

// A 5 x 4 grid (a world of 128 x 96): the tiles are 2 across and 2 down.
struct CornerCase {
    const char* name;
    std::int32_t cell;
    std::uint8_t mask;
};

TEST_F(VisibilityCorners, CornerMasksReadTheTwoByTwoBlockAndRepeatAtTheEdges) {
    AttachedMap fixture(128, 96);
    VisibilityMap& map = fixture.map;
    ASSERT_EQ(map.width, 5);
    ASSERT_EQ(map.height, 4);
    // Cell (1, 1) seen now, cell (2, 1) explored, cell (4, 3) seen now.
    static_cast<void>(map.AddViewer({48, 48}, 1, OpenSight, 0));
    static_cast<void>(map.AddViewer({80, 48}, 2, OpenSight, 0));
    // Taking viewer 2 away leaves cell (2, 1) explored but unseen, and frees slot 1 for viewer 3.
    map.RemoveViewer({80, 48}, 2, OpenSight, 0, 1);
    static_cast<void>(map.AddViewer({140, 100}, 3, OpenSight, 0));
    // Cell (1, 1) gives 0xE6: top-left is seen, clearing bits 0 and 4; top-right is only explored,
    // clearing bit 3. At an edge the bottom-right corner takes the cell itself. For cell (4, 2)
    // only the bottom-left reads the seen cell (4, 3), so bits 1 and 5 clear and 0xFF becomes
    // 0xDD.
    const CornerCase cases[] = {
        {"all dark", 0 * 5 + 3, 0xFF},
        {"seen cell at the bottom-right", 0 * 5 + 0, 0xBB},
        {"seen cell at the top-left, explored at the top-right", 1 * 5 + 1, 0xE6},
        {"explored at the top-left", 1 * 5 + 2, 0xFE},
        {"last column: the right corners repeat the left", 2 * 5 + 4, 0xDD},
        {"last row and column: all four are the cell", 3 * 5 + 4, 0x00},
        {"last row: the bottom corners repeat the top", 3 * 5 + 3, 0x77},
    };
    for (const CornerCase& entry : cases) {
        EXPECT_EQ(map.CornerMask(entry.cell), entry.mask) << entry.name;
    }
    const int before = GetAssertionCount();
    // 20 = 5 * 4 is the first index past the grid. Both bad indices are reported and answered as
    // fully dark.
    EXPECT_EQ(map.CornerMask(20), VisibilityMap::DarkCorners);
    EXPECT_EQ(map.CornerMask(-1), VisibilityMap::DarkCorners);
    EXPECT_EQ(GetAssertionCount(), before + 2);
}

TEST_F(VisibilityCorners, TileKeysTakeFourCellsAndAreDarkPastTheGrid) {
    AttachedMap fixture(128, 96);
    VisibilityMap& map = fixture.map;
    map.ExploreAll();
    static_cast<void>(map.AddViewer({0, 0}, 1, OpenSight, 0));
    EXPECT_EQ(map.TileCellIndex(0), 0);
    // A tile covers 2 x 2 cells, so with two tiles per row tile t starts at (t / 2) * 2 * 5 + (t %
    // 2) * 2: tile 3 gives 10 + 2 = 12.
    EXPECT_EQ(map.TileCellIndex(1), 2);
    EXPECT_EQ(map.TileCellIndex(2), 10);
    EXPECT_EQ(map.TileCellIndex(3), 12);

    TileKey key{1, 2, 3, 4};
    map.GetTileCorners(0, key);
    // The quarters are the tile's cell, the one to its right, the one below and the one diagonally
    // below. Everything is explored, so the low halves are 0; viewer 1 sees cell (0, 0), which
    // clears bit 4 of the first quarter alone.
    EXPECT_EQ(key, (TileKey{0xE0, 0xF0, 0xF0, 0xF0}));
    // Tile 3's cells (2, 2), (3, 2), (2, 3), (3, 3) all lie in the grid.
    map.GetTileCorners(3, key);
    EXPECT_EQ(key, (TileKey{0xF0, 0xF0, 0xF0, 0xF0}));
    // Tiles past the grid are dark in every quarter, whatever the caller held.
    for (const std::int32_t tile : {4, 100, -1}) {
        key = {1, 2, 3, 4};
        map.GetTileCorners(tile, key);
        EXPECT_EQ(key, (TileKey{0xFF, 0xFF, 0xFF, 0xFF})) << tile;
    }
}

TEST_F(VisibilityCorners, AnEdgeTileIsDarkWhereItsQuartersLeaveTheGrid) {
    // A 3 x 3 grid has one tile per row (3 / 2); its right cell is in the
    // grid, and the row below the last tile row is the grid's last row.
    AttachedMap fixture(64, 64);
    VisibilityMap& map = fixture.map;
    map.ExploreAll();
    TileKey key{};
    map.GetTileCorners(1, key);  // cells (0, 2), (1, 2); nothing below
    // The first two quarters sit on the last row, where the missing corners fall back on explored
    // cells and give 0xF0. The other two would start on row 3, outside the grid, and are dark as a
    // whole.
    EXPECT_EQ(key, (TileKey{0xF0, 0xF0, 0xFF, 0xFF}));
}

TEST_F(VisibilityCorners, AnEmptyGridAnswersDarkKeys) {
    // Never attached, so the grid is empty: even tile 0 and point (0, 0) are outside it.
    VisibilityMap map;
    TileKey key{};
    map.GetTileCorners(0, key);
    EXPECT_EQ(key, (TileKey{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(map.IsPointExplored({0, 0}));
}

}  // namespace
}  // namespace wf
