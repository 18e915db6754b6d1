// The area's walks along straight lines of its search map.
#include <cmath>
#include <cstdint>

#include "area/area.h"
#include "area/cell_line_stepper.h"
#include "engine/diagnostics.h"

namespace wf {

// Walks from the goal back toward the start and moves the goal to the first cell whose step cost
// is not Impassable. Returns 1 with the goal replaced. Returns 0 with the goal untouched when it
// already is the start, when the walk gets back to the start, or when maxSteps cells were all
// impassable.
std::int32_t Area::FindPassableCellToward(const CellPoint& start, CellPoint& goal, std::int32_t penalty,
                                          std::int32_t maxSteps) const {
    if (goal == start) {
        return 0;
    }
    CellLineStepper line(goal, start);
    for (std::int32_t step = 0; step < maxSteps; ++step) {
        const CellPoint& cell = line.Current();
        if (cell == start) {
            return 0;
        }
        if (searchMap.StepCost(cell.x, cell.y, penalty) != Impassable) {
            goal = cell;
            return 1;
        }
        line.Step();
    }
    return 0;
}

// ---- Sight, travel, free cells and occupants along a line.

namespace {

// The grid bound of the occupant count, whatever the map's own size.
constexpr std::int32_t OccupantGridLimit = 320;
// The greatest value of the 16-bit result. A true count stays far below it, since both ends lie
// within 320 cells on each axis.
constexpr std::int16_t OutsideTheGrid = 32767;
// The creature counters of an occupancy byte.
constexpr std::uint8_t CreatureOccupants = OccupancyBits::SoftOccupants | OccupancyBits::HardOccupants;
// Added to the travel test's length before it is truncated.
constexpr double TravelLengthRounding = 0.5;

// The perspective distance: a vertical pixel counts 4/3 of a horizontal one.
std::int64_t PerspectiveDistance(const platform::Point& from, const platform::Point& to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    // The result is the square of the distance, so callers compare it with a squared reach or take
    // its root. The product comes before the division: a dy of 12 gives 144 * 16 / 9 = 256, the
    // square of 16, so one cell down counts as much as one cell across.
    return dx * dx + dy * dy * 16 / 9;
}

// Division truncates toward zero, so a pixel at -5 falls into cell 0 and looks as if it were on
// the map. That is why the callers test the pixel coordinates for negative values as well as the
// cells.
CellPoint CellOf(const platform::Point& point) {
    return {point.x / SearchCellWidth, point.y / SearchCellHeight};
}

enum class LineVerdict : std::uint8_t { Blocked, Clear, Walk };

// What the sight and travel tests decide before they walk the line: one
// point is no line; a line beyond the reach, or with an end off the map, is
// blocked; a line within one cell is clear; with exploredOnly the start must
// be explored and the end visible.
LineVerdict JudgeLineEnds(const SearchMap& searchMap, const VisibilityMap& visibilityMap,
                          const platform::Point& from, const platform::Point& to, std::int64_t reach,
                          std::int32_t exploredOnly) {
    if (from == to) {
        return LineVerdict::Clear;
    }
    if (reach * reach < PerspectiveDistance(from, to)) {
        return LineVerdict::Blocked;
    }
    const CellPoint start = CellOf(from);
    const CellPoint end = CellOf(to);
    if (!searchMap.Contains(start.x, start.y) || !searchMap.Contains(end.x, end.y) || from.x < 0 ||
        from.y < 0 || to.x < 0 || to.y < 0) {
        return LineVerdict::Blocked;
    }
    // Decided before the exploredOnly test, so two points in one cell are clear even where nothing
    // has been explored.
    if (start == end) {
        return LineVerdict::Clear;
    }
    if (exploredOnly != 0 && (!visibilityMap.IsPointExplored(from) || !visibilityMap.IsPointVisible(to))) {
        return LineVerdict::Blocked;
    }
    return LineVerdict::Walk;
}

}  // namespace

std::int32_t Area::GetVisualRange() {
    return VisibilityMap::MaxViewRadius * VisibilityMap::CellSize;
}

// Returns 1 when nothing on the line blocks sight. A range of 0 stands for the full visual range.
// Each cell before the end cell must have a cost other than Impassable and, with exploredOnly, be
// explored.
std::int32_t Area::CheckLineOfSight(const platform::Point& from, const platform::Point& to,
                                    const std::uint8_t* costTable, std::int32_t exploredOnly,
                                    std::int16_t range) const {
    if (costTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "costTable != nullptr", "a sight test needs a cost table");
    }
    const std::int64_t reach = range == 0 ? GetVisualRange() : range;
    if (const LineVerdict verdict = JudgeLineEnds(searchMap, visibilityMap, from, to, reach, exploredOnly);
        verdict != LineVerdict::Walk) {
        return verdict == LineVerdict::Clear ? 1 : 0;
    }
    // The end cell may block: what stands there is seen.
    const CellPoint end = CellOf(to);
    for (CellLineStepper line(CellOf(from), end); line.Current() != end; line.Step()) {
        const CellPoint& cell = line.Current();
        if (searchMap.CellCost(cell, costTable, nullptr, 0) == Impassable) {
            return 0;
        }
        // The cell's top left pixel stands for the whole cell: cell (3, 2) is asked about at pixel
        // (48, 24).
        if (exploredOnly != 0 &&
            !visibilityMap.IsPointExplored({cell.x * SearchCellWidth, cell.y * SearchCellHeight})) {
            return 0;
        }
    }
    return 1;
}

