// Frames of the line-up and world map screens drawn with panels built in
// code: the slots' rows say their text, and the map's areas and routes are
// drawn, in the third and the hundredth frame alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "authoring/font_file_writer.h"
#include "authoring/world_map_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/pixel.h"
#include "engine/resource_types.h"
#include "platform/window.h"
#include "screens/party_arrangement_screen.h"
#include "screens/world_map_screen.h"
#include "screens/world_map_view.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"
#include "ui/button_control.h"
#include "ui/label_control.h"
#include "ui/panel_layout.h"

namespace wf::test {
using namespace authoring;
namespace {

// All three channels are equal, so the value reads the same in either channel order and can be
// compared with a presented pixel without going through Presented.
constexpr Colour PlainPanelColour = 0x303030u;

// The using declarations make these three members public, so a test can open the presentation and
// step it one frame at a time.
class FrameApplication : public Application {
public:
    using Application::Application;
    using ApplicationBase::ClosePresentation;
    using ApplicationBase::OpenPresentation;
    using ApplicationBase::RunFrame;
};

class SessionScreenFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        // The font is written before the folder is added and the index refreshed, so that the
        // refresh can find it.
        folder.Write("NORMAL", ResourceType::Font, BuildTestFont());
        ASSERT_TRUE(app.Init());
        app.resourceManager.AddFolder(folder.Path(), 0);
        app.resourceManager.GetIndex().Refresh();
        ASSERT_TRUE(app.OpenPresentation());
    }
    void TearDown() override {
        app.ClosePresentation();
        // The tests point this at a screen by hand, so it is cleared by hand too, before the
        // members are destroyed.
        app.activeScreen = nullptr;
        SetReportsToStandardError(true);
    }
    // The frames 3 and 100 as presented.
    std::vector<std::vector<std::uint32_t>> ThirdAndHundredthFrames() {
        // Holds two entries on return: index 0 is the third frame, index 1 the hundredth.
        std::vector<std::vector<std::uint32_t>> frames;
        for (std::int32_t frame = 1; frame <= 100; ++frame) {
            app.RunFrame();
            if (frame != 3 && frame != 100) {
                continue;
            }
            std::vector<std::uint32_t> pixels;
            std::int32_t width = 0;
            std::int32_t height = 0;
            // EXPECT is used because gtest's ASSERT macros return without a value and do not
            // compile in a function that returns one.
            EXPECT_TRUE(app.GetWindow()->ReadBack(pixels, width, height));
            // PixelAt uses app.frameWidth as the row length, so a different width would make it
            // read the wrong pixels.
            EXPECT_EQ(width, app.frameWidth);
            frames.push_back(std::move(pixels));
        }
        return frames;
    }
    // Rows are stored one after another: with a frame width of 640, point (5, 2) is index 2 * 640
    // + 5 = 1285. The mask drops the top byte, leaving 24 bits of colour. The point must lie
    // inside the frame, as no bounds are checked.
    Colour PixelAt(const std::vector<std::uint32_t>& frame, platform::Point point) const {
        return frame[static_cast<std::size_t>(point.y * app.frameWidth + point.x)] & 0xFFFFFFu;
    }
    // What the presented frame holds for a colour: a colour keeps red in
    // its low byte, the window's pixels in their third.
    static Colour Presented(Colour colour) {
        // Swaps the first and third bytes and keeps the middle one: 0x112233 becomes 0x332211.
        return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    }
    // Text is counted as whatever is neither panel, plain button face nor black, so the text's own
    // colour need not be known. The outermost pixel on each side is left out: a rect from 10 to 20
    // is scanned from 11 to 18. A rect two pixels wide or less gives 0.
    std::int32_t CountTextPixels(const std::vector<std::uint32_t>& frame, const platform::Rect& rect) const {
        std::int32_t count = 0;
        for (std::int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
            for (std::int32_t x = rect.left + 1; x < rect.right - 1; ++x) {
                const Colour pixel = PixelAt(frame, {x, y});
                if (pixel != PlainPanelColour && pixel != ButtonControl::PlainFaceColour && pixel != 0u) {
                    ++count;
                }
            }
        }
        return count;
    }

