#pragma once
// Messages of creature state values: one piece of a creature's state from
// the peer that changed it to the other peers (or to its owner). Each
// Execute takes the target for writing and acts only on a creature.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "messages/target_value_message.h"
#include "scriptable/derived_stats_lists.h"

namespace wf {

class Creature;

// A kind that carries an 8-character name of a creature: the target's
// reference (optional: it travels as none when it cannot be read and is
// read as NoObjectId when not mapped), the name with an 8-bit count (at most
// 8 characters; a longer one refuses the packet).
template <std::uint8_t Kind, MessageRouting KindRouting>
class CreatureNameMessage : public KindMessage<Kind, KindRouting> {
public:
    using KindMessage<Kind, KindRouting>::KindMessage;
    CreatureNameMessage(const ResourceName& resourceName, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage<Kind, KindRouting>(sourceId, targetId), name(resourceName) {}

    std::vector<std::uint8_t> Marshal() override {
        return MarshalTargetPayload(
            GetMessageKindName(Kind), this->targetId, TargetNeed::Optional, ResourceNameText8Length(name),
            [this](PayloadWriter& writer) { return writer.WriteResourceNameText8(name); });
    }
    int Unmarshal(std::span<const std::uint8_t> packet) override {
        ResourceName read;
        if (UnmarshalTargetPayload(
                GetMessageKindName(Kind), packet, TargetNeed::Optional, this->targetId,
                [&read](PayloadReader& reader) { return reader.ReadResourceNameText8(read); }) != 1) {
            return 0;
        }
        name = read;
        return 1;
    }
    void Execute() override;

    ResourceName name;

private:
    // The kind's change of the creature.
    void Apply(Creature& creature);
};

// Sets an object's trigger base value to the low byte of `value`.
class SetTriggerBaseValueMessage final
    : public TargetValueMessage<64, MessageRouting::LocalAndPeersIfOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Hands a creature a script action's value.
// Payload: the target's reference (required), the value (i32), the flag.
class CreatureActionValueMessage final : public KindMessage<65, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t value = 0;
    std::uint8_t flag = 0;
};

// Makes a creature placed in an area a vision source (`value` non-zero) or
// takes it out of its area's viewers.
class SetVisionSourceMessage final
    : public TargetValueMessage<66, MessageRouting::LocalAndPeersIfOwner, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Switches one of a creature's visual overlays (index 0..9; index 9 is
// overlay 2 with another state bit).
// Payload: the target's reference (required), the index, the value.
class SetVisualOverlayMessage final : public KindMessage<67, MessageRouting::LocalAndPeersIfOwner> {
public:
    // The state bits of the active statistics that overlays 2 and 9 mirror.
    static constexpr std::uint32_t OverlayTwoStateBit = 0x10;
    static constexpr std::uint32_t OverlayNineStateBit = 0x400000;

    using KindMessage::KindMessage;
    SetVisualOverlayMessage(std::int32_t sourceId, std::int32_t targetId, std::uint8_t overlayIndex,
                            std::uint8_t overlayValue)
        : KindMessage(sourceId, targetId), index(overlayIndex), value(overlayValue) {}
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t index = 0;
    std::uint8_t value = 0;
};

// Gives a creature a named resource.
class CreatureNamedResourceMessage final : public CreatureNameMessage<83, MessageRouting::PeersIfOwner> {
public:
    using CreatureNameMessage::CreatureNameMessage;
};

// Gives a creature a named resource with a mode: the visual effect handed
// over to the followed creature (CreatureVisualEffectMessage). The builder
// hands the effect over on its own peer; the message repeats it on the
// others.
// Payload: the target's reference (optional), the name's count, the mode,
// the name's characters (at most 8).
class CreatureNamedModeMessage final : public KindMessage<84, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;

    // ---- The members the visual effects fill.
    // Addressed to the followed creature; the effect object names itself.
    CreatureNamedModeMessage(std::int32_t creatureId, std::int32_t effectObjectId, const ResourceName& name,
                             std::uint8_t nameOrigin)
        : KindMessage(effectObjectId, creatureId),
          effectId(effectObjectId),
          effectName(name),
          origin(nameOrigin) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t effectId = NoObjectId;
    ResourceName effectName;
    // 1: the name of a type-1019 resource, 2: of an image set.
    std::uint8_t origin = 0;
    // ---- End of the visual effects' members.
};
using CreatureVisualEffectMessage = CreatureNamedModeMessage;

// Gives a creature a script of its own beside its script levels (the old
// one is deleted).
class NameMessage87 final : public CreatureNameMessage<87, MessageRouting::PeersIfOwner> {
public:
    using CreatureNameMessage::CreatureNameMessage;
};

// Sets a creature's effect mode (`value`).
class CreatureEffectModeMessage final
    : public TargetValueMessage<108, MessageRouting::LocalAndPeersIfOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Sets one indexed value of a creature (index 1..99; others change nothing).
// Payload: the target's reference (required), the index (u8), the value (i32).
class SetIndexedValueMessage final : public KindMessage<112, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t value = 0;
    std::uint8_t index = 0;
};

// Takes out a creature's effects that expire within `value` ticks.
class ExpireEffectsMessage final : public TargetValueMessage<113, MessageRouting::ToOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Carries a creature's list of flagged entries to the other peers.
// Payload: the target's reference (required), the byte count N (u32, a
// multiple of 14 that fits the bytes left, else the packet is refused), the
// entries (14 bytes each).
class FlaggedEntryListMessage final : public KindMessage<114, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    // A copy of the creature's list (none: an empty list).
    FlaggedEntryListMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    FlaggedEntryList entries;
};

// A resource name the creature keeps.
class NameMessage115 final : public CreatureNameMessage<115, MessageRouting::PeersIfOwner> {
public:
    using CreatureNameMessage::CreatureNameMessage;
};

// The first of the two names an effect kind stores into a creature.
class NameMessage117 final : public CreatureNameMessage<117, MessageRouting::PeersOnly> {
public:
    using CreatureNameMessage::CreatureNameMessage;
};

// The second of the two names an effect kind stores into a creature.
class NameMessage118 final : public CreatureNameMessage<118, MessageRouting::PeersIfOwner> {
public:
    using CreatureNameMessage::CreatureNameMessage;
};

// Sets a creature's flag byte (`value`).
class SetCreatureFlagByteMessage final
    : public TargetValueMessage<121, MessageRouting::PeersIfOwner, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

}  // namespace wf
