/*
 * Packs, unpacks and carries out messages that show text lines, carry door requests and states,
 * run dialogues and open a store. Each Marshal and its Unmarshal must agree on the order and width
 * of the fields, and the Unmarshal methods written out here set members only once the packet has
 * been accepted. The text messages meet in ShowTextLine, which chooses between the message window
 * and the text over an object. Beginning a dialogue sets the world state that ShowTextLine later
 * consults, so peers that only watch a conversation do not log ordinary lines. A dialogue must be
 * present on the game screen before a message can enter one of its states.
 */
#include "messages/text_door_store_messages.h"

#include <algorithm>

#include "area/area.h"
#include "area_objects/door.h"
#include "area_objects/transient_visual.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "engine/diagnostics.h"
#include "engine/sound.h"
#include "messages/dialogue_request_messages.h"
#include "messages/kind_execute_support.h"
#include "messages/message_queue.h"
#include "messages/message_wire.h"
#include "messages/plain_field_payload.h"
#include "screens/game_screen.h"
#include "session/session_settings.h"
#include "ui/cursor.h"

namespace wf {

namespace {

// What a text line shows and where.
struct TextLine {
    std::string label;
    std::string text;
    // Filled by TextOf for lines that come from the string table; a line sent as plain text leaves
    // it empty and plays nothing.
    std::string soundName;
    std::uint32_t labelColour = 0;
    std::uint32_t textColour = 0;
    // Handed to the message window unchanged. The blank line that opens a dialogue passes
    // Dialogue::NoSelection in this place, so the value also bears on whether a line can be
    // clicked as a reply.
    std::uint32_t lineStyle = 0;
    std::uint8_t lineFlag = 0;
    // Asks for the text over the target; whether the window shows it as well depends on the
    // world's logOverheadTexts.
    bool overhead = false;
    // Lets a line into the window even while another peer's dialogue is running.
    bool force = false;
};

// The sound channels of a line's sound: played at the listener, or at the
// target object.
constexpr std::int32_t LineSoundChannel = 6;
// Used when the sound is positioned at the target; LineSoundChannel serves the unpositioned case.
constexpr std::int32_t ObjectSoundChannel = 14;
// The speaker references of the six character slots: -2 - slot.
constexpr std::int32_t FirstSlotSpeakerRef = -2;
// The slot is -2 minus the reference: -2 is slot 0, -4 is slot 2 and -7 is slot 5.
constexpr std::int32_t LastSlotSpeakerRef = -7;
// Returns the text and, when asked, the sound name of the same entry in one lookup. The lookup's
// result is ignored, so without an application object both come from an entry that was never
// filled.
std::string TextOf(std::int32_t stringId, std::string* soundName = nullptr) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(stringId, entry));
    }
    if (soundName != nullptr) {
        *soundName = entry.soundName;
    }
    return entry.text;
}

// The label of a speaker reference: the name of a character slot's creature
// (empty when it cannot be read), else the text of a string id.
std::string SpeakerLabel(std::int32_t speakerRef) {
    // References above -2 or below -7 are string ids: -1 and -8 both go to the string table, while
    // -2 to -7 name character slots.
    if (speakerRef > FirstSlotSpeakerRef || speakerRef < LastSlotSpeakerRef) {
        return TextOf(speakerRef);
    }
    const World* world = ExecutingWorld();
    if (world == nullptr) {
        return {};
    }
    const std::int32_t creatureId =
        world->GetCharacterInSlotNoCheck(static_cast<std::int16_t>(FirstSlotSpeakerRef - speakerRef));
    // The access must stay alive while the name is read; the name is returned as a copy, so it
    // outlives the access.
    ObjectReadAccess access(creatureId);
    const Creature* creature = AccessedAs<Creature>(access);
    return creature != nullptr ? creature->GetName() : std::string();
}

