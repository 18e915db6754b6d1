/*
 * Packs, unpacks and carries out small messages that each change one aspect of an object, in most
 * cases a creature. Marshal turns the target id and the message's values into a payload, Unmarshal
 * fills a message from such a payload, and Execute applies the values to the target. Kinds with
 * plain fields share two helpers that take the fields as arguments, so both calls must name the
 * same fields in the same order. Messages with a linked object or a resource name drive the writer
 * and reader themselves. A target that can't be accessed as the expected type is left alone
 * without an error.
 */
#include "messages/creature_object_state_messages.h"

#include "core/world.h"
#include "creatures/creature.h"
#include "messages/kind_execute_support.h"
#include "messages/message_wire.h"
#include "messages/plain_field_payload.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The allegiance a creature takes when it leaves the party's companions.
constexpr std::uint8_t LeavingCompanionAllegiance = 128;

// Runs the change on the target when it is a creature.
template <typename Change>
void OnCreatureTarget(std::int32_t targetId, Change&& change) {
    // Held in a local so that the write access lasts until the change has run.
    ObjectWriteAccess access(targetId);
    // The null test covers both an access that gave no object and an object that is not a
    // creature; in either case the change is not called.
    if (Creature* creature = AccessedAs<Creature>(access); creature != nullptr) {
        change(*creature);
    }
}

}  // namespace

// --- Kinds without a value: 29, 69, 82 (the target optional) ----------------

std::vector<std::uint8_t> RefreshCreatureMessage::Marshal() {
    // The optional target must be stated alike here and in Unmarshal, as it decides whether a
    // message without a target is accepted.
    return MarshalTargetAndFields("RefreshCreatureMessage", targetId, TargetNeed::Optional);
}
int RefreshCreatureMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("RefreshCreatureMessage", packet, TargetNeed::Optional, targetId);
}
void RefreshCreatureMessage::Execute() {
    OnCreatureTarget(targetId, [](Creature& creature) { creature.Refresh(); });
}

std::vector<std::uint8_t> SetCreatureFlagMessage::Marshal() {
    return MarshalTargetAndFields("SetCreatureFlagMessage", targetId, TargetNeed::Optional);
}
int SetCreatureFlagMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetCreatureFlagMessage", packet, TargetNeed::Optional, targetId);
}
void SetCreatureFlagMessage::Execute() {
    // SetCompanionMessage acts only on creatures whose globalFlag is not 0, so this message has to
    // be executed before a companion change can take effect.
    OnCreatureTarget(targetId, [](Creature& creature) { creature.globalFlag = 1; });
}

std::vector<std::uint8_t> ClearCreatureFlagMessage::Marshal() {
    return MarshalTargetAndFields("ClearCreatureFlagMessage", targetId, TargetNeed::Optional);
}
int ClearCreatureFlagMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("ClearCreatureFlagMessage", packet, TargetNeed::Optional, targetId);
}
void ClearCreatureFlagMessage::Execute() {
    // From here on SetCompanionMessage ignores the creature, for joining and for leaving alike. A
    // companion that is to be let go must be let go before its flag is cleared.
    OnCreatureTarget(targetId, [](Creature& creature) { creature.globalFlag = 0; });
}

// --- CreatureReactionMessage (kind 32) ------------------------------------------

std::vector<std::uint8_t> CreatureReactionMessage::Marshal() {
    // The flags are 32 bits wide in the message but one byte each in the packet. Comparing with 1
    // instead of casting keeps a value such as 257 from being cut down to 1; it is sent as 0.
    const std::uint8_t wireFlagA = flagA == 1 ? 1 : 0;
    const std::uint8_t wireFlagB = flagB == 1 ? 1 : 0;
    return MarshalTargetAndFields("CreatureReactionMessage", targetId, TargetNeed::Required, code, wireFlagA,
                                  wireFlagB);
}
int CreatureReactionMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // The flags are read into bytes because the field types must match those Marshal wrote;
    // passing the 32-bit members would read a different layout.
    std::uint8_t wireFlagA = 0;
    std::uint8_t wireFlagB = 0;
    if (UnmarshalTargetAndFields("CreatureReactionMessage", packet, TargetNeed::Required, targetId, code,
                                 wireFlagA, wireFlagB) != 1) {
        return 0;
    }
    // Normalised again on arrival, so a byte of 2 in a packet becomes 0 and Execute passes on only
    // 0 or 1 for a received message. A message executed where it was made still has its flags as
    // given.
    flagA = wireFlagA == 1 ? 1 : 0;
    flagB = wireFlagB == 1 ? 1 : 0;
    return 1;
}
void CreatureReactionMessage::Execute() {
    OnCreatureTarget(targetId,
                     [this](Creature& creature) { creature.RespondWithCode(code, flagA, flagB, 0); });
}

