#pragma once
// Rows of a picture in pixels written out with what covers them in the same
// pass: up to two pieces laid over them in turn, each colour-keyed (a piece
// pixel equal to the piece key leaves what is under it) and each read
// forwards or from its far end; or a fill over everything. The result then
// goes down opaque, or colour-keyed itself (a result pixel equal to the
// result key leaves what the output holds, or takes the pixel of a picture
// under it, covered the same way).
//
// Each output pixel is written once: the same pixels as copying the picture,
// laying the pieces over the copy with keyed blits (mirrored as asked) or
// filling it, and then copying that (keyed or not) onto the output. The
// tiles without a cache slot are drawn this way with their fog, and a
// picture already in pixels is copied this way (no pieces, opaque).
//
// The portable form is plain C++; on x86-64 a form with 256-bit vectors is
// built beside it and taken where the processor has AVX2 and the wide rows
// are allowed (wide_rows.h). Both give the same pixels.

#include <cstdint>

#include "engine/pixel.h"

namespace wf {

// One piece over the rows: row r, entry i of the output takes entry
// `pixels[r * pitch + i * step]` (step 1 or -1; a negative pitch climbs).
struct CoveringPiece {
    const Pixel* pixels = nullptr;  // null: no piece
    std::int64_t pitch = 0;
    std::int64_t step = 1;
};

struct CoveredRows {
    Pixel* out = nullptr;
    std::int64_t outPitch = 0;
    const Pixel* base = nullptr;
    std::int64_t basePitch = 0;
    CoveringPiece first;   // laid first
    CoveringPiece second;  // laid over the first, unless filled
    Pixel pieceKey = 0;
    bool filled = false;  // the fill covers everything, the first piece too
    Pixel fill = 0;
    bool resultKeyed = false;
    Pixel resultKey = 0;
    // With the result key: where the result is the key, this picture's
    // pixel under the same pieces goes down instead of what the output
    // holds (null: the output keeps its pixel). The same pixels as drawing
    // this picture with its cover first and the result keyed over it, in
    // one pass.
    const Pixel* under = nullptr;
    std::int64_t underPitch = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

void DrawCoveredRowsPortable(const CoveredRows& rows);

// The 256-bit form, or null where it is not built or the processor lacks AVX2.
using CoveredRowsFunction = void (*)(const CoveredRows& rows);
CoveredRowsFunction Avx2CoveredRows();

// The form the draws take: the 256-bit one where allowed and run, else the
// portable one.
void DrawCoveredRows(const CoveredRows& rows);

}  // namespace wf
