#pragma once
// The fog of war of an area: which of up to fifteen viewers (party creatures
// and temporary vision points) currently see each 32 x 32 visibility cell,
// and whether the party has ever seen it.
//
// Viewers are revealed by casting rays through ray trees built once for
// every radius; sight-blocking cells of the search map stop them, and a wall
// is itself seen, with one or two cells above it when it is tall. The
// explored bits are saved with the area; the fog drawing, the drawing of
// area objects and the explored-only path searches read them.
//
// Threads: the game thread adds, moves and removes viewers and loads and
// saves the bits; it is the only writer, and it takes `lock` around every
// change so that the drawing, which reads the tile corners under `lock`,
// sees whole reveals. The path-search thread reads explored bits without the
// lock (IsCellExplored, IsPointExplored); the cell words are atomics read and
// written relaxed, so a stale bit only delays a change of path by a search.
// Lock order: the area's object-list lock, then this map's lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/search_map.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Area;
class AreaView;
class Renderer;
class ScreenVideo;
class VideoSurface;

// One record of a ray tree: a cell of one quadrant, in search cells from the
// viewer, and its links (record indices; 0 is the root, none for children).
struct RayCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int16_t children[3] = {0, 0, 0};
    std::int16_t parent = 0;
};

// The step strings of one ellipse: its caps (rows of the top and bottom) and
// its middle band.
struct EllipseTemplate {
    std::int16_t halfWidth = 0;
    std::int16_t halfHeight = 0;
    std::unique_ptr<std::uint8_t[]> capSteps;
    std::unique_ptr<std::uint8_t[]> bandSteps;
    std::uint8_t capCount = 0;
    std::uint8_t bandCount = 0;
};

// A tile's fog key: one byte per 32 x 32 quarter (top-left, top-right,
// bottom-left, bottom-right); the low nibble is the quarter's not-explored
// pattern, the high nibble its not-visible pattern. In a pattern bit 0 is the
// top-left corner, bit 1 the bottom-left, bit 2 the bottom-right and bit 3
// the top-right; a set bit is a dark corner.
using TileKey = std::array<std::uint8_t, 4>;

class VisibilityMap : public ExploredCellSource {
public:
    static constexpr std::int32_t CellSize = 32;
    static constexpr std::uint16_t VisibleMask = 0x7FFF;
    static constexpr std::uint16_t Explored = 0x8000;
    static constexpr std::int32_t ViewerSlotCount = 15;
    // The mask an id without a slot answers: no single bit, so the
    // operations that receive it do nothing.
    static constexpr std::uint16_t NoViewerMask = 0xFFFF;
    static constexpr std::int32_t NoViewer = -1;
    // Viewers see at most this far (in visibility cells across).
    static constexpr std::uint8_t MaxViewRadius = 14;
    // Ray trees are built for the radii 1 to LargestRayRadius.
    static constexpr std::int32_t LargestRayRadius = 23;
    static constexpr std::int32_t EllipseTemplateCount = 26;
    // A tile key quarter whose corner lies outside the grid is dark.
    static constexpr std::uint8_t DarkCorners = 0xFF;
    // The key of a tile drawn wholly dark (all four quarters unexplored).
    static constexpr TileKey DarkTileKey{DarkCorners, DarkCorners, DarkCorners, DarkCorners};

    VisibilityMap();
    ~VisibilityMap() override;
    VisibilityMap(const VisibilityMap&) = delete;
    VisibilityMap& operator=(const VisibilityMap&) = delete;

    // Builds the grid for the area: one cell wider and higher than the
    // view's world, every cell dark and unexplored, every slot empty. The
    // search map (which may be null: then every cell blocks sight) answers
    // the sight tests and asks this map which cells are explored; bit 0 of
    // the area's flags word becomes `sightFlag`. A grid that already exists
    // is reported and replaced. Attach and Detach are made while no path
    // search runs over the area's map (the area's loading and teardown).
    void Attach(Area* area, AreaView* view, SearchMap* map, std::uint32_t areaFlags);
    // Frees the grid, empties every slot and lets go of the search map. The
    // area detaches the map before it destroys it or its search map.
    void Detach();

