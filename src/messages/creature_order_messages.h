#pragma once
// Messages of creature orders, effects and area objects: a target reference
// followed by at most one small value. Each Execute takes the target for
// writing, acts only on the kind of object it is for, and releases it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "messages/target_value_message.h"

namespace wf {

class AreaObject;

// Sets a creature's animation sequence (`value`: the sequence code) and
// marks the creature's state to be sent again on its owner.
class SetAnimationSequenceMessage final
    : public TargetValueMessage<50, MessageRouting::ToOwner, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Repeats an effect of opcode 13 on the other peers (`value`: the effect's
// second parameter).
class ApplyEffect13Message final : public TargetValueMessage<54, MessageRouting::PeersIfOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Repeats an effect of opcode 43 (`value` 0) or 134 (`value` 1) on the other
// peers.
class ApplyEffect43Or134Message final
    : public TargetValueMessage<56, MessageRouting::PeersIfOwner, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Marks a creature as a member of a group.
class SetGroupMarkMessage final : public TargetOnlyMessage<58, MessageRouting::ToOwner> {
public:
    using TargetOnlyMessage::TargetOnlyMessage;
    void Execute() override;
};

// Stops a creature (or clears a scriptable object's actions) on the other
// peers.
class StopCreatureMessage final : public TargetOnlyMessage<60, MessageRouting::PeersIfOwner> {
public:
    using TargetOnlyMessage::TargetOnlyMessage;
    // The message for the object (both ids its own), which it stops at once
    // here: the sender's copy never waits for the message.
    explicit StopCreatureMessage(AreaObject& object);
    void Execute() override;
    // What executing the message does to the object.
    static void StopObject(AreaObject& object);
};

// Clears a creature's group mark.
class ClearGroupMarkMessage final : public TargetOnlyMessage<61, MessageRouting::ToOwner> {
public:
    using TargetOnlyMessage::TargetOnlyMessage;
    void Execute() override;
};

// Opens the section screen by name on the other peers. The target is
// optional (it travels as none and is not used).
// Payload: the target's reference, the name with an 8-bit count (at most 8
// characters; a longer one refuses the packet).
class OpenSectionScreenMessage final : public KindMessage<74, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    OpenSectionScreenMessage(std::int32_t sourceId, std::int32_t targetId, const ResourceName& name)
        : KindMessage(sourceId, targetId), screenName(name) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName screenName;
};

// ---- The messages of creature spawners and area animations. Each is taken
// only from the object's owner or the host.
// Sets a creature spawner's `active` (the activate and deactivate actions).
// Payload: the target's reference, the state as one byte.
class SetSpawnerStateMessage final : public KindMessage<75, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetSpawnerStateMessage(std::int32_t spawnerId, std::int32_t senderId, std::uint16_t activeValue)
        : KindMessage(senderId, spawnerId), active(activeValue) {}
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint16_t active = 0;
};

// Makes a creature spawner spawn at a point (the acting object's).
// Payload: the target's reference, x and y (i32 each).
class TriggerSpawnerMessage final : public KindMessage<76, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    TriggerSpawnerMessage(std::int32_t spawnerId, std::int32_t senderId, std::int32_t x, std::int32_t y)
        : KindMessage(senderId, spawnerId), pointX(x), pointY(y) {}
    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t pointX = 0;
    std::int32_t pointY = 0;
};

// Stops (`value` 0) or resumes (any other value) an area animation.
class SetAnimationFlagMessage final
    : public TargetValueMessage<77, MessageRouting::LocalAndPeersIfOwner, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};
// ---- End of the spawner and animation messages.

// Prepares a party member for a rest (`value`: the rest value).
class RestMemberMessage final : public TargetValueMessage<98, MessageRouting::LocalAndPeers, std::uint8_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

}  // namespace wf
