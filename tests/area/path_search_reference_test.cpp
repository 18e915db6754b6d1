// The path search against its plain model, over a repeatable table of
// pseudo-random searches: maps of 1 to 320 cells a side with walls and
// terrain of several costs, occupants and footprints, goals on the map, off
// it and outside the grid, budgets small, large and out of order, bounds,
// straightening, penalty and the budget extension. Both must give the same answer, the same path entries
// (straightened-out ones included) and the same count of nodes used.
//
// Every scenario draws from its own generator, seeded by its index, so a
// failing one can be rerun alone: set WF_PATH_REFERENCE_SCENARIO to its
// index.
#include "path_search_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "area/path_search.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

using authoring::SearchArt;

// The seed and the order of the draws together fix the table. Changing the seed, or adding,
// dropping or moving one draw in the Make functions, gives other scenarios under the same indexes,
// so an index noted from a failing run names the same searches only while both stay as they are.
constexpr std::uint64_t TableSeed = 0x5EA7C4A11ull;
constexpr std::int32_t ScenarioCount = 600;

// splitmix64: the same numbers on every standard library.
class CaseRandom {
public:
    explicit CaseRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state moves on by a fixed odd step and the mixing below works on a copy, so two
        // generators with the same seed give the same sequence. Unsigned arithmetic wraps on
        // overflow, which this relies on.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value in lo..hi, both included.
    std::int32_t Between(std::int32_t lo, std::int32_t hi) {
        // Needs hi >= lo: with hi one below lo the span is 0 and the remainder is undefined.
        // Between(-9, -2) has a span of 8, so a draw of 13 leaves 5 and gives -4.
        return lo + static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Percent(0) is false for every draw, since the smallest draw is 0, and Percent(100) is true
    // for every draw. Either way one number is used up, so the chance asked for does not shift the
    // draws after it.
    bool Percent(std::int32_t chance) { return Between(0, 99) < chance; }
    template <typename T, std::size_t N>
    T Pick(const T (&values)[N]) {
        // A value listed twice is twice as likely. N and T come from the braced list at the call,
        // so all its entries must have one and the same type; hence the casts in some of the lists
        // below.
        return values[Next() % N];
    }

private:
    std::uint64_t state_;
};

// Which visibility cells a party-side search may enter: a fixed scatter.
class PatchyExplored : public ExploredCellSource {
public:
    bool IsPixelExplored(std::int32_t x, std::int32_t y) const override {
        // The product wraps at 32 bits and its top four bits give 0 to 15; of these 0, 5, 10 and
        // 15 are unexplored. Pixels that share a 32 by 32 block share the answer: for (0, 0) to
        // (31, 31) the hash is 0, so that block is unexplored. No state is kept, so both searches
        // get the same answer for a pixel.
        const auto cell = static_cast<std::uint32_t>((x / 32) * 7919 + (y / 32) * 104729);
        return (cell * 2654435761u >> 28) % 5 != 0;
    }
};

// The art is what gets loaded; width and height repeat its size so that the loaded map can be
// checked against it and cells can be drawn inside it. The serpentine flag lets RunScenario turn
// the first search into the long walk.
struct MapCase {
    SearchArt art;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool serpentine = false;
};

// Everything one search depends on besides the map, so that RunSearch can set up both sides from
// the same values and Describe can print a failing case whole.
struct SearchCase {
    CellPoint start{};
    std::vector<CellPoint> goals;
    // Held apart from goals.size() because a few cases pass a count of 0 while the goal list still
    // has entries.
    std::int16_t goalCount = 0;
    std::int32_t budget1 = 0;
    std::int32_t budget2 = 0;
    std::int32_t penalty = 0;
    bool hasBounds = false;
    CellRect bounds{};
    bool smoothing = false;
    bool extension = false;
    bool cancelled = false;
    std::uint8_t footprint = 1;
    std::uint8_t allegiance = 100;
    bool terrainModifier = false;
    std::array<std::uint8_t, 16> costs{};
    // Occupancy bytes written into the snapshot: cell index, byte.
    std::vector<std::pair<std::int32_t, std::uint8_t>> occupancy;
    bool takePath = false;
};

// The text added to a failure. The byte values are cast to int first, as a stream would otherwise
// print them as characters.
std::string Describe(const MapCase& map, const SearchCase& c) {
    std::ostringstream out;
    out << "map " << map.width << " x " << map.height << " (" << map.art.bitsPerPixel << "-bit";
    for (const auto& [symbol, pixel] : map.art.pixels) {
        out << ", " << symbol << " = " << static_cast<int>(pixel);
    }
    out << ")";
    out << "; start (" << c.start.x << ", " << c.start.y << "); goals";
    for (const CellPoint& goal : c.goals) {
        out << " (" << goal.x << ", " << goal.y << ")";
    }
    out << " count " << c.goalCount << "; budgets " << c.budget1 << ", " << c.budget2 << "; penalty "
        << c.penalty << "; extension " << c.extension << "; smoothing " << c.smoothing << "; cancelled "
        << c.cancelled << "; footprint " << static_cast<int>(c.footprint) << "; allegiance "
        << static_cast<int>(c.allegiance) << "; terrain modifier " << c.terrainModifier << "; bounds ";
    if (c.hasBounds) {
        out << c.bounds.left << ", " << c.bounds.top << ", " << c.bounds.right << ", " << c.bounds.bottom;
    } else {
        out << "none";
    }
    out << "; costs";
    for (const std::uint8_t cost : c.costs) {
        out << " " << static_cast<int>(cost);
    }
    out << "; " << c.occupancy.size() << " occupied cells";
    // Larger maps are left out of the message; they can be drawn again from the scenario index.
    if (map.width <= 40 && map.height <= 40) {
        out << "; rows:";
        for (const std::string& row : map.art.rows) {
            out << "\n  " << row;
        }
    }
    return out.str();
}

std::string DescribePath(const std::int32_t* path, std::int32_t count) {
    std::ostringstream out;
    out << count << " entries:";
    for (std::int32_t i = 0; i < count; ++i) {
        // The mark for a straightened-out entry is tested before the conversion, since -1 is no
        // cell index. A count of 0 or below prints no entries and does not touch the pointer.
        if (path[i] == -1) {
            out << " -";
        } else {
            const CellPoint cell = CellOfPathIndex(path[i]);
            out << " (" << cell.x << ", " << cell.y << ")";
        }
    }
    return out.str();
}

// Terrain other than walls: '.' is terrain 1, the letters g..l terrains and
// cost modifiers of their own.
constexpr char TerrainSymbols[] = {'g', 'h', 'i', 'j', 'k', 'l'};

// Builds the map in layers, each writing over the one before: plain ground, scattered walls and
// terrain, patches on a field, and last the serpentine or the walls with one gap. The size is
// settled first because the later draws take their ranges from it.
MapCase MakeMap(CaseRandom& random) {
    MapCase map;
    // A serpentine of one-cell corridors: on the largest map its way is
    // longer than a 16-bit count.
    const bool serpentine = random.Percent(8);
    map.serpentine = serpentine;
    // An open field with patches of other ground: long runs to straighten.
    const bool field = !serpentine && random.Percent(20);
    const std::int32_t kind = random.Between(0, 99);
    if (serpentine && kind < 10) {
        map.width = 320;
        map.height = 320;
    } else if (field && kind >= 8) {
        map.width = random.Between(12, 60);
        map.height = random.Between(12, 60);
    } else if (kind < 3) {
        map.width = 320;
        map.height = 320;
    } else if (kind < 3) {
        map.width = 320;
        map.height = 320;
    } else if (kind < 8) {
        map.width = random.Between(60, 320);
        map.height = random.Between(60, 320);
    } else if (kind < 20) {
        map.width = random.Between(30, 80);
        map.height = random.Between(30, 80);
    } else if (kind < 55) {
        map.width = random.Between(8, 30);
        map.height = random.Between(8, 30);
    } else {
        // Down to one cell wide or high.
        map.width = random.Between(1, 10);
        map.height = random.Between(1, 10);
    }
    map.art.bitsPerPixel = random.Percent(20) ? 4 : 8;
    const bool modifiers = map.art.bitsPerPixel == 8 && random.Percent(40);
    // At most six kinds, one for each entry of TerrainSymbols; a larger upper end would read past
    // that array. A serpentine has none, so its corridors keep one cost throughout.
    const std::int32_t kinds =
        serpentine || random.Percent(30) ? 0 : random.Between(1, field ? 2 : static_cast<std::int32_t>(6));
    for (std::int32_t i = 0; i < kinds; ++i) {
        const auto terrain = static_cast<std::uint8_t>(random.Between(1, 15));
        const auto modifier = static_cast<std::uint8_t>(modifiers ? random.Between(0, 15) : 0);
        // A 4-bit pixel holds the terrain alone. An 8-bit pixel holds the terrain in its upper
        // four bits and the modifier in its lower four: terrain 3 with modifier 5 is 3 * 16 + 5 =
        // 53.
        map.art.pixels[TerrainSymbols[i]] =
            map.art.bitsPerPixel == 4 ? terrain : static_cast<std::uint8_t>(terrain << 4 | modifier);
    }
    const std::int32_t wallPercent =
        serpentine ? 0 : (field ? random.Between(0, 2) : random.Pick({0, 0, 3, 5, 10, 20, 30, 45}));
    // Without any kinds the chance must be 0: the loop below would otherwise draw from 0 to kinds
    // - 1, that is 0 to -1, which Between cannot do. On a field the terrain comes from the patches
    // instead.
    const std::int32_t terrainPercent = kinds == 0 || field ? 0 : random.Pick({10, 30, 60, 90});
    map.art.rows.assign(static_cast<std::size_t>(map.height),
                        std::string(static_cast<std::size_t>(map.width), '.'));
    for (std::string& row : map.art.rows) {
        for (char& cell : row) {
            if (random.Percent(wallPercent)) {
                cell = '#';
            } else if (random.Percent(terrainPercent)) {
                cell = TerrainSymbols[random.Between(0, kinds - 1)];
            }
        }
    }
    if (field && kinds > 0) {
        const std::int32_t patches = random.Between(1, 5);
        for (std::int32_t i = 0; i < patches; ++i) {
            const char symbol = TerrainSymbols[random.Between(0, kinds - 1)];
            const std::int32_t left = random.Between(0, map.width - 1);
            const std::int32_t top = random.Between(0, map.height - 1);
            // A field is at least 12 cells a side, so a third of it is at least 4 and the range 1
            // to width / 3 is not empty. The far edges are cut back to the map because the patch
            // may start in its last column or row.
            const std::int32_t right = std::min(map.width - 1, left + random.Between(1, map.width / 3));
            const std::int32_t bottom = std::min(map.height - 1, top + random.Between(1, map.height / 3));
            for (std::int32_t y = top; y <= bottom; ++y) {
                for (std::int32_t x = left; x <= right; ++x) {
                    map.art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = symbol;
                }
            }
        }
    }
    if (serpentine) {
        for (std::int32_t y = 1; y < map.height; y += 2) {
            // Odd rows are walls with their gap at alternate ends: rows 1, 5 and 9 open at the
            // right, rows 3, 7 and 11 at the left, so each open row between them is walked from
            // end to end. At 320 by 320 that makes 160 open rows of 320 cells, 51200 in all, where
            // a signed 16-bit count ends at 32767.
            const std::int32_t gap = y % 4 == 1 ? map.width - 1 : 0;
            for (std::int32_t x = 0; x < map.width; ++x) {
                map.art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = x == gap ? '.' : '#';
            }
        }
    } else if (random.Percent(30)) {
        // Walls across the map with one gap each make long ways round.
        const std::int32_t lines = random.Between(1, 4);
        for (std::int32_t i = 0; i < lines; ++i) {
            // A later wall may cross an earlier one and close its gap, for instance a column drawn
            // through the gap of a row. Parts of the map can then be cut off, which brings up
            // searches that end at the closest cell.
            if (random.Percent(50)) {
                const std::int32_t y = random.Between(0, map.height - 1);
                const std::int32_t gap = random.Between(0, map.width - 1);
                for (std::int32_t x = 0; x < map.width; ++x) {
                    map.art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                        x == gap ? '.' : '#';
                }
            } else {
                const std::int32_t x = random.Between(0, map.width - 1);
                const std::int32_t gap = random.Between(0, map.height - 1);
                for (std::int32_t y = 0; y < map.height; ++y) {
                    map.art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                        y == gap ? '.' : '#';
                }
            }
        }
    }
    return map;
}

CellPoint CellOnMap(CaseRandom& random, const MapCase& map) {
    // Values in a braced list are evaluated from left to right, so x is drawn before y with every
    // compiler. In a plain function call the order would be open and the table could differ
    // between builds.
    return CellPoint{random.Between(0, map.width - 1), random.Between(0, map.height - 1)};
}

// A goal: mostly on the map (walls included), sometimes beyond it or -1.
CellPoint MakeGoal(CaseRandom& random, const MapCase& map) {
    const std::int32_t kind = random.Between(0, 99);
    if (kind < 80) {
        return CellOnMap(random, map);
    }
    if (kind < 86) {
        if (map.width < PathGridSize && random.Percent(50)) {
            return CellPoint{random.Between(map.width, PathGridSize - 1), random.Between(0, map.height - 1)};
        }
        if (map.height < PathGridSize) {
            return CellPoint{random.Between(0, map.width - 1), random.Between(map.height, PathGridSize - 1)};
        }
        // Reached when the map fills the grid in height and the goal was not put past its right
        // edge. No cell is left beyond the map but inside the grid, so the goal goes outside the
        // grid.
        return CellPoint{random.Between(PathGridSize, 400), 0};
    }
    if (kind < 94) {
        const CellPoint cell = CellOnMap(random, map);
        // The three goals with a -1 in them: both coordinates, x alone and y alone. The next case
        // goes further out, with x from -9 to -2 and y from -9 up to the last row.
        return random.Pick({CellPoint{-1, -1}, CellPoint{-1, cell.y}, CellPoint{cell.x, -1}});
    }
    return CellPoint{random.Between(-9, -2), random.Between(-9, map.height - 1)};
}

std::array<std::uint8_t, 16> MakeCosts(CaseRandom& random) {
    std::array<std::uint8_t, 16> costs{};
    for (std::uint8_t& cost : costs) {
        cost = random.Percent(12) ? Impassable : static_cast<std::uint8_t>(random.Between(1, 9));
    }
    // The fixed entries are written after the loop so that they override its draws. Entry 1, the
    // plain ground, comes out between 1 and 9 and is thus never impassable, which keeps the
    // corridors of a serpentine open.
    costs[0] = Impassable;
    if (random.Percent(60)) {
        costs[8] = Impassable;
    }
    // Open ground mostly at the cost the estimate is exact for.
    costs[1] = random.Percent(50) ? 5 : static_cast<std::uint8_t>(random.Between(1, 9));
    return costs;
}

CellRect MakeBounds(CaseRandom& random, const MapCase& map) {
    const std::int32_t kind = random.Between(0, 99);
    if (kind < 35) {
        return CellRect{0, 0, map.width - 1, map.height - 1};
    }
    if (kind < 85) {
        // Inside the map, at least two cells a side where the map has them.
        CellRect rect;
        // The inner limits keep the ranges valid on narrow maps. Ten cells wide, left is 0 to 8
        // and right is left + 1 to 9; one cell wide, both ranges shrink to 0 and the rectangle is
        // a single column.
        rect.left = random.Between(0, std::max(0, map.width - 2));
        rect.right = random.Between(std::min(rect.left + 1, map.width - 1), map.width - 1);
        rect.top = random.Between(0, std::max(0, map.height - 2));
        rect.bottom = random.Between(std::min(rect.top + 1, map.height - 1), map.height - 1);
        return rect;
    }
    if (kind < 97) {
        // Past the map, still inside the grid.
        return CellRect{random.Between(0, map.width - 1) / 2, random.Between(0, map.height - 1) / 2,
                        random.Between(map.width - 1, PathGridSize - 1),
                        random.Between(map.height - 1, PathGridSize - 1)};
    }
    // One column, or upside down: searched all the same. Past the grid:
    // refused.
    return random.Pick(
        {CellRect{1, 0, 1, 5}, CellRect{0, 0, PathGridSize, 5}, CellRect{-1, 0, 4, 4}, CellRect{0, 3, 4, 2}});
}

std::int32_t MakeBudget(CaseRandom& random, bool large) {
    if (large) {
        return random.Pick({1000, 5000, 32000, 102400, 150000});
    }
    // Eight of these fourteen are 150 or less, small enough to run out before a distant goal is
    // reached, so that the path to the closest cell is compared as well.
    return random.Pick({2, 3, 4, 6, 10, 25, 60, 150, 400, 1000, 3000, 10000, 32000, 102400});
}

SearchCase MakeSearch(CaseRandom& random, const MapCase& map) {
    SearchCase c;
    const std::int32_t goals = random.Percent(55) ? 1 : random.Between(2, 6);
    for (std::int32_t i = 0; i < goals; ++i) {
        c.goals.push_back(MakeGoal(random, map));
    }
    c.goalCount = static_cast<std::int16_t>(random.Percent(1) ? 0 : goals);
    const std::int32_t startKind = random.Between(0, 99);
    if (startKind < 80) {
        c.start = CellOnMap(random, map);
    } else if (startKind < 90) {
        // A start on one of the goals. The goal may itself lie off the map or outside the grid,
        // and the start then lies there too.
        c.start = c.goals[static_cast<std::size_t>(random.Between(0, goals - 1))];
    } else if (startKind < 98) {
        // Beyond the map's edge: the search starts from the edge.
        c.start = CellPoint{random.Between(0, PathGridSize - 1), random.Between(0, PathGridSize - 1)};
    } else {
        c.start = random.Pick({CellPoint{-1, 0}, CellPoint{0, PathGridSize}, CellPoint{PathGridSize, 3}});
    }
    // The first budget is drawn before the second, which is set relative to it: equal, up to 50
    // more, far more, or one less.
    c.budget1 = MakeBudget(random, random.Percent(50));
    const std::int32_t budgetKind = random.Between(0, 99);
    if (budgetKind < 30) {
        c.budget2 = c.budget1;
    } else if (budgetKind < 60) {
        c.budget2 = c.budget1 + random.Between(1, 50);
    } else if (budgetKind < 98) {
        c.budget2 = c.budget1 + MakeBudget(random, true);
    } else {
        c.budget2 = c.budget1 - 1;
    }
    if (random.Percent(1)) {
        // Replaces the first budget after the second was worked out from the earlier one, so the
        // two are unrelated here: budgets of -5 and 32000 can meet in one search.
        c.budget1 = random.Pick({-5, 0, 1});
    }
    c.penalty = random.Percent(50) ? 1 : 0;
    c.hasBounds = random.Percent(75);
    if (c.hasBounds) {
        c.bounds = MakeBounds(random, map);
    }
    c.smoothing = random.Percent(65);
    c.extension = random.Percent(50);
    c.cancelled = random.Percent(2);
    c.footprint = static_cast<std::uint8_t>(random.Percent(65) ? 1 : random.Between(0, 8));
    c.allegiance = static_cast<std::uint8_t>(random.Percent(10) ? 20 : 100);
    c.terrainModifier = random.Percent(25);
    c.costs = MakeCosts(random);
    // Doors, switches and creatures on the snapshot.
    if (random.Percent(45)) {
        const std::int32_t cells = map.width * map.height;
        // The inner maximum matters on tiny maps: a map of one cell gives 1 / 30 = 0, and 1 to 0
        // would be an empty range. A cell may be marked more than once; the last byte in the list
        // stays, as RunSearch writes them in order.
        const std::int32_t marks = random.Between(1, std::max(1, cells / random.Pick({4, 10, 30})));
        for (std::int32_t i = 0; i < marks; ++i) {
            const auto byte = random.Pick(
                {OccupancyBits::Blocker0, OccupancyBits::Blocker8, static_cast<std::uint8_t>(1 << 1),
                 static_cast<std::uint8_t>(2 << 1), static_cast<std::uint8_t>(7 << 1),
                 static_cast<std::uint8_t>(1 << 4), static_cast<std::uint8_t>(0x80 | (3 << 1)),
                 static_cast<std::uint8_t>((1 << 4) | (2 << 1))});
            c.occupancy.emplace_back(random.Between(0, cells - 1), byte);
        }
    }
    // A goal boxed in by closed doors.
    if (random.Percent(10)) {
        const CellPoint goal = c.goals.front();
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const std::int32_t x = goal.x + dx;
                const std::int32_t y = goal.y + dy;
                // Cells off the map must be left out because the index would name a cell of
                // another row. On a map 10 wide the left neighbour of (0, 2) would be 2 * 10 - 1 =
                // 19, which is (9, 1). The doors join the list after the random marks and so win
                // where both name a cell.
                if ((dx != 0 || dy != 0) && x >= 0 && y >= 0 && x < map.width && y < map.height) {
                    c.occupancy.emplace_back(y * map.width + x, OccupancyBits::Blocker0);
                }
            }
        }
    }
    c.takePath = random.Percent(50);
    return c;
}

