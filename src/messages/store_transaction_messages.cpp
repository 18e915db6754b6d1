// The store transaction messages: the host's open stores change, a client's
// copy of the store is marked to be fetched again.
#include "messages/store_transaction_messages.h"

#include <cstring>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "messages/message_queue.h"
#include "messages/message_wire.h"
#include "messages/text_door_store_messages.h"
#include "screens/store_screen.h"

namespace wf {

namespace {

// Null while the application object does not exist; the Execute methods below test the result
// before they touch a store.
World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// A game outside multiplayer is neither host nor session client: this test and IsSessionClient
// both fail there, so the Execute methods below then touch no open store and mark no copy.
bool IsHost() {
    return theApp != nullptr && theApp->isMultiplayer != 0 && theApp->isHost != 0;
}

// The text of a refused store change, in the colour of the store's texts.
constexpr std::int32_t StoreChangeRefusedText = 54696;
constexpr std::uint32_t RefusalColour = 0xD7C8A0;

bool IsSessionClient() {
    return theApp != nullptr && theApp->isMultiplayer != 0 && theApp->isHost == 0;
}

// The peer's line in its message window that the host refused its store
// change: a kind-70 line to a creature it owns (none: a debug line only).
void TellSenderRefused(World& world, std::int32_t sender) {
    // Walks the six character slots for the first creature the sender owns. A sender that owns the
    // creatures in slots 2 and 4 gets one line, addressed to the creature in slot 2.
    for (std::int16_t slot = 0; slot < 6; ++slot) {
        const std::int32_t id = world.GetCharacterInSlotNoCheck(slot);
        std::int32_t owner = 0;
        // The access lives only as long as this if statement, so the creature is released before a
        // message naming it is queued. An id that cannot be read leaves the owner at 0.
        if (const ObjectReadAccess access(id); access.Ok()) {
            owner = access.Object()->ownerPeerId;
        }
        if (id != NoObjectId && owner == sender) {
            // The creature is both source and target. Speaker reference -1 lies outside the slot
            // range -2 to -7, so the receiver looks its label up as a string id instead of a
            // creature's name.
            theApp->messageQueue.Send(std::make_unique<ObjectTextRefMessage>(
                -1, StoreChangeRefusedText, RefusalColour, RefusalColour, 0, 0, 0, id, id));
            return;
        }
    }
    WriteDebugLogLine("stores: a refused store change's sender owns no party member to tell");
}

// The host's open store of the name when the sender's transaction holds it;
// a change without one is refused whole (reported, the sender told).
Store* OpenStoreForChange(World& world, const ResourceName& storeName, const char* kindName) {
    // The sender comes from the message being executed, so this must run inside an Execute method.
    const std::int32_t sender = CurrentMessageSender();
    Store* store = world.FindOpenStore(storeName);
    // An open store is not enough: another peer's transaction may be what keeps it open. A sender
    // whose own count is 0 has to acquire the store before its changes are accepted.
    if (store == nullptr || world.GetStoreReferenceCount(storeName, sender) == 0) {
        ReportMessageProtocolError(__LINE__, __FILE__, "OpenStoreForChange", kindName,
                                   "a store change outside the sender's transaction is refused");
        TellSenderRefused(world, sender);
        return nullptr;
    }
    return store;
}

// For a change whose transaction is valid but whose item is not. It only reports and tells the
// sender; the caller must still return without changing the store.
void RefuseChange(World& world, const char* kindName, const char* why) {
    ReportMessageProtocolError(__LINE__, __FILE__, "store change", kindName, why);
    TellSenderRefused(world, CurrentMessageSender());
}

// Writes the 20 bytes of a record field by field: name 8, expiry 2, three charges 6, flags 4.
// ReadItemRecord must keep the same order and widths.
bool WriteItemRecord(PayloadWriter& writer, const AreaItemRecord& record) {
    ResourceName name;
    // The length is bounded by the array because a name that fills it has no terminating zero.
    name.Assign(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    ByteWriter& bytes = writer.Bytes();
    return writer.WriteResourceName(name) && bytes.WriteU16(record.expiry) &&
           bytes.WriteU16(record.charges[0]) && bytes.WriteU16(record.charges[1]) &&
           bytes.WriteU16(record.charges[2]) && bytes.WriteU32(record.flags);
}

bool ReadItemRecord(PayloadReader& reader, AreaItemRecord& record) {
    ResourceName name;
    // Fields are collected in a local record, so a read that fails halfway leaves the caller's
    // record untouched.
    AreaItemRecord read{};
    ByteReader& bytes = reader.Bytes();
    if (!reader.ReadResourceName(name) || !bytes.ReadU16(read.expiry) || !bytes.ReadU16(read.charges[0]) ||
        !bytes.ReadU16(read.charges[1]) || !bytes.ReadU16(read.charges[2]) || !bytes.ReadU32(read.flags)) {
        return false;
    }
    std::memcpy(read.name, name.GetChars(), sizeof read.name);
    record = read;
    return true;
}

// Builds a live item from the stored form. The result can be null, and both callers treat that
// like an item the store does not admit.
std::unique_ptr<ItemInstance> ItemOfRecord(const AreaItemRecord& record) {
    ResourceName name;
    name.Assign(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    return ItemInstance::ConstructFromValues(name, record.expiry, record.charges[0], record.charges[1],
                                             record.charges[2], record.flags);
}

}  // namespace

std::vector<std::uint8_t> MarshalStoreName(const char* kindName, const ResourceName& storeName) {
    PayloadWriter writer(kindName, ResourceNameLength);
    writer.WriteResourceName(storeName);
    return writer.Finish();
}

int UnmarshalStoreName(const char* kindName, std::span<const std::uint8_t> packet, ResourceName& storeName) {
    PayloadReader reader(kindName, packet);
    ResourceName read;
    reader.ReadResourceName(read);
    // The result of the read is not tested on its own; Finish decides whether the packet was good,
    // and the caller's name is replaced only after it returns 1.
    if (reader.Finish() != 1) {
        return 0;
    }
    storeName = read;
    return 1;
}

// --- AcquireStoreMessage (116), ReleaseStoreMessage (96) ---------------------

// Both count for the sender's transactions alone.
void AcquireStoreMessage::Execute() {
    // Runs on every peer the message reaches, but only the host counts. The reference is booked
    // under the sender, and that is the count OpenStoreForChange asks for, so the acquire message
    // has to arrive before any change.
    if (World* world = CurrentWorld(); world != nullptr && IsHost()) {
        static_cast<void>(world->AcquireStore(storeName, 0, CurrentMessageSender()));
    }
}

void ReleaseStoreMessage::Execute() {
    // Gives back a reference of this sender only. Changes that arrive after the sender's last
    // release are refused, because its count is then 0.
    if (World* world = CurrentWorld(); world != nullptr && IsHost()) {
        world->ReleaseStore(storeName, CurrentMessageSender());
    }
}

// --- StoreAddItemMessage (78) ------------------------------------------------

std::vector<std::uint8_t> StoreAddItemMessage::Marshal() {
    PayloadWriter writer("StoreAddItemMessage", ResourceNameLength + sizeof(AreaItemRecord));
    // Each write runs only if the one before it succeeded; the chain's own result is dropped and
    // Finish supplies the packet.
    writer.WriteResourceName(storeName) && WriteItemRecord(writer, itemRecord);
    return writer.Finish();
}

int StoreAddItemMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("StoreAddItemMessage", packet);
    ResourceName readStore;
    AreaItemRecord readRecord{};
    reader.ReadResourceName(readStore) && ReadItemRecord(reader, readRecord);
    if (reader.Finish() != 1) {
        return 0;
    }
    // The members change together, after the whole packet has been accepted, so a refused packet
    // cannot leave a new store name beside an old item.
    storeName = readStore;
    itemRecord = readRecord;
    return 1;
}

// The host changes its open store, a client only marks its copy, and then either one updates a
// store screen that is showing. A refusal on the host returns early, so its screen is not changed
// for an item the store turned down.
void StoreAddItemMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    if (IsHost()) {
        Store* store = OpenStoreForChange(*world, storeName, "StoreAddItemMessage");
        const std::unique_ptr<ItemInstance> item = ItemOfRecord(itemRecord);
        if (store == nullptr) {
            return;
        }
        // The null test must come first, since the store examines the item itself.
        if (item == nullptr || !store->AdmitsAddedItem(*item)) {
            RefuseChange(*world, "StoreAddItemMessage", "an item the open store does not admit is refused");
            return;
        }
        static_cast<void>(store->AddItem(*item));
    } else if (IsSessionClient()) {
        // A client never edits the store here; the mark makes its next use fetch the host's
        // version.
        Store::TagAsGameCopy(storeName);
    }
    // The store screen's copy of the store follows (the host's screen shows
    // the open store, changed above).
    if (StoreScreen* screen = FindStoreScreen(); screen != nullptr) {
        const AreaItemRecord record = itemRecord;
        // The item is built again from the record and passes the same admission test as on the
        // host. Returning false tells the screen that its copy did not change.
        static_cast<void>(screen->ApplyStoreChange(storeName, [&record](Store& copy) {
            const std::unique_ptr<ItemInstance> item = ItemOfRecord(record);
            if (item == nullptr || !copy.AdmitsAddedItem(*item)) {
                return false;
            }
            static_cast<void>(copy.AddItem(*item));
            return true;
        }));
    }
}

// --- StoreRemoveItemMessage (79) ---------------------------------------------

std::vector<std::uint8_t> StoreRemoveItemMessage::Marshal() {
    PayloadWriter writer("StoreRemoveItemMessage", 2 * ResourceNameLength);
    writer.WriteResourceName(storeName) && writer.WriteResourceName(itemName);
    return writer.Finish();
}

int StoreRemoveItemMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("StoreRemoveItemMessage", packet);
    ResourceName readStore;
    ResourceName readItem;
    reader.ReadResourceName(readStore) && reader.ReadResourceName(readItem);
    if (reader.Finish() != 1) {
        return 0;
    }
    storeName = readStore;
    itemName = readItem;
    return 1;
}

