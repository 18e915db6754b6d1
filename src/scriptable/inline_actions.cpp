// The inline entries of the action table that post messages, build effects
// or change the acting object and its target.
#include "scriptable/inline_actions.h"

#include <memory>
#include <utility>

#include "core/application.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_kinds.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_state_message.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/inline_action_support.h"
#include "scriptable/scriptable_services.h"

namespace wf::inline_actions {

namespace {

// The effect kinds the pause entries build.
constexpr std::uint32_t PauseEffectOpcode = 13;
constexpr std::uint32_t ScriptedEffectOpcode12 = 12;
// Both values go into the second parameter of an opcode 13 effect, whose first parameter stays 0:
// ShowTargetAndPause passes 256, PauseTarget passes 4.
constexpr std::uint32_t ShowPauseValue = 256;
constexpr std::uint32_t TargetPauseValue = 4;
// The active statistics' state bit that keeps a creature from pausing.
constexpr std::uint32_t CannotPauseStateFlag = 0x800;

// A new empty effect of the opcode (12 or 13) with its two parameters.
std::unique_ptr<Effect> MakeEmptyEffect(std::uint32_t opcode, std::uint32_t first, std::uint32_t second) {
    // The opcode picks the class and is also written into the body, so the two have to agree.
    // Anything other than 12 lands in the EffectKind13 branch, which is why callers may pass only
    // 12 or 13. Source and owner ids are left for the caller to set where it needs them.
    std::unique_ptr<Effect> effect;
    if (opcode == ScriptedEffectOpcode12) {
        effect = std::make_unique<EffectKind12>();
    } else {
        effect = std::make_unique<EffectKind13>();
    }
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param1, first);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param2, second);
    return effect;
}

// Takes over the effect and posts it. A null effect is dropped without a message, so the result of
// CreateEffect can be passed in unchecked.
void SendEffect(std::int32_t sourceId, std::int32_t targetId, std::unique_ptr<Effect> effect) {
    if (effect == nullptr) {
        return;
    }
    auto message = std::make_unique<AddEffectMessage>(sourceId, targetId);
    message->effect = std::move(effect);
    SendGameMessage(std::move(message));
}

// The value travels unchanged: Activate and DeactivateUnlessInParty send 1 and 0, while
// AnimationFlag and SoundEmitterSwitch send the script's integer as it stands.
void SendSwitch(std::int32_t sourceId, std::int32_t targetId, std::int32_t value) {
    auto message = std::make_unique<SetObjectActiveMessage>(sourceId, targetId);
    message->value = value;
    SendGameMessage(std::move(message));
}

// The identity field of opcodes 153..159.
std::uint8_t& IdentityField(ObjectSpecifier& specifier, std::int16_t opcode) {
    // The result refers into the caller's specifier, so assigning through it changes that one
    // field and leaves the others alone. It must not outlive the specifier.
    switch (opcode) {
        case 153:
            return specifier.allegiance;
        case 154:
            return specifier.general;
        case 155:
            return specifier.race;
        case 156:
            return specifier.classCode;
        case 157:
            return specifier.subtypeCode;
        case 158:
            return specifier.categoryCode;
        // Opcode 159 arrives here, and so would any opcode outside the range.
        default:
            return specifier.alignment;
    }
}

}  // namespace

// This entry and the next two touch neither the actor nor the hold; they differ only in the status
// they report.
ActionStatus Idle(ScriptableObject&, ActionTargetHold&) {
    return ActionStatus::Idle;
}

ActionStatus Nothing(ScriptableObject&, ActionTargetHold&) {
    return ActionStatus::Failed;
}

ActionStatus NothingDone(ScriptableObject&, ActionTargetHold&) {
    return ActionStatus::Done;
}

// The actor needs an area because the target's position is shown there. A missing target is not a
// failure: nothing is shown or sent and the status is still Done.
ActionStatus ShowTargetAndPause(ScriptableObject& actor, ActionTargetHold& hold) {
    if (actor.area == nullptr) {
        return ActionStatus::Failed;
    }
    if (hold.target != nullptr) {
        ShowPointOnArea(actor, hold.target->position);
        SendEffect(actor.id, hold.target->id, MakeEmptyEffect(PauseEffectOpcode, 0, ShowPauseValue));
    }
    return ActionStatus::Done;
}

