#include "core/application.h"

#include "game_screens/main_menu_screen.h"
#include "game_screens/party_arrangement_screen.h"

namespace wf {

Application* theApp = nullptr;

Application::Application() {
    theApp = this;
}

Application::~Application() {
    // The owned objects may still reach the application while they go.
    world.reset();
    if (theApp == this) {
        theApp = nullptr;
    }
}

}  // namespace wf
