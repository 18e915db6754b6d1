#pragma once
// Messages of the world, its areas and objects.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "messages/kind_message.h"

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
class SetLockFlagsMessage final : public ProvisionalKindMessage<63, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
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
