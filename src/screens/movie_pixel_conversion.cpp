#include "screens/movie_pixel_conversion.h"

#include <algorithm>
#include <cstring>

#include "engine/video_surface.h"

namespace wf {

std::int32_t HighestSetBit(std::uint32_t value) {
    // Five halving steps: each keeps the upper half of what is left where
    // it has a bit set.
    struct Step {
        std::uint32_t mask;
        std::int32_t bits;
    };
    constexpr Step steps[] = {
        {0xFFFF0000u, 16}, {0xFF00FF00u, 8}, {0xF0F0F0F0u, 4}, {0xCCCCCCCCu, 2}, {0xAAAAAAAAu, 1}};
    std::int32_t bit = 0;
    for (const Step& step : steps) {
        if ((value & step.mask) != 0) {
            bit += step.bits;
            value &= step.mask;
        }
    }
    return bit;
}

void MoviePixelFormat::SetMasks(std::int32_t bits, std::uint32_t red, std::uint32_t green,
                                std::uint32_t blue) {
    bitsPerPixel = bits;
    redMask = red;
    greenMask = green;
    blueMask = blue;
    redShift = HighestSetBit(red) - 5;
    greenShift = HighestSetBit(green) - 5;
    blueShift = HighestSetBit(blue) - 5;
}

std::int32_t MoviePixelFormat::FromSurface(const VideoSurface& surface) {
    if (surface.IsLost()) {
        return 0;
    }
    const PixelFormat format = surface.GetPixelFormat();
    SetMasks(format.bitsPerPixel, format.redMask, format.greenMask, format.blueMask);
    return 1;
}

std::int32_t MoviePixelFormat::SetFixedRgba() {
    SetMasks(32, 0xFFu, 0xFF00u, 0xFF0000u);
    return 1;
}

namespace {

std::uint32_t Place(std::uint8_t component, std::int32_t shift) {
    const std::uint32_t value = std::min<std::uint32_t>(component, 0x3Fu);
    return shift > 0 ? value << shift : value >> -shift;
}

}  // namespace

std::uint32_t MoviePixelFormat::ToPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return (Place(red, redShift) & redMask) | (Place(green, greenShift) & greenMask) |
           (Place(blue, blueShift) & blueMask);
}

void MoviePaletteTable::Convert(const MoviePixelFormat& format, const std::uint8_t* palette,
                                std::int32_t first, std::int32_t count) {
    if (palette == nullptr || first < 0 || first >= EntryCount || count <= 0) {
        return;
    }
    const std::int32_t end = first + std::min(count, EntryCount - first);
    for (std::int32_t index = first; index < end; ++index) {
        const std::uint8_t* rgb = palette + static_cast<std::ptrdiff_t>(index - first) * 3;
        const std::uint32_t pixel = format.ToPixel(rgb[0], rgb[1], rgb[2]);
        if (format.bitsPerPixel == 16) {
            entries16[index] = static_cast<std::uint16_t>(pixel);
        } else if (format.bitsPerPixel == 24 || format.bitsPerPixel == 32) {
            entries32[index] = pixel;
        }
    }
}

MovieFrameRect ClipMovieFrame(const MovieFrameRect& rect, std::int32_t sourceWidth, std::int32_t sourceHeight,
                              std::int32_t targetWidth, std::int32_t targetHeight) {
    // In 64 bits: a hostile rectangle's sums do not wrap.
    std::int64_t sourceX = rect.sourceX;
    std::int64_t sourceY = rect.sourceY;
    std::int64_t destinationX = rect.destinationX;
    std::int64_t destinationY = rect.destinationY;
    std::int64_t width = std::max(0, rect.width);
    std::int64_t height = std::max(0, rect.height);
    const auto cutStart = [&](std::int64_t& position, std::int64_t& other, std::int64_t& extent) {
        if (position < 0) {
            other -= position;
            extent += position;
            position = 0;
        }
    };
    cutStart(sourceX, destinationX, width);
    cutStart(sourceY, destinationY, height);
    cutStart(destinationX, sourceX, width);
    cutStart(destinationY, sourceY, height);
    width = std::min({width, std::int64_t{sourceWidth} - sourceX, std::int64_t{targetWidth} - destinationX});
    height =
        std::min({height, std::int64_t{sourceHeight} - sourceY, std::int64_t{targetHeight} - destinationY});
    MovieFrameRect clipped;
    if (width <= 0 || height <= 0) {
        return clipped;
    }
    clipped.sourceX = static_cast<std::int32_t>(sourceX);
    clipped.sourceY = static_cast<std::int32_t>(sourceY);
    clipped.destinationX = static_cast<std::int32_t>(destinationX);
    clipped.destinationY = static_cast<std::int32_t>(destinationY);
    clipped.width = static_cast<std::int32_t>(width);
    clipped.height = static_cast<std::int32_t>(height);
    return clipped;
}

namespace {

// Runs `row` over each row of the clipped rectangle with the row's first
// index and first destination byte.
template <std::int32_t BytesPerPixel, typename Row>
void ForEachRow(const MovieFrameSource& source, const MovieFrameRect& rect, const MovieFrameTarget& target,
                Row row) {
    if (source.indexes == nullptr || target.pixels == nullptr || source.pitch < source.width ||
        target.pitch < target.width * BytesPerPixel) {
        return;
    }
    const MovieFrameRect clipped =
        ClipMovieFrame(rect, source.width, source.height, target.width, target.height);
    if (clipped.width == 0) {
        return;
    }
    const std::uint8_t* from =
        source.indexes + static_cast<std::ptrdiff_t>(clipped.sourceY) * source.pitch + clipped.sourceX;
    std::uint8_t* to = target.pixels + static_cast<std::ptrdiff_t>(clipped.destinationY) * target.pitch +
                       static_cast<std::ptrdiff_t>(clipped.destinationX) * BytesPerPixel;
    for (std::int32_t y = 0; y < clipped.height; ++y) {
        row(from, to, clipped.width);
        from += source.pitch;
        to += target.pitch;
    }
}

inline void Store32(std::uint8_t* to, std::uint32_t value) {
    std::memcpy(to, &value, sizeof(value));
}

inline std::uint32_t Load32(const std::uint8_t* from) {
    std::uint32_t value = 0;
    std::memcpy(&value, from, sizeof(value));
    return value;
}

}  // namespace

