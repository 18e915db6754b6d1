// A saved block of explored bits loaded into a visibility map of any size:
// it is read only as far as it goes, sets exactly the cells whose bits it
// holds, saves back in the same layout, and the fog corners of every tile
// stay within the grid.
//
// Input: two little-endian u16, the world's width and height in pixels (cut
// to the largest world an area has), then the block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/area_view.h"
#include "area/visibility_map.h"
#include "fuzz_support.h"

namespace {

using namespace wf;

constexpr std::size_t SizeBytes = 4;

bool BitOf(const std::uint8_t* bytes, std::size_t size, std::size_t cell) {
    return cell / 8 < size && (bytes[cell / 8] & (1u << (cell % 8))) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceReports();
    if (size < SizeBytes) {
        return 0;
    }
    const std::int32_t worldWidth = std::min<std::int32_t>(data[0] | (data[1] << 8), AreaView::MaxWorldWidth);
    const std::int32_t worldHeight =
        std::min<std::int32_t>(data[2] | (data[3] << 8), AreaView::MaxWorldHeight);
    const std::uint8_t* block = data + SizeBytes;
    const std::size_t blockSize = size - SizeBytes;

    AreaView view(worldWidth, worldHeight);
    VisibilityMap map;
    map.Attach(nullptr, &view, nullptr, 0);
    map.LoadExplored(blockSize == 0 ? nullptr : block, blockSize);

    const std::size_t cells = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const bool explored = map.IsCellExplored(static_cast<std::int32_t>(cell % map.width),
                                                 static_cast<std::int32_t>(cell / map.width));
        fuzz::Check(explored == BitOf(block, blockSize, cell));
    }
    std::vector<std::uint8_t> saved;
    map.SaveExplored(saved);
    fuzz::Check(saved.size() == (cells + 7) / 8);
    for (std::size_t cell = 0; cell < saved.size() * 8; ++cell) {
        fuzz::Check(BitOf(saved.data(), saved.size(), cell) ==
                    (cell < cells && BitOf(block, blockSize, cell)));
    }

    const std::int32_t tiles = (map.width / 2) * ((map.height + 1) / 2) + 2;
    for (std::int32_t tile = -1; tile < tiles; ++tile) {
        TileKey key{};
        map.GetTileCorners(tile, key);
    }
    return 0;
}
