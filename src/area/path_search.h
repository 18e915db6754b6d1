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
// Only the path-search thread searches. The cell-to-node table is the
// World's; a generation stamp per cell stands for clearing it, so a small
// search costs what it visits. Beside the stamp each cell keeps its step
// cost (asked of the map once a search) and its node's g, so that testing
// a neighbour reads one record.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/path_request.h"
#include "area/search_map.h"

namespace wf {

// The path grid (and the node table), in cells a side.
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

struct PathNode {
    PathNode* parent = nullptr;
    // Its place in the open list (1 the root), 0 when it is not there.
    std::int32_t heapPosition = 0;
    std::int32_t cell = -1;
    std::int32_t g = 0;
    std::int32_t f = 0;
    // The cell's coordinates, kept so that an expansion divides nothing.
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t inOpen = 0;
};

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
    // The node table (PathGridCells entries, the World's); `extension` is
    // the World's extendedSearchAllowed flag (null: never set).
    explicit PathSearch(PathNode** nodeOfCell, const std::atomic<std::int32_t>* extension = nullptr);
    ~PathSearch();
    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // 1 when a path to a goal was extracted, 0 when a path to the closest
    // cell was (or, with no valid goal, none), -1 for refused arguments or
    // no memory. The path stays in the object; a path of an earlier search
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
    // Whether a search runs with these arguments: a start, goals and a map,
    // a start in the grid, budgets with 1 < budget1 <= budget2 (the caller
    // has held each to the node limit) and a bounds rectangle inside the grid.
    [[nodiscard]] static bool AcceptsSearch(const CellPoint* start, const CellPoint* goals,
                                            std::int16_t goalCount, std::int32_t budget1,
                                            std::int32_t budget2, const SearchMap* map,
                                            const CellRect& bounds);
    // Reads the node budget from the application's settings (default
    // 32000; below 2000 or above 400000 counts as the default).
    static void ReadMaxNodesSetting();

    // Nodes made by the last search (its budget count).
    [[nodiscard]] std::int32_t GetNodesUsed() const { return nodesUsed_; }
    [[nodiscard]] std::int32_t GetPathCount() const { return pathCount; }
    [[nodiscard]] const std::int32_t* GetPath() const { return path.get(); }

    std::int32_t smoothing = 1;

private:
    // The steps of a search.
    bool PrepareGoals(const CellPoint* goals, std::int16_t goalCount, const SearchMap& map);
    bool PreparePool(std::int32_t budget2);
    void BeginGeneration();
    [[nodiscard]] std::int32_t Estimate(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] std::int32_t EstimateToNearestGoal(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] bool ExtensionAllowed() const;
    [[nodiscard]] bool Cancelled(const PathSearchCancel& cancel) const;
    void ExpandNeighbours(PathNode& node, const CellRect& rect);
    // The eight neighbours of a node away from the rectangle's edges.
    void ExpandInterior(PathNode& node);
    struct NeighbourScan;
    // Whether neighbour I of the eight gains by a step from the scanned node
    // (its bit set), with the g it would have in gains[I].
    template <std::uint32_t I>
    static std::uint32_t TestNeighbour(const NeighbourScan& scan, std::int32_t* gains);
    struct CellMark;
    // The cell's mark, met by this search (its step cost asked) if it was not.
    static CellMark& MarkOf(const NeighbourScan& scan, std::int32_t cell, std::int32_t x, std::int32_t y);
    // One neighbour of `node`, (dx, dy) away; `cell` is its path index.
    void VisitNeighbour(PathNode& node, std::int32_t dx, std::int32_t dy, std::int32_t cell);
    // Makes a node for the cell, or gives it a cheaper way in; false when
    // the budgets refuse it.
    bool Improve(PathNode& from, std::int32_t x, std::int32_t y, std::int32_t cell, std::int32_t g);
    std::int16_t ExtractPath(const PathNode* end);
    struct Window {
        std::int32_t a = -1;
        std::int32_t b = -1;
        std::int32_t c = -1;
    };
    void Straighten(Window& window, std::uint8_t runCost);

    // The open list: heap_[1] is the root.
    void OpenInsert(PathNode* node);
    // Moves an open node up from its position while it sorts before its parent.
    void OpenRaise(PathNode* node, std::size_t position);
    PathNode* OpenRemoveMin();

    PathNode** nodeOfCell;
    // The open list in level order, each node with the key it sorts by
    // (its f and g, see HeapKey).
    struct HeapEntry {
        std::uint64_t key;
        PathNode* node;
    };
    static constexpr std::uint64_t NoKey = ~0ull;
    std::unique_ptr<HeapEntry[]> heap_;
    std::size_t heapCapacity_ = 0;
    std::size_t heapCount_ = 0;
    std::unique_ptr<std::int32_t[]> path;
    // 32-bit: a maze path on the largest grid can pass 32767 cells.
    std::int32_t pathCount = 0;
    std::int32_t pathCursor = -1;

    std::unique_ptr<PathNode[]> nodePool_;
    std::int32_t nodePoolSize_ = 0;
    // What a search knows of a cell: `stamp` holds the search's generation
    // above the cell's step cost (the low byte); a stamp of another
    // generation means the search has not met the cell. `g` is the g of the
    // cell's node, NoNodeCost while it has none.
    struct CellMark {
        std::uint32_t stamp = 0;
        std::int32_t g = 0;
    };
    static constexpr std::int32_t NoNodeCost = 0x7FFFFFFF;
    static constexpr std::uint32_t CostMask = 0xFF;
    // What testing the neighbours of one node reads, copied out of the
    // object and the node so that writing a mark makes nothing be read again.
    struct NeighbourScan {
        CellMark* marks;
        const SearchMap* map;
        // The search's generation, in place above the cost.
        std::uint32_t stamp;
        std::int32_t penalty;
        std::int32_t cell;
        std::int32_t x;
        std::int32_t y;
        std::int32_t g;
    };
    // Generations count in the 24 bits above the cost.
    static constexpr std::uint32_t GenerationLimit = 1u << 24;
    std::unique_ptr<CellMark[]> cellMarks_;
    std::uint32_t generation_ = 0;
    const std::atomic<std::int32_t>* extension_;
    std::vector<CellPoint> goalCells_;
    // The goal of a search with one goal (the common case): its estimate
    // needs no loop.
    bool singleGoal_ = false;
    CellPoint onlyGoal_{};

    // The search in progress.
    const SearchMap* map_ = nullptr;
    std::int32_t penalty_ = 0;
    std::int32_t used_ = 0;
    std::int32_t budget1_ = 0;
    std::int32_t budget2_ = 0;
    std::int32_t nodesUsed_ = 0;

    static std::atomic<std::int32_t> maxNodesSetting;
    static std::atomic<std::int32_t> maxNodesQuarter;
    static std::atomic<std::int32_t> maxNodesTenth;
    static std::atomic<std::int32_t> maxNodesHalf;
};

}  // namespace wf