// The sound of the line at the target (positioned) or on the line channel.
void PlayLineSound(std::int32_t targetId, const std::string& soundName, bool atTarget) {
    // The name must be non-empty, acceptable as a resource name and no longer than
    // ResourceName::Length before a ResourceName is made from it. Otherwise the line simply stays
    // silent.
    if (soundName.empty() || !IsSafeWireResourceName(soundName) || soundName.size() > ResourceName::Length) {
        return;
    }
    // Needed for the unpositioned sound too, because the channel is set with the target's area. A
    // line whose target cannot be read is therefore shown without its sound.
    ObjectReadAccess access(targetId);
    if (!access.Ok()) {
        return;
    }
    AreaObject* target = access.Object();
    Sound sound;
    sound.Bind(ResourceName(soundName));
    if (!sound.HasResource()) {
        return;
    }
    // A mode the resource brings with it is kept; only an unset one becomes a single play.
    if (sound.GetMode() == Sound::ModeUnset) {
        sound.SetMode(Sound::ModeOnce);
    }
    if (atTarget) {
        sound.SetChannel(ObjectSoundChannel, target->area);
        static_cast<void>(sound.PlayAt(target->position.x, target->position.y, 0, 0));
    } else {
        sound.SetChannel(LineSoundChannel, target->area);
        static_cast<void>(sound.Play(0));
    }
}

// The text over the target, restarting the visual it shows already.
void ShowOverTarget(std::int32_t targetId, const std::string& text) {
    // Write access is needed because the speaker's overheadTextId is handed on to be updated with
    // the visual now showing.
    ObjectWriteAccess access(targetId);
    auto* speaker = AccessedAs<ScriptableObject>(access);
    if (speaker == nullptr) {
        return;
    }
    // Objects that are not creatures, and creatures without an animation, use offset 0. Otherwise
    // the height is added to the top of the animation's bounds: height 10 and top -60 give -50.
    std::int32_t offset = 0;
    if (const auto* creature = dynamic_cast<const Creature*>(speaker);
        creature != nullptr && creature->animation != nullptr) {
        offset = creature->height + creature->animation->GetBounds(creature->height).top;
    }
    ShowTextOverObject(*speaker, speaker->overheadTextId, offset, text);
}

// Decides separately about the window and the overhead text, so a line kept out of the window can
// still appear over its target. Without a world neither restriction applies.
void ShowTextLine(std::int32_t targetId, const TextLine& line) {
    const World* world = ExecutingWorld();
    // ExclusiveB is the state BeginDialogueModeMessage sets on a peer that does not own the
    // dialogue's partner. Forced lines pass regardless.
    const bool otherPeersDialogue =
        world != nullptr && world->worldState.code == WorldStateCode::ExclusiveB && !line.force;
    // An overhead line stays out of the window only while logOverheadTexts is 0; with the setting
    // on it appears in both places.
    const bool overheadOnly = line.overhead && world != nullptr && world->logOverheadTexts == 0;
    if (!otherPeersDialogue && !overheadOnly) {
        if (GameScreen* screen = ExecutingGameScreen(); screen != nullptr) {
            screen->AddMessageLineColoured(line.label, line.text, line.labelColour, line.textColour,
                                           line.lineStyle, line.lineFlag);
        }
    }
    if (line.overhead) {
        ShowOverTarget(targetId, line.text);
    }
}

}  // namespace

// --- DisplayStringMessage (kind 16) --------------------------------------------

std::vector<std::uint8_t> DisplayStringMessage::Marshal() {
    ObjectReference target;
    // The target is optional, so a line without a readable object still travels and can appear in
    // the window.
    GetTargetReference(targetId, TargetNeed::Optional, target);
    // The 12 bytes are the two colours and the style, the 3 bytes the line flag, overhead and
    // force. A new field must be added to this length, to the write chain and to Unmarshal.
    PayloadWriter writer("DisplayStringMessage",
                         ObjectReferenceLength + Text16Length(speaker) + Text16Length(text) + 12 + 3);
    ByteWriter& bytes = writer.Bytes();
    writer.WriteReference(target) && writer.WriteText16(speaker) && writer.WriteText16(text) &&
        bytes.WriteU32(labelColour) && bytes.WriteU32(textColour) && bytes.WriteU32(lineStyle) &&
        bytes.WriteU8(lineFlag) && bytes.WriteU8(overhead) && bytes.WriteU8(force);
    return writer.Finish();
}

int DisplayStringMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("DisplayStringMessage", packet);
    std::int32_t target = NoObjectId;
    std::string readSpeaker;
    std::string readText;
    std::uint32_t colours[3] = {};
    std::uint8_t flags[3] = {};
    ByteReader& bytes = reader.Bytes();
    // Reads in exactly the order Marshal writes and stops at the first failure. Locals take the
    // values, so the message keeps its old contents if Finish refuses the packet.
    ReadTarget(reader, TargetNeed::Optional, target) && reader.ReadText16(readSpeaker) &&
        reader.ReadText16(readText) && bytes.ReadU32(colours[0]) && bytes.ReadU32(colours[1]) &&
        bytes.ReadU32(colours[2]) && bytes.ReadU8(flags[0]) && bytes.ReadU8(flags[1]) &&
        bytes.ReadU8(flags[2]);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    speaker = std::move(readSpeaker);
    text = std::move(readText);
    labelColour = colours[0];
    textColour = colours[1];
    lineStyle = colours[2];
    lineFlag = flags[0];
    overhead = flags[1];
    force = flags[2];
    return 1;
}

void DisplayStringMessage::Execute() {
    ShowTextLine(
        targetId,
        TextLine{speaker, text, {}, labelColour, textColour, lineStyle, lineFlag, overhead != 0, force != 0});
}

// --- DisplayTextRefMessage (kind 17) -------------------------------------------

std::vector<std::uint8_t> DisplayTextRefMessage::Marshal() {
    // Only references into the string table travel; the receiving peer looks the texts up itself,
    // so each peer shows the text of its own table.
    return MarshalTargetAndFields("DisplayTextRefMessage", targetId, TargetNeed::Optional, speakerRef,
                                  textRef, labelColour, textColour, lineStyle, lineFlag, overhead, playSound,
                                  force);
}

int DisplayTextRefMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("DisplayTextRefMessage", packet, TargetNeed::Optional, targetId,
                                    speakerRef, textRef, labelColour, textColour, lineStyle, lineFlag,
                                    overhead, playSound, force);
}

void DisplayTextRefMessage::Execute() {
    TextLine line{SpeakerLabel(speakerRef),
                  {},
                  {},
                  labelColour,
                  textColour,
                  lineStyle,
                  lineFlag,
                  overhead != 0,
                  force != 0};
    // Must come before the sound is played, since this lookup is what fills line.soundName.
    line.text = TextOf(textRef, &line.soundName);
    // The sound is independent of the window: it plays even when ShowTextLine then holds the line
    // back. False selects the unpositioned channel.
    if (playSound != 0) {
        PlayLineSound(targetId, line.soundName, false);
    }
    ShowTextLine(targetId, line);
}

// --- ObjectTextRefMessage (kind 70) --------------------------------------------

std::vector<std::uint8_t> ObjectTextRefMessage::Marshal() {
    // Carries neither a sound nor a force field, unlike kind 17; Execute fixes both choices
    // itself.
    return MarshalTargetAndFields("ObjectTextRefMessage", targetId, TargetNeed::Optional, speakerRef, textRef,
                                  labelColour, textColour, lineStyle, lineFlag, overhead);
}

int ObjectTextRefMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("ObjectTextRefMessage", packet, TargetNeed::Optional, targetId,
                                    speakerRef, textRef, labelColour, textColour, lineStyle, lineFlag,
                                    overhead);
}

