// The reveal of the visibility map: ray trees, quadrant casts, single lines
// and the ellipse clears.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "area/search_map.h"
#include "area/visibility_map.h"
#include "engine/diagnostics.h"
#include "engine/line_clip.h"
#include "engine/raster.h"

namespace wf {

namespace {

// The wanted number of ray end points per radius and the angle steps that
// find them: from a step of pi / RayStepDivisor, halved until enough distinct
// end points are found or the step falls below RayMinStep.
constexpr double Pi = 3.1415926535;
constexpr double RayStepDivisor = 16.0;
constexpr double RayMinStep = 0.0005;
constexpr std::size_t MaxRayEnds = 97;

// The count grows by four with the radius until the cap: radius 1 wants 5, radius 24 wants 97, and
// any larger radius still wants 97.
constexpr std::size_t RayEndCount(std::int32_t radius) {
    return std::min<std::size_t>(MaxRayEnds, static_cast<std::size_t>(4 * radius + 1));
}

// Rounds toward minus infinity where plain division rounds toward zero, so coordinates left of or
// above the origin get cells of their own: -1 over 8 gives -1, not 0. The divisor must be
// positive.
std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor) {
    const std::int32_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Stays within 0 to divisor - 1 even for a negative value, so it can index a table: -1 over 8
// gives 7.
std::int32_t FloorMod(std::int32_t value, std::int32_t divisor) {
    return value - FloorDiv(value, divisor) * divisor;
}

// A Bresenham walk from one cell to another: the longer axis steps every
// time, the shorter one when the error term says so. The start is the first
// cell and the end the last.
class CellLineWalk {
public:
    CellLineWalk(platform::Point from, platform::Point to)
        : x_(from.x), y_(from.y), stepX_(to.x >= from.x ? 1 : -1), stepY_(to.y >= from.y ? 1 : -1) {
        // Two 32-bit coordinates can lie further apart than 32 bits hold, hence the 64-bit
        // differences.
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(to.x) - from.x);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(to.y) - from.y);
        xLonger_ = dx >= dy;
        long_ = xLonger_ ? dx : dy;
        short_ = xLonger_ ? dy : dx;
        // From (0,0) to (3,1) the error starts at 2 * 1 - 3 = -1 and the walk goes (1,0), (2,1),
        // (3,1). An error of exactly 0 does not step the shorter axis, so direction matters: (0,0)
        // to (2,1) passes (1,0), while the reverse passes (1,1).
        error_ = 2 * short_ - long_;
    }

    platform::Point Cell() const { return {x_, y_}; }
    // The cells left after this one.
    std::int64_t Remaining() const { return long_ - taken_; }
    void Step() {
        const bool shortSteps = error_ > 0;
        error_ += shortSteps ? 2 * (short_ - long_) : 2 * short_;
        if (xLonger_ || shortSteps) {
            x_ += stepX_;
        }
        if (!xLonger_ || shortSteps) {
            y_ += stepY_;
        }
        ++taken_;
    }

private:
    std::int32_t x_;
    std::int32_t y_;
    std::int32_t stepX_;
    std::int32_t stepY_;
    bool xLonger_ = true;
    std::int64_t long_ = 0;
    std::int64_t short_ = 0;
    std::int64_t error_ = 0;
    std::int64_t taken_ = 0;
};

// Collects distinct end points of one quadrant, starting with the two on the axes. Radius 1 wants
// five, but only (0,2), (1,0), (1,1) and (0,1) can be found, so there the shrinking step ends the
// search.
std::vector<platform::Point> ComputeRayEnds(std::int32_t radius) {
    const std::int32_t reach = 2 * radius;
    const std::size_t wanted = RayEndCount(radius);
    std::vector<platform::Point> ends{{0, reach}, {reach - 1, 0}};
    for (double step = Pi / RayStepDivisor; ends.size() < wanted && step > RayMinStep; step /= 2) {
        for (std::int32_t k = 1; k * step < Pi / 2 && ends.size() < wanted; ++k) {
            const double angle = k * step;
            // x must stay below reach, so that reach * y + x, the index TraceRay uses, stands for
            // one cell only.
            const platform::Point end{std::min(static_cast<std::int32_t>(reach * std::cos(angle)), reach - 1),
                                      static_cast<std::int32_t>(reach * std::sin(angle))};
            // Each halved step tries the earlier angles again, and truncation sends nearby angles
            // to the same cell, so repeats have to be dropped.
            if (std::find(ends.begin(), ends.end(), end) == ends.end()) {
                ends.push_back(end);
            }
        }
    }
    return ends;
}

