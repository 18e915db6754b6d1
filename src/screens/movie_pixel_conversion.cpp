/*
 * Converts rectangles of 8-bit indexed movie frames into 16, 24 or 32-bit pixels, or into tiles of
 * 32-bit texels. A pixel format is set first, the palette is converted through it into table
 * entries, and after that a pixel costs one table lookup. The frame functions clip the rectangle,
 * pick a portable or vector row loop for the depth and run it row by row. Changing the format does
 * not touch entries already converted, so the palette has to be converted again afterwards.
 */
#include "screens/movie_pixel_conversion.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WF_MOVIE_VECTOR_ROWS 1
#else
#define WF_MOVIE_VECTOR_ROWS 0
#endif

#include "engine/video_surface.h"

namespace wf {

// Narrows the value down by halves: for 0xF800 the steps of 8, 4, 2 and 1 each hit and add up to
// 15. Zero gives 0, just as the value 1 does.
std::int32_t HighestSetBit(std::uint32_t value) {
    // Five halving steps: each keeps the upper half of what is left where
    // it has a bit set.
    struct Step {
        std::uint32_t mask;
        std::int32_t bits;
    };
    constexpr Step steps[] = {
        {0xFFFF0000u, 16}, {0xFF00FF00u, 8}, {0xF0F0F0F0u, 4}, {0xCCCCCCCCu, 2}, {0xAAAAAAAAu, 1}};
    std::int32_t bit = 0;
    for (const Step& step : steps) {
        if ((value & step.mask) != 0) {
            bit += step.bits;
            value &= step.mask;
        }
    }
    return bit;
}

void MoviePixelFormat::SetMasks(std::int32_t bits, std::uint32_t red, std::uint32_t green,
                                std::uint32_t blue) {
    bitsPerPixel = bits;
    redMask = red;
    greenMask = green;
    blueMask = blue;
    // A palette component has six bits, so its top bit is bit 5; the shift moves that bit onto the
    // mask's top bit. Red mask 0xF800 gives 15 - 5 = 10, green 0x07E0 gives 5, and blue 0x001F
    // gives -1, a shift to the right.
    redShift = HighestSetBit(red) - 5;
    greenShift = HighestSetBit(green) - 5;
    blueShift = HighestSetBit(blue) - 5;
}

std::int32_t MoviePixelFormat::FromSurface(const VideoSurface& surface) {
    if (surface.IsLost()) {
        // A lost surface leaves the format as it was.
        return 0;
    }
    const PixelFormat format = surface.GetPixelFormat();
    SetMasks(format.bitsPerPixel, format.redMask, format.greenMask, format.blueMask);
    return 1;
}

// Red takes the lowest byte, which comes first in memory on a little-endian machine. A full
// component of 63 becomes 252, and a pixel's top byte stays zero.
std::int32_t MoviePixelFormat::SetFixedRgba() {
    SetMasks(32, 0xFFu, 0xFF00u, 0xFF0000u);
    return 1;
}

namespace {

std::uint32_t Place(std::uint8_t component, std::int32_t shift) {
    // Without the limit, bits above the sixth would be shifted past the mask's top and lost: 64
    // would come out as 0 instead of full strength.
    const std::uint32_t value = std::min<std::uint32_t>(component, 0x3Fu);
    // Shifting by a negative count is undefined, so the sign picks the direction; blue 63 at shift
    // -1 becomes 31.
    return shift > 0 ? value << shift : value >> -shift;
}

}  // namespace

std::uint32_t MoviePixelFormat::ToPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return (Place(red, redShift) & redMask) | (Place(green, greenShift) & greenMask) |
           (Place(blue, blueShift) & blueMask);
}

