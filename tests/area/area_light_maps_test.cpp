// The area's height and light maps: the height offset of a point with its
// clamps, the marks of cell pairs and their bounds, and the tint
// interpolated from the day and night light maps.
#include "area/area_light_maps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "area_runtime_test_support.h"
#include "authoring/bmp_file_writer.h"

namespace wf::test {
using namespace authoring;
namespace {

// 4 x 3 cells: 64 x 36 pixels.
constexpr std::int32_t Columns = 4;
constexpr std::int32_t Rows = 3;

// Each test starts from an open area with no height or light map bound, so a test that calls no
// helper sees the answer for a missing map.
class LightMapTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea(std::vector<std::string>(Rows, std::string(Columns, '.')));
    }
    // An 8-bit bitmap whose palette index is the height of the cell.
    void WriteHeights(const std::vector<std::uint8_t>& heights) {
        BmpPicture layout;
        layout.width = Columns;
        layout.height = Rows;
        layout.bitsPerPixel = 8;
        layout.palette.assign(256, 0);
        // One index for each cell, row by row from the top, so the vector must hold Columns * Rows
        // = 12 values. The palette stays all zero because only the index carries the height.
        layout.indices = heights;
        Bind(TheArea().heightMap, "HEIGHTS", WriteBmp(layout));
    }
    void WriteColours(Bitmap& map, const char* name, const std::vector<Colour>& colours) {
        BmpPicture layout;
        layout.width = Columns;
        layout.height = Rows;
        layout.bitsPerPixel = 24;
        layout.colours = colours;
        Bind(map, name, WriteBmp(layout));
    }
    void Bind(Bitmap& map, const char* name, const std::vector<std::uint8_t>& bytes) {
        folder_.Write(name, ResourceType::SearchMap, bytes);
        // The index is refreshed after the file is written and before the name is set, so that the
        // lookup finds the new resource. A failed ASSERT_TRUE below leaves only this function: the
        // test runs on with the failure recorded.
        app_.App().resourceManager.GetIndex().Refresh();
        map.SetResource(ResourceName(name), 1, 1);
        ASSERT_TRUE(map.HasPicture()) << name;
    }
    // The trailing () zeroes the array, so no cell starts out marked.
    void AllocateMarks() { TheArea().heightMarks.reset(new std::uint8_t[Columns * Rows]()); }
};

// The ground line is 8 and the result stays within -7 to 7: height 0 gives 8, cut to 7, and height
// 15 gives -7. A mark takes off another 7 for a sorted object, so height 4 gives 4 - 7 = -3, while
// -7 - 7 is held at -7.
TEST_F(LightMapTest, TheHeightOffsetIsTheGroundLineLessTheHeightClampedAndLoweredByAMark) {
    // Row 0: 0, 8, 15, 4; rows 1 and 2: 8.
    WriteHeights({0, 8, 15, 4, 8, 8, 8, 8, 8, 8, 8, 8});
    AllocateMarks();
    Area& area = TheArea();
    struct Case {
        const char* name;
        platform::Point point;
        std::uint8_t listKind;
        bool marked;
        std::int32_t expected;
    };
    // Cells are 16 x 12 pixels, so x = 5, 20, 40 and 50 fall in columns 0 to 3. At x = 64 the
    // division gives column 4, which is taken back to column 3 with its height 4; x = 65 is
    // outside and answers 0.
    const Case cases[] = {
        {"height 0 clamps to +7", {5, 5}, SortedListKind, false, 7},
        {"ground line", {20, 5}, SortedListKind, false, 0},
        {"height 15", {40, 5}, SortedListKind, false, -7},
        {"height 4", {50, 5}, GroundListKind, false, 4},
        {"a mark lowers a sorted object", {50, 5}, SortedListKind, true, -3},
        {"a mark never below -7", {40, 5}, SortedListKind, true, -7},
        {"a mark leaves the ground list alone", {50, 5}, GroundListKind, true, 4},
        {"the overlay list is never lifted", {5, 5}, OverlayListKind, false, 0},
        {"the right edge takes the last cell", {64, 5}, GroundListKind, false, 4},
        {"the bottom edge takes the last row", {0, 36}, GroundListKind, false, 0},
        {"one pixel beyond the right edge", {65, 5}, GroundListKind, false, 0},
        {"left of the area", {-1, 5}, GroundListKind, false, 0},
        {"below the area", {5, 37}, GroundListKind, false, 0},
    };
    for (const Case& c : cases) {
        // The cases share one area, so a mark left by an earlier case would lower later ones.
        std::memset(area.heightMarks.get(), 0, Columns * Rows);
        if (c.marked) {
            area.SetHeightMark(c.point);
        }
        EXPECT_EQ(area.LightLevelAt(c.point, c.listKind), c.expected) << c.name;
    }
}

