/*
 * Turns a creature's state into a packet holding only the parts that changed since the last one,
 * and reads such a packet back. The constructor copies most values from the live creature; Marshal
 * adds the area name and value list, lets ChooseParts compare everything with the creature's
 * sentState, and writes the chosen parts. WriteParts records each part in sentState as it writes
 * it, which is the basis of the next comparison. Unmarshal reads into a scratch message and takes
 * the values over only when the whole packet holds. PayloadLength, WriteParts and ReadParts
 * describe one layout and must be changed together.
 */
#include "messages/creature_state_message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/message_blocks.h"
#include "messages/message_wire.h"

namespace wf {

namespace Part = CreatureStatePart;

namespace {

constexpr const char* StateKindName = "CreatureStateMessage";
// The creature's reference and the present parts.
constexpr std::size_t StateHeaderLength = ObjectReferenceLength + 2;
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads b as far as a reaches.
    // The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A creature in no area gets the reserved word instead of a name, so that leaving every area is
// itself a state that can be compared and sent.
std::string AreaNameOf(const Creature& creature) {
    return creature.area != nullptr ? std::string(creature.area->name.View()) : std::string(NoAreaWord);
}

bool IsWalking(std::int16_t sequence) {
    return sequence == WalkSequence;
}

}  // namespace

// --- Snapshot ----------------------------------------------------------------

CreatureStateMessage::CreatureStateMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    // This return and the next leave before snapshotTaken_ is set, and Marshal sends nothing
    // without it.
    if (creature == nullptr) {
        return;
    }
    if (creature->GetAnimation() == nullptr) {
        ReportWarning(__LINE__, __FILE__, "creature->GetAnimation() != nullptr",
                      "a creature without animation sends no state");
        return;
    }
    CreatureDerivedStats& stats = creature->GetActiveStats();
    sequence = creature->currentSequence;
    position = creature->position;
    facing = creature->facing;
    stateBits = stats.stateFlags;
    statValue1 = stats.maxHitPoints;
    // The five fields are gathered in an array so that they can be compared and written in a loop.
    // Index 0 is stat2 and index 4 is stat6; ApplyValues unpacks them in the same order.
    const std::int16_t sentStats[5] = {stats.stat2, stats.stat3, stats.stat4, stats.stat5, stats.stat6};
    std::copy(std::begin(sentStats), std::end(sentStats), statValues);
    lifeValue = creature->hitPoints;
    allegiance = creature->GetIdentity()->allegiance;
    baseAllegiance = creature->baseIdentity.allegiance;
    flagByte = static_cast<std::uint8_t>(creature->flagValue);
    moveSpeed = creature->GetAnimation()->GetMoveSpeed();
    extraValue = creature->extraValue;
    extraByte = static_cast<std::uint8_t>(creature->secondValue);
    // Only the low bytes travel.
    statBytes[0] = static_cast<std::uint8_t>(stats.stat135);
    statBytes[1] = static_cast<std::uint8_t>(stats.stat136);
    statBytes[2] = static_cast<std::uint8_t>(stats.stat137);
    moveTarget = creature->moveTarget;
    if (creature->area != nullptr) {
        if (creature->path != nullptr && creature->pathLength > 0) {
            pathLength = creature->pathLength;
            pathStep = creature->moveStep;
            // A failed allocation gives null here instead of throwing. The state then goes without
            // its path, and length and step return to 0, so that a length above 0 always means
            // that many cells are there.
            pathCells.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(pathLength)]);
            if (pathCells == nullptr) {
                pathLength = 0;
                pathStep = 0;
            } else {
                std::copy(creature->path.get(), creature->path.get() + pathLength, pathCells.get());
            }
        }
    } else if (IsDebugFlagSet()) {
        WriteDebugLogLine("creature %d: state taken in no area, without its path", creature->id);
    }
    // The area name and the value list are not part of this snapshot. Marshal takes both from the
    // creature when the message is sent.
    snapshotTaken_ = true;
}

CreatureStateMessage::~CreatureStateMessage() = default;

