// The area view: the conversions at the viewport's edges, the scrolling and
// its clamping, the light and the weather state, the view shake, the lightning
// path, the tint of particle objects, and the masking of sprites by walls.

#include "area/area_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/fixed_random.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;

// A 1984 x 1472 world (31 x 23 tiles) seen through the standard viewport.
class AreaViewTest : public ::testing::Test {
protected:
    // No map is bound here, so the tile counts are set by hand. They must agree with the pixel
    // size given to view_ below (31 x 64 = 1984 wide, 23 x 64 = 1472 high), because the paging
    // test expects 30 and 22 as the last column and row.
    AreaViewTest() {
        view_.columns = 31;
        view_.rows = 23;
        view_.SetViewport(&ViewportStandard);
    }

    // GetViewPosition answers through two references; wrapping them in a Point lets a test compare
    // both coordinates in one expectation.
    Point ViewPosition() const {
        Point position;
        view_.GetViewPosition(position.x, position.y);
        return position;
    }

    AreaView view_{31 * 64, 23 * 64};
};

TEST_F(AreaViewTest, ConversionsTakeTheViewportEdgesAsInside) {
    view_.SetViewPosition(100, 50, 1);
    struct Case {
        const char* label;
        Point world;
        Point screen;
    };
    // A screen point is the world point minus the view position plus the viewport's corner: (612,
    // 50) - (100, 50) + (64, 6) = (576, 6). Both edges count as inside, so 513 columns convert
    // although the viewport is 512 wide.
    const std::vector<Case> cases = {
        {"top-left corner", {100, 50}, {64, 6}},
        {"the right edge is inside", {100 + 512, 50}, {576, 6}},
        {"one pixel beyond the right edge", {100 + 513, 50}, {-1, -1}},
        {"left of the viewport", {99, 50}, {-1, -1}},
        {"the bottom edge is inside", {100, 50 + 384}, {64, 390}},
        {"one pixel below the bottom edge", {100, 50 + 385}, {-1, -1}},
        {"above the viewport", {300, 49}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(view_.WorldToScreen(c.world.x, c.world.y), c.screen);
        // The point (-1, -1) marks a place outside the viewport. It has no world point to go back
        // to, so the way back is checked just for the cases that converted.
        if (c.screen.x != -1) {
            EXPECT_EQ(view_.ScreenToWorld(c.screen), c.world);
        }
    }
    // These screen points lie one pixel left of, right of and below the viewport, whose edges are
    // x 64 and 576 and y 390.
    EXPECT_EQ(view_.ScreenToWorld({63, 100}), (Point{-1, -1}));
    EXPECT_EQ(view_.ScreenToWorld({577, 100}), (Point{-1, -1}));
    EXPECT_EQ(view_.ScreenToWorld({100, 391}), (Point{-1, -1}));
}

TEST_F(AreaViewTest, ConversionsAreInverseOnTheWholeViewport) {
    view_.SetViewPosition(333, 217, 1);
    // The strides of 7 and 11 sample the area without visiting each pixel. They start on the top
    // and left edges but step over the bottom and right ones, as 384 and 512 are not multiples of
    // them; the test above covers those.
    for (std::int32_t y = ViewportStandard.top; y <= ViewportStandard.bottom; y += 7) {
        for (std::int32_t x = ViewportStandard.left; x <= ViewportStandard.right; x += 11) {
            const Point world = view_.ScreenToWorld({x, y});
            // An assertion rather than an expectation: one wrong conversion ends the test instead
            // of reporting thousands of points.
            ASSERT_EQ(view_.WorldToScreen(world.x, world.y), (Point{x, y}));
        }
    }
}

TEST_F(AreaViewTest, TheViewPositionStaysInsideTheWorld) {
    struct Case {
        const char* label;
        Point wanted;
        Point expected;
    };
    // The largest position is the world size less the viewport size, (1472, 1088). The fourth case
    // asks for exactly that and must get it unchanged, which catches a limit that is one too
    // small.
    const std::vector<Case> cases = {
        {"inside", {200, 300}, {200, 300}},
        {"left of and above the world", {-10, -1}, {0, 0}},
        {"beyond the right and bottom", {5000, 5000}, {1984 - 512, 1472 - 384}},
        {"the last position that fits", {1984 - 512, 1472 - 384}, {1984 - 512, 1472 - 384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view_.SetViewPosition(c.wanted.x, c.wanted.y, 1);
        EXPECT_EQ(ViewPosition(), c.expected);
    }
    // A world narrower and lower than the viewport keeps the origin.
    AreaView small(320, 200);
    // Here the largest position would be negative (320 - 512 = -192), so the lower limit of 0 has
    // to win over the upper one.
    small.SetViewPosition(40, 30, 1);
    Point position;
    small.GetViewPosition(position.x, position.y);
    EXPECT_EQ(position, (Point{0, 0}));
}

TEST_F(AreaViewTest, MovesPageTheVisibleTilesAndRecordTheScroll) {
    struct Step {
        const char* label;
        Point to;
        Rect paged;
        std::uint8_t direction;
    };
    // The standard viewport shows 512 x 384 pixels: 8 x 6 tiles from a
    // tile's corner.
    const std::vector<Step> steps = {
        {"the first position is a jump", {0, 0}, {0, 0, 7, 5}, 0},
        {"right", {24, 0}, {0, 0, 8, 5}, 3},
        {"the same place again", {24, 0}, {0, 0, 8, 5}, 0},
        {"down-right", {48, 24}, {0, 0, 8, 6}, 4},
        {"far away is a jump", {1000, 800}, {15, 12, 23, 18}, 0},
        {"up-left", {976, 776}, {15, 12, 23, 18}, 8},
        {"up", {976, 730}, {15, 11, 23, 17}, 1},
        {"clamped at the map's corner", {9000, 9000}, {23, 17, 30, 22}, 0},
    };
    // The steps run on one view, so each direction is judged against the position the step before
    // left; changing their order changes the expected values. Directions count clockwise from 1
    // for up, and 0 stands for no move or a jump. The paged tiles follow from the first and last
    // visible pixel: at x 1000 these are 1000 and 1511, which gives columns 15 to 23.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        view_.SetViewPosition(step.to.x, step.to.y, 1);
        EXPECT_EQ(view_.pagedRect, step.paged);
        EXPECT_EQ(view_.scrollDirection, step.direction);
        // The cells awaiting their draw include every visible cell.
        EXPECT_LE(view_.pendingRect.left, step.paged.left);
        EXPECT_LE(view_.pendingRect.top, step.paged.top);
        EXPECT_GE(view_.pendingRect.right, step.paged.right);
        EXPECT_GE(view_.pendingRect.bottom, step.paged.bottom);
    }
}

TEST_F(AreaViewTest, CentringPutsThePointInTheMiddleOfTheViewport) {
    view_.CentreOnPoint(1000, 700);
    EXPECT_EQ(ViewPosition(), (Point{1000 - 256, 700 - 192}));
    // The centred position would be (-246, -182), so centring has to pass through the same clamp
    // as a direct move.
    view_.CentreOnPoint(10, 10);
    EXPECT_EQ(ViewPosition(), (Point{0, 0}));
}

TEST_F(AreaViewTest, UpdateStepsTheKeyScrollBeforeTheEdgeScroll) {
    view_.SetViewPosition(200, 200, 1);
    view_.SetEdgeScroll(5);  // down
    view_.Update();
    EXPECT_EQ(ViewPosition(), (Point{200, 200 + AreaView::ScrollStep}));
    // Both scrolls are now set, and one update moves the view left without moving it further down:
    // the key scroll replaces the edge scroll for that tick instead of adding to it.
    view_.SetKeyScroll(7);  // left, while the pointer still rests at the bottom edge
    view_.Update();
    EXPECT_EQ(ViewPosition(), (Point{200 - AreaView::ScrollStep, 200 + AreaView::ScrollStep}));
    EXPECT_EQ(view_.scrollDirection, 7);
    view_.SetKeyScroll(0);
    view_.SetEdgeScroll(0);
    view_.Update();
    EXPECT_EQ(ViewPosition(), (Point{200 - AreaView::ScrollStep, 200 + AreaView::ScrollStep}));
    // Activation stops both scrolls.
    view_.SetKeyScroll(3);
    // The key scroll was set just before, so without the stop this update would move the view one
    // step to the right.
    view_.Activate();
    view_.Update();
    EXPECT_EQ(ViewPosition(), (Point{200 - AreaView::ScrollStep, 200 + AreaView::ScrollStep}));
    EXPECT_EQ(view_.redrawRequest, 1);
}

TEST_F(AreaViewTest, TheShakeMovesTheDrawOriginForItsTicksWithinItsReach) {
    // The random source is scripted to make the run repeatable. The checks still ask for a range
    // and not for exact offsets.
    test::FixedRandom random({7, 2, 0, 8});
    view_.SetViewPosition(300, 300, 1);
    const std::uint8_t reach[2] = {4, 2};
    // The effect lasts three updates: it is still active after the first two and ends on the
    // third. The reach is given as horizontal, then vertical pixels.
    view_.StartViewEffect(1, 3, reach);
    EXPECT_EQ(view_.viewEffectActive.load(), 1);
    for (int tick = 0; tick < 2; ++tick) {
        view_.Update();
        // The order is update, take, read: the shake advances in Update, and the draw origin is
        // read after TakeDrawOrigin has renewed it.
        view_.TakeDrawOrigin();
        EXPECT_LE(std::abs(view_.drawOriginX - 300), 4);
        EXPECT_LE(std::abs(view_.drawOriginY - 300), 2);
        EXPECT_EQ(view_.viewEffectActive.load(), 1);
    }
    view_.Update();
    view_.TakeDrawOrigin();
    EXPECT_EQ(view_.viewEffectActive.load(), 0);
    EXPECT_EQ(view_.drawOriginX, 300);
    EXPECT_EQ(view_.drawOriginY, 300);
    // The view position itself never shook.
    EXPECT_EQ(ViewPosition(), (Point{300, 300}));
}

TEST_F(AreaViewTest, TheLightCrossFadesBetweenNightAndDay) {
    view_.areaFlags = AreaView::DayNightTilesFlag;
    view_.SetNightLight();
    EXPECT_EQ(view_.ambientLight.load(), AreaView::NightLight);
    // The argument is the weight of the day: 0 leaves the night light, 128 meets the twilight
    // light exactly and 255 gives full day.
    view_.FadeToDay(0, 1);
    EXPECT_EQ(view_.ambientLight.load(), AreaView::NightLight);
    view_.FadeToDay(128, 1);
    EXPECT_EQ(view_.ambientLight.load(), AreaView::TwilightLight);
    view_.FadeToDay(255, 1);
    EXPECT_EQ(view_.ambientLight.load(), AreaView::DayLight);
    view_.FadeToNight(64, 1);  // a quarter of the day's weight: between night and twilight
    const Colour dusk = view_.ambientLight.load();
    EXPECT_GT(dusk & 0xFF, AreaView::NightLight & 0xFF);
    EXPECT_LT(dusk & 0xFF, AreaView::TwilightLight & 0xFF);
    // The preparations start each fade from the light it leaves, only in an
    // area whose light changes.
    view_.PrepareDusk();
    EXPECT_EQ(view_.ambientLight.load(), AreaView::DayLight);
    view_.PrepareDawn();
    EXPECT_EQ(view_.ambientLight.load(), AreaView::NightLight);
    // Without the flag PrepareDusk must leave the light alone. The night light set by PrepareDawn
    // shows this, since a working dusk would have turned it to the day light.
    view_.areaFlags = 0;
    view_.PrepareDusk();
    EXPECT_EQ(view_.ambientLight.load(), AreaView::NightLight);
}

TEST_F(AreaViewTest, TheWeatherStateSetsTheShowersTheLightAndTheStroke) {
    test::FixedRandom random({100, 50});
    view_.SetViewPosition(640, 480, 1);
    view_.SetWeatherState(0x808080, 1, 4, 0);
    EXPECT_EQ(view_.rainOn, 1);
    EXPECT_EQ(view_.snowOn, 0);
    EXPECT_EQ(view_.lightningOn, 0);
    EXPECT_EQ(view_.secondLight.load(), 0x808080u);

    // The stroke's point comes from the view position, half the viewport's height and the two
    // scripted random values: x 640 + 100 = 740, y 480 + 192 + 50 = 722.
    view_.SetWeatherState(0x606060, 1, 8, 0x40);
    EXPECT_EQ(view_.lightningOn, 1);
    EXPECT_EQ(view_.lightningPoint, (Point{640 + 100, 480 + 192 + 50}));
    EXPECT_EQ(view_.lightAdd.load(), AreaView::LightningFlash);
    // The stroke outlives LightningSteps - 1 updates, and the next one ends it, clearing the point
    // and the added light together.
    for (std::int32_t step = 1; step < AreaView::LightningSteps; ++step) {
        view_.Update();
        EXPECT_EQ(view_.lightningOn, 1);
    }
    view_.Update();
    EXPECT_EQ(view_.lightningOn, 0);
    EXPECT_EQ(view_.lightningPoint, (Point{-1, -1}));
    EXPECT_EQ(view_.lightAdd.load(), 0u);

    view_.SetWeatherState(0x707070, 2, 12, 0x40);  // snow: no strokes
    EXPECT_EQ(view_.rainOn, 0);
    EXPECT_EQ(view_.snowOn, 1);
    EXPECT_EQ(view_.lightningOn, 0);
    view_.SetWeatherState(AreaView::InitialLight, 0, 0, 0);
    EXPECT_EQ(view_.snowOn, 0);
    EXPECT_EQ(view_.secondLight.load(), AreaView::InitialLight);
}

TEST(AreaViewLightning, ThePathIsJaggedEveryTenStepsAndEndsAtTheEndPoint) {
    struct Case {
        const char* label;
        Point from;
        Point to;
        std::vector<Point> expected;
    };
    // Random values 13, 7, 4, 2 in turn.
    const std::vector<Case> cases = {
        // Along x: after 10 steps (x 10, y 1) moved by (3, 7); after 20
        // steps, 6 steps before the end, (20, 2) moved down by 4 % 6.
        {"along x", {0, 0}, {25, 3}, {{0, 0}, {13, 8}, {20, 6}, {25, 3}}},
        // Along y, the end points swapped so that y grows.
        {"along y from the lower end", {3, 25}, {0, 0}, {{0, 0}, {4, 17}, {6, 20}, {3, 25}}},
        {"a single point", {5, 5}, {5, 5}, {{5, 5}, {5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh script, so its first jag uses 13 and 7. Along y, the path from
        // (0, 0) to (3, 25) is at (1, 10) after ten steps and moves to (4, 17); at (2, 20) it
        // moves sideways by 4 to (6, 20).
        test::FixedRandom random({13, 7, 4, 2});
        std::vector<Point> path;
        const std::int32_t count = AreaView::BuildLightningPath(path, c.from.x, c.from.y, c.to.x, c.to.y);
        EXPECT_EQ(count, static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(path, c.expected);
    }
}

TEST_F(AreaViewTest, TheTintTakesTheLeastLightPlusTheAddedLightCappedAt255) {
    struct Case {
        const char* label;
        Colour ambient;
        Colour second;
        Colour added;
        std::uint8_t fullBright;
        Colour expected;
    };
    const std::vector<Case> cases = {
        {"full bright: the ambient light and the added light", 0x808080, 0x404040, 0x101010, 1, 0x909090},
        {"every byte capped at 255", 0x808080, 0x404040, 0xF0F0F0, 1, 0xFFFFFF},
        {"the darker of the two lights", 0x808080, 0x404040, 0x101010, 0, 0x505050},
        {"per byte", 0x102030, 0x302010, 0x000000, 0, 0x102010},
    };
    // Worked for one byte: the darker light 0x40 plus 0x10 gives 0x50, while full bright ignores
    // the second light and gives 0x80 + 0x10 = 0x90. The last case mixes bytes of both lights, so
    // comparing the colours as whole numbers would fail it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view_.ambientLight.store(c.ambient);
        view_.secondLight.store(c.second);
        view_.lightAdd.store(c.added);
        EXPECT_EQ(view_.ComputeTint(c.fullBright), c.expected);
    }
}

}  // namespace
}  // namespace wf
