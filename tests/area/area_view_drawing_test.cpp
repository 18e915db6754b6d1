// The area view's drawing on a memory surface, headless: a sprite drawn
// through the work-buffer sequence and masked behind a wall polygon of a
// synthetic WED, the grey and warm drawing modes with the tint restored, the
// retry and skip of a lost or busy surface, the outline and fill edge cases,
// and the lightning of the weather draw.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area/area_view.h"
#include "authoring/image_set_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/world.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/sprite.h"
#include "resources/wed_file.h"
#include "support/fixed_random.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;

// Red sits in the lowest byte of a colour and blue in the highest of the three.
constexpr Colour Red = 0x0000FF;
constexpr Colour White = 0xFFFFFF;
// The sprite: 16 x 16 pixels of palette index 1, its hot spot at its foot.
constexpr std::int32_t SpriteSize = 16;
// The hot spot is on the image's last row, so a figure at foot (200, 150) covers x 192 to 207 and
// y 135 to 150.
constexpr Point HotSpot{8, 15};

// Draws a small figure through the view's real sequence and reads single pixels of the frame back.
// The set-up writes the image set to a folder, binds the sprite to it and points the view at the
// frame surface.
class AreaViewDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&manager_);
        authoring::ImageSetSpec set;
        set.palette = {0, Red, White};
        // Each frame is one solid colour, so any pixel inside the figure tells whether it was
        // drawn and with what tint. Sequence 0 is red and sequence 1 is white.
        set.frames = {{SpriteSize, SpriteSize, HotSpot.x, HotSpot.y,
                       std::vector<std::uint8_t>(SpriteSize * SpriteSize, 1)},
                      {SpriteSize, SpriteSize, HotSpot.x, HotSpot.y,
                       std::vector<std::uint8_t>(SpriteSize * SpriteSize, 2)}};
        set.sequences = {{0}, {1}};
        folder_.Write("FIGURE", ResourceType::ImageSet, authoring::WriteImageSet(set));
        // The folder was added before the file was written, so the index is read again before the
        // sprite looks the name up.
        manager_.GetIndex().Refresh();
        sprite_.BindToName(ResourceName("FIGURE"), 1, 0);

        view_.SetScreenVideo(&video_);
        view_.SetSurface(Frame());
        view_.SetViewPosition(0, 0, 1);
        // Drawing uses the origin taken here and not the view's position directly, so a test that
        // moves the view must take it again.
        view_.TakeDrawOrigin();
    }
    // Undone from the user to the owner: the view drops the WED before its Release, and the sprite
    // drops its image while the manager is still the active one.
    void TearDown() override {
        view_.wed = nullptr;
        if (wed_ != nullptr) {
            wed_->Release();
        }
        sprite_.BindToName(ResourceName(), 0, 0);
        SetActiveResourceManager(nullptr);
    }

    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    // Adds the viewport's corner but does not subtract the view's position, so it is right only
    // while the view is at (0, 0).
    Colour ScreenColour(Point world) {
        return ToColour(Frame()->GetPixel(world.x + ViewportStandard.left, world.y + ViewportStandard.top));
    }

    // The object's drawing sequence for a figure standing at `foot`: into
    // the work buffer, then the copy to the frame.
    int DrawFigure(Point foot, std::uint32_t flags) {
        // A failed composition skips the copy, which would otherwise show what an earlier figure
        // left in the buffer.
        return ComposeFigure(foot, flags) != 0 ? BlitFigure(foot, flags) : 0;
    }
    // The order is fixed: begin, lock, draw, mask, unlock. The wall mask removes pixels that are
    // already in the buffer, so it must follow the image. A zero from any of the steps that are
    // checked means there is nothing to copy.
    int ComposeFigure(Point foot, std::uint32_t flags) {
        const Rect sprite{0, 0, SpriteSize, SpriteSize};
        flags |= view_flags::Placed;
        if (view_.BeginSprite(sprite, flags, AreaView::NormalSpriteBuffer, &foot, &HotSpot) == 0 ||
            view_.LockSprite(sprite, flags) == 0) {
            return 0;
        }
        // Drawn at the hot spot, so the image's top left corner falls on the buffer's (0, 0).
        view_.DrawSpriteImage(sprite_, HotSpot.x, HotSpot.y, flags, 0);
        // The same rectangle in world points, which the mask needs to find the walls over it. Foot
        // (200, 150) gives (192, 135) to (208, 151), with the right and bottom sides exclusive.
        const Rect world{foot.x - HotSpot.x, foot.y - HotSpot.y, foot.x - HotSpot.x + SpriteSize,
                         foot.y - HotSpot.y + SpriteSize};
        view_.ApplyWallOcclusion(foot.x, foot.y, 0, HotSpot, world, 0, flags);
        return view_.UnlockSprite(flags, nullptr, {0, 0});
    }
    // Kept apart from the composition so that a test can disturb the surface between the two.
    int BlitFigure(Point foot, std::uint32_t flags) {
        const Rect sprite{0, 0, SpriteSize, SpriteSize};
        flags |= view_flags::Placed;
        return view_.BlitSprite(AreaView::NormalSpriteBuffer, sprite, foot.x, foot.y, HotSpot.x, HotSpot.y,
                                flags);
    }

    test::ResourceFolderBuilder folder_;
    ResourceManager manager_;
    DisplayDevice device_;
    // Built from device_, so it must stay declared after it.
    ScreenVideo video_{device_, 640, 480, 0};
    AreaView view_{1280, 960};
    Sprite sprite_;
    std::unique_ptr<WedFile> wed_;
};

