// Lines added and the layout changed on the tick thread while the main
// thread draws frames.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/world_test_fixture.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

class GameScreenThreadsTest : public test::WorldFixture {};

TEST_F(GameScreenThreadsTest, LinesAddedWhileFramesDraw) {
    GameScreen& screen = TheGameScreen();
    std::atomic<bool> done{false};
    // The thread uses the locals by reference, so it has to be joined before the test returns.
    std::thread tick([&] {
        GameScreen::MessageLineHandle last = GameScreen::NoMessageLine;
        for (int index = 0; index < 2000; ++index) {
            const auto handle = screen.AddMessageLineColoured("tick", "line", 1, 2, 3, 0);
            // Every third step removes the line added one step earlier. At step 0 there is none
            // yet, so removal must also accept NoMessageLine.
            if (index % 3 == 0) {
                screen.RemoveMessageLine(last);
            }
            last = handle;
            screen.OnWorldTick(GetWorld());
        }
        done = true;
    });
    std::size_t seen = 0;
    while (!done) {
        {
            platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
            screen.GetPanelSet().Draw();
        }
        seen += screen.GetMessageLines().size();
        screen.OnMouseMove(static_cast<std::int32_t>(seen % 100), 4);
    }
    tick.join();
    // How the two threads interleave differs from run to run, so the test checks a bound that
    // holds in each of them and no exact count.
    EXPECT_LE(screen.GetMessageLineCount(), GameScreen::MaxMessageLines);
}

// The run loop's frame: input and drawing under the frame lock.
TEST_F(GameScreenThreadsTest, TheLayoutChangesWhileFramesDraw) {
    GameScreen& screen = TheGameScreen();
    screen.LoadPanels();
    AreaView& view = CurrentArea().GetView();
    // The area is given a size of 20 by 16 tiles by hand, so that the view has something to fit
    // its viewport to.
    view.columns = 20;
    view.rows = 16;
    view.worldWidth = 20 * AreaView::TilePixels;
    view.worldHeight = 16 * AreaView::TilePixels;
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int index = 0; index < 400; ++index) {
            // The side changes at each step, open or closed at every second and hidden or shown at
            // every fourth. Eight steps thus go through all the combinations, and 400 steps do so
            // 50 times.
            const auto side = index % 2 == 0 ? GameScreen::PanelSide::Left : GameScreen::PanelSide::Right;
            screen.SetSidePanelOpen(side, (index / 2) % 2 == 1);
            screen.SetInterfaceHidden((index / 4) % 2 == 1);
        }
        done = true;
    });
    auto surface = VideoSurface::Create(640, 480);
    while (!done) {
        platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
        screen.OnMouseButton(1, true, 100, 100, 1);
        screen.OnMouseButton(1, false, 100, 100, 1);
        screen.Draw(*surface);
    }
    tick.join();
    // Checked after the join, when no change is under way: the area's view and the screen must
    // agree on the last layout.
    EXPECT_EQ(view.viewport, screen.GetViewport());
}

}  // namespace
}  // namespace wf
