// An inventory move on an object another peer owns ("IR"): the owner makes
// the move and answers what came out of the slot; a pair it does not know
// moves nothing; an answer that never comes ends the asker's wait with its
// item kept.
#include <gtest/gtest.h>

#include <chrono>

#include "authoring/store_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/packet_header.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "items/item_instance.h"
#include "messages/message_wire.h"
#include "session/inventory_move_packets.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"
#include "support/two_peer_harness.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

// A plain item and a wand of at most 10 charges.
void WriteItems(ResourceFolderBuilder& folder) {
    // STONE sets no charge maximum and serves as the item that passes the checks, while WAND stops
    // at 10 so that tests can stand on the limit (10) or step over it (11, 500).
    folder.Write("STONE", ResourceType::Itm, BuildStoreItem({.type = 9}));
    folder.Write("WAND", ResourceType::Itm, BuildStoreItem({.type = 35, .maxCharges = {10}}));
}

// The tests play both sides by hand: a request goes out on the client's transport, the host is
// pumped so that it handles the request, and the answer is then taken off the client's transport.
// Only the timeout test goes through the client's own RequestInventoryMove.
class InventoryMoveSessionTest : public ::testing::Test {
protected:
    // The load result is stored because a constructor cannot use gtest's ASSERT macros, which
    // return from the function. Each test therefore begins with ASSERT_TRUE(mapped) before it
    // looks for a container.
    InventoryMoveSessionTest() : peers(&WriteItems) {
        mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
    }

