#include "area/path_search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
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

PathSearch::PathSearch(const std::atomic<std::int32_t>* extension) : extension_(extension) {
    ReadMaxNodesSetting();
    cells_.reset(new (std::nothrow) PathCell[PathGridCells]());
    WF_ASSERT_MSG(cells_ != nullptr, "no memory for the path search's cells");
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

bool PathSearch::IsUsableGoal(const CellPoint& goal) {
    const auto inGrid = [](std::int32_t value) { return value >= 0 && value < PathGridSize; };
    return inGrid(goal.x) && inGrid(goal.y);
}

void PathSearch::PrepareGoals(const CellPoint* goals, std::int16_t goalCount) {
    goalCells_.clear();
    bool outsideReported = false;
    for (std::int16_t i = 0; i < goalCount; ++i) {
        const CellPoint& goal = goals[i];
        if (IsUsableGoal(goal)) {
            goalCells_.push_back(goal);
            continue;
        }
        // A coordinate of -1 names no goal; anything further out is a fault
        // of the caller's, dropped all the same.
        const bool named = goal.x >= -1 && goal.x < PathGridSize && goal.y >= -1 && goal.y < PathGridSize;
        if (!named && !outsideReported) {
            ReportAssertion(__LINE__, __FILE__, "goal inside -1..319",
                            "a path goal outside the grid is dropped");
            outsideReported = true;
        }
    }
    singleGoal_ = goalCells_.size() == 1;
    if (singleGoal_) {
        onlyGoal_ = goalCells_.front();
    }
}

bool PathSearch::PrepareOpenList(std::int32_t nodes) {
    // Each node is in the open list at most once; position 0 is unused, and
    // one past the last holds a key no node has.
    const auto heapEntries = static_cast<std::size_t>(nodes) + 2;
    if (heapCapacity_ < heapEntries) {
        heap_.reset(new (std::nothrow) HeapEntry[heapEntries]);
        heapCapacity_ = heap_ != nullptr ? heapEntries : 0;
        if (heap_ == nullptr) {
            return false;
        }
    }
    heap_[1] = HeapEntry{NoKey, -1, 0, 0};
    return true;
}

void PathSearch::BeginGeneration() {
    if (++generation_ == GenerationLimit) {
        std::fill_n(cells_.get(), PathGridCells, PathCell{});
        generation_ = 1;
    }
}

namespace {

// The estimate's distance from a cell to one goal, in straight steps of 5
// and diagonal steps of 7 (the estimate is 5 times the nearest one's).
std::int32_t GoalDistance(std::int32_t x, std::int32_t y, const CellPoint& goal) {
    const std::int32_t dx = std::abs(x - goal.x);
    const std::int32_t dy = std::abs(y - goal.y);
    return 5 * std::abs(dx - dy) + 7 * std::min(dx, dy);
}

std::int32_t EstimateToNearest(std::int32_t x, std::int32_t y, const std::vector<CellPoint>& goals) {
    std::int32_t nearest = FarEstimate;
    for (const CellPoint& goal : goals) {
        nearest = std::min(nearest, GoalDistance(x, y, goal));
    }
    return 5 * nearest;
}

bool ExtensionAllowed(const std::atomic<std::int32_t>* extension) {
    return extension != nullptr && extension->load(std::memory_order_relaxed) != 0;
}

}  // namespace

std::int32_t PathSearch::Estimate(std::int32_t x, std::int32_t y) const {
    return singleGoal_ ? 5 * GoalDistance(x, y, onlyGoal_) : EstimateToNearest(x, y, goalCells_);
}

inline bool PathSearch::Cancelled(const PathSearchCancel& cancel) const {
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

std::int32_t FOfKey(std::uint64_t key) {
    return static_cast<std::int32_t>(key >> 32);
}

std::int32_t GOfKey(std::uint64_t key) {
    return static_cast<std::int32_t>(~static_cast<std::uint32_t>(key));
}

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

// Everything the open list's loop reads and writes, copied out of the
// object: held in one local, it stays in registers, where the object's
// members would be read again after every record or heap entry written.
struct PathSearch::SearchLoop {
    PathCell* cells;
    HeapEntry* heap;
    std::size_t heapCount;
    const SearchMap* map;
    // The search's generation, in place above the cost.
    std::uint32_t stamp;
    std::int32_t penalty;
    // Nodes made or improved so far, and the budgets they count against.
    std::int32_t used;
    std::int32_t budget1;
    std::int32_t budget2;
    const std::atomic<std::int32_t>* extension;
    CellPoint onlyGoal;
    const std::vector<CellPoint>* goals;

    template <bool SingleGoal>
    std::int32_t Estimate(std::int32_t x, std::int32_t y) const {
        if constexpr (SingleGoal) {
            return 5 * GoalDistance(x, y, onlyGoal);
        } else {
            return EstimateToNearest(x, y, *goals);
        }
    }

    // Whether the budgets let one more node be made: the first budget, or
    // the second while the World allows the extension.
    bool WithinBudgets() const { return used < budget1 || (ExtensionAllowed(extension) && used < budget2); }

    // The cell's record, met by this search (its step cost asked) if it was not.
    PathCell& RecordOf(std::int32_t cell, std::int32_t x, std::int32_t y) {
        PathCell& record = cells[cell];
        if ((record.stamp & ~CostMask) != stamp) {
            record.stamp = stamp | map->StepCost(x, y, penalty);
            record.g = NoNodeCost;
            record.heapPosition = 0;
        }
        return record;
    }

    // Moves an open cell up from its position while it sorts before its parent.
    void Raise(const HeapEntry& entry, std::size_t position) {
        while (position > 1) {
            const HeapEntry& parent = heap[position / 2];
            if (entry.key > parent.key) {
                break;
            }
            heap[position] = parent;
            cells[parent.cell].heapPosition = static_cast<std::uint32_t>(position);
            position /= 2;
        }
        heap[position] = entry;
        cells[entry.cell].heapPosition = static_cast<std::uint32_t>(position);
    }

    void Insert(const HeapEntry& entry) {
        ++heapCount;
        heap[heapCount + 1] = HeapEntry{NoKey, -1, 0, 0};
        Raise(entry, heapCount);
    }

    HeapEntry RemoveMin() {
        const HeapEntry root = heap[1];
        cells[root.cell].heapPosition = 0;
        const HeapEntry last = heap[heapCount];
        heap[heapCount] = HeapEntry{NoKey, -1, 0, 0};
        const std::size_t count = --heapCount;
        if (count == 0) {
            return root;
        }
        // The last cell sinks from the root: past the smaller-f child (the
        // left one on equal f) while that child's f is smaller than its own.
        // A left child that is the last entry has the no-node key to its right.
        const std::uint64_t lastFloor = FloorOfF(last.key);
        std::size_t position = 1;
        for (std::size_t left = 2; left <= count; left = position * 2) {
            const std::size_t child =
                left + static_cast<std::size_t>(heap[left + 1].key < FloorOfF(heap[left].key));
            if (heap[child].key >= lastFloor) {
                break;
            }
            heap[position] = heap[child];
            cells[heap[position].cell].heapPosition = static_cast<std::uint32_t>(position);
            position = child;
        }
        heap[position] = last;
        cells[last.cell].heapPosition = static_cast<std::uint32_t>(position);
        return root;
    }

    // Gives the cell (its record) a node, or a cheaper way in, reached from
    // `from`, when the budgets let it; every node made or improved counts
    // against them, refused or not.
    template <bool SingleGoal>
    void Improve(PathCell& record, std::int32_t from, std::int32_t x, std::int32_t y, std::int32_t cell,
                 std::int32_t g) {
        ++used;
        if (!WithinBudgets()) {
            return;
        }
        record.g = g;
        record.parent = from;
        // No sum overflows: a g is at most PathNodeLimit steps of 7 x 254.
        const HeapEntry entry{HeapKey(g + Estimate<SingleGoal>(x, y), g), cell, static_cast<std::int16_t>(x),
                              static_cast<std::int16_t>(y)};
        if (record.heapPosition == 0) {
            // A new node, or a closed one opened again.
            Insert(entry);
        } else {
            // Its f fell: it rises to keep the open list in order (a node left
            // below its place would make the path dearer than need be).
            Raise(entry, record.heapPosition);
        }
    }

    // Whether neighbour I of the eight gains by a step from the cell (its
    // bit set), with its record and the g it would have.
    template <std::uint32_t I>
    std::uint32_t TestNeighbour(const HeapEntry& node, std::int32_t g, PathCell** records,
                                std::int32_t* gains) {
        constexpr NeighbourStep step = NeighbourSteps[I];
        PathCell& record = RecordOf(node.cell + step.cellStep, node.x + step.dx, node.y + step.dy);
        records[I] = &record;
        const std::uint32_t cost = record.stamp & CostMask;
        gains[I] = g + step.weight * static_cast<std::int32_t>(cost);
        return (static_cast<std::uint32_t>(cost != Impassable) &
                static_cast<std::uint32_t>(gains[I] < record.g))
               << I;
    }

    // The eight neighbours of a cell away from the rectangle's edges. Each
    // neighbour's test reads its record only; which ones gain a node is
    // worked out for all eight before any is made, then they are made in
    // order, as the budgets count them.
    template <bool SingleGoal>
    void ExpandInterior(const HeapEntry& node, std::int32_t g) {
        PathCell* records[8];
        std::int32_t gains[8];
        std::uint32_t better =
            TestNeighbour<0>(node, g, records, gains) | TestNeighbour<1>(node, g, records, gains) |
            TestNeighbour<2>(node, g, records, gains) | TestNeighbour<3>(node, g, records, gains) |
            TestNeighbour<4>(node, g, records, gains) | TestNeighbour<5>(node, g, records, gains) |
            TestNeighbour<6>(node, g, records, gains) | TestNeighbour<7>(node, g, records, gains);
        while (better != 0) {
            const auto i = static_cast<std::uint32_t>(std::countr_zero(better));
            better &= better - 1;
            const NeighbourStep& step = NeighbourSteps[i];
            Improve<SingleGoal>(*records[i], node.cell, node.x + step.dx, node.y + step.dy,
                                node.cell + step.cellStep, gains[i]);
        }
    }

    // A cell on an edge of the rectangle: the neighbours beyond it are left out.
    template <bool SingleGoal>
    void ExpandOnEdge(const HeapEntry& node, std::int32_t g, const CellRect& rect) {
        const std::int32_t x = node.x;
        const std::int32_t y = node.y;
        const std::int32_t firstDy = y <= rect.top ? 0 : -1;
        const std::int32_t lastDy = y >= rect.bottom ? 0 : 1;
        const std::int32_t firstDx = x <= rect.left ? 0 : -1;
        const std::int32_t lastDx = x >= rect.right ? 0 : 1;
        for (std::int32_t dy = firstDy; dy <= lastDy; ++dy) {
            for (std::int32_t dx = firstDx; dx <= lastDx; ++dx) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                const std::int32_t cell = node.cell - PathGridSize * dy + dx;
                PathCell& record = RecordOf(cell, x + dx, y + dy);
                const std::uint32_t cost = record.stamp & CostMask;
                if (cost == Impassable) {
                    continue;
                }
                const std::int32_t gain = g + static_cast<std::int32_t>((dx != 0 && dy != 0 ? 7 : 5) * cost);
                if (gain < record.g) {
                    Improve<SingleGoal>(record, node.cell, x + dx, y + dy, cell, gain);
                }
            }
        }
    }
};

// Flattened: with every step of the loop inlined, the loop's state stays in
// registers.
template <bool SingleGoal>
[[gnu::flatten]] std::int32_t PathSearch::RunOpenList(const PathSearchCancel& cancel, const CellRect& rect,
                                                      const CellPoint& from, std::int32_t budget1,
                                                      std::int32_t budget2, bool& found) {
    SearchLoop loop{cells_.get(), heap_.get(), 0,          map_,      generation_ << 8, penalty_, 0,
                    budget1,      budget2,     extension_, onlyGoal_, &goalCells_};
    const std::int32_t first = PathIndexOf(from.x, from.y);
    const std::int32_t firstEstimate = loop.Estimate<SingleGoal>(from.x, from.y);
    loop.Insert(HeapEntry{HeapKey(firstEstimate, 0), first, static_cast<std::int16_t>(from.x),
                          static_cast<std::int16_t>(from.y)});
    std::int32_t best = first;
    std::int32_t bestEstimate = firstEstimate;
    found = false;
    while (!Cancelled(cancel) && loop.heapCount > 0 && loop.WithinBudgets()) {
        const HeapEntry node = loop.RemoveMin();
        const std::int32_t g = GOfKey(node.key);
        const std::int32_t estimate = FOfKey(node.key) - g;
        if (estimate == 0) {
            best = node.cell;
            found = true;
            break;
        }
        if (node.x > rect.left && node.x < rect.right && node.y > rect.top && node.y < rect.bottom) {
            loop.ExpandInterior<SingleGoal>(node, g);
        } else {
            loop.ExpandOnEdge<SingleGoal>(node, g, rect);
        }
        if (estimate < bestEstimate) {
            best = node.cell;
            bestEstimate = estimate;
        }
    }
    nodesUsed_ = loop.used;
    return best;
}

bool PathSearch::AcceptsSearch(const CellPoint* start, const CellPoint* goals, const SearchMap* map,
                               const CellRect& bounds) {
    const auto inGrid = [](std::int32_t value) { return value >= 0 && value < PathGridSize; };
    // Every edge inside the grid keeps every step inside it, whatever the
    // rectangle's shape: a node on or past an edge takes no step beyond it.
    const bool boundsInGrid =
        inGrid(bounds.left) && inGrid(bounds.right) && inGrid(bounds.top) && inGrid(bounds.bottom);
    return start != nullptr && goals != nullptr && map != nullptr && boundsInGrid && inGrid(start->x) &&
           inGrid(start->y);
}

void PathSearch::ReportDoubtfulArguments(std::int16_t goalCount, std::int32_t budget1, std::int32_t budget2,
                                         const CellRect& bounds) {
    WF_ASSERT_MSG(goalCount >= 1, "a path search without goals answers its start");
    WF_ASSERT_MSG(budget1 > 1, "a path search's first budget makes no node");
    WF_ASSERT_MSG(budget2 >= budget1, "a path search's second budget is below its first");
    // A map one cell wide or high has such bounds; they keep the search in
    // its one column or row.
    WF_ASSERT_MSG(bounds.left < bounds.right && bounds.top < bounds.bottom,
                  "a path search's bounds are one cell wide or high, or empty");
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
    if (!AcceptsSearch(start, goals, map, rect) || !IsReady()) {
        ReportAssertion(__LINE__, __FILE__, "valid path search arguments", "a path search was refused");
        return -1;
    }
    ReportDoubtfulArguments(goalCount, budget1, budget2, rect);
    PrepareGoals(goals, goalCount);
    // The open list holds every node either budget can make, and the start.
    if (!PrepareOpenList(std::max({budget1, budget2, 1}))) {
        return -1;
    }
    // A start beyond a map smaller than the grid walks from its edge.
    const CellPoint from{std::max(0, std::min(start->x, map->GetWidth() - 1)),
                         std::max(0, std::min(start->y, map->GetHeight() - 1))};
    map_ = map;
    penalty_ = penalty;
    BeginGeneration();

    const std::int32_t first = PathIndexOf(from.x, from.y);
    // g 0: no step comes back to the start, whatever its cost.
    cells_[first] = PathCell{generation_ << 8, 0, -1, 0};
    if (goalCells_.empty()) {
        // Without a goal no cell is closer than the start.
        return ExtractPath(first) == 1 ? 0 : -1;
    }
    bool found = false;
    const std::int32_t end = singleGoal_ ? RunOpenList<true>(cancel, rect, from, budget1, budget2, found)
                                         : RunOpenList<false>(cancel, rect, from, budget1, budget2, found);
    const std::int16_t extracted = ExtractPath(end);
    return found || extracted != 1 ? extracted : 0;
}

std::int16_t PathSearch::ExtractPath(std::int32_t end) {
    // One walk back to the start; the path is the walk turned round.
    walked_.clear();
    for (std::int32_t cell = end; cell != -1; cell = cells_[cell].parent) {
        walked_.push_back(cell);
    }
    const auto count = static_cast<std::int32_t>(walked_.size());
    path.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]);
    if (path == nullptr) {
        pathCount = 0;
        return -1;
    }
    pathCount = count;
    pathCursor = -1;
    std::reverse_copy(walked_.begin(), walked_.end(), path.get());
    if (count == 1 || smoothing == 0) {
        return 1;
    }
    auto costOf = [this](std::int32_t index) {
        const CellPoint cell = CellOfPathIndex(index);
        return map_->StepCost(cell.x, cell.y, penalty_);
    };
    Window window{-1, -1, count - 1};
    std::uint8_t runCost = costOf(end);
    std::int32_t step = path[count - 2] - path[count - 1];
    for (std::int32_t k = count - 2; k >= 0; --k) {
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
    window = Window{window.b, window.c, 0};
    Straighten(window, runCost);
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