// --- SetObjectActiveMessage (kind 37): its execute is with the emitters' ------

std::vector<std::uint8_t> SetObjectActiveMessage::Marshal() {
    return MarshalTargetAndFields("SetObjectActiveMessage", targetId, TargetNeed::Required, value);
}
int SetObjectActiveMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetObjectActiveMessage", packet, TargetNeed::Required, targetId, value);
}

// --- Kinds of one value on a creature: 38, 39, 44, 48, 71 -----------------------

std::vector<std::uint8_t> SetScheduleMaskMessage::Marshal() {
    return MarshalTargetAndFields("SetScheduleMaskMessage", targetId, TargetNeed::Required, mask);
}
int SetScheduleMaskMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetScheduleMaskMessage", packet, TargetNeed::Required, targetId, mask);
}
void SetScheduleMaskMessage::Execute() {
    // Replaces the whole mask; bits that are not set in the message are cleared on the creature.
    OnCreatureTarget(targetId, [this](Creature& creature) { creature.updateMask = mask; });
}

std::vector<std::uint8_t> SetDialogueDelayMessage::Marshal() {
    return MarshalTargetAndFields("SetDialogueDelayMessage", targetId, TargetNeed::Required, value);
}
int SetDialogueDelayMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetDialogueDelayMessage", packet, TargetNeed::Required, targetId, value);
}
void SetDialogueDelayMessage::Execute() {
    OnCreatureTarget(targetId, [this](Creature& creature) { creature.dialogueDelay = value; });
}

std::vector<std::uint8_t> SetStandingValueMessage::Marshal() {
    return MarshalTargetAndFields("SetStandingValueMessage", targetId, TargetNeed::Required, value);
}
int SetStandingValueMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetStandingValueMessage", packet, TargetNeed::Required, targetId, value);
}
void SetStandingValueMessage::Execute() {
    // Value and mark are set together under one write access. The mark is set even when the new
    // value equals the old one.
    OnCreatureTarget(targetId, [this](Creature& creature) {
        creature.standingValue = value;
        creature.standingChanged = 1;
    });
}

std::vector<std::uint8_t> SetCreatureFieldMessage::Marshal() {
    return MarshalTargetAndFields("SetCreatureFieldMessage", targetId, TargetNeed::Required, value);
}
int SetCreatureFieldMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetCreatureFieldMessage", packet, TargetNeed::Required, targetId, value);
}
void SetCreatureFieldMessage::Execute() {
    OnCreatureTarget(targetId, [this](Creature& creature) { creature.messageFieldValue = value; });
}

std::vector<std::uint8_t> SetCreatureStateCodeMessage::Marshal() {
    return MarshalTargetAndFields("SetCreatureStateCodeMessage", targetId, TargetNeed::Required, code);
}
int SetCreatureStateCodeMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetCreatureStateCodeMessage", packet, TargetNeed::Required, targetId,
                                    code);
}
void SetCreatureStateCodeMessage::Execute() {
    OnCreatureTarget(targetId, [this](Creature& creature) {
        // The code travels signed and is stored unsigned, so -1 becomes 65535.
        creature.sessionStateCode = static_cast<std::uint16_t>(code);
    });
}

// --- SetDialogueLinkMessage (kind 40) -------------------------------------------

std::vector<std::uint8_t> SetDialogueLinkMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // Two references and the 4 bytes of the 32-bit value; the length has to change along with the
    // fields written below.
    PayloadWriter writer("SetDialogueLinkMessage", 2 * ObjectReferenceLength + 4);
    // The chain stops at the first write that fails. Its own result is not used: what is returned
    // comes from Finish.
    writer.WriteReference(target) && writer.Bytes().WriteS32(value) && writer.WriteObjectOf(objectId);
    return writer.Finish();
}
// All fields go into locals first, so a refused packet leaves the target, value and object of the
// message unchanged.
int SetDialogueLinkMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetDialogueLinkMessage", packet);
    std::int32_t target = NoObjectId;
    std::int32_t readValue = 0;
    ObjectReference linked;
    std::int32_t linkedId = NoObjectId;
    // Reads in the order Marshal writes: target, value, linked object. A failed read skips the
    // ones after it.
    ReadTarget(reader, TargetNeed::Required, target) && reader.Bytes().ReadS32(readValue) &&
        reader.ReadReference(linked);
    // Good is tested first because the linked reference is filled only when the whole chain was
    // read. An unknown object must refuse the packet here, before Finish, or Execute would store a
    // link to no object.
    if (reader.Good() && !MapObjectReference(linked, linkedId)) {
        reader.Refuse("a linked object that the remote references do not know");
    }
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    value = readValue;
    objectId = linkedId;
    return 1;
}
void SetDialogueLinkMessage::Execute() {
    // The value and the object id form one link and are replaced together. Only the id is stored,
    // not a pointer to the object.
    OnCreatureTarget(targetId, [this](Creature& creature) {
        creature.dialogueLinkValue = value;
        creature.dialogueLinkId = objectId;
    });
}

