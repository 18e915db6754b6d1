#include "engine/covered_rows.h"

#include <algorithm>
#include <cstring>

#include "engine/wide_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WF_COVERED_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace wf {
namespace {

// How a piece is read: not at all, forwards, or from its far end. The row
// loops are built for each combination, so that nothing is decided per pixel.
enum class Reading { None, Forwards, Backwards };

// How the result goes down: opaque, keyed over what the output holds, or
// keyed over the covered picture under it.
enum class Result { Opaque, OverOutput, OverUnder };

Result ResultOf(const CoveredRows& rows) {
    if (!rows.resultKeyed) {
        return Result::Opaque;
    }
    return rows.under != nullptr ? Result::OverUnder : Result::OverOutput;
}

Reading ReadingOf(const CoveringPiece& piece) {
    if (piece.pixels == nullptr) {
        return Reading::None;
    }
    return piece.step < 0 ? Reading::Backwards : Reading::Forwards;
}

// The rows' own values in locals: the output's stores cannot change them.
struct RowWalk {
    Pixel* out;
    const Pixel* base;
    const Pixel* first;
    const Pixel* second;
    const Pixel* under;
};

template <Reading First, Reading Second, Result Keyed>
void DrawRowsPortable(const CoveredRows& rows) {
    const Pixel pieceKey = rows.pieceKey;
    const Pixel resultKey = rows.resultKey;
    const std::int64_t width = rows.width;
    RowWalk walk{rows.out, rows.base, rows.first.pixels, rows.second.pixels, rows.under};
    for (std::int64_t row = 0; row < rows.height; ++row) {
        const auto covered = [&](Pixel shown, std::int64_t i) {
            if constexpr (First != Reading::None) {
                const Pixel piece = walk.first[First == Reading::Forwards ? i : -i];
                shown = piece != pieceKey ? piece : shown;
            }
            if constexpr (Second != Reading::None) {
                const Pixel piece = walk.second[Second == Reading::Forwards ? i : -i];
                shown = piece != pieceKey ? piece : shown;
            }
            return shown;
        };
        for (std::int64_t i = 0; i < width; ++i) {
            Pixel shown = covered(walk.base[i], i);
            if constexpr (Keyed == Result::OverOutput) {
                shown = shown == resultKey ? walk.out[i] : shown;
            } else if constexpr (Keyed == Result::OverUnder) {
                shown = shown == resultKey ? covered(walk.under[i], i) : shown;
            }
            walk.out[i] = shown;
        }
        walk.out += rows.outPitch;
        walk.base += rows.basePitch;
        walk.first += rows.first.pitch;
        walk.second += rows.second.pitch;
        if constexpr (Keyed == Result::OverUnder) {
            walk.under += rows.underPitch;
        }
    }
}

// Everything lies under the fill, which goes down (the caller has seen that
// it is not the result key).
void FillRows(const CoveredRows& rows) {
    Pixel* out = rows.out;
    for (std::int64_t row = 0; row < rows.height; ++row, out += rows.outPitch) {
        std::fill(out, out + rows.width, rows.fill);
    }
}

void CopyRows(const CoveredRows& rows) {
    Pixel* out = rows.out;
    const Pixel* base = rows.base;
    for (std::int64_t row = 0; row < rows.height; ++row, out += rows.outPitch, base += rows.basePitch) {
        std::memcpy(out, base, static_cast<std::size_t>(rows.width) * sizeof(Pixel));
    }
}

using RowsFunction = void (*)(const CoveredRows& rows);

template <template <Reading, Reading, Result> class Form>
RowsFunction Pick(Reading first, Reading second, Result keyed) {
    const auto byResult = [&]<Reading F, Reading S>() -> RowsFunction {
        switch (keyed) {
            case Result::Opaque:
                return &Form<F, S, Result::Opaque>::Draw;
            case Result::OverOutput:
                return &Form<F, S, Result::OverOutput>::Draw;
            case Result::OverUnder:
                return &Form<F, S, Result::OverUnder>::Draw;
        }
        return nullptr;
    };
    const auto bySecond = [&]<Reading F>() -> RowsFunction {
        switch (second) {
            case Reading::None:
                return byResult.template operator()<F, Reading::None>();
            case Reading::Forwards:
                return byResult.template operator()<F, Reading::Forwards>();
            case Reading::Backwards:
                return byResult.template operator()<F, Reading::Backwards>();
        }
        return nullptr;
    };
    switch (first) {
        case Reading::None:
            return bySecond.template operator()<Reading::None>();
        case Reading::Forwards:
            return bySecond.template operator()<Reading::Forwards>();
        case Reading::Backwards:
            return bySecond.template operator()<Reading::Backwards>();
    }
    return nullptr;
}

template <Reading First, Reading Second, Result Keyed>
struct PortableForm {
    static void Draw(const CoveredRows& rows) {
        if constexpr (First == Reading::None && Second == Reading::None && Keyed == Result::Opaque) {
            CopyRows(rows);
        } else {
            DrawRowsPortable<First, Second, Keyed>(rows);
        }
    }
    static void Fill(const CoveredRows& rows) { FillRows(rows); }
};

// What every form does before its rows: a fill, a copy, or the row loop
// that the pieces and the key ask for.
template <template <Reading, Reading, Result> class Form>
void DrawWith(const CoveredRows& rows) {
    if (rows.width <= 0 || rows.height <= 0) {
        return;
    }
    if (rows.filled) {
        // A fill equal to the result key leaves what is under it: the
        // output's pixels, or the picture under it filled alike.
        if (ResultOf(rows) != Result::OverOutput || rows.fill != rows.resultKey) {
            Form<Reading::None, Reading::None, Result::Opaque>::Fill(rows);
        }
        return;
    }
    Pick<Form>(ReadingOf(rows.first), ReadingOf(rows.second), ResultOf(rows))(rows);
}

#ifdef WF_COVERED_ROWS_AVX2

// Eight piece pixels for output entries at .. at + 7.
template <Reading Way>
__attribute__((target("avx2"))) inline __m256i PieceEight(const Pixel* piece, std::int64_t at) {
    if constexpr (Way == Reading::Forwards) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piece + at));
    } else {
        const __m256i backwards = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(piece - at - 7));
        return _mm256_permutevar8x32_epi32(backwards, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
}