// Slots fill from the front, so the first zero ends the list of children; CastQuadrant relies on
// this. Index 0 can mean empty because it is the viewer's cell, which is never a child. With no
// free slot the child stays unlinked.
void LinkRayCell(std::vector<RayCell>& tree, std::int16_t parent, std::int16_t child) {
    for (std::int16_t& slot : tree[parent].children) {
        if (slot == 0) {
            slot = child;
            tree[child].parent = parent;
            return;
        }
    }
    ReportAssertion(__LINE__, __FILE__, "free child slot", "a fourth child in a ray tree");
}

// Walks from the end point toward the viewer, filling each new cell and
// linking it as the parent of the cell before it; stops at a filled cell
// (after linking it) or before the viewer's own cell.
void TraceRay(std::vector<RayCell>& tree, std::int32_t reach, platform::Point end) {
    // Walking inward lets rays that meet share the rest of their path, which gives each cell a
    // single parent.
    CellLineWalk walk(end, {0, 0});
    std::int16_t previous = 0;
    for (; walk.Remaining() > 0; walk.Step()) {
        const platform::Point cell = walk.Cell();
        const auto index = static_cast<std::int16_t>(reach * cell.y + cell.x);
        RayCell& record = tree[index];
        // Zero coordinates can stand for an empty record because the loop ends before the cell
        // (0,0) would be written.
        const bool filled = record.x != 0 || record.y != 0;
        if (!filled) {
            record.x = cell.x;
            record.y = cell.y;
        }
        // previous is 0 only at the ray's end point, which has no cell further out to link.
        if (previous != 0) {
            LinkRayCell(tree, index, previous);
        }
        if (filled) {
            return;
        }
        previous = index;
    }
}

std::vector<RayCell> BuildRayTree(std::int32_t radius) {
    const std::int32_t reach = 2 * radius;
    // Indexes run up to reach * reach, a quarter of this size. For radius 1, reach is 2: the ray
    // from (0,2) fills index 4, then index 2 for (0,1), and makes 4 a child of 2.
    std::vector<RayCell> tree(static_cast<std::size_t>(16 * radius * radius));
    for (const platform::Point& end : ComputeRayEnds(radius)) {
        if (end.x == 0 && end.y == 0) {
            break;
        }
        TraceRay(tree, reach, end);
    }
    // TraceRay leaves the innermost cell of a ray without a parent. A step moves at most one cell
    // on each axis, so that cell is one of these three, and they become the children of the root
    // at index 0. Their order here is the order in which CastQuadrant visits them.
    const platform::Point nearCells[3] = {{1, 0}, {0, 1}, {1, 1}};
    for (const platform::Point& cell : nearCells) {
        const auto index = static_cast<std::int16_t>(reach * cell.y + cell.x);
        if (tree[index].x != 0 || tree[index].y != 0) {
            LinkRayCell(tree, 0, index);
        }
    }
    return tree;
}

struct RayTrees {
    RayTrees() {
        for (std::int32_t radius = 1; radius <= VisibilityMap::LargestRayRadius; ++radius) {
            trees[radius] = BuildRayTree(radius);
        }
    }
    // Indexed by the radius itself; entry 0 stays empty and GetRayTree never hands it out.
    std::vector<RayCell> trees[VisibilityMap::LargestRayRadius + 1];
};

}  // namespace

const std::vector<RayCell>* VisibilityMap::GetRayTree(std::int32_t radius) {
    // Built once, on first use, and never changed: every map shares them.
    static const RayTrees shared;
    if (radius < 1 || radius > LargestRayRadius) {
        return nullptr;
    }
    return &shared.trees[radius];
}

