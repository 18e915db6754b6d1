#pragma once
// How a sprite's frame is placed and drawn, shared by the sprite drawing
// calls (VideoSurface::DrawSprite, ScreenVideo::DrawSpriteImage, the cursor)
// and by the drawing of the self-ending trail and debris sprites.
//
// Placement: a frame drawn at the point (x, y) has its top-left corner at
// (x - hotSpot.x x scale, y - hotSpot.y x scale), each stored pixel drawn as
// scale x scale pixels. Mirrored left to right (DrawFlagMirrorX) the frame
// turns about its hot spot, so its left edge is at x - (width - hotSpot.x) x
// scale; top to bottom (DrawFlagMirrorY) likewise.
//
// Drawing: index 0 is always transparent; the flags word is the caller's
// with the sprite's own draw flags added (SpriteFrameView::drawFlags), and
// the sprite's tint applies when that word has DrawFlagTint.

#include <cstdint>

#include "engine/draw_flags.h"
#include "engine/sprite.h"
#include "platform/rect.h"

namespace wf {

class TransientSpriteList;
class VideoSurface;

// The top-left corner of the frame drawn at (x, y) with these flags.
platform::Point PlaceSpriteFrame(const SpriteFrameView& view, std::int32_t x, std::int32_t y,
                                 std::uint32_t flags);
// The image draw of the frame with the caller's flags; `level` is the blend
// level for DrawFlagBlend.
ImageDraw SpriteFrameDraw(const SpriteFrameView& view, std::uint32_t flags, std::uint8_t level);

// Draws the trail and debris sprites of a list on a surface. `area` is the
// part of the area (area pixels) whose top-left corner is at the frame's
// top-left; drawing stays inside it. Each sprite's frame is drawn at its
// position raised by its height (y - height); a translucent one is mixed
// half with what is under it. Answers the number of sprites drawn.
std::int32_t DrawTransientSprites(TransientSpriteList& list, VideoSurface& surface,
                                  const platform::Rect& area);

}  // namespace wf
