#include "engine/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/covered_rows.h"
#include "engine/overlay_row.h"
#include "engine/wide_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WF_TABLE_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace wf {
namespace {

using Wide = __int128;
using UWide = unsigned __int128;

constexpr std::int64_t Int64Limit = std::int64_t{1} << 62;

std::int64_t ClampToInt64(Wide value) {
    if (value > Int64Limit) {
        return Int64Limit;
    }
    if (value < -Int64Limit) {
        return -Int64Limit;
    }
    return static_cast<std::int64_t>(value);
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Rounded towards minus infinity; divisor > 0.
Wide FloorDiv(Wide numerator, Wide divisor) {
    Wide quotient = numerator / divisor;
    if (numerator % divisor != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}

Wide CeilDiv(Wide numerator, Wide divisor) {
    return -FloorDiv(-numerator, divisor);
}

std::uint64_t SquareRootFloor(UWide value) {
    if (value == 0) {
        return 0;
    }
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
    while (static_cast<UWide>(root) * root > value) {
        --root;
    }
    while (static_cast<UWide>(root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

bool RowInClip(const DrawFrame& frame, std::int64_t y) {
    return y >= frame.clip.top && y < frame.clip.bottom;
}

Pixel Mix(Pixel under, const Pen& pen) {
    switch (pen.mode) {
        case PenMode::Half:
            return HalfBlend(pen.pixel, under);
        case PenMode::Level:
            return LevelBlend(pen.pixel, under, pen.level);
        case PenMode::Opaque:
        case PenMode::Stipple:
            break;
    }
    return pen.pixel;
}

// Canvas coordinates; x1 exclusive.
void WriteSpan(const DrawFrame& frame, std::int64_t y, std::int64_t x0, std::int64_t x1, const Pen& pen) {
    if (!RowInClip(frame, y)) {
        return;
    }
    x0 = std::max<std::int64_t>(x0, frame.clip.left);
    x1 = std::min<std::int64_t>(x1, frame.clip.right);
    if (x0 >= x1) {
        return;
    }
    Pixel* row = frame.canvas.Row(static_cast<std::int32_t>(y));
    switch (pen.mode) {
        case PenMode::Opaque:
            std::fill(row + x0, row + x1, pen.pixel);
            break;
        case PenMode::Stipple:
            for (std::int64_t x = x0 + ((x0 + y) & 1); x < x1; x += 2) {
                row[x] = pen.pixel;
            }
            break;
        case PenMode::Half:
        case PenMode::Level:
            for (std::int64_t x = x0; x < x1; ++x) {
                row[x] = Mix(row[x], pen);
            }
            break;
    }
}

void Plot(const DrawFrame& frame, std::int64_t x, std::int64_t y, const Pen& pen) {
    WriteSpan(frame, y, x, x + 1, pen);
}

// The half-width w(t) of an ellipse's row t rows from its centre: the
// largest x >= 0 inside it, -1 beyond the last row.
class EllipseRows {
public:
    EllipseRows(std::int64_t rx, std::int64_t ry) : rx_(rx), ry_(ry) {
        constexpr std::int64_t ExactLimit = std::int64_t{1} << 24;
        exact_ = rx <= ExactLimit && ry <= ExactLimit;
        a_ = 2 * rx + 1;
        b_ = 2 * ry + 1;
    }
    std::int64_t HalfWidth(std::int64_t t) const {
        if (t > ry_) {
            return -1;
        }
        if (exact_) {
            const UWide n =
                static_cast<UWide>(a_) * static_cast<UWide>(a_) * static_cast<UWide>(b_ * b_ - 4 * t * t);
            return static_cast<std::int64_t>(SquareRootFloor(n) / static_cast<std::uint64_t>(2 * b_));
        }
        const double ratio = static_cast<double>(t) / (static_cast<double>(ry_) + 0.5);
        const double width = (static_cast<double>(rx_) + 0.5) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
        return std::min<std::int64_t>(rx_, static_cast<std::int64_t>(std::floor(width)));
    }

private:
    std::int64_t rx_;
    std::int64_t ry_;
    std::int64_t a_ = 0;
    std::int64_t b_ = 0;
    bool exact_ = true;
};

template <typename RowFunction>
void ForEachEllipseRow(const DrawFrame& frame, std::int32_t cx, std::int32_t cy, std::int32_t rx,
                       std::int32_t ry, RowFunction&& row) {
    if (rx < 0 || ry < 0 || frame.clip.IsEmpty()) {
        return;
    }
    const std::int64_t centreX = cx + frame.offsetX;
    const std::int64_t centreY = cy + frame.offsetY;
    const std::int64_t first = std::max<std::int64_t>(centreY - ry, frame.clip.top);
    const std::int64_t last = std::min<std::int64_t>(centreY + ry, frame.clip.bottom - 1);
    const EllipseRows rows(rx, ry);
    for (std::int64_t y = first; y <= last; ++y) {
        const std::int64_t t = y >= centreY ? y - centreY : centreY - y;
        row(y, centreX, t, rows);
    }
}

struct Crossing {
    std::int64_t x;  // the first pixel whose centre lies at or right of the crossing
    std::int32_t direction;
};

// A polygon edge that is not horizontal, from its lower-y end to its higher.
struct PolygonEdge {
    std::int64_t firstRow;  // the first row it crosses that is not above the clip
    platform::Point low;
    platform::Point high;
    std::int32_t direction;  // 1 when the outline runs down it
};

// A drawn pixel over the one under it: plain (0), half (1) or at a level (2).
template <int Blend>
Pixel Combine(Pixel pixel, Pixel under, std::uint8_t level) {
    if constexpr (Blend == 1) {
        return HalfBlend(pixel, under);
    } else if constexpr (Blend == 2) {
        return LevelBlend(pixel, under, level);
    } else {
        return pixel;
    }
}

// Makes the compiler keep the value as it stands in one register (an empty
// statement of the compiler's own assembly): the shifts of a word of indices
// are then made in place, two bytes at a time, rather than each on a copy.
inline void KeepInRegister(std::uint64_t& value) {
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(value));
#else
    static_cast<void>(value);
#endif
}

// The rows of an image never overlap the canvas; saying so lets the compiler
// keep the source bytes in registers across the stores.
template <bool ColourKey, int Blend, bool Mirror, typename Lookup>
void DrawImageRow(Pixel* __restrict out, const std::uint8_t* __restrict source, std::int64_t count,
                  const Lookup& lookup, std::uint8_t level) {
    if constexpr (!ColourKey && Blend == 0 && !Mirror) {
        // The opaque path of tiles and pictures: eight indices per load, the
        // first in the lowest byte, taken two at a time from the low bytes
        // of one register shifted in place.
        static_assert(std::endian::native == std::endian::little);
        std::int64_t i = 0;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, source + i, sizeof eight);
            // Written out four times: the compiler does not unroll a loop here.
            const auto two = [&](std::int64_t at) {
                out[at] = lookup(static_cast<std::uint8_t>(eight));
                out[at + 1] = lookup(static_cast<std::uint8_t>(eight >> 8));
                eight >>= 16;
                KeepInRegister(eight);
            };
            two(i);
            two(i + 2);
            two(i + 4);
            two(i + 6);
        }
        for (; i < count; ++i) {
            out[i] = lookup(source[i]);
        }
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t index = Mirror ? source[-i] : source[i];
        if (ColourKey && index == TransparentIndex) {
            continue;
        }
        out[i] = Combine<Blend>(lookup(index), out[i], level);
    }
}

#ifdef WF_TABLE_ROWS_AVX2
// Four pixels looked up one by one into the lanes of one vector, from the
// four lowest bytes of `indices`, which moves on by four (the processor's
// gathers are slower than this for a table this small). What the loop waits
// on is the count of instructions: the bytes come from one register shifted
// in place, two a shift.
__attribute__((target("avx2"))) inline __m128i LookUpFour(std::uint64_t& indices,
                                                          const Pixel* __restrict table) {
    __m128i four = _mm_cvtsi32_si128(static_cast<int>(table[indices & 0xFFu]));
    four = _mm_insert_epi32(four, static_cast<int>(table[(indices >> 8) & 0xFFu]), 1);
    indices >>= 16;
    KeepInRegister(indices);
    four = _mm_insert_epi32(four, static_cast<int>(table[indices & 0xFFu]), 2);
    four = _mm_insert_epi32(four, static_cast<int>(table[(indices >> 8) & 0xFFu]), 3);
    indices >>= 16;
    KeepInRegister(indices);
    return four;
}

// The opaque rows of a table look-up with 256-bit stores, sixteen pixels a
// step (two words of indices in turn, so that their look-ups overlap), then
// eight; the few past the last eight go one by one. The same pixels as
// DrawImageRow.
__attribute__((target("avx2"))) inline void DrawTableSixteenAvx2(Pixel* __restrict out,
                                                                 const std::uint8_t* __restrict source,
                                                                 const Pixel* __restrict table) {
    std::uint64_t first;
    std::uint64_t second;
    std::memcpy(&first, source, sizeof first);
    std::memcpy(&second, source + 8, sizeof second);
    const __m128i a = LookUpFour(first, table);
    const __m128i c = LookUpFour(second, table);
    const __m128i b = LookUpFour(first, table);
    const __m128i d = LookUpFour(second, table);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_set_m128i(b, a));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_set_m128i(d, c));
}

__attribute__((target("avx2"))) inline void DrawTableRowAvx2(Pixel* __restrict out,
                                                             const std::uint8_t* __restrict source,
                                                             std::int64_t count,
                                                             const Pixel* __restrict table) {
    std::int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        DrawTableSixteenAvx2(out + i, source + i, table);
    }
    if (i + 8 <= count) {
        std::uint64_t eight;
        std::memcpy(&eight, source + i, sizeof eight);
        const __m128i low = LookUpFour(eight, table);
        const __m128i high = LookUpFour(eight, table);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_set_m128i(high, low));
        i += 8;
    }
    for (; i < count; ++i) {
        out[i] = table[source[i]];
    }
}

