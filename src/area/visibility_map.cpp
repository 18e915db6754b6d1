/*
 * Keeps a 16-bit word for each cell of a grid over the area: a bit for each viewer slot and the
 * Explored bit. Attach sizes the grid from the view and Detach drops it. AddViewer gives an id a
 * slot, and MoveViewer and RemoveViewer find its bit again by that id to clear or redraw what it
 * sees. The corner methods turn the words into the fog keys of tiles, and SaveExplored and
 * LoadExplored carry the explored bits as packed bytes. The point and cell queries at the end read
 * the atomic words without taking the lock.
 */
#include "area/visibility_map.h"

#include <algorithm>
#include <limits>

#include "area/area.h"
#include "area/area_view.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// The largest world the grid is built for (in pixels); a view that says
// more is taken as this.
constexpr std::int32_t LargestWorldSide = 32 * 32766;

// The 1 added makes room for a partly covered last cell, so a world side of 0 still gets one cell
// and only a negative side gets none. Attach narrows the result to 16 bits: with cells of 32
// pixels the bound gives 32766 + 1 = 32767, the largest value that fits.
std::int32_t GridSide(std::int32_t worldSide) {
    if (worldSide < 0) {
        return 0;
    }
    return std::min(worldSide, LargestWorldSide) / VisibilityMap::CellSize + 1;
}

}  // namespace

VisibilityMap::VisibilityMap() {
    viewers.fill(NoViewer);
    BuildEllipseTemplates();
}

VisibilityMap::~VisibilityMap() = default;

void VisibilityMap::Attach(Area* area, AreaView* view, SearchMap* map, std::uint32_t areaFlags) {
    platform::ScopedLock guard(lock, -1);
    WF_ASSERT_MSG(!cells, "the visibility map is attached twice; the old grid is replaced");
    cells.reset();
    area_ = area;
    view_ = view;
    // A search map left behind must not keep pointing at this grid, so it is cut off before the
    // new one is linked.
    if (searchMap != nullptr && searchMap != map) {
        searchMap->SetExploredCells(nullptr);
    }
    searchMap = map;
    if (searchMap != nullptr) {
        searchMap->SetExploredCells(this);
    }
    // Without a view both sides are 0 and no cells are allocated; the loops over the grid then
    // have nothing to do.
    const std::int32_t columns = view != nullptr ? GridSide(view->worldWidth) : 0;
    const std::int32_t rows = view != nullptr ? GridSide(view->worldHeight) : 0;
    width = static_cast<std::int16_t>(columns);
    height = static_cast<std::int16_t>(rows);
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (count > 0) {
        cells = std::make_unique<std::atomic<std::uint16_t>[]>(count);
        for (std::size_t i = 0; i < count; ++i) {
            cells[i].store(0, std::memory_order_relaxed);
        }
    }
    viewers.fill(NoViewer);
    sightFlag = static_cast<std::uint8_t>(areaFlags & 1u);
}

// The sides go to 0 together with the cells, because the loops and range checks go by the sides
// and would otherwise reach freed memory. The search map is told before its pointer is dropped.
void VisibilityMap::Detach() {
    platform::ScopedLock guard(lock, -1);
    cells.reset();
    width = 0;
    height = 0;
    viewers.fill(NoViewer);
    if (searchMap != nullptr) {
        searchMap->SetExploredCells(nullptr);
    }
    searchMap = nullptr;
    area_ = nullptr;
    view_ = nullptr;
}

// Viewers

std::int32_t VisibilityMap::AddViewer(platform::Point point, std::int32_t id, const std::uint8_t* sightTable,
                                      std::uint8_t radius) {
    radius = std::min(radius, MaxViewRadius);
    // Takes the first slot that is free or already holds this id; the slot's number decides the
    // viewer's bit in every cell.
    std::int32_t slot = 0;
    while (slot < ViewerSlotCount && viewers[slot] != NoViewer && viewers[slot] != id) {
        ++slot;
    }
    if (slot < ViewerSlotCount) {
        viewers[slot] = id;
    }
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("VisibilityMap::AddViewer (%d, %d) id 0x%08X radius %u slot %d", point.x, point.y,
                          static_cast<unsigned>(id), radius, slot);
    }
    // Without a slot the mask is that of slot 15, the Explored bit: the
    // cells are marked explored and no viewer bit is set.
    WF_ASSERT_MSG(slot < ViewerSlotCount, "no free viewer slot");
    Reveal(point, SlotMask(slot), sightTable, radius);
    return 1;
}

