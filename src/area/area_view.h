#pragma once
// The tile-map display of an area.
//
// PROVISIONAL: only the world size, the listener flag and a recording
// ReplaceTile. The tile layers, paging, drawing services and scrolling come
// with the area view itself; until then ReplaceTile keeps each swap it is
// asked for (in order) so that the door tiles can be watched, and reports
// that no tile reference was changed.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/tile_layer.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Area;
class TileCache;
class VideoSurface;
class VisibilityMap;
class WedFile;
struct WedTileCell;

class AreaView {
public:
    // The bounds of a map's size in pixels that an area accepts.
    static constexpr std::int32_t MinWorldWidth = 512;
    static constexpr std::int32_t MinWorldHeight = 384;
    static constexpr std::int32_t MaxWorldWidth = 5120;
    static constexpr std::int32_t MaxWorldHeight = 3840;

    struct TileReplacement {
        std::uint16_t oldTile = 0;
        std::uint16_t newTile = 0;
        friend bool operator==(const TileReplacement&, const TileReplacement&) = default;
    };

    AreaView() = default;
    AreaView(std::int32_t width, std::int32_t height) : worldWidth(width), worldHeight(height) {}

    // The map's size in pixels (64 a tile).
    std::int32_t worldWidth = 0;
    std::int32_t worldHeight = 0;
    // Set to 1 by the visibility map when it reveals cells of the current
    // area while the sound listener has no position yet.
    std::int32_t listenerFlag = 1;

    // The swaps asked of ReplaceTile, oldest first.
    std::vector<TileReplacement> replacedTiles;

    // ---- What activation and the day's ambience use of the view.
    // PROVISIONAL: the day and night tiles and their cross-fades come with
    // the area view itself; until then the steps are counted and the last
    // fade kept.
    // Bit of the area type flags the view keeps: the map has day and night tiles.
    static constexpr std::uint16_t DayNightTilesFlag = 0x02;
    static constexpr std::uint8_t IdleScrollMode = 0;

    void Activate() { ++activations; }
    void UseDayTiles() { ++dayTileSwitches; }
    void UseNightTiles() { ++nightTileSwitches; }
    void PrepareDawn() { ++dawnPreparations; }
    void PrepareDusk() { ++duskPreparations; }
    void FadeToDay(std::uint8_t level, std::uint8_t fadeFlag) {
        lastFadeLevel = level;
        lastFadeFlag = fadeFlag;
        ++dayFades;
    }
    void FadeToNight(std::uint8_t level, std::uint8_t fadeFlag) {
        lastFadeLevel = level;
        lastFadeFlag = fadeFlag;
        ++nightFades;
    }

    // The view's back pointer to its area (set by the area's constructor).
    Area* area = nullptr;
    // The screen rectangle of the view (right and bottom exclusive).
    platform::Rect viewport{64, 6, 576, 390};
    // The world point at the viewport's top-left corner.
    platform::Point viewPosition{0, 0};
    // The area type flags the view keeps from its area.
    std::uint16_t areaTypeFlags = 0;
    std::uint8_t scrollMode = IdleScrollMode;
    std::int32_t redrawRequest = 0;

    std::int32_t activations = 0;
    std::int32_t dayTileSwitches = 0;
    std::int32_t nightTileSwitches = 0;
    std::int32_t dawnPreparations = 0;
    std::int32_t duskPreparations = 0;
    std::int32_t dayFades = 0;
    std::int32_t nightFades = 0;
    std::uint8_t lastFadeLevel = 0;
    std::uint8_t lastFadeFlag = 0;
    // ---- End of the activation block.

