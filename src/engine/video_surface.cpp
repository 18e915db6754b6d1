/*
 * Keeps a block of pixels in memory and draws shapes, images, particles and sprites into it. Frame
 * turns the lock state and the caller's clip into a canvas offset and clip, which the rasterising
 * functions then work with, so a locked surface shifts and limits what is drawn. Sprites take two
 * steps: the shared work buffer is filled first, then BlitSprite copies it here. The lost flag
 * makes drawing and presenting answer 0 until Restore clears it. Present needs the lock released
 * first.
 */
#include "engine/video_surface.h"

#include <algorithm>
#include <cstring>

#include "engine/active_video_surface.h"
#include "engine/display_device.h"
#include "engine/particle.h"
#include "engine/particle_draw.h"
#include "engine/sprite_work_buffer.h"
#include "platform/window.h"

namespace wf {

// The size is checked here because the constructor trusts it. At the limit, 16384 x 16384 gives
// 268,435,456 pixels. A null answer means a bad size only; running out of memory throws instead.
std::unique_ptr<VideoSurface> VideoSurface::Create(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension) {
        return nullptr;
    }
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<VideoSurface>(new VideoSurface(width, height));
}

// The empty parentheses after the array zero the pixels, so a new surface starts black. The
// aligned new must stay paired with AlignedPixelsDelete, which passes the same alignment back.
VideoSurface::VideoSurface(std::int32_t width, std::int32_t height)
    : width_(width),
      height_(height),
      pixels_(new (PixelAlignment) Pixel[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]()) {}

// The surface is reported as gone while its members still exist. device_ is null for a surface
// that came straight from Create.
VideoSurface::~VideoSurface() {
    ForgetActiveVideoSurface(this);
    if (device_ != nullptr) {
        device_->Forget(this);
    }
}

Pixel VideoSurface::GetPixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    // Rows follow each other without gaps: on a surface 640 wide, (3, 2) is pixel 2 * 640 + 3 =
    // 1283.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

PixelCanvas VideoSurface::Canvas() const {
    return PixelCanvas{pixels_.get(), width_, height_, width_};
}

// While locked, the offset is the corner that was asked for, even when it lies off the surface,
// and the limit is the part on the surface. With a lock starting at x = -10, frame position 10
// falls on canvas column 0.
DrawFrame VideoSurface::Frame(const platform::Rect* clip) const {
    if (locked_) {
        return MakeDrawFrame(Canvas(), lockRect_.left, lockRect_.top, lockClip_, clip);
    }
    return MakeDrawFrame(Canvas(), 0, 0, platform::Rect{0, 0, width_, height_}, clip);
}

// Loss is tested before the busy count, so a lost surface uses up no busy answers. Each busy
// answer takes one off the count: after SimulateStillDrawing(2), two calls are refused and the
// third goes through.
DrawResult VideoSurface::BeginOperation() {
    if (lost_) {
        return DrawSurfaceLost;
    }
    if (stillDrawing_ > 0) {
        --stillDrawing_;
        return DrawStillDrawing;
    }
    return DrawOk;
}

DrawResult VideoSurface::TryLock(const platform::Rect* rect) {
    const DrawResult result = BeginOperation();
    if (result != DrawOk) {
        return result;
    }
    // Locks do not nest. This comes after BeginOperation, so even an attempt on a locked surface
    // uses up a pending busy answer.
    if (locked_) {
        return DrawSurfaceBusy;
    }
    const platform::Rect whole{0, 0, width_, height_};
    const platform::Rect wanted = rect != nullptr ? *rect : whole;
    platform::Rect reach;
    if (!platform::Intersect(wanted, whole, reach)) {
        return DrawInvalidParams;
    }
    // Both rectangles are kept: the wanted one sets where positions count from, the clipped one
    // where drawing may reach. Locking {-10, 0, 50, 40} keeps left = -10 in lockRect_ and left = 0
    // in lockClip_.
    lockRect_ = wanted;
    lockClip_ = reach;
    locked_ = true;
    return DrawOk;
}

// Harmless on a surface that is not locked, which SimulateLost relies on.
void VideoSurface::Unlock() {
    locked_ = false;
    lockRect_.SetEmpty();
    lockClip_.SetEmpty();
}

Pixel* VideoSurface::GetLockedPixels() {
    // lockRect_ is not clipped, so its corner can be off the surface although the lock succeeded.
    // No pixel address exists for such a corner.
    if (!locked_ || lockRect_.left < 0 || lockRect_.top < 0 || lockRect_.left >= width_ ||
        lockRect_.top >= height_) {
        return nullptr;
    }
    return pixels_.get() + static_cast<std::size_t>(lockRect_.top) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(lockRect_.left);
}

