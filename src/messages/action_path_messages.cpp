// The wire forms of the action, path and projectile messages, and the
// executions of the projectile, response and path kinds.
#include "messages/action_path_messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "area/area.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "messages/message_blocks.h"
#include "messages/owner_sender_check.h"
#include "scriptable/scriptable_object.h"
#include "scripts/script_text.h"

namespace wf {

namespace {

// True when this peer controls the object: a single-player game, or the
// object's owner is this peer.
bool IsControlledHere(const AreaObject& object) {
    // Without an application, or outside a multiplayer game, each object counts as controlled
    // here; owner ids are compared only in a session.
    if (theApp == nullptr || theApp->isMultiplayer.load() != 1) {
        return true;
    }
    return static_cast<std::int32_t>(object.ownerPeerId) == theApp->localPlayerId.load();
}

// A payload of the target and one specifier block.
std::vector<std::uint8_t> MarshalTargetAndSpecifier(const char* kindName, std::int32_t targetId,
                                                    const ObjectSpecifier& specifier) {
    // Shared by the kinds whose payload is just these two parts. The length is worked out from the
    // same specifier that is then written, so a new field must be added to both.
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    PayloadWriter writer(kindName, ObjectReferenceLength + SpecifierBlockLength(specifier));
    writer.WriteReference(target) && writer.WriteSpecifier(specifier);
    return writer.Finish();
}

// A payload of the target and one action block.
std::vector<std::uint8_t> MarshalTargetAndAction(const char* kindName, std::int32_t targetId,
                                                 const ScriptAction& action) {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // An action block varies in size, so its length is computed per action and not taken from a
    // constant.
    PayloadWriter writer(kindName, ObjectReferenceLength + ScriptActionBlockLength(action));
    writer.WriteReference(target) && WriteScriptAction(writer, action);
    return writer.Finish();
}

// The caller's targetId and action are output parameters that stay untouched on a 0 return. The
// action is read into a local first because a packet can fail halfway through it.
int UnmarshalTargetAndAction(const char* kindName, std::span<const std::uint8_t> packet,
                             std::int32_t& targetId, ScriptAction& action) {
    PayloadReader reader(kindName, packet);
    std::int32_t target = NoObjectId;
    ScriptAction read;
    ReadTarget(reader, TargetNeed::Required, target) && ReadScriptAction(reader, read);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    action = std::move(read);
    return 1;
}

}  // namespace

// --- LaunchProjectileMessage (kind 26) ------------------------------------------

std::vector<std::uint8_t> LaunchProjectileMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The 30 bytes are two object references, the 16-bit type and three 32-bit values (target x,
    // target y, launch height). A changed field needs a changed number here.
    PayloadWriter writer("LaunchProjectileMessage", 30);
    ByteWriter& bytes = writer.Bytes();
    writer.WriteReference(target) && bytes.WriteU16(projectileType) && writer.WriteObjectOf(targetObjectId) &&
        bytes.WriteS32(targetX) && bytes.WriteS32(targetY) && bytes.WriteS32(launchHeight);
    return writer.Finish();
}

// The launcher is read as optional, while Marshal requires it. The flight target is read as a raw
// reference and mapped to a local id once all fields are in.
int LaunchProjectileMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("LaunchProjectileMessage", packet);
    ByteReader& bytes = reader.Bytes();
    std::int32_t target = NoObjectId;
    std::uint16_t readType = 0;
    ObjectReference flightTarget;
    std::int32_t readX = 0;
    std::int32_t readY = 0;
    std::int32_t readLaunchHeight = 0;
    std::int32_t readTargetObject = NoObjectId;
    if (ReadTarget(reader, TargetNeed::Optional, target) && bytes.ReadU16(readType) &&
        reader.ReadReference(flightTarget) && bytes.ReadS32(readX) && bytes.ReadS32(readY) &&
        bytes.ReadS32(readLaunchHeight)) {
        // The type is tested before the reference is mapped, so a packet with type 0 or 256 is
        // refused for its type and the flight target is not looked up.
        if (readType < 1 || readType > MaxProjectileType) {
            reader.Refuse("a projectile type outside 1..255");
        } else if (!MapObjectReference(flightTarget, readTargetObject)) {
            reader.Refuse("the projectile's target is an object that this peer does not know");
        }
    }
    // Refusals made above and reads that fell short meet here: anything but 1 leaves the members
    // unchanged.
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    projectileType = readType;
    targetObjectId = readTargetObject;
    targetX = readX;
    targetY = readY;
    launchHeight = readLaunchHeight;
    return 1;
}

