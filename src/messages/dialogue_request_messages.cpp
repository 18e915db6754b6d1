// The wire forms and executions of the dialogue, request and game-screen
// messages.
#include "messages/dialogue_request_messages.h"

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/session_transport.h"
#include "messages/creature_travel_messages.h"
#include "messages/item_container_messages.h"
#include "messages/kind_execute_support.h"
#include "messages/message_queue.h"
#include "resources/rules_query_support.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_object.h"

namespace wf {

namespace {

// The text the owner's game screen is asked to run a requested dialogue with.
constexpr const char* RequestedDialogueText = "DialogueRequest";

// Null while there is no application object, and possibly with one, so callers test the result. A
// non-null world also proves that theApp is set.
World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Lends the pointer only; the application keeps ownership of the screen.
GameScreen* CurrentGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// Takes over the message. Without an application it is simply destroyed on return, and the result
// of Send is dropped, so a caller cannot tell whether it went out.
void Post(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message)));
    }
}

// Takes the common base of the read and write accesses, so that DialogueRequestMessage can test
// its partner and its target with the same function.
Creature* CreatureOf(const ObjectAccess& access) {
    return rules::AsCreature(access.Ok() ? access.Object() : nullptr);
}

// True when the access holds an object of the acting (scriptable) types.
bool IsActingObject(const ObjectAccess& access) {
    // Ok must be tested first, because the object is dereferenced right after it.
    return access.Ok() && IsScriptableType(access.Object()->GetObjectType());
}

}  // namespace

// --- The text and second object of kinds 93 and 102 ------------------------------

std::vector<std::uint8_t> MarshalTextAndObject(const char* kindName, std::int32_t targetId,
                                               const TextAndObjectFields& fields) {
    // The one place that fixes the layout for both kinds, text first and then the second object's
    // reference. UnmarshalTextAndObject has to keep the same order.
    return MarshalTargetPayload(
        kindName, targetId, TargetNeed::Optional, Text16Length(fields.text) + ObjectReferenceLength,
        [&fields](PayloadWriter& writer) {
            return writer.WriteText16(fields.text) && writer.WriteObjectOf(fields.objectId);
        });
}

int UnmarshalTextAndObject(const char* kindName, std::span<const std::uint8_t> packet, std::int32_t& targetId,
                           TextAndObjectFields& fields) {
    TextAndObjectFields read;
    if (UnmarshalTargetPayload(kindName, packet, TargetNeed::Optional, targetId,
                               [&read](PayloadReader& reader) {
                                   ObjectReference second;
                                   if (!reader.ReadText16(read.text) || !reader.ReadReference(second)) {
                                       return false;
                                   }
                                   // Mapped while the packet is still being read, so an unknown
                                   // second object refuses all of it. The target is treated more
                                   // leniently: it is passed as Optional.
                                   if (!MapObjectReference(second, read.objectId)) {
                                       reader.Refuse("the second object is one this peer does not know");
                                       return false;
                                   }
                                   return true;
                               }) != 1) {
        return 0;
    }
    // Text and object id are handed over together after success; until then the caller's fields
    // are untouched.
    fields = std::move(read);
    return 1;
}

// --- SetDialogueStateMessage (91), SetInDialogueMessage (92) ------------------------

std::vector<std::uint8_t> SetDialogueStateMessage::Marshal() {
    // The 3 is one byte for `on` and two for the 16-bit value.
    return MarshalTargetPayload("SetDialogueStateMessage", targetId, TargetNeed::Required, 3,
                                [this](PayloadWriter& writer) {
                                    return writer.Bytes().WriteU8(on) && writer.Bytes().WriteS16(value);
                                });
}

int SetDialogueStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::uint8_t readOn = 0;
    std::int16_t readValue = 0;
    if (UnmarshalTargetPayload("SetDialogueStateMessage", packet, TargetNeed::Required, targetId,
                               [&](PayloadReader& reader) {
                                   return reader.Bytes().ReadU8(readOn) && reader.Bytes().ReadS16(readValue);
                               }) != 1) {
        return 0;
    }
    on = readOn;
    value = readValue;
    return 1;
}

void SetDialogueStateMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->SetDialogueState(on, value);
    }
}

void SetInDialogueMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        // The message carries no role, so the creature's present one is passed back in and stays
        // as it is.
        creature->SetInDialogue(value, creature->dialogueRole);
    }
}

// --- DialogueRequestMessage (93), DialogueReplyMessage (94) -------------------------

std::vector<std::uint8_t> DialogueRequestMessage::Marshal() {
    return MarshalTextAndObject("DialogueRequestMessage", targetId, TextAndObjectFields{text, partnerId});
}

int DialogueRequestMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    TextAndObjectFields read;
    if (UnmarshalTextAndObject("DialogueRequestMessage", packet, targetId, read) != 1) {
        return 0;
    }
    text = std::move(read.text);
    partnerId = read.objectId;
    return 1;
}