// A message of no area matches every name; otherwise the case of the letters does not count. The
// answer depends on areaName, which Marshal or Unmarshal fills in, so it means little before one
// of them has run.
bool CreatureStateMessage::IsForArea(std::string_view name) const {
    return areaName == NoAreaWord || EqualsIgnoringCase(areaName, name);
}

// --- Marshal -------------------------------------------------------------------

std::uint16_t CreatureStateMessage::ChooseParts(Creature& creature) const {
    // Only compared here, never changed: the sent state moves on in WriteParts, and only for the
    // parts really written.
    CreatureSentState& sent = creature.sentState;
    // A full resend skips the comparison, so even values that the peers should already have travel
    // again.
    if (creature.resendAll == 1) {
        return Part::AllParts;
    }
    std::uint16_t parts = 0;
    const bool walking = IsWalking(sequence);
    // The lengths are compared first, and the cells are looked at only when there are some, since
    // pathCells may be null for an empty path. The step is left out: moving from step 2 to step 3
    // of the same path sends nothing.
    const bool pathDiffers = sent.pathLength != pathLength ||
                             (pathLength > 0 && !std::equal(pathCells.get(), pathCells.get() + pathLength,
                                                            sent.pathCells.begin(), sent.pathCells.end()));
    if (pathDiffers || sent.moveTarget != moveTarget || sent.moveSpeed != moveSpeed) {
        parts |= Part::MovementParts;
    }
    // Starting to walk needs more than the sequence, because the peers' copies need a path to
    // follow, so the movement parts go along. A change to any other sequence sends just that part.
    if (sent.sequence != sequence) {
        parts |= walking ? Part::MovementParts : Part::SequencePart;
    }
    // While walking, the position and facing follow from the path.
    if (sent.position != position && !walking) {
        parts |= Part::PositionPart;
    }
    if (sent.facing != facing && !walking) {
        parts |= Part::FacingPart;
    }
    if (sent.stateBits != stateBits) {
        parts |= Part::StateBitsPart;
    }
    if (sent.lifeValue != lifeValue || sent.statValue1 != statValue1) {
        parts |= Part::LifePart;
    }
    // The five values form one part: a change in one of them sends all five again.
    if (!std::equal(statValues, statValues + 5, sent.statValues)) {
        parts |= Part::StatValuesPart;
    }
    if (sent.listValues != listValues) {
        parts |= Part::ValueListPart;
    }
    // The three positions hold allegiance, base allegiance and flag byte, in the order in which
    // WriteParts stores them.
    if (sent.allegianceBytes[0] != allegiance || sent.allegianceBytes[1] != baseAllegiance ||
        sent.allegianceBytes[2] != flagByte) {
        parts |= Part::AllegiancePart;
    }
    if (sent.extraByte != extraByte || sent.extraValue != extraValue ||
        !std::equal(statBytes, statBytes + 3, sent.statBytes)) {
        parts |= Part::ExtraPart;
        // Of the three bytes, only the middle one also brings the movement parts with it.
        if (sent.statBytes[1] != statBytes[1]) {
            parts |= Part::MovementParts;
        }
    }
    // A creature in another area stands, faces and moves there anew: the
    // peers' copies take the owner's place, not the one they held before
    // (one that left every area has no place).
    if (sent.areaName != areaName && areaName != NoAreaWord) {
        parts |= Part::MovementParts;
    }
    // The area name travels with every message that carries anything, and
    // alone when it is all that changed (a creature that left every area).
    if (parts != 0 || sent.areaName != areaName) {
        parts |= Part::AreaNamePart;
    }
    // A result of 0 means that the peers are up to date, and Marshal then sends no packet.
    return parts;
}

