// The executions of the messages that switch sound emitters and area
// animations, stop and resume animations, and drive creature spawners. Each
// takes the addressed object for writing (retried while busy) and acts only
// on the kind it is for.
#include "area_objects/area_animation.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/sound_emitter.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/owner_sender_check.h"

namespace wf {

void SetObjectActiveMessage::Execute() {
    const ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object() == nullptr ||
        !SenderMayChange(*access.Object(), "SetObjectActiveMessage")) {
        return;
    }
    AreaObject* object = access.Object();
    if (auto* animation = dynamic_cast<AreaAnimation*>(object); animation != nullptr) {
        // The animation's bit follows the value's low 16 bits only.
        animation->SetEnabled(value & 0xFFFF);
    } else if (auto* emitter = dynamic_cast<SoundEmitter*>(object); emitter != nullptr) {
        emitter->SetEnabled(value);
    } else if (auto* creature = dynamic_cast<Creature*>(object); creature != nullptr) {
        creature->SetActive(value);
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
