/*
 * Exercises session endpoints that exchange packets through a shared in-memory network instead of
 * a real connection. A test creates one LoopbackNetwork, joins named endpoints to it and then
 * watches what a call on one endpoint does to the others: Send queues a packet at the receivers,
 * HasPacket looks without taking and Receive takes one out.
 */
#include "engine/loopback_session_transport.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/packet_header.h"

namespace wf {
namespace {

TEST(LoopbackTransport, PacketsReachTheNamedPeerOrAllOthers) {
    auto network = LoopbackNetwork::Create("Game");
    auto a = network->Join("alice");
    auto b = network->Join("bob");
    auto c = network->Join("carol");
    const std::vector<std::uint8_t> payload{1, 2, 3};
    ASSERT_TRUE(a->Send("bob", SendFlagCommon, 'C', 7, payload));
    EXPECT_FALSE(c->HasPacket());
    ReceivedPacket packet;
    ASSERT_TRUE(b->Receive(packet));
    EXPECT_EQ(packet.sender, a->GetHandle());
    // The receiver gets the header bytes in front of the payload, so 3 bytes sent arrive as 6.
    EXPECT_EQ(packet.bytes, (std::vector<std::uint8_t>{PacketMarker, 'C', 7, 1, 2, 3}));
    EXPECT_FALSE(b->Receive(packet));

    ASSERT_TRUE(b->Send("", SendFlagCommon | SendFlagToAll, 'M', 1, {}));
    EXPECT_TRUE(a->HasPacket());
    EXPECT_TRUE(c->HasPacket());
    EXPECT_FALSE(b->HasPacket());
    // A name that nobody joined with makes Send fail.
    EXPECT_FALSE(a->Send("nobody", SendFlagCommon, 'C', 1, {}));
}

TEST(LoopbackTransport, SlotsHandlesAndTheHost) {
    auto network = LoopbackNetwork::Create("Game");
    std::vector<std::unique_ptr<LoopbackSessionTransport>> ends;
    for (int i = 0; i < SessionPlayerSlots; ++i) {
        ends.push_back(network->Join("p" + std::to_string(i)));
        ASSERT_NE(ends.back(), nullptr);
    }
    // A full session is answered with a null pointer.
    EXPECT_EQ(network->Join("seventh"), nullptr);
    EXPECT_TRUE(ends[0]->IsHost());
    EXPECT_FALSE(ends[1]->IsHost());
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        const std::int32_t handle = ends[0]->GetPlayerHandle(slot);
        // The handle comes from endpoint 0 and is resolved by endpoint 3, so handles must mean the
        // same at both ends.
        EXPECT_EQ(ends[3]->GetPlayerSlot(handle), slot);
        std::string name;
        EXPECT_TRUE(ends[0]->GetPlayerName(slot, name));
        EXPECT_EQ(name, "p" + std::to_string(slot));
    }
    // 0 is the answer for a slot without a player, so it must not resolve to a slot itself.
    EXPECT_EQ(ends[0]->GetPlayerSlot(0), -1);
    EXPECT_EQ(ends[0]->GetPlayerSlot(999), -1);
    EXPECT_EQ(ends[0]->GetPlayerHandle(6), 0);
    EXPECT_EQ(ends[0]->GetPlayerHandle(-1), 0);
    // A player who leaves frees the slots after his.
    ends.erase(ends.begin() + 1);
    // With p1 gone five players remain in slots 0 to 4: slot 1 is filled again and slot 5 is
    // empty.
    EXPECT_EQ(ends[0]->GetPlayerName(1, *std::make_unique<std::string>()), true);
    EXPECT_EQ(ends[0]->GetPlayerHandle(5), 0);
}

TEST(LoopbackTransport, PollNameFlagAndClose) {
    auto network = LoopbackNetwork::Create("Evening");
    auto a = network->Join("alice");
    auto b = network->Join("bob");
    EXPECT_EQ(a->Poll(), LoopbackSessionTransport::PollIntervalMs);
    EXPECT_EQ(a->GetConnectionKind(), ConnectionKindLoopback);
    std::string name;
    EXPECT_TRUE(a->GetSessionName(name));
    EXPECT_EQ(name, "Evening");
    a->SetFlag(1);
    EXPECT_EQ(a->GetFlag(), 1);
    // Leaves a packet waiting at alice, so that the check after Close shows the queue being
    // dropped.
    ASSERT_TRUE(b->Send("alice", SendFlagCommon, 'C', 1, {}));
    a->Close();
    EXPECT_LT(a->Poll(), 0);
    EXPECT_FALSE(a->HasPacket());
    EXPECT_FALSE(a->Send("", SendFlagCommon, 'C', 1, {}));
    // Nothing reaches a closed endpoint.
    EXPECT_TRUE(b->Send("", SendFlagCommon, 'C', 1, {}));
    EXPECT_FALSE(a->HasPacket());
}

}  // namespace
}  // namespace wf
