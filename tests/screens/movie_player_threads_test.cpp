// The movie screen's passes on the main thread, under the frame lock as the
// run loop takes it, while the tick thread starts and queues movies.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "authoring/movie_file_writer.h"
#include "core/application.h"
#include "core/screen.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "platform/critical_section.h"
#include "screens/movie_player.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

class BackScreen : public Screen {
public:
    using Screen::Screen;
};

// The tick thread calls PlayNow and Enqueue without taking the frame lock, so the player itself
// has to cope with being ticked and drawn at the same time. There are no checks inside the loops:
// the test passes if both threads get through and the last movies end properly.
TEST(MoviePlayerThreads, TheTickThreadStartsMoviesWhileTheMainThreadPlaysThem) {
    const std::vector<std::uint8_t> movie = BuildMovie(FlatMovie(16, 8, 4, {0x000000C0u, 0x00C00000u}));
    ASSERT_FALSE(movie.empty());
    SetReportsToStandardError(false);
    ReportCatcher reports;
    Application app{HeadlessOptions()};
    ASSERT_TRUE(app.Init());
    ResourceFolderBuilder folder;
    folder.Write("ONE", ResourceType::Movie, movie);
    folder.Write("TWO", ResourceType::Movie, movie);
    app.resourceManager.AddFolder(folder.Path(), 0);
    BackScreen back(&app);
    app.activeScreen = &back;
    MoviePlayer& player = *app.moviePlayer;
    std::unique_ptr<VideoSurface> display = VideoSurface::Create(640, 480);

    std::atomic<bool> stop{false};
    std::thread tickThread([&] {
        // Forty rounds with a pause of 2 milliseconds spread the starts over at least 80
        // milliseconds, unless the main thread finishes first and sets stop.
        for (int round = 0; round < 40 && !stop.load(); ++round) {
            static_cast<void>(player.PlayNow(round % 2 == 0 ? "ONE" : "TWO"));
            player.Enqueue("TWO");
            player.Enqueue("ONE");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int pass = 0; pass < 400; ++pass) {
        platform::CriticalSection* frameLock = app.GetFrameLock();
        // The optional lets one code path serve with and without a frame lock. It is destroyed at
        // the end of each pass, so the lock is free between passes.
        std::optional<platform::ScopedLock> frame;
        if (frameLock != nullptr) {
            frame.emplace(*frameLock, platform::WaitForever);
        }
        // Read anew on each pass, because PlayNow on the other thread changes the active screen.
        if (ScreenBase* active = app.activeScreen; active != nullptr) {
            active->Tick();
            active->Draw(*display);
        }
    }
    stop.store(true);
    // The thread uses locals of this test by reference, and the checks below need the queue to
    // have stopped growing.
    tickThread.join();
    // The last movies still play to their end and hand back.
    for (int pass = 0; pass < 5000 && app.activeScreen.Get() == &player; ++pass) {
        // Asked again on each pass, since a request is cleared when a movie ends and the next one
        // in the queue needs its own.
        player.RequestSkip();
        player.Tick();
    }
    EXPECT_EQ(app.activeScreen.Get(), &back);
    // The back screen was declared after the application and is destroyed before it, so the
    // pointer to it is cleared first.
    app.activeScreen = nullptr;
    SetReportsToStandardError(true);
}

}  // namespace
}  // namespace wf::test
