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
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    PayloadWriter writer("SetRegionStateMessage", ObjectReferenceLength + 8);
    writer.WriteReference(target) && writer.Bytes().WriteU32(flags) && writer.Bytes().WriteS16(trapped) &&
        writer.Bytes().WriteS16(trapDetected);
    return writer.Finish();
}

int SetRegionStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetRegionStateMessage", packet);
    std::int32_t target = NoObjectId;
    std::uint32_t readFlags = 0;
    std::int16_t readTrapped = 0;
    std::int16_t readTrapDetected = 0;
    ReadTarget(reader, TargetNeed::Required, target) && reader.Bytes().ReadU32(readFlags) &&
        reader.Bytes().ReadS16(readTrapped) && reader.Bytes().ReadS16(readTrapDetected);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    flags = readFlags;
    trapped = readTrapped;
    trapDetected = readTrapDetected;
    return 1;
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
