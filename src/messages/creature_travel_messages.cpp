// Kinds 51, 59 and 72: a creature's walk, the current area and a creature's
// move to another area.
#include "messages/creature_travel_messages.h"

#include <algorithm>
#include <new>

#include "area/area.h"
#include "area/path_request.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/message_wire.h"
#include "messages/owner_sender_check.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// One null test covers both cases, no application object and no world in it. A caller that got a
// world back can therefore use theApp without testing it again, as SetCurrentAreaMessage::Execute
// does.
World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// __LINE__ expands inside this helper, so its warnings all carry the same line number, and
// "Execute" is fixed as the method name. The kind name and the reason must be enough to tell one
// warning from another.
void ReportWarningOf(const char* kindName, const char* why) {
    ReportMessageProtocolError(__LINE__, __FILE__, "Execute", kindName, why);
}

// For a companion, the area and position of the first character when it
// stands in another area than the one named: companions follow it.
void FollowFirstCharacter(World& world, std::int32_t creatureId, ResourceName& areaName,
                          platform::Point& point) {
    // Ids outside the companion list leave here with area and point untouched, so an ordinary
    // creature goes where the message says.
    if (std::find(world.companions.begin(), world.companions.end(), creatureId) == world.companions.end()) {
        return;
    }
    // The first character may be absent or stand in no area; the companion then keeps the place it
    // was given.
    const ObjectReadAccess first(world.GetCharacterInSlot(0));
    if (!first.Ok() || first.Object()->area == nullptr) {
        return;
    }
    const ResourceName& firstArea = first.Object()->area->name;
    // Area and point change together or not at all, since a point means nothing in another area.
    // If the message names one area while the first character stands in another at (300, 200), the
    // companion gets that other area and (300, 200). If both are in the same area, the point from
    // the message stays.
    if (!firstArea.EqualsString(std::string(areaName.View()))) {
        areaName = firstArea;
        point = first.Object()->position;
    }
}

// The path-request fields that travel, in the order they travel.
constexpr std::size_t RequestFixedLength = 75;

// Every kind here starts with its target's reference, mapped once the
// whole payload has read: 1 with the local id, or 0 for a payload that did
// not read whole (reported) or a target that is none or not known here (the
// packet is dropped without a report).
int FinishWithTarget(PayloadReader& reader, const ObjectReference& target, std::int32_t& targetId) {
    // Finish comes first because the reads before it may have failed without being tested, which
    // would leave the target reference at its initial value.
    if (reader.Finish() != 1) {
        return 0;
    }
    std::int32_t mapped = NoObjectId;
    // Both tests are needed: mapping can succeed and still yield NoObjectId, for a reference that
    // names no object.
    if (!MapObjectReference(target, mapped) || mapped == NoObjectId) {
        return 0;
    }
    // The message's targetId is written on success alone; a dropped packet leaves it as it was.
    targetId = mapped;
    return 1;
}

// The place after the target of kinds 59 and 72: an area's name (8-bit
// count, at most 8 characters) and a point in it.
struct AreaPlace {
    ResourceName areaName;
    // For kind 59 this is the centre of the view, for kind 72 the spot where the creature arrives.
    platform::Point point{0, 0};
};

// One count byte, the characters and two 32-bit coordinates: a name of 5 characters takes 1 + 5 +
// 8 = 14 bytes, the longest name 17. It must change together with WriteAreaPlace, as the writers
// are created with this length.
std::size_t AreaPlaceLength(const ResourceName& areaName) {
    return 1 + areaName.View().size() + 8;
}

void WriteAreaPlace(PayloadWriter& writer, const ResourceName& areaName, const platform::Point& point) {
    writer.WriteResourceNameText8(areaName);
    writer.Bytes().WriteS32(point.x);
    writer.Bytes().WriteS32(point.y);
}

