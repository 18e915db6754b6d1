// The wire forms and executions of the world, area and object messages (the
// execution of the lock flags message is in door_lock_messages.cpp, that of
// the region state in region_state_message.cpp).
#include "messages/world_area_object_messages.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "actions/variable_scope.h"
#include "area/area.h"
#include "area_objects/visual_effect.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "messages/owner_sender_check.h"
#include "messages/script_trigger_variable_messages.h"
#include "platform/critical_section.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// Null when there is no application object, and the callers in this file test the result before
// they touch the world.
World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The rest-encounter block's two chances: the first (which 1) and the
// second (which 0), i16 each.
constexpr std::size_t FirstRestChanceOffset = 168;
// Two bytes past the first, so the two i16 values lie side by side and storing one leaves the
// other alone.
constexpr std::size_t SecondRestChanceOffset = 170;

}  // namespace

// --- SetLockFlagsMessage (63) ---------------------------------------------------

std::vector<std::uint8_t> SetLockFlagsMessage::Marshal() {
    // The 4 counts only the bytes the callback writes, here the one u32. The two must be changed
    // together.
    return MarshalTargetPayload("SetLockFlagsMessage", targetId, TargetNeed::Required, 4,
                                [this](PayloadWriter& writer) { return writer.Bytes().WriteU32(flags); });
}

int SetLockFlagsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // Read into a local first, so that flags keeps its old value when the packet is refused. The
    // other Unmarshal methods here stage their payload fields the same way.
    std::uint32_t read = 0;
    if (UnmarshalTargetPayload("SetLockFlagsMessage", packet, TargetNeed::Required, targetId,
                               [&read](PayloadReader& reader) { return reader.Bytes().ReadU32(read); }) !=
        1) {
        return 0;
    }
    flags = read;
    return 1;
}

// --- FreezeTimeMessage (85) -----------------------------------------------------

void FreezeTimeMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    // A negative value counts as 0 ticks. Without the clamp the cast would turn -1 into 4294967295
    // ticks.
    const std::uint32_t ticks = static_cast<std::uint32_t>(std::max<std::int32_t>(value, 0));
    world->soloMode = ticks;
    world->soloObjectId = targetId;
    // The same tick count as in soloMode, stored atomically, so a thread that reads it through an
    // atomic_ref sees either the old or the new count. The two assignments above are plain stores
    // and give no such guarantee.
    std::atomic_ref<std::uint32_t>(world->viewValueA).store(ticks);
    if (Area* area = world->GetCurrentArea(); area != nullptr) {
        // The redraw request is set under the area's draw lock. The wait has no time limit, and
        // the lock is released at the end of this block. Without a current area the time values
        // are still set and only the redraw is left out.
        const platform::ScopedLock hold(area->drawLock, platform::WaitForever);
        area->view.redrawRequest = 1;
    }
}

// --- CreateVisualEffectMessage (86) ---------------------------------------------

std::vector<std::uint8_t> CreateVisualEffectMessage::Marshal() {
    // The two names have varying lengths, each with its count byte. The 18 is the fixed rest: four
    // i32 coordinates (16 bytes) and the i16 height (2 bytes).
    const std::size_t length = ResourceNameText8Length(effectName) + Text8Length(areaName) + 18;
    return MarshalTargetPayload(
        "CreateVisualEffectMessage", targetId, TargetNeed::Optional, length, [this](PayloadWriter& writer) {
            ByteWriter& bytes = writer.Bytes();
            // The order is the wire form and has to match the reads in Unmarshal. The chain stops
            // at the first write that fails, and the callback then returns false.
            return writer.WriteResourceNameText8(effectName) && writer.WriteText8(areaName) &&
                   bytes.WriteS32(sourcePoint.x) && bytes.WriteS32(sourcePoint.y) &&
                   bytes.WriteS32(targetPoint.x) && bytes.WriteS32(targetPoint.y) && bytes.WriteS16(height);
        });
}

int CreateVisualEffectMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    ResourceName readEffect;
    ResourceName readArea;
    platform::Point readSource;
    platform::Point readTarget;
    std::int16_t readHeight = 0;
    if (UnmarshalTargetPayload(
            "CreateVisualEffectMessage", packet, TargetNeed::Optional, targetId, [&](PayloadReader& reader) {
                ByteReader& bytes = reader.Bytes();
                // Both names are read as resource names, the area name too, although Marshal
                // writes that one from a plain string.
                return reader.ReadResourceNameText8(readEffect) && reader.ReadResourceNameText8(readArea) &&
                       bytes.ReadS32(readSource.x) && bytes.ReadS32(readSource.y) &&
                       bytes.ReadS32(readTarget.x) && bytes.ReadS32(readTarget.y) &&
                       bytes.ReadS16(readHeight);
            }) != 1) {
        return 0;
    }
    effectName = readEffect;
    // Back to a string, the form in which Execute hands the name to FindArea.
    areaName = readArea.ToString();
    sourcePoint = readSource;
    targetPoint = readTarget;
    height = readHeight;
    return 1;
}

// The area is looked up by name among those of this peer's world. When it is not found, or there
// is no world, the message ends quietly without an effect.
void CreateVisualEffectMessage::Execute() {
    World* world = CurrentWorld();
    Area* area = world != nullptr ? world->FindArea(areaName) : nullptr;
    if (area == nullptr) {
        return;
    }
    // The result is dropped on purpose, so a failed creation is not reported here. The two points
    // are passed as pointers into this message and are valid only while it lives.
    static_cast<void>(
        CreateVisualEffect(effectName.ToString(), area, &sourcePoint, targetId, &targetPoint, height, 0, -1));
}

// --- SongType3Message (97) ------------------------------------------------------

void SongType3Message::Execute() {
    // Declared outside the block so that the write access to the object has ended before
    // SetSongType is called on the area.
    Area* area = nullptr;
    {
        ObjectWriteAccess access(targetId);
        // Ok is tested first because the object may be used only after a successful access. An
        // object that is not placed is turned away before its area is read.
        if (!access.Ok() || access.Object()->IsPlaced() == 0) {
            return;
        }
        area = access.Object()->area;
    }
    // The receivers do not announce it again.
    area->SetSongType(3, 3, 0);
}

// --- SetVariableEntryMessage (101) ----------------------------------------------

std::vector<std::uint8_t> SetVariableEntryMessage::Marshal() {
    // The entry is written as one record of its full size in memory, so the layout of
    // VariableEntry is part of the wire form. Adding or reordering a field there changes what the
    // peers exchange.
    return MarshalTargetPayload("SetVariableEntryMessage", targetId, TargetNeed::Optional,
                                Text16Length(scope) + sizeof(VariableEntry), [this](PayloadWriter& writer) {
                                    return writer.WriteText16(scope) && writer.Bytes().WriteRecord(entry);
                                });
}

int SetVariableEntryMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::string readScope;
    VariableEntry readEntry;
    if (UnmarshalTargetPayload(
            "SetVariableEntryMessage", packet, TargetNeed::Optional, targetId, [&](PayloadReader& reader) {
                return reader.ReadText16(readScope) && reader.Bytes().ReadRecord(readEntry);
            }) != 1) {
        return 0;
    }
    scope = std::move(readScope);
    entry = readEntry;
    return 1;
}

void SetVariableEntryMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // An unreadable target does not end the execution. The scope is then resolved with a null
    // object, and only a scope that yields no table stops the message. The access stays held to
    // the end of the method, so it also covers the writes to the table.
    VariableTable* table = ResolveVariableScope(scope, access.Ok() ? access.Object() : nullptr).table;
    if (table == nullptr) {
        return;
    }
    // The name inside the entry is the key. An entry of that name is overwritten in place, and
    // only when there is none does a new one go into the table.
    VariableEntry* found = FindNamedVariable(*table, entry.GetName());
    if (found != nullptr) {
        found->Assign(entry);
        return;
    }
    VariableEntry created;
    created.Assign(entry);
    table->Set(created);
}

// --- SetRestEncounterChanceMessage (109) ----------------------------------------

