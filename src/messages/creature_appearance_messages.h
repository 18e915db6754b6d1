#pragma once
// Messages of a creature's appearance and of world states shown on screen:
// its animation, facing, colours and movement, a notification for its
// owner, the world's owned slot objects, an area's animated objects and the
// game's scripted mode.
//
// The creature kinds need a readable target to be sent and a mapped one to
// be received; each acts only on a creature.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "effects/derived_effect_lists.h"
#include "engine/resource_name.h"
#include "messages/kind_message.h"

namespace wf {

class Creature;

// Gives a creature a new animation: its old footprint leaves the search map
// and the new one enters it.
class CreatureAnimationMessage final : public KindMessage<3, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    CreatureAnimationMessage(std::uint16_t animationId, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), animationId(animationId) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint16_t animationId = 0;
};

// Turns a creature to a direction.
class SetDirectionMessage final : public KindMessage<4, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetDirectionMessage(std::int16_t direction, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), direction(direction) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t direction = 0;
};

// Runs the creature's notification routine on its owner.
class CreatureNotifyMessage final : public KindMessage<6, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Deletes one object of the world's owned slot table. A slot outside the
// table refuses the packet.
class DeleteWorldSlotObjectMessage final : public KindMessage<7, MessageRouting::LocalAndPeersIfOwner> {
public:
    using KindMessage::KindMessage;
    DeleteWorldSlotObjectMessage(std::int16_t slot, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), slot(slot) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::int16_t slot = 0;
};

// Sets a creature's seven colours, and with `apply` shows them at once.
class SetCreatureColorsMessage final : public KindMessage<9, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    SetCreatureColorsMessage(const std::array<std::uint8_t, 7>& colours, std::uint8_t apply,
                             std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), colours(colours), apply(apply) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::array<std::uint8_t, 7> colours{};
    std::uint8_t apply = 0;
};

// Applies a creature's stored colours to its animation again.
class ReapplyCreatureColorsMessage final : public KindMessage<10, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Copies a creature's colour overrides and colour effects. The two byte
// counts of a received packet must be whole entries that fit the bytes left
// before anything is made of them.
class CreatureColorsMessage final : public KindMessage<11, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;
    // Both lists of the creature's current statistics (empty for null).
    CreatureColorsMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ColorOverrideList overrides;
    ColorEffectList effects;
};

// Switches the game into or out of scripted mode. The target's reference
// travels (none when it cannot be read) but is not mapped: the change is the
// world's.
class CutsceneModeMessage final : public KindMessage<15, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    CutsceneModeMessage(std::uint8_t value, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), value(value) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // 1 starts the scripted scene, 0 ends it.
    std::uint8_t value = 0;
};

// Stops a creature's movement.
class StopMovingMessage final : public KindMessage<20, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;
};

// Refreshes the animated objects of a named area.
class RefreshAreaAnimationsMessage final : public KindMessage<119, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    RefreshAreaAnimationsMessage(const ResourceName& areaName, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), areaName(areaName) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName areaName;
};

}  // namespace wf