void ObjectTextRefMessage::Execute() {
    // Force is false here, so the window leaves this line out while another peer's dialogue runs,
    // though its sound and any overhead text still come.
    TextLine line{
        SpeakerLabel(speakerRef), {}, {}, labelColour, textColour, lineStyle, lineFlag, overhead != 0, false};
    line.text = TextOf(textRef, &line.soundName);
    // The sound has no switch of its own: whenever the string has one, it is played at the
    // target's position.
    PlayLineSound(targetId, line.soundName, true);
    ShowTextLine(targetId, line);
}

// --- UseDoorMessage (kind 18) --------------------------------------------------

std::vector<std::uint8_t> UseDoorMessage::Marshal() {
    ObjectReference target;
    GetTargetReference(targetId, TargetNeed::Optional, target);
    // Two object references of 8 bytes and one byte for the wanted state, 17 bytes in all. The
    // source travels as well, because the receiver has to know who is asking for the door.
    PayloadWriter writer("UseDoorMessage", 2 * ObjectReferenceLength + 1);
    writer.WriteReference(target) && writer.WriteObjectOf(sourceId) && writer.Bytes().WriteU8(wantedState);
    return writer.Finish();
}

int UseDoorMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("UseDoorMessage", packet);
    std::int32_t target = NoObjectId;
    std::int32_t asker = NoObjectId;
    std::uint8_t wanted = 0;
    // Both references are optional when read: a door or asker this peer has not mapped becomes
    // NoObjectId instead of dropping the packet.
    ReadTarget(reader, TargetNeed::Optional, target) && ReadTarget(reader, TargetNeed::Optional, asker) &&
        reader.Bytes().ReadU8(wanted);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    sourceId = asker;
    wantedState = wanted;
    return 1;
}

// --- DoorStateMessage (kind 19) ------------------------------------------------

std::vector<std::uint8_t> DoorStateMessage::Marshal() {
    // The target is required on both sides, since a door's state means nothing without the door.
    // The four fields must stay in the order Unmarshal lists them.
    return MarshalTargetAndFields("DoorStateMessage", targetId, TargetNeed::Required, openBit, flags, trapped,
                                  trapDetected);
}

int DoorStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("DoorStateMessage", packet, TargetNeed::Required, targetId, openBit,
                                    flags, trapped, trapDetected);
}

// --- DialogueEnterStateMessage (kind 21) ---------------------------------------

std::vector<std::uint8_t> DialogueEnterStateMessage::Marshal() {
    return MarshalTargetAndFields("DialogueEnterStateMessage", targetId, TargetNeed::Required, stateIndex,
                                  enterFlag);
}

int DialogueEnterStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::int32_t target = NoObjectId;
    std::int32_t index = 0;
    std::uint8_t flag = 0;
    // Read as optional although it is sent as required: an unmapped target arrives as NoObjectId,
    // and Execute then finds no creature and does nothing.
    if (UnmarshalTargetAndFields("DialogueEnterStateMessage", packet, TargetNeed::Optional, target, index,
                                 flag) != 1) {
        return 0;
    }
    // Only the lower bound can be judged from the packet. The upper one depends on the dialogue,
    // which is known when the message is executed.
    if (index < 0) {
        ReportMessageProtocolError(__LINE__, __FILE__, "stateIndex >= 0", "DialogueEnterStateMessage",
                                   "a negative dialogue state: refused");
        return 0;
    }
    targetId = target;
    stateIndex = index;
    enterFlag = flag;
    return 1;
}

void DialogueEnterStateMessage::Execute() {
    // The write access is held until the method returns, so the creature stays available
    // throughout EnterState.
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    GameScreen* screen = ExecutingGameScreen();
    Dialogue* dialogue = screen != nullptr ? screen->GetDialogue() : nullptr;
    if (creature == nullptr || dialogue == nullptr) {
        return;
    }
    // Tested again at this point because the state count belongs to the dialogue now on the
    // screen. With five states, indices 0 to 4 pass and 5 is reported and ignored.
    if (stateIndex < 0 || stateIndex >= dialogue->GetStateCount()) {
        ReportMessageProtocolError(__LINE__, __FILE__, "stateIndex < GetStateCount()",
                                   "DialogueEnterStateMessage",
                                   "a state the dialogue does not have: ignored");
        return;
    }
    dialogue->EnterState(stateIndex, *creature, enterFlag);
}

