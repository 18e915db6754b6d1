#pragma once
// The main menu, shown when no game runs.
//
// PROVISIONAL: only the menu state that the end of frame resets and the
// refresh it asks for. The screen itself comes with the game screens.
#include <cstdint>

#include "game_screens/further_screen.h"

namespace wf {

class MainMenuScreen : public FurtherScreen {
public:
    static constexpr std::int32_t ObjectSlot = 4;

    explicit MainMenuScreen(ApplicationBase* application = nullptr)
        : FurtherScreen(application, ObjectSlot) {}

    // Rebuilds the menu from the application's state.
    virtual void Refresh() {}

    std::int32_t menuState = 0;
};

}  // namespace wf
