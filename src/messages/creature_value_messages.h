#pragma once
// Messages of creature state values.
#include <cstdint>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

// Sets an object's trigger base value.
class SetTriggerBaseValueMessage final
    : public ProvisionalKindMessage<64, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int32_t value = 0;
};

// Sets a creature's action value.
class CreatureActionValueMessage final
    : public ProvisionalKindMessage<65, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int32_t value = 0;
    std::uint8_t flag = 0;
};

// Makes a creature a source of vision or not.
class SetVisionSourceMessage final : public ProvisionalKindMessage<66, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's visual overlay.
class SetVisualOverlayMessage final
    : public ProvisionalKindMessage<67, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Gives a creature a named resource.
class CreatureNamedResourceMessage final : public ProvisionalKindMessage<83, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Gives a creature a named resource with a mode: the visual effect handed
// over to the followed creature (CreatureVisualEffectMessage).
class CreatureNamedModeMessage final : public ProvisionalKindMessage<84, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // ---- The members the visual effects fill.
    // Addressed to the followed creature; the effect object names itself.
    CreatureNamedModeMessage(std::int32_t creatureId, std::int32_t effectObjectId, const ResourceName& name,
                             std::uint8_t nameOrigin)
        : ProvisionalKindMessage(effectObjectId, creatureId),
          effectId(effectObjectId),
          effectName(name),
          origin(nameOrigin) {}

    std::int32_t effectId = NoObjectId;
    ResourceName effectName;
    // 1: the name of a type-1019 resource, 2: of an image set.
    std::uint8_t origin = 0;
    // ---- End of the visual effects' members.
};
using CreatureVisualEffectMessage = CreatureNamedModeMessage;

// Carries an 8-character name of a creature to the other peers.
class NameMessage87 final : public ProvisionalKindMessage<87, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's effect mode.
class CreatureEffectModeMessage final
    : public ProvisionalKindMessage<108, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets one indexed value of a creature.
class SetIndexedValueMessage final : public ProvisionalKindMessage<112, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    std::int32_t value = 0;
    std::uint8_t index = 0;
};

// Expires a creature's effects within a window of ticks.
class ExpireEffectsMessage final : public ProvisionalKindMessage<113, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Carries a creature's list of flagged entries to the other peers.
class FlaggedEntryListMessage final : public ProvisionalKindMessage<114, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Carries an 8-character name of a creature to the other peers.
class NameMessage115 final : public ProvisionalKindMessage<115, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Carries an 8-character name of a creature to the other peers.
class NameMessage117 final : public ProvisionalKindMessage<117, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Carries an 8-character name of a creature to the other peers.
class NameMessage118 final : public ProvisionalKindMessage<118, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets a creature's flag byte.
class SetCreatureFlagByteMessage final : public ProvisionalKindMessage<121, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
