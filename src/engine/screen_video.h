#pragma once
// The video object of a screen: its frame surface (target 0), the pre-made
// 64 x 64 tile surfaces that the tile cache lends to tiles, the fog surface
// with the eight fog pieces, and the sprite work buffer with the sprite
// operations that area objects draw through.
//
// Drawing code only (main thread).

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/display_device.h"
#include "engine/draw_flags.h"
#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "engine/raster.h"
#include "engine/sprite_work_buffer.h"
#include "engine/video_surface.h"
#include "platform/rect.h"

namespace wf {

class Font;
class Sprite;

class ScreenVideo {
public:
    static constexpr std::int32_t TileSize = 64;
    static constexpr std::int32_t MaxTileSurfaces = 4096;
    static constexpr std::int32_t MaxTargets = 4;

    // The fog pieces, 32 x 32 each, dark where a tile quarter is covered.
    // Unexplored pieces are solid near-black fading out in a dither; unseen
    // pieces are dithered to at most half cover. Drawn plain, each covers:
    // the horizontal edges the top, the vertical edges the left side, the
    // corners all but the bottom-right corner, the unseen second corner all
    // but the bottom-left corner, and the full piece all of it.
    static constexpr std::int32_t FogPieceSize = 32;
    static constexpr std::uint8_t FogUnexploredHorizontalEdge = 0;
    static constexpr std::uint8_t FogUnexploredVerticalEdge = 1;
    static constexpr std::uint8_t FogUnexploredCorner = 2;
    static constexpr std::uint8_t FogUnseenFull = 3;
    static constexpr std::uint8_t FogUnseenHorizontalEdge = 4;
    static constexpr std::uint8_t FogUnseenVerticalEdge = 5;
    static constexpr std::uint8_t FogUnseenFirstCorner = 6;
    static constexpr std::uint8_t FogUnseenSecondCorner = 7;
    static constexpr std::uint8_t FogPieceCount = 8;
    // The fog surface's source colour key (where a piece is clear) and the
    // colour of its dark pixels.
    static constexpr Pixel FogKey = 0x00FF00FFu;
    static constexpr Colour FogColour = 0x030103u;

    // A screen of width x height with `tileSurfacesWanted` tile surfaces (at
    // most MaxTileSurfaces; a larger count is reported and cut).
    ScreenVideo(DisplayDevice& device, std::int32_t width, std::int32_t height,
                std::int32_t tileSurfacesWanted);
    ~ScreenVideo();
    ScreenVideo(const ScreenVideo&) = delete;
    ScreenVideo& operator=(const ScreenVideo&) = delete;

    // False when a surface could not be made (a bad size).
    bool IsValid() const;

    // 0 makes the area's sprite services do nothing. VideoStateChanged tells
    // the engine that it changed; the engine then remembers it.
    std::uint8_t drawEnabled = 1;
    std::uint8_t rememberedDrawEnabled = 1;
    void VideoStateChanged() { rememberedDrawEnabled = drawEnabled; }

    // The tile surfaces (owned here; the array stays valid while the object
    // lives) and the frame's target surfaces by number (0 is the frame
    // surface; the others are empty unless set).
    VideoSurface** tileSurfaces = nullptr;
    std::int32_t tileSurfaceCount = 0;
    std::array<VideoSurface*, MaxTargets> targets{};

    DisplayDevice& GetDisplayDevice() const { return device_; }
    VideoSurface* GetFrameSurface() const { return frame_.get(); }
    VideoSurface* GetFogSurface() const { return fog_.get(); }
    // The size of the table of targets (entries may be empty).
    std::int32_t GetSurfaceCount() const { return MaxTargets; }
    // Nonzero when there are no tile surfaces to cache tiles in.
    int RefusesTileCache() const { return tileSurfaceCount <= 0 ? 1 : 0; }
    // Told before each tile is drawn; software drawing needs nothing then.
    void BeginTileDraw() {}
    // The rectangle of a fog piece in the fog surface; false for a piece
    // number of 8 or more.
    bool GetFogPieceRect(std::uint8_t piece, platform::Rect& rect) const;

