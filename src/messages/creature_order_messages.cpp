// The wire forms and executions of the creature order and effect messages,
// and the wire forms of the spawner and animation messages (their
// executions are in emitter_object_messages.cpp).
#include "messages/creature_order_messages.h"

#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effect_kinds/stone_return.h"
#include "effects/effect.h"
#include "effects/effect_kinds.h"
#include "messages/owner_sender_check.h"
#include "resources/rules_query_support.h"
#include "screens/section_screen.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The temporary effect of an effect message: a body cleared as for a new
// effect, the opcode set, marked as not coming from an effect file's list,
// no source or owner.
void PrepareTemporaryEffect(Effect& effect, std::uint32_t opcode) {
    // Clearing has to come first, because a clear after the two writes would take the opcode and
    // the flag away again. For the same reason a caller adds its own parameters only after this
    // function returns.
    effect.body.Clear();
    effect.body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect.body.Write<std::uint32_t>(EffectBodyField::FileFlag, 1);
    effect.sourceId = NoObjectId;
    effect.ownerId = NoObjectId;
}

// With no application object, or outside multiplayer, every object counts as owned here; only in a
// multiplayer game does the owner's peer id decide. The null test stands first so that theApp is
// not read through when there is none.
bool IsSinglePlayerOrOwner(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer == 0 || object.ownerPeerId == theApp->localPlayerId;
}

}  // namespace

void SetAnimationSequenceMessage::Execute() {
    // The write access lasts to the end of the function, so the change and the mark below are both
    // made while the creature is held.
    ObjectWriteAccess access(targetId);
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return;
    }
    // AdjustSequenceCode may rewrite the code through the pointer, so it works on a copy and the
    // message keeps the value it was received with.
    std::uint8_t sequence = value;
    creature->AdjustSequenceCode(&sequence);
    creature->SetAnimationSequence(sequence);
    // A copy held for another peer shows the new sequence but is not marked as changed.
    if (IsSinglePlayerOrOwner(*creature)) {
        creature->stateChanged = 1;
    }
}

void ApplyEffect13Message::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return;
    }
    EffectKind13 temporary;
    PrepareTemporaryEffect(temporary, 13);
    // Written after PrepareTemporaryEffect, whose clearing of the body would otherwise drop the
    // parameter.
    temporary.body.Write<std::int32_t>(EffectBodyField::Param2, value);
    // The result is dropped on purpose. The effect lives on the stack and ends with this function,
    // so whatever it does to the creature has to happen inside Apply.
    static_cast<void>(temporary.Apply(*creature));
}

void ApplyEffect43Or134Message::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return;
    }
    // Only the value 1 leads to opcode 134. Any other value, not just 0, takes the return path
    // below, which builds no temporary effect and calls the shared function directly.
    if (value == 1) {
        // Only the creature's owner or the host turns it to stone.
        if (!SenderMayChange(*creature, "ApplyEffect43Or134Message")) {
            return;
        }
        EffectKind134 temporary;
        PrepareTemporaryEffect(temporary, 134);
        static_cast<void>(temporary.Apply(*creature));
    } else {
        ApplyReturnFromStone(*creature);
    }
}

// The group mark is the creature's followFlag. Setting it twice changes nothing more, and a target
// that is no creature is left alone; ClearGroupMarkMessage is the exact counterpart.
void SetGroupMarkMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
        creature != nullptr) {
        creature->followFlag = true;
    }
}

void ClearGroupMarkMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
        creature != nullptr) {
        creature->followFlag = false;
    }
}

// Building the message already changes the object. No access is taken here, unlike in Execute, so
// the caller must hold the object in a way that lets it be changed.
StopCreatureMessage::StopCreatureMessage(AreaObject& object) : TargetOnlyMessage(object.id, object.id) {
    StopObject(object);
}

