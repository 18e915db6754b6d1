#pragma once
// The scripted scroll of a view toward a view position: one step a tick,
// by a fixed step per unit of speed, straight along an axis while the
// other is near enough and diagonally otherwise. The scroll actions and
// the game screen's scripted view moves step the same way.
#include <cstdint>

#include "platform/rect.h"

namespace wf {

// Pixels a tick and a unit of speed: s horizontally, 3s/4 vertically, and
// 3s/4 by s/2 diagonally.
inline constexpr std::int32_t ViewScrollStepPixels = 24;
// The fastest speed: both tolerances (s and 3s/4 times the speed) stay
// positive 16-bit values.
inline constexpr std::int32_t FastestViewScrollSpeed = 0x7FFF / ViewScrollStepPixels;

struct ViewScrollStep {
    platform::Point position;
    // The view stands at the target, or within the tolerance of it.
    bool arrived = false;
};

// One step from `from` toward `target` at `speed` (0 is taken as 1, and
// speeds above FastestViewScrollSpeed as that speed). Within the tolerance
// the position stays and the scroll has arrived; a step that would pass the
// target on an axis stops on it, and a step that lands on the target arrives.
[[nodiscard]] ViewScrollStep StepViewScroll(const platform::Point& from, const platform::Point& target,
                                            std::int32_t speed);

}  // namespace wf
