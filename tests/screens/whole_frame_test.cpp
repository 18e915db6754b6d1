// What a player sees of a screen whose data lacks its panels: every frame
// the run loop presents holds the plain panels, their buttons and labels
// with their texts, however many frames went by; and a click lands on the
// button under it in full screen at a desktop size other than the frame's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/application.h"
#include "engine/pixel.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "screens/main_menu_screen.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/options_screen.h"
#include "screens/party_arrangement_screen.h"
#include "authoring/font_file_writer.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "support/scriptable_builders.h"
#include "ui/button_control.h"
#include "ui/label_control.h"
#include "ui/panel_layout.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;
namespace {

// Puts screens through the application's frame step without a visible display, reads the presented
// pixels back and judges by colour whether a control shows its text. The fixture gives the
// application a folder holding one font, and CountTextPixels turns a control's rectangle into a
// number that can be compared between frames. The two tests that run frames open the presentation
// first, activate a screen, look up its controls and close the presentation at the end. The click
// test goes around the run loop: it opens its own window, draws and presents by hand and passes
// the window's events on itself. The placement test checks the point mapping alone.
constexpr Colour PlainPanelColour = 0x303030u;

// The application with the run loop's own frame step in reach.
class FrameApplication : public Application {
public:
    using Application::Application;
    using ApplicationBase::ClosePresentation;
    using ApplicationBase::OpenPresentation;
    using ApplicationBase::RunFrame;
};

class WholeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is reached through a free function and so outlasts the fixture; TearDown has
        // to switch it back on for whatever test runs next.
        SetReportsToStandardError(false);
        // The data has the interface's font and nothing else: every panel
        // of the main menu is built in code.
        folder.Write("NORMAL", ResourceType::Font, BuildTestFont());
        // A failed Init ends SetUp here, and googletest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(app.Init());
        app.resourceManager.AddFolder(folder.Path(), 0);
        // The font is written and its folder added before this refresh, so that the index is
        // rebuilt with the font already in place.
        app.resourceManager.GetIndex().Refresh();
    }
    void TearDown() override {
        // The application is a member and is destroyed only after TearDown, so it lets go of the
        // test's screen first.
        app.activeScreen = nullptr;
        SetReportsToStandardError(true);
    }

    // The pixels of a control's rectangle in the presented frame that are
    // neither the plain panel's nor a button's plain face: its text.
    static std::int32_t CountTextPixels(const std::vector<std::uint32_t>& frame, std::int32_t frameWidth,
                                        const platform::Rect& rect) {
        // The outermost ring of the rectangle is left out: with left 10 and right 20 the columns
        // 11 to 18 are looked at. A rectangle two pixels wide or less gives 0. Nothing is clipped
        // to the frame, so the rectangle must lie inside it.
        std::int32_t count = 0;
        for (std::int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
            for (std::int32_t x = rect.left + 1; x < rect.right - 1; ++x) {
                // The mask drops the top byte, so that 0xFF303030 compares equal to the panel's
                // 0x303030.
                const Colour pixel = frame[static_cast<std::size_t>(y * frameWidth + x)] & 0xFFFFFFu;
                // Black is left out along with the two plain colours, so only text drawn in some
                // other colour is counted.
                if (pixel != PlainPanelColour && pixel != ButtonControl::PlainFaceColour && pixel != 0u) {
                    ++count;
                }
            }
        }
        return count;
    }

    // Members are destroyed in reverse order: the folder is declared before the application that
    // was given its path, and therefore outlives it.
    ResourceFolderBuilder folder;
    FrameApplication app{HeadlessOptions()};
    ReportCatcher reports;
};

