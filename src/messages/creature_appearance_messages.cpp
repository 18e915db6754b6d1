/*
 * Packs, reads and carries out the peer messages that change a creature's look, facing or
 * movement, and a few that change the world or an area. Marshal turns a message's fields into a
 * payload, Unmarshal fills the fields from a received packet, and Execute looks up the live
 * creature or world and applies them. Both wire steps must name the fields in the same order,
 * since the payload carries no field names. Simple kinds leave the wire work to shared field
 * helpers; those with lists, an unmapped reference or a resource name drive a payload writer or
 * reader themselves. An Execute that finds no matching creature or world returns without effect.
 */
#include "messages/creature_appearance_messages.h"

#include <atomic>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "messages/kind_execute_support.h"
#include "messages/message_wire.h"
#include "messages/plain_field_payload.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf {

namespace {

// The world's state code and delay of a scripted scene.
constexpr std::int32_t ScriptedModeStartDelay = 45;

// Reports, once per process, a creature without the animation object a
// colour step needs; the step is then skipped.
bool HasAnimationForColours(const Creature& creature) {
    if (creature.animation != nullptr) {
        return true;
    }
    // One flag serves every caller, so a report from either colour message silences the other for
    // the rest of the process. The exchange hands back the previous value, so when two threads
    // arrive together only one of them sees false and reports.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportAssertion(__LINE__, __FILE__, "animation != nullptr",
                        "a creature without animation recoloured");
    }
    return false;
}

}  // namespace

// --- CreatureAnimationMessage (kind 3) -----------------------------------------

std::vector<std::uint8_t> CreatureAnimationMessage::Marshal() {
    return MarshalTargetAndFields("CreatureAnimationMessage", targetId, TargetNeed::Required, animationId);
}

int CreatureAnimationMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("CreatureAnimationMessage", packet, TargetNeed::Required, targetId,
                                    animationId);
}

void CreatureAnimationMessage::Execute() {
    // The creature pointer below is obtained through this access object, which lives until the
    // function returns; do not keep the pointer beyond this scope. The other creature messages
    // follow the same pattern.
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    if (creature == nullptr) {
        return;
    }
    // The creature's appearance change takes the old footprint out of its
    // area's search map, builds the animation of the id and puts the new
    // footprint in (a creature in no area marks nothing).
    creature->record.animationId = animationId;
    // Neither call is given the new id, so it has to be in the record before this pair runs.
    creature->BeginAppearanceChange(1);
    creature->EndAppearanceChange(1);
    // The creature's own coordinates are passed back in, so it is placed again on the spot where
    // it already stands.
    creature->SetPosition(creature->position.x, creature->position.y, 1, 1, 0);
}

// --- SetDirectionMessage (kind 4) ----------------------------------------------

std::vector<std::uint8_t> SetDirectionMessage::Marshal() {
    return MarshalTargetAndFields("SetDirectionMessage", targetId, TargetNeed::Required, direction);
}

int SetDirectionMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetDirectionMessage", packet, TargetNeed::Required, targetId, direction);
}

void SetDirectionMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = AccessedAs<Creature>(access); creature != nullptr) {
        creature->SetDirection(direction);
    }
}

// --- CreatureNotifyMessage (kind 6) --------------------------------------------

std::vector<std::uint8_t> CreatureNotifyMessage::Marshal() {
    // The target reference is the whole payload; the message kind alone says what is asked for.
    return MarshalTargetAndFields("CreatureNotifyMessage", targetId, TargetNeed::Required);
}

int CreatureNotifyMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("CreatureNotifyMessage", packet, TargetNeed::Required, targetId);
}

void CreatureNotifyMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = AccessedAs<Creature>(access); creature != nullptr) {
        creature->HandleNotify();
    }
}

// --- DeleteWorldSlotObjectMessage (kind 7) -------------------------------------

std::vector<std::uint8_t> DeleteWorldSlotObjectMessage::Marshal() {
    // Only the slot travels. It indexes a table of the world, so no target object has to be
    // readable on this peer.
    return MarshalFields("DeleteWorldSlotObjectMessage", slot);
}

