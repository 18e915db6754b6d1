/*
 * Decodes a PNG held in memory into one colour per pixel, accepting 8-bit RGB and RGBA without
 * interlacing. The stages run in a fixed order: signature, header chunk, gathering of the data
 * chunks, inflation, undoing the row filters, conversion to colours. Each relies on what the
 * earlier ones checked, and a failure in one of them ends the decoding with an empty result. Alpha
 * is stepped over and not kept.
 */
#include "engine/png_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/byte_reader.h"
#include "engine/png_format.h"
#include "engine/png_writer.h"
#include "platform/zlib_codec.h"

namespace wf {

namespace {

// The highest byte comes first in PNG numbers, so 00 00 01 00 reads as 256.
bool ReadBigEndian(ByteReader& reader, std::uint32_t& out) {
    std::uint8_t bytes[4];
    if (!reader.ReadBytes(bytes, sizeof(bytes))) {
        return false;
    }
    out = (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
          (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
    return true;
}

// `data` is a view into the file's bytes, not a copy, so a chunk must not outlive them.
struct Chunk {
    std::array<std::uint8_t, 4> name{};
    std::span<const std::uint8_t> data;
};

// The next chunk, its CRC checked; false at a truncated or damaged one.
bool ReadChunk(std::span<const std::uint8_t> bytes, ByteReader& reader, Chunk& chunk) {
    std::uint32_t length = 0;
    // The 8 stands for the name and the CRC, which the length field does not count. Checking it
    // here keeps the subspans below inside the bytes.
    if (!ReadBigEndian(reader, length) || length > png_format::MaxChunkLength ||
        reader.Remaining() < static_cast<std::size_t>(length) + 8) {
        return false;
    }
    // The CRC covers name and data but not the length field, so its start is remembered here; for
    // the 13-byte header it runs over 17 bytes. Positions index `bytes` directly, which requires
    // that the reader was opened on that same span.
    const std::size_t named = reader.Position();
    if (!reader.ReadBytes(chunk.name.data(), chunk.name.size())) {
        return false;
    }
    chunk.data = bytes.subspan(reader.Position(), length);
    if (!reader.Skip(length)) {
        return false;
    }
    std::uint32_t crc = 0;
    return ReadBigEndian(reader, crc) && crc == platform::Crc32(bytes.subspan(named, 4 + length));
}

// Picks the neighbour closest to left + up - upLeft, with ties going to left and then up, an order
// the format fixes. With left 50, up 60 and upLeft 55 the estimate is 55, so upLeft wins. The
// estimate can range from -255 to 510, hence int.
std::uint8_t Paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return left;
    }
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the rows' filters in place; false at an unknown filter.
bool Unfilter(std::vector<std::uint8_t>& rows, std::size_t rowBytes, std::size_t height, std::size_t pixelBytes) {
    // Each row is preceded by its filter byte. `row` points just past it, which is why row[-1] is
    // the filter.
    const std::size_t stride = rowBytes + 1;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.data() + y * stride + 1;
        const std::uint8_t* above = y > 0 ? rows.data() + (y - 1) * stride + 1 : nullptr;
        const std::uint8_t filter = row[-1];
        if (filter >= png_format::RowFilterCount) {
            return false;
        }
        // Order matters: a prediction uses bytes already restored, so rows go top to bottom and
        // bytes left to right. Neighbours outside the picture count as 0.
        for (std::size_t at = 0; at < rowBytes; ++at) {
            // Left means the same channel of the previous pixel, so byte 4 of an RGB row looks
            // back to byte 1.
            const std::uint8_t left = at >= pixelBytes ? row[at - pixelBytes] : 0;
            const std::uint8_t up = above != nullptr ? above[at] : 0;
            const std::uint8_t upLeft = above != nullptr && at >= pixelBytes ? above[at - pixelBytes] : 0;
            std::uint8_t predicted = 0;
            switch (static_cast<png_format::RowFilter>(filter)) {
                case png_format::RowFilter::None:
                    break;
                case png_format::RowFilter::Sub:
                    predicted = left;
                    break;
                case png_format::RowFilter::Up:
                    predicted = up;
                    break;
                case png_format::RowFilter::Average:
                    // The sum is formed as int, so 200 and 100 average to 150 instead of wrapping
                    // first.
                    predicted = static_cast<std::uint8_t>((left + up) / 2);
                    break;
                case png_format::RowFilter::Paeth:
                    predicted = Paeth(left, up, upLeft);
                    break;
            }
            // The addition is meant to wrap at 256: 250 plus a prediction of 10 restores 4.
            row[at] = static_cast<std::uint8_t>(row[at] + predicted);
        }
    }
    return true;
}

}  // namespace

std::optional<DecodedPng> DecodePng(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    std::array<std::uint8_t, 8> signature{};
    if (!reader.ReadBytes(signature.data(), signature.size()) || signature != png_format::Signature) {
        return std::nullopt;
    }
    Chunk header;
    if (!ReadChunk(bytes, reader, header) || header.name != png_format::HeaderChunk ||
        header.data.size() != png_format::HeaderSize) {
        return std::nullopt;
    }
    ByteReader fields(header.data);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t layout[5] = {};
    if (!ReadBigEndian(fields, width) || !ReadBigEndian(fields, height) || !fields.ReadBytes(layout, 5)) {
        return std::nullopt;
    }
    const std::uint8_t depth = layout[0];
    const std::uint8_t colourType = layout[1];
    // Checked before any buffer is sized from these values. The last layout byte is the interlace
    // method; 0 means plain rows from top to bottom, which the arithmetic below depends on.
    if (width == 0 || height == 0 || width > MaxPngDimension || height > MaxPngDimension ||
        depth != png_format::BitDepth8 ||
        (colourType != png_format::ColourTypeRgb && colourType != png_format::ColourTypeRgba) || layout[2] != 0 ||
        layout[3] != 0 || layout[4] != 0) {
        return std::nullopt;
    }
    // The data chunks, together; they are never larger than the file.
    std::vector<std::uint8_t> packed;
    bool ended = false;
    // Only an end chunk finishes the loop normally. A file cut off before it fails in ReadChunk,
    // and bytes after it are not looked at.
    while (!ended) {
        Chunk chunk;
        if (!ReadChunk(bytes, reader, chunk)) {
            return std::nullopt;
        }
        // Unknown chunks are judged by bit 0x20 of the first letter: a lower-case one, as in tEXt,
        // is passed over, an upper-case one ends the decoding.
        if (chunk.name == png_format::DataChunk) {
            packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
        } else if (chunk.name == png_format::EndChunk) {
            ended = true;
        } else if ((chunk.name[0] & 0x20) == 0) {
            return std::nullopt;  // a critical chunk this reader does not know
        }
    }
    const std::size_t pixelBytes = colourType == png_format::ColourTypeRgb ? 3 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
    // The size includes one filter byte per row: a 2 x 3 RGB picture takes (6 + 1) * 3 = 21 bytes.
    // Unfilter walks exactly that many.
    std::optional<std::vector<std::uint8_t>> rows =
        platform::InflateBytes(packed, (rowBytes + 1) * static_cast<std::size_t>(height));
    if (!rows.has_value() || !Unfilter(*rows, rowBytes, height, pixelBytes)) {
        return std::nullopt;
    }
    DecodedPng picture;
    picture.width = static_cast<std::int32_t>(width);
    picture.height = static_cast<std::int32_t>(height);
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t y = 0; y < height; ++y) {
        // Uses the same stride as Unfilter and skips the filter byte, which has served its purpose
        // by now.
        const std::uint8_t* row = rows->data() + y * (rowBytes + 1) + 1;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = row + x * pixelBytes;
            picture.pixels[y * width + x] = MakeColour(pixel[0], pixel[1], pixel[2]);
        }
    }
    return picture;
}

}  // namespace wf
