#pragma once

// Builds image-set files (types 1000 and 1100, src/engine/image_set_format.h)
// from the reader's own records and constants, and the run-length encoding
// of type-1100 frames.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/image_set_format.h"
#include "engine/indexed_image.h"

namespace wf::authoring {

struct ImageSetFrameSpec {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotSpotX = 0;
    std::int32_t hotSpotY = 0;
    std::vector<std::uint8_t> pixels;  // width x height, top row first
};

struct ImageSetSpec {
    std::uint16_t encoding = ImageSetLayout::EncodingPlain;  // EncodingRunLength for a type-1100 set
    std::vector<Colour> palette;                             // up to 256 entries; the rest are black
    std::vector<ImageSetFrameSpec> frames;
    std::vector<std::vector<std::uint16_t>> sequences;  // the frame indices of each sequence
};

// Header, palette, frame records, sequence records, lookup table, then the
// frames' data in frame order.
std::vector<std::uint8_t> WriteImageSet(const ImageSetSpec& spec);

// A frame of `width` x `height` pixels in which every pixel differs from
// its neighbours (values 1 to 255, never transparent).
ImageSetFrameSpec MakeFrame(std::int32_t width, std::int32_t height, std::int32_t hotSpotX,
                            std::int32_t hotSpotY, std::uint8_t seed);

// Runs of the transparent index become the marker and a count (at most 255
// per run); every other pixel is written as it is.
std::vector<std::uint8_t> EncodeRunLength(std::span<const std::uint8_t> pixels);

}  // namespace wf::authoring
