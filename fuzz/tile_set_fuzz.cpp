// Reads arbitrary bytes as a tile set and reads every pixel of (at most the
// first 64) tiles through their palettes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tile_set_resource.h"
#include "fuzz_support.h"

// A failed read must leave no tiles behind, while a good read may still hold none. Tile numbers
// start at -1 and run to the count itself, so both ends are tried from outside: a set of 3 tiles
// is asked for -1 to 3, and only 0, 1 and 2 may be found.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    wf::TileSetResource set(std::vector<std::uint8_t>(data, data + size));
    const bool read = set.Demand();
    const std::int32_t count = set.GetTileCount();
    if (!read && count != 0) {
        __builtin_trap();
    }
    std::uint32_t sum = 0;
    for (std::int32_t tile = -1; tile <= count && tile < 64; ++tile) {
        wf::TileView view;
        const bool found = set.GetTile(tile, view);
        if (found != (tile >= 0 && tile < count)) {
            __builtin_trap();
        }
        if (!found) {
            continue;
        }
        for (std::int32_t y = 0; y < view.image.height; ++y) {
            for (std::int32_t x = 0; x < view.image.width; ++x) {
                sum += view.palette->entries[view.image.At(x, y)];
            }
        }
    }
    set.Release();
    // Masking with 0 gives 0 for any sum, the value libFuzzer expects from a normal run.
    return static_cast<int>(sum & 0);
}
