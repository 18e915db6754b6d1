// The execution of the door, lock and highlight messages. A state that
// changes a lock or a trap is taken only from the object's owner or the
// host: a peer cannot unlock or disarm by message.
#include "area_objects/area_object_script_services.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "core/object_access.h"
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

void SetLockFlagsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !SenderMayChange(*access.Object(), "SetLockFlagsMessage")) {
        return;
    }
    AreaObject* object = access.Object();
    if (auto* door = dynamic_cast<Door*>(object); door != nullptr) {
        door->StoreReceivedFlags(flags & DoorFlag::Defined);
        Post(std::make_unique<DoorStateMessage>(*door));
    } else if (auto* container = dynamic_cast<Container*>(object); container != nullptr) {
        container->SetFlags(flags & ContainerDefinedFlags);
        Post(std::make_unique<ContainerStateMessage>(container->flags, container->GetTrapDetected(),
                                                     container->GetTrapped(), targetId, targetId));
    }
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
