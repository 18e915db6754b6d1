#pragma once
// How palette-indexed images, polygons and surface copies are drawn.
//
// The image-drawing flags share their bit values with the drawing-flags word
// that the game's drawing code hands through (blend 0x2, half transparency
// 0x8, tint 0x20000, grey 0x80000, warm 0x2000000); bits the video layer does
// not know are ignored, so a caller's whole flags word can be passed on.

#include <cstdint>

#include "engine/indexed_image.h"

namespace wf {

// Image drawing (`VideoSurface::DrawImage`, the sprite work buffer).
inline constexpr std::uint32_t DrawFlagColourKey = 0x1;  // index 0 leaves the pixel under it
inline constexpr std::uint32_t DrawFlagBlend = 0x2;      // mixed with what is under it at `ImageDraw::level`
inline constexpr std::uint32_t DrawFlagHalfTransparent = 0x8;  // the mean of the image and what is under it
inline constexpr std::uint32_t DrawFlagPlaced = 0x80;     // a work-buffer sprite is culled against its clip
inline constexpr std::uint32_t DrawFlagMirrorX = 0x4000;  // mirrored left to right
inline constexpr std::uint32_t DrawFlagMirrorY = 0x8000;  // mirrored top to bottom
inline constexpr std::uint32_t DrawFlagTint = 0x20000;    // every colour scaled by `ImageDraw::tint`
// Grey: every colour becomes its grey level v = (r + g + b) / 3. Warm: the
// same grey, which the tint colours when DrawFlagTint is set; without a tint
// it becomes the warm colour (v + 21, v, v - 32), each limited to 0 .. 255.
inline constexpr std::uint32_t DrawFlagGrey = 0x80000;
inline constexpr std::uint32_t DrawFlagWarm = 0x2000000;

struct ImageDraw {
    std::uint32_t flags = DrawFlagColourKey;
    Colour tint = 0xFFFFFF;  // with DrawFlagTint
    std::uint8_t level = 0;  // with DrawFlagBlend: 0 the image only, 255 what is under it only
    std::int32_t scale = 1;  // each image pixel drawn as scale x scale pixels (below 1 counts as 1)
};

// Surface-to-surface copies (`DisplayDevice::Blit`, `DisplayDevice::BlitScaled`).
inline constexpr std::uint32_t BlitSourceColourKey =
    0x1;  // source pixels equal to its colour key are skipped
inline constexpr std::uint32_t BlitMirrorLeftRight = 0x2;
inline constexpr std::uint32_t BlitMirrorTopBottom = 0x4;
inline constexpr std::uint32_t BlitWait = 0x10;  // accepted; memory copies never have to wait

// Polygon fill modes (`VideoSurface::FillPolygon`, `ScreenVideo::FillPolygonInSprite`).
inline constexpr std::int32_t PolygonFillOpaque = 0;
inline constexpr std::int32_t PolygonFillHalf = 2;      // half-transparent
inline constexpr std::int32_t PolygonFillStipple = 16;  // every other pixel, in a checkerboard

}  // namespace wf
