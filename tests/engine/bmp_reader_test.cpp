/*
 * Round-trips pictures through WriteBmp and DecodeBmp, so the reader is judged against files built
 * in memory from known pixels. The small generators supply pixels and colour tables whose
 * neighbours differ, which makes a shifted, swapped or padded row show up as a mismatch. One table
 * of cases must decode exactly. Another starts from small valid files, cuts them short or
 * overwrites one header field, and expects a refusal with an error text and an emptied bitmap. The
 * last test accepts width 8192, next to the 8193 that is refused.
 */
#include "engine/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "authoring/bmp_file_writer.h"

namespace wf {
namespace {

using authoring::BmpPicture;
using authoring::WriteBmp;

// Indices that differ from pixel to pixel, each below `modulus`.
std::vector<std::uint8_t> Indices(std::int32_t width, std::int32_t height, std::uint32_t modulus) {
    // The product is formed in 32 bits before the cast, which is enough for the tiny pictures
    // built here.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // With modulus 16 the run starts 3, 10, 1, 8, 15. As 7 shares no factor with 16 or 256, no
        // index repeats within that many pixels.
        out[i] = static_cast<std::uint8_t>((i * 7 + 3) % modulus);
    }
    return out;
}

// Red climbs by 1, green by 3 and blue falls from 255, so exchanged channels or pixels do not
// compare equal. Pixel 2 is (2, 6, 253).
std::vector<Colour> Colours(std::int32_t width, std::int32_t height) {
    std::vector<Colour> out(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                            static_cast<std::uint8_t>(255 - i));
    }
    return out;
}

// A count of 0 gives an empty table, which the 24-bit cases use. Red is the entry number, so up to
// 256 entries stay distinct although green and blue wrap: entry 200 is (200, 144, 88).
std::vector<Colour> Ramp(std::size_t count) {
    std::vector<Colour> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 2),
                                 static_cast<std::uint8_t>(i * 3)));
    }
    return out;
}

// One picture to write and read back. A row clears countColoursUsed only where paletteSize is the
// full table of its depth (256 or 16), because a BMP that counts 0 colours means a full table.
struct ReadCase {
    const char* label;
    std::int32_t bits;
    std::int32_t width;
    std::int32_t height;
    bool topDown;
    std::uint32_t infoHeaderSize;
    std::size_t paletteSize;
    bool countColoursUsed;
};

// Widths 1 to 5 and 7 need every amount of row padding at each depth.
const ReadCase ReadCases[] = {
    {"8-bit bottom-up, 3 padding bytes", 8, 5, 3, false, 40, 256, true},
    {"8-bit top-down", 8, 5, 3, true, 40, 256, true},
    {"8-bit with a short colour table", 8, 4, 2, false, 40, 16, true},
    {"8-bit with a full table counted as 0", 8, 3, 3, false, 40, 256, false},
    {"8-bit behind a 124-byte header", 8, 2, 2, false, 124, 256, true},
    {"4-bit odd width", 4, 7, 3, false, 40, 16, true},
    {"4-bit top-down, one pixel", 4, 1, 1, true, 40, 16, true},
    {"4-bit behind a 108-byte header", 4, 9, 2, false, 108, 16, false},
    {"24-bit bottom-up, 1 padding byte", 24, 1, 4, false, 40, 0, true},
    {"24-bit width 2", 24, 2, 2, false, 40, 0, true},
    {"24-bit top-down width 3", 24, 3, 5, true, 40, 0, true},
    {"24-bit no padding", 24, 4, 1, false, 40, 0, true},
};

