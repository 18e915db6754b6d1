/*
 * Checks SearchMap as a grid of terrain with one occupancy byte per cell. The tests load ASCII art
 * through the fixture, change the occupancy with AddOccupant, SetBlockers and their reverses, and
 * read the result back as a cost, a blocked state or a free spot. Costs come from a 16-entry table
 * passed in by the caller, so the same mark can be cheap or impassable. BeginSnapshot copies the
 * occupancy into a caller's buffer, and StepCost then answers from that copy while the live map
 * goes on changing.
 */
#include "area/search_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "core/object_table.h"
#include "creatures/creature.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using authoring::FilledSearchArt;
using authoring::SearchArt;
using test::CostTable;
using test::WalkingCosts;

// The occupancy of the map as art: '.' for 0, else the soft count digit.
std::vector<std::string> SoftCounts(const SearchMap& map) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < map.height; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < map.width; ++x) {
            const int count =
                (map.GetOccupancy(x, y) & OccupancyBits::SoftOccupants) >> OccupancyBits::SoftShift;
            // The soft count has three bits and so runs from 0 to 7, which is why a single digit
            // is enough.
            row += count == 0 ? '.' : static_cast<char>('0' + count);
        }
        rows.push_back(row);
    }
    return rows;
}

// Counts cells with any occupancy bit set, so hard marks, soft marks and blockers weigh the same
// and a cell marked twice counts once.
int MarkedCells(const SearchMap& map) {
    int marked = 0;
    for (std::int32_t y = 0; y < map.height; ++y) {
        for (std::int32_t x = 0; x < map.width; ++x) {
            marked += map.GetOccupancy(x, y) != 0 ? 1 : 0;
        }
    }
    return marked;
}

class SearchMapCellsTest : public test::SearchMapTest {};

TEST_F(SearchMapCellsTest, LoadsFourAndEightBitTerrain) {
    // The three listed terrains get costs that differ from each other and from the open cost of 1,
    // so a cell read with the wrong index shows up as a wrong cost.
    const auto costs = CostTable(1, {{0, 50}, {3, 30}, {12, 120}});
    for (const std::int32_t bits : {4, 8}) {
        SCOPED_TRACE(bits);
        SearchMap map;
        // The art names terrain by hex digit: '3' is index 3, 'c' is index 12, and '#' is index 0.
        // All fit in four bits, so the same rows serve both depths.
        LoadRows(map, {"#3c.", "...."}, bits);
        ASSERT_TRUE(map.IsLoaded());
        EXPECT_EQ(map.width, 4);
        EXPECT_EQ(map.height, 2);
        std::int16_t terrain = -1;
        EXPECT_EQ(map.CellCost({0, 0}, costs.data(), &terrain, 0), 50);
        EXPECT_EQ(terrain, 0);
        EXPECT_EQ(map.CellCost({1, 0}, costs.data(), &terrain, 0), 30);
        EXPECT_EQ(terrain, 3);
        EXPECT_EQ(map.CellCost({2, 0}, costs.data(), &terrain, 0), 120);
        EXPECT_EQ(terrain, 12);
        EXPECT_EQ(map.CellCost({3, 1}, costs.data(), &terrain, 0), 1);
    }
}

