#pragma once
// Images as the drawing code receives them: a view of the palette-indexed
// pixels of one sprite frame, tile, picture or glyph, and the palette that
// turns its indices into colours; or a view of full-colour pixels. The
// images own their bytes; a view is valid while its owner holds them
// (between the owner's demand and release).
#include <array>
#include <cstdint>

namespace wf {

// A colour as the game's data and callers give it: 0x00BBGGRR, red in the
// lowest byte.
using Colour = std::uint32_t;

constexpr Colour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
constexpr std::uint8_t RedOf(Colour colour) {
    return static_cast<std::uint8_t>(colour);
}
constexpr std::uint8_t GreenOf(Colour colour) {
    return static_cast<std::uint8_t>(colour >> 8);
}
constexpr std::uint8_t BlueOf(Colour colour) {
    return static_cast<std::uint8_t>(colour >> 16);
}

struct Palette {
    std::array<Colour, 256> entries{};
};

// Index 0 is the transparent index of colour-keyed drawing.
inline constexpr std::uint8_t TransparentIndex = 0;

struct IndexedImageView {
    const std::uint8_t* pixels = nullptr;  // row by row, top row first
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;  // bytes from one row to the next, at least width

    bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    std::uint8_t At(std::int32_t x, std::int32_t y) const { return pixels[y * pitch + x]; }
};

// A view of the pixels of a picture in full colour (a 24-bit bitmap): one
// Colour (0x00BBGGRR) per pixel.
struct ColourImageView {
    const Colour* pixels = nullptr;  // row by row, top row first
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;  // pixels (not bytes) from one row to the next, at least width

    bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    Colour At(std::int32_t x, std::int32_t y) const { return pixels[y * pitch + x]; }
};

}  // namespace wf
