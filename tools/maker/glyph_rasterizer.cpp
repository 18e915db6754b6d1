/*
 * Loads one font face through FreeType and turns its Latin-1 characters into a GlyphSet of small
 * palette pictures. RasterizeFont opens the face, sets the size, derives the line metrics from it,
 * fills the palette, and then renders code after code, passing each grey pixel through ShadeOf.
 * The codes are visited in rising order, and the binary search in GlyphSet::Find depends on that.
 * The palette and ShadeOf share ShadeCount, so the two must change together.
 */
#include "glyph_rasterizer.h"

#include <ft2build.h>

#include <algorithm>
#include FT_FREETYPE_H

namespace wf::maker {
namespace {

// FreeType's library and face, released on every path.
class FreeTypeFace {
public:
    // Both handles start null, so a failed Open still leaves the destructor able to release just
    // what was obtained.
    FreeTypeFace() = default;
    ~FreeTypeFace() {
        // The face goes first because it belongs to the library and is invalid once the library is
        // gone.
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    // A copy would hold the same handles and release them a second time.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool Open(const std::filesystem::path& file) {
        return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, file.c_str(), 0, &face_) == 0;
    }
    FT_Face Face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Maps FreeType's 0..255 coverage to a palette index: below 40 is transparent, 200 and up is full
// ink. Between them, 199 gives step 0 and index 2, 120 gives 80 * 6 / 160 = 3 and index 5.
std::uint8_t ShadeOf(std::uint8_t coverage) {
    if (coverage < 40) {
        return 0;
    }
    if (coverage >= 200) {
        return 1;
    }
    // Lighter coverage, higher index: 2 the darkest edge, 1 + ShadeCount the lightest.
    const int step = (200 - coverage) * ShadeCount / 160;
    // Coverage 40 gives step 6, one past the last shade; the minimum brings it back to 5, index 7.
    return static_cast<std::uint8_t>(2 + std::min(step, ShadeCount - 1));
}

}  // namespace

// lower_bound stops at the first code not below the wanted one, which may be a larger code or the
// end, hence both tests.
const RasterGlyph* GlyphSet::Find(std::uint16_t code) const {
    const auto found =
        std::lower_bound(glyphs.begin(), glyphs.end(), code,
                         [](const RasterGlyph& glyph, std::uint16_t c) { return glyph.code < c; });
    return found != glyphs.end() && found->code == code ? &*found : nullptr;
}

std::filesystem::path FindSampleFontFile() {
    for (const char* candidate :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
          "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        // The error_code overload keeps an unreadable path from throwing; it just counts as not
        // found.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return {};
}

bool RasterizeFont(const std::filesystem::path& fontFile, int pixelSize, Colour ink, GlyphSet& glyphs,
                   MakerReport& report) {
    glyphs = GlyphSet{};
    FreeTypeFace face;
    if (fontFile.empty() || !face.Open(fontFile)) {
        report.Error(fontFile.empty() ? std::string("DejaVuSans.ttf") : fontFile.string(), 0,
                     "the sample's font cannot be read (install fonts-dejavu-core)");
        return false;
    }
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face.Face(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        report.Error(fontFile.string(), 0, "the font has no size " + std::to_string(pixelSize));
        return false;
    }
    const FT_Size_Metrics& metrics = face.Face()->size->metrics;
    // FreeType metrics are in 64ths of a pixel; adding 63 rounds up, so 928 (14.5 pixels) becomes
    // 15. The descender is negative below the baseline, hence the sign change.
    const int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-metrics.descender + 63) >> 6);
    // Capping the baseline at 200 also keeps the lower bound of the next clamp below its upper
    // bound of 255.
    glyphs.baseline = static_cast<std::uint16_t>(std::clamp(ascender, 1, 200));
    glyphs.lineHeight =
        static_cast<std::uint16_t>(std::clamp(ascender + descender + 1, glyphs.baseline + 1, 255));

    // Ink, then shades that fade towards a dark edge colour.
    glyphs.palette.push_back(0);
    glyphs.palette.push_back(ink);
    for (int shade = 0; shade < ShadeCount; ++shade) {
        // The share of ink kept falls from 86 percent at shade 0 to 15 percent at shade 5.
        const int keep = 100 - (shade + 1) * 100 / (ShadeCount + 1);
        glyphs.palette.push_back(MakeColour(static_cast<std::uint8_t>(RedOf(ink) * keep / 100),
                                            static_cast<std::uint8_t>(GreenOf(ink) * keep / 100),
                                            static_cast<std::uint8_t>(BlueOf(ink) * keep / 100)));
    }
    glyphs.palette.push_back(0);  // the second colour's place, dark

    for (int code = 32; code <= 255; ++code) {
        if (code > 126 && code < 160) {
            continue;
        }
        if (FT_Load_Char(face.Face(), static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face.Face()->glyph;
        // A character without a usable bitmap, such as the space, is still stored with its advance
        // and zero size, so text keeps its gaps.
        RasterGlyph glyph;
        glyph.code = static_cast<std::uint16_t>(code);
        glyph.advance =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 0, 255));
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
            bitmap.width <= 255 && bitmap.rows <= 255) {
            glyph.width = static_cast<std::uint8_t>(bitmap.width);
            glyph.height = static_cast<std::uint8_t>(bitmap.rows);
            glyph.left = static_cast<std::int8_t>(std::clamp(slot->bitmap_left, -128, 127));
            // bitmap_top counts upwards from the baseline, while top counts down from the line's
            // top: ascender 15 and bitmap_top 11 give 4.
            glyph.top = static_cast<std::int8_t>(std::clamp(ascender - slot->bitmap_top, -128, 127));
            glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // Rows are pitch bytes apart, which can be more than the width; the stored pixels
                // are packed without padding.
                const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    glyph.pixels[row * glyph.width + column] = ShadeOf(source[column]);
                }
            }
        }
        glyphs.glyphs.push_back(std::move(glyph));
    }
    if (glyphs.glyphs.empty()) {
        report.Error(fontFile.string(), 0, "the font gave no glyphs");
        return false;
    }
    return true;
}

}  // namespace wf::maker
