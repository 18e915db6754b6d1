// The area's walks along straight lines of its search map.
#include "area/area.h"
#include "area/cell_line_stepper.h"

namespace wf {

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

}  // namespace wf