// A map that failed to load must still answer every call: queries say Impassable, changes do
// nothing, and the spot search hands back its start.
TEST_F(SearchMapCellsTest, RefusedOrMissingBitmapsGiveAnEmptyImpassableMap) {
    const auto costs = CostTable(5);
    struct Case {
        const char* name;
        SearchArt art;
        bool write;
    };
    std::vector<Case> cases;
    // 321 is one more than the 320 cells allowed on a side, and each of the two cases breaks the
    // limit in one direction only.
    cases.push_back({"WIDE", FilledSearchArt(321, 2, '.'), true});
    cases.push_back({"HIGH", FilledSearchArt(2, 321, '.'), true});
    cases.push_back({"ABSENT", FilledSearchArt(2, 2, '.'), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchMap map;
        if (c.write) {
            LoadArt(map, c.art, c.name);
        } else {
            map.Load(nullptr, c.name);
        }
        EXPECT_FALSE(map.IsLoaded());
        EXPECT_EQ(map.width, 0);
        EXPECT_EQ(map.height, 0);
        EXPECT_EQ(map.CellCost({0, 0}, costs.data(), nullptr, 0), Impassable);
        EXPECT_EQ(map.CellCostForSize({0, 0}, costs.data(), 3, nullptr, 0), Impassable);
        EXPECT_EQ(map.FootprintBlocked({0, 0}, costs.data(), 3, 0), Impassable);
        // These two changes have no expectation of their own; they have to return without a grid
        // to write to.
        map.AddOccupant({0, 0}, 3, 0);
        const CellPoint cell{0, 0};
        map.SetBlockers(&cell, 1, 0);
        CellPoint spot;
        map.FindFreeSpot(&spot, 1, 1, costs.data(), 1, -1);
        EXPECT_EQ(spot, (CellPoint{1, 1}));
    }
    // The largest grid loads.
    SearchMap largest;
    LoadArt(largest, FilledSearchArt(320, 320, '.'), "LARGEST");
    EXPECT_TRUE(largest.IsLoaded());
    EXPECT_EQ(largest.CellCost({319, 319}, costs.data(), nullptr, 0), 5);
}

// The centre decides first: if it lies outside the grid the answer is Impassable, even where a
// size-4 footprint would reach cells inside.
TEST_F(SearchMapCellsTest, CentreCellsOutsideTheGridAreImpassable) {
    SearchMap map;
    LoadRows(map, {"...", "...", "..."});
    const auto costs = CostTable(5);
    for (const CellPoint cell : {CellPoint{-1, 0}, CellPoint{0, -1}, CellPoint{3, 0}, CellPoint{0, 3}}) {
        EXPECT_EQ(map.CellCost(cell, costs.data(), nullptr, 0), Impassable);
        EXPECT_EQ(map.CellCostForSize(cell, costs.data(), 4, nullptr, 0), Impassable);
        EXPECT_EQ(map.FootprintBlocked(cell, costs.data(), 4, 0), Impassable);
    }
    // Footprint cells outside the grid are skipped.
    EXPECT_EQ(map.CellCostForSize({0, 0}, costs.data(), 8, nullptr, 1), 5);
}

TEST_F(SearchMapCellsTest, MarkFootprintsBySize) {
    // Mark counts of sizes 0 to 8 around a centre well inside the grid.
    const int marked[9] = {1, 1, 1, 9, 9, 21, 25, 37, 45};
    for (std::uint8_t size = 0; size <= 8; ++size) {
        SCOPED_TRACE(static_cast<int>(size));
        SearchMap map;
        LoadArt(map, FilledSearchArt(11, 11, '.'));
        map.AddOccupant({5, 5}, size, 1);
        EXPECT_EQ(MarkedCells(map), marked[size]);
        // Removal has to use the size and flag of the matching add, since it takes one off the
        // same cells; a different size would leave marks behind or wrap counts that were 0.
        map.RemoveOccupant({5, 5}, size, 1);
        EXPECT_EQ(MarkedCells(map), 0);
    }
    SearchMap map;
    LoadArt(map, FilledSearchArt(9, 9, '.'));
    map.AddOccupant({4, 4}, 7, 1);
    map.AddOccupant({4, 4}, 5, 1);
    // The 2s show the 21 cells of size 5 lying wholly inside the 37 of size 7, so overlapping
    // occupants add up per cell.
    EXPECT_EQ(SoftCounts(map), (std::vector<std::string>{
                                   ".........",
                                   "...111...",
                                   "..12221..",
                                   ".1222221.",
                                   ".1222221.",
                                   ".1222221.",
                                   "..12221..",
                                   "...111...",
                                   ".........",
                               }));
}

TEST_F(SearchMapCellsTest, MarkFootprintsAreClippedAndIgnoredOutsideTheGrid) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(5, 5, '.'));
    map.AddOccupant({0, 0}, 5, 1);
    // Only the lower right part of the 21-cell disc falls on the grid: 3 + 3 + 2 = 8 cells.
    EXPECT_EQ(SoftCounts(map), (std::vector<std::string>{"111..", "111..", "11...", ".....", "....."}));

    SearchMap wide;
    LoadArt(wide, FilledSearchArt(320, 12, '.'), "WIDE");
    // From column 320 a size-5 disc would still reach columns 318 and 319, yet nothing is marked:
    // a centre outside the grid drops the whole footprint instead of clipping it.
    wide.AddOccupant({320, 5}, 5, 0);
    wide.AddOccupant({-1, 5}, 5, 0);
    wide.AddOccupant({5, 320}, 5, 0);
    EXPECT_EQ(MarkedCells(wide), 0);
    wide.AddOccupant({319, 5}, 5, 0);
    // With its centre on the last column the disc keeps three of its five columns, holding 3 + 5 +
    // 5 = 13 cells.
    EXPECT_EQ(MarkedCells(wide), 13);
}