// Rows of DrawTableRowAvx2 in one call: the image's rows `sourceStep`
// bytes apart (negative: climbing), the canvas rows `outStride` pixels.
__attribute__((target("avx2"))) void DrawTableRowsAvx2(Pixel* out, std::int64_t outStride,
                                                       const std::uint8_t* source, std::int64_t sourceStep,
                                                       std::int64_t count, std::int64_t rows,
                                                       const Pixel* table) {
    constexpr std::int64_t TileRow = 64;
    if (count == TileRow) {
        // A whole tile's row (the commonest width by far) written out without
        // a loop: the row loop's own branches cost a fifth of the time.
        for (std::int64_t row = 0; row < rows; ++row, out += outStride, source += sourceStep) {
            DrawTableSixteenAvx2(out, source, table);
            DrawTableSixteenAvx2(out + 16, source + 16, table);
            DrawTableSixteenAvx2(out + 32, source + 32, table);
            DrawTableSixteenAvx2(out + 48, source + 48, table);
        }
        return;
    }
    for (std::int64_t row = 0; row < rows; ++row) {
        DrawTableRowAvx2(out + row * outStride, source + row * sourceStep, count, table);
    }
}

// The palette's pixels (ToPixel of every entry: red and blue change places,
// the top byte cleared), eight entries a shuffle.
__attribute__((target("avx2"))) void BuildPlainTableAvx2(const Palette& palette, Pixel* __restrict table) {
    const __m256i toPixel = _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128,
                                             2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
    for (std::size_t i = 0; i < palette.entries.size(); i += 8) {
        const __m256i colours =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palette.entries.data() + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + i), _mm256_shuffle_epi8(colours, toPixel));
    }
}
#endif

