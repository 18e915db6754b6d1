#pragma once
// Arithmetic the particle, glow and built-in visual objects share.
#include <cstdint>

#include "area_objects/visual_effect_constants.h"
#include "engine/math_helpers.h"
#include "engine/random.h"
#include "platform/rect.h"

namespace wf {

class Area;
class AreaObject;
class World;

// The running world, or null.
[[nodiscard]] World* GetVisualWorld();
// Registers the object in the world's object table; true on Ok. The caller
// deletes an object that was refused.
[[nodiscard]] bool RegisterVisual(AreaObject& object);
// Registers the object and queues it into the area at the point; false
// without an area or when the table refuses it, and then the object stays
// unregistered for its holder to delete: an object registered but in no
// area would never be updated or ended.
[[nodiscard]] bool RegisterInArea(AreaObject& object, Area* area, const platform::Point& point,
                                  std::int32_t height, std::uint8_t listKind);

// A random value below n: (Random() x n) >> 15, taken in 64 bits so that a
// large n does not overflow (a negative n gives a value from n + 1 to 0).
[[nodiscard]] inline std::int32_t RandomBelow(std::int64_t n) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(Random()) * n) >> 15);
}

// The colour with each of its three channels scaled by the tint's (x / 256).
[[nodiscard]] inline std::uint32_t TintColour(std::uint32_t colour, std::uint32_t tint) {
    std::uint32_t tinted = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t channel = (((tint >> shift) & 0xFFu) * ((colour >> shift) & 0xFFu)) >> 8;
        tinted |= channel << shift;
    }
    return tinted;
}

// One fixed-point step along a distance: ((offset << shift) x speed) /
// distance, in 64 bits; 0 for a distance of 0.
[[nodiscard]] inline std::int32_t FixedStep(std::int32_t offset, std::int32_t shift, std::int32_t speed,
                                            std::int32_t distance) {
    if (distance == 0) {
        return 0;
    }
    const std::int64_t scaled = static_cast<std::int64_t>(offset) * (std::int64_t{1} << shift) * speed;
    return static_cast<std::int32_t>(scaled / distance);
}

// The integer part of the distance (dx, dy) plus the rounding constant.
[[nodiscard]] inline std::int32_t RoundedDistance(std::int32_t dx, std::int32_t dy) {
    const double squared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    return static_cast<std::int32_t>(SquareRoot(squared) + SqrtRounding);
}

// Whether the two rectangles (right and bottom exclusive) share a pixel.
[[nodiscard]] inline bool RectsMeet(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace wf