// Restoring a surface that is not lost succeeds even while restores are refused. The lock is not
// brought back, since SimulateLost dropped it.
DrawResult VideoSurface::Restore() {
    if (!lost_) {
        return DrawOk;
    }
    if (restoreRefused_) {
        return DrawSurfaceLost;
    }
    lost_ = false;
    return DrawOk;
}

void VideoSurface::SimulateLost() {
    lost_ = true;
    Unlock();
}

void VideoSurface::SimulateStillDrawing(std::int32_t count) {
    // A negative count becomes 0, which also cancels busy answers still pending.
    stillDrawing_ = std::max(count, 0);
}

void VideoSurface::SimulateRestoreRefused(bool refused) {
    restoreRefused_ = refused;
}

void VideoSurface::SetColourKey(Pixel key) {
    hasColourKey_ = true;
    colourKey_ = key;
}

void VideoSurface::ClearColourKey() {
    // Only the flag decides whether there is a key, because 0 (black) is a valid key value.
    hasColourKey_ = false;
}

// Leaves the caller's value untouched when no key is set, so the answer must be checked before
// using it.
bool VideoSurface::GetColourKey(Pixel& key) const {
    if (hasColourKey_) {
        key = colourKey_;
    }
    return hasColourKey_;
}

int VideoSurface::BeginFrame(std::int32_t /*first*/, std::int32_t /*second*/) {
    if (lost_) {
        return 0;
    }
    // Clears all the pixels directly instead of through Frame, so a lock does not limit it.
    std::fill(pixels_.get(),
              pixels_.get() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Pixel{0});
    return 1;
}

int VideoSurface::Fill(const platform::Rect* rect, Colour colour) {
    return FillRect(rect, colour, 0);
}

int VideoSurface::FillRect(const platform::Rect* rect, Colour colour, std::uint8_t level) {
    if (lost_) {
        return 0;
    }
    const DrawFrame frame = Frame(rect);
    // Level 0 takes the opaque pen and needs no mixing; levels 1 to 254 use the level pen.
    const Pen pen{ToPixel(colour), level == 0 ? PenMode::Opaque : PenMode::Level, level};
    // Level 255 would change nothing, so the fill is skipped and the call still counts as a
    // success. The frame's clip is in canvas positions while FillRectangle takes frame positions,
    // so the offset is subtracted first.
    if (level != 255) {
        FillRectangle(frame, frame.clip.left - frame.offsetX, frame.clip.top - frame.offsetY,
                      frame.clip.right - frame.offsetX, frame.clip.bottom - frame.offsetY, pen);
    }
    return 1;
}

int VideoSurface::DrawRectangle(const platform::Rect& rect, std::int32_t /*unused*/,
                                const platform::Rect* clip, Colour colour) {
    if (lost_) {
        return 0;
    }
    // Sorting the edges lets the caller give the corners in any order. They run clockwise from the
    // top left, so corners 0 and 2 are opposite each other.
    const platform::Point corners[4] = {{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)},
                                        {std::max(rect.left, rect.right), std::min(rect.top, rect.bottom)},
                                        {std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)},
                                        {std::min(rect.left, rect.right), std::max(rect.top, rect.bottom)}};
    const DrawFrame frame = Frame(clip);
    const Pen pen{ToPixel(colour), PenMode::Opaque, 0};
    // With no width or no height the outline shrinks to one line: left = right = 5, top = 2,
    // bottom = 9 draws from (5, 2) to (5, 9).
    if (corners[0].x == corners[2].x || corners[0].y == corners[2].y) {
        ::wf::DrawLine(frame, corners[0].x, corners[0].y, corners[2].x, corners[2].y, pen);
    } else {
        ::wf::DrawPolygonOutline(frame, corners, 4, pen);
    }
    return 1;
}

int VideoSurface::DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           const platform::Rect* clip, Colour colour) {
    if (lost_) {
        return 0;
    }
    ::wf::DrawLine(Frame(clip), x0, y0, x1, y1, Pen{ToPixel(colour), PenMode::Opaque, 0});
    return 1;
}

int VideoSurface::DrawEllipse(platform::Point centre, platform::Point radii, const platform::Rect* clip,
                              Colour colour) {
    // Negative radii are refused; a radius of 0 is passed on.
    if (lost_ || radii.x < 0 || radii.y < 0) {
        return 0;
    }
    DrawEllipseOutline(Frame(clip), centre.x, centre.y, radii.x, radii.y,
                       Pen{ToPixel(colour), PenMode::Opaque, 0});
    return 1;
}

