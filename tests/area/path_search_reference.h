#pragma once
// A plain model of the path search, kept beside the real one so that a
// rewrite of the search for speed can be checked answer for answer: the same
// answer code, the same path entries (straightened-out ones included) and the
// same count of nodes used.
//
// It is written for clarity, not speed: its nodes live in a vector made
// afresh for every search, a cell's node is found through a table cleared
// every search, the step cost of a neighbour is asked of the map each time
// it is looked at, and the open list is an array binary heap of node
// numbers.
#include <cstdint>
#include <vector>

#include "area/path_search.h"
#include "area/search_map.h"

namespace wf::test {

class ReferencePathSearch {
public:
    // What the search reads besides its arguments: whether the first budget
    // may be extended to the second, and whether the request is cancelled.
    bool smoothing = true;
    bool extensionAllowed = false;
    bool cancelled = false;

    // 1 for a path to a goal, 0 for a path to the closest cell (the start
    // alone when no goal lies in the grid), -1 for refused arguments; no
    // answer leaves the path of an earlier search.
    std::int16_t Search(const CellPoint* start, const CellPoint* goals, std::int16_t goalCount,
                        std::int32_t budget1, std::int32_t budget2, const SearchMap* map,
                        std::int32_t penalty, const CellRect* bounds);

    // The path, start first, with -1 for the entries straightening left out.
    [[nodiscard]] const std::vector<std::int32_t>& GetPath() const { return path_; }
    [[nodiscard]] std::int32_t GetNodesUsed() const { return nodesUsed_; }
    // The path without its left-out entries; the model's path is emptied.
    std::vector<std::int32_t> TakePath();

private:
    struct Node {
        std::int32_t parent = -1;  // node number, -1 for the start
        std::int32_t cell = -1;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t g = 0;
        std::int32_t f = 0;
        bool inOpen = false;
        std::int32_t heapPosition = 0;  // 1 the root, 0 when not in the heap
    };

    [[nodiscard]] std::int32_t Estimate(std::int32_t x, std::int32_t y) const;
    // Whether node a sorts before node b when a rises past b.
    [[nodiscard]] bool RisesPast(std::int32_t a, std::int32_t b) const;
    void HeapPlace(std::int32_t position, std::int32_t node);
    void HeapInsert(std::int32_t node);
    void HeapRise(std::int32_t node);
    std::int32_t HeapRemoveMin();
    void VisitNeighbour(std::int32_t from, std::int32_t x, std::int32_t y, bool diagonal);
    std::int16_t ExtractPath(std::int32_t end);
    void Straighten(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::uint8_t runCost);
    [[nodiscard]] std::uint8_t CostOfIndex(std::int32_t index) const;
    // A cell's place in the node table, which covers the map row by row.
    [[nodiscard]] std::size_t MapIndex(std::int32_t x, std::int32_t y) const;

    std::vector<Node> nodes_;
    std::vector<std::int32_t> nodeOfCell_;  // node number of each map cell, -1 for none
    std::vector<std::int32_t> heap_;        // heap_[0] unused
    std::vector<CellPoint> goals_;
    std::vector<std::int32_t> path_;
    const SearchMap* map_ = nullptr;
    std::int32_t penalty_ = 0;
    std::int32_t budget1_ = 0;
    std::int32_t budget2_ = 0;
    std::int32_t used_ = 0;
    std::int32_t nodesUsed_ = 0;
};

}  // namespace wf::test