void VisibilityMap::MoveViewer(platform::Point oldPoint, platform::Point newPoint, std::int32_t id,
                               const std::uint8_t* sightTable, std::uint8_t radius, std::int32_t force) {
    if (oldPoint == newPoint && force == 0) {
        return;
    }
    const std::uint16_t mask = ViewerMask(id);
    if (mask == NoViewerMask) {
        return;
    }
    radius = std::min(radius, MaxViewRadius);
    platform::ScopedLock guard(lock, -1);
    // The old square is cleared first: where the two overlap, clearing later would wipe bits just
    // set. One lock spans both steps, so a reader that takes the lock never finds the viewer
    // seeing nothing in between. The radius serves both squares, and bits set outside the old one
    // by a larger radius stay.
    ClearViewerSquare(oldPoint, mask, radius);
    Reveal(newPoint, mask, sightTable, radius);
}

void VisibilityMap::RemoveViewer(platform::Point point, std::int32_t id, const std::uint8_t* /*sightTable*/,
                                 std::uint8_t radius, std::int32_t freeSlot) {
    // With freeSlot 0 the viewer keeps its slot and only its bits leave the cells, so the same id
    // can be shown again through MoveViewer. The mask has to be fetched before the slot is freed,
    // as the id is the only way to it.
    const std::uint16_t mask = TakeViewerMask(id, freeSlot);
    if (mask == NoViewerMask) {
        return;
    }
    radius = std::min(radius, MaxViewRadius);
    platform::ScopedLock guard(lock, -1);
    ClearViewerSquare(point, mask, radius);
}

std::int32_t VisibilityMap::IsViewer(std::int32_t id) const {
    return ViewerMask(id) != NoViewerMask ? 1 : 0;
}

std::uint16_t VisibilityMap::ViewerMask(std::int32_t id) const {
    for (std::int32_t slot = 0; slot < ViewerSlotCount; ++slot) {
        // A free slot holds NoViewer, so without the second test a search for that value would
        // return the bit of a free slot.
        if (viewers[slot] == id && id != NoViewer) {
            return SlotMask(slot);
        }
    }
    return NoViewerMask;
}

std::uint16_t VisibilityMap::TakeViewerMask(std::int32_t id, std::int32_t freeSlot) {
    for (std::int32_t slot = 0; slot < ViewerSlotCount; ++slot) {
        if (viewers[slot] == id && id != NoViewer) {
            if (freeSlot != 0) {
                viewers[slot] = NoViewer;
            }
            return SlotMask(slot);
        }
    }
    return NoViewerMask;
}

std::int32_t VisibilityMap::ViewerInSlot(std::uint8_t slot) const {
    return slot < ViewerSlotCount ? viewers[slot] : NoViewer;
}

// Clears one row more above and one column more to the left than the radius says. A viewer in cell
// (10, 10) with radius 3 has columns and rows 6 to 13 cleared, cut to the grid.
void VisibilityMap::ClearViewerSquare(platform::Point point, std::uint16_t mask, std::uint8_t radius) {
    const std::int32_t cx = point.x / CellSize;
    const std::int32_t cy = point.y / CellSize;
    const std::int32_t top = std::max(cy - radius - 1, 0);
    const std::int32_t bottom = std::min(cy + radius, height - 1);
    for (std::int32_t row = top; row <= bottom; ++row) {
        ClearMaskInRow(row, cx - radius - 1, cx + radius, mask);
    }
}

void VisibilityMap::ClearMaskInRow(std::int32_t row, std::int32_t left, std::int32_t right,
                                   std::uint16_t mask) {
    if (row < 0 || row >= height) {
        return;
    }
    left = std::max(left, 0);
    right = std::min(right, width - 1);
    const std::uint16_t keep = static_cast<std::uint16_t>(~mask);
    std::atomic<std::uint16_t>* line = cells.get() + static_cast<std::ptrdiff_t>(row) * width;
    for (std::int32_t column = left; column <= right; ++column) {
        // The load and the store are two separate steps, so two writers at once could lose each
        // other's bits. Both callers of ClearViewerSquare hold the lock around this.
        line[column].store(line[column].load(std::memory_order_relaxed) & keep, std::memory_order_relaxed);
    }
}

void VisibilityMap::MarkCell(std::int32_t vx, std::int32_t vy, std::uint16_t mask) {
    if (!HoldsCell(vx, vy)) {
        return;
    }
    std::atomic<std::uint16_t>& cell = cells[static_cast<std::ptrdiff_t>(vy) * width + vx];
    // Explored is set along with the viewer's bit and is not part of what ClearViewerSquare takes
    // away for a viewer with a slot, so the cell stays explored once the viewer has gone.
    cell.store(cell.load(std::memory_order_relaxed) | mask | Explored, std::memory_order_relaxed);
}