// Shared by the constructor and Execute, so that the sender's object and the peers' copies go
// through the same steps. An object that is neither a creature nor scriptable is left as it is.
void StopCreatureMessage::StopObject(AreaObject& object) {
    if (Creature* creature = rules::AsCreature(&object); creature != nullptr) {
        // The walk and its target go before the actions are cleared, and the standing sequence is
        // set only after that, so the creature does not keep a walking pose while it stands.
        creature->StopMoving();
        creature->ClearMoveTarget();
        creature->ClearActions(0);
        creature->SetCurrentAction(ScriptAction::Default);
        creature->SetAnimationSequence(StandSequence);
        creature->formationTarget = {-1, -1};
    } else if (IsScriptableType(object.GetObjectType())) {
        // The type code alone does not give a usable pointer; the cast yields null when the object
        // is not really a ScriptableObject, and nothing is done then.
        if (auto* scriptable = dynamic_cast<ScriptableObject*>(&object); scriptable != nullptr) {
            scriptable->ClearActions(0);
            scriptable->SetCurrentAction(ScriptAction::Default);
        }
    }
}

void StopCreatureMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (access.Ok()) {
        StopObject(*access.Object());
    }
}

void RestMemberMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
        creature != nullptr) {
        creature->PrepareRest(value);
    }
}

// --- OpenSectionScreenMessage (74) --------------------------------------------

std::vector<std::uint8_t> OpenSectionScreenMessage::Marshal() {
    // The length passed on covers the name text only, not the target's reference. It is worked out
    // from the same name that the writer callback puts in, and the two must agree.
    return MarshalTargetPayload(
        "OpenSectionScreenMessage", targetId, TargetNeed::Optional, ResourceNameText8Length(screenName),
        [this](PayloadWriter& writer) { return writer.WriteResourceNameText8(screenName); });
}

int OpenSectionScreenMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // The name is read into a local first, so a refused packet leaves screenName untouched.
    ResourceName read;
    if (UnmarshalTargetPayload(
            "OpenSectionScreenMessage", packet, TargetNeed::Optional, targetId,
            [&read](PayloadReader& reader) { return reader.ReadResourceNameText8(read); }) != 1) {
        return 0;
    }
    screenName = read;
    return 1;
}

void OpenSectionScreenMessage::Execute() {
    if (theApp == nullptr || theApp->sectionScreen == nullptr) {
        return;
    }
    SectionScreen& screen = *theApp->sectionScreen;
    // An active screen hands over through SwitchTo. With none there is nothing to switch from, so
    // the pointer is set and OnActivate is called by hand. On both paths Open comes last, once the
    // section screen is the active one.
    if (ScreenBase* active = theApp->activeScreen.Get(); active != nullptr) {
        active->SwitchTo(screen);
    } else {
        theApp->activeScreen = &screen;
        screen.OnActivate();
    }
    screen.Open(0, screenName.ToString());
}

// --- SetSpawnerStateMessage (75), TriggerSpawnerMessage (76) --------------------

std::vector<std::uint8_t> SetSpawnerStateMessage::Marshal() {
    // The 16-bit field travels as its low byte: 1 arrives as 1, but 256 would arrive as 0.
    return MarshalTargetPayload(
        "SetSpawnerStateMessage", targetId, TargetNeed::Required, 1,
        [this](PayloadWriter& writer) { return writer.Bytes().WriteU8(static_cast<std::uint8_t>(active)); });
}

int SetSpawnerStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::uint8_t read = 0;
    if (UnmarshalTargetPayload("SetSpawnerStateMessage", packet, TargetNeed::Required, targetId,
                               [&read](PayloadReader& reader) { return reader.Bytes().ReadU8(read); }) != 1) {
        return 0;
    }
    active = read;
    return 1;
}

std::vector<std::uint8_t> TriggerSpawnerMessage::Marshal() {
    // The 8 bytes are two 32-bit coordinates. Unmarshal must read them in the same order, x before
    // y.
    return MarshalTargetPayload("TriggerSpawnerMessage", targetId, TargetNeed::Required, 8,
                                [this](PayloadWriter& writer) {
                                    return writer.Bytes().WriteS32(pointX) && writer.Bytes().WriteS32(pointY);
                                });
}

int TriggerSpawnerMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::int32_t readX = 0;
    std::int32_t readY = 0;
    // Both coordinates must be read before either is stored: with only 4 bytes for the point, x is
    // read, y fails, and the members keep their old values.
    if (UnmarshalTargetPayload("TriggerSpawnerMessage", packet, TargetNeed::Required, targetId,
                               [&](PayloadReader& reader) {
                                   return reader.Bytes().ReadS32(readX) && reader.Bytes().ReadS32(readY);
                               }) != 1) {
        return 0;
    }
    pointX = readX;
    pointY = readY;
    return 1;
}

}  // namespace wf
