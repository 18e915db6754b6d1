/*
 * Implements game messages that start a conversation or show its replies, change the party's money
 * and standing, alter a creature's items, remove a familiar name or save the game. Marshal writes
 * the fields, with object ids turned into references that other peers can map; Unmarshal reads
 * them back in the same order and answers 1 or 0, and only after a 1 is a received message
 * executed. Since nothing in the payload names the fields, both functions must change together.
 * Execute looks up the world, screen or creature anew and does nothing when it is missing, and it
 * may also run on a message made on this machine that never passed through Unmarshal.
 */
#include "messages/party_world_messages.h"

#include <algorithm>

#include "core/application.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "items/item_instance.h"
#include "messages/kind_execute_support.h"
#include "messages/message_queue.h"
#include "messages/message_wire.h"
#include "messages/plain_field_payload.h"
#include "party/party_money.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

// The remembered slot of event 7 (the last dialogue partner) and its mirror.
constexpr int DialoguePartnerRememberedSlot = 9;

// The lower bound is needed because slots are signed: 0xFFFF in a 16-bit field reads as -1, which
// would pass a test of the upper bound alone.
bool IsCreatureSlot(std::int16_t slot) {
    return slot >= 0 && slot < CreatureSlotCount;
}

// Refuses a slot outside the creature's item slots.
int CheckCreatureSlot(std::int16_t slot, const char* kindName) {
    // Answers 1 or 0 like the unmarshal functions, so that it can be chained with them in one
    // condition.
    if (IsCreatureSlot(slot)) {
        return 1;
    }
    ReportMessageProtocolError(__LINE__, __FILE__, "slot < CreatureSlotCount", kindName,
                               "an item slot outside the creature's slots: refused");
    return 0;
}

}  // namespace

// --- StartDialogueMessage (kind 30) ----------------------------------------------

std::vector<std::uint8_t> StartDialogueMessage::Marshal() {
    ObjectReference target;
    // A required target that has no reference ends the marshalling with an empty result before
    // anything is written.
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    const std::string_view name = dialogueName.View();
    // The length covers both references, target and partner, and the text; a field added to the
    // chain below has to be counted here too.
    PayloadWriter writer("StartDialogueMessage", 2 * ObjectReferenceLength + Text16Length(name));
    // The chain stops at the first write that fails, so no later field follows a gap.
    writer.WriteReference(target) && writer.WriteText16(name) && writer.WriteObjectOf(partnerId);
    return writer.Finish();
}

// Reads into locals and sets the members at the very end, so a refused packet leaves the message
// as it was.
int StartDialogueMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("StartDialogueMessage", packet);
    std::int32_t target = NoObjectId;
    std::string name;
    ObjectReference partner;
    std::int32_t partnerLocal = NoObjectId;
    ReadTarget(reader, TargetNeed::Optional, target) && reader.ReadText16(name) &&
        reader.ReadReference(partner);
    // The name is later loaded as a resource, so it is checked before Assign puts it into the
    // fixed-length ResourceName. Good is asked first, as a name that was not read in full is not
    // worth judging.
    if (reader.Good() && (name.size() > ResourceName::Length || !IsSafeWireResourceName(name))) {
        reader.Refuse("a dialogue name that could not name a resource");
    }
    if (reader.Good() && !MapObjectReference(partner, partnerLocal)) {
        reader.Refuse("a partner that the remote references do not know");
    }
    // Any refusal above also comes out here, so this one test decides about the whole packet.
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    dialogueName.Assign(name);
    partnerId = partnerLocal;
    return 1;
}