// Reading stops at the first failure and may leave the place half filled, so callers copy it into
// the message after FinishWithTarget has accepted the packet.
bool ReadAreaPlace(PayloadReader& reader, AreaPlace& place) {
    return reader.ReadResourceNameText8(place.areaName) && reader.Bytes().ReadS32(place.point.x) &&
           reader.Bytes().ReadS32(place.point.y);
}

}  // namespace

// --- CreaturePathRequestMessage ---------------------------------------------

CreaturePathRequestMessage::CreaturePathRequestMessage() = default;

// Takes ownership of the request. A null request makes this a plain walk to walkTarget, and that
// choice decides which of the two payload forms Marshal writes.
CreaturePathRequestMessage::CreaturePathRequestMessage(std::unique_ptr<PathRequest> request,
                                                       const platform::Point& walkTarget,
                                                       std::uint8_t walkMode, std::int32_t sourceId,
                                                       std::int32_t targetId)
    : KindMessage(sourceId, targetId),
      walkTarget(walkTarget),
      request(std::move(request)),
      walkMode(walkMode) {}

// Defined here, where PathRequest is a complete type, because destroying a unique_ptr to it needs
// the full definition.
CreaturePathRequestMessage::~CreaturePathRequestMessage() = default;

std::vector<std::uint8_t> CreaturePathRequestMessage::Marshal() {
    ObjectReference target;
    ResourceName areaName;
    {
        // The read access lasts for this block alone: reference and area name are copied out, and
        // the writing below works on the copies without holding the creature.
        const ObjectReadAccess access(targetId);
        if (!access.Ok()) {
            return {};
        }
        target.ownerPeerId = static_cast<std::uint32_t>(access.Object()->ownerPeerId);
        target.ownerObjectId = static_cast<std::uint32_t>(access.Object()->ownerObjectId);
        if (access.Object()->area != nullptr) {
            // The request's searchMap is a pointer and means nothing to a peer. The name of the
            // creature's area travels in its place, and ReadRequest turns it back into the map of
            // the local area.
            areaName = access.Object()->area->name;
        } else if (request != nullptr) {
            // No peer could link the request to an area: nothing to send.
            return {};
        }
    }
    if (request == nullptr) {
        // 18 bytes: the reference (8), the walk mode, the presence byte 0 and two 32-bit
        // coordinates. No area name is sent, so a creature without an area can still send this
        // form.
        PayloadWriter writer("CreaturePathRequestMessage", 18);
        writer.WriteReference(target);
        writer.Bytes().WriteU8(walkMode);
        writer.Bytes().WriteU8(0);
        writer.Bytes().WriteS32(walkTarget.x);
        writer.Bytes().WriteS32(walkTarget.y);
        return writer.Finish();
    }
    const PathRequest& r = *request;
    const std::size_t listed = std::size_t{r.fellowCount} + r.targetCount + r.pointCount;
    // The 10 bytes are the reference, the walk mode and the presence byte; 75 covers the fixed
    // fields, including the count byte of the name. A list entry takes 8 bytes, be it a reference
    // or a point. With a 6-character name, 2 fellows, 1 target and 3 points the length is 10 + 75
    // + 6 + 48 = 139.
    const std::size_t length = 10 + RequestFixedLength + areaName.View().size() + 8 * listed;
    PayloadWriter writer("CreaturePathRequestMessage", length);
    ByteWriter& bytes = writer.Bytes();
    // From here on the order is the wire format. ReadRequest reads the same fields in the same
    // sequence, so a field added or moved here must be added or moved there, and
    // RequestFixedLength adjusted.
    writer.WriteReference(target);
    bytes.WriteU8(walkMode);
    bytes.WriteU8(1);
    bytes.WriteU8(r.allegiance);
    bytes.WriteU8(r.fellowCount);
    bytes.WriteU8(r.targetCount);
    bytes.WriteU8(r.pointCount);
    bytes.WriteS32(r.requireValidRequester);
    bytes.WriteU8(r.secondary);
    writer.WriteResourceNameText8(areaName);
    bytes.WriteBytes(r.costTable.data(), r.costTable.size());
    bytes.WriteS32(r.smoothing);
    bytes.WriteS32(r.altMode);
    bytes.WriteU8(r.tag);
    bytes.WriteS32(r.firstPointOnly);
    // Object ids are local to a peer, so the requester and the listed objects go out as references
    // that the receiver maps to its own ids.
    writer.WriteObjectOf(r.requesterId);
    bytes.WriteS32(r.startCell.x);
    bytes.WriteS32(r.startCell.y);
    for (std::uint8_t i = 0; i < r.fellowCount; ++i) {
        writer.WriteObjectOf(r.fellowIds[i]);
    }
    for (std::uint8_t i = 0; i < r.targetCount; ++i) {
        writer.WriteObjectOf(r.targetIds[i]);
    }
    for (std::uint8_t i = 0; i < r.pointCount; ++i) {
        bytes.WriteS32(r.goalPoints[i].x);
        bytes.WriteS32(r.goalPoints[i].y);
    }
    // These five values close the payload; they are the 20 bytes that ReadRequest expects after
    // the lists.
    for (const std::int32_t limit :
         {r.budget1, r.budget2, r.secondaryBudget1, r.secondaryBudget2, r.penalty}) {
        bytes.WriteS32(limit);
    }
    return writer.Finish();
}