// BMP rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits take 5 bytes and 3 of padding,
// 9 pixels of 4 bits take 5 and 3, and 2 pixels of 24 bits take 6 and 2.
TEST(BmpReaderTest, ReadsEveryDepthRowOrderAndPadding) {
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.label);
        BmpPicture spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bitsPerPixel = c.bits;
        spec.topDown = c.topDown;
        spec.infoHeaderSize = c.infoHeaderSize;
        spec.palette = Ramp(c.paletteSize);
        spec.countColoursUsed = c.countColoursUsed;
        spec.padding = 0xEE;  // padding must never be read as pixels
        if (c.bits == 24) {
            spec.colours = Colours(c.width, c.height);
        } else {
            // For 8 bits the modulus is the table size, so a 16-entry table is given only indices
            // 0 to 15 and no pixel points past it.
            spec.indices =
                Indices(c.width, c.height, c.bits == 4 ? 16 : static_cast<std::uint32_t>(c.paletteSize));
        }
        const std::vector<std::uint8_t> file = WriteBmp(spec);

        DecodedBitmap bitmap;
        std::string error;
        // A failed decode ends the whole test here, as the comparisons below would mean nothing;
        // the trace label tells which case it was.
        ASSERT_TRUE(DecodeBmp(file, bitmap, error)) << error;
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.bitsPerPixel, c.bits);
        if (c.bits == 24) {
            EXPECT_EQ(bitmap.colours, spec.colours);
            EXPECT_TRUE(bitmap.indices.empty());
            EXPECT_FALSE(bitmap.HasPalette());
        } else {
            EXPECT_EQ(bitmap.indices, spec.indices);
            EXPECT_EQ(bitmap.paletteSize, static_cast<std::int32_t>(c.paletteSize));
            // All 256 entries are compared, not just those in the file: after a 16-entry table,
            // entries 16 to 255 must be 0.
            for (std::size_t i = 0; i < 256; ++i) {
                const Colour expected = i < c.paletteSize ? spec.palette[i] : 0;
                ASSERT_EQ(bitmap.palette.entries[i], expected) << "entry " << i;
            }
        }
    }
}

TEST(BmpReaderTest, ColoursAreRedInTheLowestByte) {
    BmpPicture spec;
    spec.width = 1;
    spec.height = 1;
    spec.bitsPerPixel = 24;
    spec.colours = {MakeColour(0x11, 0x22, 0x33)};
    std::vector<std::uint8_t> file = WriteBmp(spec);
    // A BMP stores blue, green, red.
    const std::size_t pixel = file.size() - 4;
    // The only row is 3 colour bytes plus 1 of padding, so the pixel starts 4 bytes before the end
    // of the file.
    EXPECT_EQ(file[pixel], 0x33);
    EXPECT_EQ(file[pixel + 2], 0x11);
    DecodedBitmap bitmap;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file, bitmap, error));
    // Red 0x11 sits in bits 0 to 7, green 0x22 in bits 8 to 15 and blue 0x33 in bits 16 to 23,
    // with the top byte 0.
    EXPECT_EQ(bitmap.colours[0], 0x00332211u);
}

// A valid 8-bit 4 x 2 bitmap with a 16-entry table, to be damaged.
std::vector<std::uint8_t> Valid8Bit() {
    // The cuts made by the refusal test count on this layout: 14 bytes of file header, 40 of info
    // header, 16 * 4 of colour table and 2 rows of 4 bytes, 126 in all.
    BmpPicture spec;
    spec.width = 4;
    spec.height = 2;
    spec.palette = Ramp(16);
    spec.indices = Indices(4, 2, 16);
    return WriteBmp(spec);
}

// Works on its own copy, so one valid file can serve many cases. It writes exactly sizeof(Value)
// bytes, which is why callers spell out the field's type: a plain int put into a 16-bit field
// would spill into the next one. The offset counts from the start of the file and must leave room
// for the value, as nothing here checks it.
template <typename Value>
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t offset, Value value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
    return file;
}

struct BadCase {
    const char* label;
    std::vector<std::uint8_t> file;
};