TEST_F(SearchMapCellsTest, TestFootprintsBySize) {
    // The cells whose single hard mark blocks a creature of each size.
    const int tested[9] = {0, 1, 1, 1, 9, 9, 21, 21, 37};
    // Terrain 0 and terrain 8 are both impassable in this table, so a hit gives Impassable
    // whichever of the two an occupant is read as.
    const auto costs = WalkingCosts();
    for (std::uint8_t size = 0; size <= 8; ++size) {
        SCOPED_TRACE(static_cast<int>(size));
        SearchMap map;
        LoadArt(map, FilledSearchArt(11, 11, '.'));
        int blocking = 0;
        for (std::int32_t y = 0; y < 11; ++y) {
            for (std::int32_t x = 0; x < 11; ++x) {
                // One hard mark visits all 121 cells in turn and is removed before the next, so
                // the number of hits is exactly the size of the tested footprint around (5, 5).
                map.AddOccupant({x, y}, 1, 0);
                const std::uint8_t blocked = map.FootprintBlocked({5, 5}, costs.data(), size, 0);
                const std::uint8_t cost = map.CellCostForSize({5, 5}, costs.data(), size, nullptr, 0);
                if (blocked != 0) {
                    ++blocking;
                    EXPECT_EQ(blocked, Impassable);
                    EXPECT_EQ(cost, Impassable);
                } else {
                    // The two queries must agree: where FootprintBlocked returns 0,
                    // CellCostForSize returns the plain terrain cost.
                    EXPECT_EQ(cost, 5);
                }
                map.RemoveOccupant({x, y}, 1, 0);
            }
        }
        EXPECT_EQ(blocking, tested[size]);
    }
}

TEST_F(SearchMapCellsTest, SoftOccupantsBlockOnlyWithTheFlag) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(5, 5, '.'));
    // Terrain 8 gets a passable cost here, which shows that a blocked footprint returns that
    // terrain's cost, 90, and not a fixed Impassable.
    const auto costs = CostTable(5, {{8, 90}});
    map.AddOccupant({2, 2}, 1, 1);
    EXPECT_EQ(map.FootprintBlocked({2, 2}, costs.data(), 1, 0), 0);
    EXPECT_EQ(map.FootprintBlocked({2, 2}, costs.data(), 1, 1), 90);
    EXPECT_EQ(map.CellCostForSize({2, 2}, costs.data(), 1, nullptr, 0), 5);
    EXPECT_EQ(map.CellCostForSize({2, 2}, costs.data(), 1, nullptr, 1), 90);
    // Size 0 tests no occupancy at all.
    map.AddOccupant({2, 2}, 1, 0);
    // The cell now holds a soft and a hard mark, and size 0 still pays only the terrain cost of 5.
    EXPECT_EQ(map.CellCostForSize({2, 2}, costs.data(), 0, nullptr, 1), 5);
    // A wall inside the test footprint makes the cell impassable.
    SearchMap walled;
    SearchArt art;
    art.rows = {".....", ".....", "...#.", ".....", "....."};
    LoadArt(walled, art, "WALLED");
    // The wall at (3, 2) touches the centre. Size 3 tests the centre cell alone and passes; size 4
    // tests 3 x 3 and meets it.
    EXPECT_EQ(walled.CellCostForSize({2, 2}, WalkingCosts().data(), 3, nullptr, 1), 5);
    EXPECT_EQ(walled.CellCostForSize({2, 2}, WalkingCosts().data(), 4, nullptr, 1), Impassable);
}