// Marks the cell and, for a wall of height 2 or 3, the one or two cells above it, but none above
// topRow. With level 3, vy 10 and topRow 9, rows 10 and 9 are marked and row 8 is left out.
void VisibilityMap::MarkWallCell(std::int32_t vx, std::int32_t vy, std::int32_t topRow, std::uint16_t mask,
                                 std::int32_t level) {
    if (level < 1 || level > 3) {
        ReportAssertion(__LINE__, __FILE__, "level >= 1 && level <= 3", "a wall height outside 1 to 3");
        return;
    }
    topRow = std::max(topRow, 0);
    if (level == 3 && vy - 2 >= topRow) {
        MarkCell(vx, vy - 2, mask);
    }
    if (level >= 2 && vy - 1 >= topRow) {
        MarkCell(vx, vy - 1, mask);
    }
    if (vy >= topRow) {
        MarkCell(vx, vy, mask);
    }
}

// Raises the view's listener flag only while the sound system has no listener position and this
// area is the current one.
void VisibilityMap::TellListener() {
    if (view_ == nullptr || area_ == nullptr || theApp == nullptr || !theApp->world) {
        return;
    }
    if (theApp->soundSystem.GetListenerPosition() == NoListener && theApp->world->GetCurrentArea() == area_) {
        view_->listenerFlag = 1;
    }
}

// Explored bits

void VisibilityMap::ExploreAll() {
    platform::ScopedLock guard(lock, -1);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        cells[i].store(cells[i].load(std::memory_order_relaxed) | Explored, std::memory_order_relaxed);
    }
}

void VisibilityMap::ForgetAll() {
    platform::ScopedLock guard(lock, -1);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        // Keeps the viewers' bits, so a cell in sight still counts as visible but not as explored
        // until it is marked again.
        cells[i].store(cells[i].load(std::memory_order_relaxed) & VisibleMask, std::memory_order_relaxed);
    }
}

void VisibilityMap::SaveExplored(std::vector<std::uint8_t>& out) const {
    platform::ScopedLock guard(lock, -1);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    out.assign((count + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if ((cells[i].load(std::memory_order_relaxed) & Explored) != 0) {
            // Cells go row by row, the lowest bit of a byte first: cell 10 is bit 2 of byte 1. A
            // grid of 20 cells takes 3 bytes, with the last 4 bits left 0.
            out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (1u << (i % 8)));
        }
    }
}

void VisibilityMap::LoadExplored(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) {
        ReportAssertion(__LINE__, __FILE__, "bytes != nullptr && size != 0", "no explored bits to load");
        return;
    }
    platform::ScopedLock guard(lock, -1);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A block saved for another grid size is read only as far as it goes;
    // the cells past it keep what they had.
    const std::size_t readable = size >= (count + 7) / 8 ? count : size * 8;
    // Bits are only added, so a cell explored before the load stays explored. For 20 cells, 3
    // bytes give 20 readable bits and not 24, which keeps the loop off the padding, while 2 bytes
    // give 16.
    for (std::size_t i = 0; i < readable; ++i) {
        if ((bytes[i / 8] & (1u << (i % 8))) != 0) {
            cells[i].store(cells[i].load(std::memory_order_relaxed) | Explored, std::memory_order_relaxed);
        }
    }
}

// Corners

std::uint8_t VisibilityMap::CornerMask(std::int32_t cellIndex) const {
    const std::int32_t count = static_cast<std::int32_t>(width) * height;
    if (cellIndex < 0 || cellIndex >= count) {
        ReportAssertion(__LINE__, __FILE__, "cellIndex < width * height", "a corner outside the grid");
        return DarkCorners;
    }
    return CornerMaskAt(cellIndex % width, cellIndex / width);
}

// Looks at the four cells that meet at the lower right of the given one. The cell must lie inside
// the grid, which is not checked here, and GetTileCorners and its block form hold the lock around
// the call.
std::uint8_t VisibilityMap::CornerMaskAt(std::int32_t column, std::int32_t row) const {
    // The column and row come from the caller, which knows them: the frame's
    // keys would otherwise cost two divisions a corner.
    const bool lastRow = row == height - 1;
    const bool lastColumn = column == width - 1;
    // At the last row or column a neighbour that does not exist is replaced by the cell itself, so
    // the grid's edge adds no darkness of its own.
    const std::int32_t topLeft = row * width + column;
    const std::int32_t bottomLeft = lastRow ? topLeft : topLeft + width;
    const std::int32_t bottomRight = lastRow || lastColumn ? topLeft : topLeft + width + 1;
    const std::int32_t topRight = lastColumn ? topLeft : topLeft + 1;
    const std::int32_t corners[4] = {topLeft, bottomLeft, bottomRight, topRight};
    // Bits 0 to 3 mean not explored and bits 4 to 7 not visible, in the order top left, bottom
    // left, bottom right, top right. If only the bottom right cell is explored but out of sight
    // and the others are in view, the result is 0x40.
    std::uint8_t result = 0;
    for (std::int32_t bit = 0; bit < 4; ++bit) {
        const std::uint16_t word = cells[corners[bit]].load(std::memory_order_relaxed);
        if ((word & Explored) == 0) {
            result = static_cast<std::uint8_t>(result | (1u << bit));
        }
        if ((word & VisibleMask) == 0) {
            result = static_cast<std::uint8_t>(result | (0x10u << bit));
        }
    }
    return result;
}

