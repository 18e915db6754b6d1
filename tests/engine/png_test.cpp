// The PNG writer and reader: pictures come back as they were written, the
// reader undoes each row filter other tools write, and a damaged, truncated
// or foreign file is refused whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/png_format.h"
#include "engine/png_reader.h"
#include "engine/pixel.h"
#include "engine/png_writer.h"
#include "engine/video_surface.h"
#include "platform/zlib_codec.h"

namespace wf {
namespace {

// Gives each position a repeatable colour, the casts wrapping modulo 256. Red and green weigh x
// and y differently, so swapped coordinates are noticed: (1, 0) gives 37, 0, 5 and (0, 1) gives 1,
// 11, 5.
Colour Pattern(std::int32_t x, std::int32_t y) {
    return MakeColour(static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 11),
                      static_cast<std::uint8_t>((x ^ y) * 5));
}

TEST(PngTest, APictureComesBackAsItWasWritten) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    // Covers a single pixel, an odd width, a one-pixel column and a full screen.
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{1, 17}, Case{640, 480}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<std::uint8_t> bytes = EncodePng(c.width, c.height, Pattern);
        ASSERT_FALSE(bytes.empty());
        const std::optional<DecodedPng> read = DecodePng(bytes);
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->width, c.width);
        ASSERT_EQ(read->height, c.height);
        // Differences are counted and checked once, because a broken 640 x 480 picture would
        // otherwise report up to 307200 failures.
        std::int32_t differing = 0;
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                differing += read->At(x, y) != Pattern(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(PngTest, TheWriterRefusesASizeItCannotWrite) {
    // Zero, negative and one past the limit each yield an empty result. The oversized case is one
    // row high, so its width alone is at fault.
    for (const auto& size : {std::array<std::int32_t, 2>{0, 4}, {4, 0}, {-1, 4}, {MaxPngDimension + 1, 1}}) {
        EXPECT_TRUE(EncodePng(size[0], size[1], Pattern).empty()) << size[0] << "x" << size[1];
    }
}

TEST(PngTest, ASurfacesRectangleIsWrittenCutToTheSurface) {
    const std::unique_ptr<VideoSurface> made = VideoSurface::Create(8, 6);
    ASSERT_NE(made, nullptr);
    VideoSurface& surface = *made;
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            // The surface stores Pixel values while the decoder returns Colour, so the comparisons
            // below also check that the encoder converts the channel order back.
            surface.GetPixels()[y * surface.GetPitch() + x] = ToPixel(Pattern(x, y));
        }
    }
    // The rectangle is left, top, right, bottom with the far edges excluded. Right edge 20 is cut
    // to 8, leaving columns 5 to 7 and rows 2 to 3, so the picture is 3 x 2 and its pixel (2, 1)
    // is surface pixel (7, 3).
    const std::optional<DecodedPng> read = DecodePng(EncodeSurfacePng(surface, {5, 2, 20, 4}));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->At(0, 0), Pattern(5, 2));
    EXPECT_EQ(read->At(2, 1), Pattern(7, 3));
    // Column 8 is one past the last, so the overlap is empty and no file is made.
    EXPECT_TRUE(EncodeSurfacePng(surface, {8, 0, 12, 6}).empty()) << "nothing of it on the surface";
}