void MoviePaletteTable::Convert(const MoviePixelFormat& format, const std::uint8_t* palette,
                                std::int32_t first, std::int32_t count) {
    if (palette == nullptr || first < 0 || first >= EntryCount || count <= 0) {
        return;
    }
    // Trimmed by subtraction, so a huge count cannot overflow: with first six below EntryCount and
    // a count of 10, six entries are written.
    const std::int32_t end = first + std::min(count, EntryCount - first);
    for (std::int32_t index = first; index < end; ++index) {
        // The palette starts with the colour for entry first, not for entry 0, and has three bytes
        // a colour.
        const std::uint8_t* rgb = palette + static_cast<std::ptrdiff_t>(index - first) * 3;
        const std::uint32_t pixel = format.ToPixel(rgb[0], rgb[1], rgb[2]);
        // Only the array for the format's depth is filled: 16 bits use entries16, 24 and 32 bits
        // share entries32, and another depth changes nothing.
        if (format.bitsPerPixel == 16) {
            entries16[index] = static_cast<std::uint16_t>(pixel);
        } else if (format.bitsPerPixel == 24 || format.bitsPerPixel == 32) {
            entries32[index] = pixel;
        }
    }
}

// Trims the rectangle to what lies within both source and target, moving both starts together so
// that the remaining pixels keep their place.
MovieFrameRect ClipMovieFrame(const MovieFrameRect& rect, std::int32_t sourceWidth, std::int32_t sourceHeight,
                              std::int32_t targetWidth, std::int32_t targetHeight) {
    // In 64 bits: a hostile rectangle's sums do not wrap.
    std::int64_t sourceX = rect.sourceX;
    std::int64_t sourceY = rect.sourceY;
    std::int64_t destinationX = rect.destinationX;
    std::int64_t destinationY = rect.destinationY;
    std::int64_t width = std::max(0, rect.width);
    std::int64_t height = std::max(0, rect.height);
    // A start before zero is cut off on both sides: source x -3, destination x 10 and width 20
    // become 0, 13 and 17.
    const auto cutStart = [&](std::int64_t& position, std::int64_t& other, std::int64_t& extent) {
        if (position < 0) {
            other -= position;
            extent += position;
            position = 0;
        }
    };
    cutStart(sourceX, destinationX, width);
    cutStart(sourceY, destinationY, height);
    // The destination is cut after the source. A cut only raises the other side's start, so one
    // already brought to zero or above cannot fall below it again.
    cutStart(destinationX, sourceX, width);
    cutStart(destinationY, sourceY, height);
    width = std::min({width, std::int64_t{sourceWidth} - sourceX, std::int64_t{targetWidth} - destinationX});
    height =
        std::min({height, std::int64_t{sourceHeight} - sourceY, std::int64_t{targetHeight} - destinationY});
    MovieFrameRect clipped;
    // Callers test only the width, so a rectangle that has lost its height must come back without
    // a width too.
    if (width <= 0 || height <= 0) {
        return clipped;
    }
    clipped.sourceX = static_cast<std::int32_t>(sourceX);
    clipped.sourceY = static_cast<std::int32_t>(sourceY);
    clipped.destinationX = static_cast<std::int32_t>(destinationX);
    clipped.destinationY = static_cast<std::int32_t>(destinationY);
    clipped.width = static_cast<std::int32_t>(width);
    clipped.height = static_cast<std::int32_t>(height);
    return clipped;
}

