// An inventory move on an object another peer owns ("IR"): the owner makes
// the move and answers what came out of the slot; a pair it does not know
// moves nothing; an answer that never comes ends the asker's wait with its
// item kept.
#include <gtest/gtest.h>

#include <chrono>

#include "core/application.h"
#include "core/world.h"
#include "engine/session_transport.h"
#include "messages/message_wire.h"
#include "party/item_instance.h"
#include "session/inventory_move_packets.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

class InventoryMoveSessionTest : public ::testing::Test {
protected:
    InventoryMoveSessionTest() { mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0); }

    // The "IR" of a container move of the item into the slot.
    static std::vector<std::uint8_t> MoveRequest(const ObjectReference& container, std::uint16_t slot,
                                                 const char* itemName) {
        session::PayloadWriter writer;
        writer.U8(static_cast<std::uint8_t>(InventoryMoveKind::ContainerSlot));
        writer.U32(container.ownerPeerId);
        writer.U32(container.ownerObjectId);
        writer.U16(slot);
        writer.U16(1);
        writer.U8(1);
        writer.CountedText(itemName);
        for (const std::uint16_t value :
             {std::uint16_t{1}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}}) {
            writer.U16(value);
        }
        writer.U32(0);
        return writer.bytes;
    }
    void SendFromClient(const std::vector<std::uint8_t>& payload) {
        peers.On(Client, [&] {
            ASSERT_TRUE(peers.Session().TransportOf(Client)->Send(peers.Session().NameOf(Host),
                                                                  SendFlagCommon, 'I', 'R', payload));
        });
    }
    // The host's answer as the client's wait would take it.
    std::uint8_t TakeAnswer(std::unique_ptr<ItemInstance>& carried, std::int32_t& text) {
        std::uint8_t success = 0xFF;
        peers.On(Client, [&] {
            SessionTransport* transport = peers.Session().TransportOf(Client);
            const std::string& host = peers.Session().NameOf(Host);
            for (int poll = 0; poll < 200 && !transport->IsPacketPending(host, 'I', 'a'); ++poll) {
                peers.Session().PollAll();
            }
            ReceivedPacket answer;
            ASSERT_TRUE(transport->ReceiveMatching(host, 'I', 'a', answer));
            success = inventory_moves::ReceiveReply(answer.bytes, carried, text);
        });
        return success;
    }

    TwoPeerHarness peers;
    bool mapped = false;
};

TEST_F(InventoryMoveSessionTest, TheOwnerMakesTheMoveAndAnswersTheSlotsItem) {
    ASSERT_TRUE(mapped);
    Container* chest = peers.FindContainer(Host);
    ASSERT_NE(chest, nullptr);
    const std::uint16_t slot = static_cast<std::uint16_t>(chest->CountItems());  // past the end: appended
    ObjectReference reference;
    peers.On(Host, [&] { ASSERT_TRUE(GetObjectReference(chest->id, reference)); });
    SendFromClient(MoveRequest(reference, slot, "STONE"));
    peers.Session().Pump(Host);
    peers.Session().Pump(Host);  // the owner's own message puts the item in
    peers.On(Host, [&] {
        ASSERT_NE(chest->GetItemAt(slot), nullptr);
        EXPECT_TRUE(chest->GetItemAt(slot)->resourceName.EqualsText("STONE"));
    });
    std::unique_ptr<ItemInstance> carried =
        ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
    std::int32_t text = 0;
    EXPECT_EQ(TakeAnswer(carried, text), 1);
    EXPECT_EQ(carried, nullptr);  // the slot was empty: nothing came out
    EXPECT_EQ(text, -1);
}

TEST_F(InventoryMoveSessionTest, AnUnknownObjectMovesNothingAndTheAskerKeepsItsItem) {
    ASSERT_TRUE(mapped);
    Container* chest = peers.FindContainer(Host);
    ASSERT_NE(chest, nullptr);
    const std::int32_t before = chest->CountItems();
    ObjectReference forged{static_cast<std::uint32_t>(peers.Session().HandleOf(Host)), 0x7FFF0001};
    SendFromClient(MoveRequest(forged, 0, "STONE"));
    peers.Session().Pump(Host);
    peers.Session().Pump(Host);
    EXPECT_EQ(chest->CountItems(), before);
    std::unique_ptr<ItemInstance> carried =
        ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
    const ItemInstance* kept = carried.get();
    std::int32_t text = 0;
    EXPECT_EQ(TakeAnswer(carried, text), 0);
    EXPECT_EQ(carried.get(), kept);
}

TEST_F(InventoryMoveSessionTest, AnAnswerThatNeverComesEndsTheWaitWithTheItemKept) {
    ASSERT_TRUE(mapped);
    Container* copy = peers.FindContainer(Client);
    ASSERT_NE(copy, nullptr);
    peers.On(Client, [&] {
        SessionMessageHandler& handler = *peers.Session().App(Client).GetSessionMessageHandler();
        handler.syncTimeoutSeconds = 1;
        std::unique_ptr<ItemInstance> carried =
            ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
        const ItemInstance* kept = carried.get();
        std::int32_t text = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(
            handler.RequestInventoryMove(InventoryMoveKind::ContainerSlot, copy->id, 0, carried, text, 1), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(carried.get(), kept);
    });
}

}  // namespace
}  // namespace wf::test