ActionStatus Bracket(ScriptableObject& actor, ActionTargetHold&) {
    // The sense is inverted: firstInt 0 raises noInterrupt to 1, and any other value puts it back
    // to 0. A script that raises it therefore needs a second call with a nonzero integer to lower
    // it again.
    actor.noInterrupt = actor.currentAction.firstInt == 0 ? 1 : 0;
    return ActionStatus::Done;
}

ActionStatus ScriptedScene(ScriptableObject& actor, ActionTargetHold&) {
    auto message = std::make_unique<CutsceneModeMessage>(actor.id, actor.id);
    // One entry serves a pair of opcodes: 121 sends 1, any other opcode routed here sends 0.
    message->value = actor.currentAction.opcode == 121 ? 1 : 0;
    SendGameMessage(std::move(message));
    return ActionStatus::Done;
}

ActionStatus DeactivateUnlessInParty(ScriptableObject& actor, ActionTargetHold& hold) {
    World* world = GetScriptWorld();
    // PartySlotOf gives -1 for an object outside the party. Without a World nobody can be
    // recognised as a party member, so the switch is sent for any target.
    if (hold.target != nullptr && (world == nullptr || world->PartySlotOf(hold.target->id) == -1)) {
        SendSwitch(actor.id, hold.target->id, 0);
    }
    return ActionStatus::Done;
}

// The counterpart of DeactivateUnlessInParty, but without the party test: a party member is sent
// the switch as well.
ActionStatus Activate(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target != nullptr) {
        SendSwitch(actor.id, hold.target->id, 1);
    }
    return ActionStatus::Done;
}

ActionStatus PauseTarget(ScriptableObject& actor, ActionTargetHold& hold) {
    Creature* target = AsCreature(hold.target);
    // A target that is no creature, or whose active statistics carry the flag, is passed over, and
    // the entry still reports Done, so the script can't tell from the status whether the pause was
    // sent.
    if (target != nullptr && (target->GetActiveStats().stateFlags & CannotPauseStateFlag) == 0) {
        auto effect = MakeEmptyEffect(PauseEffectOpcode, 0, TargetPauseValue);
        // The effect names the target as both its source and its owner, while the message that
        // carries it still names the actor as sender.
        effect->sourceId = target->id;
        effect->ownerId = target->id;
        SendEffect(actor.id, target->id, std::move(effect));
    }
    return ActionStatus::Done;
}

ActionStatus CreatureValue(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target != nullptr) {
        auto message = std::make_unique<CreatureActionValueMessage>(actor.id, hold.target->id);
        message->value = actor.currentAction.firstInt;
        // Opcode 271 sets the flag; the other opcodes that share this entry send 0 with the same
        // value field.
        message->flag = actor.currentAction.opcode == 271 ? 1 : 0;
        SendGameMessage(std::move(message));
    }
    return ActionStatus::Done;
}

ActionStatus EngageInDialogue(ScriptableObject& actor, ActionTargetHold& hold) {
    // This entry gets its own target, replacing whatever the hold contained. It goes into the hold
    // and not into a local variable because the execute step releases only what it finds there.
    hold.target = actor.LookUpCurrentTarget();
    if (hold.target == nullptr) {
        return ActionStatus::Failed;
    }
    // The status is dropped on purpose of the cast: the idle action below is posted to the target
    // whatever the attempt returned, and the entry ends with Done.
    static_cast<void>(actor.EngageInDialogue(hold.target));
    ScriptAction idle;
    // An action with no work in it: NoActionOpcode, with -1 for the second integer and for both
    // coordinates.
    idle.opcode = NoActionOpcode;
    idle.secondInt = -1;
    idle.point = platform::Point{-1, -1};
    auto message = std::make_unique<AddActionMessage>(actor.id, hold.target->id);
    message->action = idle;
    SendGameMessage(std::move(message));
    return ActionStatus::Done;
}