// Pins the layout of the occupancy byte: 0x01 and 0x80 are the two blocker bits, 0x0E the soft
// count and 0x70 the hard count. Each count wraps modulo 8 without carrying into its neighbours.
TEST_F(SearchMapCellsTest, OccupantCountsWrapWithinTheirBits) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(3, 3, '.'));
    const CellPoint cell{1, 1};
    map.SetBlockers(&cell, 1, 0);
    map.AddOccupant(cell, 1, 0);
    for (int i = 0; i < 7; ++i) {
        map.AddOccupant(cell, 1, 1);
    }
    EXPECT_EQ(map.GetOccupancy(1, 1), 0x80 | 0x10 | 0x0E);
    // The eighth soft occupant takes the count from 7 to 0, and the hard count above it stays at
    // 1.
    map.AddOccupant(cell, 1, 1);
    EXPECT_EQ(map.GetOccupancy(1, 1), 0x80 | 0x10);
    // Removing from a count of 0 wraps back to 7 and borrows nothing from the hard count.
    map.RemoveOccupant(cell, 1, 1);
    EXPECT_EQ(map.GetOccupancy(1, 1), 0x80 | 0x10 | 0x0E);
    // One hard occupant plus eight more is 9, which wraps to 1, so the byte ends as it began.
    for (int i = 0; i < 8; ++i) {
        map.AddOccupant(cell, 1, 0);
    }
    EXPECT_EQ(map.GetOccupancy(1, 1), 0x80 | 0x10 | 0x0E);
    EXPECT_EQ(map.GetOccupancy(0, 0), 0);
}

TEST_F(SearchMapCellsTest, BlockersReadAsTerrainZeroOrEight) {
    SearchMap map;
    LoadRows(map, {"..5.", "...."});
    // The costs of terrain 0 and terrain 8 differ and both are passable, so the cost alone tells
    // which one a blocker was read as.
    const auto costs = CostTable(5, {{0, 200}, {5, Impassable}, {8, 80}});
    // The last two cells lie outside the 4 x 2 grid and have to be skipped both when setting and
    // when clearing.
    const std::vector<CellPoint> door = {{0, 0}, {1, 0}, {2, 0}, {9, 9}, {-1, 0}};
    struct Case {
        std::int32_t blockerFlag;
        std::int32_t queryFlag;
        std::uint8_t cost;
        std::int16_t terrain;
    };
    // A blocker set with flag 1 reads as terrain 8 for both queries. One set with flag 0 reads as
    // terrain 0 unless the query flag is 1; the query 0x100 behaves like 0, so being non-zero is
    // not enough.
    const Case cases[] = {{0, 0, 200, 0}, {0, 1, 80, 8}, {0, 0x100, 200, 0}, {1, 0, 80, 8}, {1, 1, 80, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockerFlag * 10 + c.queryFlag);
        map.SetBlockers(door.data(), static_cast<std::uint16_t>(door.size()), c.blockerFlag);
        std::int16_t terrain = -1;
        EXPECT_EQ(map.CellCost({0, 0}, costs.data(), &terrain, c.queryFlag), c.cost);
        EXPECT_EQ(terrain, c.terrain);
        // Impassable terrain stays impassable whatever blocks it.
        EXPECT_EQ(map.CellCost({2, 0}, costs.data(), nullptr, c.queryFlag), Impassable);
        // This query passes flag 0, so only the kind of blocker decides between 80 and 200.
        EXPECT_EQ(map.FootprintBlocked({1, 0}, costs.data(), 1, 0), c.blockerFlag != 0 ? 80 : 200);
        map.ClearBlockers(door.data(), static_cast<std::uint16_t>(door.size()), c.blockerFlag);
        EXPECT_EQ(map.CellCost({0, 0}, costs.data(), nullptr, c.queryFlag), 5);
        EXPECT_EQ(map.GetOccupancy(1, 0), 0);
    }
    // Clearing one kind of blocker leaves the other and the occupants.
    map.SetBlockers(door.data(), 1, 0);
    map.SetBlockers(door.data(), 1, 1);
    map.AddOccupant({0, 0}, 1, 1);
    map.ClearBlockers(door.data(), 1, 0);
    // What remains is the flag-1 blocker, 0x01, and one soft occupant, 0x02; the 0x80 bit is gone.
    EXPECT_EQ(map.GetOccupancy(0, 0), 0x01 | 0x02);
}

