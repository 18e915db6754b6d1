#pragma once
// The synthetic tile map of the area view's tests, benchmarks and fuzz
// seeds: a WED whose base overlay shows tile (cell index) in each cell, and
// tile sets of solid colours (tile i of a set made by SolidTiles is one
// colour, SolidColour(seed, i)), with a see-through tile whose left half is
// the see-through green.
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/tile_map_writer.h"
#include "authoring/tile_set_writer.h"
#include "engine/indexed_image.h"

namespace wf::test {

constexpr Colour SolidColour(std::uint8_t seed, std::int32_t tile) {
    return MakeColour(static_cast<std::uint8_t>(seed + 7 * tile), static_cast<std::uint8_t>(40 + 3 * tile),
                      static_cast<std::uint8_t>(200 - 5 * tile));
}
// The colour a base tile shows where an overlay shows through.
inline constexpr Colour SeeThroughGreen = MakeColour(0, 255, 0);

inline std::vector<authoring::TileLayout> SolidTiles(std::int32_t count, std::uint8_t seed) {
    std::vector<authoring::TileLayout> tiles;
    for (std::int32_t i = 0; i < count; ++i) {
        authoring::TileLayout tile;
        tile.palette = {SolidColour(seed, i)};
        tile.pixels.assign(64 * 64, 0);
        tiles.push_back(tile);
    }
    return tiles;
}

// A tile whose left half is the see-through green (index 1) and right half `colour`.
inline authoring::TileLayout HalfSeeThroughTile(Colour colour) {
    authoring::TileLayout tile;
    tile.palette = {colour, SeeThroughGreen};
    tile.pixels.assign(64 * 64, 0);
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            tile.pixels[static_cast<std::size_t>(y * 64 + x)] = 1;
        }
    }
    return tile;
}

// A base overlay of columns x rows cells, cell k showing base tile k (one
// frame), on the tile set `baseSet`; overlays 1.. of 1 x 1 cell each on the
// given sets, each cell showing the overlay's tile 0.
inline authoring::WedImageSpec TileMapSpec(std::uint16_t columns, std::uint16_t rows,
                                           const std::string& baseSet,
                                           const std::vector<std::string>& overlaySets = {}) {
    authoring::WedImageSpec spec;
    authoring::WedOverlaySpec base;
    base.width = columns;
    base.height = rows;
    base.tileSetName = baseSet;
    for (std::uint16_t k = 0; k < columns * rows; ++k) {
        WedTileCell cell{};
        cell.firstTileIndex = k;
        cell.tileIndexCount = 1;
        cell.alternateTile = -1;
        base.cells.push_back(cell);
        base.tileIndices.push_back(k);
    }
    spec.overlays.push_back(base);
    for (const std::string& set : overlaySets) {
        authoring::WedOverlaySpec overlay;
        overlay.width = 1;
        overlay.height = 1;
        overlay.tileSetName = set;
        WedTileCell cell{};
        cell.tileIndexCount = 1;
        cell.alternateTile = -1;
        overlay.cells.push_back(cell);
        overlay.tileIndices.push_back(0);
        spec.overlays.push_back(overlay);
    }
    return spec;
}

}  // namespace wf::test