// Overwrites one identity field of a creature, chosen by the opcode, in its current, base and
// restore identities alike. If one of the three were left out, they would disagree on that field.
ActionStatus SetIdentityField(ScriptableObject& actor, ActionTargetHold& hold) {
    Creature* target = AsCreature(hold.target);
    if (target == nullptr) {
        return ActionStatus::Done;
    }
    const std::int16_t opcode = actor.currentAction.opcode;
    // Only the low byte counts, since the fields are bytes: 258 is stored as 2.
    const auto value = static_cast<std::uint8_t>(actor.currentAction.firstInt);
    // Whole specifiers are copied first, so each one written back differs from the old one in a
    // single field.
    ObjectSpecifier identity = *target->GetIdentity();
    ObjectSpecifier base = target->baseIdentity;
    ObjectSpecifier restore = target->restoreIdentity;
    IdentityField(identity, opcode) = value;
    IdentityField(base, opcode) = value;
    IdentityField(restore, opcode) = value;
    // The target is changed here, on its owner's peer; the peers learn of it
    // by its state message.
    target->SetIdentity(identity, 1, 0);
    target->baseIdentity = base;
    target->restoreIdentity = restore;
    // With no application or in a single-player game the message is sent at once. In multiplayer
    // it is sent only where the local player id equals the target's owner, so other peers don't
    // post a state for a creature they don't own.
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
        theApp->localPlayerId.load() == target->ownerPeerId) {
        SendGameMessage(std::make_unique<CreatureStateMessage>(target, target->id, target->id));
    }
    return ActionStatus::Done;
}

ActionStatus SpellOnArea(ScriptableObject& actor, ActionTargetHold& hold) {
    // Second attempt for a target that the step did not find: if the action's first object names
    // an id, it is looked up again by that id alone.
    if (hold.target == nullptr && actor.currentAction.firstObject.objectId != NoObjectId) {
        // Starting from Any leaves the id as the only condition in the specifier; the search
        // itself is limited to creatures.
        ObjectSpecifier byId = ObjectSpecifier::Any;
        byId.objectId = actor.currentAction.firstObject.objectId;
        hold.target = actor.FindTarget(&byId, CreatureTypeCode);
    }
    // The target may still be null here and is passed on that way, so SpellActionOnArea decides
    // the status in that case too.
    return actor.SpellActionOnArea(hold.target);
}

// Any kind of object may be the target, unlike in ScriptedEffect104, which takes creatures only.
// The effect starts at the actor's position with the actor as source; the target point and the
// last id are given as -1.
ActionStatus ScriptedEffect4(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target == nullptr) {
        return ActionStatus::Done;
    }
    EffectRecord record;
    InitEffectRecord(record, 4);
    record.Write<std::uint16_t>(EffectRecordField::Timing, ScriptedEffectTiming);
    SendEffect(actor.id, hold.target->id,
               CreateEffect(record, actor.position, actor.id, platform::Point{-1, -1}, -1));
    return ActionStatus::Done;
}

ActionStatus ScriptedEffect104(ScriptableObject& actor, ActionTargetHold& hold) {
    Creature* target = AsCreature(hold.target);
    if (target == nullptr) {
        return ActionStatus::Done;
    }
    EffectRecord record;
    InitEffectRecord(record, 104);
    record.Write<std::uint16_t>(EffectRecordField::Timing, ScriptedEffectTiming);
    record.Write<std::int32_t>(EffectRecordField::Param1, actor.currentAction.firstInt);
    // The target sends the effect to itself and CreateEffect gets -1 as the source id, so the
    // actor appears nowhere in it.
    SendEffect(target->id, target->id,
               CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1));
    // Besides the posted effect, the creature is given an action directly, carrying the same
    // integer as the effect's first parameter.
    target->AddAction(ScriptedCreatureActionCode, actor.currentAction.firstInt, 0, 0, -1, 0,
                      ScriptedCreatureActionText);
    return ActionStatus::Done;
}

ActionStatus ScriptedEffect12(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target == nullptr) {
        return ActionStatus::Done;
    }
    // Built by hand without an effect record, so the source point and the ids below have to be
    // filled in here. The integers keep their bits when cast: -1 goes in as 0xFFFFFFFF.
    auto effect =
        MakeEmptyEffect(ScriptedEffectOpcode12, static_cast<std::uint32_t>(actor.currentAction.firstInt),
                        static_cast<std::uint32_t>(actor.currentAction.secondInt));
    // The point is stored as two adjacent 32-bit integers, x at the field's offset and y four
    // bytes after it.
    effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint, actor.position.x);
    effect->body.Write<std::int32_t>(EffectBodyField::SourcePoint + 4, actor.position.y);
    effect->sourceId = actor.id;
    effect->ownerId = hold.target->id;
    SendEffect(actor.id, hold.target->id, std::move(effect));
    return ActionStatus::Done;
}

