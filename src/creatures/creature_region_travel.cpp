// The creature's travel through travel regions: a click on one notes it and
// walks there, and a creature that steps into one (sent there or not) leaves
// through it: the party as a whole, at the world's step after the areas',
// any other creature alone by the travel action, which moves it to the
// destination's entrance through the transfers when that area is not
// loaded. A region that leads over the world map opens the map instead.
#include <algorithm>
#include <string>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "party/party_group.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

namespace ca = creature_actions;

// An entrance name is compared with an area's entrance records only (their
// 32 characters); it never reaches the resource manager.
constexpr std::size_t EntranceNameLength = 32;

bool IsEntranceName(const std::string& name) {
    return name.empty() || IsSafeFileName(name, EntranceNameLength);
}

std::string FieldText(const char* field, std::size_t size) {
    std::size_t length = 0;
    while (length < size && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

// A travel region of the area that is not switched off.
const PolygonRegion* AsTravelRegion(const AreaObject* object, const Area* area) {
    const auto* region = dynamic_cast<const PolygonRegion*>(object);
    return region != nullptr && region->type == RegionType::Travel && region->area == area &&
                   region->IsEnabled()
               ? region
               : nullptr;
}

// A travel region that leads over the world map rather than to an area of
// its own: the map chooses where the party goes.
bool LeadsOverWorldMap(const PolygonRegion& region) {
    return (region.flags & RegionFlag::TravelOption) != 0 && region.destinationArea[0] == '\0';
}

bool IsPartyOrCompanion(const World& world, std::int32_t id) {
    return world.PartySlotOf(id) != -1 ||
           std::find(world.companions.begin(), world.companions.end(), id) != world.companions.end();
}

World* CurrentWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

}  // namespace

ActionStatus Creature::ActRegionTravel() {
    // The click on a travel region hands the walk to the region behind this
    // action: the region is noted as where the walk leads and where it
    // takes the creature, and the walk carries it on once it stands in it.
    AreaObject* target = LookUpOwnActionTarget(true);
    const PolygonRegion* region = AsTravelRegion(target, area);
    if (region == nullptr) {
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    const std::string destination = FieldText(region->destinationArea.data(), region->destinationArea.size());
    if (!LeadsOverWorldMap(*region) && !IsSafeResourceName(destination)) {
        WriteDebugLogLine("creature %d: the travel region %d names no area", id, region->id);
        ReleaseTarget(target);
        return ActionStatus::Failed;
    }
    NoteTarget(region);
    NoteTargetArea(ResourceName(destination));
    regionTravelId = region->id;
    regionTravelPoint = region->position;
    const bool inside = region->IsInside(position);
    ReleaseTarget(target);
    if (inside) {
        // Already there: no walk is needed.
        static_cast<void>(LeaveThroughNotedRegion());
    }
    return ActionStatus::Done;
}

bool Creature::StandsInNotedRegion() {
    World* world = CurrentWorld();
    if (world == nullptr || regionTravelId == NoneObjectId) {
        return false;
    }
    const ObjectReadAccess access(&world->objectTable, regionTravelId);
    const PolygonRegion* region = access.Ok() ? AsTravelRegion(access.Object(), area) : nullptr;
    return region != nullptr && region->IsInside(position);
}

void Creature::NoticeTravelRegionEntered(const platform::Point& before) {
    if (area == nullptr) {
        return;
    }
    // Every step that moved the creature asks the area's travel regions
    // (their boxes first), about the step from where it stood when they were
    // asked last: a walk that ends inside a region, short of the next cell,
    // still enters it.
    const platform::Point previous = regionCheckPoint.x >= 0 ? regionCheckPoint : before;
    if (position == previous) {
        return;
    }
    regionCheckPoint = position;
    if (inTransit || regionTravelId != NoneObjectId) {
        return;
    }
    // In a session every peer steps its copies of the others' creatures
    // too: only the peer that controls the creature decides that it travels
    // (the host's copy of a client's member would skip the client's travel
    // permission and travel a second time).
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0 &&
        theApp->localPlayerId.load() != ownerPeerId) {
        return;
    }
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    const std::int32_t regionId = area->FindTravelRegionAt(position, previous, world->PartySlotOf(id) != -1);
    if (regionId == NoneObjectId) {
        return;
    }
    {
        const ObjectReadAccess access(&world->objectTable, regionId);
        const PolygonRegion* region = access.Ok() ? AsTravelRegion(access.Object(), area) : nullptr;
        if (region == nullptr || !region->IsInside(position) || region->IsInside(previous)) {
            return;
        }
        regionTravelPoint = region->position;
    }
    regionTravelId = regionId;
    const bool party = IsPartyOrCompanion(*world, id);
    if (!LeaveThroughNotedRegion()) {
        return;
    }
    StopMoving();
    // The walk that led in is over; alone, the travel action took its place.
    if (party) {
        SetCurrentAction(ScriptAction());
    }
}

bool Creature::LeaveThroughNotedRegion() {
    const std::int32_t regionId = regionTravelId;
    regionTravelId = NoneObjectId;
    regionTravelPoint = platform::Point{-1, -1};
    World* world = CurrentWorld();
    if (world == nullptr || regionId == NoneObjectId) {
        return false;
    }
    std::string destination;
    std::string entrance;
    bool overWorldMap = false;
    {
        const ObjectReadAccess access(&world->objectTable, regionId);
        const PolygonRegion* region = access.Ok() ? AsTravelRegion(access.Object(), area) : nullptr;
        if (region == nullptr) {
            return false;
        }
        destination = FieldText(region->destinationArea.data(), region->destinationArea.size());
        entrance = FieldText(region->entranceName.data(), region->entranceName.size());
        overWorldMap = LeadsOverWorldMap(*region);
    }
    if (overWorldMap) {
        // The party leaves this way once, when its leader gets there, as by
        // an area's edge.
        GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
        if (world->selection.HasNoMembers() || world->selection.GetFirstMember() != id || screen == nullptr) {
            return false;
        }
        WriteDebugLogLine("creature %d: the party leaves through region %d over the world map", id, regionId);
        screen->OpenWorldMap(0);
        return true;
    }
    if (!IsSafeResourceName(destination) || !IsEntranceName(entrance)) {
        WriteDebugLogLine("creature %d: the travel region %d names no area or entrance", id, regionId);
        return false;
    }
    if (IsPartyOrCompanion(*world, id)) {
        // The whole party goes, whoever of it got there first.
        WriteDebugLogLine("creature %d: the party leaves through region %d for %s", id, regionId,
                          destination.c_str());
        world->RequestRegionTravel(id, regionId);
        return true;
    }
    // Any other creature goes alone, by the travel action: next, when its
    // walk's action noticed the region, else at once in the walk's place.
    ScriptAction travel = ScriptAction::ConstructWithPoint(ca::TravelThroughRegion, {-1, -1}, facing, 0);
    travel.SetFirstString(destination);
    travel.SetSecondString(entrance);
    if (executingAction != 0) {
        AddActionFront(travel);
    } else {
        SetCurrentAction(travel);
    }
    return true;
}

ActionStatus Creature::ActTravelToArea() {
    // The creature alone moves into the area, at the entrance it names
    // (else at the point), through the transfer that waits for an area
    // that is not loaded.
    const ScriptAction& action = currentAction;
    if (!IsSafeResourceName(action.firstString) || !IsEntranceName(action.secondString)) {
        WriteDebugLogLine("creature %d: a travel to no area or entrance fails", id);
        return ActionStatus::Failed;
    }
    const ResourceName areaName(action.firstString);
    platform::Point point = action.point;
    auto newFacing = static_cast<std::int16_t>(action.firstInt & MaxCreatureFacing);
    if (!inTransit && !action.secondString.empty()) {
        World* world = CurrentWorld();
        const Area* loaded = world != nullptr ? world->FindArea(action.firstString) : nullptr;
        platform::Point entrance{-1, -1};
        std::uint16_t entranceFacing = 0;
        const bool found =
            loaded != nullptr
                ? loaded->FindEntrance(action.secondString, entrance, entranceFacing) != 0
                : Area::FindEntranceInResource(areaName, action.secondString, entrance, entranceFacing) != 0;
        if (found) {
            point = entrance;
            newFacing = static_cast<std::int16_t>(entranceFacing & MaxCreatureFacing);
        }
    }
    if (!inTransit && (point.x < 0 || point.y < 0)) {
        WriteDebugLogLine("creature %d: the travel to %s knows no place to arrive", id,
                          action.firstString.c_str());
        return ActionStatus::Failed;
    }
    const ResourceName entranceName = action.secondString.size() <= MaxResourceNameLength
                                          ? ResourceName(action.secondString)
                                          : ResourceName();
    return static_cast<ActionStatus>(
        StepTravelToArea(areaName, point.x, point.y, newFacing, entranceName, action.secondInt));
}

}  // namespace wf
