// The surface's mouse cursor: loading a sprite as the cursor and drawing it
// at the pointer.

#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"

namespace wf {

// Binds a sprite to a named resource and installs it as the surface's cursor, which the draw call
// then puts at the given point. A load that fails after binding leaves the earlier cursor and its
// shown flag as they were.
int VideoSurface::LoadCursorSprite(Sprite* sprite, const ResourceName& name, std::int32_t animated,
                                   std::int32_t frame) {
    if (sprite == nullptr) {
        return 0;
    }
    sprite->BindToName(name, 1, sprite->GetDoubleSize());
    if (sprite->GetDrawnImageSet() == nullptr || sprite->GetFrameCount(sprite->GetSequence()) == 0) {
        return 0;
    }
    SetCursorSprite(sprite, animated, frame);
    cursorShown = 1;
    return 1;
}

int VideoSurface::DrawCursor(std::int32_t x, std::int32_t y, const platform::Rect* clip) {
    if (cursorSprite_ == nullptr || cursorShown == 0) {
        return 0;
    }
    // A negative cursorFrame_ leaves the sprite on whatever frame it has reached.
    if (cursorFrame_ >= 0) {
        cursorSprite_->SetFrame(cursorFrame_);
    }
    return DrawSprite(*cursorSprite_, x, y, clip, DrawFlagColourKey | (cursorFlags & CursorDimmedFlags), 0) !=
                   0
               ? 1
               : 0;
}

}  // namespace wf