// An actor that is no creature has no marked point; the entry then changes nothing and still
// reports Done, whereas SignalCreatureEvent fails for such an actor.
ActionStatus MarkPoint(ScriptableObject& actor, ActionTargetHold&) {
    if (Creature* creature = AsCreature(&actor); creature != nullptr) {
        creature->markedPoint = actor.currentAction.point;
    }
    return ActionStatus::Done;
}

ActionStatus SignalCreatureEvent(ScriptableObject& actor, ActionTargetHold&) {
    if (actor.GetObjectType() != CreatureTypeCode) {
        return ActionStatus::Failed;
    }
    actor.SignalEvent(0x100);
    return ActionStatus::Done;
}

ActionStatus TokenFromName(ScriptableObject& actor, ActionTargetHold& hold) {
    Creature* target = AsCreature(hold.target);
    if (target != nullptr && theApp != nullptr) {
        // The action's first text is the token's key, and the creature's name becomes its value.
        // TokenFromString writes to the same token list, so a later call with the same key
        // replaces the earlier value.
        theApp->stringTable.GetTokens().ValueAt(actor.currentAction.firstString) = target->GetName();
    }
    return ActionStatus::Done;
}

ActionStatus AnimationFlag(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target != nullptr) {
        // Only the low 16 bits decide the local flag: 1 passes true, 65536 passes false. The
        // message after it carries the full integer.
        SetAnimationFlagBit(*hold.target, (actor.currentAction.firstInt & 0xFFFF) != 0);
        SendSwitch(actor.id, hold.target->id, actor.currentAction.firstInt);
    }
    return ActionStatus::Done;
}

ActionStatus SoundEmitterSwitch(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target != nullptr) {
        // The emitter is changed here at once and the switch is posted as well; the local call
        // gets the integer cut to 16 bits, the message gets all of it.
        SetSoundEmitterEnabled(*hold.target, static_cast<std::int16_t>(actor.currentAction.firstInt));
        SendSwitch(actor.id, hold.target->id, actor.currentAction.firstInt);
    }
    return ActionStatus::Done;
}

ActionStatus ActorValue(ScriptableObject& actor, ActionTargetHold& hold) {
    if (hold.target != nullptr) {
        // The target only decides whether a message is sent; the message itself goes from the
        // actor to the actor. The index keeps the low byte of the second integer, so 257 becomes
        // 1.
        auto message = std::make_unique<SetIndexedValueMessage>(actor.id, actor.id);
        message->value = actor.currentAction.firstInt;
        message->index = static_cast<std::uint8_t>(actor.currentAction.secondInt);
        SendGameMessage(std::move(message));
    }
    // The entry sets no status of its own.
    return ActionStatus::Failed;
}

// Has the text displayed over each party creature that carries the named item. The status is that
// of the last carrier: if members 0 and 2 have the item, the result for member 2 is returned. With
// no carrier, or no World, it is Failed.
ActionStatus PartyItemDisplay(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    ActionStatus status = ActionStatus::Failed;
    if (world == nullptr) {
        return status;
    }
    // A copy, so the search keeps its name even if the current action changes while texts are
    // displayed inside the loop.
    const std::string itemName = actor.currentAction.firstString;
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        // The access object lives for one pass of the loop, so a member is held while it is
        // examined and shown, and given up before the next one is taken.
        ObjectReadAccess member(&world->objectTable, world->GetPartyMemberId(index));
        Creature* creature = member.Ok() ? AsCreature(member.Object()) : nullptr;
        if (creature == nullptr) {
            continue;
        }
        // Both searches give -1 when nothing is found; the second runs only if the first one
        // failed.
        if (creature->FindItem(itemName, 0, 0, 0) != -1 || creature->FindItemAnyCount(itemName, 0, 0) != -1) {
            status = actor.DisplayTextOverTarget(creature);
        }
    }
    return status;
}

}  // namespace wf::inline_actions
