#pragma once
// The sprite work buffer of a screen: the fixed-size block of pixels in which
// an area object composes its picture before it is copied to the frame.
//
// The sequence, for each picture: Prepare (where the picture will go on the
// screen), Lock (the sprite rectangle is cleared to MaskPixel), any number of
// image, fill, polygon and particle draws with coordinates relative to the
// buffer's top-left corner, the wall masks (`Polygon::MaskSprite` on
// GetCanvas), Unlock, then the copy to a surface (`VideoSurface::BlitSprite`),
// which skips MaskPixel.
//
// The buffer keeps no coverage values, so what must show through (a
// half-transparent polygon, a blend) is done by the copy or, inside the
// buffer, as a stipple of every other pixel.

#include <cstdint>
#include <vector>

#include "engine/draw_flags.h"
#include "engine/indexed_image.h"
#include "engine/particle.h"
#include "engine/pixel.h"
#include "engine/raster.h"
#include "platform/rect.h"

namespace wf {

class SpriteWorkBuffer {
public:
    static constexpr std::int32_t DefaultWidth = 512;
    static constexpr std::int32_t DefaultHeight = 512;

    explicit SpriteWorkBuffer(std::int32_t width = DefaultWidth, std::int32_t height = DefaultHeight);

    void GetSize(std::int32_t& width, std::int32_t& height) const;

    // Readies the buffer for the sprite rectangle `sprite` (buffer
    // coordinates, normally (0, 0, w, h)). With DrawFlagPlaced and a
    // non-empty clip, the picture's screen rectangle (its top-left at
    // screenPoint - centre) is tested against the clip: when they do not
    // meet the answer is 0 and the next Lock refuses. Otherwise 1.
    int Prepare(const platform::Rect& sprite, std::uint32_t flags, platform::Point screenPoint,
                platform::Point centre, const platform::Rect& clip);
    // Clears the sprite rectangle (cut to the buffer) to MaskPixel and makes
    // it writable: 1, or 0 when it is empty or the prepared picture is off
    // screen.
    int Lock(const platform::Rect& sprite, std::uint32_t flags);
    bool IsLocked() const { return locked_; }
    // Draws an image into the locked sprite, always colour-keyed. Blend and
    // half transparency are left to the copy to the frame; a blend's level
    // is kept for it (GetBlendLevel).
    int DrawImage(const IndexedImageView& image, const Palette& palette, std::int32_t x, std::int32_t y,
                  const ImageDraw& how);
    // A filled backdrop: the ellipse of the radii about the centre in the
    // colour scaled by the tint. Nothing when the colour is black.
    int FillEllipse(platform::Point centre, platform::Point radii, Colour colour, Colour tint);
    // A polygon given in area pixels; `origin` is the area pixel at the
    // buffer's top-left corner and only the part inside `area` (area pixels)
    // is filled. Mode PolygonFillHalf and PolygonFillStipple fill every other
    // pixel; other modes fill every pixel.
    int FillPolygon(const platform::Point* points, std::int32_t count, const platform::Rect& area,
                    Colour colour, std::int32_t mode, platform::Point origin);
    // A particle whose position is in area pixels; `bounds` (area pixels)
    // has its top-left corner at the buffer's top-left.
    int DrawParticle(const Particle& particle, const platform::Rect& bounds, std::uint16_t style,
                     std::int32_t size);
    // Ends the drawing. With a fog rectangle (buffer coordinates) the drawn
    // pixels inside it are darkened to half, the picture of a place that no
    // one sees; the point is not needed. Answers 1, or 0 when not locked.
    int Unlock(std::uint32_t flags, const platform::Rect* fogRect, platform::Point fogPoint);

    // The locked sprite's pixels: from the buffer's top-left corner, as wide
    // and high as the sprite rectangle reaches (empty when not locked).
    PixelCanvas GetCanvas();
    Pixel* GetPixels() { return pixels_.data(); }
    const Pixel* GetPixels() const { return pixels_.data(); }
    std::int32_t GetStride() const { return width_; }
    const platform::Rect& GetSpriteRect() const { return sprite_; }
    std::uint8_t GetBlendLevel() const { return blendLevel_; }

private:
    DrawFrame Frame(std::int64_t offsetX, std::int64_t offsetY, const platform::Rect* clip);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<Pixel> pixels_;
    platform::Rect sprite_;
    bool locked_ = false;
    bool offScreen_ = false;
    std::uint8_t blendLevel_ = 0;
};

}  // namespace wf
