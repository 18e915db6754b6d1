/*
 * Builds a BMP file in memory: file header, info header, an optional palette and then the pixel
 * rows, each filled up to the stride. The sizes are worked out first, because the headers at the
 * front have to state where the pixels begin and how long the file is. WriteFlatBmp only fills a
 * 24-bit picture description with one colour and hands it to WriteBmp.
 */
#include "authoring/bmp_file_writer.h"

#include <cstring>

#include "engine/byte_reader.h"

namespace wf::authoring {

std::vector<std::uint8_t> WriteBmp(const BmpPicture& spec) {
    const bool paletted = spec.bitsPerPixel <= 8;
    const std::size_t paletteBytes = paletted ? spec.palette.size() * wf::BmpLayout::PaletteEntrySize : 0;
    // With the standard 14-byte file header, a 40-byte info header and 16 palette entries of 4
    // bytes, the pixels start at 14 + 40 + 64 = 118.
    const std::size_t pixelOffset = sizeof(BmpFileHeader) + spec.infoHeaderSize + paletteBytes;
    // A zero or negative size counts as 0 here and yields no pixel rows, while the info header
    // below still carries the size as given.
    const std::int64_t width = spec.width > 0 ? spec.width : 0;
    const std::int64_t height = spec.height > 0 ? spec.height : 0;
    const std::uint64_t stride = wf::BmpLayout::RowStride(width, spec.bitsPerPixel);

    std::vector<std::uint8_t> bytes;
    ByteWriter writer(bytes);
    BmpFileHeader file{};
    file.signature = wf::BmpLayout::Signature;
    file.fileSize = static_cast<std::uint32_t>(pixelOffset + stride * static_cast<std::uint64_t>(height));
    file.pixelOffset = static_cast<std::uint32_t>(pixelOffset);
    writer.WriteRecord(file);

    BmpInfoHeader info{};
    info.headerSize = spec.infoHeaderSize;
    info.width = spec.width;
    // A negative height is how the format marks rows stored from the top down.
    info.height = spec.topDown ? -spec.height : spec.height;
    info.planes = wf::BmpLayout::Planes;
    info.bitsPerPixel = static_cast<std::uint16_t>(spec.bitsPerPixel);
    info.compression = wf::BmpLayout::CompressionNone;
    info.imageSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height));
    info.coloursUsed =
        (paletted && spec.countColoursUsed) ? static_cast<std::uint32_t>(spec.palette.size()) : 0;
    writer.WriteRecord(info);
    if (spec.infoHeaderSize > sizeof(BmpInfoHeader)) {
        // Fills a longer header up to its declared size, so that the palette and pixels land where
        // pixelOffset says.
        writer.WriteZeros(spec.infoHeaderSize - sizeof(BmpInfoHeader));
    }
    if (paletted) {
        for (const Colour colour : spec.palette) {
            const std::uint8_t entry[wf::BmpLayout::PaletteEntrySize] = {BlueOf(colour), GreenOf(colour),
                                                                         RedOf(colour), 0};
            writer.WriteBytes(entry, sizeof entry);
        }
    }

    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (std::int64_t stored = 0; stored < height; ++stored) {
        // Without topDown the bottom row is stored first: for height 3, stored rows 0, 1, 2 take
        // picture rows 2, 1, 0.
        const std::int64_t y = spec.topDown ? stored : height - 1 - stored;
        std::memset(row.data(), spec.padding, row.size());
        if (spec.bitsPerPixel == 4 || spec.bitsPerPixel == 8) {
            // Clears only the bytes that hold pixels, leaving the padding value behind them. The
            // 4-bit case needs this because it combines pixels with OR. Five pixels of 4 bits
            // clear (20 + 7) / 8 = 3 bytes, and the fourth keeps the padding.
            std::memset(row.data(), 0, static_cast<std::size_t>((width * spec.bitsPerPixel + 7) / 8));
        }
        for (std::int64_t x = 0; x < width; ++x) {
            // Indexes the picture from its top row, whatever the storage order; pixels beyond the
            // end of the given data become 0.
            const std::size_t at = static_cast<std::size_t>(y * width + x);
            switch (spec.bitsPerPixel) {
                case 4: {
                    const std::uint8_t value = at < spec.indices.size() ? spec.indices[at] & 0x0F : 0;
                    // The left pixel of a pair takes the high half: values 0xA and 0x3 give the
                    // byte 0xA3.
                    row[static_cast<std::size_t>(x / 2)] |=
                        static_cast<std::uint8_t>(x % 2 == 0 ? value << 4 : value);
                    break;
                }
                case 8:
                    row[static_cast<std::size_t>(x)] = at < spec.indices.size() ? spec.indices[at] : 0;
                    break;
                case 24: {
                    const Colour colour = at < spec.colours.size() ? spec.colours[at] : 0;
                    row[static_cast<std::size_t>(x * 3)] = BlueOf(colour);
                    row[static_cast<std::size_t>(x * 3 + 1)] = GreenOf(colour);
                    row[static_cast<std::size_t>(x * 3 + 2)] = RedOf(colour);
                    break;
                }
                default:
                    break;
            }
        }
        writer.WriteBytes(row.data(), row.size());
    }
    return bytes;
}

std::vector<std::uint8_t> WriteFlatBmp(std::int32_t width, std::int32_t height, Colour colour) {
    BmpPicture spec;
    spec.width = width;
    spec.height = height;
    spec.bitsPerPixel = 24;
    // Neither size may be negative, since the conversion to size_t would turn it into a huge
    // count.
    spec.colours.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return WriteBmp(spec);
}

}  // namespace wf::authoring
