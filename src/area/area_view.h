#pragma once
// The tile-map display of an area.
//
// PROVISIONAL: only the world size, the listener flag and a recording
// ReplaceTile. The tile layers, paging, drawing services and scrolling come
// with the area view itself; until then ReplaceTile keeps each swap it is
// asked for (in order) so that the door tiles can be watched, and reports
// that no tile reference was changed.
#include <cstdint>
#include <vector>

#include "platform/rect.h"

namespace wf {

class Area;
class SearchMap;
class TileCache;
class VideoSurface;
class VisibilityMap;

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

    // Swaps the tile references of the view from the old tile index to the
    // new one (a door's cell changing its state).
    void ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile);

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

    // ---- What the area's light maps and update step use of the view.
    // PROVISIONAL: the view's per-update scrolling and its day and night
    // light values come with the view itself; until then the scrolling
    // step is counted and the light values stay as set.
    void UpdateScroll() { ++scrollUpdates; }
    std::int32_t scrollUpdates = 0;
    // Bit of `lightFlags`: the light-map selection byte chooses the maps.
    static constexpr std::uint32_t UseLightMapSelection = 0x40;
    static constexpr std::uint8_t DayLightMapBit = 0x01;
    static constexpr std::uint8_t NightLightMapBit = 0x02;
    std::uint32_t lightFlags = 0;
    std::uint8_t lightMapSelection = DayLightMapBit;
    // The weight of the day map when both maps apply (0..255).
    std::uint8_t nightMixLevel = 255;
    // ---- End of the light-map block.
    // ---- What the area's pointer input and drawing use of the view.
    // The world point at the viewport's top-left corner.
    void GetViewPosition(std::int32_t& x, std::int32_t& y) const {
        x = viewPosition.x;
        y = viewPosition.y;
    }
    // The view position plus the screen point's offset from the viewport's
    // origin.
    void ScreenToWorld(platform::Point& out, const platform::Point& screen) const {
        out = {viewPosition.x + screen.x - viewport.left, viewPosition.y + screen.y - viewport.top};
    }
    // PROVISIONAL: the position is taken as asked; clamping to the map and
    // the redraw come with the area view itself.
    void SetViewPosition(std::int32_t x, std::int32_t y, std::int32_t /*flag*/) { viewPosition = {x, y}; }
    // The status DrawTiles answers when nothing could be drawn this frame.
    static constexpr std::int32_t TilesDrawn = 0;
    static constexpr std::int32_t TilesNotDrawn = 1;
    // PROVISIONAL: the tile layers, overlays and shapes are drawn by the
    // area view itself; until then each call is counted with its last
    // arguments, and DrawTiles answers `tileDrawStatus`.
    std::int32_t DrawTiles(VideoSurface& /*surface*/, std::int32_t /*drawArgument*/, std::int32_t scrollCode,
                           VisibilityMap* /*map*/) {
        ++tileDraws;
        lastScrollCode = scrollCode;
        return tileDrawStatus;
    }
    void DrawOverlays(VideoSurface& /*surface*/, std::int32_t /*drawArgument*/, SearchMap* /*map*/) {
        ++overlayDraws;
    }
    void DrawRectangle(const platform::Rect& rect, std::int32_t colour, std::int32_t /*flag*/) {
        ++rectangleDraws;
        lastRectangle = rect;
        lastShapeColour = colour;
    }
    void DrawEllipse(const platform::Point& centre, const platform::Point& radii, std::int32_t colour) {
        ++ellipseDraws;
        lastEllipseCentre = centre;
        lastEllipseRadii = radii;
        lastShapeColour = colour;
    }
    // Level 255 draws nothing, 0 covers the viewport completely.
    void FillViewport(VideoSurface& /*surface*/, std::int32_t /*drawArgument*/, std::int32_t colour,
                      std::int32_t level) {
        ++viewportFills;
        lastFillColour = colour;
        lastFillLevel = level;
    }
    // The World's tile cache (null: none).
    TileCache* tileCache = nullptr;
    std::int32_t tileDrawStatus = TilesDrawn;
    std::int32_t tileDraws = 0;
    std::int32_t lastScrollCode = -1;
    std::int32_t overlayDraws = 0;
    std::int32_t rectangleDraws = 0;
    platform::Rect lastRectangle;
    std::int32_t ellipseDraws = 0;
    platform::Point lastEllipseCentre{-1, -1};
    platform::Point lastEllipseRadii{0, 0};
    std::int32_t lastShapeColour = 0;
    std::int32_t viewportFills = 0;
    std::int32_t lastFillColour = 0;
    std::int32_t lastFillLevel = -1;
    // ---- End of the pointer input and drawing block.
};

}  // namespace wf
