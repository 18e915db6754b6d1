#pragma once
// The cells that the view hands to its per-cell tile draw when it flushes
// the cells its scrolling uncovered: the pending rectangle's inner block and
// the strips on the side the view scrolls toward, or all of its cells.
#include <cstdint>
#include <functional>

#include "platform/rect.h"

namespace wf {

using CellVisit = std::function<void(std::int32_t column, std::int32_t row)>;

// The inner block of `pending` (inclusive cells), then the strips of the
// scroll direction (1 up, 2 up-right, ... 8 up-left), each range cut to the
// map of columns x rows. False (only the inner block visited) for a
// direction outside 1 to 8.
bool VisitScrollStripCells(const platform::Rect& pending, std::int32_t direction, std::int32_t columns,
                           std::int32_t rows, const CellVisit& visit);
// Every cell of `pending` cut to the map, row by row.
void VisitPendingCells(const platform::Rect& pending, std::int32_t columns, std::int32_t rows,
                       const CellVisit& visit);

}  // namespace wf