TEST_F(LightMapTest, WithoutAHeightMapEveryOffsetIsZero) {
    EXPECT_EQ(TheArea().LightLevelAt({5, 5}, SortedListKind), 0);
}

// A mark is set or not, rather than counted: the second set leaves 16, not 32, and the second
// clear leaves 0, where a plain subtraction would wrap the byte to 240.
TEST_F(LightMapTest, MarksAddAndTakeSixteenOnceAndPointsOutsideChangeNothing) {
    AllocateMarks();
    Area& area = TheArea();
    // Cells (2, 0) and (3, 0) share byte 1.
    area.SetHeightMark({35, 5});
    area.SetHeightMark({50, 5});
    EXPECT_EQ(area.heightMarks[1], HeightMarkStep);
    area.ClearHeightMark({35, 5});
    EXPECT_EQ(area.heightMarks[1], 0);
    area.ClearHeightMark({35, 5});
    EXPECT_EQ(area.heightMarks[1], 0);
    const std::vector<std::uint8_t> before(area.heightMarks.get(), area.heightMarks.get() + Columns * Rows);
    for (const platform::Point outside : {platform::Point{-20, 5}, platform::Point{64, 5},
                                          platform::Point{5, 36}, platform::Point{5000, 5000}}) {
        area.SetHeightMark(outside);
        area.ClearHeightMark(outside);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(area.heightMarks.get(), area.heightMarks.get() + Columns * Rows),
              before);
    area.heightMarks.reset();
    area.SetHeightMark({5, 5});  // no marks: nothing to change
}

// Colours sit at the top left corners of the cells and blend towards the next column and row. At
// {8, 6} the four cells count a quarter each, and each channel is 160 in two of them: 320 / 4 = 80
// = 0x50.
TEST_F(LightMapTest, TheTintInterpolatesTheCornerColoursWithTheBytesReversed) {
    // Cell (0, 0) red-ish, (1, 0) green, (0, 1) blue, (1, 1) white; the
    // rest black.
    std::vector<Colour> colours(Columns * Rows, MakeColour(0, 0, 0));
    colours[0] = MakeColour(160, 0, 0);
    colours[1] = MakeColour(0, 160, 0);
    colours[Columns] = MakeColour(0, 0, 160);
    colours[Columns + 1] = MakeColour(160, 160, 160);
    // Column 3 is the last, so x = 56, half way through it, has no right neighbour. Blending with
    // black there would halve the colour to 0x050A0F.
    colours[Columns - 1] = MakeColour(10, 20, 30);
    WriteColours(TheArea().lightMap, "LIGHT", colours);
    Area& area = TheArea();
    EXPECT_EQ(area.TintAt({0, 0}, SortedListKind), 0xA00000u) << "a cell corner is its colour, red high";
    EXPECT_EQ(area.TintAt({8, 0}, SortedListKind), 0x505000u) << "half way to the right neighbour";
    EXPECT_EQ(area.TintAt({8, 6}, SortedListKind), 0x505050u) << "the middle of four";
    EXPECT_EQ(area.TintAt({56, 0}, SortedListKind), 0x0A141Eu)
        << "beyond the right edge the cell's own colour";
    EXPECT_EQ(area.TintAt({0, 0}, OverlayListKind), WhiteTint);
}

