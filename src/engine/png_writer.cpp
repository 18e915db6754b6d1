/*
 * Builds a PNG file in memory from a colour callback. EncodePng filters the rows into one buffer,
 * compresses that buffer, and then writes the signature and three chunks, with AppendChunk framing
 * each of them. EncodeSurfacePng cuts a rectangle to the surface and runs the same encoder over
 * its pixels. An empty vector means failure: nothing goes into the output until the size check and
 * the compression have succeeded.
 */
#include "engine/png_writer.h"

#include <span>

#include "engine/pixel.h"
#include "engine/png_format.h"
#include "engine/video_surface.h"
#include "platform/zlib_codec.h"

namespace wf {

namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk: its length, its name, its data and the CRC of name and data.
void AppendChunk(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, 4>& name,
                 std::span<const std::uint8_t> data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // `out` already holds the signature and earlier chunks, so the CRC has to start from this
    // chunk's name and not from the front of the vector.
    const std::size_t named = out.size();
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, platform::Crc32(std::span<const std::uint8_t>(out).subspan(named)));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(std::int32_t width, std::int32_t height,
                                    const std::function<Colour(std::int32_t, std::int32_t)>& colourAt) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || width > MaxPngDimension || height > MaxPngDimension) {
        return out;
    }
    // Each row carries the Sub filter: a pixel is stored as its difference
    // from its left neighbour, which packs the frames' flat areas tightly.
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rows;
    // One filter byte leads each row: a 2 x 2 picture takes (6 + 1) * 2 = 14 bytes.
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        rows.push_back(static_cast<std::uint8_t>(png_format::RowFilter::Sub));
        std::uint8_t left[3] = {0, 0, 0};
        for (std::int32_t x = 0; x < width; ++x) {
            const Colour colour = colourAt(x, y);
            const std::uint8_t channels[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
            for (int channel = 0; channel < 3; ++channel) {
                // The difference wraps modulo 256, and a reader's addition wraps back: after 250,
                // a 4 is stored as 10, and 250 + 10 gives 4 again.
                rows.push_back(static_cast<std::uint8_t>(channels[channel] - left[channel]));
                left[channel] = channels[channel];
            }
        }
    }
    const std::vector<std::uint8_t> packed = platform::DeflateBytes(rows);
    // The rows are never empty here, so an empty result can only mean that the compression failed.
    if (packed.empty() || packed.size() > png_format::MaxChunkLength) {
        return out;
    }
    out.insert(out.end(), png_format::Signature.begin(), png_format::Signature.end());
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    header.push_back(png_format::BitDepth8);
    header.push_back(png_format::ColourTypeRgb);
    header.push_back(0);  // deflate
    header.push_back(0);  // the adaptive filter set
    header.push_back(0);  // not interlaced
    AppendChunk(out, png_format::HeaderChunk, header);
    AppendChunk(out, png_format::DataChunk, packed);
    AppendChunk(out, png_format::EndChunk, {});
    return out;
}

std::vector<std::uint8_t> EncodeSurfacePng(const VideoSurface& surface, const platform::Rect& rect) {
    platform::Rect part;
    if (!platform::Intersect(rect, platform::Rect{0, 0, surface.GetWidth(), surface.GetHeight()}, part)) {
        return {};
    }
    // The callback counts from the cut rectangle's corner: a request from -5 to 10 across becomes
    // 0 to 10, ten pixels wide, and x = 0 reads column 0.
    return EncodePng(part.right - part.left, part.bottom - part.top, [&](std::int32_t x, std::int32_t y) {
        return ToColour(surface.GetPixel(part.left + x, part.top + y));
    });
}

}  // namespace wf
