// An inventory move on an object another peer owns ("IR"): the asker sends
// the move and waits for the owner's answer, holding no object; the owner
// makes the move with the same checks as its own and answers the item that
// came out of the slot and the refusal text.
#include <memory>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "items/item_instance.h"
#include "messages/message_wire.h"
#include "session/inventory_move_packets.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

constexpr std::uint8_t MoveMajor = 'I';
constexpr std::uint8_t RequestMinor = 'R';
// The answer's minor letter: taken by the waiting asker; one that comes
// after its wait ended is dropped by the dispatch.
constexpr std::uint8_t ReplyMinor = 'r';
constexpr std::int32_t NoText = -1;

void WriteItem(session::PayloadWriter& writer, const ItemInstance& item) {
    writer.CountedText(item.resourceName.ToString());
    for (const std::uint16_t charges : item.charges) {
        writer.U16(charges);
    }
    writer.U16(item.expiry);
    writer.U32(item.flags);
}

// An item from its wire values; null (and the reader failed) for a name that
// may not name a resource.
std::unique_ptr<ItemInstance> ReadItem(ByteReader& reader, const char* receiver) {
    std::uint8_t length = 0;
    char name[ResourceName::Length + 1] = {};
    std::uint16_t charges[3] = {};
    std::uint16_t expiry = 0;
    std::uint32_t flags = 0;
    if (!reader.ReadU8(length) || length == 0 || length > ResourceName::Length ||
        !reader.ReadBytes(name, length) || !reader.ReadU16(charges[0]) || !reader.ReadU16(charges[1]) ||
        !reader.ReadU16(charges[2]) || !reader.ReadU16(expiry) || !reader.ReadU32(flags) ||
        !IsSafeWireResourceName(std::string_view(name, length))) {
        ReportWarning(__LINE__, __FILE__, receiver, "an item that cannot be read");
        return nullptr;
    }
    return ItemInstance::ConstructFromValues(ResourceName(name), expiry, charges[0], charges[1], charges[2],
                                             flags);
}

// An item a peer may put into a slot: one of an existing item file, its
// charges within the file's maximum (a stack within its stack size).
bool IsAcceptableItem(const ItemInstance& item) {
    if (!item.HasValidFile()) {
        return false;
    }
    if (item.IsStackable()) {
        return item.charges[0] <= item.GetMaxStack();
    }
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        const std::uint16_t most = item.GetMaxCharges(ability);
        if (most > 0 && item.GetCharges(ability) > most) {
            return false;
        }
    }
    return true;
}

// True when this peer owns the object (the only peer that changes it).
bool OwnsObject(std::int32_t localId) {
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    return session::ReadOwnerPair(localId, ownerPeer, ownerId) && ownerPeer == session::LocalHandle();
}

// The owner's side: the move through the World's own operation, for this
// peer's objects only (flag 1); a party member's slots only for the player
// who controls it or the host.
std::int32_t ServeMove(World& world, std::int32_t sender, InventoryMoveKind kind, std::int32_t localId,
                       std::int16_t slot, std::unique_ptr<ItemInstance>& item, std::int32_t& text,
                       std::int16_t count) {
    if (!OwnsObject(localId) || (item != nullptr && !IsAcceptableItem(*item))) {
        return 0;
    }
    if (kind == InventoryMoveKind::ContainerSlot) {
        return world.ExchangeContainerSlotItem(localId, slot, item, text, count, 1);
    }
    const std::int32_t partySlot = world.PartySlotOf(localId);
    const std::int32_t seat = world.FindCharacterSlot(localId);
    if (partySlot < 0 ||
        (sender != session::HostHandle() &&
         (seat < 0 || session::SlotOf(sender) != world.sessionSettings.GetSlotController(seat)))) {
        return 0;
    }
    const auto index = static_cast<std::int16_t>(partySlot);
    if (kind == InventoryMoveKind::BackpackSlot) {
        return world.MoveItemToBackpack(index, item, slot, text, count, 1, 1);
    }
    if (kind == InventoryMoveKind::EquipmentSlot) {
        return world.MoveItemToSlot(index, slot, item, text, count, 1);
    }
    return 0;
}

}  // namespace

