// The script, trigger and timer actions: replacing one of the actor's
// scripts, its timers, triggers raised on other objects, and the action
// lists of a script handed to the objects that it names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actions/script_triggers.h"
#include "area/area.h"
#include "engine/name_check.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/action_path_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "platform/ascii_case.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

constexpr std::int16_t WholeAreaTriggerOpcode = 212;
constexpr std::int16_t WholeAreaRadius = 0x7FFF;
constexpr std::int16_t HighestScriptLevel = 7;

// The script a script names: its first eight characters, a safe name of a
// compiled script resource that exists; null (reported) otherwise.
std::unique_ptr<Script> LoadNamedScript(const std::string& text) {
    const std::string name = text.substr(0, MaxResourceNameLength);
    if (!IsCheckedResourceName(name)) {
        return nullptr;
    }
    const ResourceName resourceName(name);
    ResourceManager* manager = GetActiveResourceManager();
    if (manager == nullptr || manager->GetIndex().Exists(resourceName, ResourceType::Script, 1) == 0) {
        return nullptr;
    }
    return Script::ConstructFromName(resourceName);
}

void PostTrigger(const ScriptTrigger& trigger, std::int32_t sourceId, std::int32_t targetId) {
    SendGameMessage(std::make_unique<SendTriggerMessage>(trigger, sourceId, targetId));
}

// The response that the receiver gets: the first response without its
// first action (which only named the receiver).
ScriptResponse WithoutFirstAction(const ScriptResponse& response) {
    ScriptResponse handed;
    handed.weight = response.weight;
    handed.index = response.index;
    handed.blockIndex = response.blockIndex;
    handed.scriptIndex = response.scriptIndex;
    for (std::size_t i = 1; i < response.GetActionCount(); ++i) {
        handed.AddAction(response.GetAction(i));
    }
    return handed;
}

}  // namespace

ActionStatus ScriptableObject::ChangeScript() {
    // Only levels 0..7 exist; a level outside them, or a script that is not
    // there, keeps the script the level holds.
    const auto level = static_cast<std::int16_t>(currentAction.firstInt & 0xFFFF);
    if (level < 0 || level > HighestScriptLevel) {
        return ActionStatus::Failed;
    }
    std::unique_ptr<Script> script = LoadNamedScript(currentAction.firstString);
    if (script == nullptr) {
        return ActionStatus::Failed;
    }
    SetScript(level, std::move(script));
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SetTimerEntry() {
    const auto timerId = static_cast<std::uint8_t>(currentAction.firstInt);
    const std::int32_t seconds = currentAction.secondInt;
    for (ScriptTimer& timer : timers) {
        if (timer.timerId == timerId) {
            timer.secondsLeft = seconds;
            return ActionStatus::Done;
        }
    }
    timers.push_back(ScriptTimer{seconds, timerId});
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::RaiseTriggerOnTarget(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    PostTrigger(ScriptTrigger::ConstructWithObject(TargetTrigger, *GetIdentity(), currentAction.firstInt), id,
                target->id);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::RaiseSecondTriggerOnTarget(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    PostTrigger(
        ScriptTrigger::ConstructWithObject(SecondTargetTrigger, *GetIdentity(), currentAction.firstInt), id,
        target->id);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::RaiseTriggerInRange() {
    if (area == nullptr) {
        return ActionStatus::Done;
    }
    const std::int16_t radius =
        currentAction.opcode == WholeAreaTriggerOpcode ? WholeAreaRadius : GetSearchRadius();
    std::vector<std::int32_t> found;
    area->CollectMatchingInRange(position, ObjectSpecifier::Any, radius, GetLineOfSightTable().data(), found,
                                 0, 0);
    const ScriptTrigger trigger =
        ScriptTrigger::ConstructWithObject(RangeTrigger, *GetIdentity(), currentAction.firstInt);
    for (const std::int32_t objectId : found) {
        PostTrigger(trigger, id, objectId);
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::DistributeScriptActions() {
    if (platform::ToUpperAscii(currentAction.firstString) == ReservedScriptName) {
        return ActionStatus::Failed;
    }
    const std::unique_ptr<Script> script = LoadNamedScript(currentAction.firstString);
    if (script == nullptr) {
        return ActionStatus::Failed;
    }
    // Every block names its receiver with the first action of its first
    // response; the triggers and the weights play no part.
    for (std::size_t blockIndex = 0; blockIndex < script->GetBlockCount(); ++blockIndex) {
        const ResponseSet& responses = script->GetBlock(blockIndex).responses;
        if (responses.GetCount() == 0 || responses.GetAt(0).GetActionCount() == 0) {
            continue;
        }
        const ScriptResponse& first = responses.GetAt(0);
        ScriptAction naming = first.GetAction(0);
        naming.ResolveObjects(this);
        AreaObject* receiver = naming.firstObject.FindObjectOfType(this, ScriptableTypeCode, false);
        if (receiver == nullptr) {
            continue;
        }
        SendGameMessage(
            std::make_unique<QueueActionsMessage>(WithoutFirstAction(first), 0, 0, id, receiver->id));
        if (IsScriptableType(receiver->GetObjectType())) {
            SendGameMessage(std::make_unique<SuspendScriptsMessage>(1, id, receiver->id));
        }
        ReleaseTarget(receiver);
    }
    return ActionStatus::Done;
}

}  // namespace wf
