#pragma once
// The world's path search: A* over the 8-connected cells of a search map's
// snapshot, from a start cell to the nearest of several goal cells, within
// node budgets. Without a reachable goal (or out of budget) it answers a
// path to the expanded cell whose estimate to a goal was smallest. A found
// path can be straightened: runs of cells become their two end points where
// a straight line of the same step cost joins them.
//
// Cells are named by path index 320 x (319 - y) + x (rows count from the
// bottom); a finished path is an array of path indices, start first.
//
// Steps cost 5 x the step cost straight and 7 x diagonally; the estimate is
// 5 x (5 x |dx - dy| + 7 x min(dx, dy)) to the nearest goal, exact on cells
// of cost 5. The open list is a binary min-heap on f in level order; ties
// favour the node that has come further. An open node whose f falls rises
// to its place, so that the path found is a cheapest one.
//
// Only the path-search thread searches. A search keeps one record a cell of
// the grid (its step cost, asked of the map once a search, its node's g,
// the cell it was reached from and its place in the open list) under a
// generation stamp that stands for clearing the records, so a small search
// costs what it visits and testing a neighbour reads one record. The open
// list holds each open cell with the key it sorts by.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/path_request.h"
#include "area/search_map.h"

namespace wf {

// The path grid, in cells a side.
inline constexpr std::int32_t PathGridSize = 320;
inline constexpr std::int32_t PathGridCells = PathGridSize * PathGridSize;
// The largest node budget of one search.
inline constexpr std::int32_t PathNodeLimit = 102400;

// The path index of a cell, and back.
constexpr std::int32_t PathIndexOf(std::int32_t x, std::int32_t y) {
    return PathGridSize * (PathGridSize - 1 - y) + x;
}
constexpr CellPoint CellOfPathIndex(std::int32_t index) {
    return CellPoint{index % PathGridSize, PathGridSize - 1 - index / PathGridSize};
}

// A rectangle of cells, both edges included.
struct CellRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = PathGridSize - 1;
    std::int32_t bottom = PathGridSize - 1;
};

// What stops a running search at its next node: its request marked
// Cancelled, the World quitting, the map going, or the map's area asking
// its searches to end (its teardown waits for them).
struct PathSearchCancel {
    const std::atomic<PathRequestState>* state = nullptr;
    const std::atomic<bool>* stop = nullptr;
    const std::atomic<bool>* mapStop = nullptr;
    const std::atomic<std::uint8_t>* areaStop = nullptr;
};

// The settings key of the node budget, in the game options section.
inline constexpr const char* MaxNodesSettingKey = "pathSearchNodes";
inline constexpr std::int32_t MaxNodesDefault = 32000;

class PathSearch {
public:
    // `extension` is the World's extendedSearchAllowed flag (null: never
    // set). Without memory for its cell records the search refuses every
    // search (IsReady).
    explicit PathSearch(const std::atomic<std::int32_t>* extension = nullptr);
    ~PathSearch();
    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // 1 when a path to a goal was extracted, 0 when a path to the closest
    // cell was (the start alone when no goal is usable), -1 for refused
    // arguments (see AcceptsSearch) or no memory. The path stays in the object; a path of an earlier search
    // never outlives the next one, whatever it answers.
    [[nodiscard]] std::int16_t Search(const CellPoint* start, const CellPoint* goals, std::int16_t goalCount,
                                      std::int32_t budget1, std::int32_t budget2, const SearchMap* map,
                                      const PathSearchCancel& cancel, std::int32_t penalty,
                                      const CellRect* bounds);
    // The next cell of the path, skipping straightened-out entries; (-1, -1)
    // after the last.
    void NextCell(CellPoint* out);
    // Hands the path over without its straightened-out entries.
    [[nodiscard]] std::unique_ptr<std::int32_t[]> TakePath(std::int32_t* count);
    void FreePath();

    // The budget values every request takes its budgets from.
    static std::int32_t GetMaxNodesSetting() { return maxNodesSetting.load(std::memory_order_relaxed); }
    static std::int32_t GetMaxNodesQuarter() { return maxNodesQuarter.load(std::memory_order_relaxed); }
    static std::int32_t GetMaxNodesTenth() { return maxNodesTenth.load(std::memory_order_relaxed); }
    static std::int32_t GetMaxNodesHalf() { return maxNodesHalf.load(std::memory_order_relaxed); }
    // Whether a search can run at all: a start inside the grid, goals and a
    // map, and a bounds rectangle whose edges lie inside the grid (anything
    // else would read or write past the grid). Other doubtful arguments are
    // reported and the search goes on.
    [[nodiscard]] static bool AcceptsSearch(const CellPoint* start, const CellPoint* goals,
                                            const SearchMap* map, const CellRect& bounds);
    // Whether a goal is one to walk to: neither coordinate -1 and both
    // inside the grid. A goal off the map still guides the estimate, and the
    // search ends at the reachable cell closest to it.
    [[nodiscard]] static bool IsUsableGoal(const CellPoint& goal);
    // Reads the node budget from the application's settings (default
    // 32000; below 2000 or above 400000 counts as the default).
    static void ReadMaxNodesSetting();

