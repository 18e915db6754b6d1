#include "screens/world_map_screen.h"

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "session/session_message_handler.h"

namespace wf {

WorldMapScreen::WorldMapScreen(ApplicationBase* application, std::int32_t objectSlot)
    : PanelledScreen(application, objectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {}

void WorldMapScreen::Open(std::int32_t openFlag, std::int32_t value, std::int32_t localPlayer) {
    if (openFlag != 1) {
        return;
    }
    isOpen = true;
    takeOver = 0;
    openValue = value;
    openForLocalPlayer = localPlayer != 0;
    RedrawControls();
}

void WorldMapScreen::Close(std::int32_t /*value*/) {
    isOpen = false;
    openForLocalPlayer = false;
    // A map taken over is the host's until it closes.
    takeOver = 0;
    RedrawControls();
}

bool WorldMapScreen::StartJourney(const ResourceName& areaName, const std::string& journey,
                                  std::uint16_t code, std::uint8_t /*announce*/, std::int32_t value) {
    const std::string area = areaName.ToString();
    if (!IsSafeResourceName(area)) {
        ReportRefusedName("the journey's area", area);
        return false;
    }
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return false;
    }
    journeyArea = areaName;
    journeyName = journey;
    journeyCode = code;
    journeyValue = value;
    // The party's first member travels; its stored travel names are used.
    const std::int32_t traveller = world->partySize.load() > 0 ? world->partyOrder[0].load() : NoObjectId;
    return world->TravelOnWorldMap(traveller, traveller, area);
}

bool WorldMapScreen::ChooseDestination(const ResourceName& areaName, std::int32_t areaValue,
                                       const std::string& journeyName, std::uint16_t journeyCode,
                                       std::uint8_t announce, std::int32_t journeyValue) {
    if (theApp == nullptr) {
        return false;
    }
    return theApp->sessionMessageHandler.ChooseWorldMapDestination(
               areaName.ToString(), areaValue, journeyName, journeyCode, announce, journeyValue) == 1;
}

void WorldMapScreen::OnBack() {
    if (theApp == nullptr) {
        return;
    }
    const bool session = theApp->isMultiplayer.load() != 0;
    if (session && theApp->isHost.load() == 0) {
        // The host decides: the map closes when its notice comes.
        (void)theApp->sessionMessageHandler.RequestWorldMapClose();
        return;
    }
    if (session) {
        (void)theApp->sessionMessageHandler.SendWorldMapScreenState(0, 0, 0);
    }
    Close(0);
    if (GameScreen* game = theApp->gameScreen.get(); game != nullptr) {
        SwitchTo(*game);
    }
}

void WorldMapScreen::OnTravellerTakenOver() {
    takeOver = 1;
    openForLocalPlayer = true;
    RedrawControls();
}

void WorldMapScreen::ResetSessionState() {
    PanelledScreen::ResetSessionState();
    takeOver = 0;
    openForLocalPlayer = false;
}

}  // namespace wf
