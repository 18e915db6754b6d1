// The party's travel through a travel region: a member that was sent into
// the region and stepped into it asks for it during its area's update; the
// world carries it out after every area has stepped, alone behind the
// loading screen, in a session as the world-map journey through the host.
#include <string>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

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

}  // namespace

void World::RequestRegionTravel(std::int32_t travellerId, std::int32_t regionId) {
    if (pendingRegionTravel.regionId != NoObjectId || regionId == NoObjectId) {
        return;
    }
    pendingRegionTravel = PendingRegionTravel{travellerId, regionId};
}

void World::StepRegionTravel() {
    if (pendingRegionTravel.regionId == NoObjectId || theApp == nullptr) {
        return;
    }
    const PendingRegionTravel travel = pendingRegionTravel;
    if (session::InSession()) {
        const std::uint8_t answer =
            theApp->sessionMessageHandler.RequestWorldMapTravel(travel.travellerId, travel.regionId, "");
        if (answer == TravelAnswer::Pending) {
            return;  // asked again at the next step
        }
        pendingRegionTravel = PendingRegionTravel{};
        if (answer != TravelAnswer::Granted) {
            WriteDebugLogLine("travel: the host refused the journey through region %d", travel.regionId);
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
