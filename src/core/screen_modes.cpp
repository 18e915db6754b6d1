/*
 * Turns the width setting into a complete screen layout and then publishes that layout to the rest
 * of the program. ComputeScreenMode only calculates: it picks a table row, derives rectangles,
 * border strips and tile budget from it, and returns them by value. ApplyScreenMode copies the
 * screen size, rectangles, budget and tag into the globals; the logical size, the double-size flag
 * and the strips stay in the ScreenMode, so a caller that needs them has to keep it.
 */
#include "core/screen_modes.h"

#include <algorithm>
#include <cstring>

namespace wf {

std::uint16_t ScreenWidth = 640;
std::uint16_t ScreenHeight = 480;
platform::Rect ScreenRect{0, 0, 640, 480};
platform::Rect ViewportRect1;
platform::Rect ViewportRect2;
platform::Rect ViewportRect3;
platform::Rect ViewportRect4;
platform::Rect ViewportRect5;
platform::Rect ViewportRect6;
platform::Rect CentredPanelRect;
std::uint16_t ScreenTileBudget = 0;
std::string ScreenModeTag;

namespace {

constexpr std::int32_t BaseWidth = 640;
constexpr std::int32_t BaseHeight = 480;

struct ModeRow {
    std::int32_t width;
    std::int32_t height;
    std::int32_t logicalWidth;
    std::int32_t logicalHeight;
    bool doubleSize;
    const char* tag;
    const char* pictures[4];  // left, right, top, bottom
};

// In a double-size row the width and height are exactly twice the logical ones; the viewport
// arithmetic scales by 2 on that ground.
constexpr ModeRow Modes[] = {
    {800, 600, 800, 600, false, "800", {"BORD08L", "BORD08R", "BORD08T", "BORD08B"}},
    {1024, 768, 1024, 768, false, "102", {"BORD10L", "BORD10R", "BORD10T", "BORD10B"}},
    {1280, 960, 640, 480, true, "128", {"BORD12L", "BORD12R", "BORD12T", "BORD12B"}},
    {1600, 1200, 800, 600, true, "160", {"BORD16L", "BORD16R", "BORD16T", "BORD16B"}},
    {2048, 1536, 1024, 768, true, "204", {"BORD20L", "BORD20R", "BORD20T", "BORD20B"}},
};
constexpr ModeRow BaseMode{
    BaseWidth, BaseHeight, BaseWidth, BaseHeight, false, "640", {"BORD06L", "BORD06R", "BORD06T", "BORD06B"}};

// The bottoms of the six viewports in the base mode.
constexpr std::int32_t ViewportBottoms[6] = {390, 198, 326, 341, 370, 234};

}  // namespace

ScreenMode ComputeScreenMode(std::int32_t widthSetting) {
    const ModeRow* row = &BaseMode;
    for (const ModeRow& candidate : Modes) {
        if (candidate.width == widthSetting) {
            row = &candidate;
        }
    }
    ScreenMode mode;
    mode.width = static_cast<std::uint16_t>(row->width);
    mode.height = static_cast<std::uint16_t>(row->height);
    mode.logicalWidth = row->logicalWidth;
    mode.logicalHeight = row->logicalHeight;
    mode.doubleSize = row->doubleSize;
    const std::int32_t scale = row->doubleSize ? 2 : 1;
    const std::int32_t wl = row->logicalWidth;
    const std::int32_t hl = row->logicalHeight;
    // The side margin of 64 and the bottoms are logical pixels, scaled last. At 1600 the logical
    // size is 800 x 600 and the scale 2, so the first viewport is {128, 0, 1472, (390 + 600 - 480)
    // * 2 = 1020}.
    for (std::size_t k = 0; k < mode.viewports.size(); ++k) {
        mode.viewports[k] =
            platform::Rect{64 * scale, 0, (wl - 64) * scale, (ViewportBottoms[k] + hl - 480) * scale};
    }
    const std::int32_t dx = (row->width - BaseWidth) / 2;
    const std::int32_t dy = (row->height - BaseHeight) / 2;
    // Only moved, never scaled: the panel stays 512 x 384. At 800 x 600 the shifts are 80 and 60,
    // giving {144, 66, 656, 450}.
    mode.centredPanel = platform::Rect{64 + dx, 6 + dy, 576 + dx, 390 + dy};
    mode.screenRect = platform::Rect{0, 0, row->width, row->height};
    mode.tag = row->tag;
    for (std::size_t i = 0; i < mode.strips.size(); ++i) {
        const char* name = row->pictures[i];
        std::memcpy(mode.strips[i].pictureName, name, std::min<std::size_t>(std::strlen(name), 8));
    }
    const platform::Rect& r = mode.screenRect;
    // Partial tiles round up and one more is added per axis, then half the total again. At 640 x
    // 480 that is 11 * 9 = 99, so 148; the largest mode gives 1237, which fits 16 bits.
    const std::int32_t tiles = ((r.right - r.left + 63) / 64 + 1) * ((r.bottom - r.top + 63) / 64 + 1);
    mode.tileBudget = static_cast<std::uint16_t>(tiles * 3 / 2);

    const auto mx = static_cast<std::int16_t>((wl - BaseWidth) / 2);
    const auto my = static_cast<std::int16_t>((hl - BaseHeight) / 2);
    const auto hl16 = static_cast<std::int16_t>(hl);
    const auto base16 = static_cast<std::int16_t>(BaseWidth);
    auto fill = [&](BorderStrip& strip, std::int32_t id, std::int16_t x, std::int16_t y, std::int16_t width,
                    std::int16_t height) {
        strip.id = id;
        strip.x = x;
        strip.y = y;
        strip.width = width;
        strip.height = height;
        strip.visible = 1;
    };
    // The side strips take the full logical height and the other two only the middle 640, so
    // corners never overlap. With a logical size of 640 x 480 the margins are 0 and the strips are
    // empty, though still marked visible.
    fill(mode.strips[0], -5, 0, 0, mx, hl16);
    fill(mode.strips[1], -4, static_cast<std::int16_t>(BaseWidth + mx), 0, mx, hl16);
    fill(mode.strips[2], -3, mx, 0, base16, my);
    fill(mode.strips[3], -2, mx, static_cast<std::int16_t>(BaseHeight + my), base16, my);
    return mode;
}

void ApplyScreenMode(const ScreenMode& mode) {
    ScreenWidth = mode.width;
    ScreenHeight = mode.height;
    ScreenRect = mode.screenRect;
    ViewportRect1 = mode.viewports[0];
    ViewportRect2 = mode.viewports[1];
    ViewportRect3 = mode.viewports[2];
    ViewportRect4 = mode.viewports[3];
    ViewportRect5 = mode.viewports[4];
    ViewportRect6 = mode.viewports[5];
    CentredPanelRect = mode.centredPanel;
    ScreenTileBudget = mode.tileBudget;
    ScreenModeTag = mode.tag;
}

}  // namespace wf
