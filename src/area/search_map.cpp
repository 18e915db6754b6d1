/*
 * Answers what a cell costs to enter from two grids: terrain pixels read once at Load, and an
 * occupancy byte per cell that marks and blockers change. Game-thread queries read the live
 * occupancy. A path search claims the map through the registry, copies the occupancy with
 * BeginSnapshot, asks StepCost about the copy and then gives the claim back. Unload closes the
 * map, stops a claimed search and waits for it before freeing a grid. The registry mutex guards
 * claims; `lock` guards the occupancy.
 */
#include "area/search_map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/thread_services.h"

namespace wf {

namespace {

using namespace OccupancyBits;

constexpr std::uint8_t HighestCost = Impassable - 1;

// The count of one of the two 3-bit fields, changed by delta and wrapped
// within its bits; the other bits stay.
std::uint8_t ChangeCount(std::uint8_t byte, std::uint8_t mask, std::uint8_t shift, std::int32_t delta) {
    // The count works modulo 8: 7 + 1 becomes 0 and 0 - 1 becomes 7, so equal numbers of marks and
    // unmarks cancel out in any order. With the soft mask, 0x04 (count 2) and delta 1 give 0x06.
    const std::int32_t count = ((byte & mask) >> shift) + delta;
    return static_cast<std::uint8_t>((byte & ~mask) | ((static_cast<std::uint32_t>(count) & 7u) << shift));
}

bool InsidePathGrid(std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < SearchGridLimit && y < SearchGridLimit;
}

// The offsets of FindFreeSpot's rectangle of radius r for a direction.
struct ScanRect {
    std::int32_t left, right, top, bottom;
};

// Multiples of 4 keep half of the square, the other even directions a quarter. At r = 2, direction
// 0 spans dx -2 to 2 and dy 0 to 2; direction 6 spans -2 to 0 both ways.
ScanRect RectForDirection(std::int16_t direction, std::int32_t r) {
    switch (direction) {
        case 0:
            return {-r, r, 0, r};
        case 2:
            return {-r, 0, 0, r};
        case 4:
            return {-r, 0, -r, r};
        case 6:
            return {-r, 0, -r, 0};
        case 8:
            return {-r, r, -r, 0};
        case 10:
            return {0, r, -r, 0};
        case 12:
            return {0, r, -r, r};
        case 14:
            return {0, r, 0, r};
        default:
            return {-r, r, -r, r};
    }
}

bool IsPartialDirection(std::int16_t direction) {
    return direction >= 0 && direction <= 14 && direction % 2 == 0;
}

}  // namespace

FootprintShape TestFootprint(std::uint8_t size) {
    if (size < 2) {
        // Sizes 1 and 2 test the centre; size 0 nothing.
        return {0, 1, size == 0};
    }
    // Integer halving makes size 3 test the centre alone, like 1 and 2. Size 4 gives reach 1 and
    // limit 2, a full 3 x 3 square; size 6 gives reach 2 and limit 3, a 5 x 5 square without its
    // four corners.
    const std::int32_t half = (size - 2) / 2;
    return {half, half + 1, false};
}

// Can be wider than what the same size tests: size 3 tests one cell but marks 3 x 3, and size 5
// tests 3 x 3 but marks 5 x 5 without the corners.
FootprintShape MarkFootprint(std::uint8_t size) {
    const std::int32_t reach = size == 0 ? 0 : (size - 1) / 2;
    return {reach, size / 2 + 1, false};
}

bool IsTerrainModifierOn() {
    if (theApp == nullptr || theApp->GetWorld() == nullptr) {
        return false;
    }
    return theApp->GetWorld()->options.pathCostOption != 0;
}

namespace {

// The maps that exist, so that the path-search thread can tell whether the
// map a queued request names is still there. A leaf lock (after the World's).
std::mutex& MapRegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_set<const SearchMap*>& MapRegistry() {
    static std::unordered_set<const SearchMap*> maps;
    return maps;
}

}  // namespace

SearchMap::SearchMap() {
    std::lock_guard<std::mutex> hold(MapRegistryMutex());
    MapRegistry().insert(this);
}

SearchMap::~SearchMap() {
    // Unload comes first and outside the guard: it takes the same non-recursive mutex itself, and
    // the claim has to be over before the map leaves the registry.
    Unload();
    std::lock_guard<std::mutex> hold(MapRegistryMutex());
    MapRegistry().erase(this);
}

Area* SearchMap::ClaimForPathSearch(SearchMap* map) {
    std::lock_guard<std::mutex> hold(MapRegistryMutex());
    // The registry lookup has to stay ahead of the member reads, since a queued request may name a
    // map that has been destroyed; until then only the address is compared.
    if (map == nullptr || MapRegistry().count(map) == 0 || !map->openForSearch_ || map->area == nullptr) {
        return nullptr;
    }
    // Set under the same mutex that EndPathSearches closes the map with, so a claim is either
    // refused or seen by its wait.
    map->claimedBySearch_.store(true);
    map->area->pathSearchBusy.store(1);
    return map->area;
}

void SearchMap::ReleaseFromPathSearch(SearchMap* map) {
    if (map == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(MapRegistryMutex());
    if (map->area != nullptr) {
        map->area->pathSearchBusy.store(0);
    }
    // The last touch of the map: it may be destroyed once this is seen.
    map->claimedBySearch_.store(false);
}

void SearchMap::EndPathSearches() {
    {
        // The mutex is held only for closing the map. ReleaseFromPathSearch needs it to give the
        // claim back, so waiting inside this block would never end.
        std::lock_guard<std::mutex> hold(MapRegistryMutex());
        openForSearch_ = false;
        searchStop_.store(true);
    }
    // A claimed search reads the stop flag at every node and always gives
    // its claim back, so this wait ends.
    while (claimedBySearch_.load()) {
        platform::SleepMilliseconds(1);
    }
}

void SearchMap::Load(Area* owner, std::string_view name) {
    Unload();
    SetResource(ResourceName(std::string(name.substr(0, ResourceName::Length))), 1, 1);
    demanded_ = Demand();
    {
        std::lock_guard<std::mutex> hold(MapRegistryMutex());
        area = owner;
    }
    width = 0;
    height = 0;
    if (!ReadPixels()) {
        return;
    }
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    occupancy.reset(new (std::nothrow) std::uint8_t[cells]());
    if (occupancy == nullptr) {
        ReportWarning(__LINE__, __FILE__, "occupancy", "no memory for the search map's occupancy");
        width = 0;
        height = 0;
        cellPixels_.reset();
        return;
    }
    std::lock_guard<std::mutex> hold(MapRegistryMutex());
    // Opened last, with size, terrain and occupancy in place, since a search may claim the map as
    // soon as the mutex is free. A stop flag left raised would end that search at once.
    searchStop_.store(false);
    openForSearch_ = true;
}

bool SearchMap::ReadPixels() {
    cellPixels_.reset();
    if (!HasPicture()) {
        WriteDebugLogLine("Search map %s: no bitmap; every cell is impassable",
                          GetHolder().GetName().ToString().c_str());
        return false;
    }
    const std::int32_t bits = GetBitsPerPixel();
    // The Bitmap:: prefix is needed: the map's own GetWidth and GetHeight answer the members,
    // which Load has set to 0 and which change only when this method succeeds.
    const std::int32_t mapWidth = Bitmap::GetWidth();
    const std::int32_t mapHeight = Bitmap::GetHeight();
    if ((bits != 4 && bits != 8) || mapWidth <= 0 || mapHeight <= 0 || mapWidth > SearchGridLimit ||
        mapHeight > SearchGridLimit) {
        WriteDebugLogLine("Search map %s refused: %d x %d cells of %d bits (at most %d a side, 4 or 8 bits)",
                          GetHolder().GetName().ToString().c_str(), mapWidth, mapHeight, bits,
                          SearchGridLimit);
        return false;
    }
    const std::size_t cells = static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight);
    cellPixels_.reset(new (std::nothrow) std::uint8_t[cells]);
    if (cellPixels_ == nullptr) {
        ReportWarning(__LINE__, __FILE__, "cellPixels_", "no memory for the search map's cells");
        return false;
    }
    for (std::int32_t y = 0; y < mapHeight; ++y) {
        for (std::int32_t x = 0; x < mapWidth; ++x) {
            cellPixels_[static_cast<std::size_t>(y) * mapWidth + x] =
                static_cast<std::uint8_t>(GetPixel(x, y));
        }
    }
    // Decides how TerrainAt and CentreCost split a pixel. In an 8-bit map 0x36 is terrain 3 with
    // modifier 6, and a base cost of 5 becomes 5 * (6 + 2) / 2 = 20 when the option is on. In a
    // 4-bit map the low nibble is the terrain.
    eightBit_ = bits == 8;
    width = mapWidth;
    height = mapHeight;
    return true;
}

void SearchMap::Unload() {
    // The snapshot queries read `cellPixels_`, `width` and `height` without a lock, so the search
    // has to be over before these change.
    EndPathSearches();
    {
        platform::ScopedLock hold(lock, platform::WaitForever);
        occupancy.reset();
    }
    cellPixels_.reset();
    snapshotCentreOnly_ = false;
    width = 0;
    height = 0;
    // Pairs each Demand with one Release, as Unload also runs at the start of Load and in the
    // destructor.
    if (demanded_) {
        Release();
        demanded_ = false;
    }
}

bool SearchMap::FootprintHasImpassableTerrain(std::int32_t x, std::int32_t y, std::uint8_t size,
                                              const std::uint8_t* costTable) const {
    const FootprintShape shape = TestFootprint(size);
    if (shape.empty) {
        return false;
    }
    for (std::int32_t dx = -shape.reach; dx <= shape.reach; ++dx) {
        for (std::int32_t dy = -shape.reach; dy <= shape.reach; ++dy) {
            // Cells beyond the border are passed over, so a large creature may stand at the edge
            // with part of its footprint outside.
            if (std::abs(dx) + std::abs(dy) > shape.limit || !Contains(x + dx, y + dy)) {
                continue;
            }
            if (costTable[TerrainAt(CellIndex(x + dx, y + dy))] == Impassable) {
                return true;
            }
        }
    }
    return false;
}

std::uint8_t SearchMap::CellCost(const CellPoint& cell, const std::uint8_t* costTable, std::int16_t* terrain,
                                 std::int32_t flag) const {
    WF_ASSERT(costTable != nullptr);
    if (costTable == nullptr || !Contains(cell.x, cell.y) || !occupancy) {
        return Impassable;
    }
    const std::size_t index = CellIndex(cell.x, cell.y);
    std::uint8_t terrainIndex = TerrainAt(index);
    std::uint8_t cost = costTable[terrainIndex];
    if (cost != Impassable) {
        const std::uint8_t occupied = occupancy[index];
        // A blocker changes the cost of passable ground only, and blocker0 wins when both bits are
        // set. Just the low byte of `flag` counts, so 0x100 reads as unset. `terrain` gets the
        // index the cost came from.
        if ((occupied & Blocker0) != 0) {
            terrainIndex = (flag & 0xFF) != 0 ? 8 : 0;
            cost = costTable[terrainIndex];
        } else if ((occupied & Blocker8) != 0) {
            terrainIndex = 8;
            cost = costTable[8];
        }
    }
    if (terrain != nullptr) {
        *terrain = terrainIndex;
    }
    return cost;
}

std::uint8_t SearchMap::CellCostForSize(const CellPoint& cell, const std::uint8_t* costTable,
                                        std::uint8_t size, std::int16_t* terrain, std::int32_t flag) const {
    WF_ASSERT(costTable != nullptr);
    if (costTable == nullptr || !Contains(cell.x, cell.y) || !occupancy) {
        return Impassable;
    }
    const std::size_t index = CellIndex(cell.x, cell.y);
    if (terrain != nullptr) {
        *terrain = TerrainAt(index);
    }
    const std::uint8_t centre = CentreCost(index, costTable, IsTerrainModifierOn());
    if (centre == Impassable || FootprintHasImpassableTerrain(cell.x, cell.y, size, costTable)) {
        return Impassable;
    }
    const std::uint8_t blocked = FootprintBlocked(cell, costTable, size, flag);
    // 0 means free here, so the table's costs for terrain 0 and 8 have to be non-zero for an
    // obstacle to count. An obstacle's cost replaces the centre's, while `terrain` keeps the
    // ground's own index.
    return blocked != 0 ? blocked : centre;
}

std::uint8_t SearchMap::FootprintBlocked(const CellPoint& cell, const std::uint8_t* costTable,
                                         std::uint8_t size, std::int32_t flag) const {
    WF_ASSERT(costTable != nullptr);
    if (costTable == nullptr || !Contains(cell.x, cell.y) || !occupancy) {
        return Impassable;
    }
    const FootprintShape shape = TestFootprint(size);
    if (shape.empty) {
        return 0;
    }
    for (std::int32_t dx = -shape.reach; dx <= shape.reach; ++dx) {
        for (std::int32_t dy = -shape.reach; dy <= shape.reach; ++dy) {
            if (std::abs(dx) + std::abs(dy) > shape.limit || !Contains(cell.x + dx, cell.y + dy)) {
                continue;
            }
            const std::uint8_t occupied = occupancy[CellIndex(cell.x + dx, cell.y + dy)];
            // The first obstacle met, column by column, decides. For size 4 a hard mark at offset
            // (-1, -1) answers costTable[8] even when a blocker0 stands on the centre; within one
            // cell blocker0 goes first.
            if ((occupied & Blocker0) != 0) {
                return costTable[0];
            }
            if ((occupied & (Blocker8 | HardOccupants)) != 0 ||
                (flag != 0 && (occupied & SoftOccupants) != 0)) {
                return costTable[8];
            }
        }
    }
    return 0;
}

void SearchMap::ChangeOccupant(std::uint8_t* grid, const CellPoint& cell, std::uint8_t size,
                               std::int32_t mode, std::int32_t delta) {
    const FootprintShape shape = MarkFootprint(size);
    // The centre may lie outside the map, and clipping keeps the part of the footprint that is
    // inside. On a map 100 cells wide, size 5 centred on x = 101 has reach 2 and touches column 99
    // only.
    const std::int32_t left = std::max(cell.x - shape.reach, 0);
    const std::int32_t right = std::min(cell.x + shape.reach, width - 1);
    const std::int32_t top = std::max(cell.y - shape.reach, 0);
    const std::int32_t bottom = std::min(cell.y + shape.reach, height - 1);
    const std::uint8_t mask = mode != 0 ? SoftOccupants : HardOccupants;
    const std::uint8_t shift = mode != 0 ? SoftShift : HardShift;
    for (std::int32_t y = top; y <= bottom; ++y) {
        for (std::int32_t x = left; x <= right; ++x) {
            if (std::abs(x - cell.x) + std::abs(y - cell.y) > shape.limit) {
                continue;
            }
            std::uint8_t& byte = grid[CellIndex(x, y)];
            byte = ChangeCount(byte, mask, shift, delta);
        }
    }
}

// Each mark needs a RemoveOccupant with the same cell, size and mode, because the bytes hold
// counts and not who stands there.
void SearchMap::AddOccupant(const CellPoint& cell, std::uint8_t size, std::int32_t mode) {
    if (!InsidePathGrid(cell.x, cell.y)) {
        return;
    }
    platform::ScopedLock hold(lock, platform::WaitForever);
    // `occupancy` has to be tested under the lock, as Unload frees it under the same one.
    if (!hold.IsLocked() || !occupancy) {
        return;
    }
    ChangeOccupant(occupancy.get(), cell, size, mode, 1);
}

void SearchMap::RemoveOccupant(const CellPoint& cell, std::uint8_t size, std::int32_t mode) {
    if (!InsidePathGrid(cell.x, cell.y)) {
        return;
    }
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (!hold.IsLocked() || !occupancy) {
        return;
    }
    ChangeOccupant(occupancy.get(), cell, size, mode, -1);
}

void SearchMap::SetBlockers(const CellPoint* cells, std::uint16_t count, std::int32_t flag) {
    // The path-search thread copies the grid under the lock; a change made
    // without it would race with the copy.
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (cells == nullptr || !hold.IsLocked() || !occupancy) {
        return;
    }
    // A blocker is a bit and not a count: two doors sharing a cell set the same bit, and clearing
    // either clears it for both.
    const std::uint8_t bit = flag != 0 ? Blocker8 : Blocker0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (Contains(cells[i].x, cells[i].y)) {
            occupancy[CellIndex(cells[i].x, cells[i].y)] |= bit;
        }
    }
}