// Only clearing a flag-0 blocker raises searchMapChanged on the party member; clearing a flag-1
// blocker leaves it at 0.
TEST_F(SearchMapCellsTest, ClearingWallBlockersTellsThePartyTheMapChanged) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(3, 3, '.'));
    World& world = GetWorld();
    auto* member = new Creature();
    std::int32_t memberId = NoObjectId;
    ASSERT_EQ(world.objectTable.Add(&memberId, member, -1), ObjectTableResult::Ok);
    // The map finds whom to tell through the world's party list, so the creature needs an id in
    // the object table and a slot in partyOrder.
    world.partyOrder[0] = memberId;
    world.partySize = 1;
    const CellPoint cell{1, 1};
    map.SetBlockers(&cell, 1, 1);
    map.ClearBlockers(&cell, 1, 1);
    EXPECT_EQ(member->searchMapChanged, 0);
    map.SetBlockers(&cell, 1, 0);
    map.ClearBlockers(&cell, 1, 0);
    EXPECT_EQ(member->searchMapChanged, 1);
    AreaObject* removed = nullptr;
    // Remove takes the creature out of the table and hands back the pointer, which the test then
    // deletes. Setting partySize to 0 keeps the old id in partyOrder from counting as a member.
    ASSERT_EQ(world.objectTable.Remove(memberId, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    world.partySize = 0;
}

// Both kinds of blocker may stand on the cells and they still count as free of creatures; a single
// hard or soft occupant on one of them is enough to refuse.
TEST_F(SearchMapCellsTest, IsFreeOfCreaturesLooksAtTheCountsOnly) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(4, 1, '.'));
    const std::vector<CellPoint> cells = {{0, 0}, {1, 0}};
    map.SetBlockers(cells.data(), 2, 0);
    map.SetBlockers(cells.data(), 2, 1);
    EXPECT_TRUE(map.IsFreeOfCreatures(cells.data(), 2));
    map.AddOccupant({1, 0}, 1, 0);
    EXPECT_FALSE(map.IsFreeOfCreatures(cells.data(), 2));
    map.RemoveOccupant({1, 0}, 1, 0);
    map.AddOccupant({1, 0}, 1, 1);
    EXPECT_FALSE(map.IsFreeOfCreatures(cells.data(), 2));
    // With a count of 1 the occupied cell (1, 0) is not looked at.
    EXPECT_TRUE(map.IsFreeOfCreatures(cells.data(), 1));
}

TEST_F(SearchMapCellsTest, TerrainModifierScalesEightBitCosts) {
    SearchArt art;
    art.rows = {"mn"};
    // Both pixels take their cost from entry 2, the upper four bits. The lower four, 3 and 15, are
    // the modifier.
    art.pixels = {{'m', 0x23}, {'n', 0x2F}};
    SearchMap map;
    LoadArt(map, art);
    struct Case {
        std::uint32_t option;
        std::uint8_t terrainCost;
        CellPoint cell;
        std::uint8_t cost;
    };
    // The results follow cost + cost * modifier / 2: 100 with 3 gives 250, and 10 with 15 gives
    // 85. 120 with 3 would be 300 and is held at 254, which keeps a costly cell passable, while
    // Impassable passes through unscaled.
    const Case cases[] = {
        {0, 100, {0, 0}, 100},
        {1, 100, {0, 0}, 250},
        {1, 120, {0, 0}, 254},
        {1, 10, {1, 0}, 85},
        {1, Impassable, {0, 0}, Impassable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.terrainCost));
        GetWorld().options.pathCostOption = c.option;
        const auto costs = CostTable(5, {{2, c.terrainCost}});
        EXPECT_EQ(map.CellCostForSize(c.cell, costs.data(), 1, nullptr, 1), c.cost);
        // The plain cell cost never applies the modifier.
        EXPECT_EQ(map.CellCost(c.cell, costs.data(), nullptr, 0), c.terrainCost);
    }
    GetWorld().options.pathCostOption = 0;
    // A search's snapshot takes the modifier its request carries, whatever
    // the option says meanwhile.
    std::vector<std::uint8_t> buffer(SearchGridLimit * SearchGridLimit);
    const auto costs = CostTable(5, {{2, 100}});
    for (const bool modifier : {true, false}) {
        SCOPED_TRACE(modifier);
        // The option is set to the opposite of the argument, so the expected cost can only come
        // from the argument.
        GetWorld().options.pathCostOption = modifier ? 0 : 1;
        map.BeginSnapshot(costs.data(), buffer.data(), 100, 1, modifier);
        EXPECT_EQ(map.StepCost(0, 0, 1), modifier ? 250 : 100);
    }
    GetWorld().options.pathCostOption = 0;
    // A 4-bit map has no modifier.
    SearchMap fourBit;
    SearchArt plain;
    plain.rows = {"2"};
    plain.bitsPerPixel = 4;
    LoadArt(fourBit, plain, "FOURBIT");
    GetWorld().options.pathCostOption = 1;
    EXPECT_EQ(fourBit.CellCostForSize({0, 0}, CostTable(5, {{2, 100}}).data(), 1, nullptr, 1), 100);
    GetWorld().options.pathCostOption = 0;
}