void VisibilityMap::BuildEllipseTemplates() {
    for (std::int32_t k = 1; k < EllipseTemplateCount; ++k) {
        EllipseTemplate& entry = ellipseTemplates[k];
        // Heights round down: template 1 is 3 by 2, template 4 is 6 by 4. Entry 0 is not built,
        // and TemplateToClear refuses that number.
        entry.halfWidth = static_cast<std::int16_t>(k + 2);
        entry.halfHeight = static_cast<std::int16_t>(3 * entry.halfWidth / 4);
        entry.capSteps = std::make_unique<std::uint8_t[]>(entry.halfWidth);
        entry.bandSteps = std::make_unique<std::uint8_t[]>(entry.halfHeight);
        entry.capCount = static_cast<std::uint8_t>(
            TraceArcSteps(entry.halfWidth, entry.halfHeight, entry.capSteps.get(), entry.halfWidth));
        // The band uses the same trace with the axes swapped, so its steps run along the height
        // instead of the width.
        entry.bandCount = static_cast<std::uint8_t>(
            TraceArcSteps(entry.halfHeight, entry.halfWidth, entry.bandSteps.get(), entry.halfHeight));
    }
}

// Reveals

void VisibilityMap::Reveal(platform::Point point, std::uint16_t mask, const std::uint8_t* sightTable,
                           std::uint8_t radius) {
    if (sightTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "sightTable != nullptr", "a reveal without a sight table");
        return;
    }
    if (mask == NoViewerMask) {
        return;
    }
    radius = std::min(radius, MaxViewRadius);
    // The guard lasts to the end of the method, so the four casts and the call to the listener all
    // run under one lock.
    platform::ScopedLock guard(lock, -1);
    MarkCell(FloorDiv(point.x, CellSize), FloorDiv(point.y, CellSize), mask);
    // A viewer of radius 0 sees its own cell only.
    if (radius > 0) {
        const std::int32_t sx = FloorDiv(point.x, SearchCellWidth);
        const std::int32_t sy = FloorDiv(point.y, SearchCellHeight);
        // The quadrants share one tree, mirrored by the two signs. Cells on an axis belong to two
        // quadrants and are visited by both.
        CastQuadrant(sx, sy, 1, 1, radius, mask, sightTable);
        CastQuadrant(sx, sy, -1, 1, radius, mask, sightTable);
        CastQuadrant(sx, sy, -1, -1, radius, mask, sightTable);
        CastQuadrant(sx, sy, 1, -1, radius, mask, sightTable);
    }
    TellListener();
}

namespace {

// The last visibility cell marked, and the wall height it was marked with
// (0 for open ground). A wall whose search cell shares its visibility cell
// with the open ground before it is still marked with its height.
struct LastMark {
    // No real cell is expected at INT_MIN, and level -1 is below open ground, so the first cell is
    // not taken as covered.
    platform::Point cell{INT_MIN, INT_MIN};
    std::int32_t level = -1;

    bool Covers(platform::Point other, std::int32_t otherLevel) const {
        return other == cell && otherLevel <= level;
    }
    // The level of a cell only rises: after open ground (0) and a wall of 2 in the same cell,
    // further open ground there counts as covered.
    void Set(platform::Point other, std::int32_t otherLevel) {
        if (other != cell || otherLevel > level) {
            cell = other;
            level = otherLevel;
        }
    }
};

}  // namespace

struct VisibilityMap::CastState {
    // Index of the first blocking record on the current path, or 0 while the path is still open.
    std::int16_t blockStart = 0;
    // The highest wall met since blockStart was set; it falls back to 0 only when the walk leaves
    // that record.
    std::int32_t maxLevel = 0;
    LastMark last;
};

