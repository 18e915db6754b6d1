#include "screens/main_menu_screen.h"

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/numbered_screens.h"

namespace wf {
namespace {

// Switches from the menu to the application's screen of the slot.
bool SwitchToSlot(Screen& menu, std::int32_t slot) {
    Screen* target = theApp != nullptr ? theApp->GetScreenSlot(slot) : nullptr;
    if (target == nullptr) {
        ReportWarning(__LINE__, __FILE__, "GetScreenSlot(slot) != nullptr",
                      "the menu's screen does not exist");
        return false;
    }
    menu.SwitchTo(*target);
    return true;
}

}  // namespace

MainMenuScreen::MainMenuScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, PanelResourceName, false) {
    AddTitle("Wayfarer");
    // From the top: the column is built upward from the bottom.
    AddOwnButton(QuitControlId, "Quit");
    AddOwnButton(HostOrJoinControlId, "Host or join");
    AddOwnButton(LoadControlId, "Load a game");
    AddOwnButton(NewGameControlId, "New game");
}

void MainMenuScreen::Refresh() {
    RedrawControls();
}

void MainMenuScreen::OnOwnButton(std::uint32_t controlId) {
    switch (controlId) {
        case NewGameControlId:
            (void)StartNewGame();
            break;
        case LoadControlId:
            OpenSavedGames();
            break;
        case HostOrJoinControlId:
            OpenHostOrJoin();
            break;
        case QuitControlId:
            Quit();
            break;
        default:
            break;
    }
}

bool MainMenuScreen::StartNewGame() {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || !world->NewGame(1, 0)) {
        return false;
    }
    return SwitchToSlot(*this, CharacterCreationScreen::ObjectSlot);
}

void MainMenuScreen::OpenSavedGames() {
    (void)SwitchToSlot(*this, SavedGamesScreen::ObjectSlot);
}

void MainMenuScreen::OpenHostOrJoin() {
    (void)SwitchToSlot(*this, HostJoinScreen::ObjectSlot);
}

void MainMenuScreen::Quit() {
    if (theApp != nullptr) {
        theApp->quitRequested.store(1);
    }
}

}  // namespace wf