// Equal counts in different frames stand for an unchanged picture: a text that vanished would
// count 0, and one drawn over itself at another place would as a rule change the number.
TEST_F(WholeFrameTest, EveryFrameHoldsThePlainPanelsAndTheirTexts) {
    // Must come before the first RunFrame, since the window read back below belongs to the
    // presentation.
    ASSERT_TRUE(app.OpenPresentation());
    MainMenuScreen& menu = *app.mainMenuScreen;
    // Cleared before OnActivate, so that the activation already finds the flag false.
    menu.startingUp = false;
    app.activeScreen = &menu;
    menu.OnActivate();
    // The controls are looked up once, after the activation, and the pointers are used through all
    // hundred frames; only their rectangles are asked for anew at each sample.
    auto* title = FindLayoutControl<LabelControl>(menu.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                  PanelledScreen::TitleControlId);
    auto* newGame = FindLayoutControl<ButtonControl>(menu.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                     MainMenuScreen::NewGameControlId);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(newGame, nullptr);

    struct Seen {
        std::int32_t title = 0;
        std::int32_t button = 0;
        Colour backdrop = 0;
    };
    std::vector<Seen> seen;
    for (std::int32_t frame = 1; frame <= 100; ++frame) {
        app.RunFrame();
        // All hundred frames are run, but only three are read back: the first, an early one and a
        // late one.
        if (frame != 1 && frame != 3 && frame != 100) {
            continue;
        }
        std::vector<std::uint32_t> pixels;
        std::int32_t width = 0;
        std::int32_t height = 0;
        ASSERT_TRUE(app.GetWindow()->ReadBack(pixels, width, height));
        // The width read back serves as the row length when pixels are indexed with the controls'
        // rectangles. Were it not the frame's width, the counts would be taken at the wrong
        // places.
        ASSERT_EQ(width, app.frameWidth);
        Seen now;
        now.title = CountTextPixels(pixels, width, title->GetScreenRect());
        now.button = CountTextPixels(pixels, width, newGame->GetScreenRect());
        const platform::Rect buttonRect = newGame->GetScreenRect();
        // Just outside the button, inside the panel: the backdrop.
        now.backdrop = pixels[static_cast<std::size_t>((buttonRect.top - 2) * width + buttonRect.right + 2)] &
                       0xFFFFFFu;
        seen.push_back(now);
    }
    // The comparisons below index three samples, and the loop over them would pass without
    // checking anything if there were none.
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& frame : seen) {
        EXPECT_GT(frame.title, 0) << "the title says its text";
        EXPECT_GT(frame.button, 0) << "the button says its text";
        EXPECT_EQ(frame.backdrop, PlainPanelColour);
    }
    // These compare numbers of text pixels, not the pixels themselves.
    EXPECT_EQ(seen[1].title, seen[2].title) << "the third and the hundredth frame alike";
    EXPECT_EQ(seen[1].button, seen[2].button);
    EXPECT_EQ(seen[0].title, seen[2].title);
    // A plain button has no picture: that is no fault to report.
    EXPECT_EQ(reports.CountMentioning("button picture"), 0u);
    app.ClosePresentation();
}

// Each screen built in code: the text of its labels and buttons stands in
// every frame, the third and the hundredth alike.
TEST_F(WholeFrameTest, EachScreensPlainPanelsHoldTheirTextsFrameAfterFrame) {
    // The slot picks the screen, the panel and control ids pick what is measured on it, and the
    // first field names the row in a failure message.
    struct Case {
        const char* what;
        std::int32_t slot;
        std::uint32_t panelId;
        std::uint32_t controlId;
    };
    const Case cases[] = {
        {"saved games: title", SavedGamesScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::TitleControlId},
        {"saved games: back", SavedGamesScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::BackControlId},
        {"host or join: title", HostJoinScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::TitleControlId},
        {"options: title", OptionsScreen::ObjectSlot, PanelledScreen::OwnPanelId, PanelledScreen::TitleControlId},
        {"options: a row's value", OptionsScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         OptionsScreen::FirstValueLabelId},
        {"options: the launch", OptionsScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         LauncherScreen::LaunchControlId},
        {"record: back", CharacterRecordScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::BackControlId},
        {"party slot: back", PartySlotScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::BackControlId},
        {"line-up: back", PartyArrangementScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         PanelledScreen::BackControlId},
        {"game: a screen bar button", 16, GameScreen::ScreenBarPanelId, 7},
        {"game: rest", 16, GameScreen::GameButtonPanelId, GameScreen::RestControlId},
    };
    // One presentation serves every row; only the active screen changes between them.
    ASSERT_TRUE(app.OpenPresentation());
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto* screen = app.GetScreenSlot(entry.slot);
        ASSERT_NE(screen, nullptr);
        app.activeScreen = screen;
        // Activated before the panel is looked up, so that a screen which builds its panels on
        // activation has them by then.
        screen->OnActivate();
        UiPanel* panel = screen->GetPanelSet().FindPanel(entry.panelId);
        ASSERT_NE(panel, nullptr);
        // Found through the panel as a plain UiControl, because the rows mix labels and buttons
        // and only the rectangle is needed.
        UiControl* control = panel->FindControl(entry.controlId);
        ASSERT_NE(control, nullptr);
        std::vector<std::int32_t> textPixels;
        for (std::int32_t frame = 1; frame <= 100; ++frame) {
            app.RunFrame();
            // The first frame is run but not measured here; each row yields two counts, from
            // frames 3 and 100.
            if (frame != 3 && frame != 100) {
                continue;
            }
            std::vector<std::uint32_t> pixels;
            std::int32_t width = 0;
            std::int32_t height = 0;
            ASSERT_TRUE(app.GetWindow()->ReadBack(pixels, width, height));
            textPixels.push_back(CountTextPixels(pixels, width, control->GetScreenRect()));
        }
        ASSERT_EQ(textPixels.size(), 2u);
        EXPECT_GT(textPixels[0], 0) << "it says its text";
        EXPECT_EQ(textPixels[0], textPixels[1]) << "the third and the hundredth frame alike";
    }
    // The last row's screen is let go while the presentation is still open.
    app.activeScreen = nullptr;
    app.ClosePresentation();
}