// Must add up to exactly the bytes that WriteParts writes for the same presentParts, so the parts
// have to be chosen before this is called.
std::size_t CreatureStateMessage::PayloadLength() const {
    std::size_t length = StateHeaderLength;
    if ((presentParts & Part::PathPart) != 0) {
        // The 13 bytes are the cell count (2), the step (2), the target (8) and the speed (1).
        // Each cell adds 4, so a path of 5 cells takes 33 bytes.
        length += 13 + 4 * static_cast<std::size_t>(pathLength);
    }
    if ((presentParts & Part::PositionPart) != 0) {
        length += 8;
    }
    if ((presentParts & Part::SequencePart) != 0) {
        length += 2;
    }
    if ((presentParts & Part::FacingPart) != 0) {
        length += 2;
    }
    if ((presentParts & Part::StateBitsPart) != 0) {
        length += 4;
    }
    if ((presentParts & Part::LifePart) != 0) {
        length += 4;
    }
    if ((presentParts & Part::StatValuesPart) != 0) {
        length += 10;
    }
    if ((presentParts & Part::ValueListPart) != 0) {
        // A 16-bit count, then 4 bytes a value: a list of 3 takes 14 bytes, an empty one still
        // takes 2.
        length += 2 + 4 * listValues.size();
    }
    if ((presentParts & Part::AllegiancePart) != 0) {
        length += 3;
    }
    if ((presentParts & Part::ExtraPart) != 0) {
        // One byte for extraByte, four for extraValue and three for statBytes.
        length += 8;
    }
    if ((presentParts & Part::AreaNamePart) != 0) {
        // The name follows a count of one byte, so a name of 6 characters takes 7.
        length += 1 + areaName.size();
    }
    return length;
}

// Changes the creature's sent state although the method is const, so the caller must hold write
// access. A part that is not sent keeps its old record: a position held back during a walk still
// differs when the creature stands, and goes out then.
void CreatureStateMessage::WriteParts(PayloadWriter& writer, Creature& creature) const {
    ByteWriter& bytes = writer.Bytes();
    CreatureSentState& sent = creature.sentState;
    if ((presentParts & Part::PathPart) != 0) {
        bytes.WriteS16(pathLength);
        WritePackedCells(writer, pathCells.get(), static_cast<std::size_t>(pathLength));
        bytes.WriteS16(pathStep);
        bytes.WriteS32(moveTarget.x);
        bytes.WriteS32(moveTarget.y);
        bytes.WriteU8(moveSpeed);
        sent.pathLength = pathLength;
        sent.pathStep = pathStep;
        // For an empty path both pointers are the same, possibly null, and the record becomes
        // empty. The next walk then shows up as a difference in length.
        sent.pathCells.assign(pathCells.get(), pathCells.get() + pathLength);
        sent.moveTarget = moveTarget;
        sent.moveSpeed = moveSpeed;
    }
    if ((presentParts & Part::PositionPart) != 0) {
        bytes.WriteS32(position.x);
        bytes.WriteS32(position.y);
        sent.position = position;
    }
    if ((presentParts & Part::SequencePart) != 0) {
        bytes.WriteS16(sequence);
        sent.sequence = sequence;
    }
    if ((presentParts & Part::FacingPart) != 0) {
        bytes.WriteS16(facing);
        sent.facing = facing;
    }
    if ((presentParts & Part::StateBitsPart) != 0) {
        bytes.WriteU32(stateBits);
        sent.stateBits = stateBits;
    }
    if ((presentParts & Part::LifePart) != 0) {
        bytes.WriteS16(lifeValue);
        bytes.WriteS16(statValue1);
        sent.lifeValue = lifeValue;
        sent.statValue1 = statValue1;
    }
    if ((presentParts & Part::StatValuesPart) != 0) {
        for (std::size_t i = 0; i < 5; ++i) {
            bytes.WriteS16(statValues[i]);
            sent.statValues[i] = statValues[i];
        }
    }
    if ((presentParts & Part::ValueListPart) != 0) {
        // The cast loses nothing, because Marshal has cut the list to at most 32767 values, the
        // largest count that fits.
        bytes.WriteS16(static_cast<std::int16_t>(listValues.size()));
        for (const std::uint32_t value : listValues) {
            bytes.WriteU32(value);
        }
        sent.listValues = listValues;
    }
    if ((presentParts & Part::AllegiancePart) != 0) {
        bytes.WriteU8(allegiance);
        bytes.WriteU8(baseAllegiance);
        bytes.WriteU8(flagByte);
        sent.allegianceBytes[0] = allegiance;
        sent.allegianceBytes[1] = baseAllegiance;
        sent.allegianceBytes[2] = flagByte;
    }
    if ((presentParts & Part::ExtraPart) != 0) {
        bytes.WriteU8(extraByte);
        bytes.WriteS32(extraValue);
        for (std::size_t i = 0; i < 3; ++i) {
            bytes.WriteU8(statBytes[i]);
            sent.statBytes[i] = statBytes[i];
        }
        sent.extraByte = extraByte;
        sent.extraValue = extraValue;
    }
    if ((presentParts & Part::AreaNamePart) != 0) {
        writer.WriteText8(areaName);
        sent.areaName = areaName;
    }
}

