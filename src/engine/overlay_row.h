#pragma once
// An overlay image over an image of pixels, row by row: where the
// overlay's index is TransparentIndex the base pixel is kept, elsewhere the
// overlay's pixel replaces it. The tile renderer's overlay draw spends its
// time here.
//
// The portable form is plain C++ that any compiler vectorises as it can;
// on x86-64 a form with 256-bit vectors is built beside it and chosen at
// run time when the processor has AVX2. Both give the same pixels.

#include <cstdint>

#include "engine/pixel.h"

namespace wf {

// Rows of `width` entries each; pitches in entries. The output overlaps
// none of the inputs.
struct OverlaidRows {
    Pixel* out = nullptr;
    std::int64_t outPitch = 0;
    const Pixel* base = nullptr;
    std::int64_t basePitch = 0;
    const Pixel* over = nullptr;
    std::int64_t overPitch = 0;
    const std::uint8_t* indices = nullptr;
    std::int64_t indicesPitch = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

using OverlaidRowsFunction = void (*)(const OverlaidRows& rows);

void DrawOverlaidRowsPortable(const OverlaidRows& rows);

// The 256-bit form, or null where it is not built or the processor lacks AVX2.
OverlaidRowsFunction Avx2OverlaidRows();

// The fastest form this processor runs, the portable one while the wide
// rows are turned off (wide_rows.h).
OverlaidRowsFunction ChooseOverlaidRows();

}  // namespace wf