    // Members are destroyed in reverse order, so the folder outlives the application that was
    // given its path.
    ResourceFolderBuilder folder;
    FrameApplication app{HeadlessOptions()};
    ReportCatcher reports;
};

TEST_F(SessionScreenFramesTest, TheLineUpsRowsAndButtonsSayTheirText) {
    PartyArrangementScreen& lineup = *app.GetPartyArrangementScreen();
    lineup.SetMode(2);
    app.activeScreen = &lineup;
    lineup.OnActivate();
    // Rows count from zero while their text counts from one, so offset 5 is the row that reads
    // "6.".
    auto* row = FindLayoutControl<LabelControl>(lineup.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                PartyArrangementScreen::FirstRowControlId + 5);
    auto* start = FindLayoutControl<ButtonControl>(lineup.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                   PartyArrangementScreen::StartControlId);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(lineup.GetRowText(5), "6. (empty)");
    const auto frames = ThirdAndHundredthFrames();
    // Stops the test before frames[0] and frames[1] are indexed below.
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& frame : frames) {
        EXPECT_GT(CountTextPixels(frame, row->GetScreenRect()), 0) << "the row says its slot";
        EXPECT_GT(CountTextPixels(frame, start->GetScreenRect()), 0) << "the button says what it does";
    }
    // Equal counts show that the row's text neither fades nor piles up over the 97 frames between;
    // positions are not compared.
    EXPECT_EQ(CountTextPixels(frames[0], row->GetScreenRect()),
              CountTextPixels(frames[1], row->GetScreenRect()));
}

TEST_F(SessionScreenFramesTest, TheMapShowsItsAreasAndRoutes) {
    WorldMapWriter writer;
    writer.AddMap(200, 100);
    // Both areas share y 50, so the route between them should run level, which the midpoint taken
    // below relies on.
    const std::int32_t west = writer.AddArea("AR0100", AreaFlagVisible | AreaFlagReachable, 20, 50);
    const std::int32_t east = writer.AddArea("AR0200", AreaFlagVisible | AreaFlagReachable, 180, 50);
    writer.AddLink(west, east, 2);
    ASSERT_TRUE(app.world->worldMap.LoadImage(writer.Build()));
    WorldMapScreen& map = *app.worldMapScreen;
    app.activeScreen = &map;
    map.OnActivate();
    // The map is read on the tick thread.
    app.tickNowRequested.store(1);
    // The test runs the pass itself and asks for the map view only afterwards.
    ASSERT_TRUE(app.RunTickPass());
    WorldMapView* view = map.GetMapView();
    ASSERT_NE(view, nullptr);
    platform::Point westMark;
    platform::Point eastMark;
    // Marks are looked up by the order in which the areas were added: 0 is west, 1 is east.
    ASSERT_TRUE(view->GetMarkScreenPoint(0, westMark));
    ASSERT_TRUE(view->GetMarkScreenPoint(1, eastMark));
    // Guarantees that the midpoint is at least MarkSize away from both mark points, so the route's
    // colour is not sampled on a mark.
    ASSERT_LT(westMark.x + 2 * WorldMapView::MarkSize, eastMark.x);
    // With marks at x 100 and 300 this is x 200, on the marks' own row.
    const platform::Point between{(westMark.x + eastMark.x) / 2, westMark.y};
    const auto frames = ThirdAndHundredthFrames();
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& frame : frames) {
        EXPECT_EQ(PixelAt(frame, westMark), Presented(WorldMapView::PlaceColour));
        EXPECT_EQ(PixelAt(frame, eastMark), Presented(WorldMapView::PlaceColour));
        EXPECT_EQ(PixelAt(frame, between), Presented(WorldMapView::RouteColour));
        // One MarkSize below the route the bare plate must show, which proves the route is a line
        // and not a filled area.
        EXPECT_EQ(PixelAt(frame, {between.x, between.y + WorldMapView::MarkSize}),
                  Presented(WorldMapView::PlateColour));
    }
}

}  // namespace
}  // namespace wf::test