void SearchMap::ClearBlockers(const CellPoint* cells, std::uint16_t count, std::int32_t flag) {
    {
        // As in SetBlockers; released before the party members are read.
        platform::ScopedLock hold(lock, platform::WaitForever);
        if (cells == nullptr || !hold.IsLocked() || !occupancy) {
            return;
        }
        const std::uint8_t bit = flag != 0 ? Blocker8 : Blocker0;
        for (std::uint16_t i = 0; i < count; ++i) {
            if (Contains(cells[i].x, cells[i].y)) {
                occupancy[CellIndex(cells[i].x, cells[i].y)] &= static_cast<std::uint8_t>(~bit);
            }
        }
    }
    if (flag != 0 || theApp == nullptr || theApp->GetWorld() == nullptr) {
        return;
    }
    // A door that opened may free the way a party member gave up on.
    const World& world = *theApp->GetWorld();
    // `partySize` is held to the length of `partyOrder`, so the loop cannot run past it. A slot
    // without a Creature is skipped.
    const std::size_t members = std::min<std::size_t>(world.partySize, world.partyOrder.size());
    for (std::size_t slot = 0; slot < members; ++slot) {
        ObjectReadAccess member(world.partyOrder[slot]);
        if (auto* creature = dynamic_cast<Creature*>(member.Object()); creature != nullptr) {
            creature->searchMapChanged = 1;
        }
    }
}

