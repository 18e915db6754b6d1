/*
 * Finds a path over a SearchMap with a plain A* search. Search sets up the nodes and the open
 * list, then expands the node with the smallest f through VisitNeighbour until it takes a goal
 * from the list, runs out of nodes or budget, or is cancelled. ExtractPath follows the parent
 * links back into path_, and with smoothing on Straighten sets the inner cells of straightened
 * runs to -1, which TakePath leaves out. Nodes refer to each other by index into nodes_, and heap_
 * keeps slot 0 unused so that the parent of slot k is k / 2.
 */
#include "path_search_reference.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wf::test {

namespace {

// The largest figure Estimate can multiply by 5 within 32 bits: 5 * 429496729 = 2147483645.
constexpr std::int32_t FarEstimate = 429496729;

}  // namespace

// Hands the path over once, from start to end: path_ is empty afterwards.
std::vector<std::int32_t> ReferencePathSearch::TakePath() {
    std::vector<std::int32_t> kept;
    for (const std::int32_t entry : path_) {
        if (entry != -1) {
            kept.push_back(entry);
        }
    }
    path_.clear();
    return kept;
}

// Takes as many diagonal steps as possible and the rest straight: 4 across and 1 down give 5 * 3 +
// 7 * 1 = 22, times 5 = 110. The last factor assumes a step cost of 5, so on cheaper ground the
// estimate can be too high. With goals present it is 0 only on a goal's cell.
std::int32_t ReferencePathSearch::Estimate(std::int32_t x, std::int32_t y) const {
    std::int32_t nearest = FarEstimate;
    for (const CellPoint& goal : goals_) {
        const std::int32_t dx = std::abs(x - goal.x);
        const std::int32_t dy = std::abs(y - goal.y);
        nearest = std::min(nearest, 5 * std::abs(dx - dy) + 7 * std::min(dx, dy));
    }
    return 5 * nearest;
}

bool ReferencePathSearch::RisesPast(std::int32_t a, std::int32_t b) const {
    // Ties go to the node that has come further.
    const Node& rising = nodes_[static_cast<std::size_t>(a)];
    const Node& parent = nodes_[static_cast<std::size_t>(b)];
    // With f and g both equal the rising node still passes, so the later arrival comes out on top.
    return rising.f < parent.f || (rising.f == parent.f && rising.g >= parent.g);
}

// Writes both directions of the link at once; HeapRise starts from heapPosition and would move the
// wrong node if the two disagreed.
void ReferencePathSearch::HeapPlace(std::int32_t position, std::int32_t node) {
    heap_[static_cast<std::size_t>(position)] = node;
    nodes_[static_cast<std::size_t>(node)].heapPosition = position;
}

void ReferencePathSearch::HeapInsert(std::int32_t node) {
    nodes_[static_cast<std::size_t>(node)].inOpen = true;
    heap_.push_back(node);
    HeapPlace(static_cast<std::int32_t>(heap_.size()) - 1, node);
    HeapRise(node);
}

// Serves new nodes and open nodes whose f fell alike, since it starts wherever the node now
// stands.
void ReferencePathSearch::HeapRise(std::int32_t node) {
    std::int32_t position = nodes_[static_cast<std::size_t>(node)].heapPosition;
    while (position > 1) {
        const std::int32_t parent = heap_[static_cast<std::size_t>(position / 2)];
        if (!RisesPast(node, parent)) {
            break;
        }
        HeapPlace(position, parent);
        HeapPlace(position / 2, node);
        position /= 2;
    }
}

