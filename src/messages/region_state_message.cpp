// The region state message: the owner's flags and trap values of a polygon
// region, written on every peer.
#include "area_objects/polygon_region.h"
#include "core/object_access.h"
#include "messages/message_blocks.h"
#include "messages/message_wire.h"
#include "messages/owner_sender_check.h"
#include "messages/world_area_object_messages.h"

namespace wf {

std::vector<std::uint8_t> SetRegionStateMessage::Marshal() {
    return MarshalLockTrapKind("SetRegionStateMessage", *this);
}

int SetRegionStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalLockTrapKind("SetRegionStateMessage", packet, TargetNeed::Required, *this);
}

void SetRegionStateMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::PolygonRegion) {
        return;
    }
    // A peer that neither owns the region nor hosts cannot disarm it.
    if (!SenderMayChange(*access.Object(), "SetRegionStateMessage")) {
        return;
    }
    static_cast<PolygonRegion*>(access.Object())->ApplyReceivedState(flags, trapDetected, trapped);
}

}  // namespace wf
