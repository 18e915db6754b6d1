#include "engine/line_clip.h"

#include <cstdint>

namespace wf {

namespace {

enum OutCode : unsigned { Inside = 0, Left = 1, Right = 2, Above = 4, Below = 8 };

struct Segment {
    std::int64_t x0, y0, x1, y1;
};

unsigned Classify(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) {
    unsigned code = Inside;
    if (x < left) {
        code |= Left;
    } else if (x > right) {
        code |= Right;
    }
    if (y < top) {
        code |= Above;
    } else if (y > bottom) {
        code |= Below;
    }
    return code;
}

// The coordinate at `at` along the other axis of the line through (a0, b0)
// and (a1, b1) (a1 != a0), rounded to the nearest, halves upward, so that
// the answer does not depend on which end the line starts from.
std::int64_t Interpolate(std::int64_t a0, std::int64_t b0, std::int64_t a1, std::int64_t b1,
                         std::int64_t at) {
    // Wide enough for the products of 33-bit differences.
    using Wide = __int128;
    Wide numerator = static_cast<Wide>(b0) * (a1 - a0) + static_cast<Wide>(b1 - b0) * (at - a0);
    Wide denominator = a1 - a0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // floor((2n + d) / 2d)
    const Wide twice = 2 * numerator + denominator;
    const Wide divisor = 2 * denominator;
    Wide quotient = twice / divisor;
    if (twice % divisor != 0 && twice < 0) {
        --quotient;
    }
    return static_cast<std::int64_t>(quotient);
}

}  // namespace

bool ClipLine(const platform::Rect& bounds, platform::Point& from, platform::Point& to) {
    if (bounds.IsEmpty()) {
        return false;
    }
    const std::int64_t left = bounds.left;
    const std::int64_t top = bounds.top;
    const std::int64_t right = static_cast<std::int64_t>(bounds.right) - 1;
    const std::int64_t bottom = static_cast<std::int64_t>(bounds.bottom) - 1;
    Segment s{from.x, from.y, to.x, to.y};
    unsigned code0 = Classify(s.x0, s.y0, left, top, right, bottom);
    unsigned code1 = Classify(s.x1, s.y1, left, top, right, bottom);
    // Each pass moves one end onto an edge; rounding can leave it just past
    // a neighbouring edge, so a few passes more than the four edges are allowed.
    for (int pass = 0; pass < 12; ++pass) {
        if ((code0 | code1) == Inside) {
            from = {static_cast<std::int32_t>(s.x0), static_cast<std::int32_t>(s.y0)};
            to = {static_cast<std::int32_t>(s.x1), static_cast<std::int32_t>(s.y1)};
            return true;
        }
        if ((code0 & code1) != 0) {
            return false;
        }
        const bool moveStart = code0 != Inside;
        const unsigned code = moveStart ? code0 : code1;
        std::int64_t x = 0;
        std::int64_t y = 0;
        if ((code & (Left | Right)) != 0) {
            x = (code & Left) != 0 ? left : right;
            y = Interpolate(s.x0, s.y0, s.x1, s.y1, x);
        } else {
            y = (code & Above) != 0 ? top : bottom;
            x = Interpolate(s.y0, s.x0, s.y1, s.x1, y);
        }
        if (moveStart) {
            s.x0 = x;
            s.y0 = y;
            code0 = Classify(x, y, left, top, right, bottom);
        } else {
            s.x1 = x;
            s.y1 = y;
            code1 = Classify(x, y, left, top, right, bottom);
        }
    }
    return false;
}

}  // namespace wf