// Needs at least one node in the heap, which Search checks by a size above 1.
std::int32_t ReferencePathSearch::HeapRemoveMin() {
    const std::int32_t root = heap_[1];
    nodes_[static_cast<std::size_t>(root)].heapPosition = 0;
    const std::int32_t last = heap_.back();
    heap_.pop_back();
    const auto count = static_cast<std::int32_t>(heap_.size()) - 1;
    // The root was the only node, so there is nothing to put in its place.
    if (count == 0) {
        return root;
    }
    // The last node takes the root's place and sinks below any child whose f
    // is smaller than its own (the right child only when its f is smaller
    // than the left child's).
    HeapPlace(1, last);
    std::int32_t position = 1;
    while (2 * position <= count) {
        std::int32_t child = 2 * position;
        const auto fOf = [this](std::int32_t at) {
            return nodes_[static_cast<std::size_t>(heap_[static_cast<std::size_t>(at)])].f;
        };
        if (child + 1 <= count && fOf(child + 1) < fOf(child)) {
            ++child;
        }
        // Here f alone decides, without the tie rule of RisesPast: on equal f the sinking node
        // stays above its child.
        if (fOf(child) >= fOf(position)) {
            break;
        }
        const std::int32_t lower = heap_[static_cast<std::size_t>(child)];
        HeapPlace(position, lower);
        HeapPlace(child, last);
        position = child;
    }
    return root;
}

// Counts cells by the map's own width, unlike PathIndexOf, whose indices go into the path; the two
// must not be mixed.
std::size_t ReferencePathSearch::MapIndex(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(map_->GetWidth()) +
           static_cast<std::size_t>(x);
}

std::uint8_t ReferencePathSearch::CostOfIndex(std::int32_t index) const {
    const CellPoint cell = CellOfPathIndex(index);
    return map_->StepCost(cell.x, cell.y, penalty_);
}

void ReferencePathSearch::VisitNeighbour(std::int32_t from, std::int32_t x, std::int32_t y, bool diagonal) {
    const std::uint8_t cost = map_->StepCost(x, y, penalty_);
    // Beyond the map's edge every cell is impassable.
    if (cost == Impassable || !map_->Contains(x, y)) {
        return;
    }
    // The cell stepped onto sets the price: at cost 5 a straight step adds 25 and a diagonal one
    // 35.
    const std::int32_t g = nodes_[static_cast<std::size_t>(from)].g + (diagonal ? 7 : 5) * cost;
    const std::int32_t cell = PathIndexOf(x, y);
    std::int32_t node = nodeOfCell_[MapIndex(x, y)];
    // An equally cheap way is refused too, so the first parent found stays. A strictly cheaper one
    // goes on, even to a node already expanded, which is then opened again.
    if (node != -1 && nodes_[static_cast<std::size_t>(node)].g <= g) {
        return;
    }
    // Every node made or improved counts, also when the budgets refuse it.
    ++used_;
    if (used_ >= budget1_ && (!extensionAllowed || used_ >= budget2_)) {
        return;
    }
    if (node == -1) {
        node = static_cast<std::int32_t>(nodes_.size());
        Node made;
        made.cell = cell;
        made.x = x;
        made.y = y;
        nodes_.push_back(made);
        nodeOfCell_[MapIndex(x, y)] = node;
    }
    // Taken only after the push_back above, which can move the nodes and leave an earlier
    // reference dangling.
    Node& target = nodes_[static_cast<std::size_t>(node)];
    target.g = g;
    // Summed in 64 bits and capped, because a sum that wrapped to a negative f would jump to the
    // top of the open list.
    const std::int64_t f = static_cast<std::int64_t>(g) + Estimate(x, y);
    target.f = static_cast<std::int32_t>(std::min<std::int64_t>(f, std::numeric_limits<std::int32_t>::max()));
    target.parent = from;
    if (!target.inOpen) {
        HeapInsert(node);
    } else {
        // An open node whose f fell rises to its place in the open list.
        HeapRise(node);
    }
}

