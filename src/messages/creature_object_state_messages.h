#pragma once
// Messages of the states of creatures and other objects: a flag, a counter,
// a name, a facing, a companion membership, a request to run scripts, an
// on/off switch, or a call into the creature class. Each takes its target
// for writing and changes it only when the target is of the kind it is for.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

// Refreshes a creature on its owner.
class RefreshCreatureMessage final : public KindMessage<29, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Plays a creature's reaction of a code. Only a flag of 1 travels as 1:
// any other value arrives as 0.
class CreatureReactionMessage final : public KindMessage<32, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    CreatureReactionMessage(std::uint8_t code, std::int32_t flagA, std::int32_t flagB, std::int32_t sourceId,
                            std::int32_t targetId)
        : KindMessage(sourceId, targetId), code(code), flagA(flagA), flagB(flagB) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t code = 0;
    std::int32_t flagA = 0;
    std::int32_t flagB = 0;
};

// Makes an object active or inactive: a creature's enabling, an area
// animation's enabled bit (from the value's low 16 bits), a sound emitter's
// SetEnabled, by the addressed object's kind (other kinds are left
// unchanged). Carried out only for the object's owner or the host.
class SetObjectActiveMessage final : public KindMessage<37, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetObjectActiveMessage(std::int32_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t value = 0;
};

// Sets a creature's schedule mask.
class SetScheduleMaskMessage final : public KindMessage<38, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetScheduleMaskMessage(std::uint8_t mask, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), mask(mask) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t mask = 0;
};

// Sets a creature's dialogue delay (ticks).
class SetDialogueDelayMessage final : public KindMessage<39, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    SetDialogueDelayMessage(std::int16_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t value = 0;
};

// Sets a creature's dialogue link: a value and an object (an object the
// receiver does not know refuses the packet).
class SetDialogueLinkMessage final : public KindMessage<40, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    SetDialogueLinkMessage(std::int32_t value, std::int32_t objectId, std::int32_t sourceId,
                           std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value), objectId(objectId) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t value = 0;
    std::int32_t objectId = NoObjectId;
};

// Turns a creature towards a point (area pixels).
class FacePointMessage final : public KindMessage<41, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    FacePointMessage(std::int32_t x, std::int32_t y, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), x(x), y(y) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Asks the owner of a scriptable object to evaluate its scripts at its
// next step.
class RequestScriptRunMessage final : public KindMessage<43, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    RequestScriptRunMessage(std::uint8_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t value = 0;
};

// Sets a creature's standing value and marks it changed.
class SetStandingValueMessage final : public KindMessage<44, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    SetStandingValueMessage(std::int16_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t value = 0;
};

// Sets the creature field that the screens and the creature class set.
class SetCreatureFieldMessage final : public KindMessage<48, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    SetCreatureFieldMessage(std::int32_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int32_t value = 0;
};

// Carries a creature's dialogue resource name to the other peers.
class NameMessage68 final : public KindMessage<68, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    NameMessage68(const ResourceName& name, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), name(name) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName name;
};

// Sets a creature's global flag on the other peers.
class SetCreatureFlagMessage final : public KindMessage<69, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Sets a creature's state code.
class SetCreatureStateCodeMessage final : public KindMessage<71, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetCreatureStateCodeMessage(std::int16_t code, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), code(code) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t code = 0;
};

// Makes a creature that the game keeps a companion of the party (value 1)
// or lets it go (0).
class SetCompanionMessage final : public KindMessage<80, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    SetCompanionMessage(std::uint8_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint8_t value = 1;
};

// Clears a creature's global flag on the other peers.
class ClearCreatureFlagMessage final : public KindMessage<82, MessageRouting::PeersOnly> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

}  // namespace wf
