/*
 * Edge arithmetic for rectangles. Moving and growing wrap around at the 32-bit limits, and nothing
 * here puts crossed edges back in order. Intersect and Union return whether any area came out, and
 * empty the result when none did.
 */
#include "platform/rect.h"

#include <algorithm>

namespace wf::platform {
namespace {

// Two's-complement addition without the undefined behaviour of signed overflow.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrappingSubtract(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

void Rect::Set(std::int32_t newLeft, std::int32_t newTop, std::int32_t newRight, std::int32_t newBottom) {
    left = newLeft;
    top = newTop;
    right = newRight;
    bottom = newBottom;
}

void Rect::Offset(std::int32_t dx, std::int32_t dy) {
    left = WrappingAdd(left, dx);
    right = WrappingAdd(right, dx);
    top = WrappingAdd(top, dy);
    bottom = WrappingAdd(bottom, dy);
}

// Both sides move, so left 10 and right 20 with dx 3 become 7 and 23, which is 6 wider. A negative
// dx shrinks: -6 gives 16 and 14, left past right.
void Rect::Inflate(std::int32_t dx, std::int32_t dy) {
    left = WrappingSubtract(left, dx);
    right = WrappingAdd(right, dx);
    top = WrappingSubtract(top, dy);
    bottom = WrappingAdd(bottom, dy);
}

bool Intersect(const Rect& a, const Rect& b, Rect& result) {
    // Computed before result is written: result may be a or b.
    const Rect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    if (a.IsEmpty() || b.IsEmpty() || common.IsEmpty()) {
        result.SetEmpty();
        return false;
    }
    result = common;
    return true;
}

bool Union(const Rect& a, const Rect& b, Rect& result) {
    if (a.IsEmpty() && b.IsEmpty()) {
        result.SetEmpty();
        return false;
    }
    // An empty rectangle adds nothing; its leftover coordinates must not stretch the result.
    if (a.IsEmpty()) {
        result = b;
    } else if (b.IsEmpty()) {
        result = a;
    } else {
        // The temporary is complete before the assignment, so result may be a or b.
        result = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
    }
    return true;
}

}  // namespace wf::platform