TEST(BmpReaderTest, RefusesTruncatedAndHostileFiles) {
    const std::vector<std::uint8_t> valid = Valid8Bit();
    BmpPicture fourBits;
    fourBits.width = 3;
    fourBits.height = 2;
    fourBits.bitsPerPixel = 4;
    fourBits.palette = Ramp(16);
    const std::vector<std::uint8_t> valid4 = WriteBmp(fourBits);
    // Only the width is out of range, one pixel over the limit, so the size check has to refuse it
    // even though the writer produced the file whole.
    BmpPicture big;
    big.width = 8193;
    big.height = 1;
    big.bitsPerPixel = 24;
    // Each file breaks one thing. Cutting at 40 leaves 26 of the 40 info header bytes. The lowest
    // 32-bit height has no positive counterpart, so it cannot be negated like other top-down
    // heights. 200 colours need 800 bytes in a file of 126. The late pixel offset leaves 7 bytes
    // where 8 are needed. The byte cut from the 4-bit file is only padding, since 3 pixels fill 2
    // of the row's 4 bytes, yet the file is still refused.
    const std::vector<BadCase> cases = {
        {"empty", {}},
        {"only the file header", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 14)},
        {"info header cut", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)},
        {"colour table cut", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 54 + 16 * 4 - 1)},
        {"last row cut by a byte", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
        {"no signature", Patched(valid, WF_BMP_FILE_FIELD(signature), std::uint16_t{0x4D43})},
        {"core header of 12 bytes", Patched(valid, WF_BMP_INFO_FIELD(headerSize), std::uint32_t{12})},
        {"header of 125 bytes", Patched(valid, WF_BMP_INFO_FIELD(headerSize), std::uint32_t{125})},
        {"two planes", Patched(valid, WF_BMP_INFO_FIELD(planes), std::uint16_t{2})},
        {"1 bit", Patched(valid, WF_BMP_INFO_FIELD(bitsPerPixel), std::uint16_t{1})},
        {"16 bits", Patched(valid, WF_BMP_INFO_FIELD(bitsPerPixel), std::uint16_t{16})},
        {"32 bits", Patched(valid, WF_BMP_INFO_FIELD(bitsPerPixel), std::uint16_t{32})},
        {"run-length compressed", Patched(valid, WF_BMP_INFO_FIELD(compression), std::uint32_t{1})},
        {"width 0", Patched(valid, WF_BMP_INFO_FIELD(width), std::int32_t{0})},
        {"negative width", Patched(valid, WF_BMP_INFO_FIELD(width), std::int32_t{-4})},
        {"height 0", Patched(valid, WF_BMP_INFO_FIELD(height), std::int32_t{0})},
        {"most negative height",
         Patched(valid, WF_BMP_INFO_FIELD(height), std::numeric_limits<std::int32_t>::min())},
        {"huge width", Patched(valid, WF_BMP_INFO_FIELD(width), std::int32_t{0x7FFFFFFF})},
        {"huge height", Patched(valid, WF_BMP_INFO_FIELD(height), std::int32_t{9000})},
        {"over 8192 wide", WriteBmp(big)},
        {"more colours than 8 bits have", Patched(valid, WF_BMP_INFO_FIELD(coloursUsed), std::uint32_t{257})},
        {"more colours than 4 bits have", Patched(valid4, WF_BMP_INFO_FIELD(coloursUsed), std::uint32_t{17})},
        {"4-bit rows cut by a byte", std::vector<std::uint8_t>(valid4.begin(), valid4.end() - 1)},
        {"colour table past the end", Patched(valid, WF_BMP_INFO_FIELD(coloursUsed), std::uint32_t{200})},
        {"pixels past the end", Patched(valid, WF_BMP_FILE_FIELD(pixelOffset), std::uint32_t{0xFFFFFFF0})},
        {"pixels start too late",
         Patched(valid, WF_BMP_FILE_FIELD(pixelOffset), static_cast<std::uint32_t>(valid.size() - 7))},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        DecodedBitmap bitmap;
        // A leftover value, so that the width of 0 expected below proves the decoder cleared the
        // result on failure and did not merely leave it alone.
        bitmap.width = 99;
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.file, bitmap, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(bitmap.IsEmpty());
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_TRUE(bitmap.indices.empty());
    }
}

// No indices are set, so this relies on the writer laying out the full row anyway. The reader must
// then return one index for each of the 8192 pixels.
TEST(BmpReaderTest, LargestAllowedSizeIsAcceptedWhenTheBytesAreThere) {
    BmpPicture spec;
    spec.width = 8192;
    spec.height = 1;
    spec.bitsPerPixel = 8;
    spec.palette = Ramp(2);
    const std::vector<std::uint8_t> file = WriteBmp(spec);
    DecodedBitmap bitmap;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file, bitmap, error)) << error;
    EXPECT_EQ(bitmap.indices.size(), 8192u);
}

}  // namespace
}  // namespace wf