// Walks the ray tree outward from the search cell (sx, sy) and skips the whole subtree of a record
// where sight ends. Without a tree for the radius, nothing is marked.
void VisibilityMap::CastQuadrant(std::int32_t sx, std::int32_t sy, std::int32_t qx, std::int32_t qy,
                                 std::uint8_t radius, std::uint16_t mask, const std::uint8_t* sightTable) {
    const std::vector<RayCell>* found = GetRayTree(radius);
    if (found == nullptr) {
        return;
    }
    const std::vector<RayCell>& tree = *found;
    CastState state;
    // Whether the walk goes on below the record.
    const auto visit = [&](std::int16_t index) {
        const RayCell& record = tree[index];
        const std::int32_t cellX = sx + qx * record.x;
        const std::int32_t cellY = sy + qy * record.y;
        // Two search columns make one visibility column, and eight search rows make three
        // visibility rows. Search row 19 is row 3 of the third group of eight, so it gives
        // RowOfBand[3] + 6.
        const platform::Point cell{FloorDiv(cellX, 2),
                                   RowOfBand[FloorMod(cellY, 8)] + 3 * FloorDiv(cellY, 8)};
        if (!HoldsCell(cell.x, cell.y)) {
            return false;
        }
        std::int32_t level = 0;
        if (BlocksSight(cellX, cellY, sightTable, level)) {
            if (state.blockStart == 0) {
                state.blockStart = index;
            }
            // A lower wall behind a higher one is hidden. With walls of 1, 3 and 2 along a path,
            // the first two are marked and the third ends the branch.
            if (level < state.maxLevel) {
                return false;
            }
            state.maxLevel = level;
            if (!state.last.Covers(cell, level)) {
                MarkWallCell(cell.x, cell.y, 0, mask, level);
                state.last.Set(cell, level);
            }
            return true;
        }
        // Open ground behind any wall is hidden, and so is everything further along that branch.
        if (state.blockStart != 0) {
            return false;
        }
        if (!state.last.Covers(cell, 0)) {
            MarkCell(cell.x, cell.y, mask);
            state.last.Set(cell, 0);
        }
        return true;
    };
    // Depth first without a stack: down through the first child, across to
    // the next sibling, up through the parents.
    std::int16_t node = tree[0].children[0];
    while (node != 0) {
        const std::int16_t firstChild = visit(node) ? tree[node].children[0] : std::int16_t{0};
        if (firstChild != 0) {
            node = firstChild;
            continue;
        }
        std::int16_t next = 0;
        while (next == 0) {
            // The subtree of the first wall is finished, so the next sibling starts with an open
            // view. This must come before the move to a sibling or parent, while node still names
            // the record being left.
            if (node == state.blockStart) {
                state.blockStart = 0;
                state.maxLevel = 0;
            }
            const std::int16_t parent = tree[node].parent;
            const std::int16_t* siblings = tree[parent].children;
            // Two rounds are enough: the third child has no sibling after it, so next stays 0.
            for (std::int32_t k = 0; k < 2; ++k) {
                if (siblings[k] == node) {
                    next = siblings[k + 1];
                }
            }
            // Back at the root's children with none left, the quadrant is done.
            if (next == 0 && parent == 0) {
                return;
            }
            if (next == 0) {
                node = parent;
            }
        }
        node = next;
    }
}

// Follows a single line with the same hiding rules as CastQuadrant, but returns at the first
// hidden cell, as there is no other branch to try.
void VisibilityMap::RevealAlongLine(platform::Point startCell, platform::Point startSearchCell,
                                    platform::Point farEnd, std::uint16_t mask,
                                    const std::uint8_t* sightTable, std::int32_t wallFlag) {
    if (sightTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "sightTable != nullptr", "a line reveal without a sight table");
        return;
    }
    if (mask == NoViewerMask) {
        return;
    }
    platform::ScopedLock guard(lock, -1);
    platform::Point start = startCell;
    if (!ClipLine(platform::Rect{0, 0, width, height}, start, farEnd)) {
        return;
    }
    // Plain division and remainder need a farEnd.y of zero or more, so this has to follow the
    // clip. A far end of (5,7) becomes column 10 and row BandOfRow[1] + 16.
    const platform::Point farSearchCell{2 * farEnd.x, BandOfRow[farEnd.y % 3] + 8 * (farEnd.y / 3)};
    bool seenBlocking = false;
    std::int32_t maxLevel = 0;
    LastMark last;
    // The end test sits at the bottom of the loop so that the last cell is handled too, even when
    // start and end are the same.
    for (CellLineWalk walk(startSearchCell, farSearchCell);; walk.Step()) {
        const platform::Point searchCell = walk.Cell();
        const platform::Point cell{FloorDiv(searchCell.x, 2),
                                   RowOfBand[FloorMod(searchCell.y, 8)] + 3 * FloorDiv(searchCell.y, 8)};
        std::int32_t level = 0;
        if (BlocksSight(searchCell.x, searchCell.y, sightTable, level)) {
            if (level < maxLevel) {
                return;
            }
            seenBlocking = true;
            maxLevel = level;
            // With wallFlag at 0 a wall is marked like open ground, so a wall sharing a cell with
            // ground already marked is not marked again. Its real height still counts in maxLevel.
            const std::int32_t markLevel = wallFlag != 0 ? level : 0;
            if (!last.Covers(cell, markLevel)) {
                if (wallFlag != 0) {
                    MarkWallCell(cell.x, cell.y, farEnd.y, mask, level);
                } else {
                    MarkCell(cell.x, cell.y, mask);
                }
                last.Set(cell, markLevel);
            }
        } else {
            if (seenBlocking) {
                return;
            }
            if (!last.Covers(cell, 0)) {
                MarkCell(cell.x, cell.y, mask);
                last.Set(cell, 0);
            }
        }
        if (walk.Remaining() == 0) {
            return;
        }
    }
}

