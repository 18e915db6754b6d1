#pragma once
// Reads the PNG files of the subset the engine writes and the common tools
// write for true-colour pictures: 8-bit RGB or RGBA, not interlaced, any of
// the five row filters, the data split over any number of chunks. Anything
// else, or a damaged file, is refused: nullopt, never a partial picture.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/indexed_image.h"

namespace wf {

struct DecodedPng {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Row by row, top row first; alpha is dropped.
    std::vector<Colour> pixels;

    Colour At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

[[nodiscard]] std::optional<DecodedPng> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace wf