// An empty result means that there is nothing to send: no snapshot, no creature to be had under
// the target id, or no change since the last message.
std::vector<std::uint8_t> CreatureStateMessage::Marshal() {
    if (!snapshotTaken_) {
        return {};
    }
    // The game thread is the only writer of the creature's sent state; the
    // write access keeps the other threads' reads out meanwhile.
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return {};
    }
    auto& creature = *static_cast<Creature*>(access.Object());
    ObjectReference reference;
    // The packet names the creature by its owner's peer and object ids, not by the id used here.
    // The receiver maps that pair to its own object in Unmarshal.
    reference.ownerPeerId = static_cast<std::uint32_t>(creature.ownerPeerId);
    reference.ownerObjectId = static_cast<std::uint32_t>(creature.ownerObjectId);
    // Taken before ChooseParts, which compares the name with the one last sent. The creature may
    // have changed area since the snapshot was made.
    areaName = AreaNameOf(creature);
    if (creature.area == nullptr && IsDebugFlagSet()) {
        WriteDebugLogLine("creature %d (%s): state sent in no area", creature.id, creature.GetName().c_str());
    }
    // A list longer than its 16-bit count can say travels cut to it.
    listValues.assign(creature.valueList.begin(),
                      creature.valueList.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                       creature.valueList.size(), 0x7FFF)));
    presentParts = ChooseParts(creature);
    if (presentParts == 0) {
        return {};
    }
    // Cleared only after ChooseParts has looked at it; cleared earlier, the request for a full
    // resend would be lost.
    creature.resendAll = 0;
    PayloadWriter writer(StateKindName, PayloadLength());
    writer.WriteReference(reference);
    writer.Bytes().WriteU16(presentParts);
    WriteParts(writer, creature);
    return writer.Finish();
}

// --- Unmarshal -----------------------------------------------------------------

