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
    // A column from the top: a new game first, the end last.
    const struct {
        std::uint32_t id;
        const char* text;
    } buttons[] = {{NewGameControlId, "New game"},
                   {LoadControlId, "Load a game"},
                   {HostOrJoinControlId, "Host or join"},
                   {QuitControlId, "Quit"}};
    std::int32_t row = 0;
    for (const auto& button : buttons) {
        platform::Rect rect;
        const std::int32_t top = 48 + row++ * 32;
        rect.Set((OwnPanelWidth - 160) / 2, top, (OwnPanelWidth + 160) / 2, top + 26);
        AddOwnControl({button.id, ControlKind::Button, rect, button.text});
    }
}

void MainMenuScreen::Refresh() {
    RedrawControls();
}

void MainMenuScreen::OnOwnButton(std::uint32_t controlId) {
    switch (controlId) {
        case NewGameControlId:
            (void)RequestNewGame();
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

bool MainMenuScreen::RequestNewGame() {
    // The click comes while the frame is drawn under the drawing lock; the
    // game's data are read on the tick thread, so that the loading screen
    // shows how far it has come instead of a frame that stands still.
    if (theApp == nullptr || startingNewGame_.exchange(true)) {
        return false;
    }
    theApp->QueueScreenJob([this] {
        (void)StartNewGame();
        startingNewGame_.store(false);
    });
    return true;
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