int VideoSurface::FillPolygon(const platform::Point* points, std::int32_t count, const platform::Rect* clip,
                              Colour colour, std::int32_t mode) {
    if (lost_ || points == nullptr || count < 0) {
        return 0;
    }
    // A mode that is neither half nor stipple falls through to opaque, so unknown values still
    // fill.
    const PenMode penMode = mode == PolygonFillHalf
                                ? PenMode::Half
                                : (mode == PolygonFillStipple ? PenMode::Stipple : PenMode::Opaque);
    ::wf::FillPolygon(Frame(clip), points, count, FillRule::EvenOdd, Pen{ToPixel(colour), penMode, 0});
    return 1;
}

int VideoSurface::DrawPolygonOutline(const platform::Point* points, std::int32_t count,
                                     const platform::Rect* clip, Colour colour) {
    // An outline needs at least two points, while FillPolygon lets smaller counts through.
    if (lost_ || points == nullptr || count < 2) {
        return 0;
    }
    ::wf::DrawPolygonOutline(Frame(clip), points, count, Pen{ToPixel(colour), PenMode::Opaque, 0});
    return 1;
}

int VideoSurface::DrawImage(const IndexedImageView& image, const Palette& palette, std::int32_t x,
                            std::int32_t y, const platform::Rect* clip, const ImageDraw& how) {
    if (lost_) {
        return 0;
    }
    return DrawIndexedImage(Frame(clip), image, palette, x, y, how) ? 1 : 0;
}

int VideoSurface::DrawPixelImage(const PixelImageView& image, std::int32_t x, std::int32_t y,
                                 const PixelImageView* overlay, const IndexedImageView* overlayIndices) {
    if (lost_) {
        return 0;
    }
    // The wf:: prefix is needed: inside the class the plain name finds this member, not the free
    // function. No clip is passed, so only the frame limits the image.
    return ::wf::DrawPixelImage(Frame(nullptr), image, x, y, overlay, overlayIndices) ? 1 : 0;
}

int VideoSurface::DrawColourImage(const ColourImageView& image, std::int32_t x, std::int32_t y,
                                  const platform::Rect* clip, const ImageDraw& how) {
    if (lost_) {
        return 0;
    }
    return ::wf::DrawColourImage(Frame(clip), image, x, y, how) ? 1 : 0;
}

int VideoSurface::DrawParticleOnSurface(const Particle& particle, const platform::Rect& area,
                                        std::uint16_t style, std::int32_t size) {
    if (lost_) {
        return 0;
    }
    // The frame's caller origin moves to the area's top-left corner, and the
    // area's extent becomes a clip.
    const DrawFrame inner = Frame(nullptr);
    // Computed in 64 bits, because the difference of two 32-bit edges can overflow.
    const std::int64_t width = static_cast<std::int64_t>(area.right) - area.left;
    const std::int64_t height = static_cast<std::int64_t>(area.bottom) - area.top;
    if (width <= 0 || height <= 0) {
        // An empty area counts as drawn, like a shape that is wholly clipped away.
        return 1;
    }
    // The area's size is measured from the frame's top-left corner: with an offset of 20 and an
    // area 200 wide, drawing stops at canvas column 220, or earlier where the clip ends.
    platform::Rect limit{
        inner.clip.left, inner.clip.top,
        static_cast<std::int32_t>(std::min<std::int64_t>(inner.clip.right, inner.offsetX + width)),
        static_cast<std::int32_t>(std::min<std::int64_t>(inner.clip.bottom, inner.offsetY + height))};
    // Subtracting the area's corner maps area pixels to the canvas. With offset 20 and area.left =
    // 100 the new offset is -80, so a particle at area x = 100 lands on canvas column 20.
    const DrawFrame frame =
        MakeDrawFrame(Canvas(), inner.offsetX - area.left, inner.offsetY - area.top, limit, nullptr);
    DrawParticleInFrame(frame, particle, style, size);
    return 1;
}

void VideoSurface::GetSpriteBufferSize(std::int32_t& width, std::int32_t& height) const {
    // Both sizes are set first, so a caller gets 0 x 0 when there is no work buffer.
    width = height = 0;
    if (spriteBuffer_ != nullptr) {
        spriteBuffer_->GetSize(width, height);
    }
}

int VideoSurface::PrepareSprite(const platform::Rect& sprite, std::uint32_t flags,
                                platform::Point screenPoint, platform::Point centre,
                                const platform::Rect& clip) {
    if (spriteBuffer_ == nullptr || lost_) {
        return 0;
    }
    return spriteBuffer_->Prepare(sprite, flags, screenPoint, centre, clip);
}

