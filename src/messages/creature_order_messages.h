#pragma once
// Messages of creature orders, effects and area objects.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Sets a creature's animation sequence.
class SetAnimationSequenceMessage final : public ProvisionalKindMessage<50, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats an effect's change of a creature on the other peers.
class ApplyEffect13Message final : public ProvisionalKindMessage<54, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Repeats an effect's change of a creature on the other peers.
class ApplyEffect43Or134Message final : public ProvisionalKindMessage<56, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Marks a creature as a member of a group.
class SetGroupMarkMessage final : public ProvisionalKindMessage<58, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Stops a creature on the other peers.
class StopCreatureMessage final : public ProvisionalKindMessage<60, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Clears a creature's group mark.
class ClearGroupMarkMessage final : public ProvisionalKindMessage<61, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Opens a section screen on the other peers.
class OpenSectionScreenMessage final : public ProvisionalKindMessage<74, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// ---- The messages of creature spawners and area animations.
// Sets a creature spawner's `active` (the activate and deactivate actions).
class SetSpawnerStateMessage final : public ProvisionalKindMessage<75, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    SetSpawnerStateMessage(std::int32_t spawnerId, std::int32_t senderId, std::uint16_t activeValue)
        : ProvisionalKindMessage(senderId, spawnerId), active(activeValue) {}
    void Execute() override;

    std::uint16_t active = 0;
};

// Makes a creature spawner spawn at a point (the acting object's).
class TriggerSpawnerMessage final : public ProvisionalKindMessage<76, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    TriggerSpawnerMessage(std::int32_t spawnerId, std::int32_t senderId, std::int32_t x, std::int32_t y)
        : ProvisionalKindMessage(senderId, spawnerId), pointX(x), pointY(y) {}
    void Execute() override;

    std::int32_t pointX = 0;
    std::int32_t pointY = 0;
};

// Stops (value 0) or resumes (any other value) an area animation.
class SetAnimationFlagMessage final
    : public ProvisionalKindMessage<77, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    void Execute() override;

    std::uint8_t value = 0;
};
// ---- End of the spawner and animation messages.

// Rests a party member.
class RestMemberMessage final : public ProvisionalKindMessage<98, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
