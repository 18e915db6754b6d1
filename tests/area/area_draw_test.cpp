// One frame of an area: what an unloaded area draws, the colour fade's
// frames and levels, the frame the tile view cannot draw, the end of the
// activation hold and the clock it resumes on the tick thread, the scroll
// code, the formation circle and the weather over the objects.
#include <gtest/gtest.h>

#include <vector>

#include "area/tile_cache.h"
#include "area/weather.h"
#include "area_test_support.h"
#include "authoring/tile_set_writer.h"
#include "engine/pixel.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"
#include "support/tile_map_fixture.h"
#include "ui/cursor.h"

namespace wf::test {
using namespace authoring;
namespace {

class AreaDrawTest : public AreaFixture {
protected:
    // The frame is as large as the screen, so that the whole viewport is on it.
    AreaDrawTest() : area(LoadArea(0, FullArea().Build())), surface(VideoSurface::Create(640, 480)) {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        area.UpdateObjectLists();
        world.SetCurrentArea(0);
        area.activationHold = 0;
        app.gameScreen->pauseByte = 0;
        world.clock.running = 0;
    }

    // One frame over a surface of the under colour; answers whether the
    // tiles were drawn (the frame was not covered by the fade): the tile
    // draw is what takes the frame's surface as the view's.
    bool DrawFrame() {
        surface->Fill(nullptr, UnderColour);
        area.view.SetSurface(nullptr);
        area.Draw(*surface, 0);
        return area.view.surface == surface.get();
    }
    // A pixel inside the viewport, clear of the objects of the area.
    Pixel ViewportPixel() const {
        return surface->GetPixel(area.view.viewport.left + 1, area.view.viewport.bottom - 2);
    }
    // The level a fade of `colour` over the under colour left at that pixel,
    // or -1 when no level gives it. The under colour is all red and the fade
    // colour all blue, so that every level gives its own pixel.
    static std::int32_t LevelOf(Pixel pixel, Colour colour) {
        for (std::int32_t level = 0; level <= 255; ++level) {
            if (LevelBlend(ToPixel(colour), ToPixel(UnderColour), static_cast<std::uint8_t>(level)) ==
                pixel) {
                return level;
            }
        }
        return -1;
    }
    // The screen point of a world point at the frame's origin.
    Pixel At(platform::Point w) const {
        return surface->GetPixel(w.x - area.view.drawOriginX + area.view.viewport.left,
                                 w.y - area.view.drawOriginY + area.view.viewport.top);
    }

    static constexpr Colour UnderColour = 0x0000FF;
    static constexpr Colour FadeColour = 0xFF3400;
    static constexpr Pixel Green = ToPixel(0x00FF00);

