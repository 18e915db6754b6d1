#pragma once
// The tile map of the door-tile tests and of the door-tile fuzz seeds.
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/tile_map_writer.h"

namespace wf::test {
using namespace authoring;

// A 2 x 2 base overlay whose cell i shows tile 10 + i and has the alternate
// tile 20 + i. Doors:
//   "DOOR0"    (a prefix of the next name) cells 0;
//   "DOOR01"   cells 1 and 3, a first list of two polygons, a second of one;
//   "NOLISTS"  cell 2, no polygon lists;
//   "BADCELL"  cells 1 and 9 (9 lies outside the overlay).
inline WedImageSpec DoorSpec() {
    WedImageSpec spec;
    WedOverlaySpec overlay;
    overlay.width = 2;
    overlay.height = 2;
    overlay.tileSetName = "TILES";
    for (std::uint16_t i = 0; i < 4; ++i) {
        WedTileCell cell = MakeTileCell(i);
        cell.alternateTile = static_cast<std::int16_t>(20 + i);
        overlay.cells.push_back(cell);
        overlay.tileIndices.push_back(static_cast<std::uint16_t>(10 + i));
    }
    spec.overlays.push_back(overlay);
    spec.doorTileIndices = {0, 1, 3, 2, 1, 9};
    spec.doors.push_back({"DOOR0", 0, 1, std::nullopt, std::nullopt});
    spec.doors.push_back(
        {"DOOR01", 1, 2,
         std::vector<WedWallPolygon>{MakeWallPolygon(0, 3, 0x02), MakeWallPolygon(3, 3, 0x03)},
         std::vector<WedWallPolygon>{MakeWallPolygon(6, 4, 0x01)}});
    spec.doors.push_back({"NOLISTS", 3, 1, std::nullopt, std::nullopt});
    spec.doors.push_back({"BADCELL", 4, 2, std::nullopt, std::nullopt});
    return spec;
}

}  // namespace wf::test
