/*
 * Hides sprite pixels by filling a polygon with the transparent pixel. Both masking methods go
 * through Mask, which turns the rectangle into a clip and an offset for FillPolygon; they differ
 * only in the fill rule. AnalysePolygon passes its question on to IsOnePassPolygon.
 */
#include "engine/polygon.h"

#include <algorithm>

#include "engine/diagnostics.h"

namespace wf {
namespace {

int Mask(const platform::Point* vertices, std::int32_t count, const PixelCanvas& buffer,
         const platform::Rect& maskRect, Pixel transparent, std::int32_t mode, FillRule rule) {
    if (mode < 1 || mode > 14) {
        ReportAssertion(__LINE__, __FILE__, "mode >= 1 && mode <= 14", "wall masking mode out of range");
        return 0;
    }
    if (vertices == nullptr || count < 3 || buffer.IsEmpty()) {
        return 0;
    }
    // Subtracted in 64 bits, since the span between two 32-bit edges can overflow 32 bits.
    const std::int64_t width = static_cast<std::int64_t>(maskRect.right) - maskRect.left;
    const std::int64_t height = static_cast<std::int64_t>(maskRect.bottom) - maskRect.top;
    if (width <= 0 || height <= 0) {
        // An empty rectangle counts as a mask applied, not as a refusal.
        return 1;
    }
    const platform::Rect limit{0, 0, static_cast<std::int32_t>(std::min<std::int64_t>(width, buffer.width)),
                               static_cast<std::int32_t>(std::min<std::int64_t>(height, buffer.height))};
    // The offset moves area pixels to buffer pixels: with the rectangle's left at 100, a vertex at
    // x = 105 lands in column 5.
    const DrawFrame frame = MakeDrawFrame(buffer, -static_cast<std::int64_t>(maskRect.left),
                                          -static_cast<std::int64_t>(maskRect.top), limit, nullptr);
    // Mode 6 (4 + 2) stipples, mode 5 (4 + 1) hides fully. The checkerboard follows buffer
    // coordinates, not area ones.
    const Pen pen{transparent, (mode & 2) != 0 ? PenMode::Stipple : PenMode::Opaque, 0};
    FillPolygon(frame, vertices, count, rule, pen);
    return 1;
}

}  // namespace

int Polygon::MaskSprite(const platform::Point* vertices, std::int32_t count, const PixelCanvas& buffer,
                        const platform::Rect& maskRect, Pixel transparent, std::int32_t mode,
                        platform::Point /*spriteOrigin*/) {
    return Mask(vertices, count, buffer, maskRect, transparent, mode, FillRule::EvenOdd);
}

int Polygon::MaskSpriteAlternate(const platform::Point* vertices, std::int32_t count,
                                 const PixelCanvas& buffer, const platform::Rect& maskRect, Pixel transparent,
                                 std::int32_t mode, platform::Point /*spriteOrigin*/) {
    return Mask(vertices, count, buffer, maskRect, transparent, mode, FillRule::NonZero);
}

bool AnalysePolygon(const platform::Point* points, std::int32_t count) {
    return IsOnePassPolygon(points, count);
}

}  // namespace wf