namespace {

// Runs `row` over each row of the clipped rectangle with the row's first
// index and first destination byte.
template <std::int32_t BytesPerPixel, typename Row>
void ForEachRow(const MovieFrameSource& source, const MovieFrameRect& rect, const MovieFrameTarget& target,
                Row row) {
    // Pitches count bytes. One shorter than its row would make rows run into each other, so such a
    // frame is skipped; that also rules out negative pitches for bottom-up frames.
    if (source.indexes == nullptr || target.pixels == nullptr || source.pitch < source.width ||
        target.pitch < target.width * BytesPerPixel) {
        return;
    }
    const MovieFrameRect clipped =
        ClipMovieFrame(rect, source.width, source.height, target.width, target.height);
    // Past this test the width is at least 1, which the 24-bit row loop relies on.
    if (clipped.width == 0) {
        return;
    }
    const std::uint8_t* from =
        source.indexes + static_cast<std::ptrdiff_t>(clipped.sourceY) * source.pitch + clipped.sourceX;
    std::uint8_t* to = target.pixels + static_cast<std::ptrdiff_t>(clipped.destinationY) * target.pitch +
                       static_cast<std::ptrdiff_t>(clipped.destinationX) * BytesPerPixel;
    for (std::int32_t y = 0; y < clipped.height; ++y) {
        row(from, to, clipped.width);
        from += source.pitch;
        to += target.pitch;
    }
}

inline void Store32(std::uint8_t* to, std::uint32_t value) {
    // The copy allows any address: 24-bit pixels start at every third byte, where a direct 32-bit
    // store would often be misaligned.
    std::memcpy(to, &value, sizeof(value));
}

inline std::uint32_t Load32(const std::uint8_t* from) {
    std::uint32_t value = 0;
    std::memcpy(&value, from, sizeof(value));
    return value;
}

inline std::uint64_t Load64(const std::uint8_t* from) {
    std::uint64_t value = 0;
    std::memcpy(&value, from, sizeof(value));
    return value;
}

// ---- The portable row loops: four indexes read at once, each pixel its
// own store.

void Row16Portable(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                   std::int32_t width) {
    const std::uint16_t* entries = table.entries16;
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4, from += 4, to += 8) {
        const std::uint32_t four = Load32(from);
        // The low byte holds the first index on a little-endian machine: indexes 1, 2, 3, 4 are
        // read as 0x04030201. The first pixel of a pair likewise goes into the low half of the
        // store.
        Store32(to, entries[four & 0xFFu] | (std::uint32_t{entries[(four >> 8) & 0xFFu]} << 16));
        Store32(to + 4, entries[(four >> 16) & 0xFFu] | (std::uint32_t{entries[four >> 24]} << 16));
    }
    for (; x < width; ++x, ++from, to += 2) {
        const std::uint16_t value = entries[*from];
        std::memcpy(to, &value, sizeof(value));
    }
}

// Writes `count` pixels as 32-bit stores `Stride` bytes apart (4, or 3 where
// each store's spare byte is the next pixel's first), from four indexes
// read at once; answers the first byte after them.
template <std::int32_t Stride>
std::uint8_t* Store32Each(const std::uint32_t* entries, const std::uint8_t* from, std::uint8_t* to,
                          std::int32_t count) {
    std::int32_t x = 0;
    for (; x + 4 <= count; x += 4, from += 4, to += 4 * Stride) {
        const std::uint32_t four = Load32(from);
        // The stores must go upward: at stride 3 each writes its fourth byte into the next pixel,
        // and the next store puts that byte right.
        Store32(to, entries[four & 0xFFu]);
        Store32(to + Stride, entries[(four >> 8) & 0xFFu]);
        Store32(to + 2 * Stride, entries[(four >> 16) & 0xFFu]);
        Store32(to + 3 * Stride, entries[four >> 24]);
    }
    for (; x < count; ++x, ++from, to += Stride) {
        Store32(to, entries[*from]);
    }
    return to;
}

void Row32Portable(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                   std::int32_t width) {
    Store32Each<4>(table.entries32, from, to, width);
}

void Row24Portable(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                   std::int32_t width) {
    const std::uint32_t* entries = table.entries32;
    // Every pixel but the row's last overlaps the next; the last is written
    // as 2 bytes and 1, so nothing beyond the row is touched.
    const std::int32_t overlapping = width - 1;
    // For a width of 5, four stores start at bytes 0, 3, 6 and 9 and reach byte 12; the last pixel
    // then fills bytes 12 to 14. The width must be at least 1, as the last pixel is read without a
    // test.
    to = Store32Each<3>(entries, from, to, overlapping);
    from += overlapping;
    const std::uint32_t last = entries[*from];
    const auto lowTwo = static_cast<std::uint16_t>(last);
    std::memcpy(to, &lowTwo, sizeof(lowTwo));
    to[2] = static_cast<std::uint8_t>(last >> 16);
}