// The palette's pixels; the wide form where the processor runs it.
void BuildPlainTable(const Palette& palette, Pixel* table, bool wide) {
#ifdef WF_TABLE_ROWS_AVX2
    if (wide) {
        BuildPlainTableAvx2(palette, table);
        return;
    }
#else
    static_cast<void>(wide);
#endif
    for (std::size_t i = 0; i < palette.entries.size(); ++i) {
        table[i] = ToPixel(palette.entries[i]);
    }
}

// Where an image of width x height drawn at a point with a scale lands on the
// canvas, and the part of it that shows.
struct ImagePlacement {
    std::int64_t left = 0;  // canvas position of the drawn image's top-left corner
    std::int64_t top = 0;
    std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the visible canvas rectangle
    std::int64_t width = 0;                       // the image's own size
    std::int64_t height = 0;
    std::int64_t scale = 1;
    bool mirrorX = false;
    bool mirrorY = false;

    bool IsVisible() const { return x0 < x1 && y0 < y1; }
    std::int64_t Column(std::int64_t cx) const {
        const std::int64_t column = (cx - left) / scale;
        return mirrorX ? width - 1 - column : column;
    }
    std::int64_t Row(std::int64_t cy) const {
        const std::int64_t row = (cy - top) / scale;
        return mirrorY ? height - 1 - row : row;
    }
};

struct ImageRows {
    const DrawFrame& frame;
    const IndexedImageView& image;
    const ImagePlacement& place;  // at scale 1
    std::uint8_t level;
};

