// The sight test of the visibility map's rays, asked of the search map.
#include "area/search_map.h"
#include "area/visibility_map.h"

namespace wf {

bool VisibilityMap::BlocksSight(std::int32_t sx, std::int32_t sy, const std::uint8_t* sightTable,
                                std::int32_t& level) const {
    // Near the right and bottom edges the grid reaches past the search map;
    // a cell outside it (or any cell of an area without one) is a low wall,
    // seen itself and hiding what lies beyond.
    if (searchMap == nullptr || !searchMap->Contains(sx, sy)) {
        level = 1;
        return true;
    }
    std::int16_t terrain = 0;
    if (searchMap->CellCost(CellPoint{sx, sy}, sightTable, &terrain, sightFlag) != Impassable) {
        return false;
    }
    // Terrains without a height of their own (a closed door read as terrain
    // 8, a sight table that blocks other ground) are low walls.
    level = terrain == 0 || terrain == 10 || terrain == 13 ? SearchMap::BlockingLevel(terrain) : 1;
    return true;
}

}  // namespace wf
