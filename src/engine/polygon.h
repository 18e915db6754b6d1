#pragma once
// Polygons as the area's walls use them: masking the parts of a sprite in the
// work buffer that a wall in front of it hides, and the test for polygons
// that fill in one pass.

#include <cstdint>

#include "engine/pixel.h"
#include "engine/raster.h"
#include "platform/rect.h"

namespace wf {

class Polygon {
public:
    // Writes `transparent` into the pixels of `buffer` that lie inside the
    // polygon. The vertices and `maskRect` are in area pixels; the mask
    // rectangle's top-left corner is the buffer's top-left pixel and only the
    // buffer's part within the rectangle is touched. The sprite origin is
    // accepted for the callers and not needed: the rectangle places the
    // buffer.
    //
    // Mode 1 to 14: with bit value 2 only every other pixel is hidden, in a
    // checkerboard (the sprite shows through the wall as a stipple);
    // otherwise every hidden pixel is. Bit values 4 and 8 are accepted and
    // change nothing. Answers 1 when the mask was applied, 0 for a
    // polygon of fewer than 3 vertices, an empty buffer or a mode outside
    // 1 to 14 (which is reported).
    static int MaskSprite(const platform::Point* vertices, std::int32_t count, const PixelCanvas& buffer,
                          const platform::Rect& maskRect, Pixel transparent, std::int32_t mode,
                          platform::Point spriteOrigin);
    // The same with the non-zero winding rule: parts of an outline that cross
    // over themselves hide what they wind round, where MaskSprite's even-odd
    // rule leaves them open.
    static int MaskSpriteAlternate(const platform::Point* vertices, std::int32_t count,
                                   const PixelCanvas& buffer, const platform::Rect& maskRect,
                                   Pixel transparent, std::int32_t mode, platform::Point spriteOrigin);
};

// Whether the engine fills the polygon in one pass: every row crosses its
// outline at most twice. False for fewer than 3 points or no height.
bool AnalysePolygon(const platform::Point* points, std::int32_t count);

}  // namespace wf
