/*
 * Writes and reads the payload blocks that the message kinds share: targets, lock and trap state,
 * specifiers, effects, items, script actions and path cells. Each reader takes the fields in the
 * order its writer puts them, so the two have to change together, along with the length function
 * where there is one. Readers fill locals and hand them over at the end, which leaves the caller's
 * value untouched on failure. Effects and items are rebuilt in two steps: plain wire values first,
 * then an object from a Make function that can answer null.
 */
#include "messages/message_blocks.h"

#include <algorithm>
#include <limits>

#include "effects/effect_factory.h"

namespace wf {

namespace {

namespace R = EffectRecordField;
namespace B = EffectBodyField;

}  // namespace

// --- Target reference ----------------------------------------------------------

bool GetTargetReference(std::int32_t targetId, TargetNeed need, ObjectReference& reference) {
    // The lookup runs for both needs, so an optional target still gets its reference when it has
    // one; only the failure counts differently.
    return GetObjectReference(targetId, reference) || need == TargetNeed::Optional;
}

// Separates two failures. Bytes that cannot be read fail under either need, while a reference that
// maps to no object fails only when the target is required.
bool ReadTarget(PayloadReader& reader, TargetNeed need, std::int32_t& targetId) {
    ObjectReference reference;
    if (!reader.ReadReference(reference)) {
        return false;
    }
    std::int32_t mapped = NoObjectId;
    if (!MapObjectReference(reference, mapped)) {
        if (need == TargetNeed::Required) {
            reader.RefuseQuietly();
            return false;
        }
        // Replaces whatever the failed mapping may have left, so an optional target without an
        // object reads as NoObjectId.
        mapped = NoObjectId;
    }
    targetId = mapped;
    return true;
}

std::vector<std::uint8_t> MarshalTargetOnly(const char* kindName, std::int32_t targetId) {
    // No extra bytes and a body that writes nothing: the payload is the reference alone.
    return MarshalTargetPayload(kindName, targetId, TargetNeed::Required, 0,
                                [](PayloadWriter&) { return true; });
}

int UnmarshalTargetOnly(const char* kindName, std::span<const std::uint8_t> packet, std::int32_t& targetId) {
    return UnmarshalTargetPayload(kindName, packet, TargetNeed::Required, targetId,
                                  [](PayloadReader&) { return true; });
}

// --- The lock and trap state after a target ----------------------------------

std::vector<std::uint8_t> MarshalTargetAndLockTrapState(const char* kind, std::int32_t targetId,
                                                        const LockTrapState& state) {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The 8 bytes are the 32-bit flags and two 16-bit trap values.
    PayloadWriter writer(kind, ObjectReferenceLength + 8);
    // trapped goes before trapDetected, the reverse of the order in ContainerStateMessage's
    // constructor. Both are 16-bit, so a swap on one side would keep the length right and still
    // exchange the values.
    writer.WriteReference(target) && writer.Bytes().WriteU32(state.flags) &&
        writer.Bytes().WriteS16(state.trapped) && writer.Bytes().WriteS16(state.trapDetected);
    return writer.Finish();
}

int UnmarshalTargetAndLockTrapState(const char* kind, std::span<const std::uint8_t> packet, TargetNeed need,
                                    std::int32_t& targetId, LockTrapState& state) {
    PayloadReader reader(kind, packet);
    std::int32_t target = NoObjectId;
    LockTrapState read;
    ReadTarget(reader, need, target) && reader.Bytes().ReadU32(read.flags) &&
        reader.Bytes().ReadS16(read.trapped) && reader.Bytes().ReadS16(read.trapDetected);
    // The chain's result is dropped above; Finish decides, and both outputs stay unchanged unless
    // it answers 1.
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    state = read;
    return 1;
}

// --- ObjectSpecifier with an event id ---------------------------------------

bool WriteSpecifierWithEvent(PayloadWriter& writer, const ObjectSpecifier& specifier, std::uint16_t eventId) {
    ByteWriter& bytes = writer.Bytes();
    // The event id sits between the seven one-byte codes and the object reference. The identifiers
    // go out as raw bytes without a count, so both sides must agree on the array's size.
    return writer.WriteText16(specifier.name) && bytes.WriteU8(specifier.allegiance) &&
           bytes.WriteU8(specifier.general) && bytes.WriteU8(specifier.race) &&
           bytes.WriteU8(specifier.classCode) && bytes.WriteU8(specifier.subtypeCode) &&
           bytes.WriteU8(specifier.categoryCode) && bytes.WriteU8(specifier.alignment) &&
           bytes.WriteU16(eventId) && writer.WriteObjectOf(specifier.objectId) &&
           bytes.WriteBytes(specifier.identifiers.data(), specifier.identifiers.size());
}

bool ReadSpecifierWithEvent(PayloadReader& reader, ObjectSpecifier& specifier, std::uint16_t& eventId) {
    ByteReader& bytes = reader.Bytes();
    ObjectSpecifier read;
    std::uint16_t readEvent = 0;
    ObjectReference object;
    if (!reader.ReadText16(read.name) || !bytes.ReadU8(read.allegiance) || !bytes.ReadU8(read.general) ||
        !bytes.ReadU8(read.race) || !bytes.ReadU8(read.classCode) || !bytes.ReadU8(read.subtypeCode) ||
        !bytes.ReadU8(read.categoryCode) || !bytes.ReadU8(read.alignment) || !bytes.ReadU16(readEvent) ||
        !reader.ReadReference(object) || !bytes.ReadBytes(read.identifiers.data(), read.identifiers.size())) {
        return false;
    }
    // Here the object has no optional form: a reference that cannot be mapped refuses the whole
    // specifier, even though its bytes were read.
    if (!MapObjectReference(object, read.objectId)) {
        reader.RefuseQuietly();
        return false;
    }
    specifier = std::move(read);
    eventId = readEvent;
    return true;
}

// --- Effect fields ------------------------------------------------------------

bool IsEffectOpcode(std::uint16_t opcode) {
    return HasEffectKind(opcode);
}

bool EffectUsesDiceFields(const Effect& effect) {
    return effect.UsesDiceFields() != 0;
}

std::size_t EffectFieldsLength(const Effect& effect) {
    // The numeric fields take 72 bytes, the name's length byte 1 and the source reference 8, which
    // makes 81. A four-character resource name gives 85.
    return 81 + effect.body.ReadName(B::Resource).View().size();
}

bool WriteEffectFields(PayloadWriter& writer, const Effect& effect) {
    const EffectBody& body = effect.body;
    ByteWriter& bytes = writer.Bytes();
    // Two wire fields serve two meanings: dice count and sides, or maximum and minimum level. The
    // payload carries no mark of which pair was sent, and the reader stores them in fields that
    // stand for either.
    const bool dice = EffectUsesDiceFields(effect);
    // Several values are 32-bit in the body but 16-bit or 8-bit on the wire, so they have to fit
    // the smaller size. A power of 255 arrives unchanged, while 300 would arrive as 300 - 256 =
    // 44.
    return bytes.WriteU16(static_cast<std::uint16_t>(body.Read<std::uint32_t>(B::Opcode))) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::TargetType))) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::Power))) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::Param1)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::Param2)) &&
           bytes.WriteU16(static_cast<std::uint16_t>(body.Read<std::uint32_t>(B::Timing))) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::Duration)) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint16_t>(B::ProbabilityHigh))) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint16_t>(B::ProbabilityLow))) &&
           writer.WriteResourceNameText8(body.ReadName(B::Resource)) &&
           bytes.WriteS32(body.Read<std::int32_t>(dice ? B::DiceCount : B::MaxLevel)) &&
           bytes.WriteS32(body.Read<std::int32_t>(dice ? B::DiceSides : B::MinLevel)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::SaveType)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::SaveBonus)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::Special)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::PrimaryGroup)) &&
           bytes.WriteU32(body.Read<std::uint32_t>(B::Flags)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::KindValues)) &&
           bytes.WriteU16(static_cast<std::uint16_t>(body.Read<std::uint32_t>(B::ProjectileType))) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::CasterLevel))) &&
           bytes.WriteU8(static_cast<std::uint8_t>(body.Read<std::uint32_t>(B::SecondaryGroup))) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::SourcePoint)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::SourcePoint + 4)) &&
           writer.WriteObjectOf(effect.sourceId) && bytes.WriteS32(body.Read<std::int32_t>(B::TargetPoint)) &&
           bytes.WriteS32(body.Read<std::int32_t>(B::TargetPoint + 4));
}