// Ellipse clears

const EllipseTemplate* VisibilityMap::TemplateToClear(std::int32_t templateNumber, std::uint16_t mask) const {
    if (templateNumber < 1 || templateNumber >= EllipseTemplateCount) {
        ReportAssertion(__LINE__, __FILE__, "templateNumber", "an ellipse template outside 1 to 25");
        return nullptr;
    }
    // Null without a report means there is nothing to clear; the callers return on null either
    // way.
    return mask == NoViewerMask ? nullptr : &ellipseTemplates[templateNumber];
}

void VisibilityMap::ClearEllipseCaps(platform::Point centre, std::uint16_t mask,
                                     std::int32_t templateNumber) {
    const EllipseTemplate* clearing = TemplateToClear(templateNumber, mask);
    if (clearing == nullptr) {
        return;
    }
    const EllipseTemplate& entry = *clearing;
    platform::ScopedLock guard(lock, -1);
    // The top cap walks down from its first row, the bottom cap up.
    for (const std::int32_t direction : {1, -1}) {
        // direction is 1 for the top cap, which starts at centre.y - halfHeight, and -1 for the
        // bottom cap, which starts at centre.y + halfHeight.
        std::int32_t row = centre.y - direction * entry.halfHeight;
        std::int32_t left = centre.x;
        std::int32_t right = centre.x + 1;
        std::int32_t step = 0;
        while (step < entry.capCount) {
            // A zero step widens the current row, and a nonzero one finishes it. With steps 0, 0,
            // 1, 0, 1 and centre.x 10, the first row is cleared with left 8 and right 13, the next
            // with 6 and 15.
            while (step < entry.capCount && entry.capSteps[step] == 0) {
                --left;
                ++right;
                ++step;
            }
            ClearMaskInRow(row, left, right, mask);
            row += direction;
            --left;
            ++right;
            ++step;
        }
    }
}

void VisibilityMap::ClearEllipseBand(platform::Point centre, std::uint16_t mask,
                                     std::int32_t templateNumber) {
    const EllipseTemplate* clearing = TemplateToClear(templateNumber, mask);
    if (clearing == nullptr) {
        return;
    }
    const EllipseTemplate& entry = *clearing;
    platform::ScopedLock guard(lock, -1);
    std::int32_t left = centre.x - entry.halfWidth + 1;
    std::int32_t right = centre.x + entry.halfWidth;
    // Covers the centre row and bandCount rows above it, one more row than there are steps, which
    // is why the step is read only below bandCount.
    for (std::int32_t row = 0; row <= entry.bandCount; ++row) {
        ClearMaskInRow(centre.y - row, left, right, mask);
        if (row < entry.bandCount && entry.bandSteps[row] != 0) {
            ++left;
            --right;
        }
    }
    if (entry.bandCount == 0) {
        return;
    }
    // The lower half begins one row below the centre, so the first step is applied beforehand.
    // With steps 0 and 1, the rows at distance 1 keep full width and those at distance 2 lose one
    // cell on each side, as above the centre.
    const std::int32_t firstStep = entry.bandSteps[0];
    left = centre.x - entry.halfWidth + 1 + firstStep;
    right = centre.x + entry.halfWidth - firstStep;
    for (std::int32_t row = 0; row < entry.bandCount; ++row) {
        ClearMaskInRow(centre.y + 1 + row, left, right, mask);
        if (row + 1 < entry.bandCount && entry.bandSteps[row + 1] != 0) {
            ++left;
            --right;
        }
    }
}

}  // namespace wf
