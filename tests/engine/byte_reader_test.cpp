/*
 * Pins down the bounds rules of the byte reader and writer. Reads and writes are all or nothing:
 * one that does not fit returns false, changes neither target nor position, and marks the object
 * as failed. The tests look at both the return value and that lasting mark, and use sizes exactly
 * at a limit and just past it.
 */
#include "engine/byte_reader.h"

#include <gtest/gtest.h>

#include "authoring/byte_image_writer.h"

namespace wf {
namespace {

// The fields take 1 + 2 + 4 + 4 + 4 bytes. The text was padded to 4, so reaching the end shows
// that the padding is consumed although only "AB" is returned.
TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
    const auto image =
        authoring::ByteImageWriter().U8(0x12).U16(0x3456).U32(0x789ABCDE).S32(-2).Text("AB", 4).Image();
    ByteReader reader(image.data(), image.size());
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t s32 = 0;
    std::string text;
    EXPECT_TRUE(reader.ReadU8(u8) && reader.ReadU16(u16) && reader.ReadU32(u32) && reader.ReadS32(s32) &&
                reader.ReadFixedText(4, text));
    EXPECT_EQ(u8, 0x12);
    EXPECT_EQ(u16, 0x3456);
    EXPECT_EQ(u32, 0x789ABCDEu);
    EXPECT_EQ(s32, -2);
    EXPECT_EQ(text, "AB");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
}

TEST(ByteReader, ReadPastTheEndFailsAndStaysFailed) {
    const std::uint8_t bytes[3] = {1, 2, 3};
    ByteReader reader(bytes, sizeof bytes);
    std::uint32_t value = 0xFFFFFFFF;
    EXPECT_FALSE(reader.ReadU32(value));
    EXPECT_EQ(value, 0xFFFFFFFFu) << "a failed read leaves its target untouched";
    EXPECT_TRUE(reader.Failed());
    std::uint8_t small = 0;
    EXPECT_FALSE(reader.ReadU8(small)) << "a failed reader refuses even reads that would fit";
    EXPECT_EQ(reader.Position(), 0u);
}

// An empty range may start at the very end (16) but not beyond it (17). In the wrapping case 8 +
// SIZE_MAX comes to 7, which a plain sum compared with 16 would let through.
TEST(ByteReader, SeekSkipAndSliceAreBounded) {
    const std::vector<std::uint8_t> bytes(16, 7);
    struct Case {
        const char* what;
        std::size_t offset;
        std::size_t count;
        bool fits;
    } cases[] = {
        {"whole image", 0, 16, true},        {"empty tail", 16, 0, true},
        {"one past the end", 16, 1, false},  {"offset past the end", 17, 0, false},
        {"count wraps", 8, SIZE_MAX, false},
    };
    for (const auto& c : cases) {
        ByteReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(!reader.Slice(c.offset, c.count).Failed(), c.fits) << c.what;
        EXPECT_EQ(reader.Seek(c.offset) && reader.Skip(c.count), c.fits) << c.what;
    }
}

TEST(ByteReader, NullDataIsAnEmptyImage) {
    ByteReader reader(nullptr, 100);
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_TRUE(reader.ReadSpan(1).empty());
    EXPECT_TRUE(reader.Failed());
}

// 20 + 10 * 8 is exactly 100 and fits, while 11 items reach 108. In the third line the 64-bit
// product and sum wrap round to 16, which would look small enough.
TEST(FitsWithin, GuardsAgainstOverflowingProducts) {
    EXPECT_TRUE(FitsWithin(100, 20, 10, 8));
    EXPECT_FALSE(FitsWithin(100, 20, 11, 8));
    EXPECT_FALSE(FitsWithin(100, 20, UINT64_MAX / 2, 4));
    EXPECT_FALSE(FitsWithin(100, 101, 0, 4));
    EXPECT_TRUE(FitsWithin(100, 100, 0, 4));
}

// After the first write 2 of the 6 bytes are free, and the second write must not use them for half
// a value.
TEST(ByteWriter, FixedBufferRefusesWritesThatDoNotFit) {
    std::uint8_t buffer[6] = {};
    ByteWriter writer(buffer, sizeof buffer);
    EXPECT_TRUE(writer.WriteU32(0x04030201));
    EXPECT_FALSE(writer.WriteU32(5));
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Position(), 4u);
    EXPECT_EQ(buffer[4], 0) << "a refused write leaves the buffer untouched";
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
}

// 4 + 8 bytes fill the limit of 12 exactly. The patch still succeeds because it overwrites the
// reserved slot and adds nothing, and the long name is cut to 8 characters with no terminator.
TEST(ByteWriter, GrowingBufferHonoursItsLimitAndPatches) {
    std::vector<std::uint8_t> out;
    ByteWriter writer(out, 12);
    const std::size_t slot = writer.Position();
    EXPECT_TRUE(writer.WriteU32(0));
    EXPECT_TRUE(writer.WriteFixedText("NAMELONGER", 8));
    EXPECT_TRUE(writer.PatchU32(slot, 0xAABBCCDD));
    EXPECT_FALSE(writer.WriteU8(1));
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], 0xDD);
    EXPECT_EQ(std::string(out.begin() + 4, out.end()), "NAMELONG");
}

// Only 2 bytes are written and the patch needs 4. Even a buffer that can grow is not extended by a
// patch.
TEST(ByteWriter, PatchOutsideWrittenBytesFails) {
    std::vector<std::uint8_t> out;
    ByteWriter writer(out);
    writer.WriteU16(1);
    EXPECT_FALSE(writer.PatchU32(0, 1));
    EXPECT_TRUE(writer.Failed());
}

}  // namespace
}  // namespace wf