    // The "IR" of a container move of the item into the slot.
    static std::vector<std::uint8_t> MoveRequest(const ObjectReference& container, std::uint16_t slot,
                                                 const char* itemName, std::uint16_t charges = 1) {
        session::PayloadWriter writer;
        // The order of the fields is the wire layout. Kind (1), owner peer (4), owner object (4),
        // slot (2) and one more 16-bit value (2) fill the first 13 bytes.
        writer.U8(static_cast<std::uint8_t>(InventoryMoveKind::ContainerSlot));
        writer.U32(container.ownerPeerId);
        writer.U32(container.ownerObjectId);
        writer.U16(slot);
        writer.U16(1);
        // Byte 13 tells whether an item follows. With 0 the request ends here at 14 bytes; with 1
        // the name, four 16-bit values and a 32-bit value come after it.
        writer.U8(1);
        writer.CountedText(itemName);
        for (const std::uint16_t value : {charges, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}}) {
            writer.U16(value);
        }
        writer.U32(0);
        return writer.bytes;
    }
    void SendFromClient(const std::vector<std::uint8_t>& payload) {
        // This goes straight to the transport, so the client's handler neither checks the item nor
        // waits for the answer. An ASSERT inside the lambda leaves only the lambda: a failed send
        // is reported, but the calling test runs on.
        peers.On(Client, [&] {
            ASSERT_TRUE(peers.Session().TransportOf(Client)->Send(peers.Session().NameOf(Host),
                                                                  SendFlagCommon, 'I', 'R', payload));
        });
    }
    // The host's answer as the client's wait would take it.
    std::uint8_t TakeAnswer(std::unique_ptr<ItemInstance>& carried, std::int32_t& text) {
        // 0xFF is neither of the results the tests expect, so if the ASSERT below leaves the
        // lambda early, the caller's comparison with 0 or 1 fails as well.
        std::uint8_t success = 0xFF;
        peers.On(Client, [&] {
            SessionTransport* transport = peers.Session().TransportOf(Client);
            const std::string& host = peers.Session().NameOf(Host);
            // The poll count is bounded so that an answer that was not sent ends in a failed
            // ASSERT instead of a hanging test.
            for (int poll = 0; poll < 200 && !transport->IsPacketPending(host, 'I', 'r'); ++poll) {
                peers.Session().PollAll();
            }
            ReceivedPacket answer;
            ASSERT_TRUE(transport->ReceiveMatching(host, 'I', 'r', answer));
            // The carried item goes in as what the asker holds and comes back as the outcome:
            // unchanged after a refusal, replaced by the answer's item, or null when the move was
            // made and nothing came out.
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
    // With items at 0 to n - 1 the slot is n, so whatever stands there after the move is the new
    // item, and no old item can come out in the answer.
    const std::uint16_t slot = static_cast<std::uint16_t>(chest->CountItems());  // past the end: appended
    ObjectReference reference;
    // The chest's id belongs to the host's own table. What crosses the wire is the pair of owner
    // peer and owner object, which both peers understand.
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
    // This starts at 0 so that the -1 expected below must have come out of the answer.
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
    // The peer half is the host's real handle, so the request does name the host as the owner;
    // only the object half is unknown.
    ObjectReference forged{static_cast<std::uint32_t>(peers.Session().HandleOf(Host)), 0x7FFF0001};
    SendFromClient(MoveRequest(forged, 0, "STONE"));
    peers.Session().Pump(Host);
    // Two pumps, as in the move that succeeds, give a wrongly accepted item the time it would need
    // to appear before the count is compared.
    peers.Session().Pump(Host);
    EXPECT_EQ(chest->CountItems(), before);
    std::unique_ptr<ItemInstance> carried =
        ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
    // Comparing the address shows that the asker still holds the very same instance and not an
    // equal one.
    const ItemInstance* kept = carried.get();
    std::int32_t text = 0;
    EXPECT_EQ(TakeAnswer(carried, text), 0);
    EXPECT_EQ(carried.get(), kept);
}

TEST_F(InventoryMoveSessionTest, AnAnswerThatNeverComesEndsTheWaitWithTheItemKept) {
    ASSERT_TRUE(mapped);
    Container* copy = peers.FindContainer(Client);
    ASSERT_NE(copy, nullptr);
    // Nothing in this test pumps the host, so the request stays unhandled and the wait can end
    // only by its timeout.
    peers.On(Client, [&] {
        SessionMessageHandler& handler = *peers.Session().App(Client).GetSessionMessageHandler();
        // One second keeps the test short; the bound of five seconds below leaves room for a slow
        // machine while still catching a wait that ignores this setting.
        handler.syncTimeoutSeconds = 1;
        std::unique_ptr<ItemInstance> carried =
            ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
        const ItemInstance* kept = carried.get();
        std::int32_t text = 0;
        const auto start = std::chrono::steady_clock::now();
        // A timeout gives the same result as a refusal, 0, so the caller has one case to handle:
        // the move was not made and the item is still its own.
        EXPECT_EQ(
            handler.RequestInventoryMove(InventoryMoveKind::ContainerSlot, copy->id, 0, carried, text, 1), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(carried.get(), kept);
    });
}

TEST_F(InventoryMoveSessionTest, TheOwnerRefusesItemsThatCannotBeWhatTheyClaim) {
    ASSERT_TRUE(mapped);
    Container* chest = peers.FindContainer(Host);
    ASSERT_NE(chest, nullptr);
    ObjectReference reference;
    peers.On(Host, [&] { ASSERT_TRUE(GetObjectReference(chest->id, reference)); });
    struct Case {
        const char* name;
        const char* item;
        std::uint16_t charges;
    };
    // The container and the slot are valid in both cases, so only the item can cause the refusal.
    // 11 is the smallest charge count above the WAND's maximum of 10.
    for (const Case& c :
         {Case{"no such item file", "NOSUCH", 1}, Case{"charges above the maximum", "WAND", 11}}) {
        SCOPED_TRACE(c.name);
        const std::int32_t before = chest->CountItems();
        SendFromClient(MoveRequest(reference, static_cast<std::uint16_t>(before), c.item, c.charges));
        peers.Session().Pump(Host);
        peers.Session().Pump(Host);
        EXPECT_EQ(chest->CountItems(), before);
        std::unique_ptr<ItemInstance> carried =
            ItemInstance::ConstructFromValues(ResourceName(c.item), 0, c.charges, 0, 0, 0);
        const ItemInstance* kept = carried.get();
        std::int32_t text = 0;
        EXPECT_EQ(TakeAnswer(carried, text), 0);
        EXPECT_EQ(carried.get(), kept);
    }
}

// The asker checks the answer's item as the owner checks the asker's: one
// that no slot may hold is refused and the asker keeps its own.
TEST_F(InventoryMoveSessionTest, TheAskerRefusesAnAnswerWithAnItemThatCannotBeWhatItClaims) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* name;
        const char* item;
        std::uint16_t charges;
        std::uint8_t success;
    };
    // The expected result is the asker's verdict, since the host reports success in all three
    // rows. 10 charges sit exactly on the maximum and must pass, which shows that the limit itself
    // is allowed.
    for (const Case& c :
         {Case{"an item within its maximum", "WAND", 10, 1},
          Case{"charges above the maximum", "WAND", 500, 0}, Case{"no such item file", "NOSUCH", 1, 0}}) {
        SCOPED_TRACE(c.name);
        peers.On(Host, [&] {
            const auto answered =
                ItemInstance::ConstructFromValues(ResourceName(c.item), 0, c.charges, 0, 0, 0);
            // SendReply is called without any request or move, so the owner's own item checks do
            // not run and the bad item does reach the client.
            EXPECT_TRUE(inventory_moves::SendReply(peers.Session().HandleOf(Client), 1, answered.get(), -1));
        });
        std::unique_ptr<ItemInstance> carried =
            ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
        const ItemInstance* kept = carried.get();
        std::int32_t text = 0;
        EXPECT_EQ(TakeAnswer(carried, text), c.success);
        if (c.success == 1) {
            // This has to be an ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(carried, nullptr);
            EXPECT_TRUE(carried->resourceName.EqualsText(c.item));
        } else {
            EXPECT_EQ(carried.get(), kept);
        }
    }
}

TEST_F(InventoryMoveSessionTest, RequestsAndAnswersHaveTheirLengths) {
    ASSERT_TRUE(mapped);
    const ObjectReference reference{1, 2};
    std::vector<std::uint8_t> withItem = MoveRequest(reference, 0, "WAND");
    // The 14 bytes up to the item flag, a length byte, four letters, 4 x 2 bytes and 4 bytes make
    // 14 + 1 + 4 + 8 + 4 = 31.
    EXPECT_EQ(withItem.size(), 27u + 4u);
    withItem.resize(13);
    withItem.push_back(0);  // has item 0: the fields end there
    EXPECT_EQ(withItem.size(), 14u);
    struct Case {
        const char* name;
        std::uint8_t success;
        bool item;
        std::size_t length;
    };
    const auto stone = ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
    // A refusal ends after 5 bytes and a move that was made adds the item flag, giving 6. An item
    // then adds 13 bytes and its name, just as in the request: 6 + 13 + 5 = 24 for STONE.
    for (const Case& c : {Case{"refused", 0, false, 5}, Case{"made, nothing came out", 1, false, 6},
                          Case{"made, an item came out", 1, true, 19 + 5}}) {
        SCOPED_TRACE(c.name);
        peers.On(Host, [&] {
            EXPECT_TRUE(inventory_moves::SendReply(peers.Session().HandleOf(Client), c.success,
                                                   c.item ? stone.get() : nullptr, -1));
        });
        peers.On(Client, [&] {
            SessionTransport* transport = peers.Session().TransportOf(Client);
            // The wait is repeated here because TakeAnswer gives back only the parsed result, and
            // this test needs the raw bytes.
            for (int poll = 0;
                 poll < 200 && !transport->IsPacketPending(peers.Session().NameOf(Host), 'I', 'r'); ++poll) {
                peers.Session().PollAll();
            }
            ReceivedPacket answer;
            ASSERT_TRUE(transport->ReceiveMatching(peers.Session().NameOf(Host), 'I', 'r', answer));
            // The received bytes still begin with the packet header, so its length is taken off
            // before the comparison.
            EXPECT_EQ(answer.bytes.size() - PacketHeaderLength, c.length);
        });
    }
}

}  // namespace
}  // namespace wf::test
