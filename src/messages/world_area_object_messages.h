#pragma once
// Messages of the world, its areas and objects.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"
#include "platform/rect.h"

namespace wf {

// Sets a region's flags and trap values on every peer.
// Payload: the target's reference (required), the flags (u32), the trapped
// value (i16), then the trap-detected value (i16).
class SetRegionStateMessage final : public KindMessage<62, MessageRouting::LocalAndPeers> {
public:
    SetRegionStateMessage() = default;
    SetRegionStateMessage(std::uint32_t flags, std::int16_t trapDetected, std::int16_t trapped,
                          std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), flags(flags), trapDetected(trapDetected), trapped(trapped) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    // Only a message of the region's owner or the host changes it, and only
    // in the defined flag bits.
    void Execute() override;

    std::uint32_t flags = 0;
    std::int16_t trapDetected = 0;
    std::int16_t trapped = 0;
};

// Sets an object's lock flags.
// Carried out on the owner of the door or container: stores the flags
// (masked to the kind's defined bits) and sends the object's state message.
// A packet from a peer that neither owns the object nor hosts is refused.
// PROVISIONAL: the payload comes with the remaining message kinds.
class SetLockFlagsMessage final : public ProvisionalKindMessage<63, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
    SetLockFlagsMessage(std::uint32_t flags, std::int32_t sourceId, std::int32_t targetId)
        : ProvisionalKindMessage(sourceId, targetId), flags(flags) {}

    void Execute() override;

    std::uint32_t flags = 0;
};

// Freezes time for every object but one.
class FreezeTimeMessage final : public ProvisionalKindMessage<85, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Creates a visual effect in a named area.
class CreateVisualEffectMessage final : public ProvisionalKindMessage<86, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // ---- The members the visual effects fill.
    // Addressed to the followed object (or the projectile's target), sent by
    // the new compound (or the projectile).
    CreateVisualEffectMessage(std::int32_t senderId, std::int32_t addressedId, const ResourceName& name,
                              std::string areaNameText, const platform::Point& source,
                              const platform::Point& target, std::int16_t effectHeight)
        : ProvisionalKindMessage(senderId, addressedId),
          effectName(name),
          areaName(std::move(areaNameText)),
          sourcePoint(source),
          targetPoint(target),
          height(effectHeight) {}

    ResourceName effectName;
    std::string areaName;
    platform::Point sourcePoint{0, 0};
    platform::Point targetPoint{0, 0};
    std::int16_t height = 0;
    // ---- End of the visual effects' members.
};

// Plays a song of the third type on the other peers.
class SongType3Message final : public ProvisionalKindMessage<97, MessageRouting::PeersOnly> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Stores a whole variable entry in a variable table.
class SetVariableEntryMessage final : public ProvisionalKindMessage<101, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets the rest-encounter chance of a named area.
class SetRestEncounterChanceMessage final
    : public ProvisionalKindMessage<109, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    ResourceName areaName;
    std::uint8_t value = 0;
    // 1: the first chance, 0: the second.
    std::uint8_t first = 0;
};

// Carries the party's position records to the other peers.
class PartyPositionsMessage final : public ProvisionalKindMessage<120, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets one of an object's scripts.
class SetScriptMessage final : public ProvisionalKindMessage<122, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    ResourceName scriptName;
    std::int16_t level = 0;
};

}  // namespace wf