// --- BeginDialogueModeMessage (kind 22) ----------------------------------------

std::vector<std::uint8_t> BeginDialogueModeMessage::Marshal() {
    return MarshalTargetAndFields("BeginDialogueModeMessage", targetId, TargetNeed::Required);
}

int BeginDialogueModeMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("BeginDialogueModeMessage", packet, TargetNeed::Optional, targetId);
}

// Puts this peer into dialogue mode around the target. It first settles whether the peer owns the
// conversation, and the token, the world state and the control flag all follow from that answer.
// Then it halts the clock, changes the layout and adds a blank line.
void BeginDialogueModeMessage::Execute() {
    World* world = ExecutingWorld();
    GameScreen* screen = ExecutingGameScreen();
    if (world == nullptr || screen == nullptr) {
        return;
    }
    const std::int32_t code = world->worldState.code;
    // If a dialogue is already running, its speaker and partner are each sent a
    // SetInDialogueMessage with value 1. The method then carries on with the new dialogue.
    if (code == WorldStateCode::ExclusiveA || code == WorldStateCode::ExclusiveB) {
        if (const Dialogue* running = screen->GetDialogue(); running != nullptr) {
            for (const std::int32_t participant : {running->speakerId, running->partnerId}) {
                if (participant != NoObjectId) {
                    PostFurtherMessage(
                        std::make_unique<SetInDialogueMessage>(participant, participant, std::uint8_t{1}));
                }
            }
        }
    }
    if (ScreenBase* active = theApp->activeScreen.Get(); active != nullptr && active != screen) {
        active->SwitchTo(*screen);
    }
    // Cleared first, so a target that cannot be read leaves this peer as a watcher with owner 0.
    screen->dialogueOwnedHere = 0;
    std::int32_t owner = 0;
    {
        // The inner block ends the read access before the token is granted and the screen is
        // changed.
        ObjectReadAccess access(targetId);
        if (access.Ok()) {
            AreaObject* target = access.Object();
            if (dynamic_cast<Creature*>(target) != nullptr) {
                screen->SetDialoguePartner(targetId);
            }
            owner = target->ownerPeerId;
            // Outside multiplayer any readable target counts as owned here; in a session only the
            // peer whose id matches the object's owner does.
            if (theApp->isMultiplayer.load() == 0 || owner == theApp->localPlayerId.load()) {
                screen->dialogueOwnedHere = 1;
            }
        }
    }
    // The token is part of the session settings and is granted by the host alone, whichever peer
    // owns the partner.
    if (theApp->isMultiplayer.load() != 0 && theApp->isHost.load() != 0) {
        GrantTokenTo(owner);
    }
    // The owner's peer gets ExclusiveA and the others ExclusiveB. On the latter, ShowTextLine
    // keeps unforced lines out of the window.
    world->worldState.Set(screen->dialogueOwnedHere != 0 ? WorldStateCode::ExclusiveA
                                                         : WorldStateCode::ExclusiveB);
    // The peer of the partner's owner chooses the replies and runs the
    // conversation's steps, whichever peer started it; the others watch.
    screen->dialogueControl = screen->dialogueOwnedHere;
    if (screen->dialogueOwnedHere != 0) {
        screen->conversationActive = true;
    }
    world->clock.Halt();
    screen->pauseByte = 1;
    screen->EnterDialogueLayout();
    if (theApp->cursor != nullptr) {
        theApp->cursor->SetKind(0, 0, -1);
    }
    world->cursorState = 4;
    if (Area* area = world->GetCurrentArea(); area != nullptr) {
        area->scrollEdge.store(0);
    }
    // A blank line sets the conversation off from what came before; it is
    // not a text of the string table (whose numbers are the game's own), and
    // no reply can be chosen by clicking it.
    screen->AddMessageLineColoured(std::string(), std::string(), 0, 0,
                                   static_cast<std::uint32_t>(Dialogue::NoSelection), 1);
}

