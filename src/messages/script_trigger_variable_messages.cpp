/*
 * Carries script triggers and script variable changes to the peer that executes them. Both kinds
 * name their target by an object reference, which Marshal obtains from the local id and Unmarshal
 * maps back to an id on the receiving side. They differ when that mapping fails: a trigger is
 * refused, since it needs an object to receive it, while a variable change is still accepted
 * because its scope may not depend on the target. Members are assigned only once the reader has
 * accepted the whole packet.
 */
#include "messages/script_trigger_variable_messages.h"

#include "actions/variable_scope.h"
#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "messages/message_wire.h"
#include "scriptable/scriptable_object.h"

namespace wf {

// --- SendTriggerMessage ----------------------------------------------------

SendTriggerMessage::SendTriggerMessage(const ScriptTrigger& trigger, std::int32_t sourceId,
                                       std::int32_t targetId)
    : KindMessage(sourceId, targetId), trigger(trigger) {}

std::vector<std::uint8_t> SendTriggerMessage::Marshal() {
    ObjectReference target;
    if (!GetObjectReference(targetId, target)) {
        return {};
    }
    // The 2 and 4 are the trigger's id and param, and the 12 is flags, param2 and param3 at 4
    // bytes each. The sum must follow the writes below, whose order Unmarshal repeats.
    const std::size_t length = ObjectReferenceLength + 2 + 4 + SpecifierBlockLength(trigger.object) + 12 +
                               Text16Length(trigger.firstString) + Text16Length(trigger.secondString);
    PayloadWriter writer("SendTriggerMessage", length);
    writer.WriteReference(target);
    writer.Bytes().WriteS16(trigger.id);
    writer.Bytes().WriteS32(trigger.param);
    writer.WriteSpecifier(trigger.object);
    writer.Bytes().WriteU32(trigger.flags);
    writer.Bytes().WriteS32(trigger.param2);
    writer.Bytes().WriteS32(trigger.param3);
    writer.WriteText16(trigger.firstString);
    writer.WriteText16(trigger.secondString);
    return writer.Finish();
}

int SendTriggerMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SendTriggerMessage", packet);
    ObjectReference target;
    ScriptTrigger read;
    reader.ReadReference(target);
    reader.Bytes().ReadS16(read.id);
    reader.Bytes().ReadS32(read.param);
    reader.ReadSpecifier(read.object);
    reader.Bytes().ReadU32(read.flags);
    reader.Bytes().ReadS32(read.param2);
    reader.Bytes().ReadS32(read.param3);
    reader.ReadText16(read.firstString);
    reader.ReadText16(read.secondString);
    // The results of the single reads are not looked at one by one; this check decides for all of
    // them, so nothing read above may be used before it.
    if (reader.Finish() != 1) {
        return 0;
    }
    // The target must both map and be a real object. A reference that maps to NoObjectId is
    // refused as well, before any member has changed.
    std::int32_t mappedTarget = NoObjectId;
    if (!MapObjectReference(target, mappedTarget) || mappedTarget == NoObjectId) {
        return 0;
    }
    targetId = mappedTarget;
    trigger = std::move(read);
    return 1;
}

void SendTriggerMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // The type is tested before the conversion to a scriptable object, and a target that is gone
    // or of another type drops the trigger.
    if (!access.Ok() || !IsScriptableType(access.Object()->GetObjectType())) {
        return;
    }
    if (ScriptableObject* target = AsScriptable(access.Object()); target != nullptr) {
        target->AddReceivedTrigger(trigger);
    }
}

// --- SetVariableMessage ----------------------------------------------------

SetVariableMessage::SetVariableMessage(std::string_view scope, std::string_view variableName,
                                       std::int32_t value, std::uint8_t mode, std::int32_t sourceId,
                                       std::int32_t targetId)
    : KindMessage(sourceId, targetId), scope(scope), variableName(variableName), value(value), mode(mode) {}

std::vector<std::uint8_t> SetVariableMessage::Marshal() {
    ObjectReference target;
    if (!GetObjectReference(targetId, target)) {
        return {};
    }
    // The 5 is the 4-byte value plus the mode byte. The name is written before the scope, the
    // reverse of the constructor's order. Both are texts of the same form, so swapping them on one
    // side only would still decode, with the two exchanged.
    const std::size_t length = ObjectReferenceLength + Text16Length(variableName) + Text16Length(scope) + 5;
    PayloadWriter writer("SetVariableMessage", length);
    writer.WriteReference(target);
    writer.WriteText16(variableName);
    writer.WriteText16(scope);
    writer.Bytes().WriteS32(value);
    writer.Bytes().WriteU8(mode);
    return writer.Finish();
}

int SetVariableMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetVariableMessage", packet);
    ObjectReference target;
    std::string readName;
    std::string readScope;
    std::int32_t readValue = 0;
    std::uint8_t readMode = 0;
    reader.ReadReference(target);
    reader.ReadText16(readName);
    reader.ReadText16(readScope);
    reader.Bytes().ReadS32(readValue);
    reader.Bytes().ReadU8(readMode);
    if (reader.Finish() != 1) {
        return 0;
    }
    // An unmapped target leaves only the global scope and area names.
    MapObjectReference(target, targetId);
    variableName = std::move(readName);
    scope = std::move(readScope);
    value = readValue;
    mode = readMode;
    return 1;
}

void SetVariableMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // A target that cannot be accessed is passed as null rather than ending the execute, so scopes
    // that need no object can still resolve. The access is held to the end of the method, while
    // the table may belong to its object.
    VariableTable* table = ResolveVariableScope(scope, access.Ok() ? access.Object() : nullptr).table;
    if (table == nullptr) {
        return;
    }
    VariableEntry* entry = FindNamedVariable(*table, variableName);
    if (entry != nullptr) {
        // The sum is made in unsigned arithmetic so that it wraps instead of overflowing a signed
        // integer: 2147483647 plus 1 gives -2147483648.
        entry->value = mode == AddMode ? static_cast<std::int32_t>(static_cast<std::uint32_t>(entry->value) +
                                                                   static_cast<std::uint32_t>(value))
                                       : value;
        return;
    }
    // A variable that does not exist yet is created with the value in either mode, so adding 3 to
    // a missing one gives 3, as if it had stood at 0.
    VariableEntry created;
    created.SetName(variableName);
    created.value = value;
    table->Set(created);
}

}  // namespace wf
