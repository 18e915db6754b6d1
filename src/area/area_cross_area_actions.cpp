// The area-wide operations on the creatures of the sorted list: handing the
// creatures whose current action leads out of the area to their travel
// routines, and the random pick of one entry.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/door_container_rules.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "messages/creature_object_state_messages.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

// The opcodes handled by name: travel by the action's own target, and a
// move to another area at a point.
constexpr std::int16_t TravelActionOpcode = 110;
constexpr std::int16_t MoveToAreaActionOpcode = 108;
// A move to another area whose area name is this text stays in the area.
constexpr std::string_view StayInAreaText = "";
// The area companions go to when the party's place cannot be had, and the
// entrance name they travel with (none).
constexpr std::string_view CompanionFallbackArea = "START";
// The objects an action's target may be.
constexpr std::uint8_t CrossAreaTargetKind = ScriptableTypeCode;

// Where companions follow the party to.
struct PartyPlace {
    ResourceName areaName;
    platform::Point point{0, 0};
};

// A resource name of a script's text; the empty name (one debug-log line)
// for a text that is no resource name.
ResourceName AreaNameOf(const std::string& text, std::int32_t creatureId) {
    if (!IsSafeResourceName(text)) {
        WriteDebugLogLine("creature %d: an action names no area", creatureId);
        return ResourceName();
    }
    return ResourceName(text);
}

PartyPlace FindPartyPlace(World& world, const Area& self) {
    PartyPlace place;
    const ObjectReadAccess leader(&world.objectTable, world.GetCharacterInSlot(0));
    if (!leader.Ok()) {
        place.areaName = ResourceName(std::string(CompanionFallbackArea));
        return place;
    }
    place.point = leader.Object()->position;
    if (leader.Object()->area != nullptr) {
        place.areaName = leader.Object()->area->name;
        return place;
    }
    // The leader stands in no area: the last other loaded area.
    for (const std::unique_ptr<Area>& area : world.areas) {
        if (area != nullptr && area.get() != &self && area->isLoaded.load() != 0) {
            place.areaName = area->name;
        }
    }
    return place;
}

bool IsCompanion(const World& world, std::int32_t id) {
    return std::find(world.companions.begin(), world.companions.end(), id) != world.companions.end();
}

}  // namespace

void Area::ResolveCrossAreaActions() {
    World* owner = GetOwnerWorld();
    if (owner == nullptr) {
        return;
    }
    const PartyPlace party = FindPartyPlace(*owner, *this);
    const bool multiplayer = theApp != nullptr && theApp->isMultiplayer.load() != 0;
    const std::int32_t localPlayer = theApp != nullptr ? theApp->localPlayerId.load() : 0;
    for (const std::int32_t id : objects[SortedListKind].ToVector()) {
        ObjectWriteAccess access(&owner->objectTable, id);
        if (!access.Ok() || (multiplayer && access.Object()->ownerPeerId != localPlayer) ||
            access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            continue;
        }
        auto& creature = static_cast<Creature&>(*access.Object());
        const ScriptAction action = creature.currentAction;
        bool follow = owner->AreaScriptActionList.FindByValue(action.opcode) != nullptr;
        if (action.opcode == TravelActionOpcode) {
            creature.StartAreaTravel(AreaNameOf(action.firstString, id), action.point.x, action.point.y,
                                     action.firstInt, AreaNameOf(action.secondString, id), action.secondInt);
            follow = false;
        } else if (action.opcode == MoveToAreaActionOpcode && action.firstString != StayInAreaText) {
            if (theApp != nullptr) {
                static_cast<void>(
                    theApp->messageQueue.Send(std::make_unique<ClearCreatureFlagMessage>(id, id), false));
            }
            creature.creatureFlag = 0;
            creature.TransferToArea(AreaNameOf(action.firstString, id), {action.firstInt, action.secondInt},
                                    action.thirdInt, 0, 0);
            follow = false;
        } else if (IsCompanion(*owner, id)) {
            creature.StartAreaTravel(party.areaName, party.point.x, party.point.y, 0, ResourceName(), 0);
            follow = false;
        }
        if (!follow) {
            continue;
        }
        // The spell cast at an object names its target in its second object.
        ObjectSpecifier target =
            action.opcode == CastSpellActionOpcode ? action.secondObject : action.firstObject;
        AreaObject* found = creature.FindTarget(&target, CrossAreaTargetKind);
        if (found == nullptr) {
            continue;
        }
        if (found->area != nullptr && found->area != this) {
            creature.NoteTargetArea(found->area->name);
        }
        creature.NoteTarget(found);
        ScriptableObject::ReleaseTarget(found);
    }
}

void Area::TriggerRandomCreature() {
    const ObjectIdList& list = objects[SortedListKind];
    World* owner = GetOwnerWorld();
    if (owner == nullptr || list.IsEmpty()) {
        return;
    }
    const std::vector<std::int32_t> ids = list.ToVector();
    const auto index = static_cast<std::size_t>((static_cast<std::uint64_t>(Random()) * ids.size()) >> 15);
    ObjectWriteAccess access(&owner->objectTable, ids[std::min(index, ids.size() - 1)]);
    if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
        static_cast<Creature&>(*access.Object()).OnRandomPick();
    }
}

}  // namespace wf