// Repeats on this peer a launch made by the launcher's controller. The projectile is created while
// the launcher is still held, and it is launched after the access has been given up.
void LaunchProjectileMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok()) {
        return;
    }
    AreaObject& launcher = *access.Object();
    // The peer that controls the launcher launched it when it built the message.
    if (IsControlledHere(launcher) || launcher.area == nullptr) {
        return;
    }
    // Only the launcher's owner (or the host) launches from it.
    if (!SenderMayChange(launcher, "LaunchProjectileMessage")) {
        return;
    }
    // Just a scriptable launcher is passed as the source; for other objects the projectile is
    // created with a null one.
    AreaObject* source = IsScriptableType(launcher.GetObjectType()) ? &launcher : nullptr;
    std::unique_ptr<Projectile> projectile = CreateProjectile(projectileType, source);
    // The area and id are copied out now because the launcher reference must not be used once the
    // access is released.
    Area* launchArea = launcher.area;
    const std::int32_t launcherId = launcher.id;
    // The projectile reads its source through the table itself.
    access.Release();
    (void)LaunchProjectile(std::move(projectile), launchArea, launcherId, targetObjectId, targetX, targetY,
                           launchHeight, 0);
}

// --- OverrideActionMessage (kind 27) --------------------------------------------

std::vector<std::uint8_t> OverrideActionMessage::Marshal() {
    return MarshalTargetAndAction("OverrideActionMessage", targetId, action);
}

// The action is stored in the message as one unit with the target; both keep their old values when
// the packet is refused.
int OverrideActionMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndAction("OverrideActionMessage", packet, targetId, action);
}

// --- QueueActionsMessage (kind 28) ----------------------------------------------

std::vector<std::uint8_t> QueueActionsMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    const std::size_t actionCount = response.GetActionCount();
    // The count travels as a signed 16-bit number, so 32767 actions is the limit. A count of 32768
    // would become negative in the cast and be refused by the reader, so it is stopped here.
    if (actionCount > static_cast<std::size_t>(INT16_MAX)) {
        ReportMessageProtocolError(__LINE__, __FILE__, "QueueActionsMessage::Marshal", "QueueActionsMessage",
                                   "more actions than the count can carry: nothing is sent");
        return {};
    }
    // After the reference come skipIfSame (4), clearFirst (4), four 16-bit response fields (8) and
    // the action count (2): 18 bytes before the first action. Each action then adds its own block
    // length.
    std::size_t length = ObjectReferenceLength + 4 + 4 + 8 + 2;
    for (std::size_t index = 0; index < actionCount; ++index) {
        length += ScriptActionBlockLength(response.GetAction(index));
    }
    PayloadWriter writer("QueueActionsMessage", length);
    ByteWriter& bytes = writer.Bytes();
    bool written = writer.WriteReference(target) && bytes.WriteS32(skipIfSame) &&
                   bytes.WriteS32(clearFirst) && bytes.WriteS16(response.weight) &&
                   bytes.WriteS16(response.index) && bytes.WriteS16(response.blockIndex) &&
                   bytes.WriteS16(response.scriptIndex) &&
                   bytes.WriteS16(static_cast<std::int16_t>(actionCount));
    // The loop ends at the first failed write, so nothing is appended behind a block that did not
    // fit.
    for (std::size_t index = 0; written && index < actionCount; ++index) {
        written = WriteScriptAction(writer, response.GetAction(index));
    }
    return writer.Finish();
}

// Builds the response action by action in a local and moves it into the message at the end. A
// packet whose third action is broken therefore does not leave two actions behind.
int QueueActionsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("QueueActionsMessage", packet);
    ByteReader& bytes = reader.Bytes();
    std::int32_t target = NoObjectId;
    std::int32_t readSkip = 0;
    std::int32_t readClear = 0;
    ScriptResponse read;
    std::int16_t actionCount = 0;
    if (ReadTarget(reader, TargetNeed::Required, target) && bytes.ReadS32(readSkip) &&
        bytes.ReadS32(readClear) && bytes.ReadS16(read.weight) && bytes.ReadS16(read.index) &&
        bytes.ReadS16(read.blockIndex) && bytes.ReadS16(read.scriptIndex) && bytes.ReadS16(actionCount)) {
        // The sign is tested first because the next test casts the count to an unsigned type,
        // where -1 would be a huge number.
        if (actionCount < 0) {
            reader.Refuse("a negative action count");
        } else if (static_cast<std::size_t>(actionCount) > bytes.Remaining() / MinScriptActionBlockLength) {
            reader.Refuse("the action count is beyond the bytes left");
        }
    }
    // Good ends the loop before it starts when the count was refused. The 16-bit index cannot
    // overflow, since it stops at actionCount, which is at most 32767.
    for (std::int16_t index = 0; reader.Good() && index < actionCount; ++index) {
        ScriptAction action;
        if (!ReadScriptAction(reader, action)) {
            break;
        }
        read.AddAction(action);
    }
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    skipIfSame = readSkip;
    clearFirst = readClear;
    response = std::move(read);
    return 1;
}

