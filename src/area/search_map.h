#pragma once
// The search map of an area: one cell per 16 x 12 area pixels, saying what
// ground each cell is (its terrain index, from the area's search bitmap) and
// what stands on it (door and switch blockers, creature footprints).
//
// Costs are never stored: every query passes the asker's 16-byte cost table
// (one cost per terrain index), so creatures can treat the same ground
// differently. A cost of Impassable (255) cannot be entered.
//
// Occupancy byte of a cell: bit 0 a blocker read as terrain 8, bits 1-3 the
// count of soft (non-zero marking mode) footprints, bits 4-6 the count of
// hard (mode 0) footprints, bit 7 a blocker read as terrain 0. The counts
// wrap within their three bits.
//
// Threads: the game thread makes every query and blocker change. Creature
// marking, the blocker changes and the snapshot copy take `lock`; the
// snapshot queries (StepCost, SnapshotRemoveOccupant, SnapshotAddCorners)
// touch only the path-search thread's private copy and take no lock.
//
// A bitmap above 320 cells a side, of other than 4 or 8 bits, or missing,
// gives a 0 x 0 map on which every cell query answers Impassable; a centre
// cell outside the grid answers Impassable too.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/bitmap.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Area;

inline constexpr std::uint8_t Impassable = 255;
inline constexpr std::uint8_t SearchCellWidth = 16;
inline constexpr std::uint8_t SearchCellHeight = 12;
// The squared distance in whole cells between the cells of two points (64
// bits, so that no point overflows it).
[[nodiscard]] constexpr std::int64_t CellDistanceSquared(const platform::Point& from,
                                                         const platform::Point& to) {
    const std::int64_t dx = std::int64_t{from.x / SearchCellWidth} - to.x / SearchCellWidth;
    const std::int64_t dy = std::int64_t{from.y / SearchCellHeight} - to.y / SearchCellHeight;
    return dx * dx + dy * dy;
}
// The largest grid, in cells a side (the path grid and the snapshot).
inline constexpr std::int32_t SearchGridLimit = 320;
// Searches of an allegiance up to this one (the party's side) enter explored
// cells only.
inline constexpr std::uint8_t ExploredOnlyAllegianceLimit = 30;

// A cell of the grid, in cells.
using CellPoint = platform::Point;

// The bits of an occupancy byte.
namespace OccupancyBits {
inline constexpr std::uint8_t Blocker8 = 0x01;
inline constexpr std::uint8_t SoftOccupants = 0x0E;
inline constexpr std::uint8_t HardOccupants = 0x70;
inline constexpr std::uint8_t Blocker0 = 0x80;
inline constexpr std::uint8_t SoftShift = 1;
inline constexpr std::uint8_t HardShift = 4;
}  // namespace OccupancyBits

// What the explored-only searches ask of the area's fog of war. Read from
// the path-search thread without a lock: a stale answer is fine.
class ExploredCellSource {
public:
    virtual ~ExploredCellSource() = default;
    // Whether the visibility cell that holds the area pixel has been seen.
    [[nodiscard]] virtual bool IsPixelExplored(std::int32_t x, std::int32_t y) const = 0;
};

class SearchMap : public Bitmap {
public:
    SearchMap();
    // Waits until no path search runs over the map.
    ~SearchMap();
    SearchMap(const SearchMap&) = delete;
    SearchMap& operator=(const SearchMap&) = delete;

    // Binds the search bitmap (type 1) of that name (first 8 characters),
    // demands it and builds a zeroed occupancy grid of its size.
    void Load(Area* owner, std::string_view name);
    // Frees the occupancy grid and releases the bitmap's data, after a path
    // search running over the map has been cut short and has ended.
    void Unload();