// --- FacePointMessage (kind 41) -------------------------------------------------

std::vector<std::uint8_t> FacePointMessage::Marshal() {
    return MarshalTargetAndFields("FacePointMessage", targetId, TargetNeed::Required, x, y);
}
int FacePointMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("FacePointMessage", packet, TargetNeed::Required, targetId, x, y);
}
void FacePointMessage::Execute() {
    OnCreatureTarget(targetId, [this](Creature& creature) {
        // The direction is worked out from where the creature stands when the message is executed.
        // Peers that have it at different positions can therefore arrive at different directions
        // for the same point.
        creature.SetDirection(creature.GetDirectionTo({x, y}));
    });
}

// --- RequestScriptRunMessage (kind 43) ------------------------------------------

std::vector<std::uint8_t> RequestScriptRunMessage::Marshal() {
    return MarshalTargetAndFields("RequestScriptRunMessage", targetId, TargetNeed::Required, value);
}
int RequestScriptRunMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("RequestScriptRunMessage", packet, TargetNeed::Required, targetId, value);
}
// Doesn't use OnCreatureTarget, since scriptable objects of other types are valid targets too.
void RequestScriptRunMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (auto* object = AccessedAs<ScriptableObject>(access);
        object != nullptr && IsScriptableType(object->GetObjectType())) {
        // Only stores the request; no script runs inside this call. The value is stored as sent,
        // so 0 overwrites an earlier request.
        object->evaluateNow = value;
    }
}

// --- NameMessage68 (kind 68) ----------------------------------------------------

std::vector<std::uint8_t> NameMessage68::Marshal() {
    ObjectReference target;
    // The result is not tested, unlike for a required target: without a target the message is
    // still written, with the reference as it stands.
    GetTargetReference(targetId, TargetNeed::Optional, target);
    // The length depends on the name, so it is computed from the same name that is written below.
    PayloadWriter writer("NameMessage68", ObjectReferenceLength + ResourceNameText8Length(name));
    writer.WriteReference(target) && writer.WriteResourceNameText8(name);
    return writer.Finish();
}
int NameMessage68::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("NameMessage68", packet);
    std::int32_t target = NoObjectId;
    // The name is read into a local and copied to the message only after Finish accepts the
    // packet, together with the target.
    ResourceName readName;
    ReadTarget(reader, TargetNeed::Optional, target) && reader.ReadResourceNameText8(readName);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    name = readName;
    return 1;
}
void NameMessage68::Execute() {
    OnCreatureTarget(targetId, [this](Creature& creature) { creature.dialogueName = name; });
}

// --- SetCompanionMessage (kind 80) ----------------------------------------------

std::vector<std::uint8_t> SetCompanionMessage::Marshal() {
    return MarshalTargetAndFields("SetCompanionMessage", targetId, TargetNeed::Optional, value);
}
int SetCompanionMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetCompanionMessage", packet, TargetNeed::Optional, targetId, value);
}
// Changes the creature's allegiance first and then the world's list of companions, so the two stay
// in step. Any value other than 0 means joining.
void SetCompanionMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    World* world = ExecutingWorld();
    // All three conditions are checked before the first change, so the allegiance is not altered
    // when there is no world whose list could follow.
    if (creature == nullptr || creature->globalFlag == 0 || world == nullptr) {
        return;
    }
    // Only the allegiance changes: the creature keeps the rest of its
    // identity (a specifier of the allegiance alone would wipe it).
    ObjectSpecifier identity = *creature->GetIdentity();
    identity.allegiance = value != 0 ? CompanionAllegiance : LeavingCompanionAllegiance;
    creature->SetIdentity(identity, 1, 0);
    if (value != 0) {
        world->AddCompanion(targetId);
    } else {
        // The cast marks the result as deliberately unused: the allegiance has been changed by
        // now, whatever the removal returns.
        static_cast<void>(world->RemoveCompanion(targetId));
    }
}

}  // namespace wf