// Takes hold of both parties, lets them remember each other, picks the Dialogue object and makes
// it the screen's current one. A missing party or screen ends it before anything has been changed.
void StartDialogueMessage::Execute() {
    GameScreen* screen = ExecutingGameScreen();
    if (targetId == NoObjectId || partnerId == NoObjectId || screen == nullptr) {
        return;
    }
    ObjectWriteAccess targetAccess(targetId);
    auto* speaker = AccessedAs<ScriptableObject>(targetAccess);
    if (speaker == nullptr) {
        return;
    }
    // A creature that talks with itself is taken once.
    ScriptableObject* partner = speaker;
    // A pointer, because the access is taken only when the partner is another object, yet it must
    // last to the end of the function, as long as partner is used.
    std::unique_ptr<ObjectWriteAccess> partnerAccess;
    if (partnerId != targetId) {
        partnerAccess = std::make_unique<ObjectWriteAccess>(partnerId);
        partner = AccessedAs<ScriptableObject>(*partnerAccess);
        if (partner == nullptr) {
            return;
        }
    }
    // Slot 9 and its mirror are written on both sides, so each party names the other. One that
    // talks with itself ends up remembering itself.
    for (const int slot :
         {DialoguePartnerRememberedSlot, DialoguePartnerRememberedSlot + RememberedMirrorOffset}) {
        speaker->remembered[static_cast<std::size_t>(slot)] = *partner->GetIdentity();
        partner->remembered[static_cast<std::size_t>(slot)] = *speaker->GetIdentity();
    }
    Dialogue* dialogue = nullptr;
    auto* creature = dynamic_cast<Creature*>(speaker);
    // A creature's own dialogue is used when the name is one of its two; if both are the same, the
    // first wins. Without the test for an empty name, an empty name would match a creature that
    // lacks one of its dialogues.
    if (creature != nullptr && !dialogueName.IsEmpty() &&
        (dialogueName == creature->dialogueName || dialogueName == creature->secondDialogueName)) {
        dialogue =
            dialogueName == creature->dialogueName ? &creature->firstDialogue : &creature->secondDialogue;
        // Loading is skipped when the object already holds this dialogue. LeaveState runs in both
        // cases, since a dialogue kept from an earlier talk may still be in one of its states.
        if (dialogue->name != dialogueName) {
            dialogue->Load(dialogueName, targetId, targetId);
        }
        dialogue->LeaveState();
    } else {
        // Any other name, or a speaker that is no creature, takes the screen's own dialogue, which
        // is loaded each time without a look at what it holds.
        dialogue = &screen->GetOwnDialogue();
        dialogue->Load(dialogueName, partnerId, targetId);
    }
    // The Dialogue objects are used again from one conversation to the next, so both ids are set
    // afresh each time.
    dialogue->speakerId = targetId;
    dialogue->partnerId = partnerId;
    // ShowDialogueReplyMessage::Execute finds the conversation through this pointer, which borrows
    // the object from the creature or the screen.
    screen->currentDialogue = dialogue;
}

// --- AddPartyMoneyMessage (kind 31) ------------------------------------------------

MessageRouting AddPartyMoneyMessage::Routing() const {
    // With the shared-game option on the message stays on this machine. A missing application or
    // world counts as not shared, so the answer is then LocalAndPeers.
    const bool shared = theApp != nullptr && theApp->world != nullptr && theApp->world->sharedGameOption != 0;
    return shared ? MessageRouting::LocalOnly : MessageRouting::LocalAndPeers;
}

std::vector<std::uint8_t> AddPartyMoneyMessage::Marshal() {
    return MarshalFields("AddPartyMoneyMessage", amount, mode, showFeedback);
}

int AddPartyMoneyMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalFields("AddPartyMoneyMessage", packet, amount, mode, showFeedback);
}

// Mode 1 adds to the purse and any other mode sets it: with 100 in the purse and an amount of 50,
// mode 1 leaves 150 and another mode leaves 50.
void AddPartyMoneyMessage::Execute() {
    World* world = ExecutingWorld();
    if (world == nullptr) {
        return;
    }
    if (mode == 1) {
        if (showFeedback != 0 && IsHostOrSinglePlayer()) {
            world->ShowPartyFeedback(MoneyFeedbackKind, amount);
        }
        world->partyMoney = AddToPurse(world->partyMoney, amount);
    } else {
        // Setting the money outright is the host's alone.
        if (theApp->messageQueue.IsHandlingPacket() && !CurrentMessageSenderIsHost()) {
            ReportMessageProtocolError(__LINE__, __FILE__, "sender is the host", "AddPartyMoneyMessage",
                                       "a peer that is not the host set the party's money: refused");
            return;
        }
        // A negative amount sets an empty purse, never one that wrapped round.
        world->partyMoney = AddToPurse(0, amount);
    }
    // The screen is told after the purse has changed, so that it finds the new amount. The cast
    // gives null when no suitable screen is active.
    if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get()); screen != nullptr) {
        screen->OnPartyMoneyChanged();
    }
}

// --- DestroyItemInSlotMessage (kind 34) --------------------------------------------

std::vector<std::uint8_t> DestroyItemInSlotMessage::Marshal() {
    return MarshalTargetAndFields("DestroyItemInSlotMessage", targetId, TargetNeed::Required, slot);
}

int DestroyItemInSlotMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::int32_t target = NoObjectId;
    std::int16_t readSlot = 0;
    // The slot is checked only after the fields have been read, as the condition stops at the
    // first failure; the members are set once both tests have passed.
    if (UnmarshalTargetAndFields("DestroyItemInSlotMessage", packet, TargetNeed::Required, target,
                                 readSlot) != 1 ||
        CheckCreatureSlot(readSlot, "DestroyItemInSlotMessage") != 1) {
        return 0;
    }
    targetId = target;
    slot = readSlot;
    return 1;
}

void DestroyItemInSlotMessage::Execute() {
    {
        // The inner block gives this access back before the snapshot and the notification below,
        // which are handed only the id. They run even if the slot was empty; just a target that is
        // no creature skips them.
        ObjectWriteAccess access(targetId);
        Creature* creature = AccessedAs<Creature>(access);
        if (creature == nullptr) {
            return;
        }
        if (IsCreatureSlot(slot) && creature->GetItem(slot) != nullptr) {
            // Taking the item out undoes its equipping first.
            std::unique_ptr<ItemInstance> item = creature->DetachItem(slot);
            // The world takes over the item and its deletion. Without a world the item is
            // destroyed at the end of this block with its unique_ptr.
            if (World* world = ExecutingWorld(); world != nullptr) {
                world->QueueDelete(std::move(item));
            }
            if (creature->selectedSlot == static_cast<std::uint8_t>(slot)) {
                creature->OnSelectedItemRemoved();
            }
        }
    }
    PostInventorySnapshot(targetId);
    NotifyInventoryChanged(targetId);
}

// --- ShowDialogueReplyMessage (kind 35) --------------------------------------------

std::vector<std::uint8_t> ShowDialogueReplyMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The 12 stands for three 32-bit numbers of 4 bytes each: state, reply and colour.
    PayloadWriter writer("ShowDialogueReplyMessage", ObjectReferenceLength + Text16Length(speakerName) + 12);
    ByteWriter& bytes = writer.Bytes();
    writer.WriteReference(target) && writer.WriteText16(speakerName) && bytes.WriteS32(stateIndex) &&
        bytes.WriteS32(replyIndex) && bytes.WriteS32(colour);
    return writer.Finish();
}

int ShowDialogueReplyMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("ShowDialogueReplyMessage", packet);
    std::int32_t target = NoObjectId;
    std::string name;
    std::int32_t values[3] = {};
    ByteReader& bytes = reader.Bytes();
    ReadTarget(reader, TargetNeed::Optional, target) && reader.ReadText16(name) && bytes.ReadS32(values[0]) &&
        bytes.ReadS32(values[1]) && bytes.ReadS32(values[2]);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    speakerName = std::move(name);
    stateIndex = values[0];
    replyIndex = values[1];
    colour = values[2];
    return 1;
}

void ShowDialogueReplyMessage::Execute() {
    // Only a conversation's current dialogue shows its replies: after the
    // end there is none.
    GameScreen* screen = ExecutingGameScreen();
    Dialogue* dialogue = screen != nullptr ? screen->currentDialogue : nullptr;
    // The state index can be judged only against the dialogue that is current now, so it is tested
    // here: GetState answers null when there is no such state, and nothing is shown.
    if (DialogueState* state = dialogue != nullptr ? dialogue->GetState(stateIndex) : nullptr;
        state != nullptr) {
        // The colour travels as a signed number and is turned back bit for bit, so -1 becomes
        // 0xFFFFFFFF.
        state->ShowChosenReply(replyIndex, static_cast<std::uint32_t>(colour), speakerName);
    }
}

// --- ChangePartyStandingMessage (kind 36) ------------------------------------------

std::vector<std::uint8_t> ChangePartyStandingMessage::Marshal() {
    return MarshalTargetAndFields("ChangePartyStandingMessage", targetId, TargetNeed::Required, change);
}

int ChangePartyStandingMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // The target may be absent, as Execute does not use it: the change goes to the party as a
    // whole.
    return UnmarshalTargetAndFields("ChangePartyStandingMessage", packet, TargetNeed::Optional, targetId,
                                    change);
}

void ChangePartyStandingMessage::Execute() {
    World* world = ExecutingWorld();
    if (world == nullptr) {
        return;
    }
    // Marks the time that ChangePartyStanding runs as part of a message. A return placed between
    // the two assignments would leave the mark set.
    std::uint8_t& applying = theApp->sessionMessageHandler.applyingStanding;
    applying = 1;
    world->ChangePartyStanding(change, 0);
    applying = 0;
}

