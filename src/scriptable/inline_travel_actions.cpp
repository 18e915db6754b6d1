// The inline entry of the action table that walks a creature into another
// area at a point: its first text names the area, its first integer is the
// facing it arrives with. One step a call, until the creature stands there.
#include <cstdint>
#include <string_view>

#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "scriptable/inline_actions.h"
#include "scriptable/scriptable_constants.h"

namespace wf::inline_actions {

namespace {

// The first text that keeps the creature in its area: nothing to do.
constexpr std::string_view StayInAreaText = "";

}  // namespace

ActionStatus MoveToArea(ScriptableObject& actor, ActionTargetHold&) {
    const ScriptAction& action = actor.currentAction;
    if (action.firstString == StayInAreaText) {
        return ActionStatus::Done;
    }
    if (actor.GetObjectType() != CreatureTypeCode || !IsSafeResourceName(action.firstString)) {
        WriteDebugLogLine("object %d: a move to an area it cannot take fails", actor.id);
        return ActionStatus::Failed;
    }
    auto& creature = static_cast<Creature&>(actor);
    const auto facing = static_cast<std::int16_t>(action.firstInt & MaxCreatureFacing);
    return static_cast<ActionStatus>(creature.StepTravelToArea(ResourceName(action.firstString),
                                                               action.point.x, action.point.y, facing,
                                                               ResourceName(), action.secondInt));
}

}  // namespace wf::inline_actions