// The whole length of a serpentine, from its first cell to the end of its
// last row, with budgets that reach.
void MakeLongWalk(SearchCase& c, const MapCase& map) {
    c.start = CellPoint{0, 0};
    // Both ends of the last row are goals because the way may come out at either. With 320 rows
    // the last one, 319, is a wall row with its gap at the left; with 10 rows it is row 9, with
    // its gap at the right. With an odd number of rows the last row is open throughout.
    c.goals = {CellPoint{0, map.height - 1}, CellPoint{map.width - 1, map.height - 1}};
    c.goalCount = 2;
    // Replaces what would cut the walk short: small budgets, bounds, a cancelled request, and
    // marks that could close a corridor one cell wide. The other settings, such as the costs and
    // straightening, stay as drawn.
    c.budget1 = PathNodeLimit;
    c.budget2 = PathNodeLimit;
    c.hasBounds = false;
    c.cancelled = false;
    c.occupancy.clear();
}

class PathSearchReferenceTest : public test::SearchMapTest {
protected:
    void SetUp() override {
        test::SearchMapTest::SetUp();
        map_.SetExploredCells(&explored_);
    }

    // Runs the searches of one scenario on both; false after the first
    // difference, which is reported.
    bool RunScenario(std::int32_t index) {
        // The index is spread over all 64 bits before it is mixed with the seed, so neighbouring
        // indexes start from very different states. Nothing is carried over from the scenario
        // before, which is what makes a lone rerun draw the same map and searches.
        CaseRandom random(TableSeed ^ (static_cast<std::uint64_t>(index) * 0x2545F4914F6CDD1Dull));
        const MapCase map = MakeMap(random);
        // Resource names hold eight characters.
        const std::string name = "PR" + std::to_string(index);
        LoadArt(map_, map.art, name);
        // The pixels are read at the load; without its file the folder stays
        // small for the next one's listing.
        std::filesystem::remove(folder_.Path() /
                                test::ResourceFolderBuilder::FileName(name, ResourceType::SearchMap));
        // Checked before any search, since the drawn starts, goals and cell indexes are meant for
        // the drawn size.
        if (map_.GetWidth() != map.width || map_.GetHeight() != map.height) {
            ADD_FAILURE() << "scenario " << index << ": the map did not load";
            return false;
        }
        const bool large = map.width * map.height > 4000;
        const std::int32_t searches = large ? 3 : 8;
        for (std::int32_t s = 0; s < searches; ++s) {
            SearchCase c = MakeSearch(random, map);
            // The case is drawn in full first and then partly overwritten, so the long walk uses
            // up the same draws as any other search.
            if (map.serpentine && s == 0) {
                MakeLongWalk(c, map);
            }
            if (!RunSearch(c)) {
                ADD_FAILURE() << "scenario " << index << " (rerun with WF_PATH_REFERENCE_SCENARIO=" << index
                              << "), search " << s << ": " << Describe(map, c) << "\n"
                              << difference_;
                return false;
            }
        }
        return true;
    }