    // Viewers. A radius above MaxViewRadius is taken as MaxViewRadius; a
    // radius of 0 sees its own cell. The sight table is the viewer's 16
    // terrain costs.
    //
    // Takes the first slot that is empty or holds the id and reveals from
    // the point; answers 1. With no slot left the reveal still marks the
    // cells explored (reported).
    std::int32_t AddViewer(platform::Point point, std::int32_t id, const std::uint8_t* sightTable,
                           std::uint8_t radius);
    // Clears what the viewer saw around the old point and reveals from the
    // new one; nothing when the points are equal and `force` is 0, or the id
    // holds no slot.
    void MoveViewer(platform::Point oldPoint, platform::Point newPoint, std::int32_t id,
                    const std::uint8_t* sightTable, std::uint8_t radius, std::int32_t force);
    // Clears what the viewer saw around the point; with `freeSlot` the slot
    // becomes empty, otherwise it stays the id's.
    void RemoveViewer(platform::Point point, std::int32_t id, const std::uint8_t* sightTable,
                      std::uint8_t radius, std::int32_t freeSlot);
    [[nodiscard]] std::int32_t IsViewer(std::int32_t id) const;
    // The mask of the lowest slot holding the id, or NoViewerMask.
    [[nodiscard]] std::uint16_t ViewerMask(std::int32_t id) const;
    // ViewerMask, emptying the slot when `freeSlot` is set.
    [[nodiscard]] std::uint16_t TakeViewerMask(std::int32_t id, std::int32_t freeSlot);
    // The id in the slot, or NoViewer for an empty slot or one of 15 or more.
    [[nodiscard]] std::int32_t ViewerInSlot(std::uint8_t slot) const;

    // Marks the point's cell and casts the four quadrants of the radius.
    void Reveal(platform::Point point, std::uint16_t mask, const std::uint8_t* sightTable,
                std::uint8_t radius);
    // Marks the cells seen along one line, from a start (a visibility cell
    // and the search cell in it) toward a far end (a visibility cell,
    // clipped to the grid). With `wallFlag` blocking cells are marked with
    // their height, but never above the far end's row.
    void RevealAlongLine(platform::Point startCell, platform::Point startSearchCell, platform::Point farEnd,
                         std::uint16_t mask, const std::uint8_t* sightTable, std::int32_t wallFlag);
    // Clear the mask along the caps, and over the middle band, of ellipse
    // template k (1 to 25) about a visibility cell.
    void ClearEllipseCaps(platform::Point centre, std::uint16_t mask, std::int32_t templateNumber);
    void ClearEllipseBand(platform::Point centre, std::uint16_t mask, std::int32_t templateNumber);

    void ExploreAll();
    void ForgetAll();

    // The explored bits, one a cell in row-major order, least significant
    // bit first; (width x height + 7) / 8 bytes, the spare bits 0. Empty for
    // an empty grid.
    void SaveExplored(std::vector<std::uint8_t>& out) const;
    // Sets Explored in every cell whose bit is set; reads at most the bytes
    // given and at most one bit a cell. Never clears a bit, never touches
    // the viewer bits. Null bytes or a size of 0 are reported.
    void LoadExplored(const std::uint8_t* bytes, std::size_t size);

    // Fog corners. CornerMask describes the 2 x 2 block whose top-left is
    // cell i (low nibble: not explored, high nibble: seen by no viewer); a
    // cell outside the grid answers DarkCorners (reported).
    [[nodiscard]] std::uint8_t CornerMask(std::int32_t cellIndex) const;
    // The top-left visibility cell of a 64 x 64 tile; -1 for a tile that no
    // grid holds.
    [[nodiscard]] std::int32_t TileCellIndex(std::int32_t tileIndex) const;
    // The tile's key, under `lock`. Quarters whose cell lies outside the
    // grid are DarkCorners.
    void GetTileCorners(std::int32_t tileIndex, TileKey& key);
    // ---- The keys of a block of tiles under one hold of `lock` (the tile
    // draw of a frame): tiles firstColumn .. firstColumn + columnCount - 1 of
    // rows firstRow .. firstRow + rowCount - 1 of a map tilesPerRow tiles
    // wide, row by row into out (resized to fit).
    void GetTileCornersOfBlock(std::int32_t firstColumn, std::int32_t firstRow, std::int32_t columnCount,
                               std::int32_t rowCount, std::int32_t tilesPerRow, std::vector<TileKey>& out);
    // ---- End of the block keys.

