#pragma once
// The glyphs and metrics of one font file, read and checked once: what a
// Font measures and lays out with. A face owns its pixels; the glyph images
// it answers stay valid as long as the face does.
//
// Read checks every count and offset of the file against the bytes there
// (docs/formats.md, "Fonts") and refuses a file that breaks any rule, so a
// face that exists is sound. In double size every metric is doubled and
// each pixel becomes 2 x 2.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/indexed_image.h"

namespace wf {

enum class FontReadResult {
    Ok,
    TooLarge,   // larger than the format allows
    Truncated,  // shorter than its header
    BadTag,     // not "WFNT"
    BadVersion,
    BadMetrics,     // line height 0 or above 255, baseline below the line
    BadGlyphTable,  // table outside the file, codes not ascending, too many glyphs, unknown default
    BadPalette,     // palette outside the file or its count out of range
    BadPixels,      // pixel block outside the file, a glyph outside the block, an index beyond the palette
};

// A text naming the result, for log lines.
const char* DescribeFontReadResult(FontReadResult result);

struct FontGlyph {
    std::uint16_t code = 0;
    std::int32_t advance = 0;
    std::int32_t left = 0;  // image left edge relative to the pen
    std::int32_t top = 0;   // image top row relative to the line's top
    IndexedImageView image;
};

class FontFace {
public:
    // The face of a font file image, or null (with the reason in `result`
    // when it is given).
    static std::unique_ptr<FontFace> Read(std::span<const std::uint8_t> bytes, bool doubleSize,
                                          FontReadResult* result = nullptr);
    // Not copied: the glyph images point into the face's own pixels.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    std::int32_t GetLineHeight() const { return lineHeight_; }
    std::int32_t GetBaseline() const { return baseline_; }
    bool IsDoubleSize() const { return doubleSize_; }

    // The glyph of a character code, else the default glyph, else null.
    const FontGlyph* GlyphFor(std::uint16_t code) const;
    // Its advance (0 for a character without glyph and without default).
    std::int32_t AdvanceOf(std::uint16_t code) const {
        if (code < 256) {
            return singleByteAdvances_[code];
        }
        const FontGlyph* glyph = GlyphFor(code);
        return glyph ? glyph->advance : 0;
    }

    std::size_t GetGlyphCount() const { return glyphs_.size(); }
    // The colours the file gives its ink indices (entry 0 unused: transparent).
    const Palette& GetPalette() const { return palette_; }
    std::int32_t GetPaletteCount() const { return paletteCount_; }

private:
    FontFace() = default;
    const FontGlyph* FindExact(std::uint16_t code) const;

    std::int32_t lineHeight_ = 0;
    std::int32_t baseline_ = 0;
    bool doubleSize_ = false;
    std::vector<FontGlyph> glyphs_;  // ascending by code
    const FontGlyph* defaultGlyph_ = nullptr;
    std::array<std::int32_t, 256> singleByteAdvances_{};
    Palette palette_;
    std::int32_t paletteCount_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace wf
