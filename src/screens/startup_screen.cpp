/*
 * Draws the start-up text, loads the cursor's pictures on activation and hands over to the next
 * screen when GoToNextScreen is called.
 */
#include "screens/startup_screen.h"

#include "core/application.h"
#include "engine/video_surface.h"
#include "screens/main_menu_screen.h"
#include "ui/cursor.h"

namespace wf {

StartupScreen::StartupScreen(ApplicationBase* application) : Screen(application) {
    SetOption(0);
}

void StartupScreen::Draw(VideoSurface& surface) {
    (void)surface.BeginFrame(0, 0);
    (void)surface.DrawScreenText(nullptr, Text, TextX, TextY, TextColour);
    (void)surface.Present(1);
}

void StartupScreen::OnActivate() {
    LoadCursor();
}

void StartupScreen::LoadCursor() {
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->Load();
    }
}

void StartupScreen::GoToNextScreen() {
    const ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    // After the switch this screen is no longer the active one, so a repeated call stops here.
    if (nextScreen == nullptr || application == nullptr || application->activeScreen.Get() != this) {
        return;
    }
    // Cleared before the switch, so the menu already has the flag off when it becomes active.
    if (auto* menu = dynamic_cast<MainMenuScreen*>(nextScreen); menu != nullptr) {
        menu->startingUp = false;
    }
    SwitchTo(*nextScreen);
}

}  // namespace wf
