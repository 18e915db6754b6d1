/*
 * Checks the screen layout computed for a width setting against a table of expected sizes,
 * rectangles and border strips, then checks that applying a mode fills the globals. The table test
 * runs each row through ComputeScreenMode and compares the fields one by one. Computing returns a
 * value, while ApplyScreenMode writes shared globals, so only the last test depends on the order
 * of its calls.
 */
#include "core/screen_modes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace wf {
namespace {

struct ModeCase {
    // The value passed in, which need not be a supported width: 0 and 1366 both fall back to 640 x
    // 480.
    std::int32_t setting;
    std::uint16_t width;
    std::uint16_t height;
    // Set from 1280 up. The side margins and the distances of the viewport bottoms from the
    // screen's lower edge are then doubled: 480 - 390 = 90 becomes 960 - 780 = 180.
    bool doubleSize;
    std::int32_t left;
    std::int32_t right;
    std::int32_t bottoms[6];
    // Stays 512 x 384 in each row, even with double size.
    platform::Rect centred;
    // Counted in real pixels. For 640 x 480 it is (10 + 1) x (8 + 1) = 99, and 99 x 3 / 2 gives
    // 148 in whole numbers.
    std::uint16_t tileBudget;
    std::int16_t stripX;  // mx: the width of the side strips
    std::int16_t stripY;  // my: the height of the top and bottom strips
    // Half the real height when the size is doubled, so 1600 x 1200 gives 600 and strips of (800 -
    // 640) / 2 = 80 and (600 - 480) / 2 = 60.
    std::int16_t logicalHeight;
};

// The tile budget is ((W + 63) / 64 + 1) x ((H + 63) / 64 + 1) x 3 / 2.
const ModeCase Cases[] = {
    {640, 640, 480, false, 64, 576, {390, 198, 326, 341, 370, 234}, {64, 6, 576, 390}, 148, 0, 0, 480},
    {0, 640, 480, false, 64, 576, {390, 198, 326, 341, 370, 234}, {64, 6, 576, 390}, 148, 0, 0, 480},
    {1366, 640, 480, false, 64, 576, {390, 198, 326, 341, 370, 234}, {64, 6, 576, 390}, 148, 0, 0, 480},
    {800, 800, 600, false, 64, 736, {510, 318, 446, 461, 490, 354}, {144, 66, 656, 450}, 231, 80, 60, 600},
    {1024,
     1024,
     768,
     false,
     64,
     960,
     {678, 486, 614, 629, 658, 522},
     {256, 150, 768, 534},
     331,
     192,
     144,
     768},
    {1280, 1280, 960, true, 128, 1152, {780, 396, 652, 682, 740, 468}, {384, 246, 896, 630}, 504, 0, 0, 480},
    {1600,
     1600,
     1200,
     true,
     128,
     1472,
     {1020, 636, 892, 922, 980, 708},
     {544, 366, 1056, 750},
     780,
     80,
     60,
     600},
    {2048,
     2048,
     1536,
     true,
     128,
     1920,
     {1356, 972, 1228, 1258, 1316, 1044},
     {768, 534, 1280, 918},
     1237,
     192,
     144,
     768},
};

TEST(ScreenModes, TableOfModes) {
    for (const ModeCase& c : Cases) {
        SCOPED_TRACE(c.setting);
        const ScreenMode mode = ComputeScreenMode(c.setting);
        EXPECT_EQ(mode.width, c.width);
        EXPECT_EQ(mode.height, c.height);
        EXPECT_EQ(mode.doubleSize, c.doubleSize);
        EXPECT_EQ(mode.screenRect, (platform::Rect{0, 0, c.width, c.height}));
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(mode.viewports[static_cast<std::size_t>(k)],
                      (platform::Rect{c.left, 0, c.right, c.bottoms[k]}))
                << "viewport " << k + 1;
        }
        EXPECT_EQ(mode.centredPanel, c.centred);
        EXPECT_EQ(mode.tileBudget, c.tileBudget);
        EXPECT_LE(mode.tag.size(), 3u);

        const std::int16_t mx = c.stripX;
        const std::int16_t my = c.stripY;
        const std::int16_t hl = c.logicalHeight;
        // The strips frame a 640 x 480 area. For 800 x 600 the right one starts at 640 + 80 = 720
        // and the bottom one at 480 + 60 = 540. The casts are needed because the sums are of type
        // int, which a braced list does not narrow silently.
        const BorderStrip expected[4] = {
            {-5, 0, 0, mx, hl, 1, 0, {}, 0},
            {-4, static_cast<std::int16_t>(640 + mx), 0, mx, hl, 1, 0, {}, 0},
            {-3, mx, 0, 640, my, 1, 0, {}, 0},
            {-2, mx, static_cast<std::int16_t>(480 + my), 640, my, 1, 0, {}, 0},
        };
        for (int i = 0; i < 4; ++i) {
            const BorderStrip& strip = mode.strips[static_cast<std::size_t>(i)];
            SCOPED_TRACE(i);
            EXPECT_EQ(strip.id, expected[i].id);
            EXPECT_EQ(strip.x, expected[i].x);
            EXPECT_EQ(strip.y, expected[i].y);
            EXPECT_EQ(strip.width, expected[i].width);
            EXPECT_EQ(strip.height, expected[i].height);
            // Holds even where the strips have no width or height, as at 640.
            EXPECT_EQ(strip.visible, 1);
            EXPECT_NE(strip.pictureName[0], '\0');
        }
    }
}

TEST(ScreenModes, EachModeHasItsOwnTagAndPictures) {
    std::string tags;
    for (const std::int32_t width : {640, 800, 1024, 1280, 1600, 2048}) {
        const ScreenMode mode = ComputeScreenMode(width);
        // The closing ';' keeps a tag from matching the start of a longer one already collected.
        EXPECT_EQ(tags.find(mode.tag + ";"), std::string::npos) << width;
        tags += mode.tag + ";";
        EXPECT_NE(std::memcmp(mode.strips[0].pictureName, mode.strips[1].pictureName, 8), 0);
    }
}

TEST(ScreenModes, ApplySetsTheGlobals) {
    ApplyScreenMode(ComputeScreenMode(1024));
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    EXPECT_EQ(ViewportRect6, (platform::Rect{64, 0, 960, 522}));
    EXPECT_EQ(CentredPanelRect, (platform::Rect{256, 150, 768, 534}));
    EXPECT_EQ(ScreenTileBudget, 331);
    // A second mode shows that earlier values are overwritten, and leaves the globals at 640 x 480
    // for whatever runs next in the process.
    ApplyScreenMode(ComputeScreenMode(640));
    EXPECT_EQ(ScreenRect, (platform::Rect{0, 0, 640, 480}));
}

}  // namespace
}  // namespace wf