// Answers 1 when a goal is reached, 0 when the path leads only to the expanded cell with the
// lowest estimate, and -1 when the search is refused, with path_ left empty.
std::int16_t ReferencePathSearch::Search(const CellPoint* start, const CellPoint* goals,
                                         std::int16_t goalCount, std::int32_t budget1, std::int32_t budget2,
                                         const SearchMap* map, std::int32_t penalty, const CellRect* bounds) {
    path_.clear();
    nodesUsed_ = 0;
    budget1 = std::min(budget1, PathNodeLimit);
    budget2 = std::min(budget2, PathNodeLimit);
    const CellRect rect = bounds != nullptr ? *bounds : CellRect{};
    if (!PathSearch::AcceptsSearch(start, goals, map, rect)) {
        return -1;
    }
    // Goals off the map but inside the grid guide the estimate; a coordinate
    // of -1, or one outside the grid, names no goal.
    goals_.clear();
    for (std::int16_t i = 0; i < goalCount; ++i) {
        if (goals[i].x >= 0 && goals[i].y >= 0 && goals[i].x < PathGridSize && goals[i].y < PathGridSize) {
            goals_.push_back(goals[i]);
        }
    }
    map_ = map;
    penalty_ = penalty;
    budget1_ = budget1;
    budget2_ = budget2;
    used_ = 0;
    nodes_.clear();
    nodeOfCell_.assign(static_cast<std::size_t>(map->GetWidth()) * static_cast<std::size_t>(map->GetHeight()),
                       -1);
    heap_.assign(1, -1);

    Node first;
    // A start off the map is moved to the nearest edge cell, as MapIndex needs: on a map 10 wide,
    // x = 12 becomes 9.
    first.x = std::max(0, std::min(start->x, map->GetWidth() - 1));
    first.y = std::max(0, std::min(start->y, map->GetHeight() - 1));
    first.cell = PathIndexOf(first.x, first.y);
    first.f = Estimate(first.x, first.y);
    nodes_.push_back(first);
    if (goals_.empty()) {
        // No cell is closer to no goal than the start.
        return ExtractPath(0) == 1 ? 0 : -1;
    }
    nodeOfCell_[MapIndex(first.x, first.y)] = 0;
    HeapInsert(0);
    std::int32_t best = 0;

    while (!cancelled && heap_.size() > 1) {
        if (used_ >= budget1_ && !(extensionAllowed && used_ < budget2_)) {
            break;
        }
        const std::int32_t current = HeapRemoveMin();
        // A copy, since VisitNeighbour may grow nodes_ while the neighbours are walked.
        const Node node = nodes_[static_cast<std::size_t>(current)];
        // f equals g when the estimate is 0, that is, on a goal's cell. The test comes when a node
        // leaves the heap, not when it is first seen.
        if (node.f == node.g) {
            nodesUsed_ = used_;
            return ExtractPath(current);
        }
        // Neighbours beyond an edge of the rectangle are left out; a start
        // outside it never steps further out.
        const std::int32_t firstDy = node.y <= rect.top ? 0 : -1;
        const std::int32_t lastDy = node.y >= rect.bottom ? 0 : 1;
        const std::int32_t firstDx = node.x <= rect.left ? 0 : -1;
        const std::int32_t lastDx = node.x >= rect.right ? 0 : 1;
        for (std::int32_t dy = firstDy; dy <= lastDy; ++dy) {
            for (std::int32_t dx = firstDx; dx <= lastDx; ++dx) {
                if (dx != 0 || dy != 0) {
                    VisitNeighbour(current, node.x + dx, node.y + dy, dx != 0 && dy != 0);
                }
            }
        }
        const Node& expanded = nodes_[static_cast<std::size_t>(current)];
        const Node& closest = nodes_[static_cast<std::size_t>(best)];
        // f - g gives back the estimate. On a tie the node expanded earlier stays the best.
        if (expanded.f - expanded.g < closest.f - closest.g) {
            best = current;
        }
        nodes_[static_cast<std::size_t>(current)].inOpen = false;
    }
    nodesUsed_ = used_;
    const std::int16_t extracted = ExtractPath(best);
    return extracted == 1 ? 0 : extracted;
}