template <bool ColourKey, int Blend, bool Mirror, typename Lookup>
void DrawImageRows(const ImageRows& r, const Lookup& lookup) {
    const ImagePlacement& place = r.place;
    const std::int64_t count = place.x1 - place.x0;
    for (std::int64_t y = place.y0; y < place.y1; ++y) {
        const std::uint8_t* source = r.image.pixels + place.Row(y) * r.image.pitch + place.Column(place.x0);
        DrawImageRow<ColourKey, Blend, Mirror>(r.frame.canvas.Row(static_cast<std::int32_t>(y)) + place.x0,
                                               source, count, lookup, r.level);
    }
}

template <bool ColourKey, int Blend, typename Lookup>
void DrawImageRowsMirrored(const ImageRows& r, const Lookup& lookup) {
    if (r.place.mirrorX) {
        DrawImageRows<ColourKey, Blend, true>(r, lookup);
    } else {
        DrawImageRows<ColourKey, Blend, false>(r, lookup);
    }
}

template <typename Lookup>
void DrawImageRowsWith(const ImageRows& r, bool colourKey, int blend, const Lookup& lookup) {
    if (colourKey) {
        switch (blend) {
            case 1:
                return DrawImageRowsMirrored<true, 1>(r, lookup);
            case 2:
                return DrawImageRowsMirrored<true, 2>(r, lookup);
            default:
                return DrawImageRowsMirrored<true, 0>(r, lookup);
        }
    }
    switch (blend) {
        case 1:
            return DrawImageRowsMirrored<false, 1>(r, lookup);
        case 2:
            return DrawImageRowsMirrored<false, 2>(r, lookup);
        default:
            return DrawImageRowsMirrored<false, 0>(r, lookup);
    }
}

ImagePlacement PlaceImage(const DrawFrame& frame, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height, const ImageDraw& how) {
    ImagePlacement place;
    place.scale = std::max<std::int64_t>(how.scale, 1);
    place.width = width;
    place.height = height;
    place.left = x + frame.offsetX;
    place.top = y + frame.offsetY;
    place.x0 = std::max<std::int64_t>(place.left, frame.clip.left);
    place.x1 = std::min<std::int64_t>(place.left + width * place.scale, frame.clip.right);
    place.y0 = std::max<std::int64_t>(place.top, frame.clip.top);
    place.y1 = std::min<std::int64_t>(place.top + height * place.scale, frame.clip.bottom);
    place.mirrorX = (how.flags & DrawFlagMirrorX) != 0;
    place.mirrorY = (how.flags & DrawFlagMirrorY) != 0;
    return place;
}

int BlendOf(const ImageDraw& how) {
    return (how.flags & DrawFlagHalfTransparent) != 0 ? 1 : ((how.flags & DrawFlagBlend) != 0 ? 2 : 0);
}

// Each visible canvas pixel takes the image pixel under it; `fetch` (row,
// column, out pixel) answers false for a transparent one.
template <int Blend, typename Fetch>
void DrawPlacedPixels(const DrawFrame& frame, const ImagePlacement& place, std::uint8_t level,
                      const Fetch& fetch) {
    for (std::int64_t cy = place.y0; cy < place.y1; ++cy) {
        const std::int64_t row = place.Row(cy);
        Pixel* out = frame.canvas.Row(static_cast<std::int32_t>(cy));
        for (std::int64_t cx = place.x0; cx < place.x1; ++cx) {
            Pixel pixel = 0;
            if (!fetch(row, place.Column(cx), pixel)) {
                continue;
            }
            out[cx] = Combine<Blend>(pixel, out[cx], level);
        }
    }
}

template <typename Fetch>
void DrawPlacedPixelsWith(const DrawFrame& frame, const ImagePlacement& place, const ImageDraw& how,
                          const Fetch& fetch) {
    switch (BlendOf(how)) {
        case 1:
            return DrawPlacedPixels<1>(frame, place, how.level, fetch);
        case 2:
            return DrawPlacedPixels<2>(frame, place, how.level, fetch);
        default:
            return DrawPlacedPixels<0>(frame, place, how.level, fetch);
    }
}

}  // namespace

