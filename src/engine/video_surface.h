#pragma once
// A drawing surface: a block of 32-bit pixels (0x00RRGGBB) in memory.
//
// Drawing calls take colours as `Colour` (0x00BBGGRR) and palette-indexed
// images as `IndexedImageView` + `Palette`. They draw into the surface's
// frame: while the surface is locked (`Lock`), positions are relative to the
// locked rectangle and nothing is drawn outside it; otherwise the frame is
// the whole surface. A clip rectangle, when given, is in frame positions too.
// Nothing is ever written outside the surface, whatever the coordinates.
// The drawing calls answer 1 on success (a shape wholly clipped away counts
// as drawn) and 0 when nothing could be drawn (a lost surface, bad input).
//
// A surface can be lost, as display memory can: then every operation fails
// (answering `DrawSurfaceLost` where the answer is a `DrawResult`) until it
// is restored, which `DisplayDevice::CheckResult` does. Memory surfaces are
// never lost by themselves; the test switches below make them lost or busy
// so that the callers' retry paths can be run. A restored surface keeps its
// pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "engine/draw_flags.h"
#include "engine/draw_result.h"
#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "engine/raster.h"
#include "platform/rect.h"

namespace wf {

namespace platform {
class Window;
}

class DisplayDevice;
class Font;
class Particle;
class ResourceName;
class Sprite;
class SpriteWorkBuffer;

class VideoSurface {
public:
    // The transparent pixel of the sprite work buffer (see SpriteWorkBuffer).
    static constexpr Pixel maskValue = MaskPixel;
    static constexpr std::int32_t MaxDimension = 16384;
    static constexpr std::int32_t ScratchTileSize = 64;

    // Null for a size outside 1 .. MaxDimension. A surface made here belongs
    // to no display device (`DisplayDevice::CreateSurface` makes ones that
    // its restore reaches).
    static std::unique_ptr<VideoSurface> Create(std::int32_t width, std::int32_t height);
    ~VideoSurface();
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetPitch() const { return width_; }  // pixels from one row to the next
    Pixel* GetPixels() { return pixels_.get(); }
    const Pixel* GetPixels() const { return pixels_.get(); }
    // The pixel at a surface position, 0 outside the surface.
    Pixel GetPixel(std::int32_t x, std::int32_t y) const;
    PixelFormat GetPixelFormat() const { return PixelFormat{}; }
    DisplayDevice* GetDisplayDevice() const { return device_; }

    // Locking. The rectangle (surface positions; null for the whole surface)
    // becomes the frame; the part of it on the surface is where drawing
    // reaches. Fails when the surface is lost, already locked, still busy
    // (test switch) or the rectangle has nothing on the surface.
    DrawResult TryLock(const platform::Rect* rect);
    int Lock(const platform::Rect* rect) { return TryLock(rect) == DrawOk ? 1 : 0; }
    void Unlock();
    bool IsLocked() const { return locked_; }
    const platform::Rect& GetLockedRect() const { return lockRect_; }
    // The pixel at the locked rectangle's top-left corner; null when not
    // locked or when that corner is off the surface.
    Pixel* GetLockedPixels();

    // Loss and restore.
    bool IsLost() const { return lost_; }
    DrawResult Restore();
    // Test switches: the surface is lost now; the next `count` blits, fills
    // and locks answer DrawStillDrawing; restores fail while `refused`.
    void SimulateLost();
    void SimulateStillDrawing(std::int32_t count);
    void SimulateRestoreRefused(bool refused);
    // Whether the next blit, fill or lock would go through at once: not
    // lost and no busy answer pending. Asking changes nothing.
    bool IsReady() const { return !lost_ && stillDrawing_ <= 0; }

    // The source colour key for DisplayDevice blits with BlitSourceColourKey.
    void SetColourKey(Pixel key);
    void ClearColourKey();
    bool GetColourKey(Pixel& key) const;

    // Colour conversions. Drawing calls take `Colour`s, which are already
    // this surface's colour and tint values, so both conversions answer the
    // colour unchanged (its top byte cleared): colours that went through
    // them and colours that did not draw alike. ToNative is the conversion to
    // the stored pixel.
    Colour MapColourAlt(Colour colour) const { return colour & 0x00FFFFFFu; }
    Colour MapColour(Colour colour) const { return colour & 0x00FFFFFFu; }
    static Pixel ToNative(Colour colour) { return ToPixel(colour); }

