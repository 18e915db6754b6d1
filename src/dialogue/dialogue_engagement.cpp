// The actions that make creatures drop their queued actions for a
// conversation: one target (opcode 133) or every creature of the actor's
// area (opcode 123).
#include <memory>

#include "area/area.h"
#include "core/object_access.h"
#include "messages/action_effect_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_constants.h"

namespace wf {

namespace {

// The kinds of object that take part in a conversation.
bool TakesPartInDialogue(std::uint8_t typeCode) {
    return typeCode == ObjectTypeCode::Scriptable || typeCode == ObjectTypeCode::Creature ||
           typeCode == ObjectTypeCode::UnsavedScriptableA || typeCode == ObjectTypeCode::UnsavedScriptableB;
}

// The idle action a creature is given as it is engaged.
void SendIdleAction(std::int32_t actorId, std::int32_t targetId) {
    ScriptAction idle;
    idle.opcode = NoActionOpcode;
    idle.firstInt = 0;
    idle.secondInt = -1;
    idle.point = platform::Point{-1, -1};
    SendGameMessage(std::make_unique<AddActionMessage>(idle, actorId, targetId));
}

}  // namespace

ActionStatus ScriptableObject::EngageInDialogue(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    SendGameMessage(std::make_unique<ClearActionsMessage>(id, target->id));
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::EngageAllInDialogue() {
    if (area == nullptr) {
        return ActionStatus::Done;
    }
    const std::vector<std::int32_t> ids = area->objects[SortedListKind].ToVector();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (*it == id) {
            continue;
        }
        // Once, without a retry: a busy object is left out.
        AreaObject* object = nullptr;
        ObjectTable* table = GetWorldObjectTable();
        if (table == nullptr ||
            table->GetForRead(*it, ThreadClass::Game, &object, 0) != ObjectTableResult::Ok) {
            continue;
        }
        if (object != nullptr && TakesPartInDialogue(object->GetObjectType())) {
            static_cast<void>(EngageInDialogue(object));
            SendIdleAction(id, *it);
        }
        static_cast<void>(table->ReleaseRead(*it, ThreadClass::Game, 0));
    }
    return ActionStatus::Done;
}

}  // namespace wf
