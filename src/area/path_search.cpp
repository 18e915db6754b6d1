#include "area/path_search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/application.h"
#include "core/world_option_keys.h"
#include "engine/diagnostics.h"

namespace wf {

std::atomic<std::int32_t> PathSearch::maxNodesSetting{MaxNodesDefault};
std::atomic<std::int32_t> PathSearch::maxNodesQuarter{MaxNodesDefault / 4};
std::atomic<std::int32_t> PathSearch::maxNodesTenth{MaxNodesDefault / 10};
std::atomic<std::int32_t> PathSearch::maxNodesHalf{MaxNodesDefault / 2};

namespace {

constexpr std::int32_t FarEstimate = 429496729;

std::int32_t SaturatedSum(std::int32_t g, std::int32_t h) {
    const std::int64_t sum = static_cast<std::int64_t>(g) + h;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Sign(std::int32_t value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

}  // namespace

void PathSearch::ReadMaxNodesSetting() {
    std::int32_t setting = MaxNodesDefault;
    if (theApp != nullptr) {
        setting =
            theApp->GetSettingsFile().ReadInt(game_settings::Section, MaxNodesSettingKey, MaxNodesDefault);
    }
    if (setting < 2000 || setting > 400000) {
        setting = MaxNodesDefault;
    }
    maxNodesSetting.store(setting, std::memory_order_relaxed);
    maxNodesQuarter.store(setting / 4, std::memory_order_relaxed);
    maxNodesTenth.store(setting / 10, std::memory_order_relaxed);
    maxNodesHalf.store(setting / 2, std::memory_order_relaxed);
}

PathSearch::PathSearch(PathNode** table, const std::atomic<std::int32_t>* extension)
    : nodeOfCell(table), extension_(extension) {
    WF_ASSERT(table != nullptr);
    ReadMaxNodesSetting();
    const std::int32_t poolNodes = std::min(GetMaxNodesSetting() / 2, PathNodeLimit);
    nodePool_.reset(new (std::nothrow) PathNode[static_cast<std::size_t>(poolNodes)]);
    nodePoolSize_ = nodePool_ != nullptr ? poolNodes : 0;
    cellMarks_.reset(new (std::nothrow) CellMark[PathGridCells]());
}

PathSearch::~PathSearch() = default;

void PathSearch::FreePath() {
    path.reset();
    pathCount = 0;
    pathCursor = -1;
}

void PathSearch::NextCell(CellPoint* out) {
    WF_ASSERT(out != nullptr);
    if (out == nullptr) {
        return;
    }
    while (path != nullptr && pathCursor + 1 < pathCount) {
        ++pathCursor;
        if (path[pathCursor] != -1) {
            *out = CellOfPathIndex(path[pathCursor]);
            return;
        }
    }
    *out = CellPoint{-1, -1};
}

std::unique_ptr<std::int32_t[]> PathSearch::TakePath(std::int32_t* count) {
    WF_ASSERT(count != nullptr);
    std::int32_t kept = 0;
    if (path != nullptr) {
        for (std::int32_t i = 0; i < pathCount; ++i) {
            if (path[i] != -1) {
                path[kept++] = path[i];
            }
        }
    }
    if (count != nullptr) {
        *count = kept;
    }
    std::unique_ptr<std::int32_t[]> taken = std::move(path);
    FreePath();
    return taken;
}

bool PathSearch::PrepareGoals(const CellPoint* goals, std::int16_t goalCount, const SearchMap& map) {
    goalCells_.clear();
    for (std::int16_t i = 0; i < goalCount; ++i) {
        const CellPoint& goal = goals[i];
        // A goal outside the map can never be reached: it counts as none.
        if (goal.x != -1 && goal.y != -1 && map.Contains(goal.x, goal.y)) {
            goalCells_.push_back(goal);
        }
    }
    singleGoal_ = goalCells_.size() == 1;
    if (singleGoal_) {
        onlyGoal_ = goalCells_.front();
    }
    return !goalCells_.empty();
}

bool PathSearch::PreparePool(std::int32_t budget2) {
    if (nodePoolSize_ < budget2) {
        nodePool_.reset();
        nodePoolSize_ = 0;
        nodePool_.reset(new (std::nothrow) PathNode[static_cast<std::size_t>(budget2)]);
        if (nodePool_ == nullptr) {
            return false;
        }
        nodePoolSize_ = budget2;
    }
    // Each node is in the open list at most once; position 0 is unused, and
    // one past the last holds a key no node has.
    const auto heapEntries = static_cast<std::size_t>(budget2) + 2;
    if (heapCapacity_ < heapEntries) {
        heap_.reset(new (std::nothrow) HeapEntry[heapEntries]);
        heapCapacity_ = heap_ != nullptr ? heapEntries : 0;
        if (heap_ == nullptr) {
            return false;
        }
    }
    heapCount_ = 0;
    heap_[1] = HeapEntry{NoKey, nullptr};
    return true;
}

void PathSearch::BeginGeneration() {
    if (++generation_ == GenerationLimit) {
        std::fill_n(cellMarks_.get(), PathGridCells, CellMark{});
        generation_ = 1;
    }
}

inline std::int32_t PathSearch::Estimate(std::int32_t x, std::int32_t y) const {
    if (singleGoal_) {
        const std::int32_t dx = std::abs(x - onlyGoal_.x);
        const std::int32_t dy = std::abs(y - onlyGoal_.y);
        return 5 * (5 * std::abs(dx - dy) + 7 * std::min(dx, dy));
    }
    return EstimateToNearestGoal(x, y);
}

std::int32_t PathSearch::EstimateToNearestGoal(std::int32_t x, std::int32_t y) const {
    std::int32_t nearest = FarEstimate;
    for (const CellPoint& goal : goalCells_) {
        const std::int32_t dx = std::abs(x - goal.x);
        const std::int32_t dy = std::abs(y - goal.y);
        const std::int32_t d = 5 * std::abs(dx - dy) + 7 * std::min(dx, dy);
        nearest = std::min(nearest, d);
    }
    return 5 * nearest;
}

bool PathSearch::ExtensionAllowed() const {
    return extension_ != nullptr && extension_->load(std::memory_order_relaxed) != 0;
}

bool PathSearch::Cancelled(const PathSearchCancel& cancel) const {
    return (cancel.state != nullptr &&
            cancel.state->load(std::memory_order_relaxed) == PathRequestState::Cancelled) ||
           (cancel.stop != nullptr && cancel.stop->load(std::memory_order_relaxed)) ||
           (cancel.mapStop != nullptr && cancel.mapStop->load(std::memory_order_relaxed)) ||
           (cancel.areaStop != nullptr && cancel.areaStop->load(std::memory_order_relaxed) != 0);
}

namespace {

// The key an open node sorts by: f above, and below it g inverted, so that
// one comparison of keys tells whether a node rises past another (a smaller
// f, or an equal f with a g at least as great).
std::uint64_t HeapKey(std::int32_t f, std::int32_t g) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(f)) << 32) |
           static_cast<std::uint32_t>(~static_cast<std::uint32_t>(g));
}

// The key's f part alone, still in place: a key below it has a smaller f.
std::uint64_t FloorOfF(std::uint64_t key) {
    return key & 0xFFFFFFFF00000000ull;
}

}  // namespace

