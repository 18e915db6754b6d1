// The overlay rows: every form (the portable one, and the 256-bit one where
// the processor runs it) keeps the base pixel under a transparent index and
// shows the overlay's elsewhere, for any width, start and pitch, and writes
// nothing outside the rows.

#include "engine/overlay_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/indexed_image.h"
#include "engine/wide_rows.h"

namespace wf {
namespace {

// One way of drawing the rows, with a name that goes into the trace so that a failure tells which
// form drew wrongly.
struct Form {
    const char* name;
    OverlaidRowsFunction draw;
};

// The chosen form can be the same function as one of the others. It is listed all the same,
// because it is what ChooseOverlaidRows hands to its callers.
std::vector<Form> Forms() {
    std::vector<Form> forms = {{"portable", &DrawOverlaidRowsPortable}, {"chosen", ChooseOverlaidRows()}};
    // A null answer means that the wide form cannot be used here, so it is left out and never
    // called.
    if (OverlaidRowsFunction wide = Avx2OverlaidRows(); wide != nullptr) {
        forms.push_back({"avx2", wide});
    }
    return forms;
}

enum class Pattern { AllTransparent, NoneTransparent, Alternating, Scattered, HighIndices };

// Gives the index for one entry of the plane. The generator is passed by reference, so each draw
// moves it on and the entries must be filled in a fixed order to come out the same again.
std::uint8_t IndexAt(Pattern pattern, std::size_t at, std::mt19937& random) {
    switch (pattern) {
        case Pattern::AllTransparent:
            return TransparentIndex;
        case Pattern::NoneTransparent:
            // Runs from 1 to 255 and then starts again at 1, so 0 never appears.
            return static_cast<std::uint8_t>(1 + at % 255);
        case Pattern::Alternating:
            return at % 2 == 0 ? TransparentIndex : 7;
        case Pattern::Scattered:
            // About a third are transparent by choice, and a few more by chance, since the random
            // byte can take that value too.
            return random() % 3 == 0 ? TransparentIndex : static_cast<std::uint8_t>(random());
        case Pattern::HighIndices:
            // These values have the top bit set, which would show up a form that treats the index
            // as a signed byte.
            return at % 3 == 0 ? TransparentIndex : static_cast<std::uint8_t>(128 + at % 128);
    }
    return TransparentIndex;
}

TEST(OverlayRowTest, EveryFormKeepsTheBaseUnderTransparentIndicesOnly) {
    struct Case {
        std::int64_t width;
        std::int64_t height;
        std::int64_t start;  // entries from each plane's first entry (unaligned starts)
        Pattern pattern;
    };
    // The widths lie on both sides of 8 and 32, where a form that works in blocks has to finish
    // the rest of a row by itself. Width 0 must write nothing at all.
    const std::vector<Case> cases = {
        {0, 2, 0, Pattern::Scattered},        {1, 1, 0, Pattern::NoneTransparent},
        {7, 2, 1, Pattern::Scattered},        {8, 3, 0, Pattern::Alternating},
        {9, 2, 3, Pattern::Scattered},        {31, 2, 2, Pattern::HighIndices},
        {32, 2, 0, Pattern::Scattered},       {33, 3, 1, Pattern::Scattered},
        {40, 1, 5, Pattern::AllTransparent},  {64, 64, 0, Pattern::Scattered},
        {64, 4, 0, Pattern::NoneTransparent}, {71, 3, 3, Pattern::HighIndices},
    };
    constexpr Pixel Untouched = 0xDEADBEEFu;
    for (const Form& form : Forms()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.name) + " width " + std::to_string(c.width) + " height " +
                         std::to_string(c.height) + " start " + std::to_string(c.start));
            // Each plane has its own pitch, wider than the rows.
            const std::int64_t outPitch = c.start + c.width + 5;
            // For width 33 and start 1 the pitches are 39, 37, 43 and 35 for out, base, over and
            // indices. A form that mixes two of them up reads or writes the wrong place from the
            // second row on.
            const std::int64_t basePitch = c.start + c.width + 3;
            const std::int64_t overPitch = c.start + c.width + 9;
            const std::int64_t indicesPitch = c.start + c.width + 1;
            const auto planeSize = [&](std::int64_t pitch) {
                return static_cast<std::size_t>(pitch * c.height);
            };
            // The seed depends on the case and not on the form, so every form gets the same
            // planes.
            std::mt19937 random(static_cast<std::uint32_t>(c.width * 31 + c.start));
            std::vector<Pixel> out(planeSize(outPitch), Untouched);
            std::vector<Pixel> base(planeSize(basePitch));
            std::vector<Pixel> over(planeSize(overPitch));
            std::vector<std::uint8_t> indices(planeSize(indicesPitch));
            for (Pixel& pixel : base) {
                pixel = static_cast<Pixel>(random());
            }
            for (Pixel& pixel : over) {
                pixel = static_cast<Pixel>(random());
            }
            for (std::size_t i = 0; i < indices.size(); ++i) {
                indices[i] = IndexAt(c.pattern, i, random);
            }

            // Only the first pointers are moved by the start. The pitches stay whole, because the
            // next row begins one full pitch further on.
            OverlaidRows rows;
            rows.out = out.data() + c.start;
            rows.outPitch = outPitch;
            rows.base = base.data() + c.start;
            rows.basePitch = basePitch;
            rows.over = over.data() + c.start;
            rows.overPitch = overPitch;
            rows.indices = indices.data() + c.start;
            rows.indicesPitch = indicesPitch;
            rows.width = c.width;
            rows.height = c.height;
            form.draw(rows);

            std::int64_t wrong = 0;
            for (std::int64_t y = 0; y < c.height; ++y) {
                // Goes over the full pitch, so the entries before the start and the five after the
                // row are checked for stray writes too.
                for (std::int64_t x = 0; x < outPitch; ++x) {
                    const Pixel shown = out[static_cast<std::size_t>(y * outPitch + x)];
                    Pixel expected = Untouched;
                    if (x >= c.start && x < c.start + c.width) {
                        // Each plane is shifted by the same start, so one column number fits all
                        // of them and only the pitch differs.
                        const std::int64_t column = x;
                        const bool seeThrough =
                            indices[static_cast<std::size_t>(y * indicesPitch + column)] == TransparentIndex;
                        expected = seeThrough ? base[static_cast<std::size_t>(y * basePitch + column)]
                                              : over[static_cast<std::size_t>(y * overPitch + column)];
                    }
                    wrong += shown != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels that differ from the per-pixel select";
        }
    }
}

TEST(OverlayRowTest, WithTheWideRowsTurnedOffThePortableFormIsChosen) {
    SetWideRowsAllowed(false);
    EXPECT_EQ(ChooseOverlaidRows(), &DrawOverlaidRowsPortable);
    // The setting outlasts the call, so it has to be turned on again for whatever runs next. The
    // check above is an EXPECT, which lets the test reach this line even when it fails.
    SetWideRowsAllowed(true);
    const OverlaidRowsFunction wide = Avx2OverlaidRows();
    EXPECT_EQ(ChooseOverlaidRows(), wide != nullptr ? wide : &DrawOverlaidRowsPortable);
}

}  // namespace
}  // namespace wf