    bool RunSearch(const SearchCase& c) {
        map_.BeginSnapshot(c.costs.data(), snapshot_.data(), c.allegiance, c.footprint, c.terrainModifier);
        // The marks go in after BeginSnapshot has been handed the buffer and before either search
        // runs, so both searches meet the same occupancy.
        for (const auto& [cell, byte] : c.occupancy) {
            snapshot_[static_cast<std::size_t>(cell)] = byte;
        }
        // Each setting is given twice: to the search as its own field, the shared extension
        // counter and the request state, and to the model as plain flags. A setting changed on one
        // side alone would show up as a false difference.
        search_.smoothing = c.smoothing ? 1 : 0;
        extension_ = c.extension ? 1 : 0;
        state_ = c.cancelled ? PathRequestState::Cancelled : PathRequestState::Serving;
        reference_.smoothing = c.smoothing;
        reference_.extensionAllowed = c.extension;
        reference_.cancelled = c.cancelled;
        const CellRect* bounds = c.hasBounds ? &c.bounds : nullptr;

        const std::int16_t answer =
            search_.Search(&c.start, c.goals.data(), c.goalCount, c.budget1, c.budget2, &map_,
                           PathSearchCancel{&state_, nullptr, nullptr}, c.penalty, bounds);
        const std::int16_t expected = reference_.Search(&c.start, c.goals.data(), c.goalCount, c.budget1,
                                                        c.budget2, &map_, c.penalty, bounds);
        // A reference into the model, good until the model's TakePath below empties it. The
        // comparison and the message must therefore come before the path is taken.
        const std::vector<std::int32_t>& expectedPath = reference_.GetPath();
        const auto expectedCount = static_cast<std::int32_t>(expectedPath.size());
        // The counts are compared first because std::equal reads as many entries from the second
        // range as the first one has. For two empty paths the pointer from GetPath is not looked
        // at.
        const bool samePath =
            search_.GetPathCount() == expectedCount &&
            (expectedCount == 0 || std::equal(expectedPath.begin(), expectedPath.end(), search_.GetPath()));
        if (answer != expected || !samePath || search_.GetNodesUsed() != reference_.GetNodesUsed()) {
            std::ostringstream out;
            out << "answer " << answer << ", the model's " << expected << "; nodes used "
                << search_.GetNodesUsed() << ", the model's " << reference_.GetNodesUsed() << "\npath "
                << DescribePath(search_.GetPath(), search_.GetPathCount()) << "\nthe model's path "
                << DescribePath(expectedPath.data(), expectedCount);
            difference_ = out.str();
            return false;
        }
        // The path is taken in some cases and left in place in the others, so the next search on
        // the same object starts both with and without an earlier path.
        if (c.takePath) {
            std::int32_t count = -1;
            const std::unique_ptr<std::int32_t[]> taken = search_.TakePath(&count);
            const std::vector<std::int32_t> expectedTaken = reference_.TakePath();
            if (count != static_cast<std::int32_t>(expectedTaken.size()) ||
                (count > 0 && !std::equal(expectedTaken.begin(), expectedTaken.end(), taken.get()))) {
                difference_ =
                    "the taken path differs: " + DescribePath(taken.get(), count) + "\nthe model's " +
                    DescribePath(expectedTaken.data(), static_cast<std::int32_t>(expectedTaken.size()));
                return false;
            }
        }
        return true;
    }

