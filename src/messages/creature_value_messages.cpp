// The wire forms and executions of the creature state value messages.
#include "messages/creature_value_messages.h"

#include "area/area.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "resources/rules_query_support.h"

namespace wf {

namespace {

// The creature the message acts on, held by the access; null for another
// kind of object or none.
Creature* CreatureOf(const ObjectWriteAccess& access) {
    // The object is fetched only from an access that succeeded; a failed one passes null on, so
    // callers test a single pointer for a missing object and for one of another kind alike.
    return rules::AsCreature(access.Ok() ? access.Object() : nullptr);
}

// Rewinds the sprite so that an overlay being switched on starts its animation from the first
// frame. `overlay` is the array position already mapped from the message index, so index 9 never
// arrives here as 9.
void ResetOverlaySprite(Creature& creature, std::size_t overlay) {
    creature.overlaySprites[overlay].SetSequence(0);
    creature.overlaySprites[overlay].SetFrame(0);
}

// Works through a reference into the active statistics and leaves the other bits alone: stateFlags
// 0x400010 with bit 0x10 switched off becomes 0x400000.
void SetStateBit(Creature& creature, std::uint32_t bit, bool on) {
    std::uint32_t& state = creature.GetActiveStats().stateFlags;
    state = on ? state | bit : state & ~bit;
}

// The indices whose value feeds the creature's computed values.
bool FeedsComputedValues(std::uint8_t index) {
    // Both ends of the range count: 26 and 31 are true, 25 and 32 are false.
    // SetIndexedValueMessage recomputes only for these indices, so another index that computed
    // values come to depend on must be added here, or they go stale.
    return index == 18 || (index >= 26 && index <= 31);
}

}  // namespace

// --- The name kinds (83, 87, 115, 117, 118) ----------------------------------------

template <std::uint8_t Kind, MessageRouting KindRouting>
void CreatureNameMessage<Kind, KindRouting>::Execute() {
    // Shared by the five name kinds; only Apply differs. The access is a local that outlives the
    // call, so the creature stays held for writing until Apply has returned.
    ObjectWriteAccess access(this->targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        Apply(*creature);
    }
}

// Apply has no general definition, so each kind needs its own specialisation, placed ahead of the
// explicit instantiations below. A kind instantiated without one would fail to link.
template <>
void CreatureNameMessage<83, MessageRouting::PeersIfOwner>::Apply(Creature& creature) {
    creature.ApplyNamedResource(name);
}

template <>
void CreatureNameMessage<87, MessageRouting::PeersIfOwner>::Apply(Creature& creature) {
    // The script is loaded while still a local, so the creature keeps its former script until Load
    // has returned; the move assignment then replaces it.
    auto script = std::make_unique<Script>();
    script->Load(name, false);
    creature.extraScript = std::move(script);
}

template <>
void CreatureNameMessage<115, MessageRouting::PeersIfOwner>::Apply(Creature& creature) {
    creature.keptResourceName = name;
}

// The routing is part of the class's identity. Kind 117 is PeersOnly where the other four are
// PeersIfOwner, and a specialisation with the wrong routing would belong to a different class.
template <>
void CreatureNameMessage<117, MessageRouting::PeersOnly>::Apply(Creature& creature) {
    creature.effectNameFirst = name;
}

template <>
void CreatureNameMessage<118, MessageRouting::PeersIfOwner>::Apply(Creature& creature) {
    creature.effectNameSecond = name;
}

// Execute is defined in this source file and not in the header, so these instantiations provide
// its code to every other file that uses the kinds. A new name kind needs a line here as well as
// its Apply.
template class CreatureNameMessage<83, MessageRouting::PeersIfOwner>;
template class CreatureNameMessage<87, MessageRouting::PeersIfOwner>;
template class CreatureNameMessage<115, MessageRouting::PeersIfOwner>;
template class CreatureNameMessage<117, MessageRouting::PeersOnly>;
template class CreatureNameMessage<118, MessageRouting::PeersIfOwner>;

// --- SetTriggerBaseValueMessage (64) ----------------------------------------------

void SetTriggerBaseValueMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        // Higher bits are dropped, not clamped: 0x1FF stores 255, 256 stores 0 and -1 stores 255.
        creature->reactionBase = static_cast<std::uint8_t>(value & 0xFF);
    }
}

