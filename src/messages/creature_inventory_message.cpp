// Kind 55: a creature's item slots and selected weapon as its owner has them.
#include <new>

#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "messages/creature_travel_messages.h"
#include "messages/kind_execute_support.h"
#include "messages/message_blocks.h"
#include "messages/message_wire.h"
#include "messages/owner_sender_check.h"

namespace wf {

namespace {

// Passed to the payload writer, the payload reader and the sender check, so sending, receiving and
// executing all go by the same kind name.
constexpr const char* InventoryKindName = "CreatureInventoryMessage";
// Count, selected slot and ability, after the target's reference.
constexpr std::size_t InventoryFixedLength = ObjectReferenceLength + 5;
// The slot number before each item block; the shortest item.
constexpr std::size_t SlotNumberLength = 2;
// Comes to 2 + 13 = 15 bytes, the least that one item can take in a packet. Unmarshal uses it to
// test a count before it reads any item.
constexpr std::size_t ItemFixedLength = SlotNumberLength + 13;

}  // namespace

// With a null creature the message keeps its default slots and selection; only the two ids are
// set.
CreatureInventoryMessage::CreatureInventoryMessage(Creature* creature, std::int32_t sourceId,
                                                   std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    if (creature == nullptr) {
        return;
    }
    // Copies, so that the snapshot stays what the creature held when it was taken.
    for (std::size_t slot = 0; slot < slotItems.size(); ++slot) {
        if (const ItemInstance* item = creature->itemSlots[slot].get(); item != nullptr) {
            slotItems[slot].reset(new (std::nothrow) ItemInstance(*item));
        }
    }
    selectedSlot = creature->selectedSlot;
    // The ability is held signed because it is written with WriteS16; Execute casts it back to
    // unsigned before using it.
    selectedAbility = static_cast<std::int16_t>(creature->selectedAbility);
}

// Sends only the filled slots, each item block led by its slot number. Items in slots 2 and 10
// give a count of 2, then 2 with its block and 10 with its block. The receiver takes a slot that
// was not sent as empty. Without a reference for the target the result is empty.
std::vector<std::uint8_t> CreatureInventoryMessage::Marshal() {
    ObjectReference target;
    if (!GetObjectReference(targetId, target)) {
        return {};
    }
    std::size_t length = InventoryFixedLength;
    std::int16_t count = 0;
    // The length must be known before the writer is made. This pass and the writing loop below
    // skip the same null slots, so the count and the length match what is written.
    for (const auto& item : slotItems) {
        if (item != nullptr) {
            length += SlotNumberLength + ItemBlockLength(item.get());
            ++count;
        }
    }
    PayloadWriter writer(InventoryKindName, length);
    ByteWriter& bytes = writer.Bytes();
    writer.WriteReference(target);
    bytes.WriteS16(count);
    bytes.WriteU8(selectedSlot);
    bytes.WriteS16(selectedAbility);
    for (std::size_t slot = 0; slot < slotItems.size(); ++slot) {
        const ItemInstance* item = slotItems[slot].get();
        if (item == nullptr) {
            continue;
        }
        bytes.WriteS16(static_cast<std::int16_t>(slot));
        WriteItemBlock(writer, item);
    }
    return writer.Finish();
}

// Reads into locals and moves the items and the selection into the message only after Finish
// returns 1, so a refused packet leaves them as they were.
int CreatureInventoryMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader(InventoryKindName, packet);
    ObjectReference target;
    std::int16_t count = 0;
    std::uint8_t readSelectedSlot = 0;
    std::int16_t readAbility = 0;
    reader.ReadReference(target);
    reader.Bytes().ReadS16(count);
    reader.Bytes().ReadU8(readSelectedSlot);
    reader.Bytes().ReadS16(readAbility);
    // A count of 3 needs at least 3 * 15 = 45 bytes after the header; with 44 left the packet is
    // refused before an item is read. The count is tested for being negative first, since the cast
    // to size_t would turn it into a huge number.
    if (reader.Good() && (count < 0 || count > static_cast<std::int16_t>(slotItems.size()) ||
                          static_cast<std::size_t>(count) * ItemFixedLength > reader.Bytes().Remaining())) {
        reader.Refuse("an item count beyond the slots or the bytes left");
    }
    // Must stay the same array type as slotItems, which it is moved into.
    std::array<std::unique_ptr<ItemInstance>, 39> readItems;
    for (std::int16_t index = 0; reader.Good() && index < count; ++index) {
        std::int16_t slot = 0;
        ItemWireValues values;
        reader.Bytes().ReadS16(slot);
        // The slot number is looked at only after both the number and the block have been read.
        if (!ReadItemBlock(reader, values) || !reader.Good()) {
            break;
        }
        if (slot < 0 || slot >= static_cast<std::int16_t>(readItems.size())) {
            reader.Refuse("an item slot outside the 39 slots");
            break;
        }
        auto& held = readItems[static_cast<std::size_t>(slot)];
        if (held != nullptr) {
            reader.Refuse("two items for one slot");
            break;
        }
        // A null result has to be refused: stored, it would look like an empty slot and Execute
        // would take the creature's item away.
        held = MakeItemFromValues(values);
        if (held == nullptr) {
            reader.Refuse("an item without a name");
            break;
        }
    }
    if (reader.Finish() != 1) {
        return 0;
    }
    // An unmapped target leaves the message without one; Execute then finds
    // no object.
    MapObjectReference(target, targetId);
    slotItems = std::move(readItems);
    selectedSlot = readSelectedSlot;
    selectedAbility = readAbility;
    return 1;
}

