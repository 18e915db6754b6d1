#pragma once
// The screen opened by name between the sections of the game.
//
// PROVISIONAL: only the refresh the music set-up asks for; the screen comes
// with the game screens.
#include <cstdint>
#include <string>

#include "game_screens/further_screen.h"

namespace wf {

class SectionScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;

    // Brings what it shows up to date (after the music was set up again).
    virtual void Refresh() { ++refreshCount; }

    // Opens the screen on the named page of the game's sections.
    // PROVISIONAL: the pages come with the game screens; the name is kept.
    virtual void Open(std::int32_t value, const std::string& name) {
        openValue = value;
        openedName = name;
        ++openCount;
    }

    std::int32_t closeRequest = 0;
    std::int32_t openValue = 0;
    std::string openedName;
    std::int32_t openCount = 0;
    std::int32_t refreshCount = 0;
};

}  // namespace wf
