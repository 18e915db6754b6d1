// The covered rows: every form gives the pixels of the step-by-step way
// (the rows copied, each piece laid over the copy colour-keyed and read
// forwards or from its far end, the fill over everything, the result copied
// onto the output opaque or keyed, over the output or over a picture under
// it covered alike), for any width, pitch and reading, and writes nothing
// outside the rows.

#include "engine/covered_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace wf {
namespace {

constexpr Pixel PieceKey = 0x00FF00FFu;
constexpr Pixel Untouched = 0xDEADBEEFu;

struct Form {
    const char* name;
    CoveredRowsFunction draw;
};

std::vector<Form> Forms() {
    std::vector<Form> forms = {{"portable", &DrawCoveredRowsPortable}, {"chosen", &DrawCoveredRows}};
    if (CoveredRowsFunction wide = Avx2CoveredRows(); wide != nullptr) {
        forms.push_back({"avx2", wide});
    }
    return forms;
}

enum class Way { None, Forwards, Backwards };

// A piece plane of `side` x `side` pixels, about a third of them the key.
std::vector<Pixel> PiecePlane(std::int64_t side, std::mt19937& random) {
    std::vector<Pixel> plane(static_cast<std::size_t>(side * side));
    for (Pixel& pixel : plane) {
        pixel = random() % 3 == 0 ? PieceKey : static_cast<Pixel>(random() & 0xFFFFFF);
    }
    return plane;
}

// The rows' view of a piece plane read the given way; mirrored rows start
// at the plane's far corner.
CoveringPiece PieceOver(const std::vector<Pixel>& plane, std::int64_t side, Way way, bool climbing) {
    if (way == Way::None) {
        return {};
    }
    const std::int64_t column = way == Way::Backwards ? side - 1 : 0;
    const std::int64_t row = climbing ? side - 1 : 0;
    return {plane.data() + row * side + column, climbing ? -side : side, way == Way::Backwards ? -1 : 1};
}

// The piece pixel laid over entry (row, i).
Pixel PieceAt(const std::vector<Pixel>& plane, std::int64_t side, Way way, bool climbing, std::int64_t row,
              std::int64_t i) {
    const std::int64_t column = way == Way::Backwards ? side - 1 - i : i;
    const std::int64_t planeRow = climbing ? side - 1 - row : row;
    return plane[static_cast<std::size_t>(planeRow * side + column)];
}

TEST(CoveredRowsTest, EveryFormGivesThePixelsOfTheStepByStepWay) {
    struct Case {
        std::int64_t width;
        std::int64_t height;
        Way first;
        Way second;
        bool climbing;  // the pieces' rows read from the bottom up
        bool filled;
        bool keyed;
        // Keyed over a picture under the rows, which goes down with the same
        // cover first, rather than over what the output holds.
        bool overUnder = false;
    };
    const std::vector<Case> cases = {
        {0, 2, Way::Forwards, Way::None, false, false, false},
        {1, 1, Way::Forwards, Way::Forwards, false, false, false},
        {7, 3, Way::Backwards, Way::None, true, false, false},
        {8, 2, Way::None, Way::Forwards, false, false, true},
        {9, 4, Way::Forwards, Way::Backwards, true, false, false},
        {31, 3, Way::Backwards, Way::Backwards, false, false, true},
        {32, 32, Way::Forwards, Way::None, false, false, false},
        {32, 32, Way::None, Way::Backwards, true, false, false},
        {32, 5, Way::Forwards, Way::Forwards, true, false, true},
        {33, 2, Way::None, Way::None, false, false, false},
        // A tile's whole row (64) as a plain copy, and covered and keyed.
        {64, 3, Way::None, Way::None, false, false, false},
        {64, 4, Way::Backwards, Way::Forwards, true, false, true},
        {64, 2, Way::Forwards, Way::Backwards, false, false, true, true},
        {65, 2, Way::Forwards, Way::None, false, false, false},
        {17, 3, Way::None, Way::None, false, false, true},
        {32, 6, Way::Forwards, Way::Forwards, false, true, false},
        {13, 2, Way::Backwards, Way::None, false, true, true},
        {1, 2, Way::None, Way::None, false, false, true, true},
        {7, 3, Way::Forwards, Way::None, false, false, true, true},
        {8, 2, Way::Backwards, Way::Forwards, true, false, true, true},
        {9, 4, Way::Forwards, Way::Backwards, false, false, true, true},
        {32, 32, Way::Forwards, Way::Forwards, true, false, true, true},
        {33, 3, Way::None, Way::Backwards, false, false, true, true},
        // Filled: the fill goes down whatever the key, even one equal to it
        // (width odd), for the picture under is filled alike.
        {12, 2, Way::Forwards, Way::None, false, true, true, true},
        {15, 2, Way::Forwards, Way::None, false, true, true, true},
    };
    for (const Form& form : Forms()) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(std::string(form.name) + " case " + std::to_string(k) + " width " +
                         std::to_string(c.width));
            std::mt19937 random(static_cast<std::uint32_t>(k * 97 + 5));
            const std::int64_t side = std::max<std::int64_t>({c.width, c.height, 1});
            std::vector<Pixel> first = PiecePlane(side, random);
            std::vector<Pixel> second = PiecePlane(side, random);
            const std::int64_t outPitch = c.width + 5;
            const std::int64_t basePitch = c.width + 3;
            std::vector<Pixel> out(static_cast<std::size_t>(outPitch * (c.height + 2)), Untouched);
            std::vector<Pixel> base(static_cast<std::size_t>(basePitch * c.height));
            for (Pixel& pixel : base) {
                pixel = static_cast<Pixel>(random() & 0xFFFFFF);
            }
            // The result key is a colour the base and the pieces both show,
            // and the output holds its own pixels under the rows.
            const Pixel resultKey = base.empty() ? 1 : base[base.size() / 2];
            for (std::size_t i = 0; i < base.size(); i += 4) {
                base[i] = resultKey;
            }
            // Some piece pixels are the result key too: the cover then makes
            // the key, which leaves what lies under it covered alike.
            for (std::vector<Pixel>* plane : {&first, &second}) {
                for (std::size_t i = 2; i < plane->size(); i += 7) {
                    (*plane)[i] = resultKey;
                }
            }
            // The picture under the rows, with a pitch of its own and some
            // pixels equal to the key as well.
            const std::int64_t underPitch = c.width + 7;
            std::vector<Pixel> under(static_cast<std::size_t>(underPitch * c.height));
            for (std::size_t i = 0; i < under.size(); ++i) {
                under[i] = i % 5 == 0 ? resultKey : static_cast<Pixel>(random() & 0xFFFFFF);
            }
            for (std::int64_t y = 1; y <= c.height; ++y) {
                for (std::int64_t x = 1; x <= c.width; ++x) {
                    out[static_cast<std::size_t>(y * outPitch + x)] = static_cast<Pixel>(y * 1000 + x);
                }
            }
            const Pixel fill = c.filled && c.keyed && c.width % 2 == 1 ? resultKey : 0x030103u;

            // The step by step way, on a copy of the output.
            std::vector<Pixel> expected = out;
            const auto covered = [&](Pixel shown, std::int64_t y, std::int64_t i) {
                for (const auto& [plane, way] : {std::pair{&first, c.first}, std::pair{&second, c.second}}) {
                    if (way == Way::None || (plane == &second && c.filled)) {
                        continue;
                    }
                    const Pixel piece = PieceAt(*plane, side, way, c.climbing, y, i);
                    if (piece != PieceKey) {
                        shown = piece;
                    }
                }
                return c.filled ? fill : shown;
            };
            for (std::int64_t y = 0; y < c.height; ++y) {
                for (std::int64_t i = 0; i < c.width; ++i) {
                    Pixel& target = expected[static_cast<std::size_t>((y + 1) * outPitch + i + 1)];
                    if (c.overUnder) {
                        target = covered(under[static_cast<std::size_t>(y * underPitch + i)], y, i);
                    }
                    const Pixel shown = covered(base[static_cast<std::size_t>(y * basePitch + i)], y, i);
                    if (!c.keyed || shown != resultKey) {
                        target = shown;
                    }
                }
            }

            CoveredRows rows;
            rows.out = out.data() + outPitch + 1;
            rows.outPitch = outPitch;
            rows.base = base.data();
            rows.basePitch = basePitch;
            rows.first = PieceOver(first, side, c.first, c.climbing);
            rows.second = PieceOver(second, side, c.second, c.climbing);
            rows.pieceKey = PieceKey;
            rows.filled = c.filled;
            rows.fill = fill;
            rows.resultKeyed = c.keyed;
            rows.resultKey = resultKey;
            if (c.overUnder) {
                rows.under = under.data();
                rows.underPitch = underPitch;
            }
            rows.width = c.width;
            rows.height = c.height;
            form.draw(rows);

            std::int64_t wrong = 0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                wrong += out[i] != expected[i] ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0) << "pixels that differ from the step-by-step way";
        }
    }
}

}  // namespace
}  // namespace wf