    // ---- Game-thread queries (a cell outside the grid answers Impassable).
    // The cost of the cell's terrain, blockers read as terrain 0 or 8
    // (blocker0 as 8 when the low byte of `flag` is set); creature marks and
    // the terrain modifier are not looked at.
    [[nodiscard]] std::uint8_t CellCost(const CellPoint& cell, const std::uint8_t* costTable,
                                        std::int16_t* terrain, std::int32_t flag) const;
    // The cost of the cell for a creature of that footprint: the centre's
    // (terrain modifier applied), Impassable terrain anywhere in the test
    // footprint, else what a blocker or occupant answers.
    [[nodiscard]] std::uint8_t CellCostForSize(const CellPoint& cell, const std::uint8_t* costTable,
                                               std::uint8_t size, std::int16_t* terrain,
                                               std::int32_t flag) const;
    // 0 when the test footprint is free of blockers and occupants (soft ones
    // count only with a non-zero flag), else the cost the first obstacle
    // reads as.
    [[nodiscard]] std::uint8_t FootprintBlocked(const CellPoint& cell, const std::uint8_t* costTable,
                                                std::uint8_t size, std::int32_t flag) const;
    // Marks or unmarks a creature's footprint (soft count for a non-zero
    // mode, hard for 0); a centre outside 0..319 does nothing.
    void AddOccupant(const CellPoint& cell, std::uint8_t size, std::int32_t mode);
    void RemoveOccupant(const CellPoint& cell, std::uint8_t size, std::int32_t mode);
    // Doors and switches: blocker8 with a non-zero flag, else blocker0.
    // Cells outside the grid are skipped. Clearing blocker0 tells every party
    // member that the map changed.
    void SetBlockers(const CellPoint* cells, std::uint16_t count, std::int32_t flag);
    void ClearBlockers(const CellPoint* cells, std::uint16_t count, std::int32_t flag);
    // Whether no listed cell carries a creature footprint.
    [[nodiscard]] bool IsFreeOfCreatures(const CellPoint* cells, std::uint16_t count) const;
    // The nearest cell around (x, y) that a creature of the footprint can
    // stand on, scanning rings of growing radius restricted to a half or a
    // quarter by `direction` (any other value: the whole ring); (x, y) when
    // there is none.
    CellPoint* FindFreeSpot(CellPoint* result, std::int32_t x, std::int32_t y, const std::uint8_t* costTable,
                            std::uint8_t size, std::int16_t direction) const;
    // How high a sight-blocking terrain is: 0 -> 1, 10 -> 2, 13 -> 3.
    [[nodiscard]] static std::int16_t BlockingLevel(std::int16_t terrain);

