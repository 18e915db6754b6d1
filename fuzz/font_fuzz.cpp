// Reads arbitrary bytes as a font file in both sizes; a face that is read
// must answer glyph images inside its own pixels, and laying out and
// wrapping a text with it (the input itself, as bytes of a single- and of a
// double-byte code page) must keep the layout's invariants.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font.h"
#include "engine/font_face.h"
#include "engine/text_layout.h"
#include "fuzz_support.h"

namespace {

// Reads each pixel of the sampled glyphs through At, so a glyph image that reaches past its data
// shows up here, and traps on an index that the face's palette lacks.
void CheckFace(const wf::FontFace& face) {
    std::uint32_t sum = 0;
    // Codes 0 to 511 are all tried, then one in 97 (512, 609, 706...) to keep an input fast. The
    // counter is 32 bits wide because a 16-bit one would wrap before reaching 0x10000 and never
    // end the loop.
    for (std::uint32_t code = 0; code < 0x10000; code += (code < 512 ? 1 : 97)) {
        const wf::FontGlyph* glyph = face.GlyphFor(static_cast<std::uint16_t>(code));
        if (glyph == nullptr || glyph->image.IsEmpty()) {
            continue;
        }
        for (std::int32_t y = 0; y < glyph->image.height; ++y) {
            for (std::int32_t x = 0; x < glyph->image.width; ++x) {
                const std::uint8_t index = glyph->image.At(x, y);
                if (index >= face.GetPaletteCount()) {
                    __builtin_trap();
                }
                sum += index;
            }
        }
    }
    // The volatile store keeps the sum in use, so the compiler can't discard it as dead.
    volatile std::uint32_t sink = sum;
    (void)sink;
}

void CheckLayout(const wf::Font& font, std::string_view text) {
    std::vector<wf::GlyphPlacement> placements;
    // Placing the glyphs and measuring the text must agree on the width.
    if (font.LayoutText(text, 3, 20, placements) != font.GetTextWidth(text, 1)) {
        __builtin_trap();
    }
    std::vector<std::string> lines(4);
    const int count = wf::WrapText(font, text, 40, 4, lines, 0, 1, 1, wf::NoTargetWidth);
    // Only an empty text may give no lines; the upper bound is the line limit passed in, which is
    // also the size of the vector.
    if (count < 0 || count > 4 || (count == 0 && !text.empty())) {
        __builtin_trap();
    }
    const int even = wf::WrapText(font, text, 40, 4, lines, 0, 1, 1, 25);
    const int characters = wf::WrapText(font, text, 7, 4, lines, 0, 0, 0, wf::NoTargetWidth);
    if (even < 0 || even > 4 || characters < 0 || characters > 4) {
        __builtin_trap();
    }
    // These calls edit the string in place, so they get a copy: the view points into the fuzzer's
    // own input.
    std::string prepared(text);
    wf::PrepareDisplayText(prepared);
    wf::CleanDisplayText(prepared);
    wf::ReverseText(prepared);
    wf::FindFirstOfChars(text, " \n", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    for (const bool doubleSize : {false, true}) {
        wf::FontReadResult result = wf::FontReadResult::Ok;
        std::shared_ptr<const wf::FontFace> face = wf::FontFace::Read(bytes, doubleSize, &result);
        // A face comes back exactly when the result is Ok.
        if ((face != nullptr) != (result == wf::FontReadResult::Ok)) {
            __builtin_trap();
        }
        if (!face) {
            continue;
        }
        CheckFace(*face);
        wf::Font font;
        font.SetFace(face);
        font.SetColors(0xFFFFFF, 0x202020, 0);
        font.GetPalette();
        for (const bool doubleByte : {false, true}) {
            wf::fuzz::UseTextMode(doubleByte, 932);
            CheckLayout(font, text);
        }
    }
    // The text mode is process-wide and the loop leaves it double-byte; resetting it keeps one
    // input from affecting the next.
    wf::fuzz::UseTextMode(false, 932);
    return 0;
}