    [[nodiscard]] bool IsReady() const { return cells_ != nullptr; }
    // Nodes made by the last search (its budget count).
    [[nodiscard]] std::int32_t GetNodesUsed() const { return nodesUsed_; }
    [[nodiscard]] std::int32_t GetPathCount() const { return pathCount; }
    [[nodiscard]] const std::int32_t* GetPath() const { return path.get(); }

    std::int32_t smoothing = 1;

private:
    // What a search knows of a cell: `stamp` holds the search's generation
    // above the cell's step cost (the low byte); a stamp of another
    // generation means the search has not met the cell. `g` is the g of the
    // cell's node (NoNodeCost while it has none), `parent` the path index of
    // the cell it was reached from (-1 for the start), `heapPosition` its
    // place in the open list (1 the root, 0 when it is not there).
    struct PathCell {
        std::uint32_t stamp = 0;
        std::int32_t g = 0;
        std::int32_t parent = -1;
        std::uint32_t heapPosition = 0;
    };
    static_assert(sizeof(PathCell) == 16);
    static constexpr std::int32_t NoNodeCost = 0x7FFFFFFF;
    static constexpr std::uint32_t CostMask = 0xFF;
    // Generations count in the 24 bits above the cost.
    static constexpr std::uint32_t GenerationLimit = 1u << 24;

    // An open cell with the key it sorts by (its f and g, see HeapKey) and
    // its coordinates, so that taking it divides nothing.
    struct HeapEntry {
        std::uint64_t key;
        std::int32_t cell;
        std::int16_t x;
        std::int16_t y;
    };
    static_assert(sizeof(HeapEntry) == 16);
    static constexpr std::uint64_t NoKey = ~0ull;

    // The steps of a search.
    static void ReportDoubtfulArguments(std::int16_t goalCount, std::int32_t budget1, std::int32_t budget2,
                                        const CellRect& bounds);
    void PrepareGoals(const CellPoint* goals, std::int16_t goalCount);
    bool PrepareOpenList(std::int32_t nodes);
    void BeginGeneration();
    [[nodiscard]] std::int32_t Estimate(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] bool Cancelled(const PathSearchCancel& cancel) const;
    // The open list's loop from the start cell (its record set): the end
    // cell of a goal reached (found true), else the expanded cell closest to
    // a goal. Its state lives in a SearchLoop (path_search.cpp) that the
    // compiler can keep in registers; the counts are stored back at its end.
    struct SearchLoop;
    template <bool SingleGoal>
    std::int32_t RunOpenList(const PathSearchCancel& cancel, const CellRect& rect, const CellPoint& from,
                             std::int32_t budget1, std::int32_t budget2, bool& found);
    std::int16_t ExtractPath(std::int32_t end);
    struct Window {
        std::int32_t a = -1;
        std::int32_t b = -1;
        std::int32_t c = -1;
    };
    void Straighten(Window& window, std::uint8_t runCost);

    // The open list: heap_[1] is the root.
    std::unique_ptr<HeapEntry[]> heap_;
    std::size_t heapCapacity_ = 0;
    std::unique_ptr<std::int32_t[]> path;
    // 32-bit: a maze path on the largest grid can pass 32767 cells.
    std::int32_t pathCount = 0;
    std::int32_t pathCursor = -1;
    // The cells of a path being extracted, end first; kept between searches.
    std::vector<std::int32_t> walked_;

    std::unique_ptr<PathCell[]> cells_;
    std::uint32_t generation_ = 0;
    const std::atomic<std::int32_t>* extension_;
    std::vector<CellPoint> goalCells_;
    // The goal of a search with one goal (the common case): its estimate
    // needs no loop.
    bool singleGoal_ = false;
    CellPoint onlyGoal_{};

    // The search in progress (its path's straightening reads the map).
    const SearchMap* map_ = nullptr;
    std::int32_t penalty_ = 0;
    std::int32_t nodesUsed_ = 0;

    static std::atomic<std::int32_t> maxNodesSetting;
    static std::atomic<std::int32_t> maxNodesQuarter;
    static std::atomic<std::int32_t> maxNodesTenth;
    static std::atomic<std::int32_t> maxNodesHalf;
};

}  // namespace wf