void PathSearch::OpenInsert(PathNode* node) {
    node->inOpen = 1;
    ++heapCount_;
    heap_[heapCount_ + 1] = HeapEntry{NoKey, nullptr};
    OpenRaise(node, heapCount_);
}

void PathSearch::OpenRaise(PathNode* node, std::size_t position) {
    const HeapEntry entry{HeapKey(node->f, node->g), node};
    HeapEntry* heap = heap_.get();
    while (position > 1) {
        const HeapEntry& parent = heap[position / 2];
        if (entry.key > parent.key) {
            break;
        }
        heap[position] = parent;
        parent.node->heapPosition = static_cast<std::int32_t>(position);
        position /= 2;
    }
    heap[position] = entry;
    node->heapPosition = static_cast<std::int32_t>(position);
}

PathNode* PathSearch::OpenRemoveMin() {
    HeapEntry* heap = heap_.get();
    PathNode* root = heap[1].node;
    root->heapPosition = 0;
    const HeapEntry last = heap[heapCount_];
    heap[heapCount_] = HeapEntry{NoKey, nullptr};
    const std::size_t count = --heapCount_;
    if (count == 0) {
        return root;
    }
    // The last node sinks from the root: past the smaller-f child (the left
    // one on equal f) while that child's f is smaller than its own. A left
    // child that is the last entry has the no-node key to its right.
    const std::uint64_t lastFloor = FloorOfF(last.key);
    std::size_t position = 1;
    for (std::size_t left = 2; left <= count; left = position * 2) {
        const std::size_t child =
            left + static_cast<std::size_t>(heap[left + 1].key < FloorOfF(heap[left].key));
        if (heap[child].key >= lastFloor) {
            break;
        }
        heap[position] = heap[child];
        heap[position].node->heapPosition = static_cast<std::int32_t>(position);
        position = child;
    }
    heap[position] = last;
    last.node->heapPosition = static_cast<std::int32_t>(position);
    return root;
}