// The search starts at (4, 4). Even directions prefer a half or a quarter of the map: 0 is down, 4
// west, 8 up, 12 east, with the quarters between them. -1 and odd values walk rings outward,
// taking the top row first, then the side columns, then the bottom row, and left before right. The
// preferred part is searched to the map's edge before the rest, so direction 6 takes (0, 0) ahead
// of the adjacent (5, 4).
TEST_F(SearchMapCellsTest, FindFreeSpotScansByDirection) {
    struct Case {
        const char* name;
        std::int16_t direction;
        std::vector<CellPoint> free;
        CellPoint expected;
    };
    const std::vector<Case> cases = {
        {"start itself", 4, {{4, 4}, {3, 3}}, {4, 4}},
        {"ring top row first", -1, {{5, 3}, {3, 4}}, {5, 3}},
        {"ring left before right", -1, {{3, 3}, {5, 3}}, {3, 3}},
        {"ring side columns", -1, {{5, 4}, {3, 5}}, {5, 4}},
        {"ring west column first", -1, {{2, 4}, {6, 4}}, {2, 4}},
        {"half down", 0, {{4, 3}, {4, 5}}, {4, 5}},
        {"half up", 8, {{4, 3}, {4, 5}}, {4, 3}},
        {"half west", 4, {{2, 4}, {6, 4}}, {2, 4}},
        {"half east", 12, {{2, 4}, {6, 4}}, {6, 4}},
        {"quarter south-west", 2, {{3, 5}, {5, 5}, {3, 3}, {5, 3}}, {3, 5}},
        {"quarter south-east", 14, {{3, 5}, {5, 5}, {3, 3}, {5, 3}}, {5, 5}},
        {"quarter north-west", 6, {{3, 5}, {5, 5}, {3, 3}, {5, 3}}, {3, 3}},
        {"quarter north-east", 10, {{3, 5}, {5, 5}, {3, 3}, {5, 3}}, {5, 3}},
        {"half west, free only east", 4, {{6, 4}}, {6, 4}},
        {"quarter, far cell before the ring", 6, {{0, 0}, {5, 4}}, {0, 0}},
        {"odd direction is the ring", 3, {{5, 4}, {3, 5}}, {5, 4}},
        {"nothing free", -1, {}, {4, 4}},
        {"nothing free, half", 8, {}, {4, 4}},
    };
    const auto costs = WalkingCosts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is wall except the listed cells, so the result depends on the scan order
        // alone.
        SearchArt art = FilledSearchArt(9, 9, '#');
        for (const CellPoint& cell : c.free) {
            art.rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)] = '.';
        }
        SearchMap map;
        LoadArt(map, art);
        // The start value lies off the map, so the cases with nothing free prove that the start
        // cell is really written.
        CellPoint found{-7, -7};
        EXPECT_EQ(map.FindFreeSpot(&found, 4, 4, costs.data(), 1, c.direction), &found);
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(SearchMapCellsTest, FindFreeSpotHonoursFootprintsAndOccupants) {
    SearchMap map;
    LoadRows(map, {
                      ".......",
                      ".......",
                      ".......",
                      "...#...",
                      ".......",
                      ".......",
                      ".......",
                  });
    const auto costs = WalkingCosts();
    CellPoint found;
    // A size-4 creature tests 3 x 3: the nearest spot clear of the wall.
    map.FindFreeSpot(&found, 3, 3, costs.data(), 4, -1);
    // Every centre in the first ring has the wall at (3, 3) within its 3 x 3. The second ring
    // begins at its top left, (1, 1), whose test covers columns and rows 0 to 2.
    EXPECT_EQ(found, (CellPoint{1, 1}));
    // A soft occupant blocks the spot search (it tests with the flag).
    map.AddOccupant({3, 2}, 1, 1);
    map.FindFreeSpot(&found, 3, 2, costs.data(), 1, -1);
    // The first ring around (3, 2) also begins at its top left corner, which is open.
    EXPECT_EQ(found, (CellPoint{2, 1}));
}

