#pragma once
// The sample's text glyphs: DejaVu Sans drawn by FreeType at a pixel size
// into the palette indices of the bitmap font format (0 transparent, 1 the
// ink, 2 and up lighter edge shades). Only the maker draws glyphs; the game
// reads the font file it makes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/indexed_image.h"
#include "maker_report.h"

namespace wf::maker {

struct RasterGlyph {
    std::uint16_t code = 0;
    std::uint8_t advance = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::int8_t left = 0;
    // Top row relative to the line's top.
    std::int8_t top = 0;
    std::vector<std::uint8_t> pixels;
};

struct GlyphSet {
    std::uint16_t lineHeight = 0;
    std::uint16_t baseline = 0;
    // Ink and shades: index 0 is transparent.
    std::vector<Colour> palette;
    // By ascending code.
    std::vector<RasterGlyph> glyphs;

    const RasterGlyph* Find(std::uint16_t code) const;
};

// Shades of an edge: the palette has 1 + ShadeCount + 1 entries.
inline constexpr int ShadeCount = 6;

// Where the font is looked for when no path is given.
std::filesystem::path FindSampleFontFile();

// Draws the printable codes 32..126 and 160..255 (Latin-1) at `pixelSize`.
// False, with one error, when FreeType cannot read the font.
bool RasterizeFont(const std::filesystem::path& fontFile, int pixelSize, Colour ink, GlyphSet& glyphs,
                   MakerReport& report);

}  // namespace wf::maker
