#pragma once
// An area text layout made into the files the game loads for it: the area
// (its header, doors, regions, containers with their items, creatures,
// entrances and sounds), the tile map over the area's own tile set, a
// night tile map and tile set where the area has a night look, the search
// map (one pixel a 16 x 12 search cell, its terrain), the height map, the
// day and night light maps and the small map the area map screen shows.
#include <cstdint>
#include <string>
#include <vector>

#include "area_layout.h"

namespace wf::maker {

struct MadeResource {
    std::string name;
    std::uint16_t type = 0;
    std::vector<std::uint8_t> bytes;
};

std::vector<MadeResource> BuildArea(const AreaLayout& layout);

}  // namespace wf::maker
