#pragma once
// Encodes pictures as PNG files: 8-bit RGB, not interlaced, one zlib stream
// in one data chunk. The play-through's frames are written this way, so that
// any image viewer shows them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/indexed_image.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

// The largest width or height the writer and the reader take.
inline constexpr std::int32_t MaxPngDimension = 4096;

// A PNG of width x height pixels, each the colour that `colourAt` gives for
// (x, y), top row y = 0. Empty for a size outside 1 .. MaxPngDimension.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(std::int32_t width, std::int32_t height,
                                                  const std::function<Colour(std::int32_t, std::int32_t)>& colourAt);
// The part of the surface inside the rectangle (cut to the surface); empty
// when nothing of it is on the surface.
[[nodiscard]] std::vector<std::uint8_t> EncodeSurfacePng(const VideoSurface& surface, const platform::Rect& rect);

}  // namespace wf
