/*
 * Turns offsets by a facing and finds the facing from one point to another, in integer arithmetic.
 */
#include "area_objects/facing.h"

#include "engine/math_helpers.h"

namespace wf {

platform::Point TurnByFacing(const platform::Point& offset, std::int32_t facing) {
    // The mask wraps any facing into the table: 17 becomes 1 and -1 becomes 15.
    const FacingTurn& turn = FacingMatrix[static_cast<std::size_t>(facing & (FacingCount - 1))];
    const std::int64_t x = offset.x;
    const std::int64_t y = offset.y;
    // At facing 1, (100, 0) becomes (92, 38), from 92400 / 1000 and 38300 / 1000.
    return {static_cast<std::int32_t>((turn.a * x + turn.b * y) / 1000),
            static_cast<std::int32_t>((turn.c * x + turn.d * y) / 1000)};
}

std::int16_t FacingBetween(const platform::Point* from, const platform::Point* to,
                           std::int16_t defaultFacing) {
    if (from == nullptr || to == nullptr || *from == *to) {
        return defaultFacing;
    }
    const platform::Point scaledFrom{from->x, from->y * 4 / 3};
    const platform::Point scaledTo{to->x, to->y * 4 / 3};
    if (scaledFrom == scaledTo) {
        return defaultFacing;
    }
    return DirectionBetweenPoints(scaledFrom, scaledTo);
}

}  // namespace wf