// The response stays in the message; skipIfSame and clearFirst go to the target as they arrived,
// with no range check here.
void QueueActionsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !IsScriptableType(access.Object()->GetObjectType())) {
        return;
    }
    if (ScriptableObject* target = AsScriptable(access.Object()); target != nullptr) {
        target->QueueResponse(response, skipIfSame, clearFirst);
    }
}

// --- SuspendScriptsMessage (kind 45) --------------------------------------------

std::vector<std::uint8_t> SuspendScriptsMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The payload is the target and one 32-bit value, which is carried unchanged in both
    // directions.
    PayloadWriter writer("SuspendScriptsMessage", ObjectReferenceLength + 4);
    writer.WriteReference(target) && writer.Bytes().WriteS32(value);
    return writer.Finish();
}

int SuspendScriptsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SuspendScriptsMessage", packet);
    std::int32_t target = NoObjectId;
    std::int32_t readValue = 0;
    ReadTarget(reader, TargetNeed::Required, target) && reader.Bytes().ReadS32(readValue);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    value = readValue;
    return 1;
}

// --- SetRememberedObjectMessage (kind 46), SetLastObjectMessage (kind 47) ------

std::vector<std::uint8_t> SetRememberedObjectMessage::Marshal() {
    return MarshalTargetAndSpecifier("SetRememberedObjectMessage", targetId, object);
}

// The specifier is moved into the message after Finish, so a failed read cannot leave a
// half-filled one in object.
int SetRememberedObjectMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetRememberedObjectMessage", packet);
    std::int32_t target = NoObjectId;
    ObjectSpecifier read;
    ReadTarget(reader, TargetNeed::Required, target) && reader.ReadSpecifier(read);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    object = std::move(read);
    return 1;
}

std::vector<std::uint8_t> SetLastObjectMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The event number travels in the same block as the specifier, so the length function for the
    // pair is needed here and not SpecifierBlockLength.
    PayloadWriter writer("SetLastObjectMessage", ObjectReferenceLength + SpecifierWithEventLength(object));
    writer.WriteReference(target) &&
        WriteSpecifierWithEvent(writer, object, static_cast<std::uint16_t>(eventNumber));
    return writer.Finish();
}

int SetLastObjectMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetLastObjectMessage", packet);
    std::int32_t target = NoObjectId;
    ObjectSpecifier read;
    std::uint16_t readEvent = 0;
    ReadTarget(reader, TargetNeed::Required, target) && ReadSpecifierWithEvent(reader, read, readEvent);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    object = std::move(read);
    // Undoes the cast made in Marshal: an event number of -1 is written as 65535 and comes back as
    // -1.
    eventNumber = static_cast<std::int16_t>(readEvent);
    return 1;
}

// --- CreaturePathMessage (kind 49) ----------------------------------------------

CreaturePathMessage::CreaturePathMessage(std::uint32_t startCell, const std::uint32_t* pathCells,
                                         std::int16_t cellCount, std::int16_t pathStep, std::int32_t endX,
                                         std::int32_t endY, std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId),
      cellCount(cellCount),
      pathStep(pathStep),
      endX(endX),
      endY(endY),
      startCell(startCell) {
    {
        // The area's name is taken when the message is built, not when it is sent, and Execute
        // compares it with the creature's area on arrival. The inner block releases the read
        // access as soon as the name is copied. The two substitute names keep a failed access
        // apart from a creature in no area.
        const ObjectReadAccess read(targetId);
        if (!read.Ok()) {
            areaName = UnreadName;
        } else if (read.Object()->area == nullptr) {
            areaName = NoAreaName;
        } else {
            areaName = read.Object()->area->name.ToString();
        }
    }
    // A path without cells is a valid message: count and step become 0, cells stays null, and
    // EndCell falls back to the end point. The assignments need this-> because the parameters hide
    // the members.
    if (cellCount < 1 || pathCells == nullptr) {
        this->cellCount = 0;
        this->pathStep = 0;
        return;
    }
    // The message owns a copy of the cells, so the caller's array may change or go away before the
    // message is sent.
    cells = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(cellCount));
    std::memcpy(cells.get(), pathCells, sizeof(std::uint32_t) * static_cast<std::size_t>(cellCount));
}