// Reads into a local first, so a refused packet leaves the message's slot as it was.
int DeleteWorldSlotObjectMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::int16_t readSlot = 0;
    if (UnmarshalFields("DeleteWorldSlotObjectMessage", packet, readSlot) != 1) {
        return 0;
    }
    // Valid slots run from 0 to MessageObjectCount - 1: -1 fails the first test, and a slot equal
    // to MessageObjectCount fails the second. The sign is tested before the cast because the cast
    // turns a negative slot into a huge unsigned one.
    if (readSlot < 0 || static_cast<std::size_t>(readSlot) >= MessageObjectCount) {
        ReportMessageProtocolError(__LINE__, __FILE__, "slot < MessageObjectCount",
                                   "DeleteWorldSlotObjectMessage",
                                   "a slot outside the world's owned slot table: refused");
        return 0;
    }
    slot = readSlot;
    return 1;
}

void DeleteWorldSlotObjectMessage::Execute() {
    World* world = ExecutingWorld();
    // The range is tested again because this kind also runs on the sending peer, where the slot
    // comes straight from the constructor and has not passed through Unmarshal.
    if (world == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= MessageObjectCount) {
        return;
    }
    // The entry stays in the table, only empty, so the other slots keep their numbers.
    world->messageObjects[static_cast<std::size_t>(slot)].reset();
}

// --- SetCreatureColorsMessage (kind 9) -----------------------------------------

std::vector<std::uint8_t> SetCreatureColorsMessage::Marshal() {
    return MarshalTargetAndFields("SetCreatureColorsMessage", targetId, TargetNeed::Required, colours, apply);
}

int SetCreatureColorsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetCreatureColorsMessage", packet, TargetNeed::Required, targetId,
                                    colours, apply);
}

void SetCreatureColorsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    if (creature == nullptr) {
        return;
    }
    // With apply at 0 the animation is not even looked at, so a creature without one is reported
    // only when the colours were meant to be shown.
    const bool show = apply != 0 && HasAnimationForColours(*creature);
    for (std::size_t place = 0; place < colours.size(); ++place) {
        // The record takes the colour whether or not it is shown, so a later
        // ReapplyCreatureColorsMessage can still bring it to the animation.
        creature->record.colours[place] = colours[place];
        if (show) {
            // The flag is combined with the place number: place 3 is sent as 3 | BaseColourFlag,
            // while the reapply message below passes a bare 3. The result is dropped on purpose,
            // so one refused place does not stop the rest.
            static_cast<void>(creature->animation->SetColour(
                static_cast<std::int32_t>(place) | BaseColourFlag, colours[place]));
        }
    }
}

// --- ReapplyCreatureColorsMessage (kind 10) ------------------------------------

std::vector<std::uint8_t> ReapplyCreatureColorsMessage::Marshal() {
    return MarshalTargetAndFields("ReapplyCreatureColorsMessage", targetId, TargetNeed::Required);
}

int ReapplyCreatureColorsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("ReapplyCreatureColorsMessage", packet, TargetNeed::Required, targetId);
}

void ReapplyCreatureColorsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    if (creature == nullptr || !HasAnimationForColours(*creature)) {
        return;
    }
    // The seven colours and the byte after them (the animation refuses the
    // eighth place it has no colour for).
    for (std::int32_t place = 0; place < 8; ++place) {
        // Read by byte offset rather than through the colours array, because place 7 lies one past
        // its seven entries. Place 0 gives the first colour and place 7 the byte that follows the
        // last one.
        const std::uint8_t colour = creature->record[offsetof(CreatureRecord, colours) + place];
        static_cast<void>(creature->animation->SetColour(place, colour));
    }
    creature->animation->ResetColourEffects();
}

// --- CreatureColorsMessage (kind 11) -------------------------------------------

CreatureColorsMessage::CreatureColorsMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    if (creature != nullptr) {
        overrides.CopyFrom(creature->currentStats.colorOverrides);
        effects.CopyFrom(creature->currentStats.colorEffects);
    }
}

