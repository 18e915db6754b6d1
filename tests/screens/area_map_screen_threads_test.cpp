// Notes placed by the player (queued on the main thread, run on the tick
// thread) and by effects (the tick thread) while the main thread draws the
// area map and presses its markers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "area_map_test_support.h"
#include "engine/video_surface.h"

namespace wf::test {
namespace {

TEST_F(AreaMapScreenTest, MarkersComeAndGoWhileTheMapDraws) {
    Area& area = OpenOnShownArea();
    MapNoteList& notes = area.GetMapNotes();
    ASSERT_EQ(notes.AreMarkersBuilt(), 1);
    app.stringTable.GetUserTexts().Store(70, "found by a spell");
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    std::atomic<bool> done{false};
    std::atomic<std::int32_t> framesDrawn{0};
    std::thread tick([&] {
        // Goes on until both sides have done enough to overlap many times.
        for (int index = 0; index < 400 || framesDrawn < 40; ++index) {
            const std::int32_t cell = index % 12;
            const std::int32_t at = (cell * MarkerCell + MarkerCell / 2) * 32 / 3;
            if (index % 2 == 0) {
                notes.AddNoteFromEffect(70, at, at, 1);
            } else {
                notes.RemoveNoteFromEffect(70, at, at);
            }
            Tick();
        }
        done = true;
    });
    while (!done) {
        const std::int32_t frames = framesDrawn;
        screen->GetPanelSet().InvalidateAll(nullptr);
        screen->Draw(*surface);
        const std::int32_t mapPoint = (frames % 12) * MarkerCell + 2;
        Press(frames % 3 == 0 ? 3 : 1, OnMap(mapPoint, mapPoint));
        if (screen->IsBusy() != 0) {
            EnterNote("typed");
        }
        ++framesDrawn;
        // Frames are paced as the game paces them, so the tick thread gets
        // the panel set between two frames (a lock does not queue its
        // waiters fairly, and a loop that draws back to back would starve it).
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tick.join();
    Tick();
    EXPECT_GE(framesDrawn, 40);
    EXPECT_LE(notes.GetCount(), 12u);
}

}  // namespace
}  // namespace wf::test