bool SearchMap::IsFreeOfCreatures(const CellPoint* cells, std::uint16_t count) const {
    if (cells == nullptr || !occupancy) {
        return true;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        if (Contains(cells[i].x, cells[i].y) &&
            (occupancy[CellIndex(cells[i].x, cells[i].y)] & (SoftOccupants | HardOccupants)) != 0) {
            return false;
        }
    }
    return true;
}

bool SearchMap::ScanForFreeSpot(CellPoint& result, std::int32_t x, std::int32_t y,
                                const std::uint8_t* costTable, std::uint8_t size,
                                std::int16_t direction) const {
    // Rings are squares, so nearness is not straight distance: a free cell at offset (3, 3) is
    // found before one at (4, 0). On a 100 x 60 map the radius goes up to 59.
    for (std::int32_t r = 0; r < width && r < height; ++r) {
        const ScanRect rect = RectForDirection(direction, r);
        // Between the top and bottom rows only the two side columns belong to the ring, so dx
        // jumps the full width. A whole ring at r = 2 tests 5 + 2 + 2 + 2 + 5 = 16 cells.
        const std::int32_t step = std::max(rect.right - rect.left, 1);
        for (std::int32_t dy = rect.top; dy <= rect.bottom; ++dy) {
            if (y + dy < 0 || y + dy >= height) {
                continue;
            }
            const bool edgeRow = dy == rect.top || dy == rect.bottom;
            for (std::int32_t dx = rect.left; dx <= rect.right; dx += edgeRow ? 1 : step) {
                if (x + dx < 0 || x + dx >= width) {
                    continue;
                }
                const CellPoint cell{x + dx, y + dy};
                // The flag of 1 makes soft marks count, yet a marked cell is still taken if the
                // table's cost for terrain 8 is passable.
                if (CellCostForSize(cell, costTable, size, nullptr, 1) != Impassable) {
                    result = cell;
                    return true;
                }
            }
        }
    }
    return false;
}