std::int16_t ReferencePathSearch::ExtractPath(std::int32_t end) {
    std::int32_t count = 0;
    for (std::int32_t node = end; node != -1; node = nodes_[static_cast<std::size_t>(node)].parent) {
        ++count;
    }
    path_.assign(static_cast<std::size_t>(count), -1);
    std::int32_t node = end;
    for (std::int32_t k = count - 1; k >= 0; --k) {
        path_[static_cast<std::size_t>(k)] = nodes_[static_cast<std::size_t>(node)].cell;
        node = nodes_[static_cast<std::size_t>(node)].parent;
    }
    // A single cell has no step to compare, and the code below reads position count - 2.
    if (!smoothing || count < 2) {
        return 1;
    }
    // A window of three path positions follows the walk from the end back to
    // the start; a run ends where the step between cells or the step cost
    // changes, and each finished window is straightened.
    const auto at = [this](std::int32_t k) { return path_[static_cast<std::size_t>(k)]; };
    // These are positions in path_, with -1 for one not yet known; Straighten does nothing until a
    // is set.
    std::int32_t a = -1;
    std::int32_t b = -1;
    std::int32_t c = count - 1;
    std::uint8_t runCost = CostOfIndex(at(count - 1));
    std::int32_t step = at(count - 2) - at(count - 1);
    for (std::int32_t k = count - 2; k >= 0; --k) {
        if (at(k) - at(k + 1) != step) {
            step = at(k) - at(k + 1);
            a = b;
            b = c;
            // The turn lies at k + 1. The window closes one position short of it and the next
            // opens one past it: with 6 cells and the first turn at position 3, k is 2 and c is 4,
            // then 2.
            c = k + 2;
            Straighten(a, b, c, runCost);
            c = k;
        }
        if (CostOfIndex(at(k)) != runCost) {
            a = b;
            b = c;
            c = k + 1;
            Straighten(a, b, c, runCost);
            runCost = CostOfIndex(at(k));
            // Keeps the next window from reaching back over the change of cost.
            b = -1;
            c = k;
        }
    }
    a = b;
    b = c;
    c = 0;
    Straighten(a, b, c, runCost);
    return 1;
}

void ReferencePathSearch::Straighten(std::int32_t& a, std::int32_t& b, std::int32_t& c,
                                     std::uint8_t runCost) {
    if (a == -1 || (b - c <= 3 && a - b <= 3)) {
        return;
    }
    const CellPoint from = CellOfPathIndex(path_[static_cast<std::size_t>(a)]);
    const CellPoint to = CellOfPathIndex(path_[static_cast<std::size_t>(c)]);
    const std::int32_t width = std::abs(to.x - from.x);
    const std::int32_t height = std::abs(to.y - from.y);
    // Ends on one row, column or exact diagonal keep the cells between them; only b moves.
    if (from.x == to.x || from.y == to.y || width == height) {
        b = a;
        return;
    }
    const std::int32_t steps = a - c;
    // The cells of the line, one per interior position, walked along the
    // axis that changes by exactly as many cells as the run has steps.
    std::vector<CellPoint> line;
    if (width == steps) {
        const std::int32_t dir = to.x > from.x ? 1 : -1;
        // Starts at the middle of the row, scaled by width. From (0, 2) to (8, 4) acc starts at 20
        // and grows by 2: 22 / 8 is row 2, 24 / 8 row 3 and 32 / 8 row 4.
        std::int32_t acc = (2 * from.y + 1) * width / 2;
        for (std::int32_t i = 1; i < steps; ++i) {
            acc += to.y - from.y;
            line.push_back(CellPoint{from.x + dir * i, acc / width});
        }
    } else if (height == steps) {
        const std::int32_t dir = to.y > from.y ? 1 : -1;
        std::int32_t acc = (2 * from.x + 1) * height / 2;
        for (std::int32_t i = 1; i < steps; ++i) {
            acc += to.x - from.x;
            line.push_back(CellPoint{acc / height, from.y + dir * i});
        }
    } else {
        return;
    }
    for (const CellPoint& cell : line) {
        // A single cell of another cost, cheaper or dearer, leaves the run as it was walked.
        if (map_->StepCost(cell.x, cell.y, penalty_) != runCost) {
            return;
        }
    }
    for (std::int32_t k = c + 1; k < a; ++k) {
        path_[static_cast<std::size_t>(k)] = -1;
    }
    // The entry at b may just have become -1. The next window takes b as its far end, so it must
    // name a cell that was kept.
    b = a;
}

}  // namespace wf::test