namespace inventory_moves {

std::uint8_t ReceiveReply(std::span<const std::uint8_t> packet, std::unique_ptr<ItemInstance>& carried,
                          std::int32_t& outText) {
    constexpr const char* Receiver = "SessionMessageHandler::ReceiveInventoryMoveReply";
    ByteReader reader(session::PayloadOf(packet));
    std::uint8_t success = 0;
    std::uint8_t hasItem = 0;
    std::unique_ptr<ItemInstance> received;
    std::int32_t text = NoText;
    bool read = reader.ReadU8(success) && (success == 0 || reader.ReadU8(hasItem));
    if (read && success == 1 && hasItem == 1) {
        received = ReadItem(reader, Receiver);
        read = received != nullptr;
    }
    read = read && reader.ReadS32(text);
    if (!read || !session::ReadWhole(reader, __LINE__, Receiver) || success > 1) {
        return 0;  // the asker keeps its item
    }
    if (received != nullptr && !IsAcceptableItem(*received)) {
        ReportWarning(__LINE__, __FILE__, Receiver, "the answer carries an item no slot may hold");
        return 0;
    }
    outText = text;
    if (success == 1) {
        if (World* world = theApp->GetWorld(); world != nullptr) {
            world->QueueDelete(std::move(carried));
        }
        carried = std::move(received);
    }
    return success;
}

bool SendReply(std::int32_t playerHandle, std::uint8_t success, const ItemInstance* item, std::int32_t text) {
    session::PayloadWriter writer;
    writer.U8(success);
    if (success == 1) {
        writer.U8(item != nullptr ? 1 : 0);
        if (item != nullptr) {
            WriteItem(writer, *item);
        }
    }
    writer.S32(text);
    SessionTransport* transport = session::Transport();
    const std::string name = session::NameOfHandle(playerHandle);
    if (transport == nullptr || name.empty() ||
        !transport->Send(name, SendFlagCommon, MoveMajor, ReplyMinor, writer.bytes)) {
        ReportWarning(__LINE__, __FILE__, "SessionTransport::Send", "the answer of a move cannot be sent");
        return false;
    }
    return true;
}

}  // namespace inventory_moves

std::uint8_t SessionMessageHandler::RequestInventoryMove(InventoryMoveKind kind, std::int32_t objectId,
                                                         std::int16_t slot,
                                                         std::unique_ptr<ItemInstance>& carried,
                                                         std::int32_t& outText, std::int16_t count) {
    outText = NoText;
    ObjectReference owner;
    if (!session::InSession() || !GetObjectReference(objectId, owner)) {
        return 0;
    }
    const auto ownerHandle = static_cast<std::int32_t>(owner.ownerPeerId);
    const std::string ownerName = session::NameOfHandle(ownerHandle);
    if (ownerName.empty() || ownerHandle == session::LocalHandle()) {
        return 0;
    }
    session::PayloadWriter writer;
    writer.U8(static_cast<std::uint8_t>(kind));
    writer.U32(owner.ownerPeerId);
    writer.U32(owner.ownerObjectId);
    writer.U16(static_cast<std::uint16_t>(slot));
    writer.U16(static_cast<std::uint16_t>(count));
    writer.U8(carried != nullptr ? 1 : 0);
    if (carried != nullptr) {
        WriteItem(writer, *carried);
    }
    if (SendToPeer(ownerName, MoveMajor, RequestMinor, writer.bytes, __LINE__) == 0) {
        return 0;
    }
    // No object is held while the answer is awaited, at most the sync wait.
    ReceivedPacket reply;
    if (!WaitForReply(ownerName, MoveMajor, ReplyMinor, reply)) {
        return 0;
    }
    return inventory_moves::ReceiveReply(reply.bytes, carried, outText);
}

void SessionMessageHandler::OnInventoryMoveRequest(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnInventoryMoveRequest";
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    ByteReader reader(session::PayloadOf(packet));
    std::uint8_t kindByte = 0;
    ObjectReference reference;
    std::uint16_t slot = 0;
    std::uint16_t count = 0;
    std::uint8_t hasItem = 0;
    std::unique_ptr<ItemInstance> item;
    bool read = reader.ReadU8(kindByte) && reader.ReadU32(reference.ownerPeerId) &&
                reader.ReadU32(reference.ownerObjectId) && reader.ReadU16(slot) && reader.ReadU16(count) &&
                reader.ReadU8(hasItem) && hasItem <= 1;
    if (read && hasItem == 1) {
        item = ReadItem(reader, Receiver);
        read = item != nullptr;
    }
    if (!read || !session::ReadWhole(reader, __LINE__, Receiver) || world == nullptr) {
        return;  // the asker's wait ends without an answer
    }
    std::int32_t localId = NoObjectId;
    const bool mapped = MapObjectReference(reference, localId) && localId != NoObjectId;
    std::int32_t text = NoText;
    std::int32_t success = 0;
    // A peer waiting for answers of its own makes no change for others.
    if (mapped && servingRequests == 0) {
        success = ServeMove(*world, sender, static_cast<InventoryMoveKind>(kindByte), localId,
                            static_cast<std::int16_t>(slot), item, text, static_cast<std::int16_t>(count));
    }
    static_cast<void>(
        inventory_moves::SendReply(sender, success == 1 ? 1 : 0, success == 1 ? item.get() : nullptr, text));
    // A refused move leaves the asker's copy here: it goes. The item that
    // left the slot is queued now that its values are sent.
    if (success == 1) {
        world->QueueDelete(std::move(item));
    }
}

}  // namespace wf