    SearchMap map_;
    PatchyExplored explored_;
    // Sized for the whole grid, so one buffer serves every map of the table. The written-out
    // constructor is needed: braces alone would make a vector with a single element of that value.
    std::vector<std::uint8_t> snapshot_ = std::vector<std::uint8_t>(PathGridCells);
    // Declared above search_, which is built with its address, so it exists before the search does
    // and outlives it.
    std::atomic<std::int32_t> extension_{0};
    // One search object for the whole table, so that what one search leaves
    // behind meets the next.
    PathSearch search_{&extension_};
    std::atomic<PathRequestState> state_{PathRequestState::Serving};
    test::ReferencePathSearch reference_;
    // Written by RunSearch just before it returns false and read by RunScenario for the failure
    // message; it means nothing after a search that matched.
    std::string difference_;
};

TEST_F(PathSearchReferenceTest, TheSearchGivesWhatItsPlainModelGives) {
    // Runs the one scenario and leaves the table out; a difference is still a failure, since
    // RunScenario reports it. The index is just a seed, so one beyond the table works too. Text
    // that does not start with a number counts as 0.
    if (const char* only = std::getenv("WF_PATH_REFERENCE_SCENARIO"); only != nullptr) {
        RunScenario(std::atoi(only));
        return;
    }
    std::int32_t failed = 0;
    for (std::int32_t index = 0; index < ScenarioCount; ++index) {
        // Counted rather than stopping at the first, so one run names every scenario that differs.
        failed += RunScenario(index) ? 0 : 1;
    }
    EXPECT_EQ(failed, 0) << "scenarios with a difference";
}

}  // namespace
}  // namespace wf
