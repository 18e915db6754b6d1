// The executions of the messages that switch sound emitters and area
// animations, stop and resume animations, and drive creature spawners. Each
// takes the addressed object for writing (retried while busy) and acts only
// on the kind it is for.
#include <atomic>

#include "area_objects/area_animation.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/sound_emitter.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/owner_sender_check.h"

namespace wf {

void SetObjectActiveMessage::Execute() {
    const ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object() == nullptr) {
        return;
    }
    AreaObject* object = access.Object();
    switch (object->GetObjectType()) {
        case ObjectTypeCode::AreaAnimation:
            static_cast<AreaAnimation*>(object)->SetEnabled(value);
            break;
        case ObjectTypeCode::SoundEmitter:
            static_cast<SoundEmitter*>(object)->SetEnabled(value);
            break;
        case ObjectTypeCode::Creature: {
            // PROVISIONAL: the creature's enabling comes with the creatures;
            // until then a creature is left as it is (reported once).
            static std::atomic<bool> reported{false};
            if (!reported.exchange(true)) {
                ReportWarning(__LINE__, __FILE__, "creature enable", "a creature cannot be enabled yet");
            }
            break;
        }
        default:
            break;
    }
}

// The spawner and animation kinds change an object only on a message of its
// owner or the host.
void SetSpawnerStateMessage::Execute() {
    const ObjectWriteAccess access(targetId);
    auto* spawner = access.Ok() ? dynamic_cast<CreatureSpawner*>(access.Object()) : nullptr;
    if (spawner != nullptr && SenderMayChange(*spawner, "SetSpawnerStateMessage")) {
        spawner->record.active = active;
    }
}

void TriggerSpawnerMessage::Execute() {
    const ObjectWriteAccess access(targetId);
    auto* spawner = access.Ok() ? dynamic_cast<CreatureSpawner*>(access.Object()) : nullptr;
    if (spawner != nullptr && SenderMayChange(*spawner, "TriggerSpawnerMessage")) {
        spawner->Spawn({pointX, pointY}, 0);
    }
}

void SetAnimationFlagMessage::Execute() {
    const ObjectWriteAccess access(targetId);
    auto* animation = access.Ok() ? dynamic_cast<AreaAnimation*>(access.Object()) : nullptr;
    if (animation != nullptr && SenderMayChange(*animation, "SetAnimationFlagMessage")) {
        animation->SetFrozenByValue(value);
    }
}

}  // namespace wf
