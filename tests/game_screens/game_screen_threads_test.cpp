// Lines added on the tick thread while the main thread draws frames.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/world_test_fixture.h"

namespace wf {
namespace {

class GameScreenThreadsTest : public test::WorldFixture {};

TEST_F(GameScreenThreadsTest, LinesAddedWhileFramesDraw) {
    GameScreen& screen = TheGameScreen();
    std::atomic<bool> done{false};
    std::thread tick([&] {
        GameScreen::MessageLineHandle last = GameScreen::NoMessageLine;
        for (int index = 0; index < 2000; ++index) {
            const auto handle = screen.AddMessageLineColoured("tick", "line", 1, 2, 3, 0);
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
    EXPECT_LE(screen.GetMessageLineCount(), GameScreen::MaxMessageLines);
}

}  // namespace
}  // namespace wf
