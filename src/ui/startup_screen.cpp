/*
 * Paints a plain title frame, gets the cursor ready on activation and passes control on to
 * nextScreen.
 */
#include "ui/startup_screen.h"

#include "core/application.h"
#include "engine/video_surface.h"
#include "game_screens/main_menu_screen.h"
#include "ui/cursor.h"

namespace wf {

void StartupScreen::Draw(VideoSurface& surface) {
    constexpr Colour Backdrop = 0x402010u;
    surface.Fill(nullptr, Backdrop);
    surface.DrawScreenText(nullptr, "Wayfarer", 16, 16, 0xFFFFFFu);
}

}  // namespace wf

namespace wf {

void StartupScreen::OnActivate() {
    // An application without a cursor is accepted, and Load is called only while ready is 0.
    if (theApp != nullptr && theApp->cursor != nullptr && theApp->cursor->ready == 0) {
        theApp->cursor->Load();
    }
}

}  // namespace wf

namespace wf {

void StartupScreen::GoToNextScreen() {
    if (nextScreen == nullptr) {
        return;
    }
    // The flag is cleared before SwitchTo, so the menu already sees it false when it takes over.
    if (auto* menu = dynamic_cast<MainMenuScreen*>(nextScreen); menu != nullptr) {
        menu->startingUp = false;
    }
    SwitchTo(*nextScreen);
}

}  // namespace wf
