#pragma once
// Renders tiles of the area's tile layers into a surface (normally one of the
// 64 x 64 tile surfaces, at (0, 0)): the layer hands it a tile and draws.
//
// The flags are image drawing flags: DrawFlagTint tints with the given
// colour, DrawFlagGrey and DrawFlagWarm shade, DrawFlagHalfTransparent and
// DrawFlagBlend mix the tile with what the surface holds; other bits (the
// layer's "no tint" mark among them) are ignored. A tile is drawn opaque:
// every pixel, index 0 too. An overlay tile drawn over it leaves out its
// index 0, so the tile shows through.
//
// The source rectangle is the part of the tile drawn (tile pixels; null:
// the whole 64 x 64), its top-left corner going to (x, y).
//
// Each draw demands the tiles it reads for the draw; a held tile is read
// through the demand its hold keeps on the set. A tile that cannot be
// had (no tile set, an index outside the set, a set that cannot be read)
// makes the draw answer 0 and draw nothing; otherwise the answer is the
// surface's (0 on a lost surface).
//
// Drawing code only; the tiles are not owned.

#include <cstdint>

#include "engine/draw_flags.h"
#include "engine/indexed_image.h"
#include "engine/raster.h"
#include "platform/rect.h"

namespace wf {

class TileResource;
class VideoSurface;

class TileRenderer {
public:
    void SetTile(TileResource* tile) { tile_ = tile; }
    TileResource* GetTile() const { return tile_; }
    // A value its layer hands over before every render; kept for it.
    void SetRenderValue(std::uint32_t value) { renderValue_ = value; }
    std::uint32_t GetRenderValue() const { return renderValue_; }
    // Forgets the tile and the value (the layer's tiles are going away).
    void Reset();

    // The whole tile's pixels as a draw with these flags and tint copies
    // them: found only where such a draw copies its set's converted pixels
    // (it keeps every colour) and the tile is held, so that the pixels stay
    // while the hold lasts. False otherwise; nothing is demanded.
    bool GetHeldPixels(std::uint32_t flags, Colour tint, PixelImageView& out) const;

    // The tile alone.
    int DrawTile(VideoSurface* target, std::int32_t x, std::int32_t y, const platform::Rect* source = nullptr,
                 std::uint32_t flags = 0, Colour tint = 0xFFFFFF);
    // The tile with an overlay tile of the same layer drawn over it.
    int DrawTileOver(VideoSurface* target, std::int32_t x, std::int32_t y, TileResource* overlay,
                     const platform::Rect* source = nullptr, std::uint32_t flags = 0, Colour tint = 0xFFFFFF);
    // The tile mixed with a second tile (the day and night pictures of one
    // place): level 0 shows the tile alone, 255 the second tile alone.
    int DrawTileBlend(VideoSurface* target, std::int32_t x, std::int32_t y, const platform::Rect* source,
                      TileResource* second, std::uint8_t level, std::uint32_t flags);

private:
    TileResource* tile_ = nullptr;
    std::uint32_t renderValue_ = 0;
};

}  // namespace wf
