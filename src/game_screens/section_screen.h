#pragma once
// The screen opened by name between the sections of the game.
//
// PROVISIONAL: only the refresh the music set-up asks for; the screen comes
// with the game screens.
#include <cstdint>

#include "game_screens/further_screen.h"

namespace wf {

class SectionScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;

    // Brings what it shows up to date (after the music was set up again).
    virtual void Refresh() { ++refreshCount; }

    std::int32_t closeRequest = 0;
    std::int32_t refreshCount = 0;
};

}  // namespace wf