void ConvertMovieFrame16(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    const std::uint16_t* entries = table.entries16;
    ForEachRow<2>(
        source, rect, target, [entries](const std::uint8_t* from, std::uint8_t* to, std::int32_t width) {
            std::int32_t x = 0;
            for (; x + 4 <= width; x += 4, from += 4, to += 8) {
                const std::uint32_t four = Load32(from);
                Store32(to, entries[four & 0xFFu] | (std::uint32_t{entries[(four >> 8) & 0xFFu]} << 16));
                Store32(to + 4, entries[(four >> 16) & 0xFFu] | (std::uint32_t{entries[four >> 24]} << 16));
            }
            for (; x < width; ++x, ++from, to += 2) {
                const std::uint16_t value = entries[*from];
                std::memcpy(to, &value, sizeof(value));
            }
        });
}

void ConvertMovieFrame32(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    const std::uint32_t* entries = table.entries32;
    ForEachRow<4>(source, rect, target,
                  [entries](const std::uint8_t* from, std::uint8_t* to, std::int32_t width) {
                      std::int32_t x = 0;
                      for (; x + 4 <= width; x += 4, from += 4, to += 16) {
                          const std::uint32_t four = Load32(from);
                          Store32(to, entries[four & 0xFFu]);
                          Store32(to + 4, entries[(four >> 8) & 0xFFu]);
                          Store32(to + 8, entries[(four >> 16) & 0xFFu]);
                          Store32(to + 12, entries[four >> 24]);
                      }
                      for (; x < width; ++x, ++from, to += 4) {
                          Store32(to, entries[*from]);
                      }
                  });
}

void ConvertMovieFrame24(const MoviePaletteTable& table, const MovieFrameSource& source,
                         const MovieFrameRect& rect, const MovieFrameTarget& target) {
    const std::uint32_t* entries = table.entries32;
    ForEachRow<3>(source, rect, target,
                  [entries](const std::uint8_t* from, std::uint8_t* to, std::int32_t width) {
                      // Every pixel but the row's last is a 32-bit store whose spare byte
                      // the next pixel overwrites.
                      const std::int32_t overlapping = width - 1;
                      std::int32_t x = 0;
                      for (; x + 4 <= overlapping; x += 4, from += 4, to += 12) {
                          const std::uint32_t four = Load32(from);
                          Store32(to, entries[four & 0xFFu]);
                          Store32(to + 3, entries[(four >> 8) & 0xFFu]);
                          Store32(to + 6, entries[(four >> 16) & 0xFFu]);
                          Store32(to + 9, entries[four >> 24]);
                      }
                      for (; x < overlapping; ++x, ++from, to += 3) {
                          Store32(to, entries[*from]);
                      }
                      const std::uint32_t last = entries[*from];
                      const auto lowTwo = static_cast<std::uint16_t>(last);
                      std::memcpy(to, &lowTwo, sizeof(lowTwo));
                      to[2] = static_cast<std::uint8_t>(last >> 16);
                  });
}

void ConvertMovieFrameTiles(const MoviePaletteTable& table, const MovieFrameSource& source,
                            const MovieFrameRect& rect, std::vector<std::uint32_t>& staging,
                            MovieTileSink& sink) {
    if (source.indexes == nullptr || source.pitch < source.width) {
        return;
    }
    // The destination is the sink's to clip: only the source bounds apply.
    const MovieFrameRect clipped = ClipMovieFrame(rect, source.width, source.height, INT32_MAX, INT32_MAX);
    if (clipped.width == 0) {
        return;
    }
    staging.resize(static_cast<std::size_t>(MovieTileWidth) * MovieTileHeight);
    const bool fullTiles = sink.WantsFullTiles();
    for (std::int32_t tileY = 0; tileY < clipped.height; tileY += MovieTileHeight) {
        for (std::int32_t tileX = 0; tileX < clipped.width; tileX += MovieTileWidth) {
            const std::int32_t width = std::min(clipped.width - tileX, MovieTileWidth);
            const std::int32_t height = std::min(clipped.height - tileY, MovieTileHeight);
            const std::int32_t rowTexels = fullTiles ? MovieTileWidth : width;
            const std::uint8_t* from = source.indexes +
                                       static_cast<std::ptrdiff_t>(clipped.sourceY + tileY) * source.pitch +
                                       clipped.sourceX + tileX;
            std::uint32_t* to = staging.data();
            for (std::int32_t row = 0; row < height; ++row, from += source.pitch, to += rowTexels) {
                for (std::int32_t x = 0; x < width; ++x) {
                    to[x] = table.entries32[from[x]];
                }
            }
            MovieTile tile;
            tile.texels = staging.data();
            tile.rowTexels = rowTexels;
            tile.x = clipped.destinationX + tileX;
            tile.y = clipped.destinationY + tileY;
            tile.width = width;
            tile.height = height;
            tile.s = static_cast<float>(width) / static_cast<float>(MovieTileWidth);
            tile.t = static_cast<float>(height) / static_cast<float>(MovieTileHeight);
            sink.DrawTile(tile);
        }
    }
}

}  // namespace wf
