#pragma once
// The screen modes: the width setting chooses one of six modes, which fixes
// the screen size, the layout rectangles of the area view and the centred
// panel, the four strips that frame the centred base-size interface, the
// double-size flags and the number of screen tiles to keep cached.
//
// The globals are set once while the application is built (main thread,
// before any other thread) and only read afterwards, except where other
// code writes into the rectangles.
#include <array>
#include <cstdint>
#include <string>

#include "platform/rect.h"

namespace wf {

// One of the four strips around the centred base-size picture.
struct BorderStrip {
    std::int32_t id = 0;  // -5 left, -4 right, -3 top, -2 bottom
    std::int16_t x = 0;   // logical pixels
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint16_t visible = 0;
    std::uint16_t unused = 0;
    char pictureName[8] = {};  // not terminated when all eight are used
    std::uint32_t unused2 = 0;
};

struct ScreenMode {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t logicalWidth = 0;
    std::int32_t logicalHeight = 0;
    bool doubleSize = false;
    std::array<platform::Rect, 6> viewports{};
    platform::Rect centredPanel;
    platform::Rect screenRect;
    std::uint16_t tileBudget = 0;
    std::string tag;
    std::array<BorderStrip, 4> strips{};
};

// The mode a width setting selects: 800, 1024, 1280, 1600 and 2048 their
// own modes, any other width the base mode of 640 x 480.
ScreenMode ComputeScreenMode(std::int32_t widthSetting);

// The globals of the chosen mode.
extern std::uint16_t ScreenWidth;
extern std::uint16_t ScreenHeight;
extern platform::Rect ScreenRect;
extern platform::Rect ViewportRect1;
extern platform::Rect ViewportRect2;
extern platform::Rect ViewportRect3;
extern platform::Rect ViewportRect4;
extern platform::Rect ViewportRect5;
extern platform::Rect ViewportRect6;
extern platform::Rect CentredPanelRect;
extern std::uint16_t ScreenTileBudget;
extern std::string ScreenModeTag;

// Sets the globals from a mode.
void ApplyScreenMode(const ScreenMode& mode);

}  // namespace wf