// Sorts the fields into two groups: those that belong in the effect record wait in locals, the
// others go straight into the wire fields beside it.
bool ReadEffectFields(PayloadReader& reader, EffectWireFields& fields) {
    ByteReader& bytes = reader.Bytes();
    EffectWireFields read;
    std::uint16_t opcode = 0;
    std::uint8_t targetType = 0;
    std::uint8_t power = 0;
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    std::uint16_t timing = 0;
    std::int32_t duration = 0;
    std::uint8_t probabilityHigh = 0;
    std::uint8_t probabilityLow = 0;
    ResourceName resource;
    std::int32_t trailing[5] = {};
    ObjectReference source;
    if (!bytes.ReadU16(opcode) || !bytes.ReadU8(targetType) || !bytes.ReadU8(power) ||
        !bytes.ReadS32(param1) || !bytes.ReadS32(param2) || !bytes.ReadU16(timing) ||
        !bytes.ReadS32(duration) || !bytes.ReadU8(probabilityHigh) || !bytes.ReadU8(probabilityLow) ||
        !reader.ReadResourceNameText8(resource)) {
        return false;
    }
    // Takes the five 32-bit values that follow the resource name; trailingFields below gives each
    // its place in the record.
    for (std::int32_t& value : trailing) {
        if (!bytes.ReadS32(value)) {
            return false;
        }
    }
    if (!bytes.ReadS32(read.primaryGroup) || !bytes.ReadU32(read.flags) || !bytes.ReadS32(read.kindValue0) ||
        !bytes.ReadU16(read.projectileType) || !bytes.ReadU8(read.casterLevel) ||
        !bytes.ReadU8(read.secondaryGroup) || !bytes.ReadS32(read.sourcePoint.x) ||
        !bytes.ReadS32(read.sourcePoint.y) || !reader.ReadReference(source) ||
        !bytes.ReadS32(read.targetPoint.x) || !bytes.ReadS32(read.targetPoint.y)) {
        return false;
    }
    // Mapped only after the last byte is read. An effect whose source cannot be mapped is refused
    // as a whole.
    if (!MapObjectReference(source, read.sourceId)) {
        reader.RefuseQuietly();
        return false;
    }
    EffectRecord& record = read.record;
    // Clears the record first, so bytes that no field below covers are zero and not left
    // undefined.
    record.bytes.fill(0);
    record.Write<std::uint16_t>(R::Opcode, opcode);
    record.Write<std::uint8_t>(R::TargetType, targetType);
    record.Write<std::uint8_t>(R::Power, power);
    record.Write<std::int32_t>(R::Param1, param1);
    record.Write<std::int32_t>(R::Param2, param2);
    record.Write<std::uint16_t>(R::Timing, timing);
    record.Write<std::int32_t>(R::Duration, duration);
    record.Write<std::uint8_t>(R::ProbabilityHigh, probabilityHigh);
    record.Write<std::uint8_t>(R::ProbabilityLow, probabilityLow);
    record.WriteName(R::Resource, resource);
    // The order must follow the wire: index 0 is the maximum level or dice count, index 2 the save
    // type. A changed order would still read without error and fill the wrong fields.
    const std::size_t trailingFields[5] = {R::MaxLevelOrDiceCount, R::MinLevelOrDiceSides, R::SaveType,
                                           R::SaveBonus, R::Special};
    for (std::size_t index = 0; index < 5; ++index) {
        record.Write<std::int32_t>(trailingFields[index], trailing[index]);
    }
    fields = read;
    return true;
}