namespace {

// Reads an id list of the request; the ids that this peer does not know are
// dropped (reported), the others kept in order.
bool ReadRequestIds(PayloadReader& reader, std::uint8_t count, std::vector<std::int32_t>& ids) {
    // A failed read ends the whole request, whereas an unknown object costs just its own entry.
    // The result can thus be shorter than count, and the caller must use the size of ids from then
    // on.
    for (std::uint8_t i = 0; i < count; ++i) {
        ObjectReference reference;
        if (!reader.ReadReference(reference)) {
            return false;
        }
        std::int32_t localId = NoObjectId;
        if (!MapObjectReference(reference, localId)) {
            ReportMessageProtocolError(__LINE__, __FILE__, "ReadRequestIds", "CreaturePathRequestMessage",
                                       "an object of the request is not known here: dropped");
            continue;
        }
        ids.push_back(localId);
    }
    return true;
}

// The request of a packet, from after its presence byte; null (the packet
// refused) when it does not read whole or its area is not loaded here.
std::unique_ptr<PathRequest> ReadRequest(PayloadReader& reader) {
    auto request = std::unique_ptr<PathRequest>(new (std::nothrow) PathRequest);
    if (request == nullptr) {
        reader.Refuse("the path request could not be allocated");
        return nullptr;
    }
    PathRequest& r = *request;
    ByteReader& bytes = reader.Bytes();
    // The counts stay in locals and are not stored in the request: unknown ids may still drop out,
    // and the setters at the end receive the final sizes.
    std::uint8_t fellowCount = 0;
    std::uint8_t targetCount = 0;
    std::uint8_t pointCount = 0;
    ResourceName areaName;
    ObjectReference requester;
    // The results of these reads are not tested one by one; the Good() test after the start cell
    // covers them together, before a count is relied on.
    bytes.ReadU8(r.allegiance);
    bytes.ReadU8(fellowCount);
    bytes.ReadU8(targetCount);
    bytes.ReadU8(pointCount);
    bytes.ReadS32(r.requireValidRequester);
    bytes.ReadU8(r.secondary);
    reader.ReadResourceNameText8(areaName);
    bytes.ReadBytes(r.costTable.data(), r.costTable.size());
    bytes.ReadS32(r.smoothing);
    bytes.ReadS32(r.altMode);
    bytes.ReadU8(r.tag);
    bytes.ReadS32(r.firstPointOnly);
    reader.ReadReference(requester);
    bytes.ReadS32(r.startCell.x);
    bytes.ReadS32(r.startCell.y);
    // The lists must fit the bytes left before anything is allocated.
    const std::size_t listed = std::size_t{fellowCount} + targetCount + pointCount;
    // The remainder must match exactly: 8 bytes per list entry plus 20 for the five closing
    // values. For 2 fellows, 1 target and 3 points that is 6 * 8 + 20 = 68; one byte more or less
    // refuses the packet.
    if (!reader.Good() || bytes.Remaining() != 8 * listed + 20) {
        reader.Refuse("the request's lists do not fit the packet");
        return nullptr;
    }
    std::vector<std::int32_t> fellows;
    std::vector<std::int32_t> targets;
    std::vector<platform::Point> points(pointCount);
    if (!ReadRequestIds(reader, fellowCount, fellows) || !ReadRequestIds(reader, targetCount, targets)) {
        return nullptr;
    }
    for (platform::Point& point : points) {
        bytes.ReadS32(point.x);
        bytes.ReadS32(point.y);
    }
    for (std::int32_t* limit :
         {&r.budget1, &r.budget2, &r.secondaryBudget1, &r.secondaryBudget2, &r.penalty}) {
        bytes.ReadS32(*limit);
    }
    if (!reader.Good()) {
        return nullptr;
    }
    World* world = CurrentWorld();
    Area* area = world != nullptr ? world->FindArea(std::string(areaName.View())) : nullptr;
    if (area == nullptr) {
        reader.Refuse("the request's area is not loaded here");
        return nullptr;
    }
    // The request borrows the map of the loaded area and does not own it. Execute later compares
    // this pointer with the map of the creature's own area.
    r.searchMap = &area->searchMap;
    // An unknown requester does not refuse the request; it goes on without one.
    if (!MapObjectReference(requester, r.requesterId)) {
        r.requesterId = NoObjectId;
    }
    // The narrowing casts lose nothing: each vector holds at most as many ids as its 8-bit count
    // announced.
    if (!r.SetFellowIds(fellows.data(), static_cast<std::uint8_t>(fellows.size())) ||
        !r.SetTargetIds(targets.data(), static_cast<std::uint8_t>(targets.size())) ||
        !r.SetGoalPoints(points.data(), pointCount)) {
        reader.Refuse("the request's lists could not be allocated");
        return nullptr;
    }
    return request;
}

}  // namespace

