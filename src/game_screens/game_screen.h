#pragma once
// The screen that shows the area.
//
// PROVISIONAL: the drawing lock, the viewport, the world-state hold count
// and the session reset that the application and the world use; drawing
// the area, its panels and input come with the game screens.
#include <atomic>
#include <cstdint>

#include "area/weather.h"
#include "game_screens/further_screen.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class GameScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;

    const platform::Rect& GetViewport() const { return viewport; }
    void SetViewport(const platform::Rect& rect) { viewport = rect; }

    // Taken while the screen draws, and by the game thread while it changes
    // what the screen draws.
    platform::CriticalSection drawingLock;
    platform::Rect viewport;
    // Holds of the world state (a dialogue, a scripted sequence).
    std::atomic<std::int32_t> worldStateHoldCount{0};
    // Set from the game option of that name when the run-time settings are read.
    std::uint8_t optionFlag = 0;
    // The weather over the area.
    Weather weather;
};

}  // namespace wf