bool CreatureStateMessage::ReadParts(PayloadReader& reader) {
    ByteReader& bytes = reader.Bytes();
    // An unknown bit would stand for bytes of unknown length, and no part after them could be
    // found, so the whole packet is refused.
    if ((presentParts & ~Part::AllParts) != 0) {
        reader.Refuse("parts that no peer sends");
        return false;
    }
    if ((presentParts & Part::PathPart) != 0) {
        bytes.ReadS16(pathLength);
        // The count must have been read whole before it decides how many cells to read.
        if (!reader.Good() || !ReadPackedCells(reader, pathLength, pathCells)) {
            return false;
        }
        bytes.ReadS16(pathStep);
        // The step is clamped against the length just read, so it has to come after the count.
        pathStep = ClampPathStep(pathStep, pathLength);
        bytes.ReadS32(moveTarget.x);
        bytes.ReadS32(moveTarget.y);
        bytes.ReadU8(moveSpeed);
    }
    if ((presentParts & Part::PositionPart) != 0) {
        // The plain reads from here on are not tested one by one; the Good() at the end answers
        // for all of them.
        bytes.ReadS32(position.x);
        bytes.ReadS32(position.y);
    }
    if ((presentParts & Part::SequencePart) != 0) {
        bytes.ReadS16(sequence);
    }
    if ((presentParts & Part::FacingPart) != 0) {
        bytes.ReadS16(facing);
    }
    if ((presentParts & Part::StateBitsPart) != 0) {
        bytes.ReadU32(stateBits);
    }
    if ((presentParts & Part::LifePart) != 0) {
        bytes.ReadS16(lifeValue);
        bytes.ReadS16(statValue1);
    }
    if ((presentParts & Part::StatValuesPart) != 0) {
        for (std::int16_t& value : statValues) {
            bytes.ReadS16(value);
        }
    }
    if ((presentParts & Part::ValueListPart) != 0) {
        std::int16_t count = 0;
        bytes.ReadS16(count);
        if (!reader.Good()) {
            return false;
        }
        // Checked before the resize, so that a false count does not allocate memory for values
        // that are not there. A count of 3 needs 12 bytes: with 11 left the packet is refused.
        if (count < 0 || static_cast<std::size_t>(count) * 4 > bytes.Remaining()) {
            reader.Refuse("a value-list count beyond the bytes left");
            return false;
        }
        listValues.resize(static_cast<std::size_t>(count));
        for (std::uint32_t& value : listValues) {
            bytes.ReadU32(value);
        }
    }
    if ((presentParts & Part::AllegiancePart) != 0) {
        bytes.ReadU8(allegiance);
        bytes.ReadU8(baseAllegiance);
        bytes.ReadU8(flagByte);
    }
    if ((presentParts & Part::ExtraPart) != 0) {
        bytes.ReadU8(extraByte);
        bytes.ReadS32(extraValue);
        for (std::uint8_t& value : statBytes) {
            bytes.ReadU8(value);
        }
    }
    if ((presentParts & Part::AreaNamePart) != 0) {
        if (!reader.ReadText8(areaName)) {
            return false;
        }
        // The reserved word for no area passes as it is. Any other name must fit a ResourceName
        // and pass the name check, since Execute may look up or load an area by it.
        if (areaName != NoAreaWord &&
            (areaName.size() > ResourceName::Length || !IsSafeWireResourceName(areaName))) {
            reader.Refuse("an area name that could not name an area");
            return false;
        }
    }
    return reader.Good();
}

// Returns 1 when the packet was taken over and 0 when it was refused. Only presentParts is read
// straight into the message, so each refusal sets it back to 0.
int CreatureStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader(StateKindName, packet);
    ObjectReference reference;
    reader.ReadReference(reference);
    reader.Bytes().ReadU16(presentParts);
    // A refused packet leaves the members as the pump built them: the read
    // goes into a scratch message first.
    CreatureStateMessage read;
    read.presentParts = presentParts;
    if (reader.Good()) {
        // The result is not needed here: Finish gives the verdict on the whole packet just below.
        read.ReadParts(reader);
    }
    if (reader.Finish() != 1) {
        presentParts = 0;
        return 0;
    }
    std::int32_t mapped = NoObjectId;
    // A well-formed packet is still refused when its creature is not known on this peer, because
    // there would be nothing to apply it to.
    if (!MapObjectReference(reference, mapped) || mapped == NoObjectId) {
        presentParts = 0;
        return 0;
    }
    targetId = mapped;
    // Nothing can fail from here on. Members of absent parts only carry the scratch message's
    // initial values; at execution CompleteAbsentParts fills some of them from the local creature,
    // and ApplyValues skips the others by their part bits.
    pathCells = std::move(read.pathCells);
    pathLength = read.pathLength;
    pathStep = read.pathStep;
    moveTarget = read.moveTarget;
    areaName = std::move(read.areaName);
    sequence = read.sequence;
    position = read.position;
    facing = read.facing;
    stateBits = read.stateBits;
    lifeValue = read.lifeValue;
    statValue1 = read.statValue1;
    std::copy(read.statValues, read.statValues + 5, statValues);
    listValues = std::move(read.listValues);
    allegiance = read.allegiance;
    baseAllegiance = read.baseAllegiance;
    flagByte = read.flagByte;
    moveSpeed = read.moveSpeed;
    extraValue = read.extraValue;
    extraByte = read.extraByte;
    std::copy(read.statBytes, read.statBytes + 3, statBytes);
    // snapshotTaken_ is not taken over, as it belongs to messages built from a live creature.
    return 1;
}

}  // namespace wf