// `FixedWidth` (when not 0) is the rows' width known when built: a quarter's
// row (32) or a tile's (64), the commonest by far, is then written out with
// no loop over its vectors and no test for pixels past the last eight.
template <Reading First, Reading Second, Result Keyed, std::int64_t FixedWidth>
__attribute__((target("avx2"))) void DrawRowsAvx2(const CoveredRows& rows) {
    const __m256i pieceKey = _mm256_set1_epi32(static_cast<int>(rows.pieceKey));
    const __m256i resultKey = _mm256_set1_epi32(static_cast<int>(rows.resultKey));
    const std::int64_t width = FixedWidth != 0 ? FixedWidth : rows.width;
    const std::int64_t wide = width & ~std::int64_t{7};
    RowWalk walk{rows.out, rows.base, rows.first.pixels, rows.second.pixels, rows.under};
    for (std::int64_t row = 0; row < rows.height; ++row) {
#pragma GCC unroll 8
        for (std::int64_t i = 0; i < wide; i += 8) {
            __m256i firstPiece = _mm256_setzero_si256();
            __m256i firstClear = _mm256_setzero_si256();
            __m256i secondPiece = _mm256_setzero_si256();
            __m256i secondClear = _mm256_setzero_si256();
            if constexpr (First != Reading::None) {
                firstPiece = PieceEight<First>(walk.first, i);
                firstClear = _mm256_cmpeq_epi32(firstPiece, pieceKey);
            }
            if constexpr (Second != Reading::None) {
                secondPiece = PieceEight<Second>(walk.second, i);
                secondClear = _mm256_cmpeq_epi32(secondPiece, pieceKey);
            }
            const auto covered = [&](__m256i shown) __attribute__((target("avx2"))) {
                if constexpr (First != Reading::None) {
                    shown = _mm256_blendv_epi8(firstPiece, shown, firstClear);
                }
                if constexpr (Second != Reading::None) {
                    shown = _mm256_blendv_epi8(secondPiece, shown, secondClear);
                }
                return shown;
            };
            __m256i shown = covered(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(walk.base + i)));
            if constexpr (Keyed == Result::OverOutput) {
                const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(walk.out + i));
                shown = _mm256_blendv_epi8(shown, under, _mm256_cmpeq_epi32(shown, resultKey));
            } else if constexpr (Keyed == Result::OverUnder) {
                const __m256i under =
                    covered(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(walk.under + i)));
                shown = _mm256_blendv_epi8(shown, under, _mm256_cmpeq_epi32(shown, resultKey));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(walk.out + i), shown);
        }
        if (wide < width) {
            // The few past the last eight, one by one.
            CoveredRows rest = rows;
            rest.out = walk.out + wide;
            rest.base = walk.base + wide;
            // An absent piece has no pixels to step past.
            rest.first.pixels =
                First == Reading::None ? nullptr : walk.first + (First == Reading::Backwards ? -wide : wide);
            rest.second.pixels =
                Second == Reading::None ? nullptr : walk.second + (Second == Reading::Backwards ? -wide : wide);
            rest.under = Keyed == Result::OverUnder ? walk.under + wide : nullptr;
            rest.width = width - wide;
            rest.height = 1;
            DrawRowsPortable<First, Second, Keyed>(rest);
        }
        walk.out += rows.outPitch;
        walk.base += rows.basePitch;
        walk.first += rows.first.pitch;
        walk.second += rows.second.pitch;
        if constexpr (Keyed == Result::OverUnder) {
            walk.under += rows.underPitch;
        }
    }
}