    // The sprite work buffer (see SpriteWorkBuffer), shared by the surfaces
    // of this screen.
    SpriteWorkBuffer& GetSpriteWorkBuffer() { return spriteBuffer_; }
    void GetSpriteBufferSize(std::int32_t& width, std::int32_t& height) const {
        spriteBuffer_.GetSize(width, height);
    }
    int LockSprite(const platform::Rect& sprite, std::uint32_t flags) {
        return spriteBuffer_.Lock(sprite, flags);
    }
    // An image drawn into the locked sprite with its top-left corner at
    // (x, y) of the buffer. A sprite's picture is drawn through this with the
    // frame's hot spot taken off its position; the untinted draw is the same
    // without DrawFlagTint.
    int DrawImageInSprite(const IndexedImageView& image, const Palette& palette, std::int32_t x,
                          std::int32_t y, const ImageDraw& how) {
        return spriteBuffer_.DrawImage(image, palette, x, y, how);
    }
    // A sprite's current frame drawn into the locked sprite by its hot spot
    // (sprite_draw.h): the point (x, y) of the buffer is where the hot spot
    // goes. The flags are the caller's with the sprite's own added;
    // DrawFlagTint takes the sprite's tint, DrawFlagMirrorX/Y mirror it
    // about the hot spot, DrawFlagBlend keeps `value` as the level for the
    // copy to the frame. Nonzero on success; 0, drawing nothing, when the
    // sprite has no frame to show or the buffer is not locked
    // (sprite_draw.cpp).
    int DrawSpriteImage(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                        std::uint8_t value);
    // The same without the tint, whatever the flags ask.
    int DrawSpriteImageUntinted(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                                std::uint8_t value);
    // One line of text into the locked sprite, its pen starting at x and its
    // baseline at y, clipped to `clip` (buffer positions; null: the sprite),
    // as VideoSurface::DrawText draws it (text_draw.cpp). The last value is
    // accepted and not needed.
    int DrawTextInSprite(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                         const platform::Rect* clip, std::uint32_t flags, std::int32_t value);
    int UnlockSprite(std::uint32_t flags, const platform::Rect* fogRect, platform::Point fogPoint) {
        return spriteBuffer_.Unlock(flags, fogRect, fogPoint);
    }
    // SpriteWorkBuffer::FillPolygon: the polygon in area pixels, the piece's
    // area rectangle, a colour, a fill mode and the area pixel at the
    // buffer's top-left corner.
    int FillPolygonInSprite(const platform::Point* points, std::int32_t count, const platform::Rect& piece,
                            Colour colour, std::int32_t mode, platform::Point origin) {
        return spriteBuffer_.FillPolygon(points, count, piece, colour, mode, origin);
    }
    // The locked work buffer: its first pixel and its row stride in pixels,
    // and the bounded view of the locked sprite that the wall masks take.
    Pixel* GetSpriteBuffer() { return spriteBuffer_.GetPixels(); }
    std::int32_t GetSpriteBufferStride() const { return spriteBuffer_.GetStride(); }
    PixelCanvas GetSpriteCanvas() { return spriteBuffer_.GetCanvas(); }

    Colour MapColour(Colour colour) const { return colour & 0x00FFFFFFu; }
    Colour MapColourAlt(Colour colour) const { return colour & 0x00FFFFFFu; }

private:
    void DrawFogPieces();

    DisplayDevice& device_;
    SpriteWorkBuffer spriteBuffer_;
    std::unique_ptr<VideoSurface> frame_;
    std::unique_ptr<VideoSurface> fog_;
    std::vector<std::unique_ptr<VideoSurface>> tiles_;
    std::vector<VideoSurface*> tilePointers_;
    bool valid_ = false;
};

}  // namespace wf
