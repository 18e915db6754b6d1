#pragma once
// Messages of creature travel and inventory.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "items/item_instance.h"
#include "messages/kind_message.h"
#include "platform/rect.h"

namespace wf {

class Creature;
class PathRequest;

// Makes a creature walk, either along a prepared path request or to a point.
// Payload: the target's reference (an unmapped one drops the packet), the
// walk mode (u8), 1 and the request or 0 and the point. A received request
// names the sender's area, which must be loaded here; its object lists are
// mapped, an unknown object dropped from them (reported).
class CreaturePathRequestMessage final : public KindMessage<51, MessageRouting::LocalAndPeersIfOwner> {
public:
    CreaturePathRequestMessage();
    // With a request the message holds it until Execute hands it over; the
    // destructor frees one that was not.
    CreaturePathRequestMessage(std::unique_ptr<PathRequest> request, const platform::Point& walkTarget,
                               std::uint8_t walkMode, std::int32_t sourceId, std::int32_t targetId);
    ~CreaturePathRequestMessage() override;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    platform::Point walkTarget{0, 0};
    std::unique_ptr<PathRequest> request;
    std::uint8_t walkMode = 0;
};

// Replaces a creature's 39 item slots and its selected weapon with the owner's snapshot.
// Payload: the target's reference (an unmapped one leaves the message
// without target), the item count (i16, at most 39), the selected slot (u8)
// and ability (i16), then per item its slot (i16, 0..38, none twice), its
// name (8-bit count, at most 8 characters), three charges (i16), expiry
// (u16) and flags (u32).
class CreatureInventoryMessage final : public KindMessage<55, MessageRouting::PeersIfOwner> {
public:
    CreatureInventoryMessage() = default;
    // Copies the creature's slots and selection (null: all empty).
    CreatureInventoryMessage(Creature* creature, std::int32_t sourceId, std::int32_t targetId);
    // Deletes the items that Execute did not hand over.
    ~CreatureInventoryMessage() override = default;

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    // Acts only on a creature: the slots that differ take the message's
    // items, the old ones are unequipped and deleted.
    void Execute() override;

    std::array<std::unique_ptr<ItemInstance>, 39> slotItems;
    std::uint8_t selectedSlot = 0;
    std::int16_t selectedAbility = 0;
};

// Makes the named area the current one, centres its view and scrolls the game screen to a point.
// Payload: the target's reference (an unmapped one drops the packet), the
// area name (8-bit count, at most 8 characters; empty: only scroll), the
// view centre, the scroll target (2 x i32 each) and the scroll speed (u8).
class SetCurrentAreaMessage final : public KindMessage<59, MessageRouting::LocalAndPeersIfOwner> {
public:
    SetCurrentAreaMessage() = default;
    SetCurrentAreaMessage(const ResourceName& areaName, const platform::Point& viewCentre,
                          const platform::Point& scrollTarget, std::uint8_t scrollSpeed,
                          std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName areaName;
    platform::Point viewCentre{0, 0};
    platform::Point scrollTarget{0, 0};
    std::uint8_t scrollSpeed = 0;
};

// Moves a creature to a point of a named area.
// Payload: the target's reference (an unmapped one drops the packet), the
// area name (8-bit count, at most 8 characters) and the point (2 x i32).
class MoveToAreaMessage final : public KindMessage<72, MessageRouting::ToOwner> {
public:
    MoveToAreaMessage() = default;
    MoveToAreaMessage(const ResourceName& areaName, const platform::Point& destination, std::int32_t sourceId,
                      std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    ResourceName areaName;
    platform::Point destination{0, 0};
};

}  // namespace wf
