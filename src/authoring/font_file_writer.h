#pragma once
// Builds font file images (resource type 1030) through the same layout
// structs the reader uses (engine/font_format.h). Tests that need a damaged file patch the built
// image at the offsets of those structs.
#include <cstdint>
#include <vector>

#include "engine/font_format.h"
#include "engine/indexed_image.h"

namespace wf::authoring {

struct FontGlyphSpec {
    std::uint16_t code = 0;
    std::uint8_t advance = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::int8_t left = 0;
    std::int8_t top = 0;
    std::vector<std::uint8_t> pixels;  // width x height, row by row
};

class FontFileWriter {
public:
    FontFileWriter();

    FontFileWriter& Metrics(std::uint16_t lineHeight, std::uint16_t baseline);
    // The palette; entry 0 stands for transparent.
    FontFileWriter& Colours(std::vector<Colour> palette);
    // A glyph; codes may be added in any order (the image is written sorted).
    FontFileWriter& Glyph(FontGlyphSpec glyph);
    // A glyph that fills `width` x `height` pixels with `index`, its top at
    // the line's top and its advance its width plus `spacing`.
    FontFileWriter& BlockGlyph(std::uint16_t code, std::uint8_t width, std::uint8_t height,
                               std::uint8_t index = 1, std::uint8_t spacing = 0);
    // A glyph that advances but draws nothing (a blank).
    FontFileWriter& EmptyGlyph(std::uint16_t code, std::uint8_t advance);
    FontFileWriter& DefaultGlyph(std::uint16_t code);

    std::vector<std::uint8_t> Build() const;

private:
    std::uint16_t lineHeight_ = 10;
    std::uint16_t baseline_ = 8;
    std::uint16_t defaultCode_ = font_format::NoDefaultGlyph;
    std::vector<Colour> palette_;
    std::vector<FontGlyphSpec> glyphs_;
};

// The font the text tests measure with (line height 10, baseline 8, three
// colours): every printable ASCII character advances 6 pixels except the
// blank (4, no image), 'i' and '.' (2) and 'W' (10); each image is one
// pixel narrower than the advance and 8 rows high, the last row of index 2
// and the others of index 1; the two-byte characters
// 0x82A0, 0x82A2 and 0x88A0 advance 14 (a block of 13 x 10 pixels of
// index 1). Characters without a glyph draw as '?'.
std::vector<std::uint8_t> BuildTestFont();

}  // namespace wf::authoring
