/*
 * Turns a sprite's frame into one DrawImage call on a surface. The drawing calls hold the frame
 * through a ScopedFrameView, give up with 0 when it is empty, merge the caller's flags with the
 * sprite's own, and place the frame with those merged flags before drawing. The transient sprites
 * take the same path through Sprite::Draw, after their area positions are shifted to the surface.
 */
#include "engine/sprite_draw.h"

#include <algorithm>
#include <limits>

#include "engine/screen_video.h"
#include "engine/transient_sprite.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// Saturates instead of wrapping, so a point far off the surface stays far off on the same side.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

platform::Point PlaceSpriteFrame(const SpriteFrameView& view, std::int32_t x, std::int32_t y,
                                 std::uint32_t flags) {
    // A scale of 0 or below counts as 1 here. With width 20, hotSpot.x 5, scale 2 and x 100, the
    // left edge is 100 - 5 x 2 = 90, or 100 - 15 x 2 = 70 when mirrored.
    const std::int64_t scale = std::max(view.scale, 1);
    // Mirrored, the frame turns about its hot spot.
    const std::int64_t reachLeft = (flags & DrawFlagMirrorX) != 0
                                       ? static_cast<std::int64_t>(view.image.width) - view.hotSpot.x
                                       : view.hotSpot.x;
    const std::int64_t reachUp = (flags & DrawFlagMirrorY) != 0
                                     ? static_cast<std::int64_t>(view.image.height) - view.hotSpot.y
                                     : view.hotSpot.y;
    return {ClampToInt32(x - reachLeft * scale), ClampToInt32(y - reachUp * scale)};
}

ImageDraw SpriteFrameDraw(const SpriteFrameView& view, std::uint32_t flags, std::uint8_t level) {
    ImageDraw how;
    how.flags = flags | view.drawFlags | DrawFlagColourKey;
    how.tint = view.tint;
    how.level = level;
    how.scale = view.scale;
    return how;
}

int Sprite::Draw(VideoSurface& surface, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                 std::uint32_t flags) {
    const ScopedFrameView frame(*this);
    if (frame.IsEmpty()) {
        return 0;
    }
    const SpriteFrameView& view = frame.Get();
    const ImageDraw how = SpriteFrameDraw(view, flags, 0);
    // Placement takes how.flags, not flags, because a mirror bit may come from the sprite's own
    // draw flags.
    const platform::Point at = PlaceSpriteFrame(view, x, y, how.flags);
    return surface.DrawImage(view.image, *view.palette, at.x, at.y, clip, how);
}

int VideoSurface::DrawSprite(Sprite& sprite, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                             std::uint32_t flags, std::int32_t /*flag*/) {
    return sprite.Draw(*this, x, y, clip, flags);
}

int ScreenVideo::DrawSpriteImage(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                                 std::uint8_t value) {
    const ScopedFrameView frame(sprite);
    if (frame.IsEmpty()) {
        return 0;
    }
    const SpriteFrameView& view = frame.Get();
    const ImageDraw how = SpriteFrameDraw(view, flags, value);
    const platform::Point at = PlaceSpriteFrame(view, x, y, how.flags);
    return spriteBuffer_.DrawImage(view.image, *view.palette, at.x, at.y, how);
}

int ScreenVideo::DrawSpriteImageUntinted(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                                         std::uint8_t value) {
    const ScopedFrameView frame(sprite);
    if (frame.IsEmpty()) {
        return 0;
    }
    const SpriteFrameView& view = frame.Get();
    ImageDraw how = SpriteFrameDraw(view, flags, value);
    // Cleared after the merge, since the sprite's own draw flags can bring the tint bit in even
    // when the caller did not ask for it.
    how.flags &= ~DrawFlagTint;
    const platform::Point at = PlaceSpriteFrame(view, x, y, how.flags);
    return spriteBuffer_.DrawImage(view.image, *view.palette, at.x, at.y, how);
}

std::int32_t DrawTransientSprites(TransientSpriteList& list, VideoSurface& surface,
                                  const platform::Rect& area) {
    const std::int64_t width = static_cast<std::int64_t>(area.right) - area.left;
    const std::int64_t height = static_cast<std::int64_t>(area.bottom) - area.top;
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const platform::Rect clip{0, 0, ClampToInt32(width), ClampToInt32(height)};
    std::int32_t drawn = 0;
    list.ForEach([&](TransientSprite& transient) {
        const platform::Point position = transient.GetPosition();
        // With area (100, 50, 300, 200), a sprite at (150, 120) with height 30 is drawn at (50,
        // 40) under the clip (0, 0, 200, 150).
        const std::int32_t x = ClampToInt32(static_cast<std::int64_t>(position.x) - area.left);
        const std::int32_t y =
            ClampToInt32(static_cast<std::int64_t>(position.y) - transient.GetHeight() - area.top);
        const std::uint32_t flags = transient.GetTranslucent() != 0 ? DrawFlagHalfTransparent : 0;
        // A sprite whose draw answers 0, for example because its frame is empty, is not counted.
        if (transient.GetSprite().Draw(surface, x, y, &clip, flags) != 0) {
            ++drawn;
        }
    });
    return drawn;
}

}  // namespace wf