std::vector<std::uint8_t> SetRestEncounterChanceMessage::Marshal() {
    return MarshalTargetPayload("SetRestEncounterChanceMessage", targetId, TargetNeed::Required,
                                ResourceNameLength + 2, [this](PayloadWriter& writer) {
                                    // On the wire `first` comes before `value`, the reverse of
                                    // their declaration in the class. With the 8-byte name the
                                    // payload is 10 bytes.
                                    return writer.WriteResourceName(areaName) &&
                                           writer.Bytes().WriteU8(first) && writer.Bytes().WriteU8(value);
                                });
}

int SetRestEncounterChanceMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    ResourceName readArea;
    std::uint8_t readFirst = 0;
    std::uint8_t readValue = 0;
    if (UnmarshalTargetPayload("SetRestEncounterChanceMessage", packet, TargetNeed::Required, targetId,
                               [&](PayloadReader& reader) {
                                   return reader.ReadResourceName(readArea) &&
                                          reader.Bytes().ReadU8(readFirst) &&
                                          reader.Bytes().ReadU8(readValue);
                               }) != 1) {
        return 0;
    }
    areaName = readArea;
    first = readFirst;
    value = readValue;
    return 1;
}

void SetRestEncounterChanceMessage::Execute() {
    World* world = CurrentWorld();
    Area* area = world != nullptr ? world->FindArea(areaName.ToString()) : nullptr;
    if (area == nullptr) {
        // An unknown area is reported here, while the visual effect message passes over the same
        // case in silence.
        ReportAssertion(__LINE__, __FILE__, "SetRestEncounterChanceMessage", "no loaded area has the name");
        return;
    }
    // The chance travels as one byte but is stored as an i16. Widening it first means that both
    // stored bytes are written, so a 25 leaves no old high byte behind.
    const std::int16_t chance = value;
    // Only a `first` of exactly 1 selects the bytes at 168 and 169. Any other value, not just 0,
    // goes to 170 and 171. The block is raw bytes, hence the copy instead of an assignment through
    // an i16 pointer.
    std::memcpy(area->restEncounters.bytes + (first == 1 ? FirstRestChanceOffset : SecondRestChanceOffset),
                &chance, sizeof chance);
}

// --- PartyPositionsMessage (120) ------------------------------------------------

PartyPositionsMessage::PartyPositionsMessage() = default;

PartyPositionsMessage::PartyPositionsMessage(std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId) {}

PartyPositionsMessage::PartyPositionsMessage(
    const std::vector<std::unique_ptr<PartyPositionRecord>>* positions, std::int32_t sourceId,
    std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    // A null list is allowed and gives a message with no records, which still travels as a count
    // of 0.
    if (positions == nullptr) {
        return;
    }
    records.reserve(positions->size());
    for (const std::unique_ptr<PartyPositionRecord>& position : *positions) {
        if (position != nullptr) {
            // Each record is copied, so the message owns its own set and later changes to the list
            // do not reach it. Null entries are skipped: a list of three with one null gives two
            // records.
            records.push_back(std::make_unique<PartyPositionRecord>(*position));
        }
    }
}

// Defined here because the header only forward-declares PartyPositionRecord, and a unique_ptr
// needs the complete type to destroy its object.
PartyPositionsMessage::~PartyPositionsMessage() = default;

std::vector<std::uint8_t> PartyPositionsMessage::Marshal() {
    // The count is one byte. Without this test 256 records would be announced as 0, with all their
    // bytes following.
    if (records.size() > MaxRecords) {
        ReportMessageProtocolError(__LINE__, __FILE__, "PartyPositionsMessage::Marshal",
                                   "PartyPositionsMessage",
                                   "more position records than the count can carry: nothing is sent");
        return {};
    }
    // One count byte plus 12 bytes for each record, so two records give 25. RecordLength has to
    // stay the sum of the fields written below: 8 for the name and 2 for each coordinate.
    return MarshalTargetPayload("PartyPositionsMessage", targetId, TargetNeed::Optional,
                                1 + RecordLength * records.size(), [this](PayloadWriter& writer) {
                                    ByteWriter& bytes = writer.Bytes();
                                    bool written = bytes.WriteU8(static_cast<std::uint8_t>(records.size()));
                                    for (const std::unique_ptr<PartyPositionRecord>& record : records) {
                                        // Once a write has failed, `written` stays false and the
                                        // remaining records are passed over.
                                        written = written && writer.WriteResourceName(record->areaName) &&
                                                  bytes.WriteS16(record->x) && bytes.WriteS16(record->y);
                                    }
                                    return written;
                                });
}

int PartyPositionsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::vector<std::unique_ptr<PartyPositionRecord>> read;
    if (UnmarshalTargetPayload("PartyPositionsMessage", packet, TargetNeed::Optional, targetId,
                               [&read](PayloadReader& reader) {
                                   ByteReader& bytes = reader.Bytes();
                                   std::uint8_t count = 0;
                                   if (!bytes.ReadU8(count)) {
                                       return false;
                                   }
                                   // Tested before any memory is reserved or any record read. With
                                   // 30 bytes left, 30 / 12 gives 2, so a count of 3 is refused.
                                   if (count > bytes.Remaining() / RecordLength) {
                                       reader.Refuse("a position count beyond the bytes left");
                                       return false;
                                   }
                                   read.reserve(count);
                                   // A u8 index is enough: the count is at most 255, and the loop
                                   // ends when the index reaches it, before it could wrap to 0.
                                   for (std::uint8_t index = 0; index < count; ++index) {
                                       auto record = std::make_unique<PartyPositionRecord>();
                                       if (!reader.ReadResourceName(record->areaName) ||
                                           !bytes.ReadS16(record->x) || !bytes.ReadS16(record->y)) {
                                           return false;
                                       }
                                       // A record joins the list only once its name and both
                                       // coordinates have been read.
                                       read.push_back(std::move(record));
                                   }
                                   return true;
                               }) != 1) {
        return 0;
    }
    // Replaces the records the message held before, and is reached only when the whole packet was
    // accepted.
    records = std::move(read);
    return 1;
}

// Moves the records into the world instead of copying them, so the message can be carried out only
// once. A second call would empty the world's list and put nothing back.
void PartyPositionsMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    // The old positions go even when the message brings none, so an empty message clears the list.
    world->partyPositions.clear();
    for (std::unique_ptr<PartyPositionRecord>& record : records) {
        world->partyPositions.push_back(std::move(record));
    }
    // After the moves the vector still holds null pointers. Marshal dereferences each element, so
    // they must not stay behind.
    records.clear();
}

// --- SetScriptMessage (122) -----------------------------------------------------

std::vector<std::uint8_t> SetScriptMessage::Marshal() {
    return MarshalTargetPayload("SetScriptMessage", targetId, TargetNeed::Required, ResourceNameLength + 2,
                                [this](PayloadWriter& writer) {
                                    return writer.WriteResourceName(scriptName) &&
                                           writer.Bytes().WriteS16(level);
                                });
}

int SetScriptMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    ResourceName readName;
    std::int16_t readLevel = 0;
    if (UnmarshalTargetPayload(
            "SetScriptMessage", packet, TargetNeed::Required, targetId, [&](PayloadReader& reader) {
                if (!reader.ReadResourceName(readName) || !reader.Bytes().ReadS16(readLevel)) {
                    return false;
                }
                // Both ends are valid: 0 and 7 pass, -1 and 8 are refused. Execute hands the level
                // to SetScript without another test, so for received packets the range is held
                // here.
                if (readLevel < 0 || readLevel > HighestLevel) {
                    reader.Refuse("a script level outside 0..7");
                    return false;
                }
                return true;
            }) != 1) {
        return 0;
    }
    scriptName = readName;
    level = readLevel;
    return 1;
}

void SetScriptMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // The type is tested before the cast below, and the cast is tested for null again, so an
    // object of another kind leaves the message without effect.
    if (!access.Ok() || !IsScriptableType(access.Object()->GetObjectType())) {
        return;
    }
    auto* scriptable = dynamic_cast<ScriptableObject*>(access.Object());
    // Only the object's owner (or the host) replaces its script.
    if (scriptable == nullptr || !SenderMayChange(*scriptable, "SetScriptMessage")) {
        return;
    }
    // The script is created and loaded only after the sender has been accepted, so a refused
    // message costs no load.
    auto script = std::make_unique<Script>();
    script->Load(scriptName, true);
    // Ownership of the script passes to the call, while the write access to the object is still
    // held.
    scriptable->SetScript(level, std::move(script));
}

}  // namespace wf
