#pragma once
// What the creature's walking needs of the search grid: pixels to cells, cell
// centres, packed path cells, and the search map and path requests it marks
// and fills (creature_search_link.cpp).
#include <cstdint>
#include <memory>

#include "platform/rect.h"

namespace wf {

class Area;
class Creature;
struct PathRequest;

// The size of one search cell in area pixels.
inline constexpr std::int32_t CreatureCellWidth = 16;
inline constexpr std::int32_t CreatureCellHeight = 12;
// The packing grid of path cells: cell (x, y) is (H - 1 - y) x W + x.
inline constexpr std::uint32_t PathPackWidth = 320;
inline constexpr std::uint32_t PathPackHeight = 320;

constexpr platform::Point PixelToCell(const platform::Point& pixel) {
    return platform::Point{pixel.x / CreatureCellWidth, pixel.y / CreatureCellHeight};
}

constexpr platform::Point CellCentre(const platform::Point& cell) {
    return platform::Point{cell.x * CreatureCellWidth + CreatureCellWidth / 2,
                           cell.y * CreatureCellHeight + CreatureCellHeight / 2};
}

constexpr std::uint32_t PackPathCell(const platform::Point& cell) {
    return (PathPackHeight - 1 - static_cast<std::uint32_t>(cell.y)) * PathPackWidth +
           static_cast<std::uint32_t>(cell.x);
}

constexpr platform::Point UnpackPathCell(std::uint32_t value) {
    return platform::Point{
        static_cast<std::int32_t>(value % PathPackWidth),
        static_cast<std::int32_t>(PathPackHeight - 1) - static_cast<std::int32_t>(value / PathPackWidth)};
}

// The footprint's marks in the search map of the area (nothing without one).
void AddOccupantToMap(Area* area, const platform::Point& cell, std::uint8_t footprintSize, std::int32_t mode);
void RemoveOccupantFromMap(Area* area, const platform::Point& cell, std::uint8_t footprintSize,
                           std::int32_t mode);
// Fills a request for a walk of the creature to the point.
void FillPathRequest(PathRequest& request, const Creature& creature, const platform::Point& goal);
// True when the path-search thread is done with the request (under the
// world lock).
bool IsRequestAnswered(const PathRequest& request);
// The answered request's path, taken over, and its length; null for none.
std::unique_ptr<std::uint32_t[]> TakeRequestPath(PathRequest& request, std::int16_t& count);

}  // namespace wf