    // Queries. Positions are area pixels; anything outside the grid is
    // neither visible nor explored. The explored queries take no lock and
    // may be asked from the path-search thread.
    [[nodiscard]] bool IsPointVisible(platform::Point point) const;
    [[nodiscard]] bool IsPointExplored(platform::Point point) const;
    [[nodiscard]] bool IsCellExplored(std::int32_t vx, std::int32_t vy) const;
    // IsPointExplored, for the search map's explored-only searches.
    [[nodiscard]] bool IsPixelExplored(std::int32_t x, std::int32_t y) const override {
        return IsPointExplored({x, y});
    }
    // The cell word (viewer bits and Explored), 0 outside the grid.
    [[nodiscard]] std::uint16_t GetCellWord(std::int32_t vx, std::int32_t vy) const;
    [[nodiscard]] bool HoldsCell(std::int32_t vx, std::int32_t vy) const {
        return vx >= 0 && vy >= 0 && vx < width && vy < height;
    }

    // Fog drawing. The tile layers render a tile into a 64 x 64 surface and
    // then draw its key into it with fog pieces from the video object's fog
    // surface: the not-visible layer of all four quarters, then the
    // not-explored layer. A copy the display device refuses as lost or busy
    // is tried again a bounded number of times, then the quarter is skipped.
    static void ApplyTileKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key);
    static void ApplyUnseenKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key);
    static void ApplyUnexploredKey(ScreenVideo& video, VideoSurface& tileSurface, const TileKey& key);
    // The same fog over the tile square at (x, y) of the renderer's target,
    // as shaded triangles (every pattern drawn, soft corners). The clip is
    // not read: the renderer clips to its target.
    static void FillDarkSquare(Renderer& renderer, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                               const TileKey& key);
    static void DrawUnseenFan(Renderer& renderer, std::uint8_t pattern, const platform::Rect& quarter);
    static void DrawUnexploredFan(Renderer& renderer, std::uint8_t pattern, const platform::Rect& quarter);

    // The ray tree of a radius (1 to LargestRayRadius), built once and
    // shared by every map; null for another radius.
    [[nodiscard]] static const std::vector<RayCell>* GetRayTree(std::int32_t radius);
    [[nodiscard]] const EllipseTemplate& GetEllipseTemplate(std::int32_t templateNumber) const {
        return ellipseTemplates[templateNumber];
    }
    // The template an ellipse clear walks; null (a bad number reported)
    // when there is nothing to clear.
    [[nodiscard]] const EllipseTemplate* TemplateToClear(std::int32_t templateNumber,
                                                         std::uint16_t mask) const;

    // The grid, row-major (cell (x, y) at y x width + x); see the threads
    // note above.
    std::unique_ptr<std::atomic<std::uint16_t>[]> cells;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t sightFlag = 0;
    mutable platform::CriticalSection lock;
    SearchMap* searchMap = nullptr;
    std::array<std::int32_t, ViewerSlotCount> viewers{};
    std::array<EllipseTemplate, EllipseTemplateCount> ellipseTemplates;

    // Search-cell rows of a 96-pixel band (eight search rows, three
    // visibility rows): the visibility row that holds each search row's top
    // pixel, and a search row whose top pixel lies in each visibility row.
    static constexpr std::array<std::int32_t, 8> RowOfBand{0, 0, 0, 1, 1, 1, 2, 2};
    static constexpr std::array<std::int32_t, 3> BandOfRow{0, 3, 6};

private:
    struct CastState;

    // GetTileCorners with `lock` held by the caller.
    void TileCornersHeld(std::int32_t tileIndex, TileKey& key) const;
    // CornerMask of the cell at (column, row), which lies in the grid.
    std::uint8_t CornerMaskAt(std::int32_t column, std::int32_t row) const;

    std::uint16_t SlotMask(std::int32_t slot) const { return static_cast<std::uint16_t>(1u << slot); }
    void MarkCell(std::int32_t vx, std::int32_t vy, std::uint16_t mask);
    void MarkWallCell(std::int32_t vx, std::int32_t vy, std::int32_t topRow, std::uint16_t mask,
                      std::int32_t level);
    void ClearMaskInRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint16_t mask);
    // Clears the mask over the square that a viewer of the radius reaches
    // around the point's cell.
    void ClearViewerSquare(platform::Point point, std::uint16_t mask, std::uint8_t radius);
    void CastQuadrant(std::int32_t sx, std::int32_t sy, std::int32_t qx, std::int32_t qy, std::uint8_t radius,
                      std::uint16_t mask, const std::uint8_t* sightTable);
    // Whether the search cell blocks sight; a blocking cell's height (1 to
    // 3) goes to `level`. A cell outside the search map blocks at height 1.
    bool BlocksSight(std::int32_t sx, std::int32_t sy, const std::uint8_t* sightTable,
                     std::int32_t& level) const;
    void TellListener();
    void BuildEllipseTemplates();

    Area* area_ = nullptr;
    AreaView* view_ = nullptr;
};

}  // namespace wf