    // Clears the whole surface to black for the next frame (the two values
    // are accepted and not needed).
    int BeginFrame(std::int32_t first, std::int32_t second);
    // Fills a rectangle (null: the frame) with a colour.
    int Fill(const platform::Rect* rect, Colour colour);
    // Fills a rectangle (null: the frame) with a colour at a level: 0 covers
    // it, 255 leaves it as it was.
    int FillRect(const platform::Rect* rect, Colour colour, std::uint8_t level);
    // The outline through the corners (left, top) and (right, bottom), both
    // included, in any order. The second value is accepted and not needed.
    int DrawRectangle(const platform::Rect& rect, std::int32_t unused, const platform::Rect* clip,
                      Colour colour);
    // Both end points included.
    int DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 const platform::Rect* clip, Colour colour);
    // The outline of the ellipse of the radii about the centre.
    int DrawEllipse(platform::Point centre, platform::Point radii, const platform::Rect* clip, Colour colour);
    // Fills the polygon (even-odd rule) in a fill mode: PolygonFillHalf
    // mixes it half with what is under it, PolygonFillStipple fills every
    // other pixel, other modes cover it.
    int FillPolygon(const platform::Point* points, std::int32_t count, const platform::Rect* clip,
                    Colour colour, std::int32_t mode);
    int DrawPolygonOutline(const platform::Point* points, std::int32_t count, const platform::Rect* clip,
                           Colour colour);
    // A palette-indexed image with its top-left corner at (x, y).
    int DrawImage(const IndexedImageView& image, const Palette& palette, std::int32_t x, std::int32_t y,
                  const platform::Rect* clip, const ImageDraw& how);
    // An image already in pixels, copied opaque (raster.h DrawPixelImage),
    // with an overlay's non-transparent pixels over it when one is given.
    int DrawPixelImage(const PixelImageView& image, std::int32_t x, std::int32_t y,
                       const PixelImageView* overlay = nullptr,
                       const IndexedImageView* overlayIndices = nullptr);
    // A full-colour image (a 24-bit picture) the same way; it has no
    // transparent pixels.
    int DrawColourImage(const ColourImageView& image, std::int32_t x, std::int32_t y,
                        const platform::Rect* clip, const ImageDraw& how);
    // A particle whose position is in area pixels; `area` (area pixels) is
    // the part of the area whose top-left corner is at the frame's top-left
    // (the surface is normally locked over the view), and drawing stays
    // inside it.
    int DrawParticleOnSurface(const Particle& particle, const platform::Rect& area, std::uint16_t style,
                              std::int32_t size);

    // The sprite work buffer of the screen this surface belongs to (set by
    // ScreenVideo); the sprite calls answer 0 without one.
    void SetSpriteBuffer(SpriteWorkBuffer* buffer) { spriteBuffer_ = buffer; }
    SpriteWorkBuffer* GetSpriteBuffer() const { return spriteBuffer_; }
    void GetSpriteBufferSize(std::int32_t& width, std::int32_t& height) const;
    // SpriteWorkBuffer::Prepare.
    int PrepareSprite(const platform::Rect& sprite, std::uint32_t flags, platform::Point screenPoint,
                      platform::Point centre, const platform::Rect& clip);
    // Copies the work buffer's sprite rectangle to the frame, the buffer's
    // top-left pixel at (x - centreX, y - centreY), clipped to `clip` (null:
    // the frame); MaskPixel is skipped. DrawFlagHalfTransparent mixes it half
    // with the frame, DrawFlagBlend at the level the buffer kept.
    int BlitSprite(const platform::Rect& sprite, std::int32_t x, std::int32_t y, std::int32_t centreX,
                   std::int32_t centreY, const platform::Rect* clip, std::uint32_t flags);
    // SpriteWorkBuffer::FillEllipse (the filled backdrop of a sprite).
    int FillSprite(platform::Point centre, platform::Point radii, Colour colour, Colour tint);
    // SpriteWorkBuffer::DrawParticle.
    int DrawParticle(const Particle& particle, const platform::Rect& bounds, std::uint16_t style,
                     std::int32_t size);
    // A 64 x 64 surface this surface lends for rendering one tile at a time
    // (the flags are accepted and not needed); null when it cannot be made.
    VideoSurface* GetScratchTileSurface(std::uint32_t flags);

    // One octant of a raster ellipse (see wf::TraceArcSteps).
    static std::int32_t TraceArcSteps(std::int32_t a, std::int32_t b, std::uint8_t* out,
                                      std::size_t capacity) {
        return ::wf::TraceArcSteps(a, b, out, capacity);
    }

    // Presentation in a window (not owned). Present shows the whole surface
    // (the flag, 0 after a loading frame and 1 after a movie frame, is
    // accepted); 0 without a window, while locked or lost.
    void AttachWindow(platform::Window* window) { window_ = window; }
    platform::Window* GetWindow() const { return window_; }
    int Present(std::int32_t flag);

