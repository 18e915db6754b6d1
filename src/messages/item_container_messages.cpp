/*
 * Hands items to creatures and sets a container's slots, lock and trap through messages that
 * travel between peers. Marshal packs the members into a payload, Unmarshal rebuilds them from
 * one, and Execute opens a write access on targetId, checks the object's type and makes the
 * change. Where a packet is read here, the values land in locals and reach the members only once
 * reader.Finish() has answered 1, so a refused packet leaves the message as it was. An item pushed
 * out of a container goes to the world's delete queue, while one pushed out of a creature's
 * inventory drops on the ground.
 */
#include "messages/item_container_messages.h"

#include <algorithm>
#include <string_view>

#include "area_objects/container.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/screen.h"
#include "creatures/creature.h"
#include "creatures/creature_sound_kinds.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/kind_execute_support.h"
#include "messages/message_blocks.h"
#include "messages/message_queue.h"
#include "messages/owner_sender_check.h"

namespace wf {

namespace {

// What a creature whose inventory was full is given to do, and the party
// feedback it raises.
constexpr std::uint16_t InventoryFullActionCode = creature_actions::ShowText;
constexpr std::string_view InventoryFullActionText = "InventoryFull";
constexpr std::int32_t InventoryFullFeedbackKind = 2;
// The reaction a party member plays when its inventory was full.
constexpr std::uint8_t InventoryFullReactionCode = CreatureSoundKind::InventoryFull;

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Takes ownership: with no application the message is destroyed on return, so callers need no test
// of their own.
void SendMessage(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr) {
        theApp->messageQueue.Send(std::move(message));
    }
}

bool IsCompanion(const World& world, std::int32_t objectId) {
    return std::find(world.companions.begin(), world.companions.end(), objectId) != world.companions.end();
}

// Tests for null first, so Execute can pass the access's object straight in before its static_cast
// to Container.
bool IsContainer(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == ObjectTypeCode::Container;
}

}  // namespace

// --- GiveItemMessage (kind 2) ---------------------------------------------------

std::vector<std::uint8_t> GiveItemMessage::Marshal() {
    ObjectReference target;
    // A target that has no reference gives an empty payload before any writer is made.
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The length is worked out before writing and has to match the fields below: the reference,
    // then 13 bytes plus the name's characters. An item with a five-character name needs
    // ObjectReferenceLength + 18.
    PayloadWriter writer("GiveItemMessage", ObjectReferenceLength + ItemBlockLength(&item));
    writer.WriteReference(target) && WriteItemBlock(writer, &item);
    return writer.Finish();
}

int GiveItemMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("GiveItemMessage", packet);
    std::int32_t target = NoObjectId;
    ItemWireValues values;
    // Reads in the order Marshal writes. The chain stops at the first failure and its value is
    // dropped, because Finish below gives the verdict.
    ReadTarget(reader, TargetNeed::Required, target) && ReadItemBlock(reader, values);
    if (reader.Finish() != 1) {
        return 0;
    }
    const std::unique_ptr<ItemInstance> made = MakeItemFromValues(values);
    targetId = target;
    // The values may yield no item; the member then becomes a default ItemInstance, so no null has
    // to be handled later.
    item = made != nullptr ? *made : ItemInstance{};
    return 1;
}

void GiveItemMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // The static_cast below checks nothing itself, so the type code has to be tested here first.
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return;
    }
    auto& creature = *static_cast<Creature*>(access.Object());
    // Forwarding is an addition, not a detour: the companion still receives its own copy below,
    // and the leader gets another through a second message.
    if (const World* world = CurrentWorld(); world != nullptr && IsCompanion(*world, targetId)) {
        ForwardToLeader(targetId);
    }
    GiveToGeneralSlots(creature, item);
    NotifyInventoryChanged(targetId);
}

void GiveItemMessage::GiveToGeneralSlots(Creature& creature, const ItemInstance& item) {
    const std::int16_t slot = FindEmptyGeneralSlot(creature);
    if (slot != NoSlot) {
        creature.AddToSlot(std::make_unique<ItemInstance>(item), slot);
        creature.UpdateInventorySlot(slot);
    } else {
        ReplaceInFullInventory(creature, item);
    }
    // Both paths change a slot: the peers get the owner's snapshot.
    PostInventorySnapshot(creature.id);
}