// A tile covers two by two cells, and this gives its top left one. With width 41 there are 20
// tiles a row, so tile 23 is column 3 of row 1: 1 * 2 * 41 + 3 * 2 = 88, which is column 6 of cell
// row 2. The odd last column belongs to no tile.
std::int32_t VisibilityMap::TileCellIndex(std::int32_t tileIndex) const {
    const std::int32_t tilesPerRow = width / 2;
    if (tilesPerRow <= 0 || tileIndex < 0) {
        return -1;
    }
    // Wide enough for any tile index; one past every grid answers -1.
    const std::int64_t cell =
        std::int64_t{tileIndex / tilesPerRow} * 2 * width + (tileIndex % tilesPerRow) * 2;
    return cell <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(cell) : -1;
}

void VisibilityMap::GetTileCorners(std::int32_t tileIndex, TileKey& key) {
    platform::ScopedLock guard(lock, -1);
    TileCornersHeld(tileIndex, key);
}

// Takes the lock once for the whole block, so all keys show the same state. The caller's
// tilesPerRow must equal half the grid's width, rounded down, since TileCellIndex splits the index
// by that. Columns must lie within a row, or the index runs on into a neighbouring one. A negative
// count gives an empty result.
void VisibilityMap::GetTileCornersOfBlock(std::int32_t firstColumn, std::int32_t firstRow,
                                          std::int32_t columnCount, std::int32_t rowCount,
                                          std::int32_t tilesPerRow, std::vector<TileKey>& out) {
    const std::int32_t wide = std::max(columnCount, 0);
    const std::int32_t high = std::max(rowCount, 0);
    out.resize(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high));
    platform::ScopedLock guard(lock, -1);
    std::size_t next = 0;
    for (std::int32_t row = firstRow; row < firstRow + high; ++row) {
        for (std::int32_t column = firstColumn; column < firstColumn + wide; ++column) {
            TileCornersHeld(row * tilesPerRow + column, out[next++]);
        }
    }
}

// Expects the lock to be held. The key starts out dark, so a tile outside the grid, and each
// quarter of a tile that falls past its edge, stays dark.
void VisibilityMap::TileCornersHeld(std::int32_t tileIndex, TileKey& key) const {
    key.fill(DarkCorners);
    const std::int32_t cell = TileCellIndex(tileIndex);
    const std::int32_t count = static_cast<std::int32_t>(width) * height;
    if (cell < 0 || cell >= count) {
        return;
    }
    const std::int32_t column = cell % width;
    const std::int32_t row = cell / width;
    // The key runs top left, top right, bottom left, bottom right, which is not the order of the
    // corner bits within each mask.
    key[0] = CornerMaskAt(column, row);
    const bool rightHolds = column + 1 < width;
    const bool belowHolds = row + 1 < height;
    if (rightHolds) {
        key[1] = CornerMaskAt(column + 1, row);
    }
    if (belowHolds) {
        key[2] = CornerMaskAt(column, row + 1);
    }
    if (rightHolds && belowHolds) {
        key[3] = CornerMaskAt(column + 1, row + 1);
    }
}

// Queries

std::uint16_t VisibilityMap::GetCellWord(std::int32_t vx, std::int32_t vy) const {
    // A cell outside the grid reads as 0, hence as neither explored nor visible.
    if (!HoldsCell(vx, vy) || !cells) {
        return 0;
    }
    return cells[static_cast<std::ptrdiff_t>(vy) * width + vx].load(std::memory_order_relaxed);
}

bool VisibilityMap::IsCellExplored(std::int32_t vx, std::int32_t vy) const {
    return (GetCellWord(vx, vy) & Explored) != 0;
}

bool VisibilityMap::IsPointExplored(platform::Point point) const {
    // Division rounds toward zero, so a point just left of or above the map would otherwise fall
    // into column or row 0.
    if (point.x < 0 || point.y < 0) {
        return false;
    }
    return IsCellExplored(point.x / CellSize, point.y / CellSize);
}

bool VisibilityMap::IsPointVisible(platform::Point point) const {
    if (point.x < 0 || point.y < 0) {
        return false;
    }
    return (GetCellWord(point.x / CellSize, point.y / CellSize) & VisibleMask) != 0;
}

}  // namespace wf