std::unique_ptr<Effect> MakeEffectFromFields(EffectWireFields& fields) {
    // An opcode without an effect kind is turned away before the factory is asked. Callers have to
    // expect null from here as well as from CreateEffect.
    if (!IsEffectOpcode(fields.record.Read<std::uint16_t>(R::Opcode))) {
        return nullptr;
    }
    std::unique_ptr<Effect> effect =
        CreateEffect(fields.record, fields.sourcePoint, fields.sourceId, fields.targetPoint, -1);
    if (effect == nullptr) {
        return nullptr;
    }
    // The record has no place for these six values, so they are written into the finished effect,
    // over whatever the factory put there. The source and both points went in through
    // CreateEffect.
    EffectBody& body = effect->body;
    body.Write<std::int32_t>(B::PrimaryGroup, fields.primaryGroup);
    body.Write<std::uint32_t>(B::Flags, fields.flags);
    body.Write<std::int32_t>(B::KindValues, fields.kindValue0);
    body.Write<std::uint32_t>(B::ProjectileType, fields.projectileType);
    body.Write<std::uint32_t>(B::CasterLevel, fields.casterLevel);
    body.Write<std::uint32_t>(B::SecondaryGroup, fields.secondaryGroup);
    return effect;
}

// --- Item block ---------------------------------------------------------------