// Unlike the sight test, this one takes the size of the mover's footprint into account, always
// uses the visual range as its reach, and samples the line in pixels instead of stepping from cell
// to cell.
std::int32_t Area::CheckLineOfTravel(const platform::Point& from, const platform::Point& to,
                                     const std::uint8_t* costTable, std::uint8_t footprintSize,
                                     std::int32_t exploredOnly) const {
    if (costTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "costTable != nullptr", "a travel test needs a cost table");
    }
    if (const LineVerdict verdict =
            JudgeLineEnds(searchMap, visibilityMap, from, to, GetVisualRange(), exploredOnly);
        verdict != LineVerdict::Walk) {
        return verdict == LineVerdict::Clear ? 1 : 0;
    }
    const std::int64_t distance = PerspectiveDistance(from, to);
    // Stepped in pixels, about one search cell's height a step.
    const auto length =
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(distance)) + TravelLengthRounding);
    // Rounded up, so that a step is never longer than a cell's height: a length of 48 gives (48 +
    // 11) / 12 = 4 steps and 50 gives 5. It cannot be 0 in the divisions below, because the two
    // points differ here and their length is at least 1.
    const std::int64_t steps = (length + SearchCellHeight - 1) / SearchCellHeight;
    const std::int64_t stepX = ((std::int64_t{to.x} - from.x) << LineFixedShift) / steps;
    const std::int64_t stepY = ((std::int64_t{to.y} - from.y) << LineFixedShift) / steps;
    std::int64_t x = std::int64_t{from.x} << LineFixedShift;
    std::int64_t y = std::int64_t{from.y} << LineFixedShift;
    // The position moves before it is tested, so the start point is skipped, where the mover
    // itself may stand, while the last step tests the end of the line.
    for (std::int64_t step = 0; step < steps; ++step) {
        x += stepX;
        y += stepY;
        const platform::Point position{static_cast<std::int32_t>(x >> LineFixedShift),
                                       static_cast<std::int32_t>(y >> LineFixedShift)};
        if (exploredOnly != 0 && !visibilityMap.IsPointExplored(position)) {
            return 0;
        }
        if (searchMap.CellCostForSize(CellOf(position), costTable, footprintSize, nullptr, 1) == Impassable) {
            return 0;
        }
    }
    return 1;
}

// Looks from the given cell toward the target for an explored cell that the footprint can stand
// in. On 1 the cell is replaced by the one found; on 0 it is left as it was. The target itself is
// never tested or returned.
std::int32_t Area::FindFreeCellOnLine(std::int32_t targetX, std::int32_t targetY, CellPoint& cell,
                                      std::uint8_t footprintSize, std::int32_t maxSteps) const {
    const CellPoint target{targetX, targetY};
    if (cell == target) {
        return 0;
    }
    CellLineStepper line(cell, target);
    for (std::int32_t step = 0; step < maxSteps && line.Current() != target; ++step, line.Step()) {
        const CellPoint& visited = line.Current();
        if (!searchMap.Contains(visited.x, visited.y)) {
            return 0;  // the line left the map: nothing beyond is usable
        }
        // The cell's middle pixel decides whether it is explored: cell (2, 1) gives (40, 18).
        const platform::Point centre{visited.x * SearchCellWidth + SearchCellWidth / 2,
                                     visited.y * SearchCellHeight + SearchCellHeight / 2};
        if (visibilityMap.IsPointExplored(centre) &&
            searchMap.CellCostForSize(visited, TravelCostTable, footprintSize, nullptr, 1) != Impassable) {
            cell = visited;
            return 1;
        }
    }
    return 0;
}

// Counts the cells before the end cell that hold a creature. A cell adds one however many
// creatures its counters show, and the end cell is left out.
std::int16_t Area::CountOccupiedCellsOnLine(const platform::Point& from, const platform::Point& to) const {
    if (from == to) {
        return 0;
    }
    const CellPoint start = CellOf(from);
    const CellPoint end = CellOf(to);
    for (const CellPoint& cell : {start, end}) {
        const bool insideGrid =
            cell.x >= 0 && cell.y >= 0 && cell.x < OccupantGridLimit && cell.y < OccupantGridLimit;
        if (!insideGrid || !searchMap.Contains(cell.x, cell.y) || from.x < 0 || from.y < 0 || to.x < 0 ||
            to.y < 0) {
            return OutsideTheGrid;
        }
    }
    std::int16_t count = 0;
    for (CellLineStepper line(start, end); line.Current() != end; line.Step()) {
        if ((searchMap.GetOccupancy(line.Current().x, line.Current().y) & CreatureOccupants) != 0) {
            ++count;
        }
    }
    return count;
}

}  // namespace wf
