// The script actions that switch the objects standing in an area: doors and
// their locks, secret doors, regions, containers, tile switches, spawners,
// area animations, a door's linked region, and the display fade.
//
// Every change of an object is made under a write access of it. A change
// that the other peers must see goes as a message carrying the resulting
// value; an object that another peer owns is changed by its owner, which
// this peer asks with the door's use or the lock flags message.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "actions/script_triggers.h"
#include "area_objects/area_animation.h"
#include "area_objects/container.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

// How long a found secret door shows its outline, in ticks.
constexpr std::int16_t RevealedDoorHighlightTicks = 400;

// Whether this peer owns the object (single player owns everything).
bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() != 1 ||
           object.ownerPeerId == theApp->localPlayerId.load();
}

// The target held for writing as an object of that class (null when there
// is no target, it cannot be had, or it is of another class).
template <typename Object>
Object* HeldAs(const ObjectWriteAccess& access) {
    return access.Ok() ? dynamic_cast<Object*>(access.Object()) : nullptr;
}

std::int32_t IdOf(const AreaObject* target) {
    return target != nullptr ? target->id : NoObjectId;
}

void PostTrigger(const ScriptableObject& actor, std::int16_t triggerId, std::int32_t targetId) {
    SendGameMessage(std::make_unique<SendTriggerMessage>(
        ScriptTrigger::ConstructWithObject(triggerId, actor.identity, 0), actor.id, targetId));
}

// The door's open or close action: opens (wantOpen) or closes the door for
// the actor. Done when the door is in the wanted state, asked of its owner,
// or changed here; Failed when the door's own checks refused the change.
ActionStatus UseDoorTowards(ScriptableObject& actor, AreaObject* target, bool wantOpen,
                            std::int16_t triggerId) {
    auto* door = dynamic_cast<Door*>(target);
    if (door == nullptr) {
        return ActionStatus::Failed;
    }
    if (door->IsOpen() == wantOpen) {
        return ActionStatus::Done;
    }
    if (!IsOwnedHere(*door)) {
        SendGameMessage(std::make_unique<UseDoorMessage>(wantOpen ? 1 : 0, actor.id, door->id));
        return ActionStatus::Done;
    }
    ObjectWriteAccess access(door->id);
    if (!access.Ok()) {
        ReportAssertion(__LINE__, __FILE__, "door access == Ok", "the door cannot be held for writing");
        return ActionStatus::Failed;
    }
    // The nearer use point is not walked to: the door is used from afar.
    static_cast<void>(door->GetNearestUsePoint(actor.position));
    const bool ignoreLock = actor.GetObjectType() != ObjectTypeCode::Creature;
    door->Use(actor.identity, ignoreLock ? 1 : 0);
    if (door->IsOpen() != wantOpen) {
        return ActionStatus::Failed;  // a lock or key check refused it
    }
    PostTrigger(actor, triggerId, door->id);
    return ActionStatus::Done;
}

// The lock flags of a door (its locked bit) or container, and that bit.
struct LockView {
    std::uint32_t flags = 0;
    std::uint32_t lockedBit = 0;
};

// The lock and unlock actions: sets (lock) or clears the locked bit of a
// door or container that is not in that state yet.
ActionStatus ChangeLock(ScriptableObject& actor, AreaObject* target, bool lock) {
    ObjectWriteAccess access(IdOf(target));
    auto* door = HeldAs<Door>(access);
    auto* container = HeldAs<Container>(access);
    LockView view;
    if (door != nullptr) {
        view = {door->flags, DoorFlag::Locked};
    } else if (container != nullptr && container->GetObjectType() == ObjectTypeCode::Container) {
        view = {container->flags, ContainerLockedFlag};
    } else {
        return ActionStatus::Failed;
    }
    SendGameMessage(std::make_unique<RequestScriptRunMessage>(1, actor.id, target->id));
    const bool locked = (view.flags & view.lockedBit) != 0;
    if (locked == lock) {
        return ActionStatus::Done;
    }
    const std::uint32_t wanted = lock ? (view.flags | view.lockedBit) : (view.flags & ~view.lockedBit);
    PostTrigger(actor, LockStateTrigger, target->id);
    // A door this peer owns takes its bit at once; the owner of any other
    // object takes the flags when it carries out the message.
    if (door != nullptr && IsOwnedHere(*door)) {
        door->flags = wanted;
    }
    SendGameMessage(std::make_unique<SetLockFlagsMessage>(wanted, actor.id, target->id));
    return ActionStatus::Done;
}

}  // namespace

ActionStatus ScriptableObject::OpenDoor(AreaObject* target) {
    return UseDoorTowards(*this, target, true, OpenedTriggerId);
}

ActionStatus ScriptableObject::CloseDoor(AreaObject* target) {
    return UseDoorTowards(*this, target, false, ClosedTriggerId);
}

ActionStatus ScriptableObject::LockTarget(AreaObject* target) {
    return ChangeLock(*this, target, true);
}

ActionStatus ScriptableObject::UnlockTarget(AreaObject* target) {
    return ChangeLock(*this, target, false);
}

