#pragma once
// Turning the movie decoder's output into display pixels: a table of the
// display's pixel value for each palette index, built once per palette
// change from the display's channel masks, and the frame routines that copy
// a rectangle of indexes into a display buffer of 16, 24 or 32 bits per
// pixel through that table. The accelerated form converts the frame into
// RGBA tiles that a tile sink draws.
//
// Every routine clips the rectangle it is given to the source and to the
// target, so a decoder's rectangle never reads or writes outside them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wf {

class VideoSurface;

// Index 0..31 of the highest set bit; 0 for 0.
[[nodiscard]] std::int32_t HighestSetBit(std::uint32_t value);

struct MoviePixelFormat {
    std::int32_t bitsPerPixel = 32;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    // Place bit 5 of a 6-bit component on the channel's highest bit.
    std::int32_t redShift = 0;
    std::int32_t greenShift = 0;
    std::int32_t blueShift = 0;

    // Takes the masks and depth of the surface's pixels: 1; a lost surface
    // refuses and leaves everything as it was: 0.
    std::int32_t FromSurface(const VideoSurface& surface);
    void SetMasks(std::int32_t bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    // The accelerated path's texels: bytes red, green, blue, 0 in memory.
    std::int32_t SetFixedRgba();
    // The pixel of 6-bit components (larger ones are clamped to 63).
    [[nodiscard]] std::uint32_t ToPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
};

class MoviePaletteTable {
public:
    static constexpr std::int32_t EntryCount = 256;

    // Converts entries first .. first + count - 1 of the palette (3 bytes
    // each, red, green, blue); the range is clamped to the table. Stored as
    // 16-bit values for a 16-bit format, as 32-bit ones for 24 and 32 bits;
    // another depth stores nothing.
    void Convert(const MoviePixelFormat& format, const std::uint8_t* palette, std::int32_t first,
                 std::int32_t count);

    std::uint16_t entries16[EntryCount] = {};
    std::uint32_t entries32[EntryCount] = {};
};

// The decoder's index buffer.
struct MovieFrameSource {
    const std::uint8_t* indexes = nullptr;
    std::int32_t pitch = 0;  // bytes from one row to the next
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A display buffer.
struct MovieFrameTarget {
    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;  // bytes from one row to the next
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The decoder's rectangle: the source's (sourceX, sourceY) corner of
// width x height to (destinationX, destinationY) of the target.
struct MovieFrameRect {
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t destinationX = 0;
    std::int32_t destinationY = 0;
};

// The rectangle cut to the source's and the target's bounds (an empty one
// has width or height 0).
[[nodiscard]] MovieFrameRect ClipMovieFrame(const MovieFrameRect& rect, std::int32_t sourceWidth,
                                            std::int32_t sourceHeight, std::int32_t targetWidth,
                                            std::int32_t targetHeight);

// How the frame routines convert a row: the portable loop, or one that
// gathers the table values into 128-bit registers with SSE4.1 and writes a
// register at a time (x86 processors that have it). Both write the same
// bytes.
enum class MovieConversionPath : std::uint8_t { Portable, Vector };

// Whether this processor runs the path (the portable one always).
[[nodiscard]] bool MovieConversionPathAvailable(MovieConversionPath path);
// The fastest path this processor runs, found once.
[[nodiscard]] MovieConversionPath FastestMovieConversionPath();

// The frame routines of 2, 3 and 4 bytes a pixel, on the fastest path. The
// 24-bit one writes each pixel as an overlapping store (32 bits, or 128 bits
// for four pixels) except at the end of a row, whose last pixel is written as
// 2 bytes and 1, so nothing beyond the row is touched.
void ConvertMovieFrame16(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target);
void ConvertMovieFrame24(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target);
void ConvertMovieFrame32(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target);
// The same on a given path; a path the processor lacks runs the portable one.
void ConvertMovieFrame16(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path);
void ConvertMovieFrame24(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path);
void ConvertMovieFrame32(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target,
                         MovieConversionPath path);

// ---- The accelerated path: tiles of RGBA texels.
inline constexpr std::int32_t MovieTileWidth = 256;
inline constexpr std::int32_t MovieTileHeight = 256;

// One tile: w x h texels at `texels` (rows `rowTexels` apart), to be drawn
// at (x, y) with texture coordinates (0, 0) .. (s, t) of a tile-sized texture.
struct MovieTile {
    const std::uint32_t* texels = nullptr;
    std::int32_t rowTexels = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float s = 0.0f;
    float t = 0.0f;
};

class MovieTileSink {
public:
    virtual ~MovieTileSink() = default;
    // Whether a tile is uploaded whole (rows a tile width apart).
    virtual bool WantsFullTiles() const { return false; }
    virtual void ClearDisplay() = 0;
    virtual void DrawTile(const MovieTile& tile) = 0;
};

// Converts the rectangle through the table (its 32-bit entries) tile by
// tile into the staging buffer and hands each tile to the sink. The
// rectangle is clipped to the source; the sink clips to its display.
void ConvertMovieFrameTiles(const MoviePaletteTable& table, const MovieFrameSource& source,
                            const MovieFrameRect& rect, std::vector<std::uint32_t>& staging,
                            MovieTileSink& sink);

}  // namespace wf