TEST_F(AreaViewDrawingTest, ASpriteIsMaskedBehindAWallPolygon) {
    // A wall across the figure's legs: world y 140 to 200.
    authoring::WedImageSpec spec;
    authoring::WedOverlaySpec overlay;
    overlay.width = 20;
    overlay.height = 15;
    overlay.tileSetName = "WALLS";
    spec.overlays.push_back(overlay);
    spec.screenCells.assign(4, WedScreenCell{0, 0});
    // The first cell lists one polygon, starting at entry 0 of polygonIndices. The other three
    // list none.
    spec.screenCells[0] = {0, 1};
    spec.polygonIndices = {
        authoring::AddWallPolygon(spec, {{100, 140}, {300, 140}, {300, 200}, {100, 200}}, 0)};
    wed_ = std::make_unique<WedFile>(authoring::BuildWedImage(spec));
    ASSERT_NE(wed_->Demand(), nullptr);
    view_.wed = wed_.get();

    ASSERT_NE(DrawFigure({200, 150}, 0), 0);
    EXPECT_EQ(ScreenColour({200, 136}), Red);  // head and body above the wall
    EXPECT_EQ(ScreenColour({195, 139}), Red);
    EXPECT_EQ(ScreenColour({200, 140}), 0u);  // legs behind it
    EXPECT_EQ(ScreenColour({205, 149}), 0u);
    // One pixel left of the figure's first column, 192.
    EXPECT_EQ(ScreenColour({191, 136}), 0u);  // beside the figure
    // Elsewhere the figure stands whole.
    ASSERT_NE(DrawFigure({400, 300}, 0), 0);
    EXPECT_EQ(ScreenColour({400, 299}), Red);
    EXPECT_EQ(ScreenColour({400, 286}), Red);
}

// Reads the frame directly, because the view is not at (0, 0) here. The foot lands on row 106, so
// row 105 is still figure and row 107 is just below it.
TEST_F(AreaViewDrawingTest, TheSpriteIsPlacedByTheDrawOrigin) {
    view_.SetViewPosition(300, 200, 1);
    view_.TakeDrawOrigin();
    ASSERT_NE(DrawFigure({400, 300}, 0), 0);
    // World (400, 300) at screen (400 - 300 + 64, 300 - 200 + 6).
    EXPECT_EQ(ToColour(Frame()->GetPixel(164, 105)), Red);
    EXPECT_EQ(ToColour(Frame()->GetPixel(164, 107)), 0u);
}

