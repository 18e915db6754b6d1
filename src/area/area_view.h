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
};

}  // namespace wf
