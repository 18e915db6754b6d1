// The wait displays under two threads: the tick thread starts them, reports
// progress and ends them while the main thread draws their frames as the run
// loop does (under the frame lock).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/video_surface.h"
#include "platform/critical_section.h"
#include "screens/game_screen.h"
#include "wait_displays_test_support.h"

namespace wf::test {
namespace {

class LoadingDisplaysThreadsTest : public WaitDisplaysTest {
protected:
    // The main thread's frames until the reporter is done, each under the
    // frame lock as the run loop draws them; answers the frames a display owned.
    std::int32_t DrawWhile(const std::atomic<bool>& reporting, std::atomic<std::int32_t>& owned) {
        while (reporting.load()) {
            std::optional<platform::ScopedLock> frame;
            if (platform::CriticalSection* lock = app.GetFrameLock(); lock != nullptr) {
                frame.emplace(*lock, platform::WaitForever);
            }
            owned += app.DrawFullScreenDisplay(*surface) ? 1 : 0;
            frame.reset();
            std::this_thread::yield();
        }
        return owned.load();
    }
};

TEST_F(LoadingDisplaysThreadsTest, ProgressReportedOnTheTickThreadWhileTheMainThreadDraws) {
    constexpr std::int32_t Reports = 300;
    std::atomic<bool> reporting{true};
    std::atomic<std::int32_t> ownedFrames{0};
    std::thread tick([&] {
        app.DrawLoadingProgress({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // A loaded machine may not run the main thread while the reports
        // go by: the display stays up (a bounded while) until one frame of it
        // was drawn.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ownedFrames.load() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::int32_t step = 1; step <= Reports; ++step) {
            app.DrawLoadingProgress({0, 0, step, Reports, 0, 0, step % 2, 0, 0, 0, 0});
            if (step % 50 == 0) {
                app.loadingProgressScreen.ForceFullRedraw();
            }
        }
        app.DrawLoadingProgress({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        app.UpdateProgressOverlay({1, 0, 0, 0, 0, 0, 0});
        std::int32_t value = 0;
        for (std::int32_t step = 0; step < Reports; ++step) {
            value = step;
            app.UpdateProgressOverlay({0, 1, static_cast<std::int32_t>(step % 256), value, step % 2, 0, 1});
        }
        app.UpdateProgressOverlay({0, 0, 0, 0, 0, 0, 0});
        reporting.store(false);
    });
    const std::int32_t owned = DrawWhile(reporting, ownedFrames);
    tick.join();
    EXPECT_GT(owned, 0);
    EXPECT_FALSE(app.loadingProgressScreen.IsActive());
    EXPECT_FALSE(app.progressOverlay.IsLoaded());
    EXPECT_FALSE(app.DrawFullScreenDisplay(*surface));
    EXPECT_GE(app.gameScreen->GetMessageLineCount(), 2u) << "the hint was printed at the end";
}

}  // namespace
}  // namespace wf::test