    // ---- The tile layers: binding the map, paging, preloading and drawing the
    // tiles (area_view_paging.cpp, area_view_tiles.cpp).
    //
    // Threads: binding and unbinding run in the area's loading and teardown;
    // paging, preloading and the weather's state on the game thread; the tile
    // draw, the per-cell draw and the door tiles' swaps on the drawing thread.
    // The layers and the shared tile cache have no lock, so every one of these
    // takes `lock` (below the area's object-list lock, above the visibility
    // map's lock and the surface locks).
    static constexpr std::int32_t LayerCount = 5;
    static constexpr std::int32_t TilePixels = 64;
    // The door-state bits that make a cell show its alternate tile.
    static constexpr std::uint16_t AlternateTileMask = 2;
    // Appended to an overlay's tile-set name to name its rain variant.
    static constexpr const char* RainTileSetSuffix = "R";
    // Area flags the tiles read: overlays with rain variants, a night map.
    static constexpr std::uint16_t WeatherTilesFlag = 0x04;
    static constexpr std::uint16_t NightMapFlag = 0x40;
    // The day-night selector of a night map.
    static constexpr std::uint8_t NightMapSelector = 2;
    // Game ticks a frame of an animated tile cell is shown.
    static constexpr std::uint32_t TileFrameTicks = 1;
    // The first pixel of a tile set's pictures that shows what lies under a
    // base tile drawn over an overlay (palette colour pure green).
    static constexpr std::uint32_t TileSeeThroughColour = 0x00FF00;

    ~AreaView();

    // Binds the map: the size from overlay 0, a layer per overlay from its tile
    // set (and rain variant). 0 for a null WED, one whose demand fails, or one
    // without overlays.
    [[nodiscard]] int LoadTileLayers(WedFile* map, std::uint16_t areaFlagsWord,
                                     std::uint8_t dayNightSelector);
    int SetTileCache(TileCache* cache);
    // 0 when no map is bound; else unbinds it and answers 1.
    int Unload();
    // Answers the number of tiles it touched.
    std::int32_t PreloadTiles();
    // Makes the tiles of the cells (clamped to the map) the referenced ones; 1.
    int PageTiles(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    int ReleasePagedTiles();
    int FlushPendingCells(std::uint8_t flag);
    void FlushScrollStrips(std::uint8_t flag);
    // Draws the five layers into the viewport of the surface, each tile with
    // its fog key, black where the viewport shows no map; 0 for a null surface.
    int DrawTiles(VideoSurface* frame, std::int32_t value, std::uint8_t mode, VisibilityMap* visibility);
    // Renders the cell's cached tiles that are not drawn ahead of the next draw.
    void DrawTileCell(std::int32_t column, std::int32_t row, std::uint8_t flag);
    // Swaps the tile references of the view from the old tile index to the
    // new one (a door's cell changing its state).
    void ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile);

    // The overlay (1 to 4) a tile cell's overlay mask names, 0 for none.
    static std::int32_t OverlayOfMask(std::uint8_t mask);
    TileLayer* GetLayer(std::int32_t index) const {
        return index >= 0 && index < LayerCount ? layers[static_cast<std::size_t>(index)].get() : nullptr;
    }

    std::array<std::unique_ptr<TileLayer>, LayerCount> layers;
    WedFile* wed = nullptr;
    TileCache* tileCache = nullptr;
    std::int32_t loaded = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // Inclusive cell rectangles; all -1 when empty.
    platform::Rect pagedRect{-1, -1, -1, -1};
    platform::Rect pendingRect{-1, -1, -1, -1};
    std::uint8_t exitFlushFlag = 0;
    // Whether the WED demand of LoadTileLayers was granted (Unload releases only then).
    bool wedDemanded = false;
    // The visibility map of the last tile draw (the per-cell draw takes its keys).
    VisibilityMap* tileVisibility = nullptr;

    // PROVISIONAL: members of the view's scrolling and drawing state that the
    // tile code reads; the view's own block holds them once it is built.
    mutable platform::CriticalSection lock;
    std::int32_t drawOriginX = 0;
    std::int32_t drawOriginY = 0;
    std::int32_t scrollDirection = 0;
    std::int32_t rainOn = 0;
    VideoSurface* surface = nullptr;

private:
    // Binding.
    void BuildLayer(std::int32_t index, const ResourceName& setName);
    // The references of one base cell, added or released.
    void ReferenceCell(std::int32_t column, std::int32_t row, bool add);
    // Draws one base cell at its screen square.
    void DrawCell(std::int32_t column, std::int32_t row, const platform::Rect& clip, std::uint8_t mode,
                  std::uint32_t flags, std::uint32_t gameTime, VisibilityMap* visibility);
    // The tile a cell of an overlay shows at the game time, or -1.
    std::int32_t FrameTile(std::uint32_t overlay, const WedTileCell& cell, std::uint32_t gameTime) const;
    // Fills the viewport's parts beyond the map black.
    void FillBeyondMap(const platform::Rect& clip);
    // ---- End of the tile layers block.
};

}  // namespace wf
