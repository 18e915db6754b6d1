#pragma once
// A palette-indexed picture in memory, and the few drawing operations the
// sample's painters need. Index 0 is transparent in every picture that the
// game draws colour-keyed (sprites, glyphs); pictures drawn whole (tiles,
// panels) use it like any other colour.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/indexed_image.h"

namespace wf::maker {

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, std::uint8_t fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::uint8_t At(int x, int y) const;

    // Drawing clips to the picture.
    void Set(int x, int y, std::uint8_t index);
    void FillRect(int left, int top, int width, int height, std::uint8_t index);
    void FrameRect(int left, int top, int width, int height, std::uint8_t index);
    void FillEllipse(int centreX, int centreY, int radiusX, int radiusY, std::uint8_t index);
    void Line(int x0, int y0, int x1, int y1, std::uint8_t index);
    // Copies the non-zero pixels of `source` with its top-left corner at (x, y).
    void Stamp(const Canvas& source, int x, int y);

    Palette palette;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A small deterministic number source, so that the sample is the same on
// every build.
class PatternNoise {
public:
    explicit PatternNoise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    std::uint32_t Next();
    int Below(int bound) {
        return bound <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint32_t>(bound));
    }

private:
    std::uint32_t state_;
};

}  // namespace wf::maker