void DialogueRequestMessage::Execute() {
    // Stays 0 when there is no game screen, so the requester still receives an answer, a refusal.
    std::int32_t result = 0;
    {
        // The inner block limits how long both objects are held. A DialogueReplyMessage opens its
        // own target for writing when it executes, so the accesses end before the reply is posted.
        ObjectWriteAccess partner(partnerId);
        // If either side is no creature here, the request ends without any reply, unlike a refusal
        // by the screen.
        if (CreatureOf(partner) == nullptr) {
            return;
        }
        ObjectReadAccess target(targetId);
        if (CreatureOf(target) == nullptr) {
            return;
        }
        if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
            result = screen->RequestDialogue(targetId, partnerId, 0, 0, RequestedDialogueText);
        }
    }
    // The comparison reduces any non-zero result to 1, which DialogueReplyMessage turns into the
    // accepted state; 0 becomes the refused state.
    Post(std::make_unique<DialogueReplyMessage>(targetId, partnerId, static_cast<std::uint8_t>(result != 0)));
}

void DialogueReplyMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        // Both answers write the field, so a refusal is recorded just as an acceptance is.
        creature->dialogueReplyState = value != 0 ? AcceptedReplyState : RefusedReplyState;
    }
}

// --- SetPlayerStateMessage (95) ------------------------------------------------------

void SetPlayerStateMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    // In a single-player game the value belongs to entry 0 and the target is not looked at, so it
    // need not exist. theApp is known to be set here because the world came from it.
    if (theApp->isMultiplayer == 0) {
        world->playerStates.entries[0] = value;
        return;
    }
    const ObjectReadAccess access(targetId);
    if (!access.Ok() || theApp->session == nullptr) {
        return;
    }
    // In multiplayer the entry is that of the peer owning the target object, not of the message's
    // sender.
    const int slot = theApp->session->GetPlayerSlot(access.Object()->ownerPeerId);
    // The sign is tested before the cast: -1 as std::size_t would be a huge number. A slot outside
    // the array is ignored.
    if (slot >= 0 && static_cast<std::size_t>(slot) < world->playerStates.entries.size()) {
        world->playerStates.entries[static_cast<std::size_t>(slot)] = value;
    }
}

// --- ReplaceItemMessage (99) ---------------------------------------------------------

std::vector<std::uint8_t> ReplaceItemMessage::Marshal() {
    // The item block varies in length, so it is measured from the item itself; the replaced name
    // follows it in a field of fixed length.
    return MarshalTargetPayload("ReplaceItemMessage", targetId, TargetNeed::Required,
                                ItemBlockLength(&item) + ResourceNameLength, [this](PayloadWriter& writer) {
                                    return WriteItemBlock(writer, &item) &&
                                           writer.WriteResourceName(replacedName);
                                });
}

int ReplaceItemMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    ItemWireValues values;
    ResourceName readReplaced;
    if (UnmarshalTargetPayload(
            "ReplaceItemMessage", packet, TargetNeed::Required, targetId, [&](PayloadReader& reader) {
                return ReadItemBlock(reader, values) && reader.ReadResourceName(readReplaced);
            }) != 1) {
        return 0;
    }
    const std::unique_ptr<ItemInstance> made = MakeItemFromValues(values);
    // If no item can be made of the received values, an empty ItemInstance takes its place, so
    // `item` never keeps that of an earlier packet.
    item = made != nullptr ? *made : ItemInstance{};
    replacedName = readReplaced;
    return 1;
}

void ReplaceItemMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = CreatureOf(access);
    if (creature == nullptr) {
        return;
    }
    // Three cases follow in order: an item found by FindItem is swapped in its slot, one found
    // only by FindItemAnyCount is removed and its slot refilled, and with neither the new item is
    // given to the general slots.
    std::int16_t slot = creature->FindItem(replacedName, 0, 0, 0);
    if (slot != NoSlot) {
        // The named item goes (unequipped first), with its quick-item record.
        if (World* world = CurrentWorld(); world != nullptr) {
            world->QueueDelete(creature->DetachItem(slot));
        } else {
            static_cast<void>(creature->DetachItem(slot));
        }
        // Quick-item records are counted from the first quick slot, so that slot has record 0. The
        // record is reset so that the new item does not inherit the old one's.
        if (slot >= FirstQuickItemSlot && slot <= LastQuickItemSlot) {
            creature->quickItems[static_cast<std::size_t>(slot - FirstQuickItemSlot)] = QuickItemRecord{};
        }
        // A copy goes into the slot; the message keeps its own `item`.
        creature->AddToSlot(std::make_unique<ItemInstance>(item), slot);
        creature->UpdateInventorySlot(slot);
        // Posted after the slot is filled, because the message takes its snapshot of the inventory
        // when it is built.
        Post(std::make_unique<CreatureInventoryMessage>(creature, targetId, targetId));
    } else if (slot = creature->FindItemAnyCount(replacedName, 0, 0); slot != NoSlot) {
        // The amount is the largest signed 32-bit number, so it sets no practical limit on how
        // many are removed. `slot` was reassigned in the condition above and names the place the
        // new item takes.
        creature->RemoveItemAmount(replacedName, 0x7FFFFFFF, slot);
        creature->AddToSlot(std::make_unique<ItemInstance>(item), slot);
        Post(std::make_unique<CreatureInventoryMessage>(creature, targetId, targetId));
    } else {
        // As a given item, its full-inventory path included.
        GiveItemMessage::GiveToGeneralSlots(*creature, item);
    }
    // Runs after all three cases, but not when the target is no creature, since that returned
    // earlier.
    NotifyInventoryChanged(targetId);
}