// The rows filled: whole vectors, then the few past the last eight.
__attribute__((target("avx2"))) void FillRowsAvx2(const CoveredRows& rows) {
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(rows.fill));
    const std::int64_t wide = rows.width & ~std::int64_t{7};
    Pixel* out = rows.out;
    for (std::int64_t row = 0; row < rows.height; ++row, out += rows.outPitch) {
        for (std::int64_t i = 0; i < wide; i += 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), fill);
        }
        std::fill(out + wide, out + rows.width, rows.fill);
    }
}

template <Reading First, Reading Second, Result Keyed>
struct Avx2Form {
    // A copy too goes through the vector loop: the rows of a quarter or a
    // tile are too short for a library copy to pay for its call.
    static void Draw(const CoveredRows& rows) {
        switch (rows.width) {
            case 32:
                return DrawRowsAvx2<First, Second, Keyed, 32>(rows);
            case 64:
                return DrawRowsAvx2<First, Second, Keyed, 64>(rows);
            default:
                return DrawRowsAvx2<First, Second, Keyed, 0>(rows);
        }
    }
    static void Fill(const CoveredRows& rows) { FillRowsAvx2(rows); }
};

void DrawCoveredRowsAvx2(const CoveredRows& rows) {
    DrawWith<Avx2Form>(rows);
}

#endif

}  // namespace

void DrawCoveredRowsPortable(const CoveredRows& rows) {
    DrawWith<PortableForm>(rows);
}

CoveredRowsFunction Avx2CoveredRows() {
#ifdef WF_COVERED_ROWS_AVX2
    return ProcessorHasWideRows() ? &DrawCoveredRowsAvx2 : nullptr;
#else
    return nullptr;
#endif
}

void DrawCoveredRows(const CoveredRows& rows) {
    const CoveredRowsFunction wide = WideRowsAllowed() ? Avx2CoveredRows() : nullptr;
    (wide != nullptr ? wide : &DrawCoveredRowsPortable)(rows);
}

}  // namespace wf