// Written by hand because both lists vary in length. The layout is the target reference, then for
// each list a 32-bit byte count followed by that many packed bytes, overrides before effects.
std::vector<std::uint8_t> CreatureColorsMessage::Marshal() {
    ObjectReference target;
    // Without a readable target there is nobody to recolour, so an empty payload is returned
    // before anything is packed.
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    const std::vector<std::uint8_t> packedOverrides = overrides.PackToArray();
    const std::vector<std::uint8_t> packedEffects = effects.PackToArray();
    // The length is worked out in full beforehand, with 4 bytes for each count. If the overrides
    // pack to 20 bytes and there are no effects, it is the reference length plus 4 + 20 + 4 + 0,
    // that is 28 more.
    PayloadWriter writer("CreatureColorsMessage",
                         ObjectReferenceLength + 4 + packedOverrides.size() + 4 + packedEffects.size());
    ByteWriter& bytes = writer.Bytes();
    // The chain stops at the first write that fails. Its own value is unused, because Finish
    // settles the outcome.
    writer.WriteReference(target) && bytes.WriteU32(static_cast<std::uint32_t>(packedOverrides.size())) &&
        bytes.WriteBytes(packedOverrides.data(), packedOverrides.size()) &&
        bytes.WriteU32(static_cast<std::uint32_t>(packedEffects.size())) &&
        bytes.WriteBytes(packedEffects.data(), packedEffects.size());
    return writer.Finish();
}

// Everything is read into locals, and the message changes only after Finish has accepted the
// packet. A packet refused halfway therefore leaves the old target and lists untouched.
int CreatureColorsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("CreatureColorsMessage", packet);
    std::int32_t target = NoObjectId;
    // Each count must be whole entries within the bytes left before a byte
    // of it is copied.
    const auto readPacked = [&reader](std::size_t entryLength, std::vector<std::uint8_t>& out) {
        std::uint32_t length = 0;
        if (!reader.Bytes().ReadU32(length)) {
            return false;
        }
        // A count of 0 passes and means an empty list. If entries were 8 bytes long, a count of 20
        // would be refused for its remainder of 4, and a count of 24 with 16 bytes left for
        // running past the end. Testing before the resize also keeps a huge count from allocating
        // memory.
        if (length % entryLength != 0 || length > reader.Bytes().Remaining()) {
            reader.Refuse("a colour list's byte count that is not whole entries within the bytes left");
            return false;
        }
        out.resize(length);
        return reader.Bytes().ReadBytes(out.data(), out.size());
    };
    std::vector<std::uint8_t> packedOverrides;
    std::vector<std::uint8_t> packedEffects;
    // Must follow the order in which Marshal writes. A failed step skips the later ones, and
    // Finish below then decides whether the packet counts.
    ReadTarget(reader, TargetNeed::Required, target) &&
        readPacked(ColorOverrideList::OverrideLength, packedOverrides) &&
        readPacked(ColorEffectList::EffectLength, packedEffects);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    // Emptied first, so that entries this message already held do not remain beside the received
    // ones.
    overrides.DeleteAll();
    effects.DeleteAll();
    overrides.UnpackFromArray(packedOverrides);
    effects.UnpackFromArray(packedEffects);
    return 1;
}

void CreatureColorsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    if (creature == nullptr) {
        return;
    }
    overrides.ApplyToCreature(*creature);
    effects.ApplyToCreature(*creature);
}

// --- CutsceneModeMessage (kind 15) ---------------------------------------------

std::vector<std::uint8_t> CutsceneModeMessage::Marshal() {
    return MarshalTargetAndFields("CutsceneModeMessage", targetId, TargetNeed::Optional, value);
}

int CutsceneModeMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("CutsceneModeMessage", packet);
    // The reference names the sender's actor; the scene is the world's, so
    // it is not mapped.
    ObjectReference actor;
    std::uint8_t readValue = 0;
    // The reference is read although it is not used, because the value byte comes after it in the
    // payload.
    reader.ReadReference(actor) && reader.Bytes().ReadU8(readValue);
    if (reader.Finish() != 1) {
        return 0;
    }
    value = readValue;
    return 1;
}

