#pragma once
// What the creature's walking needs of the search grid: pixels to cells, cell
// centres, packed path cells, and the search map and path requests it marks
// and fills (creature_search_link.cpp).
#include <cstdint>
#include <memory>

#include "area/path_search.h"
#include "area/search_map.h"
#include "platform/rect.h"

namespace wf {

class Area;
class Creature;
class PathRequest;

// The size of one search cell in area pixels.
inline constexpr std::int32_t CreatureCellWidth = SearchCellWidth;
inline constexpr std::int32_t CreatureCellHeight = SearchCellHeight;

constexpr platform::Point PixelToCell(const platform::Point& pixel) {
    return platform::Point{pixel.x / CreatureCellWidth, pixel.y / CreatureCellHeight};
}

constexpr platform::Point CellCentre(const platform::Point& cell) {
    return platform::Point{cell.x * CreatureCellWidth + CreatureCellWidth / 2,
                           cell.y * CreatureCellHeight + CreatureCellHeight / 2};
}

// The distance in search cells between the cells of two area points (the
// larger of the two axes), in 64 bits: a point from a script or a packet
// may lie anywhere.
constexpr std::int64_t PixelToCellDistance(const platform::Point& from, const platform::Point& to) {
    const platform::Point a = PixelToCell(from);
    const platform::Point b = PixelToCell(to);
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    return ax > ay ? ax : ay;
}

// A path cell as the path search packs it (its path index).
constexpr std::uint32_t PackPathCell(const platform::Point& cell) {
    return static_cast<std::uint32_t>(PathIndexOf(cell.x, cell.y));
}

constexpr platform::Point UnpackPathCell(std::uint32_t value) {
    return CellOfPathIndex(static_cast<std::int32_t>(value % static_cast<std::uint32_t>(PathGridCells)));
}

// The search map of the creature's area, or null.
SearchMap* SearchMapOf(Area* area);
// Fills a request for a walk of the creature to the point.
void FillPathRequest(PathRequest& request, const Creature& creature, const platform::Point& goal);
// The answered request's path, taken over, and its length; null for none.
std::unique_ptr<std::uint32_t[]> TakeRequestPath(PathRequest& request, std::int16_t& count);

}  // namespace wf