// A PNG made by hand, chunk by chunk, as another tool might write it.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Highest byte first: a length of 13 becomes 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
void AppendChunk(std::vector<std::uint8_t>& out, const char* name, const std::vector<std::uint8_t>& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the name and data but not the length, so the start is marked after the
    // length is written. It is an offset because the inserts may reallocate the vector and
    // invalidate an iterator.
    const std::size_t named = out.size();
    out.insert(out.end(), name, name + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, platform::Crc32(std::span<const std::uint8_t>(out).subspan(named)));
}
// Describes a picture to be assembled without any validation. The defaults are 2 x 2 at 8-bit RGB,
// which needs 14 bytes in rows: two rows of one filter byte and six colour bytes.
struct HandMade {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint8_t depth = 8;
    std::uint8_t colourType = png_format::ColourTypeRgb;
    std::uint8_t interlace = 0;
    std::vector<std::uint8_t> rows;  // filtered, each row with its filter byte
    bool splitData = false;
    bool unknownCriticalChunk = false;
};
// Writes the fields as given, even contradictory ones, and always with correct checksums. A bad
// header value therefore reaches the reader's own check of that value and is not stopped earlier
// as a damaged chunk.
std::vector<std::uint8_t> Make(const HandMade& made) {
    std::vector<std::uint8_t> out(png_format::Signature.begin(), png_format::Signature.end());
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, made.width);
    AppendBigEndian(header, made.height);
    header.insert(header.end(), {made.depth, made.colourType, 0, 0, made.interlace});
    AppendChunk(out, "IHDR", header);
    AppendChunk(out, "tEXt", {'a', 0, 'b'});  // an ancillary chunk is passed over
    if (made.unknownCriticalChunk) {
        // The capital first letter marks a chunk as critical, so a reader that does not know it
        // may not skip it as it does tEXt.
        AppendChunk(out, "ABCD", {1});
    }
    const std::vector<std::uint8_t> packed = platform::DeflateBytes(made.rows);
    if (made.splitData) {
        // The cut falls in the middle of the compressed stream, so neither half inflates alone;
        // the reader has to treat consecutive IDAT chunks as one stream. An odd byte goes to the
        // second half.
        const std::size_t half = packed.size() / 2;
        AppendChunk(out, "IDAT", std::vector<std::uint8_t>(packed.begin(), packed.begin() + half));
        AppendChunk(out, "IDAT", std::vector<std::uint8_t>(packed.begin() + half, packed.end()));
    } else {
        AppendChunk(out, "IDAT", packed);
    }
    AppendChunk(out, "IEND", {});
    return out;
}

// Each filter applied to a second row under the first row (10,20,30)
// (40,50,60), to give the second row (11,22,33) (44,55,66).
TEST(PngTest, TheReaderUndoesEveryRowFilter) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> secondRow;
        bool split;
    };
    // Sub looks three bytes back, one whole pixel, and takes 0 where there is no left neighbour:
    // 11 is stored as is, then 44 - 11 = 33. Average rounds down: (11 + 40) / 2 is 25, so 19 is
    // stored for 44. Up and Paeth store the same six bytes here, since each Paeth estimate lands
    // nearest the byte above; only the filter byte tells them apart.
    const Case cases[] = {
        {"none", {0, 11, 22, 33, 44, 55, 66}, false},
        {"sub", {1, 11, 22, 33, 33, 33, 33}, false},
        {"up", {2, 1, 2, 3, 4, 5, 6}, true},
        // average of left and up: first pixel (0+up)/2, then (left+up)/2
        {"average", {3, 11 - 5, 22 - 10, 33 - 15, 44 - (11 + 40) / 2, 55 - (22 + 50) / 2, 66 - (33 + 60) / 2},
         false},
        // Paeth: the first pixel predicts from up (left and upper-left are 0);
        // the second's estimate 11+40-10=41 lies nearest up (40).
        {"paeth", {4, 1, 2, 3, 4, 5, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMade made;
        // Filter 0 keeps the first row literal, so an error in the second row comes from the
        // filter under test.
        made.rows = {0, 10, 20, 30, 40, 50, 60};
        made.rows.insert(made.rows.end(), c.secondRow.begin(), c.secondRow.end());
        made.height = 2;
        made.splitData = c.split;
        const std::optional<DecodedPng> read = DecodePng(Make(made));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->At(0, 0), MakeColour(10, 20, 30));
        EXPECT_EQ(read->At(0, 1), MakeColour(11, 22, 33));
        EXPECT_EQ(read->At(1, 1), MakeColour(44, 55, 66));
    }
}