// Zero ends the scene and any other value starts it, not only 1. The world's part is done even
// when there is no game screen; the steps that need one are skipped.
void CutsceneModeMessage::Execute() {
    World* world = ExecutingWorld();
    if (world == nullptr) {
        return;
    }
    GameScreen* screen = ExecutingGameScreen();
    // Worked out once before anything changes. The start branch uses it to reset input only on a
    // screen already showing, and to decide at the end whether to switch to it.
    const bool screenActive = screen != nullptr && theApp->activeScreen.Get() == screen;
    if (value == 0) {
        // The start branch puts the world into this state code, so only that code is taken back; a
        // world in some other state keeps it.
        if (world->GetWorldState()->code == WorldStateCode::GameOver) {
            world->GetWorldState()->Set(WorldStateCode::None);
        }
        world->scriptedMode = 0;
        world->scriptsSuspended = 0;
        if (screen != nullptr) {
            screen->holdCountdownB = GameScreen::ScriptedModeEnded;
        }
        return;
    }
    // The conditions are tested in order, so SetPauseState is called only on a paused screen and
    // only by the host or in single player. A return of 0 is reported, but the scene starts all
    // the same.
    if (screen != nullptr && screen->pauseByte == 1 && IsHostOrSinglePlayer() &&
        screen->SetPauseState(0, 1, 0) == 0) {
        ReportAssertion(__LINE__, __FILE__, "SetPauseState(0, 1, 0)", "the pause could not be lifted");
    }
    if (screenActive) {
        screen->ResetInputState();
    }
    world->GetWorldState()->Set(WorldStateCode::GameOver);
    world->scriptsSuspended = 1;
    world->scriptedMode = 1;
    world->scriptedModeDelay = ScriptedModeStartDelay;
    if (theApp->cursor != nullptr) {
        theApp->cursor->SetKind(0, 0, -1);
    }
    world->cursorState = 4;
    if (Area* area = world->GetCurrentArea(); area != nullptr) {
        area->scrollEdge.store(0);
    }
    // Comes last, so the world is already in scripted mode when the game screen takes over. If no
    // screen is active, there is nothing to switch from and the step is skipped.
    if (screen != nullptr && !screenActive) {
        if (ScreenBase* active = theApp->activeScreen.Get(); active != nullptr) {
            active->SwitchTo(*screen);
        }
    }
}

// --- StopMovingMessage (kind 20) -----------------------------------------------

std::vector<std::uint8_t> StopMovingMessage::Marshal() {
    return MarshalTargetAndFields("StopMovingMessage", targetId, TargetNeed::Required);
}

int StopMovingMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("StopMovingMessage", packet, TargetNeed::Required, targetId);
}

void StopMovingMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = AccessedAs<Creature>(access);
    if (creature == nullptr) {
        return;
    }
    creature->StopMoving();
    creature->ClearMoveTarget();
    // Only a creature in its walk sequence is given the stopping one; a creature playing another
    // sequence is not interrupted.
    if (creature->currentSequence == WalkSequence) {
        creature->SetAnimationSequence(StopWalkingSequence);
    }
    // The sequence is marked in single player, or on the peer that owns the creature, whether or
    // not it was walking. Elsewhere the flag is left as it is.
    if (theApp->isMultiplayer.load() == 0 ||
        creature->ownerPeerId == static_cast<std::int32_t>(theApp->localPlayerId.load())) {
        creature->sequenceDirty = true;
    }
}

// --- RefreshAreaAnimationsMessage (kind 119) -----------------------------------

std::vector<std::uint8_t> RefreshAreaAnimationsMessage::Marshal() {
    // The payload is just the area name in its fixed length; the target does not travel.
    PayloadWriter writer("RefreshAreaAnimationsMessage", ResourceNameLength);
    writer.WriteResourceName(areaName);
    return writer.Finish();
}

int RefreshAreaAnimationsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("RefreshAreaAnimationsMessage", packet);
    // Held in a local until Finish accepts the packet, so a refused one does not replace the
    // stored name.
    ResourceName name;
    reader.ReadResourceName(name);
    if (reader.Finish() != 1) {
        return 0;
    }
    areaName = name;
    return 1;
}

void RefreshAreaAnimationsMessage::Execute() {
    World* world = ExecutingWorld();
    if (world == nullptr || areaName.IsEmpty()) {
        return;
    }
    // The area is looked up by name in this peer's own world; if it is not found here, the message
    // does nothing.
    if (Area* area = world->FindArea(areaName.ToString()); area != nullptr) {
        area->RefreshAnimatedObjects();
    }
}

}  // namespace wf
