/*
 * Gathers glyphs, metrics and a palette through chained calls, and writes them as one font image:
 * header, glyph table, palette, pixels. The setters only store values; sorting, offsets and the
 * count checks are left to Build, so the calls may come in any order. BuildTestFont uses the same
 * calls to make a small font with predictable glyph sizes.
 */
#include "authoring/font_file_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "authoring/byte_image_writer.h"

namespace wf::authoring {

using font_format::FileHeader;
using font_format::GlyphRecord;

// BuildTestFont draws with indices 1 and 2 of this default palette, so its entries must keep their
// positions.
FontFileWriter::FontFileWriter() : palette_{0x000000, 0xFFFFFF, 0x808080} {}

FontFileWriter& FontFileWriter::Metrics(std::uint16_t lineHeight, std::uint16_t baseline) {
    lineHeight_ = lineHeight;
    baseline_ = baseline;
    return *this;
}

FontFileWriter& FontFileWriter::Colours(std::vector<Colour> palette) {
    palette_ = std::move(palette);
    return *this;
}

FontFileWriter& FontFileWriter::Glyph(FontGlyphSpec glyph) {
    glyphs_.push_back(std::move(glyph));
    return *this;
}

FontFileWriter& FontFileWriter::BlockGlyph(std::uint16_t code, std::uint8_t width, std::uint8_t height,
                                           std::uint8_t index, std::uint8_t spacing) {
    FontGlyphSpec glyph;
    glyph.code = code;
    // The sum is cut to 8 bits, so width plus spacing has to stay within 255.
    glyph.advance = static_cast<std::uint8_t>(width + spacing);
    glyph.width = width;
    glyph.height = height;
    glyph.pixels.assign(static_cast<std::size_t>(width) * height, index);
    return Glyph(std::move(glyph));
}

FontFileWriter& FontFileWriter::EmptyGlyph(std::uint16_t code, std::uint8_t advance) {
    FontGlyphSpec glyph;
    glyph.code = code;
    glyph.advance = advance;
    return Glyph(std::move(glyph));
}

FontFileWriter& FontFileWriter::DefaultGlyph(std::uint16_t code) {
    defaultCode_ = code;
    return *this;
}

std::vector<std::uint8_t> FontFileWriter::Build() const {
    // Sorts a copy, which leaves the glyphs in the order they were added. Glyphs with the same
    // code are all written, and the stable sort keeps them in that order.
    std::vector<FontGlyphSpec> glyphs = glyphs_;
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const FontGlyphSpec& a, const FontGlyphSpec& b) { return a.code < b.code; });

    std::vector<std::uint8_t> pixels;
    std::vector<GlyphRecord> records;
    for (const FontGlyphSpec& glyph : glyphs) {
        GlyphRecord record{};
        record.code = glyph.code;
        record.advance = glyph.advance;
        record.width = glyph.width;
        record.height = glyph.height;
        record.left = glyph.left;
        record.top = glyph.top;
        // Counted from the start of the pixel block, not of the file, and taken before this
        // glyph's pixels are added. After a first glyph of 40 pixels the second gets offset 40.
        record.pixelOffset = static_cast<std::uint32_t>(pixels.size());
        pixels.insert(pixels.end(), glyph.pixels.begin(), glyph.pixels.end());
        records.push_back(record);
    }

    // Checked before the casts to 16 bits below, where 65536 would turn into 0. A refused font
    // gives an empty vector.
    if (!FitsField(static_cast<std::int64_t>(records.size()), 0, 0xFFFF, "a font's glyph count") ||
        !FitsField(static_cast<std::int64_t>(palette_.size()), 0, 0xFFFF, "a font's palette count")) {
        return {};
    }
    FileHeader header{};
    std::memcpy(header.tag, font_format::Tag, sizeof header.tag);
    header.version = font_format::Version;
    header.lineHeight = lineHeight_;
    header.baseline = baseline_;
    header.glyphCount = static_cast<std::uint16_t>(records.size());
    header.paletteCount = static_cast<std::uint16_t>(palette_.size());
    header.defaultCode = defaultCode_;
    // The offsets follow the order in which the parts are appended below, so both must change
    // together. With three colours, the pixels start 12 bytes after the palette.
    header.glyphTableOffset = sizeof(FileHeader);
    header.paletteOffset =
        static_cast<std::uint32_t>(header.glyphTableOffset + records.size() * sizeof(GlyphRecord));
    header.pixelOffset =
        static_cast<std::uint32_t>(header.paletteOffset + palette_.size() * sizeof(std::uint32_t));
    header.pixelSize = static_cast<std::uint32_t>(pixels.size());

    ByteImageWriter image;
    image.Record(header);
    for (const GlyphRecord& record : records) {
        image.Record(record);
    }
    for (const Colour colour : palette_) {
        image.U32(colour);
    }
    image.Bytes(pixels.data(), pixels.size());
    return image.Image();
}

std::vector<std::uint8_t> BuildTestFont() {
    FontFileWriter font;
    font.Metrics(10, 8);
    for (std::uint16_t code = 33; code < 127; ++code) {
        std::uint8_t advance = 6;
        if (code == 'i' || code == '.') {
            advance = 2;
        } else if (code == 'W') {
            advance = 10;
        }
        // A glyph one pixel narrower than its advance, with a shaded last row.
        FontGlyphSpec glyph;
        glyph.code = code;
        glyph.advance = advance;
        glyph.width = static_cast<std::uint8_t>(advance - 1);
        glyph.height = 8;
        glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 1);
        // With an advance of 6 the glyph is 5 by 8: of its 40 pixels, the first 35 keep index 1
        // and the last 5 get index 2.
        std::fill(glyph.pixels.end() - glyph.width, glyph.pixels.end(), 2);
        font.Glyph(std::move(glyph));
    }
    // Added after the codes 33 to 126, but Build sorts it to the front of the table as code 32.
    font.EmptyGlyph(' ', 4);
    for (const std::uint16_t code : {0x82A0, 0x82A2, 0x88A0}) {
        // Each block is 13 pixels wide with a spacing of 1, so it advances by 14.
        font.BlockGlyph(code, 13, 10, 1, 1);
    }
    // '?' is code 63, which the loop above has given a glyph.
    font.DefaultGlyph('?');
    return font.Build();
}

}  // namespace wf::authoring