// ---- The vector row loops. A table value goes straight from memory into a
// register lane (one load and one insert a pixel, no shifting and merging in
// general registers) and a register is written with one store; that saves
// about a third of the portable loops' instructions a pixel. Each loop hands
// the row's end to the portable one.
#if WF_MOVIE_VECTOR_ROWS

#define WF_VECTOR_TARGET __attribute__((target("sse4.1")))

// The indexes after the lowest two. Indexes are taken two at a time from
// the low 16 bits, read as the register's two low bytes; the empty statement
// keeps the compiler from turning the shifts back into a copy and a shift
// for every index.
template <typename Value>
inline Value NextTwo(Value indexes) {
    indexes >>= 16;
    asm("" : "+r"(indexes));
    return indexes;
}

// Eight 16-bit table values of the eight indexes in `eight`, lowest first.
WF_VECTOR_TARGET inline __m128i Gather16(const std::uint16_t* entries, std::uint64_t eight) {
    __m128i values = _mm_insert_epi16(_mm_setzero_si128(), entries[eight & 0xFFu], 0);
    values = _mm_insert_epi16(values, entries[(eight >> 8) & 0xFFu], 1);
    eight = NextTwo(eight);
    values = _mm_insert_epi16(values, entries[eight & 0xFFu], 2);
    values = _mm_insert_epi16(values, entries[(eight >> 8) & 0xFFu], 3);
    eight = NextTwo(eight);
    values = _mm_insert_epi16(values, entries[eight & 0xFFu], 4);
    values = _mm_insert_epi16(values, entries[(eight >> 8) & 0xFFu], 5);
    eight = NextTwo(eight);
    values = _mm_insert_epi16(values, entries[eight & 0xFFu], 6);
    // Three shifts have left just two indexes, so the upper one needs no mask.
    return _mm_insert_epi16(values, entries[eight >> 8], 7);
}

// Four 32-bit table values of the four indexes in `four`, lowest first.
WF_VECTOR_TARGET inline __m128i Gather32(const std::uint32_t* entries, std::uint32_t four) {
    __m128i values = _mm_loadu_si32(&entries[four & 0xFFu]);
    values = _mm_insert_epi32(values, static_cast<int>(entries[(four >> 8) & 0xFFu]), 1);
    four = NextTwo(four);
    values = _mm_insert_epi32(values, static_cast<int>(entries[four & 0xFFu]), 2);
    return _mm_insert_epi32(values, static_cast<int>(entries[four >> 8]), 3);
}

WF_VECTOR_TARGET inline void Store128(std::uint8_t* to, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
}

// A width of 45 takes two passes of 16 and one of 8, and leaves 5 pixels to the portable loop.
WF_VECTOR_TARGET void Row16Vector(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                                  std::int32_t width) {
    const std::uint16_t* entries = table.entries16;
    std::int32_t x = 0;
    // Two registers at a time, so that their inserts overlap.
    for (; x + 16 <= width; x += 16, from += 16, to += 32) {
        const __m128i low = Gather16(entries, Load64(from));
        const __m128i high = Gather16(entries, Load64(from + 8));
        Store128(to, low);
        Store128(to + 16, high);
    }
    for (; x + 8 <= width; x += 8, from += 8, to += 16) {
        Store128(to, Gather16(entries, Load64(from)));
    }
    Row16Portable(table, from, to, width - x);
}

WF_VECTOR_TARGET void Row32Vector(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                                  std::int32_t width) {
    const std::uint32_t* entries = table.entries32;
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, from += 8, to += 32) {
        const std::uint64_t eight = Load64(from);
        const __m128i low = Gather32(entries, static_cast<std::uint32_t>(eight));
        const __m128i high = Gather32(entries, static_cast<std::uint32_t>(eight >> 32));
        Store128(to, low);
        Store128(to + 16, high);
    }
    Row32Portable(table, from, to, width - x);
}

