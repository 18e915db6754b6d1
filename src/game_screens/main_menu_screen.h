#pragma once
// The main menu, shown when no game runs.
//
// PROVISIONAL: only the menu state that the end of frame resets and the
// refresh it asks for. The screen itself comes with the game screens.
#include <cstdint>

#include "engine/screen_base.h"

namespace wf {

class MainMenuScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;

    // Rebuilds the menu from the application's state.
    virtual void Refresh() {}

    std::int32_t menuState = 0;
};

}  // namespace wf