int VideoSurface::BlitSprite(const platform::Rect& sprite, std::int32_t x, std::int32_t y,
                             std::int32_t centreX, std::int32_t centreY, const platform::Rect* clip,
                             std::uint32_t flags) {
    if (spriteBuffer_ == nullptr || lost_) {
        return 0;
    }
    std::int32_t bufferWidth = 0;
    std::int32_t bufferHeight = 0;
    spriteBuffer_->GetSize(bufferWidth, bufferHeight);
    platform::Rect source;
    // Limits the sprite rectangle to the buffer, so the copy loop never reads outside it.
    if (!platform::Intersect(sprite, platform::Rect{0, 0, bufferWidth, bufferHeight}, source)) {
        return 1;
    }
    const DrawFrame frame = Frame(clip);
    if (frame.clip.IsEmpty()) {
        return 1;
    }
    // Canvas position of the buffer's top-left pixel.
    const std::int64_t originX = static_cast<std::int64_t>(x) - centreX + frame.offsetX;
    const std::int64_t originY = static_cast<std::int64_t>(y) - centreY + frame.offsetY;
    // The copied range is where the sprite and the clip overlap, in canvas positions. For x = 100,
    // centreX = 16 and an offset of 20, originX is 104; if the clip starts at 110, x0 is 110 and
    // reading starts at buffer column 6.
    const std::int64_t x0 = std::max<std::int64_t>(originX + source.left, frame.clip.left);
    const std::int64_t x1 = std::min<std::int64_t>(originX + source.right, frame.clip.right);
    const std::int64_t y0 = std::max<std::int64_t>(originY + source.top, frame.clip.top);
    const std::int64_t y1 = std::min<std::int64_t>(originY + source.bottom, frame.clip.bottom);
    const bool half = (flags & DrawFlagHalfTransparent) != 0;
    // Half transparency wins when both flags are set.
    const bool blend = !half && (flags & DrawFlagBlend) != 0;
    const std::uint8_t level = spriteBuffer_->GetBlendLevel();
    const Pixel* bufferPixels = spriteBuffer_->GetPixels();
    const std::int32_t stride = spriteBuffer_->GetStride();
    for (std::int64_t cy = y0; cy < y1; ++cy) {
        const Pixel* from = bufferPixels + (cy - originY) * stride + (x0 - originX);
        Pixel* to = frame.canvas.Row(static_cast<std::int32_t>(cy)) + x0;
        for (std::int64_t i = 0; i < x1 - x0; ++i) {
            const Pixel pixel = from[i];
            // The mask test looks at the buffer's pixel before any blending, so masked pixels
            // leave the frame as it was.
            if (pixel == MaskPixel) {
                continue;
            }
            to[i] = half ? HalfBlend(pixel, to[i]) : (blend ? LevelBlend(pixel, to[i], level) : pixel);
        }
    }
    return 1;
}

int VideoSurface::FillSprite(platform::Point centre, platform::Point radii, Colour colour, Colour tint) {
    if (spriteBuffer_ == nullptr || lost_) {
        return 0;
    }
    return spriteBuffer_->FillEllipse(centre, radii, colour, tint);
}

int VideoSurface::DrawParticle(const Particle& particle, const platform::Rect& bounds, std::uint16_t style,
                               std::int32_t size) {
    if (spriteBuffer_ == nullptr) {
        return 0;
    }
    return spriteBuffer_->DrawParticle(particle, bounds, style, size);
}

// Made on first use and then kept, so later calls share the same surface and its old contents. It
// belongs to this surface and dies with it; callers must not delete it.
VideoSurface* VideoSurface::GetScratchTileSurface(std::uint32_t /*flags*/) {
    if (scratchTile_ == nullptr) {
        scratchTile_ = device_ != nullptr ? device_->CreateSurface(ScratchTileSize, ScratchTileSize)
                                          : Create(ScratchTileSize, ScratchTileSize);
    }
    return scratchTile_.get();
}

int VideoSurface::Present(std::int32_t /*flag*/) {
    // Refuses while locked, so Unlock has to come before Present.
    if (window_ == nullptr || locked_ || lost_) {
        return 0;
    }
    // The window takes the row length in bytes: 640 pixels of 4 bytes make 2560.
    return window_->Present(pixels_.get(), width_, height_, width_ * static_cast<std::int32_t>(sizeof(Pixel)))
               ? 1
               : 0;
}

// Only remembers the cursor and draws nothing. The sprite must outlive its use here, as just the
// pointer is kept.
void VideoSurface::SetCursorSprite(Sprite* sprite, std::int32_t animated, std::int32_t frame) {
    cursorSprite_ = sprite;
    cursorAnimated_ = animated;
    cursorFrame_ = frame;
}

}  // namespace wf