std::size_t ItemBlockLength(const ItemInstance* item) {
    // The 13 bytes are the name's length byte, three charges of 2, the expiry of 2 and the flags
    // of 4. An eight-character name gives 21. ItemSlotsMessage's shortest entry builds on the same
    // 13, so a new field must be counted there too.
    return 13 + (item != nullptr ? item->resourceName.View().size() : 0);
}

bool WriteItemBlock(PayloadWriter& writer, const ItemInstance* item) {
    // Null is written as a default item, which keeps the layout the same and agrees with the
    // length counted for null.
    const ItemInstance none;
    const ItemInstance& written = item != nullptr ? *item : none;
    ByteWriter& bytes = writer.Bytes();
    return writer.WriteResourceNameText8(written.resourceName) && bytes.WriteU16(written.charges[0]) &&
           bytes.WriteU16(written.charges[1]) && bytes.WriteU16(written.charges[2]) &&
           bytes.WriteU16(written.expiry) && bytes.WriteU32(written.flags);
}

bool ReadItemBlock(PayloadReader& reader, ItemWireValues& values) {
    ByteReader& bytes = reader.Bytes();
    ItemWireValues read;
    if (!reader.ReadResourceNameText8(read.name) || !bytes.ReadU16(read.charges[0]) ||
        !bytes.ReadU16(read.charges[1]) || !bytes.ReadU16(read.charges[2]) || !bytes.ReadU16(read.expiry) ||
        !bytes.ReadU32(read.flags)) {
        return false;
    }
    values = read;
    return true;
}

std::unique_ptr<ItemInstance> MakeItemFromValues(const ItemWireValues& values) {
    // The expiry comes before the charges here, but after them on the wire. The values are 16-bit
    // alike, so the compiler would not notice a mix-up. The result can be null: ItemSlotsMessage
    // refuses the packet then, while the single-item kinds fall back to a default item.
    return ItemInstance::ConstructFromValues(values.name, values.expiry, values.charges[0], values.charges[1],
                                             values.charges[2], values.flags);
}

// --- ScriptAction block -------------------------------------------------------

std::size_t ScriptActionBlockLength(const ScriptAction& action) {
    // The fixed parts are 2 bytes for the opcode, 12 for the three integers and 8 for the point;
    // specifiers and strings vary with their text.
    return 2 + SpecifierBlockLength(action.performer) + SpecifierBlockLength(action.firstObject) +
           SpecifierBlockLength(action.secondObject) + 12 + Text16Length(action.firstString) +
           Text16Length(action.secondString) + 8;
}

bool WriteScriptAction(PayloadWriter& writer, const ScriptAction& action) {
    ByteWriter& bytes = writer.Bytes();
    return bytes.WriteS16(action.opcode) && writer.WriteSpecifier(action.performer) &&
           writer.WriteSpecifier(action.firstObject) && writer.WriteSpecifier(action.secondObject) &&
           bytes.WriteS32(action.firstInt) && bytes.WriteS32(action.secondInt) &&
           bytes.WriteS32(action.thirdInt) && writer.WriteText16(action.firstString) &&
           writer.WriteText16(action.secondString) && bytes.WriteS32(action.point.x) &&
           bytes.WriteS32(action.point.y);
}

