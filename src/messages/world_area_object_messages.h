#pragma once
// Messages of the world, its areas and objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resource_name.h"
#include "messages/target_value_message.h"
#include "platform/rect.h"
#include "resources/variable_table.h"

namespace wf {

class AreaObject;
struct PartyPositionRecord;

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

// Sets a door's or container's lock flags on its owner.
// Payload: the target's reference (required), the flags (u32).
// Carried out on the owner: from the owner or the host the flags (masked to
// the kind's defined bits) are stored; a client's request (a lock change or
// a trap removal of an object it does not own) changes only the lock bit,
// or with RemoveTrapRequest only the trap, and only when a creature of the
// client's own in the object's area could do it here: to unlock, the key at
// hand or a lock skill that picks the lock; to lock, the key at hand; to
// remove the trap, a trap skill that reaches its removal difficulty. Either
// way the owner then sends the object's state message.
class SetLockFlagsMessage final : public KindMessage<63, MessageRouting::ToOwner> {
public:
    // Set in a request that removes the object's trap; never a flag of a door
    // or container (their defined bits lie below it).
    static constexpr std::uint32_t RemoveTrapRequest = 0x80000000u;

    using KindMessage::KindMessage;
    SetLockFlagsMessage(std::uint32_t flags, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), flags(flags) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint32_t flags = 0;
};

// Builds a lock pick or trap removal of the door or container by the source
// creature: unlock clears the lock bit, removeTrap asks for the trap to go
// (each its own message, the trap's first). Only a creature this peer owns
// may do so (false, nothing sent, otherwise). The object's owner carries it
// out (this peer's own objects at the next pump), and sends the new state
// to every peer.
bool RequestLockChange(AreaObject& object, std::int32_t sourceId, bool unlock, bool removeTrap);

// Freezes time for every object but the target, which keeps acting, and
// tints the view grey for as long (`value`: the ticks).
class FreezeTimeMessage final
    : public TargetValueMessage<85, MessageRouting::LocalAndPeersIfOwner, std::int32_t> {
public:
    using TargetValueMessage::TargetValueMessage;
    void Execute() override;
};

// Creates a visual effect in a named area. The sender has created it
// already; the message repeats it on the other peers.
// Payload: the target's reference (optional), the effect and area names with
// 8-bit counts (at most 8 characters each), the source and target points
// (i32 x, y each), the height (i16).
class CreateVisualEffectMessage final : public KindMessage<86, MessageRouting::PeersIfOwner> {
public:
    using KindMessage::KindMessage;

    // ---- The members the visual effects fill.
    // Addressed to the followed object (or the projectile's target), sent by
    // the new compound (or the projectile).
    CreateVisualEffectMessage(std::int32_t senderId, std::int32_t addressedId, const ResourceName& name,
                              std::string areaNameText, const platform::Point& source,
                              const platform::Point& target, std::int16_t effectHeight)
        : KindMessage(senderId, addressedId),
          effectName(name),
          areaName(std::move(areaNameText)),
          sourcePoint(source),
          targetPoint(target),
          height(effectHeight) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName effectName;
    std::string areaName;
    platform::Point sourcePoint{0, 0};
    platform::Point targetPoint{0, 0};
    std::int16_t height = 0;
    // ---- End of the visual effects' members.
};

// Plays the battle song on the other peers (its area's song type 3).
class SongType3Message final : public TargetOnlyMessage<97, MessageRouting::PeersOnly> {
public:
    using TargetOnlyMessage::TargetOnlyMessage;
    void Execute() override;
};

// Stores a whole variable entry in the variable table of the scope.
// Payload: the target's reference (optional), the scope with a 16-bit count,
// the 84-byte entry as stored.
class SetVariableEntryMessage final : public KindMessage<101, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    SetVariableEntryMessage(std::string_view scopeText, const VariableEntry& variable, std::int32_t sourceId,
                            std::int32_t targetId)
        : KindMessage(sourceId, targetId), scope(scopeText), entry(variable) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::string scope;
    VariableEntry entry;
};

// Sets one of the two rest-encounter chances of a named area.
// Payload: the target's reference (required), the area name (8 bytes),
// `first` (1: the first chance, 0: the second), then the chance.
class SetRestEncounterChanceMessage final : public KindMessage<109, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName areaName;
    std::uint8_t value = 0;
    // 1: the first chance, 0: the second.
    std::uint8_t first = 0;
};

// Carries the party's position records to the other peers, who replace
// theirs with them.
// Payload: the target's reference (optional), the record count (u8), the
// records (8-byte area name, i16 x, i16 y each). At most 255 records go.
class PartyPositionsMessage final : public KindMessage<120, MessageRouting::PeersIfOwner> {
public:
    static constexpr std::size_t MaxRecords = 255;
    static constexpr std::size_t RecordLength = 12;

    PartyPositionsMessage();
    PartyPositionsMessage(std::int32_t sourceId, std::int32_t targetId);
    // A copy of each record of the list (none: no records), in order.
    PartyPositionsMessage(const std::vector<std::unique_ptr<PartyPositionRecord>>* positions,
                          std::int32_t sourceId, std::int32_t targetId);
    ~PartyPositionsMessage() override;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::vector<std::unique_ptr<PartyPositionRecord>> records;
};

// Sets one of a scriptable object's scripts on the other peers.
// Payload: the target's reference (required), the script name (8 bytes), the
// level (i16, 0..7; another level refuses the packet).
class SetScriptMessage final : public KindMessage<122, MessageRouting::PeersIfOwner> {
public:
    static constexpr std::int16_t HighestLevel = 7;

    using KindMessage::KindMessage;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName scriptName;
    std::int16_t level = 0;
};

}  // namespace wf
