#pragma once

// Builds an area's search bitmap (a 4- or 8-bit BMP, one pixel per search
// cell) from ASCII art, one string a row, top row first.
//
// Each character names a terrain index: a hex digit 0-9, a-f (or A-F) that
// index, '.' terrain 1 (open ground), '#' terrain 0 (wall). An 8-bit bitmap
// holds the terrain in the high nibble and a cost modifier of 0 in the low
// one; `pixels` gives characters a raw pixel of their own (for modifiers).
// Rows shorter than the first are padded with '.'.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wf::authoring {

struct SearchArt {
    std::vector<std::string> rows;
    std::int32_t bitsPerPixel = 8;        // 4 or 8
    std::map<char, std::uint8_t> pixels;  // raw pixels of extra characters
};

// The pixel value of one character of the art (the raw pixel of the BMP).
std::uint8_t SearchArtPixel(const SearchArt& art, char symbol);
// The BMP image of the art.
std::vector<std::uint8_t> BuildSearchBitmap(const SearchArt& art);
// A width x height map of one character, for the large cases.
SearchArt FilledSearchArt(std::int32_t width, std::int32_t height, char symbol,
                          std::int32_t bitsPerPixel = 8);

}  // namespace wf::authoring
