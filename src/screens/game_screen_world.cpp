// What the game screen opens over the game (stores, named screens, another
// area) and the end of a lost game.
#include <memory>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/kind_execute_support.h"
#include "messages/text_door_store_messages.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/movie_player.h"
#include "screens/section_screen.h"
#include "screens/store_screen.h"

namespace wf {

namespace {

// Opens stores, named screens, movies and other areas over the running game, and leads a lost game
// back to the main menu. Names that came from outside pass through CheckOutsideName before they
// are used, and a refusal shows as a message line. OpenNamedScreen and EndNameRequest work as a
// pair through nameRequestOpen, which remembers whether a request put the section screen up.
// StepGameOver is meant to be called repeatedly, since each call takes one off the countdown.
constexpr std::uint32_t RefusalColour = 0xD7C8A0;

}  // namespace

// Returns true for a usable name and stays silent. Otherwise it tells the player, using the
// caller's word for the thing, and logs a warning, so callers need only return.
bool GameScreen::CheckOutsideName(const std::string& name, const char* what) {
    if (IsSafeResourceName(name)) {
        return true;
    }
    AddMessageLineColoured("", std::string("Refused: ") + what + " with an unusable name.", RefusalColour,
                           RefusalColour, defaultMessageColour, 0);
    ReportWarning(__LINE__, __FILE__, "IsSafeResourceName(name)", "an outside name was refused");
    return false;
}

void GameScreen::OpenStore(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                           const ResourceName& storeName, std::int32_t sendToPeers, std::int32_t /*arg5*/,
                           std::int32_t /*arg6*/) {
    if (theApp == nullptr || theApp->world == nullptr || !CheckOutsideName(storeName.ToString(), "a store")) {
        return;
    }
    // The host's store screen holds the one open copy that every peer's
    // transactions work on; a client's shows the host's current copy.
    StoreScreen* screen = FindStoreScreen();
    // A store that fails to open returns here, before peers are told and before openStoreName
    // changes.
    if (screen == nullptr || !screen->Open(storeName, ResourceName(), customer.objectId)) {
        AddMessageLineColoured("", "The store " + storeName.ToString() + " cannot be opened.", RefusalColour,
                               RefusalColour, defaultMessageColour, 0);
        return;
    }
    if (sendToPeers != 0) {
        PostFurtherMessage(
            std::make_unique<OpenStoreMessage>(customer, storeOwner, storeName, NoObjectId, NoObjectId));
    }
    openStoreName = storeName;
}

void GameScreen::OpenNamedScreen(const ResourceName& name, std::int32_t /*fromHost*/,
                                 std::int32_t playMovie) {
    if (theApp == nullptr || !CheckOutsideName(name.ToString(), "a named screen")) {
        return;
    }
    ++namedScreensOpened;
    // A movie leaves nameRequestOpen as it is, so playing one does not make a later EndNameRequest
    // switch screens.
    if (playMovie != 0) {
        if (theApp->moviePlayer != nullptr) {
            static_cast<void>(theApp->moviePlayer->PlayNow(name.View()));
        }
        return;
    }
    nameRequestOpen = 1;
    if (SectionScreen* section = theApp->sectionScreen.get(); section != nullptr) {
        SwitchToScreen(*section);
        section->Open(0, name.ToString());
    }
}

void GameScreen::EndNameRequest(std::int32_t /*value*/) {
    ++nameRequestsEnded;
    // Read before it is cleared: a second end without a new request finds 0 and changes no screen,
    // though it is still counted.
    const bool wasOpen = nameRequestOpen != 0;
    nameRequestOpen = 0;
    // The section screen the request opened closes with it: the game comes
    // back. A section screen shown for another reason stays.
    SectionScreen* section = theApp != nullptr ? theApp->sectionScreen.get() : nullptr;
    if (wasOpen && section != nullptr && theApp->activeScreen.Get() == section) {
        section->SwitchTo(*this);
    }
}

void GameScreen::GoToArea(const std::string& areaName) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || !CheckOutsideName(areaName, "an area")) {
        return;
    }
    // A session's area changes travel through the host.
    if (theApp->isMultiplayer.load() != 0) {
        AddMessageLineColoured("", "Going to another area is not possible in a session.", RefusalColour,
                               RefusalColour, defaultMessageColour, 0);
        return;
    }
    // An area the world already has is reused; LoadArea runs only when the search finds none.
    Area* area = world->FindArea(areaName);
    if (area == nullptr) {
        area = world->LoadArea(areaName, 0, 0, 1);
    }
    if (area == nullptr) {
        AddMessageLineColoured("", "The area " + areaName + " cannot be loaded.", RefusalColour,
                               RefusalColour, defaultMessageColour, 0);
        return;
    }
    world->MakeAreaCurrent(*area);
}

void GameScreen::OnPartyMemberLost(const std::string& scriptName) {
    AddMessageLineColoured("", scriptName + " has left the party.", RefusalColour, RefusalColour,
                           defaultMessageColour, 0);
}

void GameScreen::StepGameOver(World& world) {
    // While no game is lost, gameOverTicks rests at -1, which tells it apart from a countdown that
    // has reached 0.
    if (world.gameOverActive == 0) {
        gameOverTicks = -1;
        return;
    }
    // This delay runs down on its own, whether or not the countdown below is still going.
    if (world.scriptedModeDelay > 0) {
        --world.scriptedModeDelay;
    }
    if (world.gameOverCountdown > 0) {
        --world.gameOverCountdown;
        gameOverTicks = static_cast<std::int32_t>(world.gameOverCountdown);
        // Reached once per countdown: from 3, the calls leave 2, 1 and 0, and the third brings up
        // the menu. Later calls find 0 and skip the block, so the menu is not switched to again.
        if (world.gameOverCountdown == 0) {
            if (MainMenuScreen* menu = theApp != nullptr ? theApp->GetMainMenuScreen() : nullptr;
                menu != nullptr) {
                // The menu's state is reset before it comes to the front, and it is refreshed once
                // it is there.
                menu->menuState = 0;
                SwitchToScreen(*menu);
                menu->Refresh();
            }
        }
    }
}

}  // namespace wf
