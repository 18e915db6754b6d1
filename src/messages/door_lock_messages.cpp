// The execution of the door, lock and highlight messages. A state that
// changes a lock or a trap is taken only from the object's owner or the
// host: a peer cannot unlock or disarm by message.
#include <optional>

#include "area/area.h"
#include "area_objects/area_object_script_services.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/object_trap.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_lock_skills.h"
#include "messages/item_container_messages.h"
#include "messages/message_queue.h"
#include "messages/owner_sender_check.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf {

namespace {

void Post(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message)));
    }
}

}  // namespace

DoorStateMessage::DoorStateMessage(const Door& door)
    : KindMessage(door.id, door.id),
      flags(door.flags),
      trapDetected(door.trapDetected),
      trapped(door.trapped),
      openBit(door.IsOpen() ? 1 : 0) {}

void DoorStateMessage::Execute() {
    ObjectWriteAccess access(targetId);
    auto* door = access.Ok() ? dynamic_cast<Door*>(access.Object()) : nullptr;
    if (door == nullptr || !SenderMayChange(*door, "DoorStateMessage")) {
        return;
    }
    door->SetOpen(openBit != 0 ? 1 : 0, flags & DoorFlag::Defined, trapped, trapDetected);
}

namespace {

// The asker of a use on whose behalf the message was sent, as its identity;
// nothing when it cannot be read, or when a peer sent it for an asker it
// does not own: no peer uses a door or container in another's name.
std::optional<ObjectSpecifier> ReadAsker(std::int32_t askerId, const char* kindName) {
    const ObjectReadAccess sender(askerId);
    if (!sender.Ok()) {
        return std::nullopt;
    }
    if (theApp != nullptr && theApp->messageQueue.IsHandlingPacket() &&
        sender.Object()->ownerPeerId != CurrentMessageSender()) {
        ReportMessageProtocolError(__LINE__, __FILE__, "asker's owner == sender", kindName,
                                   "an asker that the sending peer does not own: refused");
        return std::nullopt;
    }
    return *sender.Object()->GetIdentity();
}

}  // namespace

void UseDoorMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok()) {
        return;
    }
    if (auto* container = dynamic_cast<Container*>(access.Object()); container != nullptr) {
        // A container opened on another peer than its owner's: its armed
        // trap goes off here, at the one who opened it.
        if (container->GetTrapped() == 0 || wantedState == 0 || sourceId == container->id) {
            return;
        }
        if (const std::optional<ObjectSpecifier> asker = ReadAsker(sourceId, "UseDoorMessage")) {
            container->SpringTrap(*asker);
        }
        return;
    }
    auto* found = dynamic_cast<Door*>(access.Object());
    if (found == nullptr) {
        return;
    }
    Door& door = *found;
    if ((door.IsOpen() ? 1 : 0) == (wantedState != 0 ? 1 : 0)) {
        return;
    }
    // The asker's identity (the door's own when the door asks).
    ObjectSpecifier asker = door.identity;
    if (sourceId != door.id) {
        const std::optional<ObjectSpecifier> read = ReadAsker(sourceId, "UseDoorMessage");
        if (!read.has_value()) {
            return;
        }
        asker = *read;
    }
    door.Use(asker, 0);
}

namespace {

bool IsLockObject(AreaObject* object) {
    return dynamic_cast<Door*>(object) != nullptr || dynamic_cast<Container*>(object) != nullptr;
}

bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer == 0 || object.ownerPeerId == theApp->localPlayerId;
}

// The state message every peer gets after a lock or trap change.
void PostLockState(AreaObject& object) {
    if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
        Post(std::make_unique<DoorStateMessage>(*door));
    } else if (auto* container = dynamic_cast<Container*>(&object); container != nullptr) {
        Post(std::make_unique<ContainerStateMessage>(container->flags, container->GetTrapDetected(),
                                                     container->GetTrapped(), container->id, container->id));
    }
}

// What a door or container's lock is, for the checks of a lock change.
struct LockView {
    bool locked = false;
    std::uint32_t lockBit = 0;
    std::uint32_t difficulty = 0;
    ResourceName key;
};

std::optional<LockView> ReadLock(const AreaObject& object) {
    if (const auto* door = dynamic_cast<const Door*>(&object); door != nullptr) {
        return LockView{door->IsLocked(), DoorFlag::Locked, door->lockDifficulty, door->keyItemName};
    }
    if (const auto* container = dynamic_cast<const Container*>(&object); container != nullptr) {
        return LockView{container->IsLocked(), ContainerLockedFlag, container->lockDifficulty,
                        container->keyItemName};
    }
    return std::nullopt;
}