// Follows the same path as adding an item, but looks the item up by name in the receiving store,
// because the packet carries no stock index.
void StoreRemoveItemMessage::Execute() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    if (IsHost()) {
        if (Store* store = OpenStoreForChange(*world, storeName, "StoreRemoveItemMessage");
            store != nullptr) {
            const std::int32_t index = store->FindStockedItem(itemName);
            if (index == Store::NoStockItem) {
                RefuseChange(*world, "StoreRemoveItemMessage",
                             "an item the open store does not hold is refused");
                return;
            }
            static_cast<void>(store->DecrementStock(index));
        } else {
            // OpenStoreForChange has already reported the refusal and told the sender, so nothing
            // is repeated here.
            return;
        }
    } else if (IsSessionClient()) {
        Store::TagAsGameCopy(storeName);
    }
    if (StoreScreen* screen = FindStoreScreen(); screen != nullptr) {
        const ResourceName removed = itemName;
        static_cast<void>(screen->ApplyStoreChange(storeName, [&removed](Store& copy) {
            // The line the host took the unit from: the first that holds one.
            const std::int32_t index = copy.FindStockedItem(removed);
            // The index is looked up afresh in the copy and tested before use; NoStockItem must
            // not reach DecrementStock.
            return index != Store::NoStockItem && copy.DecrementStock(index);
        }));
    }
}

}  // namespace wf