// Called by Execute on the host, after the world has been found; the settings are reached through
// that world without another test.
void BeginDialogueModeMessage::GrantTokenTo(std::int32_t owner) {
    World* world = ExecutingWorld();
    SessionSettings& settings = world->sessionSettings;
    // The token goes only to a player of the session, and only while no one
    // holds it: a dialogue around no one's creature (owner 0) grants nothing.
    if (owner == 0 || settings.IsPlayer(owner) == 0) {
        ReportMessageProtocolError(__LINE__, __FILE__, "IsPlayer(owner)", "BeginDialogueModeMessage",
                                   "the dialogue's creature has no player for an owner: no token granted");
        return;
    }
    // A player who already holds the token passes this test and is granted it again, which sets
    // tokenValue back to 0. Only a different holder blocks the grant.
    if (settings.tokenHeld != 0 && settings.tokenHolder != static_cast<std::uint32_t>(owner)) {
        ReportMessageProtocolError(__LINE__, __FILE__, "tokenHeld == 0", "BeginDialogueModeMessage",
                                   "the exclusive token is held by another player: not granted");
        return;
    }
    settings.tokenHolder = static_cast<std::uint32_t>(owner);
    settings.tokenValue = 0;
    settings.tokenHeld = 1;
}

OpenStoreMessage::OpenStoreMessage(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                                   const ResourceName& storeName, std::int32_t sourceId,
                                   std::int32_t targetId)
    : KindMessage(sourceId, targetId), customer(customer), storeOwner(storeOwner), storeName(storeName) {}

std::vector<std::uint8_t> OpenStoreMessage::Marshal() {
    // The target is optional: one that cannot be read travels as no object.
    ObjectReference target;
    GetObjectReference(targetId, target);

    // The length is computed from the contents because the name and both specifier blocks vary in
    // size. The writes below follow the order target, store name, customer, owner, and Unmarshal
    // depends on it.
    const std::size_t length = ObjectReferenceLength + ResourceNameText8Length(storeName) +
                               SpecifierBlockLength(customer) + SpecifierBlockLength(storeOwner);
    PayloadWriter writer("OpenStoreMessage", length);
    writer.WriteReference(target);
    writer.WriteResourceNameText8(storeName);
    writer.WriteSpecifier(customer);
    writer.WriteSpecifier(storeOwner);
    return writer.Finish();
}

int OpenStoreMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("OpenStoreMessage", packet);
    ObjectReference target;
    ResourceName name;
    ObjectSpecifier readCustomer;
    ObjectSpecifier readOwner;
    // Everything is read into locals and judged once by Finish, so a refused packet changes no
    // member.
    reader.ReadReference(target);
    reader.ReadResourceNameText8(name);
    reader.ReadSpecifier(readCustomer);
    reader.ReadSpecifier(readOwner);
    if (reader.Finish() != 1) {
        return 0;
    }
    // An unmapped target leaves the message without one.
    MapObjectReference(target, targetId);
    storeName = name;
    customer = std::move(readCustomer);
    storeOwner = std::move(readOwner);
    return 1;
}

void OpenStoreMessage::Execute() {
    GameScreen* screen = ExecutingGameScreen();
    if (screen == nullptr) {
        ReportWarning(__LINE__, __FILE__, "gameScreen != nullptr",
                      "OpenStoreMessage::Execute: there is no game screen to open the store on");
        return;
    }
    // Works from the customer, owner and store name alone; the target is not consulted, so a
    // message whose target this peer could not map still opens the store.
    screen->OpenStore(customer, storeOwner, storeName, 0, 1, 1);
}

}  // namespace wf