TEST_F(SearchMapCellsTest, BlockingLevels) {
    EXPECT_EQ(SearchMap::BlockingLevel(0), 1);
    EXPECT_EQ(SearchMap::BlockingLevel(10), 2);
    EXPECT_EQ(SearchMap::BlockingLevel(13), 3);
    // The known values must not report, so the single report counted below belongs to the unknown
    // value 5, which yields level 0.
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(SearchMap::BlockingLevel(5), 0);
    EXPECT_EQ(reports_.size(), 1u);
}

class ExploredLeftHalf : public ExploredCellSource {
public:
    // Cells are 16 pixels wide, so cells 0 and 1 are explored and cell 2, starting at pixel 32, is
    // not.
    bool IsPixelExplored(std::int32_t x, std::int32_t /*y*/) const override { return x < 32; }
};

TEST_F(SearchMapCellsTest, SnapshotStepCosts) {
    SearchMap map;
    LoadRows(map, {
                      "......",
                      ".#....",
                      "......",
                      "......",
                  });
    const auto costs = CostTable(5, {{0, Impassable}, {8, 60}});
    map.AddOccupant({4, 1}, 1, 1);
    map.AddOccupant({4, 3}, 1, 0);
    // The filler differs from every byte checked below, so a cell that the copy missed would show.
    // Snapshot cells are packed by the map's own width, here y * 6 + x.
    std::vector<std::uint8_t> buffer(SearchGridLimit * SearchGridLimit, 0xEE);
    map.BeginSnapshot(costs.data(), buffer.data(), 100, 1, false);
    EXPECT_EQ(buffer[1 * 6 + 4], 0x02);
    EXPECT_EQ(buffer[3 * 6 + 4], 0x10);
    // The live map changes; the snapshot does not.
    map.AddOccupant({0, 0}, 1, 0);
    EXPECT_EQ(map.StepCost(0, 0, 1), 5);
    EXPECT_EQ(map.StepCost(1, 1, 1), Impassable);
    // With flag 1 a soft occupant adds ten times the terrain cost, 5 + 10 * 5 = 55. With flag 0 it
    // costs what terrain 8 costs, 60, as the hard occupant at (4, 3) does even with flag 1.
    EXPECT_EQ(map.StepCost(4, 1, 1), 55);
    EXPECT_EQ(map.StepCost(4, 1, 0), 60);
    EXPECT_EQ(map.StepCost(4, 3, 1), 60);
    EXPECT_EQ(map.StepCost(6, 0, 1), Impassable);
    EXPECT_EQ(map.StepCost(-1, 0, 1), Impassable);

    // A size-4 footprint: the wall cell next to (2, 2) blocks it; three soft
    // occupants add 10 x 5 each, limited to 254.
    map.BeginSnapshot(costs.data(), buffer.data(), 100, 4, false);
    EXPECT_EQ(map.StepCost(2, 2, 1), Impassable);
    // The hard mark lies inside the 3 x 3 around (4, 2) and has to go first. What is left is the
    // soft occupant at (4, 1), giving 55 again.
    map.SnapshotRemoveOccupant(4, 3, 1, 0);
    EXPECT_EQ(map.StepCost(4, 2, 1), 55);
    // Size 1 has its four corners on the centre: four soft marks.
    map.SnapshotAddCorners(4, 2, 1, 1);
    // Four soft marks in one cell are a count of 4 shifted up by one bit, 0x08.
    EXPECT_EQ(buffer[2 * 6 + 4], 0x08);
    // With the soft occupant at (4, 1) the footprint holds five marks: 5 + 5 * 50 = 255, held at
    // 254.
    EXPECT_EQ(map.StepCost(4, 2, 1), 254);
    // The removal touched the snapshot only.
    EXPECT_EQ(map.GetOccupancy(4, 3), 0x10);
    // Snapshot removals of size 0 or outside the path grid do nothing.
    map.SnapshotRemoveOccupant(4, 1, 0, 1);
    map.SnapshotRemoveOccupant(320, 1, 1, 1);
    EXPECT_EQ(buffer[1 * 6 + 4], 0x02);
}

