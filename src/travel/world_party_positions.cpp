// The party's stored positions and the session's arrival point.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_queue.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/action_status.h"
#include "scripts/script_action.h"

namespace wf {
namespace {

// A point kept in the record's 16 bits: one outside is clamped (reported)
// rather than wrapped to the far side of the area.
std::int16_t ClampedCoordinate(std::int32_t value, bool& clamped) {
    constexpr std::int32_t Lowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t Highest = std::numeric_limits<std::int16_t>::max();
    const std::int32_t kept = std::clamp(value, Lowest, Highest);
    clamped = clamped || kept != value;
    return static_cast<std::int16_t>(kept);
}

// The move into another area, and the entrance name the actor's own move
// passes (none: the stored point is the place).
constexpr std::int16_t MoveToAreaActionOpcode = 108;
constexpr const char* RestoreEntranceName = "";

}  // namespace

void World::StorePartyPositions() {
    partyPositions.clear();
    bool clamped = false;
    // Members in the reference's area all go back to the reference's place
    // (the first member's, or the first member standing in an area); the
    // others keep their own area and place.
    ResourceName referenceArea;
    std::int16_t referenceX = 0;
    std::int16_t referenceY = 0;
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        const ObjectReadAccess member(&objectTable, GetPartyMemberId(index));
        if (!member.Ok()) {
            continue;
        }
        const AreaObject& object = *member.Object();
        auto record = std::make_unique<PartyPositionRecord>();
        if (object.area != nullptr) {
            record->areaName = object.area->name;
        }
        record->x = ClampedCoordinate(object.position.x, clamped);
        record->y = ClampedCoordinate(object.position.y, clamped);
        if (referenceArea.IsEmpty()) {
            referenceArea = record->areaName;
            referenceX = record->x;
            referenceY = record->y;
        } else if (record->areaName == referenceArea) {
            record->x = referenceX;
            record->y = referenceY;
        }
        partyPositions.push_back(std::move(record));
    }
    if (clamped) {
        ReportWarning(__LINE__, __FILE__, "World::StorePartyPositions",
                      "a position outside 16 bits is stored at the nearest value that fits");
    }
    // The peers keep the same list, so that any of them can bring the party back.
    if (theApp == nullptr) {
        return;
    }
    const std::int32_t firstMemberId = GetPartySize() > 0 ? GetPartyMemberId(0) : NoObjectId;
    (void)theApp->messageQueue.Send(
        std::make_unique<PartyPositionsMessage>(&partyPositions, firstMemberId, firstMemberId), false);
}

std::int16_t World::RestorePartyPositions(AreaObject* actor) {
    if (partyPositions.empty()) {
        return static_cast<std::int16_t>(ActionStatus::Failed);
    }
    // Member i takes the i-th record; those beyond the list take the first.
    const auto recordOf = [this](std::int16_t index) -> const PartyPositionRecord& {
        const auto at = static_cast<std::size_t>(index);
        return *partyPositions[at < partyPositions.size() ? at : 0];
    };
    const std::int32_t actorId = actor != nullptr ? actor->id : NoObjectId;
    std::int16_t actorIndex = -1;
    for (std::int16_t index = 0; index < GetPartySize() && actorId != NoObjectId; ++index) {
        if (GetPartyMemberId(index) == actorId) {
            actorIndex = index;
        }
    }
    auto result = static_cast<std::int16_t>(ActionStatus::Done);
    if (actorIndex >= 0) {
        const PartyPositionRecord& own = recordOf(actorIndex);
        // A record of no area has no place to walk to: the actor's own move
        // is done (it would otherwise stay running for ever).
        if (!own.areaName.IsEmpty()) {
            auto* creature = dynamic_cast<Creature*>(actor);
            const std::int16_t step =
                creature != nullptr ? creature->StepTravelToArea(own.areaName, own.x, own.y, creature->facing,
                                                                 ResourceName(RestoreEntranceName), 0)
                                    : static_cast<std::int16_t>(ActionStatus::Failed);
            if (step != static_cast<std::int16_t>(ActionStatus::Done) &&
                step != static_cast<std::int16_t>(ActionStatus::Failed)) {
                return static_cast<std::int16_t>(ActionStatus::Running);
            }
            result = step;
        }
    }
    SendMembersToPositions(actorIndex >= 0, recordOf);
    partyPositions.clear();
    return result;
}

void World::SendMembersToPositions(bool byMessage,
                                   const std::function<const PartyPositionRecord&(std::int16_t)>& recordOf) {
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        const ObjectWriteAccess member(&objectTable, GetPartyMemberId(index));
        if (!member.Ok()) {
            continue;
        }
        const PartyPositionRecord& record = recordOf(index);
        // A member whose record names no area stays where it is (a move to
        // no area would take it out of its area).
        if (record.areaName.IsEmpty() || theApp == nullptr) {
            continue;
        }
        const std::int32_t id = member.Object()->id;
        const platform::Point point{record.x, record.y};
        if (byMessage) {
            theApp->messageQueue.Send(std::make_unique<MoveToAreaMessage>(record.areaName, point, id, id),
                                      false);
            continue;
        }
        const std::int16_t facing = member.Object()->GetObjectType() == ObjectTypeCode::Creature
                                        ? static_cast<const Creature*>(member.Object())->facing
                                        : std::int16_t{0};
        ScriptAction action = ScriptAction::ConstructWithPoint(MoveToAreaActionOpcode, point, facing, 0);
        action.SetFirstString(record.areaName.ToString());
        theApp->messageQueue.Send(std::make_unique<AddActionMessage>(action, id, id), false);
    }
}

void World::StoreArrivalPoint() {
    for (std::int16_t slot = 0; slot < 6; ++slot) {
        const ObjectReadAccess character(&objectTable, GetCharacterInSlotNoCheck(slot));
        if (!character.Ok() || character.Object()->area == nullptr) {
            continue;
        }
        const AreaObject& object = *character.Object();
        sessionSettings.SetArrival(std::string(object.area->name.View()), object.position.x,
                                   object.position.y);
        return;
    }
    ReportWarning(__LINE__, __FILE__, "World::StoreArrivalPoint",
                  "no character stands in an area: no arrival point is recorded");
}

}  // namespace wf