// --- CreatureActionValueMessage (65) ----------------------------------------------

std::vector<std::uint8_t> CreatureActionValueMessage::Marshal() {
    // The 5 is the size of what the lambda writes, 4 bytes of value and 1 of flag. It has to
    // change together with the writes, and Unmarshal must read in the same order.
    return MarshalTargetPayload("CreatureActionValueMessage", targetId, TargetNeed::Required, 5,
                                [this](PayloadWriter& writer) {
                                    return writer.Bytes().WriteS32(value) && writer.Bytes().WriteU8(flag);
                                });
}

int CreatureActionValueMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // The fields are read into locals first, so a refused or short packet leaves `value` and
    // `flag` as they were.
    std::int32_t readValue = 0;
    std::uint8_t readFlag = 0;
    if (UnmarshalTargetPayload(
            "CreatureActionValueMessage", packet, TargetNeed::Required, targetId, [&](PayloadReader& reader) {
                return reader.Bytes().ReadS32(readValue) && reader.Bytes().ReadU8(readFlag);
            }) != 1) {
        return 0;
    }
    value = readValue;
    flag = readFlag;
    return 1;
}

void CreatureActionValueMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->ApplyActionValue(value, flag);
    }
}

// --- SetVisionSourceMessage (66) --------------------------------------------------

void SetVisionSourceMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = CreatureOf(access);
    // The placement test also guards the use of creature->area below: a creature that stands in no
    // area has no visibility map to change.
    if (creature == nullptr || creature->IsPlaced() == 0) {
        return;
    }
    VisibilityMap& map = creature->area->visibilityMap;
    // The shift divides the range by 32, and the cap comes before the narrowing to 8 bits. A range
    // of 448 gives 14; 10000 gives 312, which is capped to 255 and would otherwise wrap to 56.
    const auto radius = static_cast<std::uint8_t>(std::min(creature->GetVisualRange32() >> 5, 255));
    if (value != 0) {
        static_cast<void>(
            map.AddViewer(creature->position, creature->id, creature->GetVisionTemplate(), radius));
        // Records the point the viewer was added at. The removing branch leaves this field
        // unchanged.
        creature->lastVisionPoint = creature->position;
    } else {
        map.RemoveViewer(creature->position, creature->id, creature->GetVisionTemplate(), radius, 1);
    }
}

// --- SetVisualOverlayMessage (67) -------------------------------------------------

std::vector<std::uint8_t> SetVisualOverlayMessage::Marshal() {
    // Two payload bytes, index before value. The index is not range-checked on either side of the
    // wire; Execute does that.
    return MarshalTargetPayload("SetVisualOverlayMessage", targetId, TargetNeed::Required, 2,
                                [this](PayloadWriter& writer) {
                                    return writer.Bytes().WriteU8(index) && writer.Bytes().WriteU8(value);
                                });
}

int SetVisualOverlayMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::uint8_t readIndex = 0;
    std::uint8_t readValue = 0;
    if (UnmarshalTargetPayload(
            "SetVisualOverlayMessage", packet, TargetNeed::Required, targetId, [&](PayloadReader& reader) {
                return reader.Bytes().ReadU8(readIndex) && reader.Bytes().ReadU8(readValue);
            }) != 1) {
        return 0;
    }
    index = readIndex;
    value = readValue;
    return 1;
}

void SetVisualOverlayMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = CreatureOf(access);
    // The index is a raw byte from the message, so 10 to 255 must be turned away before it selects
    // an element of the overlay arrays.
    if (creature == nullptr || index > 9) {
        return;
    }
    const bool on = value != 0;
    // Index 9 is overlay 2 with its own state bit.
    const std::size_t overlay = index == 9 ? 2 : index;
    // Must be read before the flag is overwritten below. It keeps a repeated "on" from restarting
    // an animation that is already running.
    const bool wasOff = !creature->overlayFlags[overlay];
    // Chosen by the message index, not the mapped overlay: 1, 7 and 8 rewind the sprite, 4, 5 and
    // 6 also stop the sound, and 0, 2, 3 and 9 do neither.
    switch (index) {
        case 1:
        case 7:
        case 8:
            if (wasOff) {
                ResetOverlaySprite(*creature, overlay);
            }
            break;
        case 4:
        case 5:
        case 6:
            if (wasOff) {
                ResetOverlaySprite(*creature, overlay);
                // The creature has a single overlaySound for these overlays, so whatever it is
                // playing is stopped before the new overlay shows.
                creature->overlaySound.Stop();
            }
            break;
        default:
            break;
    }
    creature->overlayFlags[overlay] = on;
    // The flag is already stored when the follow-up runs. Indices 2 and 9 share overlayFlags[2]
    // but not the state bit: index 9 with value 1 sets that flag and 0x400000 and leaves 0x10
    // alone. OnOverlayZeroSet runs on each "on", even if the overlay was on before.
    if (index == 0 && on) {
        creature->OnOverlayZeroSet();
    } else if (index == 2) {
        SetStateBit(*creature, OverlayTwoStateBit, on);
    } else if (index == 9) {
        SetStateBit(*creature, OverlayNineStateBit, on);
    }
}

// --- CreatureNamedModeMessage (84) ------------------------------------------------

std::vector<std::uint8_t> CreatureNamedModeMessage::Marshal() {
    const std::string_view name = effectName.View();
    // The 2 covers the count byte and the origin byte, which both precede the characters; a name
    // of 5 characters therefore makes 7 bytes. effectId is not written, so a receiver does not
    // learn it from the payload.
    return MarshalTargetPayload("CreatureNamedModeMessage", targetId, TargetNeed::Optional, 2 + name.size(),
                                [&](PayloadWriter& writer) {
                                    ByteWriter& bytes = writer.Bytes();
                                    return bytes.WriteU8(static_cast<std::uint8_t>(name.size())) &&
                                           bytes.WriteU8(origin) &&
                                           bytes.WriteBytes(name.data(), name.size());
                                });
}

int CreatureNamedModeMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    ResourceName readName;
    std::uint8_t readMode = 0;
    if (UnmarshalTargetPayload("CreatureNamedModeMessage", packet, TargetNeed::Optional, targetId,
                               [&](PayloadReader& reader) {
                                   ByteReader& bytes = reader.Bytes();
                                   std::uint8_t count = 0;
                                   // The two fixed bytes come first, as Marshal wrote them; only
                                   // then is the count compared with what is left.
                                   if (!bytes.ReadU8(count) || !bytes.ReadU8(readMode)) {
                                       return false;
                                   }
                                   // Both limits are tested before the span is taken: a count of 9
                                   // is too long for a name, and a count of 6 with 4 bytes left
                                   // would run past the packet.
                                   if (count > ResourceNameLength || count > bytes.Remaining()) {
                                       reader.Refuse("a name longer than 8 characters or the bytes left");
                                       return false;
                                   }
                                   const auto characters = bytes.ReadSpan(count);
                                   const std::string text(characters.begin(), characters.end());
                                   // The characters come from another peer, so they are checked as
                                   // a resource name before one is made of them; a failure refuses
                                   // the whole packet.
                                   if (!IsSafeWireResourceName(text)) {
                                       reader.Refuse("a resource name that could not name a resource");
                                       return false;
                                   }
                                   readName.Assign(text);
                                   return true;
                               }) != 1) {
        return 0;
    }
    // Reached only when the complete payload was accepted, so name and origin change together or
    // not at all.
    effectName = readName;
    origin = readMode;
    return 1;
}

void CreatureNamedModeMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->ApplyNamedMode(effectName, origin);
    }
}

// --- CreatureEffectModeMessage (108) ----------------------------------------------

void CreatureEffectModeMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->SetEffectMode(value);
    }
}

// --- SetIndexedValueMessage (112) -------------------------------------------------

std::vector<std::uint8_t> SetIndexedValueMessage::Marshal() {
    // One byte of index, then four of value: 5 in total. The member order in the class is the
    // reverse and does not matter to the wire.
    return MarshalTargetPayload("SetIndexedValueMessage", targetId, TargetNeed::Required, 5,
                                [this](PayloadWriter& writer) {
                                    return writer.Bytes().WriteU8(index) && writer.Bytes().WriteS32(value);
                                });
}

int SetIndexedValueMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    std::uint8_t readIndex = 0;
    std::int32_t readValue = 0;
    if (UnmarshalTargetPayload(
            "SetIndexedValueMessage", packet, TargetNeed::Required, targetId, [&](PayloadReader& reader) {
                return reader.Bytes().ReadU8(readIndex) && reader.Bytes().ReadS32(readValue);
            }) != 1) {
        return 0;
    }
    index = readIndex;
    value = readValue;
    return 1;
}

void SetIndexedValueMessage::Execute() {
    ObjectWriteAccess access(targetId);
    Creature* creature = CreatureOf(access);
    // Index 0 is rejected although the array has that element; the upper bound follows the array's
    // size. An out-of-range index is dropped silently, since Unmarshal accepts any byte.
    if (creature == nullptr || index < 1 || index >= creature->indexedValues.size()) {
        return;
    }
    // Stored before the recomputation, which has to see the new value. Index 30 stores and
    // recomputes; index 40 only stores.
    creature->indexedValues[index] = value;
    if (FeedsComputedValues(index)) {
        creature->RecomputeIndexedValues();
    }
}

// --- ExpireEffectsMessage (113) ---------------------------------------------------

void ExpireEffectsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        // Both lists get the same limit. restoredStat is set after both have been gone through,
        // whether or not an effect was removed.
        creature->GetEquippedEffects().RemoveExpired(*creature, value);
        creature->GetTimedEffects().RemoveExpired(*creature, value);
        creature->restoredStat = Creature::RestoredStatValue;
    }
}

// --- FlaggedEntryListMessage (114) ------------------------------------------------

FlaggedEntryListMessage::FlaggedEntryListMessage(Creature* creature, std::int32_t sourceId,
                                                 std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    if (creature != nullptr) {
        // Taken from the active statistics, the same list that Execute writes on the receiving
        // side.
        entries.CopyFrom(creature->GetActiveStats().flaggedEntries);
    }
}

std::vector<std::uint8_t> FlaggedEntryListMessage::Marshal() {
    // Packed ahead of the call because the packed size is part of the payload length: 3 entries of
    // 14 bytes give 42, plus 4 for the count, so 46.
    const std::vector<std::uint8_t> packed = entries.PackToArray();
    return MarshalTargetPayload(
        "FlaggedEntryListMessage", targetId, TargetNeed::Required, 4 + packed.size(),
        [&packed](PayloadWriter& writer) {
            return writer.Bytes().WriteU32(static_cast<std::uint32_t>(packed.size())) &&
                   writer.Bytes().WriteBytes(packed.data(), packed.size());
        });
}

int FlaggedEntryListMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // Entries are unpacked into a separate list, so a packet that fails halfway does not leave
    // `entries` partly filled.
    FlaggedEntryList read;
    if (UnmarshalTargetPayload(
            "FlaggedEntryListMessage", packet, TargetNeed::Required, targetId,
            [&read](PayloadReader& reader) {
                ByteReader& bytes = reader.Bytes();
                std::uint32_t byteCount = 0;
                if (!bytes.ReadU32(byteCount)) {
                    return false;
                }
                // Checked before anything is made of it.
                if (byteCount > bytes.Remaining() || byteCount % FlaggedEntry::WireSize != 0) {
                    reader.Refuse("an entry byte count that is not whole entries of the bytes left");
                    return false;
                }
                // The unpacking can still fail, and its result then refuses the packet like the
                // checks above.
                return read.UnpackFromArray(bytes.ReadSpan(byteCount));
            }) != 1) {
        return 0;
    }
    entries.CopyFrom(read);
    return 1;
}

void FlaggedEntryListMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->GetActiveStats().flaggedEntries.CopyFrom(entries);
    }
}

// --- SetCreatureFlagByteMessage (121) ---------------------------------------------

void SetCreatureFlagByteMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (Creature* creature = CreatureOf(access); creature != nullptr) {
        creature->peerFlagByte = value;
    }
}

}  // namespace wf
