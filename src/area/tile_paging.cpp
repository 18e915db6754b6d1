/*
 * Turns a pending rectangle into calls of a visitor, one call a cell, with nothing kept between
 * calls. VisitScrollStripCells sends its inner block and its strips through VisitBlock, whose
 * right and bottom ends are exclusive. VisitPendingCells loops by itself and takes both ends as
 * inclusive.
 */
#include "area/tile_paging.h"

#include <algorithm>

namespace wf {
namespace {

// Columns [left, right) x rows [top, bottom), cut to the map.
void VisitBlock(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom,
                std::int32_t columns, std::int32_t rows, const CellVisit& visit) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, columns - 1);
    bottom = std::min(bottom, rows - 1);
    for (std::int32_t row = top; row < bottom; ++row) {
        for (std::int32_t column = left; column < right; ++column) {
            visit(column, row);
        }
    }
}

}  // namespace

bool VisitScrollStripCells(const platform::Rect& pending, std::int32_t direction, std::int32_t columns,
                           std::int32_t rows, const CellVisit& visit) {
    const std::int32_t l = pending.left;
    const std::int32_t t = pending.top;
    const std::int32_t r = pending.right;
    const std::int32_t b = pending.bottom;
    // Takes both column ends first and then both row ends, not left, top, right, bottom.
    const auto block = [&](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        VisitBlock(x0, x1, y0, y1, columns, rows, visit);
    };
    block(l + 1, r - 1, t + 1, b - 1);
    // The two strips of a diagonal share no cell, as one of them takes the corner. With l 4, t 3,
    // r 9, b 7, direction 2 visits row 2 in columns 4 to 9, then column 9 in rows 3 to 6.
    switch (direction) {
        case 1:
            block(l, r, t - 1, t);
            return true;
        case 2:
            block(l, r + 1, t - 1, t);
            block(r, r + 1, t, b);
            return true;
        case 3:
            block(r, r + 1, t, b);
            return true;
        case 4:
            block(r, r + 1, t, b);
            block(l, r + 1, b, b + 1);
            return true;
        case 5:
            block(l, r, b, b + 1);
            return true;
        case 6:
            block(l - 1, l, t, b);
            block(l - 1, r, b, b + 1);
            return true;
        case 7:
            block(l - 1, l, t, b);
            return true;
        case 8:
            block(l - 1, r, t - 1, t);
            block(l - 1, l, t, b);
            return true;
        // The inner block has been visited by now, so a caller that answers false with
        // VisitPendingCells visits those cells twice.
        default:
            return false;
    }
}

void VisitPendingCells(const platform::Rect& pending, std::int32_t columns, std::int32_t rows,
                       const CellVisit& visit) {
    // A rectangle wholly off the map leaves a first row or column past the last one, and nothing
    // is visited.
    const std::int32_t top = std::max(pending.top, 0);
    const std::int32_t bottom = std::min(pending.bottom, rows - 1);
    const std::int32_t left = std::max(pending.left, 0);
    const std::int32_t right = std::min(pending.right, columns - 1);
    for (std::int32_t row = top; row <= bottom; ++row) {
        for (std::int32_t column = left; column <= right; ++column) {
            visit(column, row);
        }
    }
}

}  // namespace wf