// --- RemoveDrawnNameMessage (kind 81) ----------------------------------------------

std::vector<std::uint8_t> RemoveDrawnNameMessage::Marshal() {
    // The name has a fixed length on the wire; the 2 is one byte each for row and column.
    PayloadWriter writer("RemoveDrawnNameMessage", ResourceNameLength + 2);
    writer.WriteResourceName(name) && writer.Bytes().WriteU8(row) && writer.Bytes().WriteU8(column);
    return writer.Finish();
}

int RemoveDrawnNameMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("RemoveDrawnNameMessage", packet);
    ResourceName readName;
    std::uint8_t readRow = 0;
    std::uint8_t readColumn = 0;
    reader.ReadResourceName(readName) && reader.Bytes().ReadU8(readRow) && reader.Bytes().ReadU8(readColumn);
    if (reader.Finish() != 1) {
        return 0;
    }
    name = readName;
    row = readRow;
    column = readColumn;
    return 1;
}

void RemoveDrawnNameMessage::Execute() {
    if (World* world = ExecutingWorld(); world != nullptr) {
        world->RemoveFamiliarName(name, row, column);
    }
}

// --- UseItemChargesMessage (kind 88) -----------------------------------------------

std::vector<std::uint8_t> UseItemChargesMessage::Marshal() {
    return MarshalTargetAndFields("UseItemChargesMessage", targetId, TargetNeed::Required, slot, charges,
                                  ability);
}

int UseItemChargesMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::int32_t target = NoObjectId;
    // Holds slot, charges and ability, in the order in which Marshal lists them.
    std::int16_t values[3] = {};
    if (UnmarshalTargetAndFields("UseItemChargesMessage", packet, TargetNeed::Required, target, values[0],
                                 values[1], values[2]) != 1 ||
        CheckCreatureSlot(values[0], "UseItemChargesMessage") != 1) {
        return 0;
    }
    // The ability is the index into the item's charges in Execute, so it has to be within 0..2
    // before it is stored.
    if (values[2] < 0 || values[2] > 2) {
        ReportMessageProtocolError(__LINE__, __FILE__, "ability <= 2", "UseItemChargesMessage",
                                   "an item ability outside 0..2: refused");
        return 0;
    }
    targetId = target;
    slot = values[0];
    charges = values[1];
    ability = values[2];
    return 1;
}

void UseItemChargesMessage::Execute() {
    // The same limits as in Unmarshal, tested again for a message that was made here and not read
    // from a packet.
    if (!IsCreatureSlot(slot) || ability < 0 || ability > 2) {
        return;
    }
    {
        ObjectWriteAccess access(targetId);
        Creature* creature = AccessedAs<Creature>(access);
        if (creature == nullptr) {
            return;
        }
        if (ItemInstance* item = creature->GetItem(slot); item != nullptr) {
            std::uint16_t& held = item->charges[ability];
            // Worked out in 32 bits so that it can fall below zero before it is clamped: with 5
            // held and 8 to use, left is -3 and 0 is stored. In 16 unsigned bits it would have
            // wrapped round to 65,533.
            const std::int32_t left = std::int32_t{held} - charges;
            held = static_cast<std::uint16_t>(std::clamp<std::int32_t>(left, 0, 0xFFFF));
            creature->OnItemChargesChanged(slot);
        }
    }
    PostInventorySnapshot(targetId);
    NotifyInventoryChanged(targetId);
}

// --- SaveToFixedSlotMessage (kind 90) ----------------------------------------------

std::vector<std::uint8_t> SaveToFixedSlotMessage::Marshal() {
    return MarshalFields("SaveToFixedSlotMessage", number);
}

int SaveToFixedSlotMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalFields("SaveToFixedSlotMessage", packet, number);
}

// A number of FixedSaveSlotCount or more is ignored without a report. Unmarshal accepts such a
// message from a peer, but the test for a packet being handled makes it end here.
void SaveToFixedSlotMessage::Execute() {
    World* world = ExecutingWorld();
    // Only the host saves, and only for itself: a peer's request to save is
    // ignored, like any save a client asks for.
    if (world == nullptr || !IsHostOrSinglePlayer() || theApp->messageQueue.IsHandlingPacket() ||
        number >= World::FixedSaveSlotCount) {
        return;
    }
    // Has to be set before SaveGame, which is not given the name as an argument. The world keeps
    // this name after the save.
    world->saveName = World::GetFixedSaveName(number);
    static_cast<void>(world->SaveGame(1, 0, 1));
}

}  // namespace wf
