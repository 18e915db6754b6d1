#pragma once
// The tile-map display of an area.
//
// PROVISIONAL: only the world size, the listener flag and a recording
// ReplaceTile. The tile layers, paging, drawing services and scrolling come
// with the area view itself; until then ReplaceTile keeps each swap it is
// asked for (in order) so that the door tiles can be watched, and reports
// that no tile reference was changed.
#include <cstdint>
#include <vector>

namespace wf {

class AreaView {
public:
    // The bounds of a map's size in pixels that an area accepts.
    static constexpr std::int32_t MinWorldWidth = 512;
    static constexpr std::int32_t MinWorldHeight = 384;
    static constexpr std::int32_t MaxWorldWidth = 5120;
    static constexpr std::int32_t MaxWorldHeight = 3840;

    struct TileReplacement {
        std::uint16_t oldTile = 0;
        std::uint16_t newTile = 0;
        friend bool operator==(const TileReplacement&, const TileReplacement&) = default;
    };

    AreaView() = default;
    AreaView(std::int32_t width, std::int32_t height) : worldWidth(width), worldHeight(height) {}

    // Swaps the tile references of the view from the old tile index to the
    // new one (a door's cell changing its state).
    void ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile);

    // The map's size in pixels (64 a tile).
    std::int32_t worldWidth = 0;
    std::int32_t worldHeight = 0;
    // Set to 1 by the visibility map when it reveals cells of the current
    // area while the sound listener has no position yet.
    std::int32_t listenerFlag = 1;

    // The swaps asked of ReplaceTile, oldest first.
    std::vector<TileReplacement> replacedTiles;
};

}  // namespace wf