DrawFrame MakeDrawFrame(const PixelCanvas& canvas, std::int64_t offsetX, std::int64_t offsetY,
                        const platform::Rect& limit, const platform::Rect* callerClip) {
    DrawFrame frame{canvas, offsetX, offsetY, {}};
    if (canvas.IsEmpty() || canvas.stride < canvas.width) {
        return frame;
    }
    platform::Rect clip;
    if (!platform::Intersect(limit, platform::Rect{0, 0, canvas.width, canvas.height}, clip)) {
        return frame;
    }
    if (callerClip != nullptr) {
        const platform::Rect caller{
            ClampToInt32(callerClip->left + offsetX), ClampToInt32(callerClip->top + offsetY),
            ClampToInt32(callerClip->right + offsetX), ClampToInt32(callerClip->bottom + offsetY)};
        if (!platform::Intersect(clip, caller, clip)) {
            return frame;
        }
    }
    frame.clip = clip;
    return frame;
}

void FillRectangle(const DrawFrame& frame, std::int64_t left, std::int64_t top, std::int64_t right,
                   std::int64_t bottom, const Pen& pen) {
    const std::int64_t y0 = std::max<std::int64_t>(top + frame.offsetY, frame.clip.top);
    const std::int64_t y1 = std::min<std::int64_t>(bottom + frame.offsetY, frame.clip.bottom);
    for (std::int64_t y = y0; y < y1; ++y) {
        WriteSpan(frame, y, left + frame.offsetX, right + frame.offsetX, pen);
    }
}

void DrawLine(const DrawFrame& frame, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              const Pen& pen, bool includeEnd) {
    if (frame.clip.IsEmpty()) {
        return;
    }
    std::int64_t ax = x0, ay = y0, bx = x1, by = y1;
    const std::int64_t dx = bx - ax;
    const std::int64_t dy = by - ay;
    if (dx == 0 && dy == 0) {
        if (includeEnd) {
            Plot(frame, ax + frame.offsetX, ay + frame.offsetY, pen);
        }
        return;
    }
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // The pixels follow the major axis from its smaller end, so that the
    // same line comes out whichever way it is given.
    bool endIsB = true;
    const bool swap = xMajor ? ax > bx : ay > by;
    if (swap) {
        std::swap(ax, bx);
        std::swap(ay, by);
        endIsB = false;
    }
    const std::int64_t excluded = includeEnd ? std::numeric_limits<std::int64_t>::min()
                                             : (xMajor ? (endIsB ? bx : ax) : (endIsB ? by : ay));
    const std::int64_t majorStart = xMajor ? ax : ay;
    const std::int64_t majorEnd = xMajor ? bx : by;
    const std::int64_t minorStart = xMajor ? ay : ax;
    const std::int64_t majorSpan = majorEnd - majorStart;  // > 0
    const std::int64_t minorSpan = xMajor ? by - ay : bx - ax;
    const std::int64_t majorOffset = xMajor ? frame.offsetX : frame.offsetY;
    const std::int64_t minorOffset = xMajor ? frame.offsetY : frame.offsetX;
    const std::int64_t clipLow = xMajor ? frame.clip.left : frame.clip.top;
    const std::int64_t clipHigh = xMajor ? frame.clip.right : frame.clip.bottom;
    const std::int64_t first = std::max(majorStart, clipLow - majorOffset);
    const std::int64_t last = std::min(majorEnd, clipHigh - 1 - majorOffset);
    for (std::int64_t major = first; major <= last; ++major) {
        if (major == excluded) {
            continue;
        }
        const Wide step = static_cast<Wide>(major - majorStart) * minorSpan;
        const std::int64_t minor =
            minorStart + ClampToInt64(FloorDiv(2 * step + majorSpan, 2 * static_cast<Wide>(majorSpan)));
        if (xMajor) {
            Plot(frame, major + majorOffset, minor + minorOffset, pen);
        } else {
            Plot(frame, minor + minorOffset, major + majorOffset, pen);
        }
    }
}

void DrawEllipseOutline(const DrawFrame& frame, std::int32_t cx, std::int32_t cy, std::int32_t rx,
                        std::int32_t ry, const Pen& pen) {
    ForEachEllipseRow(frame, cx, cy, rx, ry,
                      [&](std::int64_t y, std::int64_t centreX, std::int64_t t, const EllipseRows& rows) {
                          const std::int64_t outer = rows.HalfWidth(t);
                          const std::int64_t inner = std::min(rows.HalfWidth(t + 1) + 1, outer);
                          if (inner == 0) {
                              WriteSpan(frame, y, centreX - outer, centreX + outer + 1, pen);
                          } else {
                              WriteSpan(frame, y, centreX - outer, centreX - inner + 1, pen);
                              WriteSpan(frame, y, centreX + inner, centreX + outer + 1, pen);
                          }
                      });
}