    // The mouse cursor that the cursor code hands to the surface of the
    // active screen (the sprite is not owned).
    void SetCursorSprite(Sprite* sprite, std::int32_t animated, std::int32_t frame);
    Sprite* GetCursorSprite() const { return cursorSprite_; }
    std::int32_t GetCursorFrame() const { return cursorFrame_; }
    std::int32_t IsCursorAnimated() const { return cursorAnimated_; }
    std::uint32_t cursorFlags = 0;  // bits 0xA0000: a dimmed cursor
    std::uint8_t cursorShown = 0;

    // Drawing the engine's media through DrawImage (sprite_draw.cpp,
    // text_draw.cpp, cursor_draw.cpp).
    //
    // The sprite's current frame at (x, y) by its own drawing operation
    // (Sprite::Draw): nonzero on success, 0 when nothing could be drawn (no
    // frame to show, a lost surface). The last value is accepted and not needed.
    int DrawSprite(Sprite& sprite, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                   std::uint32_t flags, std::int32_t flag);
    // One line of text with its pen starting at x and its baseline at y, in
    // the font's colours (Font::GetPalette), clipped. Flags: DrawFlagTint
    // takes the font's tint (Font::SetTint), DrawFlagGrey and DrawFlagWarm
    // shade it, the blends mix it; mirroring is ignored. Two-byte characters
    // are laid out whole. Nonzero on success; 0, drawing nothing, for a font
    // without a face or a lost surface. The last value is accepted and not needed.
    int DrawText(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                 const platform::Rect* clip, std::uint32_t flags, std::int32_t flag);
    // A status text in one colour, the top of its line at y, on the frame:
    // with the given font, or with the screen font when it is null. 0 when
    // there is no font with a face to draw with.
    int DrawScreenText(const Font* font, std::string_view text, std::int32_t x, std::int32_t y,
                       Colour colour);
    // The font of DrawScreenText without a font (not owned; null: none).
    void SetScreenFont(const Font* font) { screenFont_ = font; }
    const Font* GetScreenFont() const { return screenFont_; }

    // The cursor bits of cursorFlags that dim it: drawn grey and tinted.
    static constexpr std::uint32_t CursorDimmedFlags = DrawFlagGrey | DrawFlagTint;
    // Binds the sprite to the image sets of that name (kept, in the sprite's
    // own size) and, when it has a frame to show in its sequence, makes it
    // the cursor (SetCursorSprite) and shows it: 1. Otherwise 0 and the
    // cursor stays as it was.
    int LoadCursorSprite(Sprite* sprite, const ResourceName& name, std::int32_t animated, std::int32_t frame);
    // Draws the cursor sprite at the pointer position (frame positions),
    // clipped, while cursorShown is set: the cursor's frame when one was
    // given (not -1; it is set on the sprite), otherwise the sprite's own;
    // dimmed by the CursorDimmedFlags of cursorFlags with the sprite's tint.
    // 1 when a cursor was drawn; 0 when none is shown or it could not be drawn.
    int DrawCursor(std::int32_t x, std::int32_t y, const platform::Rect* clip);

    // Used by DisplayDevice: the lost and busy answers of one operation.
    DrawResult BeginOperation();

private:
    friend class DisplayDevice;
    VideoSurface(std::int32_t width, std::int32_t height);

    PixelCanvas Canvas() const;
    // The frame: the locked rectangle or the whole surface.
    DrawFrame Frame(const platform::Rect* clip) const;

    std::int32_t width_;
    std::int32_t height_;
    // The pixels start on a cache line: on a frame whose rows are a multiple
    // of 16 pixels wide, the 256-bit stores of tiles placed on the tile grid
    // then never straddle two lines.
    static constexpr std::align_val_t PixelAlignment{64};
    struct AlignedPixelsDelete {
        void operator()(Pixel* pixels) const { ::operator delete[](pixels, PixelAlignment); }
    };
    std::unique_ptr<Pixel[], AlignedPixelsDelete> pixels_;
    DisplayDevice* device_ = nullptr;
    bool locked_ = false;
    platform::Rect lockRect_;
    platform::Rect lockClip_;
    bool lost_ = false;
    bool restoreRefused_ = false;
    std::int32_t stillDrawing_ = 0;
    bool hasColourKey_ = false;
    Pixel colourKey_ = 0;
    SpriteWorkBuffer* spriteBuffer_ = nullptr;
    std::unique_ptr<VideoSurface> scratchTile_;
    platform::Window* window_ = nullptr;
    Sprite* cursorSprite_ = nullptr;
    std::int32_t cursorAnimated_ = 0;
    std::int32_t cursorFrame_ = -1;
    const Font* screenFont_ = nullptr;
};

}  // namespace wf
