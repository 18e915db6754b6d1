// Screen switches made on the tick thread while the main thread draws
// frames: each switch waits for the frame lock, so a frame never sees half
// a switch (run under ThreadSanitizer in CI).
#include <atomic>
#include <chrono>
#include <thread>

#include "core/screen.h"
#include "engine/video_surface.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/section_screen.h"
#include "screens/world_map_screen.h"

namespace wf::test {
namespace {

// Checks that a screen switch and a drawn frame exclude each other through the application's frame
// lock. The first test holds the lock and sees a switch on another thread wait for it; the second
// lets 200 rounds of switches run against a loop that draws.
class SwitchThreadsTest : public ScreensTest {};

TEST_F(SwitchThreadsTest, ASwitchWaitsForTheFrameLock) {
    std::vector<std::string> log;
    RecordingScreen first(&app, 30, &log);
    RecordingScreen second(&app, 31, &log);
    ASSERT_EQ(app.GetFrameLock(), &app.gameScreen->drawingLock);
    app.activeScreen = &first;
    std::atomic<bool> switched{false};
    // Declared outside the block so that the join comes after the lock is released; joining while
    // holding it would wait forever on the blocked switch.
    std::thread tick;
    {
        platform::ScopedLock frame(*app.GetFrameLock(), platform::WaitForever);
        tick = std::thread([&] {
            first.SwitchTo(second);
            switched.store(true);
        });
        // Gives the thread time to reach the lock. A thread that starts late can only leave the
        // flag false, so slowness does not fail the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(switched.load());
        EXPECT_EQ(app.activeScreen.Get(), &first);
    }
    tick.join();
    EXPECT_TRUE(switched.load());
    EXPECT_EQ(app.activeScreen.Get(), &second);
    // The recording screens are locals, so the application must let go of them before they are
    // destroyed.
    app.activeScreen = nullptr;
}

TEST_F(SwitchThreadsTest, TickThreadSwitchesWhileFramesDraw) {
    GameScreen& game = *app.gameScreen;
    Screen* const screens[] = {&game, app.sectionScreen.get(), app.worldMapScreen.get(),
                               app.GetScreenSlot(15), app.mainMenuScreen.get()};
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    std::atomic<bool> done{false};

    std::thread tick([&] {
        for (int round = 0; round < 200; ++round) {
            Screen* next = screens[round % std::size(screens)];
            if (auto* active = dynamic_cast<Screen*>(app.activeScreen.Get()); active != nullptr) {
                active->SwitchTo(*next);
            }
            // Seven shares no factor with the five screens, so the steps back follow different
            // ones: rounds 0, 7, 14, 21 and 28 pick entries 0, 2, 4, 1 and 3.
            if (round % 7 == 0) {
                (void)dynamic_cast<Screen*>(app.activeScreen.Get())->GoBack();
            }
        }
        done.store(true);
    });
    int frames = 0;
    // Draws at least 20 frames even if the switching ends first. The lock is released at the end
    // of each turn, which lets the other thread in.
    while (!done.load() || frames < 20) {
        // As the run loop: the frame and its input under the frame lock.
        platform::ScopedLock frame(*app.GetFrameLock(), platform::WaitForever);
        // Read under the lock, so the move, the tick and the drawing all go to the same screen.
        ScreenBase* screen = app.activeScreen.Get();
        ASSERT_NE(screen, nullptr);
        screen->OnMouseMove(frames % 640, frames % 480);
        screen->Tick();
        screen->Draw(*surface);
        ++frames;
    }
    tick.join();
    EXPECT_GT(frames, 0);
    app.activeScreen = nullptr;
}

}  // namespace
}  // namespace wf::test