TEST_F(AreaViewDrawingTest, TheWorldsDrawingModesTintTheSpriteAndRestoreItsTint) {
    test::TestApplication app;
    // Set again after the application is built, so the sprite's images come from this test's
    // folder whatever the application made active.
    SetActiveResourceManager(&manager_);
    World& world = app.GetWorld();
    // White takes on the tint unchanged, so the pixel read back is the tint that was used for
    // drawing.
    sprite_.SetSequence(1);  // white
    struct Case {
        const char* label;
        bool grey;
        bool warm;
        Colour tint;
        std::uint32_t flags;
        Colour drawn;
    };
    // Warm gives 69, 48 and 16, which is 0x103045 with red lowest. Grey uses the same 48 for all
    // three parts, 0x303030, and wins when both modes are on unless the flag refuses it.
    const std::vector<Case> cases = {
        // v = (64 + 64 + 64) / 4 = 48: (48 + 21, 48, 48 - 32).
        {"warm", false, true, 0x404040, 0, 0x103045},
        {"grey before warm", true, true, 0x404040, 0, 0x303030},
        {"grey refused by the sprite's flag: warm", true, true, 0x404040, view_flags::NoGrey, 0x103045},
        {"neither mode: the sprite's own tint", false, false, 0x204060, 0, 0x204060},
        {"the tint kept as it is", false, false, 0x404040, view_flags::KeepTint, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.SetGreyDrawing(c.grey);
        world.SetWarmDrawing(c.warm);
        sprite_.SetTint(c.tint);
        ASSERT_NE(DrawFigure({200, 150}, c.flags), 0);
        EXPECT_EQ(ScreenColour({200, 140}), c.drawn);
        // The mode's tint must last for one drawing only, or the next would be tinted from an
        // already changed colour.
        EXPECT_EQ(sprite_.GetTint(), c.tint);
    }
}

TEST_F(AreaViewDrawingTest, ALostOrBusySurfaceIsRetriedAFewTimesThenSkipped) {
    struct Case {
        const char* label;
        std::int32_t busyTries;
        bool lost;
        bool restoreRefused;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"busy twice, then drawn", 2, false, false, true},
        {"busy for longer: skipped", 50, false, false, false},
        {"lost and restored", 0, true, false, true},
        {"lost for good: skipped", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the frame, so red left by the row before cannot count as drawn.
        Frame()->BeginFrame(0, 0);
        // Composed before the surface is disturbed, so the copy to the frame is the step that
        // meets the trouble.
        ASSERT_NE(ComposeFigure({200, 150}, 0), 0);
        Frame()->SimulateStillDrawing(c.busyTries);
        Frame()->SimulateRestoreRefused(c.restoreRefused);
        if (c.lost) {
            Frame()->SimulateLost();
        }
        EXPECT_EQ(BlitFigure({200, 150}, 0) != 0, c.drawn);
        // The disturbance is lifted before the pixel is read, so the check sees what the copy left
        // and the next row starts with a working surface.
        Frame()->SimulateStillDrawing(0);
        Frame()->SimulateRestoreRefused(false);
        Frame()->Restore();
        EXPECT_EQ(ScreenColour({200, 140}) == Red, c.drawn);
    }
}

// The answer is nonzero although no pixel changes, so a caller does not take switched-off drawing
// for a failure.
TEST_F(AreaViewDrawingTest, DisabledDrawingAnswersAsDrawn) {
    video_.drawEnabled = 0;
    EXPECT_NE(DrawFigure({200, 150}, 0), 0);
    EXPECT_EQ(ScreenColour({200, 140}), 0u);
}

TEST_F(AreaViewDrawingTest, APlacedSpriteWithoutWorkBufferIsRefused) {
    const Rect sprite{0, 0, 4, 4};
    const Point at{10, 10};
    EXPECT_EQ(view_.BeginSprite(sprite, view_flags::Placed, AreaView::NoSpriteBuffer, &at, &at), 0);
}

// A single point or a null list draws no outline and gives 0. The last argument of the fill works
// as transparency: 0xFF leaves the viewport as it was and is handed back, while 0 paints it fully
// and gives 1.
TEST_F(AreaViewDrawingTest, OutlinesAndFillsAtTheirEdgeCases) {
    const Point one{10, 10};
    EXPECT_EQ(view_.DrawPolygonOutline(&one, 1, nullptr, White), 0);
    EXPECT_EQ(view_.DrawPolygonOutline(nullptr, 4, nullptr, White), 0);
    EXPECT_EQ(view_.FillViewport(Frame(), 0, White, 0xFF), 0xFF);
    EXPECT_EQ(ScreenColour({10, 10}), 0u);
    EXPECT_EQ(view_.FillViewport(Frame(), 0, White, 0), 1);
    EXPECT_EQ(ScreenColour({10, 10}), White);
    EXPECT_EQ(ToColour(Frame()->GetPixel(10, 10)), 0u);  // outside the viewport

    // Clears the white fill, against which a white outline could not be seen.
    Frame()->BeginFrame(0, 0);
    const Point square[] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}};
    EXPECT_EQ(view_.DrawPolygonOutline(square, 4, nullptr, White), 1);
    EXPECT_EQ(ScreenColour({100, 120}), White);  // the outline
    EXPECT_EQ(ScreenColour({160, 120}), 0u);
}

TEST_F(AreaViewDrawingTest, TheWeatherDrawShowsAStrokeDownToItsPoint) {
    // Fixed numbers make the strike the same on each run. They must be in place before the weather
    // state is set, which is where the lightning point is chosen.
    test::FixedRandom random({100, 50, 3, 4, 5});
    view_.SetWeatherState(0x808080, 1, 8, 0x40);
    ASSERT_EQ(view_.lightningOn, 1);
    // Taken from the view and not worked out here, so the pixel checks hold wherever the numbers
    // put the strike.
    const Point strike = view_.lightningPoint;
    EXPECT_EQ(view_.DrawWeather(nullptr, 0, nullptr), 0);
    EXPECT_EQ(view_.DrawWeather(Frame(), 0, nullptr), 1);
    EXPECT_EQ(ScreenColour(strike), AreaView::LightningCore);
    EXPECT_EQ(ScreenColour({strike.x, 0}), AreaView::LightningCore);  // from the viewport's top
    // Well to the side of the stroke the frame stays dark, so the draw did not simply fill the
    // viewport.
    EXPECT_EQ(ScreenColour({strike.x + 60, strike.y}), 0u);
}

}  // namespace
}  // namespace wf
