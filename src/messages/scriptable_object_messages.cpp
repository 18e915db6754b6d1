// The execution of the messages that change a scriptable object: queued and
// forwarded actions, the suspension of its scripts and its remembered objects.
#include "core/application.h"
#include "core/object_access.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The target for writing when it is scriptable; the access releases it.
ScriptableObject* ScriptableTarget(ObjectWriteAccess& access) {
    if (!access.Ok() || !IsScriptableType(access.Object()->GetObjectType())) {
        return nullptr;
    }
    return AsScriptable(access.Object());
}

// The remembered slot that an event number of a SetLastObjectMessage picks.
int SlotOfEventNumber(std::int16_t eventNumber) {
    switch (eventNumber) {
        case 2:
            return 0;
        case 3:
            return 6;
        case 6:
            return 1;
        case 7:
            return 9;
        case 32:
            return 5;
        case 47:
            return 10;
        case 151:
            return 11;
        case 16412:
            return 8;
        default:
            return 7;
    }
}

}  // namespace

void AddActionMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        target->AddActionBack(action);
        target->interruptPending = 1;
    }
}

void OverrideActionMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        if ((action.flags & ScriptAction::KeepWhenClearedFlag) != 0) {
            target->ClearQueue(1);
        }
        target->AddActionFront(action);
        target->interruptPending = 1;
    }
}

void SuspendScriptsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        target->suspendedUntilIdle = value;
    }
}

void SetRememberedObjectMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object()->GetObjectType() != CreatureTypeCode) {
        return;
    }
    if (ScriptableObject* target = AsScriptable(access.Object()); target != nullptr) {
        target->remembered[0] = object;
    }
}

void SetLastObjectMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        const int slot = SlotOfEventNumber(eventNumber);
        target->remembered[slot] = object;
        target->remembered[slot + RememberedMirrorOffset] = object;
    }
}

}  // namespace wf