// Everything is read into locals and moved to the members at the end, so a refused packet changes
// nothing in the message.
int CreaturePathRequestMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("CreaturePathRequestMessage", packet);
    ObjectReference target;
    std::uint8_t readMode = 0;
    std::uint8_t hasRequest = 0;
    platform::Point readPoint{0, 0};
    std::unique_ptr<PathRequest> readRequest;
    reader.ReadReference(target);
    reader.Bytes().ReadU8(readMode);
    reader.Bytes().ReadU8(hasRequest);
    if (hasRequest == 0) {
        reader.Bytes().ReadS32(readPoint.x);
        reader.Bytes().ReadS32(readPoint.y);
    } else if (hasRequest == 1) {
        // ReadRequest allocates, so it is entered only while the reads so far are good. When it
        // returns null the reader has failed too, and FinishWithTarget drops the packet; a failed
        // request therefore can't pass for a plain walk.
        if (reader.Good()) {
            readRequest = ReadRequest(reader);
        }
    } else {
        reader.Refuse("the request byte is neither 0 nor 1");
    }
    if (FinishWithTarget(reader, target, targetId) != 1) {
        return 0;
    }
    walkMode = readMode;
    // With a request present, no point was read and walkTarget becomes (0, 0); Execute does not
    // use it in that case.
    walkTarget = readPoint;
    request = std::move(readRequest);
    return 1;
}

void CreaturePathRequestMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // The type test must come before the cast to Creature below, and the access test before both,
    // as Object() is used from there on.
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature ||
        !SenderMayChange(*access.Object(), "CreaturePathRequestMessage")) {
        return;
    }
    auto* creature = static_cast<Creature*>(access.Object());
    // A path searched on another area's map would lead the creature over
    // cells of a map it does not stand on; the request is freed with the
    // message.
    if (request != nullptr &&
        (creature->area == nullptr || request->searchMap != &creature->area->searchMap)) {
        ReportWarningOf("CreaturePathRequestMessage",
                        "the request's search map is not the one of the creature's area: refused");
        return;
    }
    if (request != nullptr) {
        // Ownership of the request passes to the creature here, so the member must not be used
        // after this call.
        creature->FollowPath(std::move(request), 0, walkMode);
    } else {
        creature->WalkToPoint(walkTarget, 0);
    }
}

// --- SetCurrentAreaMessage ---------------------------------------------------

SetCurrentAreaMessage::SetCurrentAreaMessage(const ResourceName& areaName, const platform::Point& viewCentre,
                                             const platform::Point& scrollTarget, std::uint8_t scrollSpeed,
                                             std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId),
      areaName(areaName),
      viewCentre(viewCentre),
      scrollTarget(scrollTarget),
      scrollSpeed(scrollSpeed) {}

std::vector<std::uint8_t> SetCurrentAreaMessage::Marshal() {
    ObjectReference target;
    if (!GetObjectReference(targetId, target)) {
        return {};
    }
    // The 9 extra bytes are the scroll target (two 32-bit coordinates) and the scroll speed.
    PayloadWriter writer("SetCurrentAreaMessage", ObjectReferenceLength + AreaPlaceLength(areaName) + 9);
    writer.WriteReference(target);
    WriteAreaPlace(writer, areaName, viewCentre);
    writer.Bytes().WriteS32(scrollTarget.x);
    writer.Bytes().WriteS32(scrollTarget.y);
    writer.Bytes().WriteU8(scrollSpeed);
    return writer.Finish();
}

int SetCurrentAreaMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetCurrentAreaMessage", packet);
    ObjectReference target;
    AreaPlace centre;
    platform::Point readScroll{0, 0};
    std::uint8_t readSpeed = 0;
    // The chain stops at the first read that fails. Its result is dropped on purpose, since
    // FinishWithTarget asks the reader whether everything was read.
    reader.ReadReference(target) && ReadAreaPlace(reader, centre) && reader.Bytes().ReadS32(readScroll.x) &&
        reader.Bytes().ReadS32(readScroll.y) && reader.Bytes().ReadU8(readSpeed);
    if (FinishWithTarget(reader, target, targetId) != 1) {
        return 0;
    }
    areaName = centre.areaName;
    viewCentre = centre.point;
    scrollTarget = readScroll;
    scrollSpeed = readSpeed;
    return 1;
}

namespace {

// The view follows the acting object's owner: a packet from another peer
// than that owner or the host is refused. The object is read only for the
// check, so the switch itself holds no object.
bool SenderMayMoveTheView(std::int32_t actingId) {
    // Outside packet handling the message was run locally and there is no sender to check; the
    // host may move the view for anyone.
    if (theApp == nullptr || !theApp->messageQueue.IsHandlingPacket() || CurrentMessageSenderIsHost()) {
        return true;
    }
    const ObjectReadAccess acting(actingId);
    if (!acting.Ok()) {
        ReportWarningOf("SetCurrentAreaMessage", "the acting object is not here to check its owner: refused");
        return false;
    }
    return SenderMayChange(*acting.Object(), "SetCurrentAreaMessage");
}

// Looks the name up in the resource index without loading anything, so that Execute tries LoadArea
// just for names that exist. Without an active manager the answer is no.
bool AreaResourceExists(const ResourceName& name) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr && manager->GetIndex().Find(name, ResourceType::Area).has_value();
}

}  // namespace

void SetCurrentAreaMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr || !SenderMayMoveTheView(targetId)) {
        return;
    }
    // An empty name means no change of area: the current one stays and just the scroll below takes
    // place.
    if (!areaName.IsEmpty()) {
        const std::string name(areaName.View());
        Area* destination = world->FindArea(name);
        // Three cases: an area not yet loaded is loaded and made current, a loaded one that is not
        // current is made current, and the current one is left alone. A failed load leaves
        // destination null and ends in the warning.
        if (destination == nullptr && AreaResourceExists(areaName)) {
            destination = world->LoadArea(name, 255, 0, 0);
            if (destination != nullptr) {
                world->MakeAreaCurrent(*destination);
            }
        } else if (destination != nullptr && destination != world->GetCurrentArea()) {
            world->MakeAreaCurrent(*destination);
        }
        if (destination == nullptr) {
            ReportWarningOf("SetCurrentAreaMessage", "the area is neither loaded nor available");
        } else {
            AreaView& view = destination->GetView();
            const platform::Rect& viewport = view.viewport;
            // The message carries the centre, the view wants its top left corner, so half the
            // viewport is subtracted. With a viewport 640 wide, a centre at x = 1000 puts the left
            // edge at 1000 - 320 = 680.
            view.SetViewPosition(viewCentre.x - ((viewport.right - viewport.left) >> 1),
                                 viewCentre.y - ((viewport.bottom - viewport.top) >> 1), 1);
        }
    }
    // Asks for the current area again because destination may be null, after an empty name or a
    // failed lookup; the scroll then applies to the area still shown.
    if (Area* current = world->GetCurrentArea(); current != nullptr) {
        const platform::Rect& viewport = current->GetView().viewport;
        // Turns the centre into a corner as above, but in the member itself, so running the same
        // message twice would subtract the half viewport twice.
        scrollTarget.x -= (viewport.right - viewport.left) >> 1;
        scrollTarget.y -= (viewport.bottom - viewport.top) >> 1;
        if (GameScreen* screen = theApp->gameScreen.get(); screen != nullptr) {
            screen->ScrollViewTo(scrollTarget, scrollSpeed);
        }
    }
}

// --- MoveToAreaMessage --------------------------------------------------------

MoveToAreaMessage::MoveToAreaMessage(const ResourceName& areaName, const platform::Point& destination,
                                     std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId), areaName(areaName), destination(destination) {}

std::vector<std::uint8_t> MoveToAreaMessage::Marshal() {
    ObjectReference target;
    if (!GetObjectReference(targetId, target)) {
        return {};
    }
    PayloadWriter writer("MoveToAreaMessage", ObjectReferenceLength + AreaPlaceLength(areaName));
    writer.WriteReference(target);
    WriteAreaPlace(writer, areaName, destination);
    return writer.Finish();
}

int MoveToAreaMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("MoveToAreaMessage", packet);
    ObjectReference target;
    AreaPlace place;
    // As in kind 59, a failed read shows up in FinishWithTarget and not here.
    reader.ReadReference(target) && ReadAreaPlace(reader, place);
    if (FinishWithTarget(reader, target, targetId) != 1) {
        return 0;
    }
    areaName = place.areaName;
    destination = place.point;
    return 1;
}

void MoveToAreaMessage::Execute() {
    World* world = CurrentWorld();
    ObjectWriteAccess access(targetId);
    if (world == nullptr || !access.Ok()) {
        return;
    }
    // Must run before the log line and the move, as it may replace the members areaName and
    // destination that both of them use.
    FollowFirstCharacter(*world, targetId, areaName, destination);
    if (access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return;
    }
    auto* creature = static_cast<Creature*>(access.Object());
    creature->travelValue = -1;
    if (IsDebugFlagSet()) {
        // The precision in %.8s stops at 8 characters, so a name of full length needs no
        // terminating null.
        WriteDebugLogLine("creature %d moves to %.8s (%d, %d)", creature->id, areaName.View().data(),
                          destination.x, destination.y);
    }
    creature->MoveToArea(areaName, destination);
    creature->characterChanged = 1;
}

}  // namespace wf