    // ---- The path-search thread's snapshot.
    // Copies the occupancy into `buffer` (width x height bytes) under `lock`
    // and remembers what the search asks with (the terrain modifier as the
    // request took it: the options are the game thread's).
    void BeginSnapshot(const std::uint8_t* costTable, std::uint8_t* buffer, std::uint8_t allegiance,
                       std::uint8_t size, bool terrainModifier);
    // The cost of a step onto the cell for the snapshot's search, occupants
    // on the footprint adding ten times the centre cost each when `penalty`
    // is set; never above 254 unless Impassable.
    [[nodiscard]] std::uint8_t StepCost(std::int32_t x, std::int32_t y, std::int32_t penalty) const {
        // The search's common case, kept inline: a small walker of a side that
        // may enter unexplored cells, on a free cell.
        if (snapshotCentreOnly_ && static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(width) &&
            static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height)) {
            const std::size_t index = CellIndex(x, y);
            if (snapshot[index] == 0) {
                return CentreCost(index, snapshotCostTable, snapshotTerrainModifier_);
            }
        }
        return StepCostInFull(x, y, penalty);
    }
    void SnapshotRemoveOccupant(std::int32_t x, std::int32_t y, std::uint8_t size, std::int32_t mode);
    void SnapshotAddCorners(std::int32_t x, std::int32_t y, std::uint8_t size, std::int32_t mode);

    // ---- The path-search thread's claim on a map (taken under the World's
    // lock, before the snapshot). While the map exists and is loaded into an
    // area, sets that area's pathSearchBusy and answers the area; else null.
    // A map that is unloaded or destroyed first cuts the claimed search short
    // (GetSearchStop) and waits until the claim is given back.
    [[nodiscard]] static Area* ClaimForPathSearch(SearchMap* map);
    // Gives a claim back (clears the area's pathSearchBusy); the map may go
    // at once afterwards.
    static void ReleaseFromPathSearch(SearchMap* map);
    [[nodiscard]] const std::atomic<bool>& GetSearchStop() const { return searchStop_; }

    // Where StepCost learns which cells the party has explored (the area's
    // visibility map); null until the area attaches it.
    void SetExploredCells(const ExploredCellSource* source) { exploredCells_ = source; }

    [[nodiscard]] std::int32_t GetWidth() const { return width; }
    [[nodiscard]] std::int32_t GetHeight() const { return height; }
    [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    // The occupancy byte of a cell inside the grid (0 outside it).
    [[nodiscard]] std::uint8_t GetOccupancy(std::int32_t x, std::int32_t y) const {
        return Contains(x, y) && occupancy ? occupancy[CellIndex(x, y)] : 0;
    }
    [[nodiscard]] bool IsLoaded() const { return occupancy != nullptr; }
    [[nodiscard]] Area* GetArea() const { return area; }

    // Owned by the map; guards `occupancy` against marking and the copy.
    std::unique_ptr<std::uint8_t[]> occupancy;
    std::uint8_t* snapshot = nullptr;
    const std::uint8_t* snapshotCostTable = nullptr;
    platform::CriticalSection lock;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Area* area = nullptr;
    std::uint8_t snapshotAllegiance = 0;
    std::uint8_t snapshotSize = 0;

private:
    [[nodiscard]] std::size_t CellIndex(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    // The terrain index of a cell inside the grid.
    [[nodiscard]] std::uint8_t TerrainAt(std::size_t index) const {
        const std::uint8_t pixel = cellPixels_[index];
        return eightBit_ ? static_cast<std::uint8_t>(pixel >> 4) : static_cast<std::uint8_t>(pixel & 0x0F);
    }
    // The cost of the centre cell alone, with the modifier of an 8-bit map.
    [[nodiscard]] std::uint8_t CentreCost(std::size_t index, const std::uint8_t* costTable,
                                          bool terrainModifier) const {
        const std::uint8_t pixel = cellPixels_[index];
        if (!eightBit_) {
            return costTable[pixel & 0x0F];
        }
        const std::uint8_t base = costTable[pixel >> 4];
        if (base == Impassable || !terrainModifier) {
            return base;
        }
        const std::int32_t scaled = base * ((pixel & 0x0F) + 2) / 2;
        return static_cast<std::uint8_t>(scaled < Impassable - 1 ? scaled : Impassable - 1);
    }
    [[nodiscard]] std::uint8_t StepCostInFull(std::int32_t x, std::int32_t y, std::int32_t penalty) const;
    // Whether the test footprint around (x, y) has a cell of Impassable terrain.
    [[nodiscard]] bool FootprintHasImpassableTerrain(std::int32_t x, std::int32_t y, std::uint8_t size,
                                                     const std::uint8_t* costTable) const;
    void ChangeOccupant(std::uint8_t* grid, const CellPoint& cell, std::uint8_t size, std::int32_t mode,
                        std::int32_t delta);
    [[nodiscard]] bool ExploredForSnapshot(std::int32_t x, std::int32_t y) const;
    // One scan of FindFreeSpot; false when no free cell was found.
    bool ScanForFreeSpot(CellPoint& result, std::int32_t x, std::int32_t y, const std::uint8_t* costTable,
                         std::uint8_t size, std::int16_t direction) const;
    // Reads the pixels into `cellPixels_`; false (reported) for a refused bitmap.
    bool ReadPixels();
    // Closes the map to new path searches and waits for a running one.
    void EndPathSearches();

    // The pixel of each cell, read once at Load.
    std::unique_ptr<std::uint8_t[]> cellPixels_;
    bool eightBit_ = false;
    bool demanded_ = false;
    bool snapshotTerrainModifier_ = false;
    // The snapshot's walker tests its centre only and enters any cell.
    bool snapshotCentreOnly_ = false;
    const ExploredCellSource* exploredCells_ = nullptr;
    mutable std::atomic<bool> exploredMissingReported_{false};
    // Guarded by the registry of maps (search_map.cpp): whether a search may
    // claim the map.
    bool openForSearch_ = false;
    std::atomic<bool> searchStop_{false};
    // Set while a search holds its claim on the map.
    std::atomic<bool> claimedBySearch_{false};
};

// Footprints: the cells a creature of size s tests and marks around its
// centre (dx, dy offsets), squares with cut corners.
struct FootprintShape {
    std::int32_t reach = 0;  // |dx|, |dy| <= reach
    std::int32_t limit = 0;  // |dx| + |dy| <= limit
    bool empty = false;
};
[[nodiscard]] FootprintShape TestFootprint(std::uint8_t size);
[[nodiscard]] FootprintShape MarkFootprint(std::uint8_t size);

// Whether the World's terrain-modifier option is on (the low nibble of an
// 8-bit pixel then scales the cost). Game thread only: a path search takes
// the value its request was made with.
[[nodiscard]] bool IsTerrainModifierOn();

}  // namespace wf