WF_VECTOR_TARGET void Row24Vector(const MoviePaletteTable& table, const std::uint8_t* from, std::uint8_t* to,
                                  std::int32_t width) {
    const std::uint32_t* entries = table.entries32;
    // Four pixels' low three bytes packed into the register's first twelve.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Each 16-byte store carries four pixels; its spare four bytes reach into
    // the next two pixels, so a group is stored this way only while two more
    // pixels of the row follow it (the last ones go the portable way).
    std::int32_t x = 0;
    // At a width of 18 the last store covers bytes 36 to 51 of a 54-byte row. At 17 the row would
    // end at byte 50 and the store would write one byte past it.
    for (; x + 16 + 2 <= width; x += 16, from += 16, to += 48) {
        const std::uint64_t first = Load64(from);
        const std::uint64_t second = Load64(from + 8);
        const __m128i group0 = Gather32(entries, static_cast<std::uint32_t>(first));
        const __m128i group1 = Gather32(entries, static_cast<std::uint32_t>(first >> 32));
        const __m128i group2 = Gather32(entries, static_cast<std::uint32_t>(second));
        const __m128i group3 = Gather32(entries, static_cast<std::uint32_t>(second >> 32));
        // The order matters: each store also writes four zero bytes after its twelve, and the
        // store that follows, 12 bytes on, replaces them with pixels.
        Store128(to, _mm_shuffle_epi8(group0, pack));
        Store128(to + 12, _mm_shuffle_epi8(group1, pack));
        Store128(to + 24, _mm_shuffle_epi8(group2, pack));
        Store128(to + 36, _mm_shuffle_epi8(group3, pack));
    }
    for (; x + 4 + 2 <= width; x += 4, from += 4, to += 12) {
        Store128(to, _mm_shuffle_epi8(Gather32(entries, Load32(from)), pack));
    }
    // One to five pixels are left, never none, since both loops stop at least two short of the
    // end.
    Row24Portable(table, from, to, width - x);
}

#undef WF_VECTOR_TARGET

#endif

using RowRoutine = void (*)(const MoviePaletteTable&, const std::uint8_t*, std::uint8_t*, std::int32_t);

// The two loops for one depth, which write the same bytes for a row. A build without vector loops
// names the portable one twice, so ConvertFrame needs no condition of its own.
struct DepthRows {
    RowRoutine portable;
    RowRoutine vector;
};

#if WF_MOVIE_VECTOR_ROWS
constexpr DepthRows Rows16{&Row16Portable, &Row16Vector};
constexpr DepthRows Rows24{&Row24Portable, &Row24Vector};
constexpr DepthRows Rows32{&Row32Portable, &Row32Vector};
#else
constexpr DepthRows Rows16{&Row16Portable, &Row16Portable};
constexpr DepthRows Rows24{&Row24Portable, &Row24Portable};
constexpr DepthRows Rows32{&Row32Portable, &Row32Portable};
#endif

template <std::int32_t BytesPerPixel>
void ConvertFrame(const DepthRows& rows, const MoviePaletteTable& table, const MovieFrameSource& source,
                  const MovieFrameRect& rect, const MovieFrameTarget& target, MovieConversionPath path) {
    // Asking for the vector path on a processor without it gets the portable loop instead of
    // instructions it cannot run. The choice is made once a frame, not for each row.
    const RowRoutine row = path == MovieConversionPath::Vector && MovieConversionPathAvailable(path)
                               ? rows.vector
                               : rows.portable;
    ForEachRow<BytesPerPixel>(source, rect, target,
                              [&table, row](const std::uint8_t* from, std::uint8_t* to, std::int32_t width) {
                                  row(table, from, to, width);
                              });
}

}  // namespace

// The processor is asked on the first vector query only; later calls read the stored answer.
bool MovieConversionPathAvailable(MovieConversionPath path) {
    if (path == MovieConversionPath::Portable) {
        return true;
    }
#if WF_MOVIE_VECTOR_ROWS
    // Initialised first, as this may run from another file's static
    // initialiser before the library's own.
    static const bool hasVector = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse4.1") != 0;
    }();
    return hasVector;