namespace {

// Two separate ranges count as quick slots, and both ends of each belong to them.
bool IsQuickSlot(std::size_t slot) {
    return (slot >= static_cast<std::size_t>(FirstQuickSlot) &&
            slot <= static_cast<std::size_t>(LastQuickSlot)) ||
           (slot >= static_cast<std::size_t>(FirstQuickItemSlot) &&
            slot <= static_cast<std::size_t>(LastQuickItemSlot));
}

// Two empty slots are no change, one empty and one filled are a change, and two items are compared
// by Equals. The first test leaves both null or both set, so the dereference needs only old
// checked.
bool SlotChanges(const ItemInstance* old, const ItemInstance* received) {
    if ((old == nullptr) != (received == nullptr)) {
        return true;
    }
    return old != nullptr && !old->Equals(*received);
}

}  // namespace

// Brings the creature's slots in line with the message, then its selection. The items are moved
// out or dropped on the way, so the message holds none afterwards and can't be executed or
// marshalled again with the same content.
void CreatureInventoryMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature ||
        !SenderMayChange(*access.Object(), InventoryKindName)) {
        return;
    }
    auto& creature = *static_cast<Creature*>(access.Object());
    // Done before the launcher lookup, which starts from the item in the selected slot.
    if (creature.GetItem(creature.selectedSlot) == nullptr) {
        creature.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    }
    // The launcher the selected ability fires from, when it needs one.
    const ItemInstance* launcher = nullptr;
    ItemAbility selected{};
    std::int16_t launcherSlot = NoSlot;
    if (const ItemInstance* weapon = creature.GetItem(creature.selectedSlot);
        weapon != nullptr && weapon->GetAbility(creature.selectedAbility, &selected) &&
        creature.FindLauncherFor(selected, launcherSlot)) {
        launcher = creature.GetItem(launcherSlot);
    }
    for (std::size_t slot = 0; slot < slotItems.size(); ++slot) {
        std::unique_ptr<ItemInstance>& old = creature.itemSlots[slot];
        std::unique_ptr<ItemInstance>& received = slotItems[slot];
        if (!SlotChanges(old.get(), received.get())) {
            // The creature keeps its own; the message's copy goes with it.
            received.reset();
            continue;
        }
        const auto slotIndex = static_cast<std::int16_t>(slot);
        if (old != nullptr) {
            // Unequipping comes before the move below, while the old item is still in its slot.
            // Equipment slots need it on any change; a quick slot needs it only when it is the
            // selected one or holds the launcher in use. Items in other slots are just replaced.
            if (slotIndex <= LastEquipmentSlot ||
                (IsQuickSlot(slot) && (slot == creature.selectedSlot || old.get() == launcher))) {
                creature.UnequipSlot(slotIndex);
            }
            // The move below destroys this item, so the plain pointer to it must not be kept for
            // later slots.
            if (old.get() == launcher) {
                launcher = nullptr;
            }
        }
        old = std::move(received);
        // Runs after the move so that the update sees the new content, including a slot that has
        // just become empty.
        if (slotIndex <= LastEquipmentSlot) {
            creature.UpdateInventorySlot(slotIndex);
        }
        // The selected weapon is now another object, so it is selected again with the creature's
        // current ability. The message's own selection follows after the loop, once all slots are
        // filled.
        if (old != nullptr && slot == creature.selectedSlot) {
            creature.SelectWeapon(slotIndex, creature.selectedAbility, 0, 1);
        }
    }
    // Compared as unsigned 16-bit values: an ability of 65535 travels as -1 and becomes 65535
    // again here. Nothing is selected anew when slot and ability already agree.
    if (selectedSlot != creature.selectedSlot ||
        static_cast<std::uint16_t>(selectedAbility) != creature.selectedAbility) {
        creature.SelectWeapon(selectedSlot, static_cast<std::uint16_t>(selectedAbility), 0, 1);
    }
    NotifyInventoryChanged(creature.id);
}

}  // namespace wf
