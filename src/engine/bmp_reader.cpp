/*
 * Turns the bytes of an uncompressed BMP of 4, 8 or 24 bits into packed pixels, top row first,
 * with one palette index or colour for each. DecodeBmp checks the headers, the colour table and
 * the extent of the pixel rows before it allocates or copies, and the copying loops rely on those
 * checks instead of testing bounds themselves. A refusal goes through Refuse, which leaves an
 * empty bitmap and a reason.
 */
#include "engine/bmp_reader.h"

#include <cstdlib>

#include "engine/byte_reader.h"

namespace wf {
namespace {

bool Refuse(DecodedBitmap& out, std::string& error, const char* reason) {
    out = DecodedBitmap{};
    error = reason;
    return false;
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> bytes, DecodedBitmap& out, std::string& error) {
    out = DecodedBitmap{};
    error.clear();
    ByteReader reader(bytes);

    BmpFileHeader file{};
    BmpInfoHeader info{};
    if (!reader.ReadRecord(file) || !reader.ReadRecord(info)) {
        return Refuse(out, error, "shorter than the bitmap headers");
    }
    if (file.signature != BmpLayout::Signature) {
        return Refuse(out, error, "no \"BM\" signature");
    }
    if (info.headerSize < BmpLayout::MinInfoHeaderSize || info.headerSize > BmpLayout::MaxInfoHeaderSize) {
        return Refuse(out, error, "an information header of an unsupported size");
    }
    if (info.planes != BmpLayout::Planes) {
        return Refuse(out, error, "more than one plane");
    }
    if (info.bitsPerPixel != 4 && info.bitsPerPixel != 8 && info.bitsPerPixel != 24) {
        return Refuse(out, error, "a pixel depth other than 4, 8 or 24 bits");
    }
    if (info.compression != BmpLayout::CompressionNone) {
        return Refuse(out, error, "compressed pixels");
    }
    // The height's sign gives the row order; its magnitude is taken in 64
    // bits so that the most negative value cannot overflow.
    const std::int64_t width = info.width;
    const bool topDown = info.height < 0;
    const std::int64_t height = std::llabs(static_cast<long long>(info.height));
    if (width <= 0 || height <= 0) {
        return Refuse(out, error, "no pixels (a width or height of 0 or below)");
    }
    // This limit also keeps the later casts to 32 bits and the product width * height in range.
    if (width > BmpLayout::MaxDimension || height > BmpLayout::MaxDimension) {
        return Refuse(out, error, "larger than 8192 pixels in width or height");
    }

    const std::int32_t bits = info.bitsPerPixel;
    // The colour table follows the information header, whose size the file states, so a longer
    // header moves the table back.
    const std::size_t afterHeaders = sizeof(BmpFileHeader) + info.headerSize;
    std::int64_t paletteSize = 0;
    if (bits != 24) {
        const std::uint32_t full = 1u << bits;
        if (info.coloursUsed > full) {
            return Refuse(out, error, "a colour table larger than the pixel depth allows");
        }
        // A count of 0 means a full table: 16 entries at 4 bits, 256 at 8 bits. A count of 10 is
        // taken as 10.
        paletteSize = info.coloursUsed == 0 ? full : info.coloursUsed;
        if (!FitsWithin(bytes.size(), afterHeaders, static_cast<std::uint64_t>(paletteSize),
                        BmpLayout::PaletteEntrySize)) {
            return Refuse(out, error, "a colour table past the end of the file");
        }
    }
    // BMP rows are padded to a multiple of four bytes: three 24-bit pixels fill 9 bytes but take
    // up 12.
    const std::uint64_t stride = BmpLayout::RowStride(width, bits);
    // The pixel offset comes from the file and need not follow the colour table directly, so the
    // rows get a range check of their own.
    if (!FitsWithin(bytes.size(), file.pixelOffset, static_cast<std::uint64_t>(height), stride)) {
        return Refuse(out, error, "pixel rows past the end of the file");
    }

    // Every size is checked against the bytes there: the allocations below
    // are bounded by the file's own size.
    out.width = static_cast<std::int32_t>(width);
    out.height = static_cast<std::int32_t>(height);
    out.bitsPerPixel = bits;
    const std::uint8_t* data = bytes.data();
    if (bits != 24) {
        out.paletteSize = static_cast<std::int32_t>(paletteSize);
        const std::uint8_t* entry = data + afterHeaders;
        for (std::int64_t i = 0; i < paletteSize; ++i, entry += BmpLayout::PaletteEntrySize) {
            // An entry is stored as blue, green, red and a fourth byte that is skipped, hence the
            // reversed order. Entries past paletteSize keep their reset value.
            out.palette.entries[static_cast<std::size_t>(i)] = MakeColour(entry[2], entry[1], entry[0]);
        }
        out.indices.resize(static_cast<std::size_t>(width * height));
    } else {
        out.colours.resize(static_cast<std::size_t>(width * height));
    }

    for (std::int64_t row = 0; row < height; ++row) {
        // Rows are stored bottom first unless the height was negative: at height 3, output row 0
        // comes from stored row 2.
        const std::int64_t storedRow = topDown ? row : height - 1 - row;
        const std::uint8_t* source = data + file.pixelOffset + static_cast<std::uint64_t>(storedRow) * stride;
        const std::size_t first = static_cast<std::size_t>(row * width);
        switch (bits) {
            case 4:
                for (std::int64_t x = 0; x < width; ++x) {
                    // One byte holds two pixels, the left one in the high half: 0x2F gives index
                    // 2, then 15. With an odd width the last low half is unused.
                    const std::uint8_t pair = source[x / 2];
                    out.indices[first + static_cast<std::size_t>(x)] =
                        static_cast<std::uint8_t>((x % 2 == 0) ? (pair >> 4) : (pair & 0x0F));
                }
                break;
            case 8:
                for (std::int64_t x = 0; x < width; ++x) {
                    out.indices[first + static_cast<std::size_t>(x)] = source[x];
                }
                break;
            default:
                for (std::int64_t x = 0; x < width; ++x) {
                    // Bytes 0x10, 0x20, 0x30 are blue, green and red, and become the colour
                    // 0x00102030.
                    const std::uint8_t* pixel = source + x * 3;
                    out.colours[first + static_cast<std::size_t>(x)] =
                        MakeColour(pixel[2], pixel[1], pixel[0]);
                }
                break;
        }
    }
    return true;
}

}  // namespace wf