TEST(PngTest, AnRgbaPictureReadsWithoutItsAlpha) {
    HandMade made;
    made.width = 1;
    made.height = 1;
    made.colourType = png_format::ColourTypeRgba;
    // One filter byte, then red, green, blue and alpha. The half alpha of 128 is dropped, not
    // blended in, so the colour stays 1, 2, 3.
    made.rows = {0, 1, 2, 3, 128};
    const std::optional<DecodedPng> read = DecodePng(Make(made));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->At(0, 0), MakeColour(1, 2, 3));
}

TEST(PngTest, TheReaderRefusesWhatItCannotReadWhole) {
    // A valid 2 x 2 picture from which each case departs by a single change.
    const auto plain = [] {
        HandMade made;
        made.rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
        return made;
    };
    struct Case {
        const char* name;
        std::function<void(HandMade&)> change;
    };
    // Byte 7 is the second row's filter byte, after one filter byte and six colour bytes; filter
    // types end at 4, so 5 is unknown. The two row cases give 13 and 15 bytes where exactly 14 are
    // needed.
    const Case cases[] = {
        {"no width", [](HandMade& m) { m.width = 0; }},
        {"too high", [](HandMade& m) { m.height = MaxPngDimension + 1; }},
        {"16-bit", [](HandMade& m) { m.depth = 16; }},
        {"palette", [](HandMade& m) { m.colourType = 3; }},
        {"interlaced", [](HandMade& m) { m.interlace = 1; }},
        {"an unknown filter", [](HandMade& m) { m.rows[7] = 5; }},
        {"rows short of the size", [](HandMade& m) { m.rows.pop_back(); }},
        {"rows past the size", [](HandMade& m) { m.rows.push_back(0); }},
        {"an unknown critical chunk", [](HandMade& m) { m.unknownCriticalChunk = true; }},
    };
    for (const Case& c : cases) {
        HandMade made = plain();
        c.change(made);
        EXPECT_FALSE(DecodePng(Make(made)).has_value()) << c.name;
    }
    const std::vector<std::uint8_t> whole = Make(plain());
    // The unchanged file must decode first, or the refusals below would prove nothing.
    ASSERT_TRUE(DecodePng(whole).has_value());
    // Runs from an empty input to one byte short of the end, so even a file with all its pixel
    // data is refused when IEND is incomplete.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_FALSE(DecodePng(std::span(whole).first(length)).has_value()) << "cut at " << length;
    }
    // Starts after the eight signature bytes and flips one bit in each later byte in turn. This
    // includes the skipped tEXt chunk, so the reader must verify checksums of chunks it does not
    // use.
    for (std::size_t at = 8; at < whole.size(); ++at) {
        std::vector<std::uint8_t> damaged = whole;
        damaged[at] ^= 0x40;
        EXPECT_FALSE(DecodePng(damaged).has_value()) << "byte " << at << " changed";
    }
}

TEST(PngTest, InflatingStopsAtTheSizeItExpects) {
    const std::vector<std::uint8_t> bytes(1000, 7);
    const std::vector<std::uint8_t> packed = platform::DeflateBytes(bytes);
    // The second argument is the exact unpacked size, not just an upper limit: 999 and 1001 both
    // fail for 1000 bytes.
    ASSERT_TRUE(platform::InflateBytes(packed, 1000).has_value());
    EXPECT_EQ(*platform::InflateBytes(packed, 1000), bytes);
    EXPECT_FALSE(platform::InflateBytes(packed, 999).has_value()) << "longer than expected";
    EXPECT_FALSE(platform::InflateBytes(packed, 1001).has_value()) << "shorter than expected";
    // The lost byte belongs to the checksum that ends a zlib stream, so the call must fail even
    // though the data itself is all there.
    EXPECT_FALSE(platform::InflateBytes(std::span(packed).first(packed.size() - 1), 1000).has_value());
    // Success with zero bytes is a value, which keeps it distinct from failure.
    EXPECT_TRUE(platform::InflateBytes(platform::DeflateBytes({}), 0).has_value()) << "an empty stream";
}

}  // namespace
}  // namespace wf
