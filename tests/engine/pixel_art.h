#pragma once

// Golden-pixel helpers of the drawing tests: surfaces read and painted as
// ASCII art, palette-indexed images written as ASCII art, and a small test
// palette.
//
// Art legend (pixels): '.' black, 'R' red, 'G' green, 'B' blue, 'W' white,
// 'Y' yellow, 'g' grey 0x808080, 'r' dark red 0x7F0000, '~' the work
// buffer's mask pixel; '?' stands for any other value.
// Image art: '.' is index 0 (transparent when colour-keyed), '1' to '9' the
// indices 1 to 9.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "engine/raster.h"
#include "engine/video_surface.h"
#include "platform/rect.h"

namespace wf::test {

inline constexpr Colour Red = 0x0000FF;
inline constexpr Colour Green = 0x00FF00;
inline constexpr Colour Blue = 0xFF0000;
inline constexpr Colour White = 0xFFFFFF;
inline constexpr Colour Yellow = 0x00FFFF;
inline constexpr Colour Grey = 0x808080;

char PixelChar(Pixel pixel);
Pixel CharPixel(char c);

std::vector<std::string> Art(const PixelCanvas& canvas);
std::vector<std::string> Art(const VideoSurface& surface);
void Paint(VideoSurface& surface, const std::vector<std::string>& art);
// A surface of the art's size painted with it.
std::unique_ptr<VideoSurface> SurfaceFromArt(const std::vector<std::string>& art);
// A w x h surface filled with one character's pixel.
std::unique_ptr<VideoSurface> BlankSurface(std::int32_t width, std::int32_t height, char fill = '.');
std::vector<std::string> BlankArt(std::int32_t width, std::int32_t height, char fill = '.');

struct IndexedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> pixels;
    IndexedImageView View() const { return IndexedImageView{pixels.data(), width, height, pitch}; }
};
// Rows of the art; `extraPitch` bytes of junk (index 9) end every row.
IndexedImage ImageFromArt(const std::vector<std::string>& rows, std::int32_t extraPitch = 0);

// 1 red, 2 green, 3 blue, 4 white, 5 grey, 6 yellow, 7 dark red; the others
// black (0 is black too, so an opaque draw of index 0 shows as '.').
Palette TestPalette();

}  // namespace wf::test
