// A click on a creature in the area: the World's selection attacks a hostile
// creature; its leader walks to any other creature that has a dialogue and
// starts it. Every other click acts as over any object.
#include <memory>

#include "area_objects/door_container_support.h"
#include "area_objects/projectile_constants.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "messages/action_effect_messages.h"
#include "party/party_group.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

// The talk opcode of the shared action table: the actor engages its target
// in the target's dialogue.
constexpr std::int16_t StartDialogueOpcode = 133;

bool IsInSelection(const PartyGroup& selection, std::int32_t id) {
    for (const std::int32_t member : selection.GetMembers()) {
        if (member == id) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Creature::ActByClickMode(const platform::Point* point) {
    World* world = GetCurrentWorld();
    if (world == nullptr || point == nullptr || world->clickMode.load() != 0 || world->selection.HasNoMembers() ||
        IsInSelection(world->selection, id)) {
        AreaObject::ActByClickMode(point);
        return;
    }
    // The click chose a target, not a place: a later click on the same point
    // is a fresh move.
    world->lastTargetPoint = {-1, -1};
    world->lastTargetId = id;
    if (identity.allegiance >= EnemyAllegiance) {
        world->selection.Attack(id);
        return;
    }
    if (dialogueName.IsEmpty()) {
        AreaObject::ActByClickMode(point);
        return;
    }
    // Only the leader talks; it walks up to the creature first.
    const std::int32_t leaderId = world->selection.GetMembers().front();
    ObjectSpecifier target;
    target.objectId = id;
    SendGameMessage(std::make_unique<AddActionMessage>(MakeMoveAction(position), leaderId, leaderId));
    SendGameMessage(std::make_unique<AddActionMessage>(
        ScriptAction::ConstructWithTarget(StartDialogueOpcode, target, 0, 0, 0), leaderId, leaderId));
}

}  // namespace wf
