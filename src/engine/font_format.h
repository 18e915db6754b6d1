#pragma once
// The layout of a font file (resource type 1030, extension fnt), shared by
// the reader (font_face.cpp) and the file writer (authoring/font_file_writer.h), so that
// a change of the format breaks both together. docs/formats.md describes it.
//
// A file is a header, a table of glyph records sorted by character code, a
// palette and a block of pixels (one byte per pixel, 0 transparent). All
// numbers are little-endian.
#include <cstddef>
#include <cstdint>

namespace wf::font_format {

inline constexpr char Tag[4] = {'W', 'F', 'N', 'T'};
inline constexpr std::uint16_t Version = 1;

// Limits a file must keep; a file that breaks one is refused whole.
inline constexpr std::size_t MaxFileSize = 4u << 20;
inline constexpr std::uint16_t MaxGlyphCount = 8192;
inline constexpr std::uint16_t MinPaletteCount = 2;
inline constexpr std::uint16_t MaxPaletteCount = 256;
// The sum of width x height over all glyphs (glyphs may share pixels).
inline constexpr std::uint32_t MaxGlyphPixels = 1u << 22;
// Codes below this are single-byte characters; from it up, a two-byte
// character written as (lead byte << 8) | second byte.
inline constexpr std::uint16_t FirstDoubleByteCode = 0x100;
// The default-glyph field's value for "none".
inline constexpr std::uint16_t NoDefaultGlyph = 0xFFFF;

#pragma pack(push, 1)
struct FileHeader {
    char tag[4];                     // "WFNT"
    std::uint16_t version;           // 1
    std::uint16_t lineHeight;        // 1..255 pixels from one line's top to the next
    std::uint16_t baseline;          // 0..lineHeight: pixels from a line's top to its baseline
    std::uint16_t glyphCount;        // 0..MaxGlyphCount
    std::uint16_t paletteCount;      // MinPaletteCount..MaxPaletteCount
    std::uint16_t defaultCode;       // drawn for characters without a glyph; NoDefaultGlyph: none
    std::uint32_t glyphTableOffset;  // glyphCount records
    std::uint32_t paletteOffset;     // paletteCount colours 0x00BBGGRR
    std::uint32_t pixelOffset;       // the pixel block
    std::uint32_t pixelSize;         // its size in bytes
};

struct GlyphRecord {
    std::uint16_t code;         // ascending, no two alike
    std::uint8_t advance;       // pen advance in pixels
    std::uint8_t width;         // image width, 0 for a glyph that draws nothing
    std::uint8_t height;        // image height, 0 likewise
    std::int8_t left;           // image left edge relative to the pen
    std::int8_t top;            // image top row relative to the line's top
    std::uint8_t reserved;      // 0
    std::uint32_t pixelOffset;  // offset of width x height bytes within the pixel block
};
#pragma pack(pop)

static_assert(sizeof(FileHeader) == 32);
static_assert(sizeof(GlyphRecord) == 12);

}  // namespace wf::font_format