// Precondition: a world exists. Execute calls this only after testing CurrentWorld(), so the
// pointer is used here without a further test.
void GiveItemMessage::ForwardToLeader(std::int32_t companionId) {
    const World* world = CurrentWorld();
    const std::int32_t leader = world->GetCharacterInSlot(0);
    // A leader that is the companion itself, or another companion, would
    // forward the item again within the same pump.
    if (leader == NoObjectId || leader == companionId || IsCompanion(*world, leader)) {
        return;
    }
    // The companion becomes the source and the leader the target. With companion 7 and leader 3
    // the new message goes from 7 to 3, and since 3 is no companion its Execute does not forward
    // again.
    SendMessage(std::make_unique<GiveItemMessage>(item, companionId, leader));
}

// Searches upwards, so the lowest empty index wins.
std::int16_t GiveItemMessage::FindEmptyGeneralSlot(const Creature& creature) {
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        if (creature.GetItem(slot) == nullptr) {
            return slot;
        }
    }
    return NoSlot;
}

// Picks the slot to give up, swaps the items there, then drops the old one. The snapshot for the
// peers is left to GiveToGeneralSlots, which posts it after this returns.
void GiveItemMessage::ReplaceInFullInventory(Creature& creature, const ItemInstance& item) {
    const std::int32_t targetId = creature.id;
    auto copy = std::make_unique<ItemInstance>(item);
    std::int16_t slot = FirstGeneralSlot;
    // An item with flag bit 0 set looks for the first held item without that bit and takes its
    // place. If the first three slots hold flags 1, 1 and 0, the third gives way. When no such
    // item is found, or the new item lacks the bit, the first general slot is used.
    if ((copy->GetItemFlags() & 1u) != 0) {
        for (std::int16_t general = FirstGeneralSlot; general < FirstGeneralSlot + GeneralSlotCount;
             ++general) {
            const ItemInstance* held = creature.GetItem(general);
            if (held != nullptr && (held->GetItemFlags() & 1u) == 0) {
                slot = general;
                break;
            }
        }
    }
    // Detaching first brings the old item's ownership out of the slot before the new one goes in;
    // it is then passed on to DropItemOnGround.
    std::unique_ptr<ItemInstance> displaced = creature.DetachItem(slot);
    creature.AddToSlot(std::move(copy), slot);
    creature.UpdateInventorySlot(slot);
    creature.AddAction(InventoryFullActionCode, 0, 0, 0, 0, 0, InventoryFullActionText);
    creature.DropItemOnGround(std::move(displaced));
    World* world = CurrentWorld();
    // The feedback and the reaction are for party members; other creatures only get the action and
    // the drop. The creature is both source and target of the reaction.
    if (world != nullptr && world->PartySlotOf(targetId) != -1) {
        world->ShowPartyFeedback(InventoryFullFeedbackKind, 0);
        SendMessage(
            std::make_unique<CreatureReactionMessage>(InventoryFullReactionCode, 1, 0, targetId, targetId));
    }
}

// --- SetContainerItemMessage (kind 12) ------------------------------------------

std::vector<std::uint8_t> SetContainerItemMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // The 3 extra bytes are the 16-bit slot and the 8-bit compact value.
    PayloadWriter writer("SetContainerItemMessage", ObjectReferenceLength + 3 + ItemBlockLength(&item));
    writer.WriteReference(target) && writer.Bytes().WriteU16(slot) && writer.Bytes().WriteU8(compact) &&
        WriteItemBlock(writer, &item);
    return writer.Finish();
}

int SetContainerItemMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SetContainerItemMessage", packet);
    std::int32_t target = NoObjectId;
    std::uint16_t readSlot = 0;
    std::uint8_t readCompact = 0;
    ItemWireValues values;
    ReadTarget(reader, TargetNeed::Required, target) && reader.Bytes().ReadU16(readSlot) &&
        reader.Bytes().ReadU8(readCompact) && ReadItemBlock(reader, values);
    if (reader.Finish() != 1) {
        return 0;
    }
    const std::unique_ptr<ItemInstance> made = MakeItemFromValues(values);
    targetId = target;
    slot = readSlot;
    compact = readCompact;
    item = made != nullptr ? *made : ItemInstance{};
    return 1;
}

void SetContainerItemMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !IsContainer(access.Object())) {
        return;
    }
    auto& container = *static_cast<Container*>(access.Object());
    std::unique_ptr<ItemInstance> content;
    // With an empty name content stays null, and that null is what SetItemAt receives for the
    // slot.
    if (!item.resourceName.IsEmpty()) {
        content = std::make_unique<ItemInstance>(item);
    }
    // The container tells the peers its slots after each change; the item
    // it replaces is deleted after the tick (a snapshot may point at it).
    std::unique_ptr<ItemInstance> replaced = container.SetItemAt(slot, std::move(content));
    if (World* world = CurrentWorld(); world != nullptr) {
        world->QueueDelete(std::move(replaced));
    }
    // Comes after the item is placed, so slot is an index into the layout before compaction.
    // Values other than 1 do not compact.
    if (compact == 1) {
        container.CompactItems();
    }
}

// --- ItemSlotsMessage (kind 13) -------------------------------------------------

ItemSlotsMessage::ItemSlotsMessage(Container* container, std::int32_t sourceId, std::int32_t targetId)
    : KindMessage(sourceId, targetId) {
    if (container == nullptr) {
        return;
    }
    // Clamping before the cast keeps a large count from wrapping: 70000 becomes 65535, where the
    // cast alone would give 4464.
    count = static_cast<std::uint16_t>(std::clamp<std::int32_t>(container->CountItems(), 0, 0xFFFF));
    items.resize(count);
    for (std::uint16_t slot = 0; slot < count; ++slot) {
        items[slot] = container->GetItemAt(slot);
    }
}

std::vector<std::uint8_t> ItemSlotsMessage::Marshal() {
    ObjectReference target;
    if (!GetTargetReference(targetId, TargetNeed::Required, target)) {
        return {};
    }
    // count and items are public and can differ in length, so the smaller one bounds the loops.
    const std::size_t slots = std::min<std::size_t>(count, items.size());
    std::size_t length = ObjectReferenceLength + 4;
    std::uint16_t filled = 0;
    // Measures first, since the writer wants its length up front. Two filled slots with
    // four-character names give 4 + 2 * (2 + 17) = 42 bytes after the reference.
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (items[slot] != nullptr) {
            length += 2 + ItemBlockLength(items[slot]);
            ++filled;
        }
    }
    PayloadWriter writer("ItemSlotsMessage", length);
    bool written =
        writer.WriteReference(target) && writer.Bytes().WriteU16(count) && writer.Bytes().WriteU16(filled);
    // Empty slots are not sent; the receiver knows them as indices below count that no entry
    // names. Both loops must skip the same slots, or the measured length no longer fits.
    for (std::size_t slot = 0; written && slot < slots; ++slot) {
        if (items[slot] != nullptr) {
            written = writer.Bytes().WriteU16(static_cast<std::uint16_t>(slot)) &&
                      WriteItemBlock(writer, items[slot]);
        }
    }
    return writer.Finish();
}

int ItemSlotsMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    // The shortest entry: a slot index and an item block without a name.
    constexpr std::size_t MinEntryLength = 2 + 13;
    PayloadReader reader("ItemSlotsMessage", packet);
    ByteReader& bytes = reader.Bytes();
    std::int32_t target = NoObjectId;
    std::uint16_t readCount = 0;
    std::uint16_t filled = 0;
    if (!ReadTarget(reader, TargetNeed::Optional, target) || !bytes.ReadU16(readCount) ||
        !bytes.ReadU16(filled)) {
        return reader.Finish();
    }
    // The counts come from the packet, so they are tested before anything is allocated by them.
    // With 100 bytes left at most 100 / 15 = 6 entries can follow, and a filled value of 10 is
    // refused.
    if (readCount > MaxSlotCount) {
        reader.Refuse("more item slots than a container holds");
    } else if (filled > readCount) {
        reader.Refuse("more filled slots than slots");
    } else if (filled > bytes.Remaining() / MinEntryLength) {
        reader.Refuse("the filled slots are beyond the bytes left");
    }
    std::vector<std::unique_ptr<ItemInstance>> read;
    if (reader.Good()) {
        read.resize(readCount);
    }
    for (std::uint16_t entry = 0; reader.Good() && entry < filled; ++entry) {
        std::uint16_t slot = 0;
        ItemWireValues values;
        if (!bytes.ReadU16(slot) || !ReadItemBlock(reader, values)) {
            break;
        }
        // The range test has to come first, because the next branches index read with slot.
        if (slot >= readCount) {
            reader.Refuse("an item slot beyond the slot count");
        } else if (read[slot] != nullptr) {
            reader.Refuse("an item slot given twice");
        } else if ((read[slot] = MakeItemFromValues(values)) == nullptr) {
            reader.Refuse("an item slot without an item");
        }
    }
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    count = readCount;
    // The unique_ptrs keep the items alive while items holds plain pointers to them at the same
    // indices, so Marshal and Execute can use either sort of snapshot.
    receivedItems_ = std::move(read);
    items.assign(count, nullptr);
    for (std::uint16_t slot = 0; slot < count; ++slot) {
        items[slot] = receivedItems_[slot].get();
    }
    return 1;
}

