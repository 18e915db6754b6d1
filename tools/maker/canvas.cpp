/*
 * Draws into a row-by-row array of palette indexes. The shapes and Stamp put down their pixels
 * through Set, which drops whatever falls outside, so callers may pass coordinates partly or
 * wholly off the picture. Colours are bare indexes: nothing here looks at the palette. The noise
 * source at the end shares no state with the canvas.
 */
#include "canvas.h"

#include <cstdlib>

namespace wf::maker {

// A negative size becomes 0 and gives an empty picture. The pixel array is sized from the members,
// not the parameters, so width_ and height_ must stay declared before pixels_.
Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

std::uint8_t Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Canvas::Set(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        index;
}

void Canvas::FillRect(int left, int top, int width, int height, std::uint8_t index) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            Set(x, y, index);
        }
    }
}

void Canvas::FrameRect(int left, int top, int width, int height, std::uint8_t index) {
    for (int x = left; x < left + width; ++x) {
        Set(x, top, index);
        Set(x, top + height - 1, index);
    }
    for (int y = top; y < top + height; ++y) {
        Set(left, y, index);
        Set(left + width - 1, y, index);
    }
}

void Canvas::FillEllipse(int centreX, int centreY, int radiusX, int radiusY, std::uint8_t index) {
    if (radiusX <= 0 || radiusY <= 0) {
        return;
    }
    for (int y = -radiusY; y <= radiusY; ++y) {
        for (int x = -radiusX; x <= radiusX; ++x) {
            // Inside when (x/rx)^2 + (y/ry)^2 <= 1, in integers.
            const long long lhs = static_cast<long long>(x) * x * radiusY * radiusY +
                                  static_cast<long long>(y) * y * radiusX * radiusX;
            // Radii 2 and 1 give the limit 4: (2, 0) makes 4 and is drawn, (1, 1) makes 5 and is
            // not.
            if (lhs <= static_cast<long long>(radiusX) * radiusX * radiusY * radiusY) {
                Set(centreX + x, centreY + y, index);
            }
        }
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t index) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    // From (0, 0) to (3, 1) the error starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3,
    // 1). Both tests use the same doubled error, so one step can move diagonally. The guard stops
    // the loop after 20000 pixels.
    for (int guard = 0; guard < 20000; ++guard) {
        Set(x0, y0, index);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void Canvas::Stamp(const Canvas& source, int x, int y) {
    for (int row = 0; row < source.Height(); ++row) {
        for (int column = 0; column < source.Width(); ++column) {
            const std::uint8_t index = source.At(column, row);
            if (index != 0) {
                Set(x + column, y + row, index);
            }
        }
    }
}

// A state of zero would stay zero under these shifts, which is why the constructor swaps a zero
// seed for another value.
std::uint32_t PatternNoise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

}  // namespace wf::maker
