/*
 * Builds a 24-bit BMP in memory by asking a callback for the colour of each pixel.
 * EncodeSurfaceBmp cuts its rectangle to the surface and hands EncodeBmp24 a callback that shifts
 * picture coordinates back to surface ones. The bytes go out strictly in order, file header,
 * information header, then rows, through a ByteWriter that appends to the returned vector. An
 * empty vector is the answer when there is nothing to encode.
 */
#include "engine/bmp_writer.h"


#include "engine/bmp_reader.h"
#include "engine/byte_reader.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"

namespace wf {

std::vector<std::uint8_t> EncodeBmp24(std::int32_t width, std::int32_t height,
                                      const std::function<Colour(std::int32_t, std::int32_t)>& colourAt) {
    std::vector<std::uint8_t> bytes;
    if (width <= 0 || height <= 0 || width > BmpLayout::MaxDimension || height > BmpLayout::MaxDimension) {
        return bytes;
    }
    constexpr std::uint16_t BitsPerPixel = 24;
    const std::uint64_t stride = BmpLayout::RowStride(width, BitsPerPixel);
    const std::uint64_t pixelOffset = sizeof(BmpFileHeader) + sizeof(BmpInfoHeader);
    ByteWriter writer(bytes);
    BmpFileHeader file{};
    file.signature = BmpLayout::Signature;
    // Cannot overflow 32 bits: the largest picture, 8192 x 8192, takes 24576 x 8192 + 54 =
    // 201326646 bytes.
    file.fileSize = static_cast<std::uint32_t>(pixelOffset + stride * static_cast<std::uint64_t>(height));
    file.pixelOffset = static_cast<std::uint32_t>(pixelOffset);
    writer.WriteRecord(file);
    BmpInfoHeader info{};
    info.headerSize = sizeof(BmpInfoHeader);
    info.width = width;
    info.height = height;
    info.planes = BmpLayout::Planes;
    info.bitsPerPixel = BitsPerPixel;
    info.compression = BmpLayout::CompressionNone;
    info.imageSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height));
    writer.WriteRecord(info);
    // One buffer serves every row. Pixels touch only its first width x 3 bytes, so the padding
    // stays zero: width 5 has a stride of 16, 15 colour bytes and one zero.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (std::int32_t stored = 0; stored < height; ++stored) {
        // A positive height means bottom-up rows, so with height 3 the stored rows 0, 1, 2 take y
        // = 2, 1, 0.
        const std::int32_t y = height - 1 - stored;
        for (std::int32_t x = 0; x < width; ++x) {
            const Colour colour = colourAt(x, y);
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at] = BlueOf(colour);
            row[at + 1] = GreenOf(colour);
            row[at + 2] = RedOf(colour);
        }
        writer.WriteBytes(row.data(), row.size());
    }
    return bytes;
}

std::vector<std::uint8_t> EncodeSurfaceBmp(const VideoSurface& surface, const platform::Rect& rect) {
    platform::Rect part;
    if (!platform::Intersect(rect, platform::Rect{0, 0, surface.GetWidth(), surface.GetHeight()}, part)) {
        return {};
    }
    return EncodeBmp24(part.right - part.left, part.bottom - part.top, [&](std::int32_t x, std::int32_t y) {
        return ToColour(surface.GetPixel(part.left + x, part.top + y));
    });
}

}  // namespace wf