TEST_F(SearchMapCellsTest, PartySideSnapshotsEnterExploredCellsOnly) {
    SearchMap map;
    LoadArt(map, FilledSearchArt(4, 2, '.'));
    const auto costs = CostTable(5);
    std::vector<std::uint8_t> buffer(SearchGridLimit * SearchGridLimit);
    // The limit itself still counts as restricted to explored cells; one above it, used further
    // down, does not.
    map.BeginSnapshot(costs.data(), buffer.data(), ExploredOnlyAllegianceLimit, 1, false);
    // Nothing attached: nothing counts as explored (reported once).
    EXPECT_EQ(map.StepCost(0, 0, 1), Impassable);
    EXPECT_EQ(map.StepCost(1, 0, 1), Impassable);
    EXPECT_EQ(reports_.size(), 1u);
    const ExploredLeftHalf explored;
    // The source is attached after BeginSnapshot and takes effect at once: StepCost asks it on
    // each query instead of using a copied state, so it has to outlive those calls.
    map.SetExploredCells(&explored);
    EXPECT_EQ(map.StepCost(1, 1, 1), 5);
    EXPECT_EQ(map.StepCost(2, 0, 1), Impassable);
    map.BeginSnapshot(costs.data(), buffer.data(), ExploredOnlyAllegianceLimit + 1, 1, false);
    EXPECT_EQ(map.StepCost(2, 0, 1), 5);
}

TEST_F(SearchMapCellsTest, TheViewsOverlayShadesBlockedAndOccupiedCellsOnlyWhenAskedFor) {
    SearchMap map;
    LoadRows(map, {"#...", "....", "...."});
    map.AddOccupant({2, 1}, 1, 1);
    // 4 x 3 cells of 16 x 12 pixels fill the 64 x 36 view exactly. The viewport starts at (10,
    // 10), hence the 10 in the pixel positions below, and the added 5 lands inside a cell.
    AreaView view(64, 36);
    view.viewport = {10, 10, 73, 45};
    view.drawOriginX = 0;
    view.drawOriginY = 0;
    auto frame = VideoSurface::Create(100, 60);
    const Pixel white = ToPixel(0xFFFFFF);
    frame->Fill(nullptr, 0xFFFFFF);
    view.DrawOverlays(frame.get(), 0, &map);
    EXPECT_EQ(view.overlayDraws, 1);
    EXPECT_EQ(frame->GetPixel(15, 15), white) << "off unless asked for";
    view.showSearchMapOverlay = true;
    view.DrawOverlays(frame.get(), 0, &map);
    const Pixel wall = frame->GetPixel(10 + 5, 10 + 5);
    const Pixel occupied = frame->GetPixel(10 + 2 * 16 + 5, 10 + 12 + 5);
    EXPECT_NE(wall, white);
    EXPECT_NE(occupied, white);
    EXPECT_NE(wall, occupied);
    EXPECT_EQ(frame->GetPixel(10 + 16 + 5, 10 + 5), white) << "open ground";
    EXPECT_EQ(frame->GetPixel(5, 5), white) << "outside the viewport";
    EXPECT_EQ(frame->GetPixel(9, 15), white);
    view.DrawOverlays(nullptr, 0, &map);
    view.DrawOverlays(frame.get(), 0, nullptr);
    // All four calls count, including the one with the overlay off and the two with a null frame
    // or a null map.
    EXPECT_EQ(view.overlayDraws, 4);
}

}  // namespace
}  // namespace wf
