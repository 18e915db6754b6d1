#pragma once

// The reader of the bitmap files that bitmaps (type 1) and pictures (type
// 1004) are stored in: the BMP layout, restricted to what the game's images
// need. docs/formats.md describes the accepted subset; the file writer
// (authoring/bmp_file_writer.h) builds its files from the records and
// constants below.
//
// Accepted: a "BM" file header, an information header of 40 bytes or one of
// its longer versions (its extra fields are skipped), one plane, 4 or 8 bits
// per pixel with a colour table, or 24 bits per pixel; no compression;
// rows bottom-up (positive height) or top-down (negative height), each padded
// to a multiple of 4 bytes. Everything else is refused with a reason, and so
// is a file whose headers, colour table or rows do not lie within its bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/indexed_image.h"

namespace wf {

namespace BmpLayout {
inline constexpr std::uint16_t Signature = 0x4D42;  // "BM" read as a little-endian word
inline constexpr std::uint32_t MinInfoHeaderSize = 40;
inline constexpr std::uint32_t MaxInfoHeaderSize = 124;
inline constexpr std::uint16_t Planes = 1;
inline constexpr std::uint32_t CompressionNone = 0;
inline constexpr std::size_t PaletteEntrySize = 4;  // blue, green, red, unused
// Larger images are refused before anything is allocated.
inline constexpr std::int32_t MaxDimension = 8192;

// Bytes of one stored row: the pixel bits rounded up to whole 32-bit words.
constexpr std::uint64_t RowStride(std::int64_t width, std::int64_t bitsPerPixel) {
    return static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32) * 4;
}
}  // namespace BmpLayout

#pragma pack(push, 1)
struct BmpFileHeader {
    std::uint16_t signature;
    std::uint32_t fileSize;  // not relied on
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint32_t pixelOffset;  // from the start of the file
};
static_assert(sizeof(BmpFileHeader) == 14);

struct BmpInfoHeader {
    std::uint32_t headerSize;
    std::int32_t width;
    std::int32_t height;  // negative: the rows are stored top row first
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t imageSize;  // not relied on
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
    std::uint32_t coloursUsed;  // 0: all 2^bits entries
    std::uint32_t coloursImportant;
};
static_assert(sizeof(BmpInfoHeader) == 40);
#pragma pack(pop)

// A bitmap as the program uses it: rows top row first, one byte per pixel
// for the palette depths (4-bit values unpacked), one Colour per pixel for 24
// bits.
struct DecodedBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;      // 4, 8 or 24 as stored; 0 when empty
    std::vector<std::uint8_t> indices;  // 4 and 8 bits: width x height indices
    std::vector<Colour> colours;        // 24 bits: width x height colours
    Palette palette;                    // 4 and 8 bits; entries past the file's table are black
    std::int32_t paletteSize = 0;       // entries the file gave

    bool IsEmpty() const { return bitsPerPixel == 0; }
    bool HasPalette() const { return bitsPerPixel == 4 || bitsPerPixel == 8; }
};

// Decodes a BMP image. On refusal answers false, leaves `out` empty and puts
// the reason into `error`.
bool DecodeBmp(std::span<const std::uint8_t> bytes, DecodedBitmap& out, std::string& error);

}  // namespace wf
