#pragma once
// The first screen the program shows.
//
// PROVISIONAL: it shows a plain frame with the program's name and hands over
// to the screen after it when asked. Its panels come with the interface
// controls.
#include "core/screen.h"

namespace wf {

class StartupScreen : public Screen {
public:
    using Screen::Screen;

    void Draw(VideoSurface& surface) override;
    // Loads the cursor's pictures.
    void OnActivate() override;

    // Clears the next screen's start-up flag (the main menu's) and switches
    // to it; nothing without a next screen.
    void GoToNextScreen();

    // The screen that follows the start-up screen.
    Screen* nextScreen = nullptr;
};

}  // namespace wf
