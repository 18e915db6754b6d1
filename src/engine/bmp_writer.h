#pragma once
// Encodes pictures as 24-bit BMP files of the subset the bitmap reader takes
// (bmp_reader.h): the picture of a surface's rectangle, or of a bitmap's
// colours. The save pictures are written this way.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/indexed_image.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

// A bottom-up 24-bit BMP of width x height pixels, each the colour that
// `colourAt` gives for (x, y), top row y = 0. Empty for a size outside
// 1 .. BmpLayout::MaxDimension.
[[nodiscard]] std::vector<std::uint8_t> EncodeBmp24(
    std::int32_t width, std::int32_t height,
    const std::function<Colour(std::int32_t, std::int32_t)>& colourAt);
// The part of the surface inside the rectangle (cut to the surface); empty
// when nothing of it is on the surface.
[[nodiscard]] std::vector<std::uint8_t> EncodeSurfaceBmp(const VideoSurface& surface,
                                                         const platform::Rect& rect);

}  // namespace wf
