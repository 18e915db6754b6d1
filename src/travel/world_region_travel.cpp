// The party's travel through a travel region: a member that was sent into
// the region and stepped into it asks for it during its area's update; the
// world carries it out after every area has stepped, alone behind the
// loading screen, in a session as the world-map journey through the host.
// One rule holds back a journey alone and in a session alike (the host
// answers a client's request by the same test), and a journey held back or
// refused is told to the player.
#include <string>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"

namespace wf {
namespace {

// An entrance name is looked up among the area's entrance records and never
// reaches the resource manager: the record's length, plain characters.
constexpr std::size_t EntranceNameLength = 32;

std::string FieldText(const char* field, std::size_t size) {
    std::size_t length = 0;
    while (length < size && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

struct RegionDestination {
    std::string areaName;
    std::string entranceName;
};

bool ReadRegionDestination(ObjectTable& table, std::int32_t regionId, RegionDestination& destination) {
    const ObjectReadAccess object(&table, regionId);
    const auto* region = object.Ok() ? dynamic_cast<const PolygonRegion*>(object.Object()) : nullptr;
    if (region == nullptr) {
        return false;
    }
    destination.areaName = FieldText(region->destinationArea.data(), region->destinationArea.size());
    destination.entranceName = FieldText(region->entranceName.data(), region->entranceName.size());
    return IsSafeResourceName(destination.areaName) &&
           (destination.entranceName.empty() || IsSafeFileName(destination.entranceName, EntranceNameLength));
}

// The line that tells the player why the party stays.
constexpr const char* JourneyRefusedText = "The party cannot travel now.";
constexpr std::uint32_t JourneyRefusedColour = 0xC8FFC8;

// The party does not leave its area while the game is paused, while a
// dialogue holds the game (the exclusive states) or while a player holds
// the exclusive token: the host's test of a journey request.
bool JourneyHeldBack() {
    return session::GamePaused() || session::WorldInExclusiveState() || session::TokenHeld();
}

// The line is this player's alone: the other players' parties did not try
// to leave. Shown once while the journey stays held back, however many
// members walk into the region meanwhile.
void ShowJourneyRefused(bool& refusalShown) {
    if (refusalShown) {
        return;
    }
    refusalShown = true;
    if (theApp->gameScreen != nullptr) {
        (void)theApp->gameScreen->AddMessageLineColoured("", JourneyRefusedText, JourneyRefusedColour,
                                                         JourneyRefusedColour, 0, 0);
    }
}

}  // namespace

void World::RequestRegionTravel(std::int32_t travellerId, std::int32_t regionId) {
    if (pendingRegionTravel.regionId != NoObjectId || regionId == NoObjectId) {
        return;
    }
    pendingRegionTravel = PendingRegionTravel{travellerId, regionId};
}

void World::StepRegionTravel() {
    if (theApp == nullptr) {
        return;
    }
    const bool heldBack = JourneyHeldBack();
    if (!heldBack) {
        journeyRefusalShown = false;  // the hold is over: a new one is told again
    }
    if (pendingRegionTravel.regionId == NoObjectId) {
        return;
    }
    const PendingRegionTravel travel = pendingRegionTravel;
    // Once a client's request is out, the host's answer decides: dropping it
    // here would leave the handler waiting for an answer that a later
    // journey would then take as its own.
    if (heldBack && !travel.requestSent) {
        pendingRegionTravel = PendingRegionTravel{};
        WriteDebugLogLine("travel: the journey through region %d is held back", travel.regionId);
        ShowJourneyRefused(journeyRefusalShown);
        return;
    }
    if (session::InSession()) {
        const std::uint8_t answer =
            theApp->sessionMessageHandler.RequestWorldMapTravel(travel.travellerId, travel.regionId, "");
        if (answer == TravelAnswer::Pending) {
            pendingRegionTravel.requestSent = true;
            return;  // asked again at the next step
        }
        pendingRegionTravel = PendingRegionTravel{};
        if (answer != TravelAnswer::Granted) {
            WriteDebugLogLine("travel: the host refused the journey through region %d", travel.regionId);
            ShowJourneyRefused(journeyRefusalShown);
        }
        return;
    }
    pendingRegionTravel = PendingRegionTravel{};
    RegionDestination destination;
    if (!ReadRegionDestination(objectTable, travel.regionId, destination)) {
        ReportWarning(__LINE__, __FILE__, "World::StepRegionTravel",
                      "the travel region cannot be read or names no area: no travel");
        return;
    }
    // The party arrives at the entrance or not at all: a point of the
    // region's own area means nothing in the destination.
    platform::Point entrance{0, 0};
    std::uint16_t entranceFacing = 0;
    const Area* loaded = FindArea(destination.areaName);
    const bool found =
        loaded != nullptr
            ? loaded->FindEntrance(destination.entranceName, entrance, entranceFacing) != 0
            : Area::FindEntranceInResource(ResourceName(destination.areaName), destination.entranceName,
                                           entrance, entranceFacing) != 0;
    if (!found) {
        const std::string text = "the area " + destination.areaName + " has no entrance " +
                                 destination.entranceName + ": no travel";
        ReportWarning(__LINE__, __FILE__, "World::StepRegionTravel", text.c_str());
        return;
    }
    TravelAloneToArea(entrance.x, entrance.y, entranceFacing, destination.areaName, destination.entranceName);
}

}  // namespace wf
