#pragma once
// Walks the cells of a straight line on the search map, one cell along the
// major axis per step, in fixed point. Shared by the area's line walks.
//
// From S toward E: with x the major axis (|dy| < |dx|) x moves one cell a
// step and y by dy / |dx|; otherwise (equal differences included) y moves
// one cell and x by dx / |dy|. The running coordinates start at the centre
// of S; the current cell is the running coordinates shifted back.
#include <cstdint>
#include <cstdlib>

#include "area/search_map.h"

namespace wf {

// Fraction bits of the line walks: the error over the longest line (320
// cells) stays far below half a cell.
inline constexpr std::int32_t LineFixedShift = 16;

class CellLineStepper {
public:
    CellLineStepper(const CellPoint& from, const CellPoint& to) {
        constexpr std::int32_t one = 1 << LineFixedShift;
        const std::int32_t dx = to.x - from.x;
        const std::int32_t dy = to.y - from.y;
        const std::int32_t adx = std::abs(dx);
        const std::int32_t ady = std::abs(dy);
        if (ady < adx) {
            stepX_ = dx > 0 ? one : -one;
            stepY_ = dy * one / adx;
        } else if (ady != 0) {
            stepX_ = dx * one / ady;
            stepY_ = dy > 0 ? one : -one;
        }
        x_ = from.x * one + (one >> 1);
        y_ = from.y * one + (one >> 1);
        current_ = from;
    }

    [[nodiscard]] const CellPoint& Current() const { return current_; }
    // Advances one cell along the major axis.
    void Step() {
        x_ += stepX_;
        y_ += stepY_;
        current_ = CellPoint{x_ >> LineFixedShift, y_ >> LineFixedShift};
    }

private:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t stepX_ = 0;
    std::int32_t stepY_ = 0;
    CellPoint current_;
};

}  // namespace wf