// The owner's check of a peer's lock change or trap removal: what it would
// ask of a creature of its own. The wire names no asker, so one of the
// peer's own creatures in the object's area must do: an unlock of a locked
// object needs its key at hand or a skill that picks it; locking an unlocked
// one needs its key (a lock with no key is not locked by a peer); a trap
// removal needs a skill that removes the trap.
bool PeerMayChangeLock(const AreaObject& object, std::int32_t peer, std::uint32_t wantedFlags,
                       bool removeTrap) {
    const std::optional<LockView> lock = ReadLock(object);
    if (!lock.has_value() || object.area == nullptr) {
        return false;
    }
    const std::optional<ObjectTrap> trap = ReadObjectTrap(object);
    const bool wantsLocked = (wantedFlags & lock->lockBit) != 0;
    const bool unlocking = !removeTrap && lock->locked && !wantsLocked;
    const bool locking = !removeTrap && !lock->locked && wantsLocked;
    const bool disarming = removeTrap && trap.has_value() && trap->armed;
    const auto mayDoIt = [&](Creature& creature) {
        if (unlocking && !HasKeyAtHand(creature, lock->key) && !CanPickLock(creature, lock->difficulty)) {
            return false;
        }
        if (locking && !HasKeyAtHand(creature, lock->key)) {
            return false;
        }
        return !disarming || CanRemoveTrap(creature, trap->removeDifficulty);
    };
    const Area& area = *object.area;
    for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
        for (const ObjectIdList* list : {&area.objects[kind], &area.pendingAdditions[kind]}) {
            for (const std::int32_t id : list->ToVector()) {
                const ObjectReadAccess read(id);
                auto* creature = read.Ok() ? dynamic_cast<Creature*>(read.Object()) : nullptr;
                if (creature != nullptr && creature->ownerPeerId == peer && creature->area == &area &&
                    mayDoIt(*creature)) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

void SetLockFlagsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !IsLockObject(access.Object())) {
        return;
    }
    AreaObject& object = *access.Object();
    // A trap removal changes the trap only: the lock stays as it stands
    // here, whatever the asker's copy showed.
    const bool removeTrap = (flags & RemoveTrapRequest) != 0;
    auto* door = dynamic_cast<Door*>(&object);
    auto* container = dynamic_cast<Container*>(&object);
    const bool fromOwnerOrHost = theApp == nullptr || !theApp->messageQueue.IsHandlingPacket() ||
                                 CurrentMessageSender() == object.ownerPeerId || CurrentMessageSenderIsHost();
    if (!fromOwnerOrHost) {
        // A client's lock change or trap removal: carried out where the
        // object is owned, when a creature of the client's own at the object
        // could do it here.
        if (!IsOwnedHere(object) || !PeerMayChangeLock(object, CurrentMessageSender(), flags, removeTrap)) {
            ReportMessageProtocolError(
                __LINE__, __FILE__, "SetLockFlagsMessage", "SetLockFlagsMessage",
                "a peer's lock change or trap removal that no creature of its own at the object could "
                "make: refused");
            return;
        }
    }
    if (removeTrap) {
        if (door != nullptr) {
            door->trapped = 0;
        } else {
            container->SetTrapped(0);
        }
    } else if (!fromOwnerOrHost) {
        // A peer changes the lock bit only.
        if (door != nullptr) {
            door->flags = (door->flags & ~DoorFlag::Locked) | (flags & DoorFlag::Locked);
        } else {
            container->SetFlags((container->flags & ~ContainerLockedFlag) | (flags & ContainerLockedFlag));
        }
    } else if (door != nullptr) {
        door->StoreReceivedFlags(flags & DoorFlag::Defined);
    } else {
        container->SetFlags(flags & ContainerDefinedFlags);
    }
    PostLockState(object);
}

bool RequestLockChange(AreaObject& object, std::int32_t sourceId, bool unlock, bool removeTrap) {
    {
        const ObjectReadAccess source(sourceId);
        if (!source.Ok() || source.Object()->GetObjectType() != ObjectTypeCode::Creature ||
            !IsOwnedHere(*source.Object())) {
            return false;
        }
    }
    const std::optional<LockView> lock = ReadLock(object);
    if (!lock.has_value()) {
        return false;
    }
    const std::uint32_t flags = dynamic_cast<Door*>(&object) != nullptr
                                    ? static_cast<Door&>(object).flags
                                    : static_cast<Container&>(object).flags;
    // The trap and the lock are asked for apart: the owner carries out
    // each on its own state.
    if (removeTrap) {
        Post(std::make_unique<SetLockFlagsMessage>(flags | SetLockFlagsMessage::RemoveTrapRequest, sourceId,
                                                   object.id));
    }
    if (unlock) {
        Post(std::make_unique<SetLockFlagsMessage>(flags & ~lock->lockBit, sourceId, object.id));
    }
    return true;
}

void SetHighlightTimerMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !SenderMayChange(*access.Object(), "SetHighlightTimerMessage")) {
        return;
    }
    AreaObject* object = access.Object();
    if (auto* door = dynamic_cast<Door*>(object); door != nullptr) {
        door->SetHighlightTimer(value);
    } else if (auto* container = dynamic_cast<Container*>(object); container != nullptr) {
        container->SetHighlightTimer(value);
    } else if (object->GetObjectType() == ObjectTypeCode::PolygonRegion) {
        SetRegionStateValue(*object, value);
    }
}

}  // namespace wf
