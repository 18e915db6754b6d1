#pragma once
// The fog of a tile key laid over a tile square where it lands on any
// surface, so that a tile without a cache slot is drawn straight onto the
// frame: the pixels it leaves are those of the tile rendered with its key
// into a tile surface (VisibilityMap::ApplyTileKey) and then copied there.
#include <cstdint>

#include "area/visibility_map.h"
#include "engine/pixel.h"
#include "engine/raster.h"
#include "platform/rect.h"

namespace wf {

class ScreenVideo;
class VideoSurface;

// The tile square's top-left corner is at (x, y) of the surface; nothing
// outside `clip` (surface positions; null: the whole surface) changes.
void ApplyTileKeyAt(ScreenVideo& video, VideoSurface& surface, std::int32_t x, std::int32_t y,
                    const platform::Rect* clip, const TileKey& key);

// The tile square at (x, y) drawn from the tile's pixels (64 x 64) with the
// key's fog in one pass, each pixel written once: the same pixels as copying
// the tile there and then laying its fog over it (ApplyTileKeyAt). With a
// result key, the fogged tile goes down colour-keyed (its pixels equal to
// the key leave what the surface holds), as a tile rendered with its fog
// into a tile surface and copied keyed does. With a result key and an
// under tile (64 x 64 too), the key's pixels take the under tile's pixels
// with the same fog: the pixels of drawing the under tile this way first
// and this one keyed over it, each written once. Nothing outside `clip`
// changes. False, with nothing drawn, where this way does not serve: a
// surface or fog surface that is locked, lost, busy or without its key, an
// under tile without a result key; the caller then draws the tile and its
// fog step by step.
bool DrawTileWithKeyAt(ScreenVideo& video, VideoSurface& surface, std::int32_t x, std::int32_t y,
                       const platform::Rect& clip, const TileKey& key, const PixelImageView& tile,
                       const Pixel* resultKey, const PixelImageView* under = nullptr);

}  // namespace wf