bool ReadScriptAction(PayloadReader& reader, ScriptAction& action) {
    ByteReader& bytes = reader.Bytes();
    ScriptAction read;
    if (!bytes.ReadS16(read.opcode) || !reader.ReadSpecifier(read.performer) ||
        !reader.ReadSpecifier(read.firstObject) || !reader.ReadSpecifier(read.secondObject) ||
        !bytes.ReadS32(read.firstInt) || !bytes.ReadS32(read.secondInt) || !bytes.ReadS32(read.thirdInt) ||
        !reader.ReadText16(read.firstString) || !reader.ReadText16(read.secondString) ||
        !bytes.ReadS32(read.point.x) || !bytes.ReadS32(read.point.y)) {
        return false;
    }
    // The flags are not part of the block, so a received action starts with none, whatever the
    // sender's held.
    read.flags = 0;
    action = std::move(read);
    return true;
}

// --- Packed path cells --------------------------------------------------------

std::uint32_t PackCell(const platform::Point& cell) {
    return static_cast<std::uint32_t>(PathIndexOf(cell.x, cell.y));
}

// Splits the index into column and row, with rows counted from the far end of y. On a grid 100
// wide, 205 would give x = 5 and y = 100 - 1 - 2 = 97.
platform::Point UnpackCell(std::uint32_t packed) {
    const std::uint32_t width = static_cast<std::uint32_t>(PathGridSize);
    return platform::Point{static_cast<std::int32_t>(packed % width),
                           PathGridSize - 1 - static_cast<std::int32_t>(packed / width)};
}

platform::Point PointToCell(const platform::Point& point) {
    // Integer division drops the position inside the cell, so CellToPoint cannot bring back the
    // exact point.
    return platform::Point{point.x / SearchCellWidth, point.y / SearchCellHeight};
}

platform::Point CellToPoint(const platform::Point& cell) {
    return platform::Point::FromCell(cell.x, cell.y, SearchCellWidth, SearchCellHeight);
}

bool WritePackedCells(PayloadWriter& writer, const std::uint32_t* cells, std::size_t count) {
    // A null pointer is accepted for an empty path only. The count itself is not written here; the
    // caller has to send it, as ReadPackedCells expects it from its caller.
    if (count != 0 && cells == nullptr) {
        return false;
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (!writer.Bytes().WriteU32(cells[index])) {
            return false;
        }
    }
    return true;
}

bool ReadPackedCells(PayloadReader& reader, std::int32_t count, std::unique_ptr<std::uint32_t[]>& cells) {
    // The count was usually read from this same reader, so after an earlier failure it means
    // nothing and is not looked at.
    if (!reader.Good()) {
        return false;
    }
    if (count < 0) {
        reader.Refuse("a path with a negative cell count");
        return false;
    }
    // Tested before the allocation, so a count can claim no more memory than the packet has bytes
    // for. At four bytes a cell, 36 bytes left allow 9 cells and a count of 10 is refused.
    // Dividing also avoids an overflow that multiplying the count could bring.
    if (static_cast<std::size_t>(count) > reader.Bytes().Remaining() / PackedCellLength) {
        reader.Refuse("a path's cell count is beyond the bytes left");
        return false;
    }
    std::unique_ptr<std::uint32_t[]> read;
    // A count of 0 succeeds and sets cells to null, the same form WritePackedCells accepts for an
    // empty path.
    if (count > 0) {
        read = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(count));
    }
    for (std::int32_t index = 0; index < count; ++index) {
        if (!reader.Bytes().ReadU32(read[static_cast<std::size_t>(index)])) {
            return false;
        }
        // Checking each cell on arrival lets later code unpack it without testing the grid's
        // bounds again.
        if (!IsPackedCell(read[static_cast<std::size_t>(index)])) {
            reader.Refuse("a path cell outside the path grid");
            return false;
        }
    }
    cells = std::move(read);
    return true;
}

std::int16_t ClampPathStep(std::int32_t pathStep, std::int32_t count) {
    // The upper bound is itself held to 0..32767, so std::clamp never gets a bound below 0 and the
    // cast cannot wrap. Step 9 of 5 cells gives 5, so the result may be one past the last index; a
    // count of -1 gives 0, and 40000 for both gives 32767.
    const std::int32_t upper = std::clamp<std::int32_t>(count, 0, std::numeric_limits<std::int16_t>::max());
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(pathStep, 0, upper));
}

}  // namespace wf
