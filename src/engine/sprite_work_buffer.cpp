/*
 * Composes one picture at a time in a block of pixels owned by the buffer. Prepare may refuse a
 * picture, Lock consumes that refusal or clears the sprite rectangle, and the draw calls then
 * write through Frame, which carries that rectangle as their limit. Unlock closes the drawing but
 * leaves the pixels, the rectangle and the blend level in place for the copy that follows. Without
 * a successful Lock the draw calls and Unlock answer 0.
 */
#include "engine/sprite_work_buffer.h"

#include <algorithm>

#include "engine/particle_draw.h"

namespace wf {

// Sizes below 1 become 1, so the buffer has at least one pixel. pixels_ is sized from width_ and
// height_, which must stay declared before it.
SpriteWorkBuffer::SpriteWorkBuffer(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), MaskPixel) {}

void SpriteWorkBuffer::GetSize(std::int32_t& width, std::int32_t& height) const {
    width = width_;
    height = height_;
}

int SpriteWorkBuffer::Prepare(const platform::Rect& sprite, std::uint32_t flags, platform::Point screenPoint,
                              platform::Point centre, const platform::Rect& clip) {
    offScreen_ = false;
    if ((flags & DrawFlagPlaced) != 0 && !clip.IsEmpty()) {
        const std::int64_t left = static_cast<std::int64_t>(screenPoint.x) - centre.x;
        const std::int64_t top = static_cast<std::int64_t>(screenPoint.y) - centre.y;
        const std::int64_t width = static_cast<std::int64_t>(sprite.right) - sprite.left;
        const std::int64_t height = static_cast<std::int64_t>(sprite.bottom) - sprite.top;
        // Edges are half-open: a picture 20 wide at screenPoint.x 10 with centre.x 30 covers -20
        // up to 0, so it misses a clip starting at 0.
        offScreen_ = width <= 0 || height <= 0 || left + width <= clip.left || left >= clip.right ||
                     top + height <= clip.top || top >= clip.bottom;
    }
    return offScreen_ ? 0 : 1;
}

int SpriteWorkBuffer::Lock(const platform::Rect& sprite, std::uint32_t /*flags*/) {
    locked_ = false;
    blendLevel_ = 0;
    // A refusal of Prepare holds for the one lock that follows it.
    const bool refused = offScreen_;
    offScreen_ = false;
    if (refused || !platform::Intersect(sprite, platform::Rect{0, 0, width_, height_}, sprite_)) {
        // Emptied so that GetSpriteRect does not answer the rectangle of an earlier picture.
        sprite_.SetEmpty();
        return 0;
    }
    for (std::int32_t y = sprite_.top; y < sprite_.bottom; ++y) {
        Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::fill(row + sprite_.left, row + sprite_.right, MaskPixel);
    }
    locked_ = true;
    return 1;
}

DrawFrame SpriteWorkBuffer::Frame(std::int64_t offsetX, std::int64_t offsetY, const platform::Rect* clip) {
    const PixelCanvas canvas{pixels_.data(), width_, height_, width_};
    return MakeDrawFrame(canvas, offsetX, offsetY, sprite_, clip);
}

int SpriteWorkBuffer::DrawImage(const IndexedImageView& image, const Palette& palette, std::int32_t x,
                                std::int32_t y, const ImageDraw& how) {
    if (!locked_) {
        return 0;
    }
    ImageDraw inBuffer = how;
    // Blending here would mix with the buffer's own pixels rather than the frame's. The last
    // blended draw decides the level that is kept.
    inBuffer.flags = (how.flags | DrawFlagColourKey) & ~(DrawFlagBlend | DrawFlagHalfTransparent);
    if ((how.flags & DrawFlagBlend) != 0) {
        blendLevel_ = how.level;
    }
    return DrawIndexedImage(Frame(0, 0, nullptr), image, palette, x, y, inBuffer) ? 1 : 0;
}

int SpriteWorkBuffer::FillEllipse(platform::Point centre, platform::Point radii, Colour colour, Colour tint) {
    if (!locked_) {
        return 0;
    }
    // The test ignores the top byte and looks at the colour before tinting; skipping the fill
    // still answers 1.
    if ((colour & 0xFFFFFFu) == 0) {
        return 1;
    }
    const Pen pen{TintPixel(ToPixel(colour), ToPixel(tint)), PenMode::Opaque, 0};
    ::wf::FillEllipse(Frame(0, 0, nullptr), centre.x, centre.y, radii.x, radii.y, pen);
    return 1;
}

int SpriteWorkBuffer::FillPolygon(const platform::Point* points, std::int32_t count,
                                  const platform::Rect& area, Colour colour, std::int32_t mode,
                                  platform::Point origin) {
    if (!locked_) {
        return 0;
    }
    const bool everyOther = mode == PolygonFillHalf || mode == PolygonFillStipple;
    // Frame gets the negated origin: with origin.x 100, area pixel 130 lands in buffer column 30.
    // The call below is qualified because the member of the same name hides the free function.
    const Pen pen{ToPixel(colour), everyOther ? PenMode::Stipple : PenMode::Opaque, 0};
    ::wf::FillPolygon(
        Frame(-static_cast<std::int64_t>(origin.x), -static_cast<std::int64_t>(origin.y), &area), points,
        count, FillRule::EvenOdd, pen);
    return 1;
}

int SpriteWorkBuffer::DrawParticle(const Particle& particle, const platform::Rect& bounds,
                                   std::uint16_t style, std::int32_t size) {
    if (!locked_) {
        return 0;
    }
    DrawParticleInFrame(
        Frame(-static_cast<std::int64_t>(bounds.left), -static_cast<std::int64_t>(bounds.top), &bounds),
        particle, style, size);
    return 1;
}

int SpriteWorkBuffer::Unlock(std::uint32_t /*flags*/, const platform::Rect* fogRect,
                             platform::Point /*fogPoint*/) {
    if (!locked_) {
        return 0;
    }
    platform::Rect fog;
    if (fogRect != nullptr && platform::Intersect(*fogRect, sprite_, fog)) {
        for (std::int32_t y = fog.top; y < fog.bottom; ++y) {
            Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
            for (std::int32_t x = fog.left; x < fog.right; ++x) {
                // A MaskPixel must stay as it is, because the copy skips pixels by that exact
                // value.
                if (row[x] != MaskPixel) {
                    row[x] = DarkenPixel(row[x]);
                }
            }
        }
    }
    locked_ = false;
    return 1;
}

PixelCanvas SpriteWorkBuffer::GetCanvas() {
    if (!locked_) {
        return {};
    }
    // Starts at the buffer's corner, so coordinates match those of the draws: a sprite rectangle
    // (8, 4, 40, 30) gives a canvas 40 wide and 30 high, with width_ still the stride.
    return PixelCanvas{pixels_.data(), sprite_.right, sprite_.bottom, width_};
}

}  // namespace wf