// --- MarkDialoguePartnerMessage (100) ------------------------------------------------

void MarkDialoguePartnerMessage::Execute() {
    GameScreen* screen = CurrentGameScreen();
    // A missing screen and a screen without a dialogue both end as null, so one test covers them.
    const Dialogue* dialogue = screen != nullptr ? screen->GetDialogue() : nullptr;
    if (dialogue == nullptr) {
        return;
    }
    // Concerns the partner of the dialogue open on this peer's screen, not this message's own
    // target. The 1 is the value SetInDialogueMessage hands to SetInDialogue.
    Post(std::make_unique<SetInDialogueMessage>(targetId, dialogue->partnerId, std::uint8_t{1}));
}

// --- CastSpellRequestMessage (102) ---------------------------------------------------

std::vector<std::uint8_t> CastSpellRequestMessage::Marshal() {
    // The spell travels as the text and casterTargetId as the second object. In Execute, targetId
    // is the one who casts and casterTargetId the one aimed at.
    return MarshalTextAndObject("CastSpellRequestMessage", targetId,
                                TextAndObjectFields{spell, casterTargetId});
}

int CastSpellRequestMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    TextAndObjectFields read;
    // A copy, because the spell name is checked only after the shared reader has succeeded. A
    // packet refused at that point leaves targetId unchanged.
    std::int32_t readTarget = targetId;
    if (UnmarshalTextAndObject("CastSpellRequestMessage", packet, readTarget, read) != 1) {
        return 0;
    }
    // The shared text has a 16-bit length and may be far longer than a resource name, so a spell
    // of 9 characters is refused here.
    if (read.text.size() > ResourceNameLength || !IsSafeWireResourceName(read.text)) {
        ReportMessageProtocolError(__LINE__, __FILE__, "CastSpellRequestMessage::Unmarshal",
                                   "CastSpellRequestMessage",
                                   "a spell name that could not name a resource: refused");
        return 0;
    }
    targetId = readTarget;
    spell = std::move(read.text);
    casterTargetId = read.objectId;
    return 1;
}

void CastSpellRequestMessage::Execute() {
    if (targetId == NoObjectId || casterTargetId == NoObjectId) {
        return;
    }
    ObjectWriteAccess access(targetId);
    // Caster and aim need only be of a scriptable type; neither has to be a creature.
    if (!IsActingObject(access)) {
        return;
    }
    // The type number alone does not make the pointer usable, so the cast confirms the class and
    // gives null if it does not fit.
    auto* caster = dynamic_cast<ScriptableObject*>(access.Object());
    const ObjectReadAccess aimed(casterTargetId);
    if (caster == nullptr || !IsActingObject(aimed)) {
        return;
    }
    ResourceName spellName;
    // A message built on this peer has not passed Unmarshal's length check, so the name is cut
    // here: of 10 characters the first 8 remain.
    spellName.Assign(std::string_view(spell).substr(0, ResourceNameLength));
    // `aimed` is still held during the call, which works on the object's plain pointer.
    static_cast<void>(caster->CastSpellAtObject(spellName, aimed.Object(), 0, -1, nullptr, 1));
}

// --- The game-screen values (103 .. 107) ---------------------------------------------

void GameScreenValueMessage103::Execute() {
    // This and the four handlers below look at no target object; without a game screen the value
    // is dropped.
    if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
        screen->dialogueLocalOnly = value;
    }
}

void GameScreenValueMessage104::Execute() {
    if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
        // The letters do not follow the kind numbers: 104 sets D, 105 sets B, 106 sets A and 107
        // sets C. Sorting them into order would send values to the wrong fields.
        screen->screenValueD = value;
    }
}

void GameScreenValueMessage105::Execute() {
    if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
        screen->screenValueB = value;
    }
}

void GameScreenValueMessage106::Execute() {
    if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
        screen->screenValueA = value;
    }
}

void GameScreenValueMessage107::Execute() {
    if (GameScreen* screen = CurrentGameScreen(); screen != nullptr) {
        screen->screenValueC = value;
    }
}

}  // namespace wf
