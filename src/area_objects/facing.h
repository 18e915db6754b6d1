#pragma once
// Facings of area objects and the turning of offsets by them. 16 facings, 0
// toward the bottom of the view (south), 4 west, 8 north, 12 east, counted
// like a creature's facing.
#include <array>
#include <cstdint>

#include "platform/rect.h"

namespace wf {

inline constexpr std::int32_t FacingCount = 16;

// One facing's turn of an offset given for facing 0, scaled by 1000: (x, y)
// becomes ((a x + b y) / 1000, (c x + d y) / 1000).
struct FacingTurn {
    std::int16_t a;
    std::int16_t b;
    std::int16_t c;
    std::int16_t d;
};

// The turn of each facing: a rotation by facing x 22.5 degrees.
inline constexpr std::array<FacingTurn, FacingCount> FacingMatrix = {{
    {1000, 0, 0, 1000},
    {924, -383, 383, 924},
    {707, -707, 707, 707},
    {383, -924, 924, 383},
    {0, -1000, 1000, 0},
    {-383, -924, 924, -383},
    {-707, -707, 707, -707},
    {-924, -383, 383, -924},
    {-1000, 0, 0, -1000},
    {-924, 383, -383, -924},
    {-707, 707, -707, -707},
    {-383, 924, -924, -383},
    {0, 1000, -1000, 0},
    {383, 924, -924, 383},
    {707, 707, -707, 707},
    {924, 383, -383, 924},
}};

// The offset turned to the facing (divisions toward zero; products in 64
// bits). A facing outside 0..15 is taken modulo 16.
[[nodiscard]] platform::Point TurnByFacing(const platform::Point& offset, std::int32_t facing);

// The facing of the vector from `from` to `to` in the area's perspective
// (both y scaled by 4 / 3), or the default when the two points are equal.
[[nodiscard]] std::int16_t FacingBetween(const platform::Point* from, const platform::Point* to,
                                         std::int16_t defaultFacing);

}  // namespace wf