void FillEllipse(const DrawFrame& frame, std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
                 const Pen& pen) {
    ForEachEllipseRow(frame, cx, cy, rx, ry,
                      [&](std::int64_t y, std::int64_t centreX, std::int64_t t, const EllipseRows& rows) {
                          const std::int64_t half = rows.HalfWidth(t);
                          WriteSpan(frame, y, centreX - half, centreX + half + 1, pen);
                      });
}

void FillPolygon(const DrawFrame& frame, const platform::Point* points, std::int32_t count, FillRule rule,
                 const Pen& pen) {
    if (points == nullptr || count < 3 || frame.clip.IsEmpty()) {
        return;
    }
    // Caller rows whose canvas rows lie in the clip. A row y is crossed by
    // the edges with low.y <= y < high.y (at its centre y + 0.5), so shared
    // vertices count once and horizontal edges never.
    const std::int64_t clipTop = frame.clip.top - frame.offsetY;
    const std::int64_t clipEnd = frame.clip.bottom - frame.offsetY;
    std::vector<PolygonEdge> edges;
    for (std::int32_t i = 0; i < count; ++i) {
        const platform::Point& a = points[i];
        const platform::Point& b = points[i + 1 < count ? i + 1 : 0];
        if (a.y == b.y) {
            continue;
        }
        const bool down = a.y < b.y;
        const platform::Point& low = down ? a : b;
        const platform::Point& high = down ? b : a;
        if (high.y <= clipTop || low.y >= clipEnd) {
            continue;
        }
        edges.push_back({std::max<std::int64_t>(low.y, clipTop), low, high, down ? 1 : -1});
    }
    // The rows are walked once, each edge active over the rows it crosses,
    // so that the work follows the crossings that lie in the clip rather
    // than rows times vertices.
    std::sort(edges.begin(), edges.end(),
              [](const PolygonEdge& l, const PolygonEdge& r) { return l.firstRow < r.firstRow; });
    std::vector<std::size_t> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    for (std::int64_t y = edges.empty() ? clipEnd : edges[0].firstRow; y < clipEnd; ++y) {
        while (next < edges.size() && edges[next].firstRow <= y) {
            active.push_back(next++);
        }
        std::erase_if(active, [&](std::size_t e) { return edges[e].high.y <= y; });
        if (active.empty()) {
            if (next == edges.size()) {
                break;
            }
            y = edges[next].firstRow - 1;
            continue;
        }
        crossings.clear();
        for (const std::size_t e : active) {
            const platform::Point& low = edges[e].low;
            const platform::Point& high = edges[e].high;
            // The crossing at y + 0.5 is num / den; the first pixel whose
            // centre lies at or right of it is ceil(num / den - 0.5).
            const Wide height = static_cast<Wide>(high.y) - low.y;
            const Wide num = 2 * static_cast<Wide>(low.x) * height +
                             (2 * static_cast<Wide>(y) + 1 - 2 * static_cast<Wide>(low.y)) *
                                 (static_cast<Wide>(high.x) - low.x);
            const Wide den = 2 * height;
            crossings.push_back({ClampToInt64(CeilDiv(2 * num - den, 2 * den)), edges[e].direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        const std::int64_t row = y + frame.offsetY;
        if (rule == FillRule::EvenOdd) {
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                WriteSpan(frame, row, crossings[k].x + frame.offsetX, crossings[k + 1].x + frame.offsetX,
                          pen);
            }
        } else {
            std::int32_t winding = 0;
            std::int64_t start = 0;
            for (const Crossing& crossing : crossings) {
                const std::int32_t before = winding;
                winding += crossing.direction;
                if (before == 0 && winding != 0) {
                    start = crossing.x;
                } else if (before != 0 && winding == 0) {
                    WriteSpan(frame, row, start + frame.offsetX, crossing.x + frame.offsetX, pen);
                }
            }
        }
    }
}

void DrawPolygonOutline(const DrawFrame& frame, const platform::Point* points, std::int32_t count,
                        const Pen& pen) {
    if (points == nullptr || count < 2) {
        return;
    }
    if (count == 2) {
        DrawLine(frame, points[0].x, points[0].y, points[1].x, points[1].y, pen);
        return;
    }
    // Each edge leaves out its end point, which the next edge draws, so that
    // no pixel is blended twice.
    for (std::int32_t i = 0; i < count; ++i) {
        const platform::Point& a = points[i];
        const platform::Point& b = points[i + 1 < count ? i + 1 : 0];
        DrawLine(frame, a.x, a.y, b.x, b.y, pen, false);
    }
}

bool IsOnePassPolygon(const platform::Point* points, std::int32_t count) {
    if (points == nullptr || count < 3) {
        return false;
    }
    int previous = 0;
    int first = 0;
    int changes = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t dy = static_cast<std::int64_t>(points[i + 1 < count ? i + 1 : 0].y) - points[i].y;
        const int direction = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
        if (direction == 0) {
            continue;
        }
        if (first == 0) {
            first = direction;
        } else if (direction != previous) {
            ++changes;
        }
        previous = direction;
    }
    if (first == 0) {
        return false;  // no height at all
    }
    if (previous != first) {
        ++changes;  // the turn between the last edge and the first
    }
    return changes <= 2;
}

Pixel ShadeColour(Colour colour, const ImageDraw& how) {
    std::uint32_t red = RedOf(colour);
    std::uint32_t green = GreenOf(colour);
    std::uint32_t blue = BlueOf(colour);
    if ((how.flags & (DrawFlagGrey | DrawFlagWarm)) != 0) {
        const std::uint32_t grey = (red + green + blue) / 3;
        red = green = blue = grey;
        if ((how.flags & DrawFlagWarm) != 0 && (how.flags & DrawFlagGrey) == 0 &&
            (how.flags & DrawFlagTint) == 0) {
            red = std::min<std::uint32_t>(grey + 21, 255);
            blue = grey >= 32 ? grey - 32 : 0;
        }
    }
    const Pixel pixel = (red << 16) | (green << 8) | blue;
    return (how.flags & DrawFlagTint) != 0 ? TintPixel(pixel, ToPixel(how.tint)) : pixel;
}

bool DrawIndexedImage(const DrawFrame& frame, const IndexedImageView& image, const Palette& palette,
                      std::int32_t x, std::int32_t y, const ImageDraw& how) {
    if (image.IsEmpty() || image.pitch < image.width) {
        return false;
    }
    const ImagePlacement place = PlaceImage(frame, x, y, image.width, image.height, how);
    if (!place.IsVisible()) {
        return true;
    }
    const bool colourKey = (how.flags & DrawFlagColourKey) != 0;
    const bool plain = (how.flags & (DrawFlagGrey | DrawFlagWarm | DrawFlagTint)) == 0;
    // A table of the 256 shaded colours pays for itself on all but the
    // smallest images (glyphs); both ways give the same pixels.
    constexpr std::int64_t TableThreshold = 256;
    Pixel table[256];
    const bool useTable = (place.x1 - place.x0) * (place.y1 - place.y0) >= TableThreshold;
#ifdef WF_TABLE_ROWS_AVX2
    const bool wide = useTable && UseWideRows();
#else
    const bool wide = false;
#endif
    // The plain table is built for every draw, by vector shuffles: a slow
    // build would cost as much as a tile's rows.
    if (useTable && plain) {
        BuildPlainTable(palette, table, wide);
    } else if (useTable) {
        for (std::size_t i = 0; i < 256; ++i) {
            table[i] = ShadeColour(palette.entries[i], how);
        }
    }
    const auto draw = [&](const auto& lookup) {
        if (place.scale == 1) {
            const ImageRows rows{frame, image, place, how.level};
            DrawImageRowsWith(rows, colourKey, BlendOf(how), lookup);
            return;
        }
        DrawPlacedPixelsWith(frame, place, how, [&](std::int64_t row, std::int64_t column, Pixel& out) {
            const std::uint8_t index = image.pixels[row * image.pitch + column];
            if (colourKey && index == TransparentIndex) {
                return false;
            }
            out = lookup(index);
            return true;
        });
    };
#ifdef WF_TABLE_ROWS_AVX2
    if (wide && !colourKey && BlendOf(how) == 0 && !place.mirrorX && place.scale == 1) {
        // At scale 1 the rows step by the pitch, climbing when mirrored top
        // to bottom: no division per row.
        const std::int64_t count = place.x1 - place.x0;
        const std::int64_t step = place.mirrorY ? -std::int64_t{image.pitch} : image.pitch;
        const std::uint8_t* first = image.pixels + place.Row(place.y0) * image.pitch + place.Column(place.x0);
        Pixel* out = frame.canvas.Row(static_cast<std::int32_t>(place.y0)) + place.x0;
        DrawTableRowsAvx2(out, frame.canvas.stride, first, step, count, place.y1 - place.y0, table);
        return true;
    }
#endif
    if (useTable) {
        draw([&table](std::uint8_t index) { return table[index]; });
    } else {
        draw([&](std::uint8_t index) { return ShadeColour(palette.entries[index], how); });
    }
    return true;
}

bool DrawPixelImage(const DrawFrame& frame, const PixelImageView& image, std::int32_t x, std::int32_t y,
                    const PixelImageView* overlay, const IndexedImageView* overlayIndices) {
    if (image.IsEmpty() || image.pitch < image.width) {
        return false;
    }
    const bool overlaid = overlay != nullptr && overlayIndices != nullptr;
    if (overlaid && (overlay->IsEmpty() || overlayIndices->IsEmpty() || overlay->width != image.width ||
                     overlay->height != image.height || overlayIndices->width != image.width ||
                     overlayIndices->height != image.height || overlay->pitch < overlay->width ||
                     overlayIndices->pitch < overlayIndices->width)) {
        return false;
    }
    const ImagePlacement place = PlaceImage(frame, x, y, image.width, image.height, ImageDraw{});
    if (!place.IsVisible()) {
        return true;
    }
    const std::int64_t count = place.x1 - place.x0;
    const std::int64_t column = place.x0 - place.left;
    const std::int64_t top = place.y0 - place.top;
    if (overlaid) {
        OverlaidRows rows;
        rows.out = frame.canvas.Row(static_cast<std::int32_t>(place.y0)) + place.x0;
        rows.outPitch = frame.canvas.stride;
        rows.base = image.pixels + top * image.pitch + column;
        rows.basePitch = image.pitch;
        rows.over = overlay->pixels + top * overlay->pitch + column;
        rows.overPitch = overlay->pitch;
        rows.indices = overlayIndices->pixels + top * overlayIndices->pitch + column;
        rows.indicesPitch = overlayIndices->pitch;
        rows.width = count;
        rows.height = place.y1 - place.y0;
        ChooseOverlaidRows()(rows);
        return true;
    }
    // The rows copied without a library call each: a tile's rows are too
    // short for one to pay for itself.
    CoveredRows rows;
    rows.out = frame.canvas.Row(static_cast<std::int32_t>(place.y0)) + place.x0;
    rows.outPitch = frame.canvas.stride;
    rows.base = image.pixels + top * image.pitch + column;
    rows.basePitch = image.pitch;
    rows.width = count;
    rows.height = place.y1 - place.y0;
    DrawCoveredRows(rows);
    return true;
}

bool DrawColourImage(const DrawFrame& frame, const ColourImageView& image, std::int32_t x, std::int32_t y,
                     const ImageDraw& how) {
    if (image.IsEmpty() || image.pitch < image.width) {
        return false;
    }
    const ImagePlacement place = PlaceImage(frame, x, y, image.width, image.height, how);
    if (!place.IsVisible()) {
        return true;
    }
    const bool plain = (how.flags & (DrawFlagGrey | DrawFlagWarm | DrawFlagTint)) == 0;
    DrawPlacedPixelsWith(frame, place, how, [&](std::int64_t row, std::int64_t column, Pixel& out) {
        const Colour colour = image.pixels[row * image.pitch + column];
        out = plain ? ToPixel(colour) : ShadeColour(colour, how);
        return true;
    });
    return true;
}

std::int32_t TraceArcSteps(std::int32_t a, std::int32_t b, std::uint8_t* out, std::size_t capacity) {
    if (out == nullptr || a <= 0 || b <= 0) {
        return 0;
    }
    // The first region of the midpoint ellipse algorithm (the slope below
    // one), its decision value scaled by 4 to stay in integers.
    const Wide a2 = static_cast<Wide>(a) * a;
    const Wide b2 = static_cast<Wide>(b) * b;
    Wide y = b;
    Wide dx = 0;
    Wide dy = 2 * a2 * y;
    Wide decision = 4 * b2 - 4 * a2 * b + a2;
    std::size_t written = 0;
    while (dx < dy && written < capacity &&
           written < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        dx += 2 * b2;
        if (decision < 0) {
            decision += 4 * (dx + b2);
            out[written++] = 0;
        } else {
            --y;
            dy -= 2 * a2;
            decision += 4 * (dx - dy + b2);
            out[written++] = 1;
        }
    }
    return static_cast<std::int32_t>(written);
}

}  // namespace wf
