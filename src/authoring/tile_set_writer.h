#pragma once

// Builds tile-set files (type 1003, src/engine/tile_set_format.h) from the
// reader's own records and constants.

#include <cstdint>
#include <vector>

#include "engine/indexed_image.h"
#include "engine/tile_set_format.h"

namespace wf::authoring {

struct TileLayout {
    std::vector<Colour> palette;       // up to 256 entries; the rest are black
    std::vector<std::uint8_t> pixels;  // 64 x 64, top row first (missing pixels are 0)
};

// The header, then the tiles' records one after another.
std::vector<std::uint8_t> WriteTileSet(const std::vector<TileLayout>& tiles);

// A tile whose pixel (x, y) is (x + y + seed) modulo 256, with a palette in
// which entry i is MakeColour(i, seed, 255 - i).
TileLayout MakeTile(std::uint8_t seed);

}  // namespace wf::authoring
