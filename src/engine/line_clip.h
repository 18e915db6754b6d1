#pragma once
// Clipping a straight segment to a rectangle of grid cells or pixels.
#include "platform/rect.h"

namespace wf {

// Cuts the segment from `from` to `to` to the part inside `bounds` (right
// and bottom exclusive), moving either end onto the rectangle's edge along
// the segment (rounded to the nearest cell). Answers false, leaving both
// ends as they were, when no part of the segment lies inside or the
// rectangle is empty. Both ends lie inside `bounds` when it answers true.
[[nodiscard]] bool ClipLine(const platform::Rect& bounds, platform::Point& from, platform::Point& to);

}  // namespace wf
