// The execution of the door, lock and highlight messages. A state that
// changes a lock or a trap is taken only from the object's owner or the
// host: a peer cannot unlock or disarm by message.
#include "area/area.h"
#include "area_objects/area_object_script_services.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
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

void UseDoorMessage::Execute() {
    ObjectWriteAccess access(targetId);
    auto* found = access.Ok() ? dynamic_cast<Door*>(access.Object()) : nullptr;
    if (found == nullptr) {
        return;
    }
    Door& door = *found;
    if ((door.IsOpen() ? 1 : 0) == (wantedState != 0 ? 1 : 0)) {
        return;
    }
    // The asker's identity (the door's own when the door asks). An asker that
    // cannot be read uses nothing, and a peer may ask only for an asker it
    // owns: no peer opens a door in another's name.
    ObjectSpecifier asker = door.identity;
    if (sourceId != door.id) {
        ObjectReadAccess sender(sourceId);
        if (!sender.Ok()) {
            return;
        }
        if (theApp != nullptr && theApp->messageQueue.IsHandlingPacket() &&
            sender.Object()->ownerPeerId != CurrentMessageSender()) {
            ReportMessageProtocolError(__LINE__, __FILE__, "asker's owner == sender", "UseDoorMessage",
                                       "an asker that the sending peer does not own: refused");
            return;
        }
        asker = *sender.Object()->GetIdentity();
    }
    door.Use(asker, 0);
}

namespace {

bool IsLockObject(AreaObject* object) {
    return dynamic_cast<Door*>(object) != nullptr || dynamic_cast<Container*>(object) != nullptr;
}

// True when a creature of the peer stands in the area (queued additions
// included).
bool PeerHasCreatureIn(const Area& area, std::int32_t peer) {
    const auto standsThere = [&area, peer](std::int32_t id) {
        const ObjectReadAccess read(id);
        return read.Ok() && read.Object()->GetObjectType() == ObjectTypeCode::Creature &&
               read.Object()->ownerPeerId == peer && read.Object()->area == &area;
    };
    for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
        for (const ObjectIdList* list : {&area.objects[kind], &area.pendingAdditions[kind]}) {
            for (const std::int32_t id : list->ToVector()) {
                if (standsThere(id)) {
                    return true;
                }
            }
        }
    }
    return false;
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

// The owner's check of a peer's unlock or trap removal: what it would ask
// of a creature of its own. The wire names no asker, so one of the peer's
// own creatures in the object's area must do: an unlock of a locked object
// needs its key at hand or a skill that picks it, a trap removal a skill
// that removes the trap.
bool PeerMayChangeLock(const AreaObject& object, std::int32_t peer, std::uint32_t wantedFlags,
                       bool removeTrap) {
    bool locked = false;
    std::uint32_t lockBit = 0;
    std::uint32_t lockDifficulty = 0;
    std::uint32_t trapDifficulty = 0;
    bool trapped = false;
    ResourceName key;
    if (const auto* door = dynamic_cast<const Door*>(&object); door != nullptr) {
        locked = door->IsLocked();
        lockBit = DoorFlag::Locked;
        lockDifficulty = door->lockDifficulty;
        trapDifficulty = door->trapRemoveDifficulty;
        trapped = door->trapped != 0;
        key = door->keyItemName;
    } else if (const auto* container = dynamic_cast<const Container*>(&object); container != nullptr) {
        locked = container->IsLocked();
        lockBit = ContainerLockedFlag;
        lockDifficulty = container->lockDifficulty;
        trapDifficulty = container->trapRemoveDifficulty;
        trapped = container->GetTrapped() != 0;
        key = container->keyItemName;
    }
    const bool unlocking = locked && (wantedFlags & lockBit) == 0;
    const bool disarming = removeTrap && trapped;
    const auto mayDoIt = [&](Creature& creature) {
        const bool opens = !unlocking || HasKeyAtHand(creature, key) || CanPickLock(creature, lockDifficulty);
        return opens && (!disarming || CanRemoveTrap(creature, trapDifficulty));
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
    const bool removeTrap = (flags & RemoveTrapRequest) != 0;
    auto* door = dynamic_cast<Door*>(&object);
    auto* container = dynamic_cast<Container*>(&object);
    const bool fromOwnerOrHost = theApp == nullptr || !theApp->messageQueue.IsHandlingPacket() ||
                                 CurrentMessageSender() == object.ownerPeerId || CurrentMessageSenderIsHost();
    if (fromOwnerOrHost) {
        if (door != nullptr) {
            door->StoreReceivedFlags(flags & DoorFlag::Defined);
        } else {
            container->SetFlags(flags & ContainerDefinedFlags);
        }
    } else {
        // A client's lock pick or trap removal: carried out where the object
        // is owned, for a client with a creature of its own at the object.
        if (!IsOwnedHere(object) || object.area == nullptr ||
            !PeerHasCreatureIn(*object.area, CurrentMessageSender())) {
            ReportMessageProtocolError(__LINE__, __FILE__, "SetLockFlagsMessage", "SetLockFlagsMessage",
                                       "a lock request of a peer without a creature at the object: refused");
            return;
        }
        if (!PeerMayChangeLock(object, CurrentMessageSender(), flags, removeTrap)) {
            ReportMessageProtocolError(
                __LINE__, __FILE__, "SetLockFlagsMessage", "SetLockFlagsMessage",
                "a peer's unlock or trap removal its creature has no key or skill for: "
                "refused");
            return;
        }
        if (door != nullptr) {
            door->flags = (door->flags & ~DoorFlag::Locked) | (flags & DoorFlag::Locked);
        } else {
            container->SetFlags((container->flags & ~ContainerLockedFlag) | (flags & ContainerLockedFlag));
        }
    }
    if (removeTrap) {
        if (door != nullptr) {
            door->trapped = 0;
        } else {
            container->SetTrapped(0);
        }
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
    std::uint32_t flags = 0;
    std::uint32_t lockBit = 0;
    if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
        flags = door->flags;
        lockBit = DoorFlag::Locked;
    } else if (auto* container = dynamic_cast<Container*>(&object); container != nullptr) {
        flags = container->flags;
        lockBit = ContainerLockedFlag;
    } else {
        return false;
    }
    if (unlock) {
        flags &= ~lockBit;
    }
    if (removeTrap) {
        flags |= SetLockFlagsMessage::RemoveTrapRequest;
    }
    Post(std::make_unique<SetLockFlagsMessage>(flags, sourceId, object.id));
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
