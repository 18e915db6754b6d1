// Presses and layout changes on the tick thread while the main thread
// draws the bar's buttons.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "screens/action_bar_fixture.h"

namespace wf {
namespace {

class ActionBarThreadsTest : public test::ActionBarFixture {};

TEST_F(ActionBarThreadsTest, PressesOnTheTickThreadWhileFramesDraw) {
    GameScreen& screen = *app.gameScreen;
    WriteIcon(ActionBar::Group1EmptyPicture);
    AddKnownSpells(*member, 1, 14, "WIZ");
    (void)Bar().SetLayout(1);
    std::atomic<bool> done{false};
    std::thread tick([&] {
        const std::int32_t layouts[] = {1, 5, 109, 15, 103, 112};
        for (int round = 0; round < 300; ++round) {
            screen.OnWorldTick(world);
            (void)Bar().SetLayout(layouts[round % 6]);
            (void)Bar().OnButton(round % 12);
            (void)Bar().OnButtonSecondary((round + 5) % 12);
        }
        done = true;
    });
    int frames = 0;
    while (!done) {
        {
            platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
            screen.GetPanelSet().InvalidateAll(nullptr);
            screen.GetPanelSet().Draw();
        }
        screen.QueueActionBarPress(frames % 12, frames % 2 == 0);
        ++frames;
        // Paced as the game paces its frames: the lock does not queue its
        // waiters fairly, and back-to-back frames would starve the tick thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tick.join();
    // With the tick thread gone the main thread runs the game: the last
    // presses queued run now.
    screen.OnWorldTick(world);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(screen.QueuedPointerEventCount(), 0u);
}

}  // namespace
}  // namespace wf
