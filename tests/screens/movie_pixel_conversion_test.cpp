// The movie's pixel conversion: bit search, palette tables of the display's
// masks, the frame routines of each depth and the accelerated tiles.
#include "screens/movie_pixel_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace wf::test {
namespace {

// Follows a movie's pixels from the display's colour masks to the written bytes: masks become
// shifts, shifts turn a six-bit palette into a table of ready pixels, and the frame routines look
// up every source index in that table. The routine tests fill their tables directly, so a failure
// there does not come from the palette step. Frames are written into buffers surrounded by guard
// bytes, which lets a test check both the values and the extent of the writes. The same cases run
// for each depth and for each conversion path the processor offers, while the tile conversion
// draws into a sink that records its calls.
TEST(MoviePixelConversion, HighestSetBit) {
    struct Case {
        std::uint32_t value;
        std::int32_t bit;
    };
    // Zero has no set bit and still answers 0, the same as the value 1, so the answer alone does
    // not tell an empty mask from one with bit 0. The mask 0x7E0 covers bits 5 to 10 and answers
    // 10.
    const Case cases[] = {{0, 0},           {1, 0},       {2, 1},         {0x1F, 4},
                          {0x7E0, 10},      {0xF800, 15}, {0xFF0000, 23}, {0x80000000u, 31},
                          {0xFFFFFFFFu, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(HighestSetBit(c.value), c.bit) << std::hex << c.value;
    }
}

TEST(MoviePixelConversion, PaletteEntriesFollowTheMasks) {
    struct Case {
        const char* name;
        std::int32_t bits;
        std::uint32_t red, green, blue;
        std::uint8_t rgb[3];
        std::uint32_t pixel;
    };
    // For the 565 grey, 32 shifted left by 10 is 0x8000, shifted left by 5 is 0x0400, and shifted
    // right by 1 is 0x0010, together 0x8410. Eight-bit channels get 63 shifted up by two, so white
    // is 0xFC in each and not 0xFF.
    const Case cases[] = {
        {"565 white", 16, 0xF800, 0x07E0, 0x001F, {63, 63, 63}, 0xFFFF},
        {"565 red", 16, 0xF800, 0x07E0, 0x001F, {63, 0, 0}, 0xF800},
        {"565 grey", 16, 0xF800, 0x07E0, 0x001F, {32, 32, 32}, 0x8410},
        {"555 white", 16, 0x7C00, 0x03E0, 0x001F, {63, 63, 63}, 0x7FFF},
        {"32-bit white", 32, 0xFF0000, 0xFF00, 0xFF, {63, 63, 63}, 0xFCFCFC},
        {"24-bit blue", 24, 0xFF0000, 0xFF00, 0xFF, {0, 0, 63}, 0xFC},
        {"components above 6 bits are clamped", 32, 0xFF0000, 0xFF00, 0xFF, {200, 64, 0}, 0xFCFC00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoviePixelFormat format;
        format.SetMasks(c.bits, c.red, c.green, c.blue);
        MoviePaletteTable table;
        // The range starts at entry 7 but the colour is read from the start of the array: the
        // palette pointer belongs to the first converted entry, not to entry 0.
        table.Convert(format, c.rgb, 7, 1);
        // Sixteen-bit formats are read from their own table; 24 and 32 bits share the other one.
        EXPECT_EQ(c.bits == 16 ? std::uint32_t{table.entries16[7]} : table.entries32[7], c.pixel);
    }
    MoviePixelFormat format565;
    format565.SetMasks(16, 0xF800, 0x07E0, 0x001F);
    // A shift is the mask's highest bit less 5, the top bit of a six-bit component: 15 - 5 = 10,
    // 10 - 5 = 5 and 4 - 5 = -1. A negative shift moves the component right.
    EXPECT_EQ(format565.redShift, 10);
    EXPECT_EQ(format565.greenShift, 5);
    EXPECT_EQ(format565.blueShift, -1);
}

TEST(MoviePixelConversion, TheAcceleratedFormatGivesRgbaBytes) {
    MoviePixelFormat format;
    EXPECT_EQ(format.SetFixedRgba(), 1);
    EXPECT_EQ(format.redShift, 2);
    EXPECT_EQ(format.greenShift, 10);
    EXPECT_EQ(format.blueShift, 18);
    MoviePaletteTable table;
    // The second colour becomes 1 << 2 = 0x04, 2 << 10 = 0x0800 and 3 << 18 = 0x0C0000, so red is
    // in the lowest byte and the top byte stays zero.
    const std::uint8_t palette[] = {63, 0, 0, 1, 2, 3};
    table.Convert(format, palette, 0, 2);
    EXPECT_EQ(table.entries32[0], 0xFCu);
    EXPECT_EQ(table.entries32[1], 0x0C0804u);
}

TEST(MoviePixelConversion, APaletteRangeIsClampedToTheTable) {
    MoviePixelFormat format;
    format.SetMasks(32, 0xFF0000, 0xFF00, 0xFF);
    // More entries than the table holds, all 63, so each entry that is converted reads 0xFCFCFC
    // and stands out from an untouched zero.
    std::vector<std::uint8_t> palette(300 * 3, 63);
    struct Case {
        const char* name;
        std::int32_t first;
        std::int32_t count;
        std::int32_t changedFrom;  // -1: nothing changes
    };
    // A range that runs past the end is cut: 100 entries from 250 fill only 250 to 255. A negative
    // first entry drops the whole range instead, so -1 with a count of 5 leaves entries 0 to 3
    // alone too.
    const Case cases[] = {
        {"past the end", 250, 100, 250}, {"negative first", -1, 5, -1}, {"first beyond", 256, 1, -1},
        {"zero count", 0, 0, -1},        {"negative count", 0, -3, -1}, {"whole", 0, 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoviePaletteTable table;
        table.Convert(format, palette.data(), c.first, c.count);
        for (std::int32_t index = 0; index < MoviePaletteTable::EntryCount; ++index) {
            // Both ranges that change anything reach the last entry, so the start alone describes
            // them.
            const bool changed = c.changedFrom >= 0 && index >= c.changedFrom;
            EXPECT_EQ(table.entries32[index], changed ? 0xFCFCFCu : 0u) << index;
        }
    }
}

// A target buffer with guard bytes around it, so a write outside shows.
struct GuardedTarget {
    // A written byte of this same value cannot be told from an untouched one, so tests that count
    // changes pick tables and indexes that do not produce it.
    static constexpr std::uint8_t Guard = 0xA5;
    // The slack makes the pitch longer than the pixels of a row, so a routine that stepped rows by
    // width would miss its place: nine 16-bit pixels take 18 bytes, but the pitch is 21.
    GuardedTarget(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, std::int32_t slack = 3)
        : pitch(width * bytesPerPixel + slack),
          bytes(static_cast<std::size_t>(pitch * height + 2 * Margin), Guard) {
        // The target points into this object's own bytes, so it is to be used with the object it
        // was made in and not with a copy.
        target = MovieFrameTarget{bytes.data() + Margin, pitch, width, height};
    }
    static constexpr std::int32_t Margin = 64;
    // Has to stay declared before the bytes: members are initialised in order of declaration, and
    // the buffer's size is computed from the pitch.
    std::int32_t pitch;
    std::vector<std::uint8_t> bytes;
    MovieFrameTarget target;
    // Offsets count from the target's first pixel, so a negative one down to -64 looks into the
    // front margin.
    std::uint8_t At(std::int32_t offset) const { return bytes[static_cast<std::size_t>(Margin + offset)]; }
    // Looks at the margins and the slack as well as the pixels. When no written byte equals the
    // guard, a count equal to the rectangle's size, together with right values inside it, means
    // that nothing else was written.
    std::size_t CountChanged() const {
        std::size_t changed = 0;
        for (const std::uint8_t byte : bytes) {
            changed += byte != Guard ? 1 : 0;
        }
        return changed;
    }
};

// The low byte of each entry is its index, so a wrong pixel shows which entry was used. Index 0xF3
// gives 0x11F3 in 16 bits and the bytes F3 22 33 00 in 32.
MoviePaletteTable CountingTable() {
    MoviePaletteTable table;
    for (std::int32_t index = 0; index < MoviePaletteTable::EntryCount; ++index) {
        table.entries16[index] = static_cast<std::uint16_t>(0x1100 + index);
        table.entries32[index] = 0x00332200u + static_cast<std::uint32_t>(index);
    }
    return table;
}

using Routine = void (*)(const MoviePaletteTable&, const MovieFrameSource&, const MovieFrameRect&,
                         const MovieFrameTarget&, MovieConversionPath);

struct Depth {
    const char* name;
    // The type of this pointer selects the overload that takes a path; the forms without one have
    // a test of their own.
    Routine routine;
    std::int32_t bytesPerPixel;
};
constexpr Depth Depths[] = {
    {"16", &ConvertMovieFrame16, 2}, {"24", &ConvertMovieFrame24, 3}, {"32", &ConvertMovieFrame32, 4}};

// The portable path always, and the vector one where the processor has it.
std::vector<MovieConversionPath> AvailablePaths() {
    std::vector<MovieConversionPath> paths{MovieConversionPath::Portable};
    if (MovieConversionPathAvailable(MovieConversionPath::Vector)) {
        paths.push_back(MovieConversionPath::Vector);
    }
    return paths;
}

const char* PathName(MovieConversionPath path) {
    return path == MovieConversionPath::Portable ? "portable" : "vector";
}

TEST(MoviePixelConversion, EachDepthWritesTheTableValuesOfARowWithATail) {
    const MoviePaletteTable table = CountingTable();
    // Rows of seven indexes (a group of four and a tail of three), of
    // nineteen (four groups and a tail) and of forty-one (past the vector
    // path's groups of sixteen, with a tail), the second row starting at an
    // odd index.
    for (const std::int32_t width : {7, 19, 41}) {
        std::vector<std::uint8_t> indexes;
        // Steps of 37 modulo 150 do not repeat within 150 indexes, and the widest case uses 82, so
        // all indexes of a frame differ and a shifted pixel is noticed.
        for (std::int32_t i = 0; i < 2 * width; ++i) {
            // Below the guard byte, so that every byte written differs from it.
            indexes.push_back(static_cast<std::uint8_t>(1 + i * 37 % 150));
        }
        const MovieFrameSource source{indexes.data(), width, width, 2};
        for (const MovieConversionPath path : AvailablePaths()) {
            for (const Depth& c : Depths) {
                SCOPED_TRACE(std::string(c.name) + " bits, width " + std::to_string(width) + ", " +
                             PathName(path));
                // The rectangle goes to (1, 1), leaving a free column on both sides and a free row
                // above it, where a stray write would be counted.
                GuardedTarget buffer(width + 2, 3, c.bytesPerPixel);
                c.routine(table, source, {0, 0, width, 2, 1, 1}, buffer.target, path);
                for (std::int32_t row = 0; row < 2; ++row) {
                    for (std::int32_t x = 0; x < width; ++x) {
                        const std::uint8_t index = indexes[static_cast<std::size_t>(row * width + x)];
                        // For width 7 at 16 bits the pitch is 9 * 2 + 3 = 21, so the first pixel
                        // is at 21 + 2 = 23.
                        const std::int32_t offset = (row + 1) * buffer.pitch + (x + 1) * c.bytesPerPixel;
                        std::uint32_t written = 0;
                        for (std::int32_t byte = 0; byte < c.bytesPerPixel; ++byte) {
                            // Puts the pixel together lowest byte first, the order in which the
                            // routines are expected to store it.
                            written |= std::uint32_t{buffer.At(offset + byte)} << (8 * byte);
                        }
                        const std::uint32_t expected =
                            c.bytesPerPixel == 2
                                ? table.entries16[index]
                                : table.entries32[index] & (c.bytesPerPixel == 3 ? 0xFFFFFFu : ~0u);
                        EXPECT_EQ(written, expected) << "row " << row << " x " << x;
                    }
                }
                EXPECT_EQ(buffer.CountChanged(), static_cast<std::size_t>(2 * width * c.bytesPerPixel))
                    << "nothing outside the rectangle is touched";
            }
        }
    }
}

TEST(MoviePixelConversion, A24BitRowOfFourWritesExactlyTwelveBytes) {
    const MoviePaletteTable table = CountingTable();
    const std::uint8_t indexes[] = {0xF0, 0xF1, 0xF2, 0xF3};
    for (const MovieConversionPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        // Without slack the guard begins right after the fourth pixel. That pixel starts at byte
        // 9, so storing it as four bytes would spill into byte 12.
        GuardedTarget buffer(4, 1, 3, 0);
        ConvertMovieFrame24(table, {indexes, 4, 4, 1}, {0, 0, 4, 1, 0, 0}, buffer.target, path);
        EXPECT_EQ(buffer.CountChanged(), 12u);
        EXPECT_EQ(buffer.At(12), GuardedTarget::Guard);
        EXPECT_EQ(buffer.At(9), 0xF3);
        EXPECT_EQ(buffer.At(11), 0x33);
    }
}

// A table whose entries differ in every byte, the 32-bit ones' spare top
// byte included, so that a value written to a wrong place or a spare byte
// left behind shows.
MoviePaletteTable MixedTable() {
    MoviePaletteTable table;
    for (std::int32_t index = 0; index < MoviePaletteTable::EntryCount; ++index) {
        // The multiplier is odd, so 256 different indexes give 256 different products. The 16-bit
        // entry takes bits 8 to 23 of the product: 0x3779 for index 0.
        const std::uint32_t mixed = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
        table.entries32[index] = mixed;
        table.entries16[index] = static_cast<std::uint16_t>(mixed >> 8);
    }
    return table;
}

TEST(MoviePixelConversion, TheVectorPathWritesWhatThePortableOneWrites) {
    if (!MovieConversionPathAvailable(MovieConversionPath::Vector)) {
        GTEST_SKIP() << "this processor has no vector path";
    }
    EXPECT_EQ(FastestMovieConversionPath(), MovieConversionPath::Vector);
    const MoviePaletteTable table = MixedTable();
    // Every width up to past four of the vector loops' groups of sixteen,
    // each at even and odd source and destination columns.
    struct Offset {
        std::int32_t sourceX;
        std::int32_t destinationX;
    };
    constexpr Offset offsets[] = {{0, 0}, {1, 0}, {0, 1}, {3, 5}, {7, 2}};
    constexpr std::int32_t rows = 3;
    for (const Depth& depth : Depths) {
        for (std::int32_t width = 1; width <= 70; ++width) {
            for (const Offset& offset : offsets) {
                // Three more indexes than the rectangle needs follow each row, so the source pitch
                // is always longer than the converted width.
                const std::int32_t sourceWidth = width + offset.sourceX + 3;
                std::vector<std::uint8_t> indexes(static_cast<std::size_t>(sourceWidth * rows));
                for (std::size_t i = 0; i < indexes.size(); ++i) {
                    // Adding the width changes the pattern from one width to the next, while the
                    // odd step keeps 256 indexes in a row different.
                    indexes[i] = static_cast<std::uint8_t>((i * 181 + static_cast<std::size_t>(width)) % 256);
                }
                const MovieFrameSource source{indexes.data(), sourceWidth, sourceWidth, rows};
                const MovieFrameRect rect{offset.sourceX, 0, width, rows, offset.destinationX, 1};
                const std::int32_t targetWidth = width + offset.destinationX + 1;
                // Two more rows than are drawn leave one free above and one below the rectangle,
                // which starts at row 1.
                GuardedTarget portable(targetWidth, rows + 2, depth.bytesPerPixel);
                GuardedTarget vector(targetWidth, rows + 2, depth.bytesPerPixel);
                depth.routine(table, source, rect, portable.target, MovieConversionPath::Portable);
                depth.routine(table, source, rect, vector.target, MovieConversionPath::Vector);
                // Whole buffers are compared, margins and slack included, so a vector write past
                // the end of a row fails even when every pixel is right. The portable result is
                // the reference here; its own values are checked against the table in the depth
                // test above.
                ASSERT_TRUE(vector.bytes == portable.bytes)
                    << depth.name << " bits, width " << width << ", source x " << offset.sourceX
                    << ", destination x " << offset.destinationX;
            }
        }
    }
}

TEST(MoviePixelConversion, TheRoutinesWithoutAPathTakeTheFastestOne) {
    // The forms the decoder's callbacks use write what the fastest path
    // writes; the portable path is always there.
    EXPECT_TRUE(MovieConversionPathAvailable(MovieConversionPath::Portable));
    const MoviePaletteTable table = MixedTable();
    std::vector<std::uint8_t> indexes(37 * 2);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // The subtraction goes below zero from i = 37 on, and the cast keeps the low eight bits:
        // 255 - 259 becomes 252.
        indexes[i] = static_cast<std::uint8_t>(255 - i * 7);
    }
    using Chosen = void (*)(const MoviePaletteTable&, const MovieFrameSource&, const MovieFrameRect&,
                            const MovieFrameTarget&);
    // These pointers select the overloads without a path. Their order has to match Depths, since
    // one index picks from both arrays.
    const Chosen chosen[] = {&ConvertMovieFrame16, &ConvertMovieFrame24, &ConvertMovieFrame32};
    for (std::size_t i = 0; i < std::size(Depths); ++i) {
        SCOPED_TRACE(Depths[i].name);
        GuardedTarget expected(37, 2, Depths[i].bytesPerPixel);
        GuardedTarget got(37, 2, Depths[i].bytesPerPixel);
        Depths[i].routine(table, {indexes.data(), 37, 37, 2}, {0, 0, 37, 2, 0, 0}, expected.target,
                          FastestMovieConversionPath());
        chosen[i](table, {indexes.data(), 37, 37, 2}, {0, 0, 37, 2, 0, 0}, got.target);
        EXPECT_EQ(got.bytes, expected.bytes);
    }
}

TEST(MoviePixelConversion, TheDecodersRectangleIsClippedToSourceAndTarget) {
    struct Case {
        const char* name;
        // The fields run source x, source y, width, height, destination x, destination y.
        MovieFrameRect rect;
        MovieFrameRect clipped;
    };
    // A source of 8 x 4 into a target of 6 x 5.
    const Case cases[] = {
        {"inside", {1, 1, 3, 2, 2, 2}, {1, 1, 3, 2, 2, 2}},
        {"past the target's right and bottom", {0, 0, 8, 4, 3, 3}, {0, 0, 3, 2, 3, 3}},
        {"before the target's left and top", {0, 0, 8, 4, -2, -1}, {2, 1, 6, 3, 0, 0}},
        {"past the source", {6, 2, 5, 5, 0, 0}, {6, 2, 2, 2, 0, 0}},
        {"before the source", {-3, -1, 5, 3, 0, 0}, {0, 0, 2, 2, 3, 1}},
        {"nothing left", {0, 0, 8, 4, 6, 0}, {0, 0, 0, 0, 0, 0}},
        {"negative size", {0, 0, -4, 4, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"huge values do not wrap", {INT32_MAX, 0, INT32_MAX, 4, INT32_MIN, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cutting the left or top on one side moves the start on the other by the same amount. A
        // destination of (-2, -1) moves the source to (2, 1) and leaves 6 x 3; a source of (-3,
        // -1) with size 5 x 3 moves the destination to (3, 1) and leaves 2 x 2.
        const MovieFrameRect got = ClipMovieFrame(c.rect, 8, 4, 6, 5);
        // An empty result has both sizes zero, even if only one direction ran out: a destination x
        // of 6 is past the target's width, yet the height is expected to be 0 too.
        EXPECT_EQ(got.width, c.clipped.width);
        EXPECT_EQ(got.height, c.clipped.height);
        // The position of an empty rectangle means nothing, so it is left unchecked.
        if (c.clipped.width > 0) {
            EXPECT_EQ(got.sourceX, c.clipped.sourceX);
            EXPECT_EQ(got.sourceY, c.clipped.sourceY);
            EXPECT_EQ(got.destinationX, c.clipped.destinationX);
            EXPECT_EQ(got.destinationY, c.clipped.destinationY);
        }
        // And the routines stay inside the buffer.
        std::vector<std::uint8_t> indexes(8 * 4, 3);
        for (const MovieConversionPath path : AvailablePaths()) {
            for (const Depth& depth : Depths) {
                SCOPED_TRACE(std::string(depth.name) + " bits, " + PathName(path));
                GuardedTarget buffer(6, 5, depth.bytesPerPixel, 0);
                // Gets the rectangle before clipping, so the routine has to clip by itself. Index
                // 3 produces no byte equal to the guard, which makes the count below exact.
                depth.routine(CountingTable(), {indexes.data(), 8, 8, 4}, c.rect, buffer.target, path);
                EXPECT_EQ(buffer.CountChanged(),
                          static_cast<std::size_t>(c.clipped.width * c.clipped.height * depth.bytesPerPixel));
            }
        }
    }
}

class RecordingTileSink : public MovieTileSink {
public:
    explicit RecordingTileSink(bool fullTiles) : fullTiles_(fullTiles) {}
    bool WantsFullTiles() const override { return fullTiles_; }
    void ClearDisplay() override { ++clears; }
    // The corner texels are read during the call, so the checks do not rely on what the stored
    // tile's pointer leads to later.
    void DrawTile(const MovieTile& tile) override {
        tiles.push_back(tile);
        firstTexels.push_back(tile.texels[0]);
        // Rows are rowTexels apart, not width: a 44 x 4 tile ends at 3 * 256 + 43 = 811 in a
        // full-tile upload and at 3 * 44 + 43 = 175 in a corner upload.
        lastTexels.push_back(tile.texels[(tile.height - 1) * tile.rowTexels + tile.width - 1]);
    }
    std::vector<MovieTile> tiles;
    std::vector<std::uint32_t> firstTexels;
    std::vector<std::uint32_t> lastTexels;
    int clears = 0;

private:
    bool fullTiles_;
};

TEST(MoviePixelConversion, AFrameOfPartialTilesCoversOnlyTheFilledParts) {
    // One full tile and a remainder in each direction, 300 x 260, so the frame needs a full tile,
    // a narrow one, a low one and a small corner.
    const std::int32_t width = MovieTileWidth + 44;
    const std::int32_t height = MovieTileHeight + 4;
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // A row of 300 is no multiple of 251, so each row starts 49 further along the pattern and
        // a tile taken from a neighbouring row shows.
        indexes[i] = static_cast<std::uint8_t>(i % 251);
    }
    const MoviePaletteTable table = CountingTable();
    for (const bool fullTiles : {false, true}) {
        SCOPED_TRACE(fullTiles ? "full-tile uploads" : "corner uploads");
        RecordingTileSink sink(fullTiles);
        std::vector<std::uint32_t> staging;
        ConvertMovieFrameTiles(table, {indexes.data(), width, width, height}, {0, 0, width, height, 10, 20},
                               staging, sink);
        ASSERT_EQ(sink.tiles.size(), 4u);
        struct Expected {
            std::int32_t x, y, w, h;
        };
        // Tiles come left to right, then downwards, at positions that include the frame's
        // destination: 10 + 256 = 266 and 20 + 256 = 276.
        const Expected expected[] = {
            {10, 20, 256, 256}, {266, 20, 44, 256}, {10, 276, 256, 4}, {266, 276, 44, 4}};
        for (std::size_t i = 0; i < 4; ++i) {
            const MovieTile& tile = sink.tiles[i];
            EXPECT_EQ(tile.x, expected[i].x);
            EXPECT_EQ(tile.y, expected[i].y);
            EXPECT_EQ(tile.width, expected[i].w);
            EXPECT_EQ(tile.height, expected[i].h);
            // The texture coordinates are the filled share of a whole tile in both upload modes:
            // 44 / 256 across and 4 / 256 down for the last tile.
            EXPECT_FLOAT_EQ(tile.s, static_cast<float>(expected[i].w) / MovieTileWidth);
            EXPECT_FLOAT_EQ(tile.t, static_cast<float>(expected[i].h) / MovieTileHeight);
            EXPECT_EQ(tile.rowTexels, fullTiles ? MovieTileWidth : expected[i].w);
            // Takes the destination off again to find the place in the source where the tile
            // begins.
            const std::int32_t sourceX = expected[i].x - 10;
            const std::int32_t sourceY = expected[i].y - 20;
            EXPECT_EQ(sink.firstTexels[i],
                      table.entries32[indexes[static_cast<std::size_t>(sourceY * width + sourceX)]]);
            // For the last tile this is 259 * 300 + 299 = 77999, the final index of the 78000 in
            // the frame.
            const std::int32_t lastIndex =
                (sourceY + expected[i].h - 1) * width + sourceX + expected[i].w - 1;
            EXPECT_EQ(sink.lastTexels[i], table.entries32[indexes[static_cast<std::size_t>(lastIndex)]]);
        }
    }
}

}  // namespace
}  // namespace wf::test