void PathSearch::ExpandNeighbours(PathNode& node, const CellRect& rect) {
    const std::int32_t x = node.x;
    const std::int32_t y = node.y;
    if (x > rect.left && x < rect.right && y > rect.top && y < rect.bottom) {
        ExpandInterior(node);
        return;
    }
    // On an edge of the rectangle the neighbours beyond it are left out.
    const std::int32_t firstDy = y <= rect.top ? 0 : -1;
    const std::int32_t lastDy = y >= rect.bottom ? 0 : 1;
    const std::int32_t firstDx = x <= rect.left ? 0 : -1;
    const std::int32_t lastDx = x >= rect.right ? 0 : 1;
    for (std::int32_t dy = firstDy; dy <= lastDy; ++dy) {
        for (std::int32_t dx = firstDx; dx <= lastDx; ++dx) {
            if (dx != 0 || dy != 0) {
                VisitNeighbour(node, dx, dy, node.cell - PathGridSize * dy + dx);
            }
        }
    }
}

namespace {

// The eight neighbours in the order a node meets them (dy outer, dx inner),
// with the path-index step to each: rows count from the bottom, so the row
// above (dy = -1) is a grid row further on.
struct NeighbourStep {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t weight;
    std::int32_t cellStep;
};
constexpr NeighbourStep NeighbourSteps[8] = {
    {-1, -1, 7, PathGridSize - 1},
    {0, -1, 5, PathGridSize},
    {1, -1, 7, PathGridSize + 1},
    {-1, 0, 5, -1},
    {1, 0, 5, 1},
    {-1, 1, 7, -PathGridSize - 1},
    {0, 1, 5, -PathGridSize},
    {1, 1, 7, -PathGridSize + 1},
};

}  // namespace

inline PathSearch::CellMark& PathSearch::MarkOf(const NeighbourScan& scan, std::int32_t cell, std::int32_t x,
                                                std::int32_t y) {
    CellMark& mark = scan.marks[cell];
    if ((mark.stamp & ~CostMask) != scan.stamp) {
        mark.stamp = scan.stamp | scan.map->StepCost(x, y, scan.penalty);
        mark.g = NoNodeCost;
    }
    return mark;
}

template <std::uint32_t I>
inline std::uint32_t PathSearch::TestNeighbour(const NeighbourScan& scan, std::int32_t* gains) {
    constexpr NeighbourStep step = NeighbourSteps[I];
    const CellMark& mark = MarkOf(scan, scan.cell + step.cellStep, scan.x + step.dx, scan.y + step.dy);
    const std::uint32_t cost = mark.stamp & CostMask;
    gains[I] = scan.g + step.weight * static_cast<std::int32_t>(cost);
    return (static_cast<std::uint32_t>(cost != Impassable) & static_cast<std::uint32_t>(gains[I] < mark.g))
           << I;
}

void PathSearch::ExpandInterior(PathNode& node) {
    // Each neighbour's test reads its mark only; which ones gain a node is
    // worked out for all eight before any is made, then they are made in
    // order, as the budgets count them.
    const NeighbourScan scan{cellMarks_.get(), map_,   generation_ << 8, penalty_,
                             node.cell,        node.x, node.y,           node.g};
    std::int32_t gains[8];
    std::uint32_t better = TestNeighbour<0>(scan, gains) | TestNeighbour<1>(scan, gains) |
                           TestNeighbour<2>(scan, gains) | TestNeighbour<3>(scan, gains) |
                           TestNeighbour<4>(scan, gains) | TestNeighbour<5>(scan, gains) |
                           TestNeighbour<6>(scan, gains) | TestNeighbour<7>(scan, gains);
    while (better != 0) {
        const auto i = static_cast<std::uint32_t>(std::countr_zero(better));
        better &= better - 1;
        const NeighbourStep& step = NeighbourSteps[i];
        const std::int32_t cell = scan.cell + step.cellStep;
        if (Improve(node, scan.x + step.dx, scan.y + step.dy, cell, gains[i])) {
            scan.marks[cell].g = gains[i];
        }
    }
}

