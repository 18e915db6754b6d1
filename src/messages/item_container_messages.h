#pragma once
// Messages that give items and change containers and item slots.
#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_instance.h"
#include "messages/kind_message.h"

namespace wf {

class Container;
class Creature;

// Puts a copy of an item into a creature's inventory.
class GiveItemMessage final : public KindMessage<2, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    GiveItemMessage(const ItemInstance& item, std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), item(item) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // The target receives new copies; this one goes with the message.
    ItemInstance item;

    // Puts a copy of the item into the creature's first empty general slot;
    // with every general slot full it takes a slot's place (the displaced
    // item drops at the creature's feet). Either way the owner's inventory
    // snapshot goes to the peers.
    static void GiveToGeneralSlots(Creature& creature, const ItemInstance& item);

private:
    void ForwardToLeader(std::int32_t companionId);
    // The first empty general slot, or NoSlot.
    static std::int16_t FindEmptyGeneralSlot(const Creature& creature);
    static void ReplaceInFullInventory(Creature& creature, const ItemInstance& item);
};

// Puts a copy of an item (or nothing) into one slot of a container.
class SetContainerItemMessage final : public KindMessage<12, MessageRouting::ToOwner> {
public:
    using KindMessage::KindMessage;
    SetContainerItemMessage(const ItemInstance& item, std::uint16_t slot, std::uint8_t compact,
                            std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), item(item), slot(slot), compact(compact) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // An empty name stands for no item.
    ItemInstance item;
    std::uint16_t slot = 0;
    // 1: compact the container afterwards.
    std::uint8_t compact = 0;
};

// The owner's snapshot of all item slots of a container.
//
// Ownership: a snapshot built from a container points at the container's
// items (not owned). A received snapshot owns the items it read until
// Execute hands them to the container; the destructor deletes the rest.
class ItemSlotsMessage final : public KindMessage<13, MessageRouting::PeersIfOwner> {
public:
    // More slots than this refuse a received snapshot.
    static constexpr std::uint16_t MaxSlotCount = 0x7FFF;

    using KindMessage::KindMessage;
    // The container's slots (none for null).
    ItemSlotsMessage(Container* container, std::int32_t sourceId, std::int32_t targetId);

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    std::uint16_t count = 0;
    // count entries, null for an empty slot.
    std::vector<ItemInstance*> items;

private:
    // The received items, by slot (empty for a snapshot built here).
    std::vector<std::unique_ptr<ItemInstance>> receivedItems_;
};

// A container's flags and trap values. Carried out only when its sender owns
// the container or is the host, with the flags masked to the defined bits.
class ContainerStateMessage final : public KindMessage<14, MessageRouting::LocalAndPeers> {
public:
    using KindMessage::KindMessage;
    ContainerStateMessage(std::uint32_t flags, std::int16_t trapDetected, std::int16_t trapped,
                          std::int32_t sourceId, std::int32_t targetId)
        : KindMessage(sourceId, targetId), flags(flags), trapDetected(trapDetected), trapped(trapped) {}

    std::vector<std::uint8_t> Marshal() override;
    int Unmarshal(std::span<const std::uint8_t> packet) override;
    void Execute() override;

    // Bit 0: locked.
    std::uint32_t flags = 0;
    std::int16_t trapDetected = 0;
    std::int16_t trapped = 0;
};

}  // namespace wf