#else
    return false;
#endif
}

MovieConversionPath FastestMovieConversionPath() {
    return MovieConversionPathAvailable(MovieConversionPath::Vector) ? MovieConversionPath::Vector
                                                                     : MovieConversionPath::Portable;
}

void ConvertMovieFrame16(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path) {
    ConvertFrame<2>(Rows16, table, source, rect, target, path);
}

void ConvertMovieFrame24(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path) {
    ConvertFrame<3>(Rows24, table, source, rect, target, path);
}

void ConvertMovieFrame32(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path) {
    ConvertFrame<4>(Rows32, table, source, rect, target, path);
}

// The forms without a path match MovieFrameRoutine, so their addresses can be the frame callbacks'
// template arguments; a default argument on the longer form would not change its type.
void ConvertMovieFrame16(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    ConvertMovieFrame16(table, source, rect, target, FastestMovieConversionPath());
}

void ConvertMovieFrame24(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    ConvertMovieFrame24(table, source, rect, target, FastestMovieConversionPath());
}

void ConvertMovieFrame32(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    ConvertMovieFrame32(table, source, rect, target, FastestMovieConversionPath());
}

// Cuts the rectangle into tiles and converts each one in the same staging buffer before handing it
// to the sink. It reads the 32-bit entries, so the palette has to have been converted with a 24 or
// 32-bit format.
void ConvertMovieFrameTiles(const MoviePaletteTable& table, const MovieFrameSource& source,
                            const MovieFrameRect& rect, std::vector<std::uint32_t>& staging,
                            MovieTileSink& sink) {
    if (source.indexes == nullptr || source.pitch < source.width) {
        return;
    }
    // The destination is the sink's to clip: only the source bounds apply.
    const MovieFrameRect clipped = ClipMovieFrame(rect, source.width, source.height, INT32_MAX, INT32_MAX);
    if (clipped.width == 0) {
        return;
    }
    staging.resize(static_cast<std::size_t>(MovieTileWidth) * MovieTileHeight);
    const bool fullTiles = sink.WantsFullTiles();
    for (std::int32_t tileY = 0; tileY < clipped.height; tileY += MovieTileHeight) {
        for (std::int32_t tileX = 0; tileX < clipped.width; tileX += MovieTileWidth) {
            // The last tile of a row can be narrower: a width of MovieTileWidth + 10 gives one
            // full tile and one of 10.
            const std::int32_t width = std::min(clipped.width - tileX, MovieTileWidth);
            const std::int32_t height = std::min(clipped.height - tileY, MovieTileHeight);
            // A sink that wants full tiles gets rows a whole tile apart, with the texels beyond
            // the picture left as they were; otherwise the rows are packed.
            const std::int32_t rowTexels = fullTiles ? MovieTileWidth : width;
            const std::uint8_t* from = source.indexes +
                                       static_cast<std::ptrdiff_t>(clipped.sourceY + tileY) * source.pitch +
                                       clipped.sourceX + tileX;
            std::uint32_t* to = staging.data();
            for (std::int32_t row = 0; row < height; ++row, from += source.pitch, to += rowTexels) {
                for (std::int32_t x = 0; x < width; ++x) {
                    to[x] = table.entries32[from[x]];
                }
            }
            MovieTile tile;
            tile.texels = staging.data();
            tile.rowTexels = rowTexels;
            tile.x = clipped.destinationX + tileX;
            tile.y = clipped.destinationY + tileY;
            tile.width = width;
            tile.height = height;
            // The share of a full tile that holds picture, however the rows are packed: half a
            // tile's width gives 0.5.
            tile.s = static_cast<float>(width) / static_cast<float>(MovieTileWidth);
            tile.t = static_cast<float>(height) / static_cast<float>(MovieTileHeight);
            // The sink has to be done with the texels when this returns, as the next tile
            // overwrites the buffer.
            sink.DrawTile(tile);
        }
    }
}

}  // namespace wf