ActionStatus ScriptableObject::RevealDoor(AreaObject* target) {
    ObjectWriteAccess access(IdOf(target));
    auto* door = HeldAs<Door>(access);
    if (door == nullptr) {
        return ActionStatus::Failed;
    }
    if ((door->flags & DoorFlag::Secret) == 0) {
        return ActionStatus::Done;
    }
    door->SetHighlightTimer(RevealedDoorHighlightTicks);
    if ((door->flags & DoorFlag::Found) == 0) {
        door->flags |= DoorFlag::Found;
        auto message = std::make_unique<DoorStateMessage>(*door);
        message->sourceId = id;
        SendGameMessage(std::move(message));
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SwitchTileObject(AreaObject* target) {
    ObjectWriteAccess access(IdOf(target));
    auto* tileSwitch = HeldAs<TileSwitchObject>(access);
    if (tileSwitch == nullptr) {
        return ActionStatus::Failed;
    }
    // A nonzero parameter asks for the switch off, 0 for it on.
    const bool wantOn = currentAction.firstInt == 0;
    if (tileSwitch->IsOn() != wantOn) {
        tileSwitch->Toggle();
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SetRegionEnabled(AreaObject* target) {
    ObjectWriteAccess access(IdOf(target));
    auto* region = HeldAs<PolygonRegion>(access);
    if (region == nullptr) {
        return ActionStatus::Failed;
    }
    if (currentAction.firstInt != 0) {
        region->flags &= ~RegionFlag::Deactivated;
    } else {
        region->flags |= RegionFlag::Deactivated;
        region->SetStateValue(0);
    }
    SendGameMessage(std::make_unique<SetRegionStateMessage>(
        region->flags, static_cast<std::int16_t>(region->trapDetected),
        static_cast<std::int16_t>(region->trapped), id, region->id));
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SetContainerEnabled(AreaObject* target) {
    ObjectWriteAccess access(IdOf(target));
    auto* container = HeldAs<Container>(access);
    if (container == nullptr) {
        return ActionStatus::Failed;
    }
    const bool wantEnabled = currentAction.firstInt != 0;
    const bool enabled = (container->flags & ContainerIgnoresPointerFlag) == 0;
    if (enabled != wantEnabled) {
        const std::uint32_t wanted = wantEnabled ? (container->flags & ~ContainerIgnoresPointerFlag)
                                                 : (container->flags | ContainerIgnoresPointerFlag);
        SendGameMessage(std::make_unique<SetLockFlagsMessage>(wanted, id, container->id));
    }
    return ActionStatus::Done;
}

namespace {

CreatureSpawner* AsSpawner(AreaObject* target) {
    auto* spawner = dynamic_cast<CreatureSpawner*>(target);
    return spawner != nullptr && spawner->GetObjectType() == ObjectTypeCode::CreatureSpawner ? spawner
                                                                                             : nullptr;
}

}  // namespace

ActionStatus ScriptableObject::ActivateSpawner(AreaObject* target) {
    CreatureSpawner* spawner = AsSpawner(target);
    if (spawner == nullptr) {
        return ActionStatus::Failed;
    }
    if (spawner->record.active == 0) {
        SendGameMessage(std::make_unique<SetSpawnerStateMessage>(spawner->id, id, 1));
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::DeactivateSpawner(AreaObject* target) {
    CreatureSpawner* spawner = AsSpawner(target);
    if (spawner == nullptr) {
        return ActionStatus::Failed;
    }
    if (spawner->record.active != 0) {
        SendGameMessage(std::make_unique<SetSpawnerStateMessage>(spawner->id, id, 0));
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::TriggerSpawnerAtActor(AreaObject* target) {
    CreatureSpawner* spawner = AsSpawner(target);
    if (spawner == nullptr) {
        return ActionStatus::Failed;
    }
    if (spawner->record.active != 0) {
        SendGameMessage(std::make_unique<TriggerSpawnerMessage>(spawner->id, id, position.x, position.y));
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SetAreaAnimationFlag(AreaObject* target, std::int32_t value) {
    auto* animation = dynamic_cast<AreaAnimation*>(target);
    if (animation == nullptr || animation->GetObjectType() != ObjectTypeCode::AreaAnimation) {
        return ActionStatus::Failed;
    }
    const bool show = value != 0;
    const bool hidden = animation->HasFlag(AnimationFlag::Frozen);
    if (hidden == show) {
        SendGameMessage(std::make_unique<SetAnimationFlagMessage>(id, animation->id, show ? 1 : 0));
    }
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::SetDoorLinkedRegion(AreaObject* target) {
    ObjectWriteAccess access(IdOf(target));
    auto* door = HeldAs<Door>(access);
    if (door == nullptr) {
        return ActionStatus::Failed;
    }
    // A name of the field's length or more fills it without a terminator;
    // its readers bound it by the field.
    std::memset(door->linkedRegionName, 0, sizeof door->linkedRegionName);
    const std::size_t length = std::min(currentAction.firstString.size(), sizeof door->linkedRegionName);
    std::memcpy(door->linkedRegionName, currentAction.firstString.data(), length);
    door->SetLinkedRegionFlag(door->IsOpen() ? 0 : 1);
    return ActionStatus::Done;
}

namespace {

ActionStatus PostDisplayFade(const ScriptableObject& actor, std::uint8_t on) {
    SendGameMessage(std::make_unique<ScreenFadeMessage>(
        on, static_cast<std::uint8_t>(actor.currentAction.point.x & 0xFF),
        static_cast<std::uint8_t>(actor.currentAction.point.y & 0xFF),
        static_cast<std::uint8_t>(actor.currentAction.firstInt & 0xFF), actor.id, actor.id));
    return ActionStatus::Done;
}

}  // namespace

ActionStatus ScriptableObject::FadeDisplayOut() {
    WriteDebugLogLine("object %d: display fades out, length %d", id, currentAction.point.x & 0xFF);
    return PostDisplayFade(*this, 1);
}

ActionStatus ScriptableObject::FadeDisplayIn() {
    WriteDebugLogLine("object %d: display fades in, length %d", id, currentAction.point.x & 0xFF);
    return PostDisplayFade(*this, 0);
}

}  // namespace wf