CellPoint* SearchMap::FindFreeSpot(CellPoint* result, std::int32_t x, std::int32_t y,
                                   const std::uint8_t* costTable, std::uint8_t size,
                                   std::int16_t direction) const {
    WF_ASSERT(costTable != nullptr);
    if (result == nullptr) {
        return result;
    }
    if (costTable != nullptr) {
        if (ScanForFreeSpot(*result, x, y, costTable, size, direction)) {
            return result;
        }
        // A half or quarter without a free cell is followed by a scan of whole rings. When that
        // fails too, (x, y) is answered even if it is blocked, and the caller is not told.
        if (IsPartialDirection(direction) && ScanForFreeSpot(*result, x, y, costTable, size, -1)) {
            return result;
        }
    }
    *result = CellPoint{x, y};
    return result;
}

std::int16_t SearchMap::BlockingLevel(std::int16_t terrain) {
    switch (terrain) {
        case 0:
            return 1;
        case 10:
            return 2;
        case 13:
            return 3;
        default:
            ReportAssertion(__LINE__, __FILE__, "terrain is 0, 10 or 13",
                            "no blocking level for the terrain");
            return 0;
    }
}

void SearchMap::BeginSnapshot(const std::uint8_t* costTable, std::uint8_t* buffer, std::uint8_t allegiance,
                              std::uint8_t size, bool terrainModifier) {
    WF_ASSERT(costTable != nullptr);
    WF_ASSERT(buffer != nullptr);
    snapshot = buffer;
    snapshotCostTable = costTable;
    snapshotAllegiance = allegiance;
    snapshotSize = size;
    snapshotTerrainModifier_ = terrainModifier;
    // Lets StepCost take its inline path. Sizes 1 to 3 test the centre alone, so a zero byte there
    // settles the matter; allegiances up to 30 stay out because their cells must be checked for
    // being explored.
    snapshotCentreOnly_ = buffer != nullptr && costTable != nullptr && size >= 1 && size <= 3 &&
                          allegiance > ExploredOnlyAllegianceLimit && cellPixels_ != nullptr;
    if (buffer == nullptr) {
        return;
    }
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (occupancy) {
        std::memcpy(buffer, occupancy.get(),
                    static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
}

bool SearchMap::ExploredForSnapshot(std::int32_t x, std::int32_t y) const {
    if (exploredCells_ == nullptr) {
        // A map without a visibility map attached has nothing explored, so a
        // party-side search over it finds no way.
        if (!exploredMissingReported_.exchange(true, std::memory_order_relaxed)) {
            ReportWarning(__LINE__, __FILE__, "exploredCells_",
                          "no explored cells for a party-side path search");
        }
        return false;
    }
    // Asks for the cell's first pixel: cell (3, 2) becomes pixel (48, 24).
    return exploredCells_->IsPixelExplored(x * SearchCellWidth, y * SearchCellHeight);
}

std::uint8_t SearchMap::StepCostInFull(std::int32_t x, std::int32_t y, std::int32_t penalty) const {
    if (snapshot == nullptr || snapshotCostTable == nullptr || !Contains(x, y)) {
        return Impassable;
    }
    // Only the centre has to be explored; the rest of the footprint is not asked.
    if (snapshotAllegiance <= ExploredOnlyAllegianceLimit && !ExploredForSnapshot(x, y)) {
        return Impassable;
    }
    const std::uint8_t* costTable = snapshotCostTable;
    const std::uint8_t centre = CentreCost(CellIndex(x, y), costTable, snapshotTerrainModifier_);
    if (centre == Impassable) {
        return Impassable;
    }
    const FootprintShape shape = TestFootprint(snapshotSize);
    if (shape.empty) {
        return centre;
    }
    if (shape.reach == 0 && snapshot[CellIndex(x, y)] == 0) {
        // The common case of the search: a free cell under a small walker.
        return centre;
    }
    std::int32_t sum = centre;
    for (std::int32_t dx = -shape.reach; dx <= shape.reach; ++dx) {
        for (std::int32_t dy = -shape.reach; dy <= shape.reach; ++dy) {
            if (std::abs(dx) + std::abs(dy) > shape.limit || !Contains(x + dx, y + dy)) {
                continue;
            }
            const std::size_t index = CellIndex(x + dx, y + dy);
            if (costTable[TerrainAt(index)] == Impassable) {
                return Impassable;
            }
            const std::uint8_t occupied = snapshot[index];
            if ((occupied & Blocker0) != 0) {
                return costTable[0];
            }
            if ((occupied & (Blocker8 | HardOccupants)) != 0) {
                return costTable[8];
            }
            const std::int32_t soft = (occupied & SoftOccupants) >> SoftShift;
            // With a penalty, soft marks raise the price instead of blocking. At a centre cost of
            // 5 a count of 2 adds 5 * 10 * 2 = 100, giving 105; at 20 it adds 400 and the sum is
            // capped at 254.
            if (penalty != 0) {
                sum += centre * 10 * soft;
            } else if (soft != 0) {
                return costTable[8];
            }
        }
    }
    return static_cast<std::uint8_t>(std::min<std::int32_t>(sum, HighestCost));
}

// Takes one footprint out of the private copy; the live occupancy keeps it. The copy has to hold
// that mark with the same size and mode, or a count of 0 wraps to 7 and the cell reads as
// occupied.
void SearchMap::SnapshotRemoveOccupant(std::int32_t x, std::int32_t y, std::uint8_t size, std::int32_t mode) {
    if (snapshot == nullptr || size == 0 || !InsidePathGrid(x, y)) {
        return;
    }
    ChangeOccupant(snapshot, CellPoint{x, y}, size, mode, -1);
}

void SearchMap::SnapshotAddCorners(std::int32_t x, std::int32_t y, std::uint8_t size, std::int32_t mode) {
    if (snapshot == nullptr || !InsidePathGrid(x, y)) {
        return;
    }
    // The same reach as in MarkFootprint. Size 5 at (10, 10) has reach 2 and raises (8, 8), (8,
    // 12), (12, 8) and (12, 12), the cells that marking cuts off.
    const std::int32_t reach = size == 0 ? 0 : (size - 1) / 2;
    const std::uint8_t mask = mode != 0 ? SoftOccupants : HardOccupants;
    const std::uint8_t shift = mode != 0 ? SoftShift : HardShift;
    const CellPoint corners[4] = {
        {x - reach, y - reach}, {x - reach, y + reach}, {x + reach, y - reach}, {x + reach, y + reach}};
    for (const CellPoint& corner : corners) {
        if (Contains(corner.x, corner.y)) {
            std::uint8_t& byte = snapshot[CellIndex(corner.x, corner.y)];
            byte = ChangeCount(byte, mask, shift, 1);
        }
    }
}

}  // namespace wf
