#pragma once
// The pixels of the engine's memory surfaces: 32 bits each, 0x00RRGGBB (the
// layout of SDL_PIXELFORMAT_XRGB8888), so that a frame reaches the window
// without conversion. Callers hold colours as `Colour` (0x00BBGGRR); the
// drawing code turns them into pixels.

#include <cstdint>

#include "engine/indexed_image.h"

namespace wf {

using Pixel = std::uint32_t;

// The native conversion of a colour into a pixel (its top byte is dropped).
constexpr Pixel ToPixel(Colour colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
constexpr Colour ToColour(Pixel pixel) {
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

// The pixel layout a surface reports (the movie decoder builds its colour
// tables from the masks).
struct PixelFormat {
    std::int32_t bitsPerPixel = 32;
    std::uint32_t redMask = 0x00FF0000u;
    std::uint32_t greenMask = 0x0000FF00u;
    std::uint32_t blueMask = 0x000000FFu;
};

// A value that no drawing produces (drawn pixels keep the top byte 0): the
// transparent pixel of the sprite work buffer.
inline constexpr Pixel MaskPixel = 0xFF000000u;

// The exact mean of two pixels, channel by channel (rounded down).
constexpr Pixel HalfBlend(Pixel a, Pixel b) {
    return (a & b & 0x00FFFFFFu) + (((a ^ b) & 0x00FEFEFEu) >> 1);
}

// Mixes `source` over `under`: level 0 keeps the source, 255 keeps what was
// under it.
constexpr Pixel LevelBlend(Pixel source, Pixel under, std::uint8_t level) {
    const std::uint32_t weight = level + (level >> 7u);  // 0 .. 256
    const std::uint32_t keep = 256u - weight;
    const std::uint32_t redBlue = ((source & 0x00FF00FFu) * keep + (under & 0x00FF00FFu) * weight) >> 8u;
    const std::uint32_t green = ((source & 0x0000FF00u) * keep + (under & 0x0000FF00u) * weight) >> 8u;
    return (redBlue & 0x00FF00FFu) | (green & 0x0000FF00u);
}

// Each channel of `pixel` scaled by the same channel of `tint` (255 keeps
// it, 0 makes it 0).
constexpr Pixel TintPixel(Pixel pixel, Pixel tint) {
    const auto scale = [](std::uint32_t value, std::uint32_t by) { return (value * (by + 1u)) >> 8u; };
    return (scale((pixel >> 16) & 0xFFu, (tint >> 16) & 0xFFu) << 16) |
           (scale((pixel >> 8) & 0xFFu, (tint >> 8) & 0xFFu) << 8) | scale(pixel & 0xFFu, tint & 0xFFu);
}

// Each channel halved (the fog darkening of a sprite).
constexpr Pixel DarkenPixel(Pixel pixel) {
    return (pixel & 0x00FEFEFEu) >> 1;
}

}  // namespace wf