void ItemSlotsMessage::Execute() {
    ObjectWriteAccess access(targetId);
    // Only the container's owner (or the host) tells the peers its slots.
    if (!access.Ok() || !IsContainer(access.Object()) ||
        !SenderMayChange(*access.Object(), "ItemSlotsMessage")) {
        return;  // the received items go with the message
    }
    auto& container = *static_cast<Container*>(access.Object());
    // Tells a received snapshot from one built here. A received one with no slots also gives
    // false, which does no harm as it has no incoming items.
    const bool received = !receivedItems_.empty();
    // Runs to the longer of the two, so slots the snapshot lacks are emptied. With six slots in
    // the container and four in the snapshot, slots 4 and 5 are set to null.
    const std::int32_t slots = std::max<std::int32_t>(container.CountItems(), count);
    for (std::int32_t slot = 0; slot < slots; ++slot) {
        const bool inSnapshot = slot < count && static_cast<std::size_t>(slot) < items.size();
        ItemInstance* incoming = inSnapshot ? items[static_cast<std::size_t>(slot)] : nullptr;
        // A snapshot built here and executed here points at the container's own items; replacing
        // one with itself must not be tried.
        if (incoming != nullptr && incoming == container.GetItemAt(slot)) {
            continue;  // the very item already there
        }
        std::unique_ptr<ItemInstance> content;
        if (incoming != nullptr) {
            if (!received) {
                // A snapshot built here points at items it does not own.
                ReportAssertion(__LINE__, __FILE__, "received", "a snapshot of another container's items");
                continue;
            }
            // The move leaves null behind, so the message's destructor does not delete what the
            // container now owns.
            content = std::move(receivedItems_[static_cast<std::size_t>(slot)]);
        }
        // The item it replaces is deleted after the tick.
        std::unique_ptr<ItemInstance> replaced = container.SetItemAt(slot, std::move(content));
        if (World* world = CurrentWorld(); world != nullptr) {
            world->QueueDelete(std::move(replaced));
        }
    }
    // The container owns what it took; nothing here points at it any more.
    items.assign(items.size(), nullptr);
}

// --- ContainerStateMessage (kind 14) --------------------------------------------

std::vector<std::uint8_t> ContainerStateMessage::Marshal() {
    return MarshalLockTrapKind("ContainerStateMessage", *this);
}

int ContainerStateMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalLockTrapKind("ContainerStateMessage", packet, TargetNeed::Optional, *this);
}

void ContainerStateMessage::Execute() {
    ObjectWriteAccess access(targetId);
    if (!access.Ok() || !IsContainer(access.Object())) {
        return;
    }
    auto& container = *static_cast<Container*>(access.Object());
    // Only the container's owner or the host changes its lock and trap: a
    // peer cannot unlock or disarm by message.
    const bool senderOwnsIt = static_cast<std::int32_t>(container.ownerPeerId) == CurrentMessageSender() &&
                              CurrentMessageSender() != 0;
    if (!senderOwnsIt && !CurrentMessageSenderIsHost()) {
        WriteDebugLogLine("container %d: a lock or trap change from a peer that may not make it is refused",
                          targetId);
        return;
    }
    container.SetFlags(flags & ContainerDefinedFlags);
    container.SetTrapped(trapped);
    container.SetTrapDetected(trapDetected);
}

}  // namespace wf