    Area& area;
    std::unique_ptr<VideoSurface> surface;
};

TEST_F(AreaDrawTest, AnAreaThatIsNotLoadedDrawsNothing) {
    Area unloaded(3);
    unloaded.activationHold = 8;
    unloaded.StartScreenFade(4, 4, FadeColour);
    surface->Fill(nullptr, UnderColour);
    unloaded.Draw(*surface, 0);
    EXPECT_EQ(unloaded.view.surface, nullptr) << "no tile draw";
    for (const platform::Point p :
         {platform::Point{0, 0}, platform::Point{100, 100}, platform::Point{639, 479}}) {
        EXPECT_EQ(surface->GetPixel(p.x, p.y), ToPixel(UnderColour)) << "no fill";
    }
    EXPECT_EQ(unloaded.fadeCount, 4);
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
        area.StartScreenFade(c.count, c.total, FadeColour);
        std::int32_t covered = 0;
        std::int32_t fading = 0;
        std::vector<std::int32_t> levels;
        for (int frame = 0; frame < c.count + 2; ++frame) {
            const bool fadeRuns = area.fadeCount > 0;
            const bool drawn = DrawFrame();
            const Pixel pixel = ViewportPixel();
            // Outside the viewport the fade leaves the frame alone.
            EXPECT_EQ(surface->GetPixel(area.view.viewport.left - 1, area.view.viewport.top),
                      ToPixel(UnderColour));
            if (!fadeRuns) {
                EXPECT_TRUE(drawn);
                EXPECT_EQ(pixel, ToPixel(UnderColour)) << "no fade, no fill";
                continue;
            }
            if (!drawn) {
                EXPECT_EQ(pixel, ToPixel(FadeColour)) << "a covered frame is the fade colour alone";
                ++covered;
            } else {
                ++fading;
                const std::int32_t level = LevelOf(pixel, FadeColour);
                EXPECT_NE(level, -1) << "the fade colour over the frame";
                levels.push_back(level);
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

// The frames that end early (here one the fade covers, which draws no
// tiles) end the hold like any other.
TEST_F(AreaDrawTest, AFrameWithoutTheTilesStillEndsTheHold) {
    area.StartScreenFade(1, 1, FadeColour);
    area.activationHold = 8;
    EXPECT_FALSE(area.clockResumeRequested.load());
    EXPECT_FALSE(DrawFrame());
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
    // A cache of two slots, one of them lent to a tile.
    TileCache& cache = world.tileCache;
    cache.count = 2;
    cache.entries = std::make_unique<TileCache::Entry[]>(2);
    const auto lend = [&] {
        cache.entries[1].tileIndex = 7;
        cache.entries[1].references = 1;
    };
    area.view.tileCache = &cache;
    lend();
    area.activationHold = 8;
    area.Draw(*surface, 0);
    EXPECT_EQ(cache.entries[1].tileIndex, -1) << "the hold's frame frees the slots";
    EXPECT_EQ(cache.entries[1].references, 0);
    lend();
    area.Draw(*surface, 0);
    EXPECT_EQ(cache.entries[1].tileIndex, 7) << "only while the hold runs";
    area.view.tileCache = nullptr;
    (void)cache.Free();
}

TEST_F(AreaDrawTest, TheScrollRequestGoesFirstThenTheEdge) {
    area.scrollEdge = 5;
    area.scrollState = 3;
    area.Draw(*surface, 0);
    // The request is taken by the frame; the edge stays for the next ones.
    EXPECT_EQ(area.scrollState.load(), 0);
    EXPECT_EQ(area.scrollEdge.load(), 5);
    area.Draw(*surface, 0);
    EXPECT_EQ(area.scrollEdge.load(), 5);
    EXPECT_EQ(area.view.surface, surface.get()) << "the tiles were drawn";
}

// The scroll code is the area's own: the tiles of every frame draw in the
// frame's one mode, never in a picture mode named by a scroll direction.
TEST_F(AreaDrawTest, TheScrollCodeNeverBecomesATileMode) {
    WriteResource("TILES", ResourceType::TileSet, WriteTileSet(SolidTiles(80, 10)));
    (void)area.view.Unload();
    ASSERT_EQ(area.view.LoadTileLayers(area.wed, 0, TileModeDay), 1);
    (void)area.view.PageTiles(0, 0, area.view.columns - 1, area.view.rows - 1);
    for (const std::int32_t code : {0, 2, 3, 5, 9}) {
        SCOPED_TRACE(code);
        reports.clear();
        area.scrollState = code;
        area.Draw(*surface, 0);
        area.scrollEdge = code;
        area.Draw(*surface, 0);
        EXPECT_FALSE(Reported("unknown mode"));
    }
    area.scrollEdge = 0;
}

TEST_F(AreaDrawTest, AFormationDragShowsItsCircle) {
    world.clickMode = 3;
    area.formationDragStart = platform::Point{100, 100};
    area.dragRectangle[0] = 100;
    area.dragRectangle[1] = 100;
    area.dragRectangle[2] = 130;
    area.dragRectangle[3] = 140;
    surface->Fill(nullptr, 0);
    area.Draw(*surface, 0);
    // dx 30, dy 40 x 4 / 3 = 53: 60.9 rounds to 61; the ellipse's radii are
    // (61, 45) about the drag's start.
    for (const platform::Point w : {platform::Point{161, 100}, platform::Point{39, 100},
                                    platform::Point{100, 145}, platform::Point{100, 55}}) {
        EXPECT_EQ(At(w), Green) << w.x << ", " << w.y;
    }
    for (const platform::Point w : {platform::Point{162, 100}, platform::Point{160, 100},
                                    platform::Point{100, 146}, platform::Point{100, 144}}) {
        EXPECT_NE(At(w), Green) << w.x << ", " << w.y;
    }
    EXPECT_NE(At({100, 100}), Green) << "an outline about the centre";
    // No selection rectangle: its top edge would run through (115, 100).
    EXPECT_NE(At({115, 100}), Green);
    world.clickMode = 0;
}

// The pixels of the frame inside the viewport in the view's rain colour.
std::int32_t RainPixels(const VideoSurface& surface, const platform::Rect& viewport) {
    std::int32_t count = 0;
    for (std::int32_t y = viewport.top; y <= viewport.bottom; ++y) {
        for (std::int32_t x = viewport.left; x <= viewport.right; ++x) {
            count += surface.GetPixel(x, y) == VideoSurface::ToNative(AreaView::DefaultRainColour) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(AreaDrawTest, TheFrameDrawsTheRainOfTheGameScreensWeather) {
    Weather& weather = app.gameScreen->weather;
    const platform::Point at = area.view.GetViewPoint();
    weather.rain.Start(&at, &ViewportStandard);
    weather.rain.SetActiveCount(weather_particles::ParticleCount);
    ASSERT_TRUE(DrawFrame());
    const std::int32_t dry = RainPixels(*surface, area.view.viewport);

    area.view.SetWeatherState(Weather::ShowerTint, Weather::Rain, 8, 0);
    ASSERT_TRUE(DrawFrame());
    EXPECT_GT(RainPixels(*surface, area.view.viewport), dry);
    EXPECT_FALSE(surface->IsLocked());

    area.view.SetWeatherState(Weather::ClearTint, Weather::NoWeather, 0, 0);
    weather.rain.Clear();
}

}  // namespace
}  // namespace wf::test
