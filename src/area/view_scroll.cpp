/*
 * Computes a single scroll step from the two positions and the speed alone, so the caller keeps
 * the position and calls again until it has arrived. At speed 1 from (0, 0) to (100, 50), four
 * diagonal steps of 18 by 12 lead to (72, 48), a horizontal one to (96, 48), and the next call
 * arrives there without moving.
 */
#include "area/view_scroll.h"

#include <algorithm>

namespace wf {

namespace {

constexpr std::int64_t Step = ViewScrollStepPixels;
constexpr std::int64_t VerticalStep = 3 * Step / 4;
constexpr std::int64_t DiagonalVerticalStep = Step / 2;
// The upper bound of the vertical difference of the horizontal moves (a
// fixed value, not the vertical tolerance).
constexpr std::int64_t HorizontalMoveSlack = 6;

// One axis moved toward its target by `step` (signed), stopping on it.
std::int64_t MoveToward(std::int64_t from, std::int64_t target, std::int64_t step) {
    // The step must not be 0: the second branch would then jump to a larger target, which is why
    // the caller tests for it.
    const std::int64_t moved = from + step;
    return step > 0 ? std::min(moved, target) : std::max(moved, target);
}

}  // namespace

ViewScrollStep StepViewScroll(const platform::Point& from, const platform::Point& target,
                              std::int32_t speed) {
    const std::int64_t units = std::clamp<std::int32_t>(speed, 1, FastestViewScrollSpeed);
    // Widened before subtracting, since the difference of two far 32-bit positions can overflow 32
    // bits.
    const std::int64_t dx = std::int64_t{target.x} - from.x;
    const std::int64_t dy = std::int64_t{target.y} - from.y;
    const std::int64_t toleranceX = Step * units;
    const std::int64_t toleranceY = VerticalStep * units;
    const bool nearX = -toleranceX <= dx && dx <= toleranceX;
    if (nearX && -toleranceY <= dy && dy <= toleranceY) {
        return {from, true};
    }
    std::int64_t stepX = 0;
    std::int64_t stepY = 0;
    const std::int64_t signX = dx > 0 ? 1 : -1;
    const std::int64_t signY = dy > 0 ? 1 : -1;
    if (nearX) {
        stepY = signY * VerticalStep * units;
    } else if (-toleranceY <= dy && dy <= HorizontalMoveSlack) {
        stepX = signX * Step * units;
    } else {
        stepX = signX * VerticalStep * units;
        stepY = signY * DiagonalVerticalStep * units;
    }
    const platform::Point moved{
        static_cast<std::int32_t>(stepX != 0 ? MoveToward(from.x, target.x, stepX) : from.x),
        static_cast<std::int32_t>(stepY != 0 ? MoveToward(from.y, target.y, stepY) : from.y)};
    return {moved, moved == target};
}

}  // namespace wf
