/*
 * Composes an overlay over a base image row by row: where the index byte equals TransparentIndex
 * the output takes the base pixel, elsewhere the overlay pixel. A portable and an AVX2 version
 * give the same pixels, and the AVX2 one hands the end of each row to the portable one.
 * ChooseOverlaidRows returns the function to call with an OverlaidRows. The output must not
 * overlap the inputs, since the row pointers are __restrict.
 */
#include "engine/overlay_row.h"

#include "engine/indexed_image.h"
#include "engine/wide_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WF_OVERLAY_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace wf {
namespace {

// A select that the compiler turns into vector blends (no branch per pixel).
void DrawOverlaidRow(Pixel* __restrict out, const Pixel* __restrict base, const Pixel* __restrict over,
                     const std::uint8_t* __restrict indices, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        // The mask is all ones or all zeros, so exactly one side of the OR below survives: a
        // transparent index gives base | 0, any other 0 | over.
        const Pixel keep = indices[i] == TransparentIndex ? ~Pixel{0} : 0;
        out[i] = (base[i] & keep) | (over[i] & ~keep);
    }
}

#ifdef WF_OVERLAY_ROWS_AVX2

// Eight pixels from `at` on: their index bytes widened to words and
// compared with the transparent index pick the base or the overlay.
__attribute__((target("avx2"))) inline __m256i BlendEight(const Pixel* base, const Pixel* over,
                                                          const std::uint8_t* indices, std::int64_t at) {
    // Loads exactly eight index bytes, so the last full step of a row reads nothing beyond it.
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + at));
    // Each index gets a 32-bit lane to match a pixel, so this path needs Pixel to be four bytes
    // wide.
    const __m256i keep = _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(eight), _mm256_set1_epi32(TransparentIndex));
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at));
    const __m256i shown = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + at));
    // blendv takes its second operand where the mask is set, hence the base comes second.
    return _mm256_blendv_epi8(shown, under, keep);
}

// 32 pixels a step, their loads ahead of their stores; then eight a step;
// the few past the last eight take the portable row.
__attribute__((target("avx2"))) void DrawOverlaidRowAvx2(Pixel* __restrict out, const Pixel* __restrict base,
                                                         const Pixel* __restrict over,
                                                         const std::uint8_t* __restrict indices,
                                                         std::int64_t count) {
    std::int64_t i = 0;
    // A count of 45 takes one step of 32, one of eight, and leaves five for the portable row.
    for (; i + 32 <= count; i += 32) {
        const __m256i first = BlendEight(base, over, indices, i);
        const __m256i second = BlendEight(base, over, indices, i + 8);
        const __m256i third = BlendEight(base, over, indices, i + 16);
        const __m256i fourth = BlendEight(base, over, indices, i + 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16), third);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 24), fourth);
    }
    for (; i + 8 <= count; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), BlendEight(base, over, indices, i));
    }
    // When count is a multiple of eight this passes zero and draws nothing.
    DrawOverlaidRow(out + i, base + i, over + i, indices + i, count - i);
}

__attribute__((target("avx2"))) void DrawOverlaidRowsAvx2(const OverlaidRows& rows) {
    for (std::int64_t row = 0; row < rows.height; ++row) {
        // Pitches count elements, not bytes, because they are added to typed pointers.
        DrawOverlaidRowAvx2(rows.out + row * rows.outPitch, rows.base + row * rows.basePitch,
                            rows.over + row * rows.overPitch, rows.indices + row * rows.indicesPitch,
                            rows.width);
    }
}

#endif

}  // namespace

void DrawOverlaidRowsPortable(const OverlaidRows& rows) {
    for (std::int64_t row = 0; row < rows.height; ++row) {
        DrawOverlaidRow(rows.out + row * rows.outPitch, rows.base + row * rows.basePitch,
                        rows.over + row * rows.overPitch, rows.indices + row * rows.indicesPitch, rows.width);
    }
}

OverlaidRowsFunction Avx2OverlaidRows() {
#ifdef WF_OVERLAY_ROWS_AVX2
    // The check must come before the pointer is handed out: AVX2 instructions fault on a processor
    // that lacks them.
    return ProcessorHasWideRows() ? &DrawOverlaidRowsAvx2 : nullptr;
#else
    return nullptr;
#endif
}

OverlaidRowsFunction ChooseOverlaidRows() {
    // Null means no wide version can be used; the fallback below keeps the result callable in
    // every case.
    const OverlaidRowsFunction wide = WideRowsAllowed() ? Avx2OverlaidRows() : nullptr;
    return wide != nullptr ? wide : &DrawOverlaidRowsPortable;
}

}  // namespace wf