inline void PathSearch::VisitNeighbour(PathNode& node, std::int32_t dx, std::int32_t dy, std::int32_t cell) {
    const NeighbourScan scan{cellMarks_.get(), map_,   generation_ << 8, penalty_,
                             node.cell,        node.x, node.y,           node.g};
    CellMark& mark = MarkOf(scan, cell, node.x + dx, node.y + dy);
    const std::uint32_t cost = mark.stamp & CostMask;
    if (cost == Impassable) {
        return;
    }
    const std::int32_t g = node.g + static_cast<std::int32_t>((dx != 0 && dy != 0 ? 7 : 5) * cost);
    if (mark.g <= g) {
        return;
    }
    if (Improve(node, node.x + dx, node.y + dy, cell, g)) {
        mark.g = g;
    }
}

bool PathSearch::Improve(PathNode& from, std::int32_t x, std::int32_t y, std::int32_t cell, std::int32_t g) {
    // Every node made or improved counts against the budgets, refused or not.
    ++used_;
    if (used_ >= budget1_ && (!ExtensionAllowed() || used_ >= budget2_)) {
        return false;
    }
    PathNode* neighbour = nullptr;
    if (cellMarks_[cell].g == NoNodeCost) {
        neighbour = &nodePool_[used_];
        neighbour->inOpen = 0;
        neighbour->heapPosition = 0;
        neighbour->cell = cell;
        neighbour->x = static_cast<std::int16_t>(x);
        neighbour->y = static_cast<std::int16_t>(y);
        nodeOfCell[cell] = neighbour;
    } else {
        neighbour = nodeOfCell[cell];
    }
    neighbour->g = g;
    neighbour->f = SaturatedSum(g, Estimate(x, y));
    neighbour->parent = &from;
    if (neighbour->inOpen == 0) {
        OpenInsert(neighbour);
    } else {
        // Its f fell: it rises to keep the open list in order (a node left
        // below its place would make the path dearer than need be).
        OpenRaise(neighbour, static_cast<std::size_t>(neighbour->heapPosition));
    }
    return true;
}

bool PathSearch::AcceptsSearch(const CellPoint* start, const CellPoint* goals, std::int16_t goalCount,
                               std::int32_t budget1, std::int32_t budget2, const SearchMap* map,
                               const CellRect& bounds) {
    const auto inGrid = [](std::int32_t value) { return value >= 0 && value < PathGridSize; };
    const bool boundsInGrid = inGrid(bounds.left) && inGrid(bounds.right) && bounds.left < bounds.right &&
                              inGrid(bounds.top) && inGrid(bounds.bottom) && bounds.top < bounds.bottom;
    return start != nullptr && goals != nullptr && goalCount >= 1 && map != nullptr && budget1 > 1 &&
           budget2 >= budget1 && boundsInGrid && inGrid(start->x) && inGrid(start->y);
}

std::int16_t PathSearch::Search(const CellPoint* start, const CellPoint* goals, std::int16_t goalCount,
                                std::int32_t budget1, std::int32_t budget2, const SearchMap* map,
                                const PathSearchCancel& cancel, std::int32_t penalty,
                                const CellRect* bounds) {
    // Whatever it answers, a search leaves no path of an earlier one behind.
    FreePath();
    nodesUsed_ = 0;
    budget1 = std::min(budget1, PathNodeLimit);
    budget2 = std::min(budget2, PathNodeLimit);
    const CellRect rect = bounds != nullptr ? *bounds : CellRect{};
    if (!AcceptsSearch(start, goals, goalCount, budget1, budget2, map, rect) || nodeOfCell == nullptr ||
        cellMarks_ == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "valid path search arguments", "a path search was refused");
        return -1;
    }
    if (!PrepareGoals(goals, goalCount, *map)) {
        return 0;
    }
    if (!PreparePool(budget2)) {
        return -1;
    }
    // A start beyond a map smaller than the grid walks from its edge.
    const CellPoint from{std::min(start->x, map->GetWidth() - 1), std::min(start->y, map->GetHeight() - 1)};
    map_ = map;
    penalty_ = penalty;
    budget1_ = budget1;
    budget2_ = budget2;
    used_ = 0;
    BeginGeneration();

    PathNode* first = &nodePool_[0];
    *first = PathNode{};
    first->cell = PathIndexOf(from.x, from.y);
    first->x = static_cast<std::int16_t>(from.x);
    first->y = static_cast<std::int16_t>(from.y);
    first->f = Estimate(from.x, from.y);
    nodeOfCell[first->cell] = first;
    // g 0: no step comes back to the start, whatever its cost.
    cellMarks_[first->cell] = CellMark{generation_ << 8, 0};
    OpenInsert(first);
    const PathNode* best = first;

    while (!Cancelled(cancel) && heapCount_ > 0) {
        if (used_ >= budget1_ && !(ExtensionAllowed() && used_ < budget2_)) {
            break;
        }
        PathNode* node = OpenRemoveMin();
        if (node->f == node->g) {
            nodesUsed_ = used_;
            return ExtractPath(node);
        }
        ExpandNeighbours(*node, rect);
        if (node->f - node->g < best->f - best->g) {
            best = node;
        }
        node->inOpen = 0;
    }
    nodesUsed_ = used_;
    const std::int16_t extracted = ExtractPath(best);
    return extracted == 1 ? 0 : extracted;
}

