#pragma once
// The fog of a tile key laid over a tile square where it lands on any
// surface, so that a tile without a cache slot is drawn straight onto the
// frame: the pixels it leaves are those of the tile rendered with its key
// into a tile surface (VisibilityMap::ApplyTileKey) and then copied there.
#include <cstdint>

#include "area/visibility_map.h"
#include "platform/rect.h"

namespace wf {

class ScreenVideo;
class VideoSurface;

// The tile square's top-left corner is at (x, y) of the surface; nothing
// outside `clip` (surface positions; null: the whole surface) changes.
void ApplyTileKeyAt(ScreenVideo& video, VideoSurface& surface, std::int32_t x, std::int32_t y,
                    const platform::Rect* clip, const TileKey& key);

}  // namespace wf
