// The wire forms of the action and effect messages and the executions that
// the scriptable objects do not carry out themselves.
#include "messages/action_effect_messages.h"

#include "area/area.h"
#include "core/object_access.h"
#include "effects/effect_list.h"
#include "messages/message_blocks.h"
#include "messages/owner_sender_check.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The target for writing when it is scriptable; the access releases it.
ScriptableObject* ScriptableTarget(ObjectWriteAccess& access) {
    // The type is tested before the conversion. A null answer covers both a failed access and an
    // object of another type. The pointer must not outlive the caller's access.
    if (!access.Ok() || !IsScriptableType(access.Object()->GetObjectType())) {
        return nullptr;
    }
    return AsScriptable(access.Object());
}

}  // namespace

// --- AddActionMessage (kind 0) --------------------------------------------------

std::vector<std::uint8_t> AddActionMessage::Marshal() {
    ObjectReference target;
    // An empty payload is the sign that there is nothing to send; it is returned when the target
    // cannot be turned into a reference.
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    PayloadWriter writer("AddActionMessage", ObjectReferenceLength + ScriptActionBlockLength(action));
    // The && chain stops at the first write that fails. Its value is not needed, because Finish
    // gives the outcome.
    writer.WriteReference(target) && WriteScriptAction(writer, action);
    return writer.Finish();
}

// Reads into locals and copies them to the members after Finish has accepted the packet, so a
// refused packet leaves the message as it was.
int AddActionMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("AddActionMessage", packet);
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

// --- AddEffectMessage (kind 1) --------------------------------------------------

std::vector<std::uint8_t> AddEffectMessage::Marshal() {
    // This test has to come first, because both the length and the fields below dereference the
    // effect.
    if (effect == nullptr) {
        ReportMessageProtocolError(__LINE__, __FILE__, "AddEffectMessage::Marshal", "AddEffectMessage",
                                   "a message without an effect: nothing is sent");
        return {};
    }
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    PayloadWriter writer("AddEffectMessage", ObjectReferenceLength + EffectFieldsLength(*effect));
    writer.WriteReference(target) && WriteEffectFields(writer, *effect);
    return writer.Finish();
}

// The effect is built from the fields after the packet has been accepted, and the members are set
// after that has worked too. A refusal at either stage returns 0 with targetId and effect
// unchanged.
int AddEffectMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("AddEffectMessage", packet);
    std::int32_t target = NoObjectId;
    EffectWireFields fields;
    ReadTarget(reader, TargetNeed::Required, target) && ReadEffectFields(reader, fields);
    if (reader.Finish() != 1) {
        return 0;
    }
    std::unique_ptr<Effect> made = MakeEffectFromFields(fields);
    if (made == nullptr) {
        ReportMessageProtocolError(__LINE__, __FILE__, "AddEffectMessage::Unmarshal", "AddEffectMessage",
                                   "an effect opcode without an effect kind: refused");
        return 0;
    }
    targetId = target;
    effect = std::move(made);
    return 1;
}

// Hands the effect over to the target, so the message can deliver it once: a second call finds
// effect null and returns.
void AddEffectMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // Access comes first in the test, since the object may be looked at only when it was granted.
    // The mask checks a bit of the type code, so several types pass.
    if (!access.Ok() || effect == nullptr || (access.Object()->GetObjectType() & EffectHolderTypeMask) == 0) {
        return;  // an effect still held goes with the message
    }
    // The cast is checked before the move. If it fails, ownership stays with this message.
    if (auto* holder = dynamic_cast<ScriptableObject*>(access.Object())) {
        holder->AddEffect(std::move(effect), TimedEffectListSelector, 0, 1);
    }
}

// --- ClearActionsMessage (kind 5), ClearTriggersMessage (kind 8) --------------

std::vector<std::uint8_t> ClearActionsMessage::Marshal() {
    return MarshalTargetOnly("ClearActionsMessage", targetId);
}

int ClearActionsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetOnly("ClearActionsMessage", packet, targetId);
}

void ClearActionsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // The access lives to the end of the method, so the target remains held for writing while its
    // queue is cleared.
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        target->ClearActions(0);
    }
}

std::vector<std::uint8_t> ClearTriggersMessage::Marshal() {
    return MarshalTargetOnly("ClearTriggersMessage", targetId);
}

int ClearTriggersMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetOnly("ClearTriggersMessage", packet, targetId);
}

void ClearTriggersMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // Goes through the same helper as ClearActionsMessage: a missing or non-scriptable target
    // makes the message do nothing.
    if (ScriptableObject* target = ScriptableTarget(access); target != nullptr) {
        target->ClearReceivedTriggers();
    }
}

// --- AddViewerMessage (kind 110) ------------------------------------------------

std::vector<std::uint8_t> AddViewerMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The 12 bytes after the reference are x, y and duration at four bytes each; Unmarshal reads
    // them in the same order.
    PayloadWriter writer("AddViewerMessage", ObjectReferenceLength + 12);
    writer.WriteReference(target) && writer.Bytes().WriteS32(x) && writer.Bytes().WriteS32(y) &&
        writer.Bytes().WriteS32(duration);
    return writer.Finish();
}

// The members change together or not at all, so a packet that ends after x cannot leave a new x
// beside an old y and duration.
int AddViewerMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("AddViewerMessage", packet);
    std::int32_t target = NoObjectId;
    std::int32_t readX = 0;
    std::int32_t readY = 0;
    std::int32_t readDuration = 0;
    ReadTarget(reader, TargetNeed::Required, target) && reader.Bytes().ReadS32(readX) &&
        reader.Bytes().ReadS32(readY) && reader.Bytes().ReadS32(readDuration);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    x = readX;
    y = readY;
    duration = readDuration;
    return 1;
}

void AddViewerMessage::Execute() {
    // The tests run in a needed order: access before the object is used, the type and a non-null
    // area before the vision point, and the sender last, when there is a creature to check it
    // against. A creature in no area is skipped because the point is stored through its area.
    ObjectWriteAccess access(targetId);
    // The vision point repeats what the creature's owner added.
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature ||
        access.Object()->area == nullptr || !SenderMayChange(*access.Object(), "AddViewerMessage")) {
        return;
    }
    access.Object()->area->AddVisionPoint(*access.Object(), x, y, duration);
}

}  // namespace wf