std::int16_t PathSearch::ExtractPath(const PathNode* end) {
    std::int32_t count = 0;
    for (const PathNode* node = end; node != nullptr; node = node->parent) {
        ++count;
    }
    path.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]);
    if (path == nullptr) {
        pathCount = 0;
        return -1;
    }
    pathCount = count;
    pathCursor = -1;
    path[count - 1] = end->cell;
    if (count == 1) {
        return 1;
    }
    const bool straighten = smoothing != 0;
    auto costOf = [this](std::int32_t index) {
        const CellPoint cell = CellOfPathIndex(index);
        return map_->StepCost(cell.x, cell.y, penalty_);
    };
    Window window{-1, -1, count - 1};
    std::uint8_t runCost = 0;
    std::int32_t step = 0;
    if (straighten) {
        runCost = costOf(end->cell);
        step = end->parent->cell - end->cell;
    }
    const PathNode* node = end->parent;
    for (std::int32_t k = count - 2; k >= 0; --k, node = node->parent) {
        path[k] = node->cell;
        if (!straighten) {
            continue;
        }
        const std::int32_t difference = path[k] - path[k + 1];
        if (difference != step) {
            step = difference;
            window = Window{window.b, window.c, k + 2};
            Straighten(window, runCost);
            window.c = k;
        }
        const std::uint8_t cost = costOf(path[k]);
        if (cost != runCost) {
            window = Window{window.b, window.c, k + 1};
            Straighten(window, runCost);
            runCost = cost;
            window.b = -1;
            window.c = k;
        }
    }
    if (straighten) {
        window = Window{window.b, window.c, 0};
        Straighten(window, runCost);
    }
    return 1;
}

void PathSearch::Straighten(Window& window, std::uint8_t runCost) {
    if (window.a == -1 || (window.b - window.c <= 3 && window.a - window.b <= 3)) {
        return;
    }
    if (path[window.a] == -1 || path[window.c] == -1) {
        return;
    }
    const CellPoint from = CellOfPathIndex(path[window.a]);
    const CellPoint to = CellOfPathIndex(path[window.c]);
    const std::int32_t adx = std::abs(to.x - from.x);
    const std::int32_t ady = std::abs(to.y - from.y);
    if (from.x == to.x || from.y == to.y || adx == ady) {
        window.b = window.a;
        return;
    }
    const std::int32_t steps = window.a - window.c;
    // The line runs one cell a step along the axis that changes by exactly
    // as many cells as the run has steps.
    const bool alongX = adx == steps;
    if (!alongX && ady != steps) {
        return;
    }
    const std::int32_t major = alongX ? adx : ady;
    const std::int32_t majorStep = alongX ? Sign(to.x - from.x) : Sign(to.y - from.y);
    const std::int32_t minorStart = alongX ? from.y : from.x;
    const std::int32_t minorGrowth = alongX ? to.y - from.y : to.x - from.x;
    std::int32_t majorAt = alongX ? from.x : from.y;
    std::int32_t accumulator = (2 * minorStart + 1) * major / 2;
    for (std::int32_t k = window.a - 1; k > window.c; --k) {
        majorAt += majorStep;
        accumulator += minorGrowth;
        const std::int32_t minorAt = accumulator / major;
        const std::int32_t x = alongX ? majorAt : minorAt;
        const std::int32_t y = alongX ? minorAt : majorAt;
        if (map_->StepCost(x, y, penalty_) != runCost) {
            return;
        }
    }
    for (std::int32_t k = window.c + 1; k < window.a; ++k) {
        path[k] = -1;
    }
    window.b = window.a;
}

}  // namespace wf
