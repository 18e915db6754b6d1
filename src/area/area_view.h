#pragma once
// The tile-map display of an area.
//
// PROVISIONAL: only what activation and the day's ambience use of the view.
// The tile layers, scrolling and drawing come with the area view itself;
// until then the day and night steps are counted and the last fade kept.
#include <cstdint>

#include "platform/rect.h"

namespace wf {

class Area;

class AreaView {
public:
    // Bit of the area type flags the view keeps: the map has day and night tiles.
    static constexpr std::uint16_t DayNightTilesFlag = 0x02;
    static constexpr std::uint8_t IdleScrollMode = 0;

    // ---- Activation and the day's ambience (provisional stand-ins).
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
    void GetViewPosition(std::int32_t& x, std::int32_t& y) const {
        x = viewPosition.x;
        y = viewPosition.y;
    }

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
};

}  // namespace wf