// Needs no fixture, as the result depends on the arguments alone. The frame is scaled evenly to
// fit and centred. For 1920 x 1080 the scale is the smaller of 3 and 2.25, so the picture is 1440
// wide with bars of 240; x 960 gives (960 - 240) / 2.25 = 320.
TEST(FramePlacement, PointsOfTheWindowMapToTheFramesPixels) {
    struct Case {
        const char* what;
        platform::FramePlacement placement;
        platform::Point window;
        platform::Point frame;
    };
    // Each placement lists the window's size, the output's size and the frame's size. A point on a
    // bar is held to the nearest frame edge, so x 100 becomes 0, and y 1079 / 2.25 is cut down to
    // 479. With a frame of 0 x 0 there is nothing to scale by and the point stays as it is.
    const Case cases[] = {
        {"twice the frame", {1280, 960, 1280, 960, 640, 480}, {640, 480}, {320, 240}},
        {"twice the frame, corner", {1280, 960, 1280, 960, 640, 480}, {1279, 959}, {639, 479}},
        {"same size", {640, 480, 640, 480, 640, 480}, {17, 33}, {17, 33}},
        {"wide desktop: bars left and right", {1920, 1080, 1920, 1080, 640, 480}, {960, 540}, {320, 240}},
        {"wide desktop: the frame's left edge", {1920, 1080, 1920, 1080, 640, 480}, {240, 0}, {0, 0}},
        {"wide desktop: on the bar", {1920, 1080, 1920, 1080, 640, 480}, {100, 1079}, {0, 479}},
        {"tall window: bars above and below", {640, 960, 640, 960, 640, 480}, {320, 480}, {320, 240}},
        {"high density output", {640, 480, 1280, 960, 640, 480}, {320, 240}, {320, 240}},
        {"no frame yet", {640, 480, 640, 480, 0, 0}, {700, 12}, {700, 12}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const platform::Point mapped =
            platform::MapWindowPointToFrame(entry.placement, entry.window.x, entry.window.y);
        EXPECT_EQ(mapped.x, entry.frame.x);
        EXPECT_EQ(mapped.y, entry.frame.y);
    }
}

// The clicks are posted in window pixels and must arrive in frame pixels, half as large, before
// they can hit a button laid out for the frame.
TEST_F(WholeFrameTest, AClickHitsItsButtonInFullScreenAtTwiceTheScreenMode) {
    // The null display's desktop is 1024 x 768: a screen mode of half that.
    platform::WindowOptions options;
    options.headless = true;
    options.fullScreen = true;
    // Asks for 512 x 384, yet in full screen the window takes the desktop's size, which the next
    // checks confirm. The factor of 2 in the posted clicks rests on that.
    auto window = platform::Window::Open("test", 512, 384, options);
    ASSERT_NE(window, nullptr) << platform::GetLastWindowError();
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    window->GetWindowSize(windowWidth, windowHeight);
    ASSERT_EQ(windowWidth, 1024);
    ASSERT_EQ(windowHeight, 768);

    // Set before the menu is activated, and equal to the size of the surface drawn and presented
    // in each step.
    app.frameWidth = 512;
    app.frameHeight = 384;
    MainMenuScreen& menu = *app.mainMenuScreen;
    menu.startingUp = false;
    app.activeScreen = &menu;
    menu.OnActivate();

    // One click after the other, each on the screen the one before opened.
    struct Step {
        const char* what;
        // The screen that must be active when the click arrives; opensSlot is the one that must be
        // active once it has been handled.
        std::int32_t fromSlot;
        std::uint32_t panelId;
        std::uint32_t controlId;
        std::int32_t opensSlot;
    };
    const Step steps[] = {
        {"the main menu's Load", MainMenuScreen::ObjectSlot, PanelledScreen::OwnPanelId,
         MainMenuScreen::LoadControlId, SavedGamesScreen::ObjectSlot},
        {"the screen bar's options", 16, GameScreen::ScreenBarPanelId, 7, OptionsScreen::ObjectSlot},
        // The member screens' panels are made for the game's 640 x 480 and
        // run past this half-desktop frame: the way back is the area map's.
        {"the screen bar's area map", 16, GameScreen::ScreenBarPanelId, 1, AreaMapScreen::ObjectSlot},
        {"the area map's Back", AreaMapScreen::ObjectSlot, AreaMapScreen::NoteBarPanelId,
         AreaMapScreen::BackControlId, 16},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Screen* from = app.GetScreenSlot(step.fromSlot);
        ASSERT_NE(from, nullptr);
        // The menu is active already for the first step, and the area map for the last, opened by
        // the step before. The two steps in between start from the game screen, which the
        // preceding click did not open, so it is made active by hand.
        if (app.activeScreen.Get() != from) {
            app.activeScreen = from;
            from->OnActivate();
        }
        auto frame = VideoSurface::Create(512, 384);
        // The surface is new in each step and has its frame begun before the screen draws on it.
        frame->BeginFrame(0, 0);
        from->Draw(*frame);
        std::vector<std::uint32_t> pixels(512u * 384u);
        for (std::int32_t y = 0; y < 384; ++y) {
            for (std::int32_t x = 0; x < 512; ++x) {
                // The surface's own pixel value is converted to a Colour, the form in which the
                // window is handed its picture.
                pixels[static_cast<std::size_t>(y * 512 + x)] = ToColour(frame->GetPixel(x, y));
            }
        }
        // Presented before the click, because mapping a point depends on the size of the frame
        // being shown. The last argument is the row length in bytes, four for each pixel.
        ASSERT_TRUE(window->Present(pixels.data(), 512, 384, 512 * 4)) << platform::GetLastWindowError();

        auto* button = FindLayoutControl<ButtonControl>(from->GetPanelSet(), step.panelId, step.controlId);
        ASSERT_NE(button, nullptr);
        const platform::Rect rect = button->GetScreenRect();
        // Rounded down to a whole pixel before it is doubled, so halving gives the same number
        // back: edges 100 and 201 give 150, posted as 300 and received as 150.
        const std::int32_t centreX = (rect.left + rect.right) / 2;
        const std::int32_t centreY = (rect.top + rect.bottom) / 2;
        ASSERT_TRUE(window->PostPointerButton(1, true, centreX * 2, centreY * 2));
        ASSERT_TRUE(window->PostPointerButton(1, false, centreX * 2, centreY * 2));
        // As the run loop hands the window's events to the active screen.
        platform::WindowEvent event;
        std::int32_t delivered = 0;
        // Empties the queue, so that nothing is left over for the next step; events other than
        // button presses and releases are dropped.
        while (platform::PollWindowEvent(event)) {
            if (event.kind != platform::WindowEventKind::MouseButtonDown &&
                event.kind != platform::WindowEventKind::MouseButtonUp) {
                continue;
            }
            EXPECT_EQ(event.x, centreX);
            EXPECT_EQ(event.y, centreY);
            ++delivered;
            // The active screen is fetched for each event, since handling one may put another
            // screen in its place.
            app.activeScreen.Get()->OnMouseButton(event.button,
                                                  event.kind == platform::WindowEventKind::MouseButtonDown,
                                                  event.x, event.y, event.clicks);
        }
        // Without this count the position checks inside the loop would pass even if no click had
        // arrived.
        EXPECT_EQ(delivered, 2);
        EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.GetScreenSlot(step.opensSlot)))
            << "the click hit its button";
    }
}

}  // namespace
}  // namespace wf::test