std::vector<std::uint8_t> CreaturePathMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The count written is derived from the array as well as from cellCount, so a message without
    // an array announces 0 cells and the reader does not wait for any.
    const std::size_t cellsWritten =
        cells != nullptr && cellCount > 0 ? static_cast<std::size_t>(cellCount) : 0;
    // The 16 fixed bytes are the start cell (4), the cell count (2), the step (2) and the end
    // point (8). The area name and the packed cells are counted separately because their sizes
    // vary.
    PayloadWriter writer("CreaturePathMessage", ObjectReferenceLength + Text8Length(areaName) + 16 +
                                                    PackedCellLength * cellsWritten);
    ByteWriter& bytes = writer.Bytes();
    writer.WriteReference(target) && writer.WriteText8(areaName) && bytes.WriteU32(startCell) &&
        bytes.WriteS16(static_cast<std::int16_t>(cellsWritten)) && bytes.WriteS16(pathStep) &&
        bytes.WriteS32(endX) && bytes.WriteS32(endY) && WritePackedCells(writer, cells.get(), cellsWritten);
    return writer.Finish();
}

int CreaturePathMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("CreaturePathMessage", packet);
    ByteReader& bytes = reader.Bytes();
    std::int32_t target = NoObjectId;
    ResourceName readArea;
    std::uint32_t readStart = 0;
    std::int16_t readCount = 0;
    std::int16_t readStep = 0;
    std::int32_t readEndX = 0;
    std::int32_t readEndY = 0;
    std::unique_ptr<std::uint32_t[]> readCells;
    if (ReadTarget(reader, TargetNeed::Required, target) && reader.ReadResourceNameText8(readArea) &&
        bytes.ReadU32(readStart) && bytes.ReadS16(readCount) && bytes.ReadS16(readStep) &&
        bytes.ReadS32(readEndX) && bytes.ReadS32(readEndY)) {
        // The start cell is checked before the cells are read, because Execute unpacks it and may
        // place the creature there.
        if (!IsPackedCell(readStart)) {
            reader.Refuse("a start cell outside the path grid");
        } else {
            ReadPackedCells(reader, readCount, readCells);
        }
    }
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    areaName = readArea.ToString();
    startCell = readStart;
    cellCount = readCount;
    // The step is fitted to the count that came with it, so both must come from the same packet.
    pathStep = ClampPathStep(readStep, readCount);
    endX = readEndX;
    endY = readEndY;
    cells = std::move(readCells);
    return 1;
}

// The last cell of the path wins over the end point: with 5 cells it is cells[4]. The end point is
// converted to a cell only when there is no path.
platform::Point CreaturePathMessage::EndCell() const {
    if (cellCount >= 1 && cells != nullptr) {
        return UnpackCell(cells[static_cast<std::size_t>(cellCount - 1)]);
    }
    return PointToCell({endX, endY});
}

// Makes the creature walk the path, starting from the cell the message names. Afterwards the
// message no longer holds the cells, so it can be carried out once.
void CreaturePathMessage::Execute() {
    ObjectWriteAccess access(targetId);
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // The exact type match is what makes the static cast below valid. A non-null world also means
    // theApp is non-null, which the multiplayer test further down relies on.
    if (!access.Ok() || world == nullptr || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return;
    }
    auto& creature = *static_cast<Creature*>(access.Object());
    // Cells mean something only within their own area, so a path is dropped when the creature is
    // in no area or has moved to another one since the message was built.
    if (creature.area == nullptr || world->FindArea(areaName) != creature.area) {
        return;
    }
    const bool controlled = IsControlledHere(creature);
    // A creature controlled elsewhere is not restarted for a path that ends within one cell of
    // where it is already heading; its position is left alone too. One controlled here takes the
    // new path regardless.
    if (!controlled && creature.currentSequence == WalkSequence) {
        // The destination is the last cell of the current path, or the cell of moveTarget when
        // there is no path; the length test also keeps the index from going below 0.
        const platform::Point walkingTo = creature.path != nullptr && creature.pathLength > 0
                                              ? UnpackCell(creature.path[creature.pathLength - 1])
                                              : PointToCell(creature.moveTarget);
        if (GridDistance(walkingTo, EndCell()) <= 1) {
            return;  // already walking to nearly the same place
        }
    }
    const platform::Point start = UnpackCell(startCell);
    // The path is laid out from the start cell. In a session a creature standing elsewhere is put
    // on that cell's point first; in a single-player game the message is dropped. One already in
    // the cell keeps its exact position.
    if (creature.GetCell() != start) {
        if (theApp->isMultiplayer.load() != 1) {
            return;
        }
        const platform::Point startPoint = CellToPoint(start);
        creature.SetPosition(startPoint.x, startPoint.y, 0, 0, 0);
    }
    // The cells go to the creature here, so EndCell must be used before this line: afterwards it
    // would answer from the end point. Setting cellCount to 0 keeps it in line with the emptied
    // pointer.
    creature.TakePath(std::move(cells), cellCount);
    cellCount = 0;
    creature.moveStep = pathStep;
    // Walking starts after the path and its step are both in place.
    creature.StartWalking();
    // Uses the answer taken before the path was changed; the flag is set just on the peer that
    // controls the creature.
    if (controlled) {
        creature.stateChanged = 1;
    }
}

}  // namespace wf
