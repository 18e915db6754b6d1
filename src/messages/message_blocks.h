#pragma once
// The wire blocks that several game-message kinds share: the ObjectSpecifier
// block (and its form with an event id inside), the effect fields of a live
// effect, the item block, the ScriptAction block and packed path cells.
//
// Writers append to a PayloadWriter whose length the kind computed with the
// matching ...Length function. Readers take the block from a PayloadReader
// and leave their output untouched unless the whole block was read and
// checked; a bad block refuses the packet through the reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "area/path_search.h"
#include "core/object_table.h"
#include "effects/effect.h"
#include "items/item_instance.h"
#include "messages/message_wire.h"
#include "platform/rect.h"
#include "scripts/script_action.h"

namespace wf {

// ---- The target reference that starts a kind's payload.
// Whether a kind needs its target: a required target that cannot be read is
// not sent, and one that this peer has not mapped drops the packet; an
// optional one travels as none and is read as NoObjectId.
enum class TargetNeed { Required, Optional };
// The reference to write for the target; false when a required target
// cannot be read (the kind sends nothing).
bool GetTargetReference(std::int32_t targetId, TargetNeed need, ObjectReference& reference);
// Reads and maps the target reference. An unmapped required target refuses
// the packet without a report (the pump drops it silently).
bool ReadTarget(PayloadReader& reader, TargetNeed need, std::int32_t& targetId);

// ---- A payload of the required target's reference alone.
std::vector<std::uint8_t> MarshalTargetOnly(const char* kindName, std::int32_t targetId);
int UnmarshalTargetOnly(const char* kindName, std::span<const std::uint8_t> packet, std::int32_t& targetId);

// ---- A payload of the target reference and the kind's fixed fields.
// Marshal: the target's reference, then what `write` writes (fieldsLength
// bytes); empty when a required target cannot be read or a write fails.
template <typename WriteFields>
std::vector<std::uint8_t> MarshalTargetPayload(const char* kind, std::int32_t targetId, TargetNeed need,
                                               std::size_t fieldsLength, WriteFields&& write) {
    ObjectReference target;
    if (!GetTargetReference(targetId, need, target)) {
        return {};
    }
    PayloadWriter writer(kind, ObjectReferenceLength + fieldsLength);
    writer.WriteReference(target) && write(writer);
    return writer.Finish();
}
// Unmarshal: the mapped target, then what `read` reads (into the kind's
// locals). 1, and targetId set, only when the packet holds exactly that;
// the kind then copies its locals into its members.
template <typename ReadFields>
int UnmarshalTargetPayload(const char* kind, std::span<const std::uint8_t> packet, TargetNeed need,
                           std::int32_t& targetId, ReadFields&& read) {
    PayloadReader reader(kind, packet);
    std::int32_t target = NoObjectId;
    ReadTarget(reader, need, target) && read(reader);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    return 1;
}

// One integer of the kind's width on the wire.
template <typename Value>
bool WriteWireValue(ByteWriter& writer, Value value) {
    static_assert(std::is_integral_v<Value> && sizeof(Value) <= 4);
    if constexpr (sizeof(Value) == 1) {
        return writer.WriteU8(static_cast<std::uint8_t>(value));
    } else if constexpr (sizeof(Value) == 2) {
        return writer.WriteU16(static_cast<std::uint16_t>(value));
    } else {
        return writer.WriteU32(static_cast<std::uint32_t>(value));
    }
}
template <typename Value>
bool ReadWireValue(ByteReader& reader, Value& value) {
    static_assert(std::is_integral_v<Value> && sizeof(Value) <= 4);
    bool read = false;
    if constexpr (sizeof(Value) == 1) {
        std::uint8_t raw = 0;
        read = reader.ReadU8(raw);
        value = read ? static_cast<Value>(raw) : value;
    } else if constexpr (sizeof(Value) == 2) {
        std::uint16_t raw = 0;
        read = reader.ReadU16(raw);
        value = read ? static_cast<Value>(raw) : value;
    } else {
        std::uint32_t raw = 0;
        read = reader.ReadU32(raw);
        value = read ? static_cast<Value>(raw) : value;
    }
    return read;
}

// ---- The lock and trap state of a container or region after its target
// (ObjectReferenceLength + 8 bytes): flags (u32), trapped (i16), then
// trap-detected (i16).
struct LockTrapState {
    std::uint32_t flags = 0;
    std::int16_t trapped = 0;
    std::int16_t trapDetected = 0;
};
// The payload of the kind named `kind`; empty when the required target
// cannot be read.
std::vector<std::uint8_t> MarshalTargetAndLockTrapState(const char* kind, std::int32_t targetId,
                                                        const LockTrapState& state);
// 1 when the packet holds exactly a target and a state (both then set).
int UnmarshalTargetAndLockTrapState(const char* kind, std::span<const std::uint8_t> packet, TargetNeed need,
                                    std::int32_t& targetId, LockTrapState& state);
// The same for a kind that keeps the state in its members flags, trapped
// and trapDetected beside its targetId (the container and region states).
template <typename Kind>
std::vector<std::uint8_t> MarshalLockTrapKind(const char* kind, const Kind& message) {
    return MarshalTargetAndLockTrapState(kind, message.targetId,
                                         LockTrapState{message.flags, message.trapped, message.trapDetected});
}
template <typename Kind>
int UnmarshalLockTrapKind(const char* kind, std::span<const std::uint8_t> packet, TargetNeed need,
                          Kind& message) {
    LockTrapState state;
    if (UnmarshalTargetAndLockTrapState(kind, packet, need, message.targetId, state) != 1) {
        return 0;
    }
    message.flags = state.flags;
    message.trapped = state.trapped;
    message.trapDetected = state.trapDetected;
    return 1;
}

// ---- ObjectSpecifier block (22 + name length bytes).
// The plain block is PayloadWriter::WriteSpecifier / PayloadReader::ReadSpecifier.
// The form with an event id: the u16 goes between the alignment byte and the
// object reference (24 + name length bytes).
inline std::size_t SpecifierWithEventLength(const ObjectSpecifier& specifier) {
    return SpecifierBlockLength(specifier) + 2;
}
bool WriteSpecifierWithEvent(PayloadWriter& writer, const ObjectSpecifier& specifier, std::uint16_t eventId);
// A designated object that the remote references do not know refuses the
// packet without a report (the sender's remembered objects may name objects
// this peer has not been told of yet).
bool ReadSpecifierWithEvent(PayloadReader& reader, ObjectSpecifier& specifier, std::uint16_t& eventId);

// ---- Effect fields: the part of a live effect that travels (81 + name
// length bytes, behind the target reference).
// Whether the effect's two level words hold dice count and sides.
bool EffectUsesDiceFields(const Effect& effect);
std::size_t EffectFieldsLength(const Effect& effect);
// The effect's source object travels as its reference (none when it cannot
// be read).
bool WriteEffectFields(PayloadWriter& writer, const Effect& effect);

// The effect fields as read, before an effect is made of them.
struct EffectWireFields {
    EffectRecord record;
    platform::Point sourcePoint;
    // The effect's source mapped to the local id (NoObjectId for none).
    std::int32_t sourceId = NoObjectId;
    platform::Point targetPoint;
    // Body fields the record cannot carry.
    std::int32_t primaryGroup = 0;
    std::uint32_t flags = 0;
    std::int32_t kindValue0 = 0;
    std::uint16_t projectileType = 0;
    std::uint8_t casterLevel = 0;
    std::uint8_t secondaryGroup = 0;
};
// Reads the fields; a resource name over 8 characters or one that could not
// name a resource refuses the packet (reported). A source reference that is
// not mapped (and not none) answers false without a report and refuses the
// packet.
bool ReadEffectFields(PayloadReader& reader, EffectWireFields& fields);
// The effect of the fields (CreateEffect, then the body fields the record
// cannot carry); null for an opcode without an effect kind.
std::unique_ptr<Effect> MakeEffectFromFields(EffectWireFields& fields);
// True when an effect kind exists for the opcode (checked before an effect
// is made, so that a peer's unknown opcode is refused rather than asserted).
bool IsEffectOpcode(std::uint16_t opcode);

// ---- Item block (13 + name length bytes).
// An item with an empty name (or none) travels as n = 0 and zero values.
std::size_t ItemBlockLength(const ItemInstance* item);
bool WriteItemBlock(PayloadWriter& writer, const ItemInstance* item);

// The values of an item block.
struct ItemWireValues {
    ResourceName name;
    std::uint16_t charges[3] = {0, 0, 0};
    std::uint16_t expiry = 0;
    std::uint32_t flags = 0;
};
// A name over 8 characters or one that could not name a resource refuses the
// packet (reported).
bool ReadItemBlock(PayloadReader& reader, ItemWireValues& values);
// The item of the values (ItemInstance::ConstructFromValues); null for the
// empty name.
std::unique_ptr<ItemInstance> MakeItemFromValues(const ItemWireValues& values);

// ---- ScriptAction block (92 + the three specifier names + the two strings
// bytes). The action's flags word does not travel: a read action has 0.
std::size_t ScriptActionBlockLength(const ScriptAction& action);
bool WriteScriptAction(PayloadWriter& writer, const ScriptAction& action);
bool ReadScriptAction(PayloadReader& reader, ScriptAction& action);
// The shortest block (no names, no strings); a count of actions is checked
// against the bytes left with it before anything is allocated.
inline constexpr std::size_t MinScriptActionBlockLength = 92;

// ---- Packed path cells: (H - 1 - y) * W + x of the path grid (W = H =
// PathGridSize), rows counted from the bottom.
inline constexpr std::uint32_t PackedCellLimit = static_cast<std::uint32_t>(PathGridCells);
inline constexpr std::size_t PackedCellLength = 4;
[[nodiscard]] std::uint32_t PackCell(const platform::Point& cell);
[[nodiscard]] platform::Point UnpackCell(std::uint32_t packed);
[[nodiscard]] inline bool IsPackedCell(std::uint32_t packed) {
    return packed < PackedCellLimit;
}
// A point in area pixels to its search cell, and a cell to its top-left pixel.
[[nodiscard]] platform::Point PointToCell(const platform::Point& point);
[[nodiscard]] platform::Point CellToPoint(const platform::Point& cell);

bool WritePackedCells(PayloadWriter& writer, const std::uint32_t* cells, std::size_t count);
// Reads `count` cells into a new array (null for a count of 0). A negative
// count, one beyond what the bytes left hold, or a cell outside the grid
// refuses the packet (reported); nothing is allocated before the count was
// checked.
bool ReadPackedCells(PayloadReader& reader, std::int32_t count, std::unique_ptr<std::uint32_t[]>& cells);
// A path step as it may stand in a path of the count: 0 .. count.
[[nodiscard]] std::int16_t ClampPathStep(std::int32_t pathStep, std::int32_t count);

}  // namespace wf
