// One frame of an area: what an unloaded area draws, the colour fade's
// frames and levels, the frame the tile view cannot draw, the end of the
// activation hold and the clock it resumes on the tick thread, the scroll
// code and the formation circle.
#include <gtest/gtest.h>

#include <vector>

#include "area_test_support.h"
#include "engine/video_surface.h"
#include "game_screens/game_screen.h"
#include "ui/cursor.h"

namespace wf::test {
namespace {

class AreaDrawTest : public AreaFixture {
protected:
    AreaDrawTest() : area(LoadArea(0, FullArea().Build())), surface(VideoSurface::Create(32, 32)) {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        area.UpdateObjectLists();
        world.SetCurrentArea(0);
        area.activationHold = 0;
        app.gameScreen->pauseByte = 0;
        world.clock.running = 0;
    }

    // One frame; answers whether the tiles were drawn (the frame was not
    // covered by the fade).
    bool DrawFrame() {
        const std::int32_t before = area.view.tileDraws;
        area.Draw(*surface, 0);
        return area.view.tileDraws != before;
    }

    Area& area;
    std::unique_ptr<VideoSurface> surface;
};

TEST_F(AreaDrawTest, AnAreaThatIsNotLoadedDrawsNothing) {
    Area unloaded(3);
    unloaded.activationHold = 8;
    unloaded.Draw(*surface, 0);
    EXPECT_EQ(unloaded.view.tileDraws, 0);
    EXPECT_EQ(unloaded.view.viewportFills, 0);
    EXPECT_EQ(unloaded.activationHold.load(), 8);
}

TEST_F(AreaDrawTest, AFadeCoversThenFadesOut) {
    struct Case {
        std::int16_t count;
        std::int16_t total;
        std::int32_t coveredFrames;
        std::int32_t fadingFrames;
        std::int32_t firstFadeLevel;
    };
    const std::vector<Case> cases = {
        {30, 20, 11, 19, 255 - 18 * 255 / 20},
        {5, 0, 5, 0, 0},  // no total: every frame covered, no division
        {5, -3, 5, 0, 0},
        {4, 4, 1, 3, 255 - 2 * 255 / 4},
        {0, 10, 0, 0, 0},  // no fade at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " / " << c.total);
        area.StartScreenFade(c.count, c.total, 0x123456);
        std::int32_t covered = 0;
        std::int32_t fading = 0;
        std::vector<std::int32_t> levels;
        for (int frame = 0; frame < c.count + 2; ++frame) {
            const std::int32_t fills = area.view.viewportFills;
            const bool drawn = DrawFrame();
            if (area.view.viewportFills == fills) {
                continue;
            }
            EXPECT_EQ(area.view.lastFillColour, 0x123456);
            if (!drawn) {
                EXPECT_EQ(area.view.lastFillLevel, 0);
                ++covered;
            } else {
                ++fading;
                levels.push_back(area.view.lastFillLevel);
            }
        }
        EXPECT_EQ(covered, c.coveredFrames);
        EXPECT_EQ(fading, c.fadingFrames);
        if (!levels.empty()) {
            EXPECT_EQ(levels.front(), c.firstFadeLevel);
            EXPECT_EQ(levels.back(), 255) << "the last fading frame covers nothing";
            EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
        }
        EXPECT_EQ(area.fadeCount, 0);
    }
}

TEST_F(AreaDrawTest, AFrameTheTilesCannotDrawStillEndsTheHold) {
    area.view.tileDrawStatus = AreaView::TilesNotDrawn;
    area.activationHold = 8;
    EXPECT_FALSE(area.clockResumeRequested.load());
    area.Draw(*surface, 0);
    EXPECT_EQ(area.view.overlayDraws, 0) << "nothing after the tiles";
    EXPECT_EQ(area.activationHold.load(), 0);
    // The drawing leaves the clock alone; the tick thread resumes it.
    EXPECT_EQ(world.clock.running, 0);
    EXPECT_EQ(area.ServiceClockResumeRequest(), 1);
    EXPECT_EQ(world.clock.running, 1);
    EXPECT_EQ(area.ServiceClockResumeRequest(), 0) << "once";
}

TEST_F(AreaDrawTest, APausedScreenKeepsTheClockStoppedWhenTheHoldEnds) {
    app.gameScreen->pauseByte = 1;
    area.activationHold = 8;
    area.Draw(*surface, 0);
    EXPECT_EQ(area.activationHold.load(), 0);
    EXPECT_EQ(area.ServiceClockResumeRequest(), 0);
    EXPECT_EQ(world.clock.running, 0);
}

TEST_F(AreaDrawTest, TheTickRunsTheResumeBeforeTheAreasUpdate) {
    area.activationHold = 1;
    area.Draw(*surface, 0);
    app.RunAreaRequests();
    EXPECT_EQ(world.clock.running, 1);
}

TEST_F(AreaDrawTest, AFreshlyActivatedAreaForgetsTheCachedTiles) {
    area.view.tileCache = &world.tileCache;
    const std::uint32_t before = world.tileCache.resetCount;
    area.activationHold = 8;
    area.Draw(*surface, 0);
    area.Draw(*surface, 0);
    EXPECT_EQ(world.tileCache.resetCount - before, 1u) << "only while the hold runs";
}

TEST_F(AreaDrawTest, TheScrollRequestGoesFirstThenTheEdge) {
    area.scrollEdge = 5;
    area.scrollState = 3;
    area.Draw(*surface, 0);
    EXPECT_EQ(area.view.lastScrollCode, 3);
    EXPECT_EQ(area.scrollState.load(), 0);
    area.Draw(*surface, 0);
    EXPECT_EQ(area.view.lastScrollCode, 5);
}

TEST_F(AreaDrawTest, AFormationDragShowsItsCircle) {
    world.clickMode = 3;
    area.formationDragStart = platform::Point{100, 100};
    area.dragRectangle[0] = 100;
    area.dragRectangle[1] = 100;
    area.dragRectangle[2] = 130;
    area.dragRectangle[3] = 140;
    area.Draw(*surface, 0);
    // dx 30, dy 40 x 4 / 3 = 53: 60.9 rounds to 61.
    ASSERT_EQ(area.view.ellipseDraws, 1);
    EXPECT_EQ(area.view.lastEllipseCentre, (platform::Point{100, 100}));
    EXPECT_EQ(area.view.lastEllipseRadii, (platform::Point{61, 45}));
    EXPECT_EQ(area.view.rectangleDraws, 0);
    world.clickMode = 0;
}

}  // namespace
}  // namespace wf::test
