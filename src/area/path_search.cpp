#include "area/path_search.h"

#include <algorithm>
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
    cellGeneration_.reset(new (std::nothrow) std::uint32_t[PathGridCells]());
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
    heap_.clear();
    heap_.reserve(static_cast<std::size_t>(budget2) + 1);
    heap_.push_back(HeapEntry{});  // position 0 is unused
    return true;
}

void PathSearch::BeginGeneration() {
    if (++generation_ == 0) {
        std::fill_n(cellGeneration_.get(), PathGridCells, 0u);
        generation_ = 1;
    }
}

PathNode* PathSearch::NodeAt(std::int32_t cell) const {
    return cellGeneration_[cell] == generation_ ? nodeOfCell[cell] : nullptr;
}

void PathSearch::SetNodeAt(std::int32_t cell, PathNode* node) {
    cellGeneration_[cell] = generation_;
    nodeOfCell[cell] = node;
}

std::int32_t PathSearch::Estimate(std::int32_t x, std::int32_t y) const {
    if (singleGoal_) {
        const std::int32_t dx = std::abs(x - onlyGoal_.x);
        const std::int32_t dy = std::abs(y - onlyGoal_.y);
        return 5 * (5 * std::abs(dx - dy) + 7 * std::min(dx, dy));
    }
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

void PathSearch::OpenInsert(PathNode* node) {
    node->inOpen = 1;
    heap_.push_back(HeapEntry{node->f, node->g, node});
    OpenRaise(node, heap_.size() - 1);
}

void PathSearch::OpenRaise(PathNode* node, std::size_t position) {
    const HeapEntry entry{node->f, node->g, node};
    while (position > 1) {
        const HeapEntry& parent = heap_[position / 2];
        if (entry.f < parent.f || (entry.f == parent.f && entry.g >= parent.g)) {
            heap_[position] = parent;
            parent.node->heapPosition = static_cast<std::int32_t>(position);
            position /= 2;
        } else {
            break;
        }
    }
    heap_[position] = entry;
    node->heapPosition = static_cast<std::int32_t>(position);
}

PathNode* PathSearch::OpenRemoveMin() {
    PathNode* root = heap_[1].node;
    const HeapEntry last = heap_.back();
    heap_.pop_back();
    root->heapPosition = 0;
    const std::size_t count = heap_.size() - 1;
    if (count == 0) {
        return root;
    }
    std::size_t position = 1;
    for (;;) {
        const std::size_t left = position * 2;
        if (left > count) {
            break;
        }
        std::size_t child = left;
        if (left + 1 <= count && heap_[left + 1].f < heap_[left].f) {
            child = left + 1;
        }
        if (heap_[child].f < last.f) {
            heap_[position] = heap_[child];
            heap_[position].node->heapPosition = static_cast<std::int32_t>(position);
            position = child;
        } else {
            break;
        }
    }
    heap_[position] = last;
    last.node->heapPosition = static_cast<std::int32_t>(position);
    return root;
}

void PathSearch::ExpandNeighbours(const PathNode& node, const CellRect& rect) {
    const CellPoint at{node.x, node.y};
    const std::int32_t firstDy = at.y <= rect.top ? 0 : -1;
    const std::int32_t lastDy = at.y >= rect.bottom ? 0 : 1;
    const std::int32_t firstDx = at.x <= rect.left ? 0 : -1;
    const std::int32_t lastDx = at.x >= rect.right ? 0 : 1;
    for (std::int32_t dy = firstDy; dy <= lastDy; ++dy) {
        for (std::int32_t dx = firstDx; dx <= lastDx; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            const std::int32_t x = at.x + dx;
            const std::int32_t y = at.y + dy;
            const std::uint8_t cost = map_->StepCost(x, y, penalty_);
            if (cost == Impassable) {
                continue;
            }
            const std::int32_t g = node.g + (dx != 0 && dy != 0 ? 7 : 5) * cost;
            const std::int32_t cell = PathIndexOf(x, y);
            PathNode* neighbour = NodeAt(cell);
            if (neighbour != nullptr && neighbour->g <= g) {
                continue;
            }
            ++used_;
            if (used_ >= budget1_ && (!ExtensionAllowed() || used_ >= budget2_)) {
                continue;
            }
            if (neighbour == nullptr) {
                neighbour = &nodePool_[used_];
                neighbour->inOpen = 0;
                neighbour->heapPosition = 0;
                neighbour->cell = cell;
                neighbour->x = static_cast<std::int16_t>(x);
                neighbour->y = static_cast<std::int16_t>(y);
                SetNodeAt(cell, neighbour);
            }
            neighbour->g = g;
            neighbour->f = SaturatedSum(g, Estimate(x, y));
            neighbour->parent = const_cast<PathNode*>(&node);
            if (neighbour->inOpen == 0) {
                OpenInsert(neighbour);
            } else {
                // Its f fell: it rises to keep the open list in order (a node
                // left below its place would make the path dearer than need be).
                OpenRaise(neighbour, static_cast<std::size_t>(neighbour->heapPosition));
            }
        }
    }
}

std::int16_t PathSearch::Search(const CellPoint* start, const CellPoint* goals, std::int16_t goalCount,
                                std::int32_t budget1, std::int32_t budget2, const SearchMap* map,
                                const PathSearchCancel& cancel, std::int32_t penalty,
                                const CellRect* bounds) {
    budget1 = std::min(budget1, PathNodeLimit);
    budget2 = std::min(budget2, PathNodeLimit);
    const CellRect rect = bounds != nullptr ? *bounds : CellRect{};
    const bool rectInGrid = rect.left >= 0 && rect.left < rect.right && rect.right < PathGridSize &&
                            rect.top >= 0 && rect.top < rect.bottom && rect.bottom < PathGridSize;
    if (start == nullptr || goals == nullptr || goalCount < 1 || map == nullptr || budget1 <= 1 ||
        budget2 < budget1 || !rectInGrid || start->x < 0 || start->y < 0 || start->x >= PathGridSize ||
        start->y >= PathGridSize || nodeOfCell == nullptr || cellGeneration_ == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "valid path search arguments", "a path search was refused");
        return -1;
    }
    FreePath();
    nodesUsed_ = 0;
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
    SetNodeAt(first->cell, first);
    OpenInsert(first);
    const PathNode* best = first;

    while (!Cancelled(cancel) && heap_.size() > 1) {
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