// The expected mixes follow day * mix / 256 plus night * (255 - mix) / 256, rounded down. The
// weights add up to 255 of 256, so even a full mix turns 200 into 199 (0xC7) and 100 into 99
// (0x63). A single selected map is used as it is, whatever the mix level.
TEST_F(LightMapTest, TheNightMapReplacesOrMixesWithTheDayMapByTheViewsSelection) {
    Area& area = TheArea();
    WriteColours(area.lightMap, "DAYLIGHT", std::vector<Colour>(Columns * Rows, MakeColour(200, 100, 0)));
    area.nightLightMap = std::make_unique<Bitmap>();
    WriteColours(*area.nightLightMap, "NIGHTLIT",
                 std::vector<Colour>(Columns * Rows, MakeColour(0, 100, 200)));
    area.view.lightFlags = AreaView::UseLightMapSelection;
    struct Case {
        const char* name;
        std::uint8_t selection;
        std::uint8_t mix;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"day only", AreaView::DayLightMapBit, 0, 0xC86400},
        {"night only", AreaView::NightLightMapBit, 255, 0x0064C8},
        {"both, mix 255: almost the day", AreaView::DayLightMapBit | AreaView::NightLightMapBit, 255,
         0xC76300},
        {"both, mix 0: the night", AreaView::DayLightMapBit | AreaView::NightLightMapBit, 0, 0x0063C7},
        {"neither", 0, 0, WhiteTint},
    };
    for (const Case& c : cases) {
        area.view.lightMapSelection = c.selection;
        area.view.nightMixLevel = c.mix;
        EXPECT_EQ(area.TintAt({20, 20}, SortedListKind), c.expected) << c.name;
    }
    // The day map is still bound but not selected, so it does not step in for the missing night
    // map.
    area.nightLightMap.reset();
    area.view.lightMapSelection = AreaView::NightLightMapBit;
    EXPECT_EQ(area.TintAt({20, 20}, SortedListKind), WhiteTint) << "the night map missing";
}

TEST_F(LightMapTest, TheAreasDayAndNightLightChooseTheMaps) {
    Area& area = TheArea();
    WriteColours(area.lightMap, "DAYLIGHT", std::vector<Colour>(Columns * Rows, MakeColour(200, 100, 0)));
    area.nightLightMap = std::make_unique<Bitmap>();
    WriteColours(*area.nightLightMap, "NIGHTLIT",
                 std::vector<Colour>(Columns * Rows, MakeColour(0, 100, 200)));
    AreaView& view = area.view;
    EXPECT_EQ(area.TintAt({20, 20}, SortedListKind), 0xC86400u) << "before any light: the day map";
    view.areaFlags = AreaView::DayNightTilesFlag;
    struct Case {
        const char* name;
        void (*step)(AreaView&);
        std::uint32_t expected;
    };
    // The steps run in order on one view, each starting from the state the last one left. Night
    // alone is 0x0064C8, but PrepareDawn mixes both maps at level 0 and gives 0x0063C7. Half way,
    // red is 200 * 128 / 256 = 100 and blue 200 * 127 / 256 = 99.
    const Case cases[] = {
        {"night", [](AreaView& v) { v.SetNightLight(); }, 0x0064C8},
        {"before dawn: still the night", [](AreaView& v) { v.PrepareDawn(); }, 0x0063C7},
        {"dawn half way", [](AreaView& v) { v.FadeToDay(128, 0); }, 0x646363},
        {"day", [](AreaView& v) { v.SetDayLight(); }, 0xC86400},
        {"before dusk: still the day", [](AreaView& v) { v.PrepareDusk(); }, 0xC76300},
        {"dusk at its end", [](AreaView& v) { v.FadeToNight(0, 0); }, 0x0063C7},
    };
    for (const Case& c : cases) {
        c.step(view);
        EXPECT_EQ(area.TintAt({20, 20}, SortedListKind), c.expected) << c.name;
    }
    // An area whose light does not change keeps its maps at dawn and dusk.
    view.SetDayLight();
    // With the flag gone PrepareDawn must change nothing; had it switched to the mix, the tint
    // would be 0x0063C7 as in the steps above.
    view.areaFlags = 0;
    view.PrepareDawn();
    EXPECT_EQ(area.TintAt({20, 20}, SortedListKind), 0xC86400u);
}

TEST_F(LightMapTest, WithoutALightMapTheTintIsWhite) {
    EXPECT_EQ(TheArea().TintAt({5, 5}, SortedListKind), WhiteTint);
}

}  // namespace
}  // namespace wf::test
