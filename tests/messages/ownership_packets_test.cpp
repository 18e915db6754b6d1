// The session's ownership packets: the host sends the queued changes ("OC")
// and deletions ("OD"); a client carries them out, from the host only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ownership_payloads.h"
#include "core/world.h"
#include "message_test_support.h"
#include "session/session_message_handler.h"

namespace wf::test {
namespace {

// Drives the ownership packets through the session message handler in both directions. On a host,
// reassignments and deletions queued in the world's RemoteReferenceMap are sent by
// SendOwnershipChanges to the test transport, where the packets are parsed back and compared. On a
// client, packets built here go straight to OnOwnershipChanges and OnObjectDeleted with a chosen
// sender handle. Each test joins a session first, because the handle it joins with settles whether
// this peer acts as host or client.
class OwnershipPacketsTest : public MessagesTest {
protected:
    SessionMessageHandler& Handler() { return App().sessionMessageHandler; }
    RemoteReferenceMap& Map() { return GetWorld().remoteReferences; }
    // The table writes the new id, and the test keeps only that id. No reference is mapped, so a
    // test that needs a foreign owner's id for the object adds it itself.
    std::int32_t Registered() {
        auto* object = new AreaObject;
        std::int32_t id = NoObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        return id;
    }
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    std::vector<std::uint8_t> DeletionsPacket(const std::vector<ObjectDeletion>& deletions) {
        std::vector<std::uint8_t> payload;
        EXPECT_TRUE(WriteDeletions(deletions, payload));
        return MakePacket('O', 'D', payload);
    }
};

TEST_F(OwnershipPacketsTest, TheHostSendsChangesThenDeletionsToAllPeers) {
    JoinSession(HostHandle);
    // Empty queues must send no packet at all, not two empty ones.
    Handler().SendOwnershipChanges();
    EXPECT_TRUE(Transport().sent.empty());

    const std::int32_t id = Registered();
    // The first pair is the present owner and its id, the second the new owner and its id; the
    // same five values come back in order in the parsed change.
    Map().Reassign(HostHandle, id, ClientHandle, 0x00020002, 0);
    Map().QueueDeletion(ThirdHandle, 0x00030003);
    Handler().SendOwnershipChanges();
    // Stops the test here on a wrong count, since the packets are indexed below: changes at 0,
    // deletions at 1.
    ASSERT_EQ(Transport().sent.size(), 2u);
    const SentPacket& changes = Transport().sent[0];
    // No single receiver is named; SendFlagToAll addresses the peers.
    EXPECT_EQ(changes.peerName, "");
    EXPECT_EQ(changes.flags, SendFlagCommon | SendFlagToAll);
    EXPECT_EQ(changes.major, 'O');
    EXPECT_EQ(changes.minor, 'C');
    OwnershipChangesPayload parsed;
    ASSERT_TRUE(ParseOwnershipChanges(changes.payload, parsed));
    EXPECT_EQ(parsed.changes, (std::vector<OwnershipChange>{{HostHandle, id, ClientHandle, 0x00020002, 0}}));
    const SentPacket& deletions = Transport().sent[1];
    EXPECT_EQ(deletions.minor, 'D');
    std::vector<ObjectDeletion> deleted;
    ASSERT_TRUE(ParseDeletions(deletions.payload, deleted));
    EXPECT_EQ(deleted, (std::vector<ObjectDeletion>{{ThirdHandle, 0x00030003}}));

    // Sent once.
    Handler().SendOwnershipChanges();
    EXPECT_EQ(Transport().sent.size(), 2u);
}

TEST_F(OwnershipPacketsTest, WhatAFailedSendDidNotDeliverGoesOutWithTheNextSend) {
    JoinSession(HostHandle);
    const std::int32_t first = Registered();
    const std::int32_t second = Registered();
    const std::vector<RegisteredAreaEntry> areas{{ResourceName("AR0100"), -5, 3}};
    Map().RequeueChanges({areas, {}});  // as if RegisterArea had recorded it
    Map().Reassign(HostHandle, first, ClientHandle, 0x00020002, 0);
    Map().QueueDeletion(ThirdHandle, 0x00030003);

    // Each of the two packets is refused and reported on its own, and what they carried must be
    // queued again.
    Transport().refuseAll = true;
    Handler().SendOwnershipChanges();
    EXPECT_EQ(reports_.CountMentioning("ownership changes were not sent"), 1);
    EXPECT_EQ(reports_.CountMentioning("deletions were not sent"), 1);
    EXPECT_EQ(Map().GetRegisteredAreas(), areas);
    EXPECT_EQ(Map().GetQueuedChanges().size(), 1u);
    EXPECT_EQ(Map().GetQueuedDeletions().size(), 1u);

    // Queued since: after what waits, in order.
    Map().Reassign(HostHandle, second, ThirdHandle, 0x00040004, 1);
    Map().QueueDeletion(ThirdHandle, 0x00030004);
    Transport().refuseAll = false;
    // Drops any trace of the refused attempt, so the count of two covers the second send alone.
    Transport().sent.clear();
    Handler().SendOwnershipChanges();
    ASSERT_EQ(Transport().sent.size(), 2u);
    OwnershipChangesPayload parsed;
    ASSERT_TRUE(ParseOwnershipChanges(Transport().sent[0].payload, parsed));
    EXPECT_EQ(parsed.areas, areas);
    EXPECT_EQ(parsed.changes,
              (std::vector<OwnershipChange>{{HostHandle, first, ClientHandle, 0x00020002, 0},
                                            {HostHandle, second, ThirdHandle, 0x00040004, 1}}));
    std::vector<ObjectDeletion> deleted;
    ASSERT_TRUE(ParseDeletions(Transport().sent[1].payload, deleted));
    EXPECT_EQ(deleted, (std::vector<ObjectDeletion>{{ThirdHandle, 0x00030003}, {ThirdHandle, 0x00030004}}));
    // A send that succeeds empties the three lists; otherwise the next one would repeat them.
    EXPECT_TRUE(Map().GetQueuedChanges().empty());
    EXPECT_TRUE(Map().GetQueuedDeletions().empty());
    EXPECT_TRUE(Map().GetRegisteredAreas().empty());
}

TEST_F(OwnershipPacketsTest, AClientCarriesOutTheHostsChangesOnly) {
    JoinSession(ClientHandle);
    const std::int32_t id = Registered();
    std::vector<std::uint8_t> payload;
    const std::vector<OwnershipChange> changes{{ClientHandle, id, ThirdHandle, 0x00050005, 0}};
    // The empty first argument is the area list, so the packet carries one change and no areas.
    ASSERT_TRUE(WriteOwnershipChanges({}, changes, payload));
    const std::vector<std::uint8_t> packet = MakePacket('O', 'C', payload);

    // The same bytes are delivered twice and only the sender differs, so the refusal here can come
    // from nothing else.
    Handler().OnOwnershipChanges(ThirdHandle, packet);
    EXPECT_EQ(ObjectOf(id)->ownerPeerId, ClientHandle);
    EXPECT_EQ(reports_.CountMentioning("not sent by the host"), 1);

    Handler().OnOwnershipChanges(HostHandle, packet);
    EXPECT_EQ(ObjectOf(id)->ownerPeerId, ThirdHandle);
    EXPECT_EQ(ObjectOf(id)->ownerObjectId, 0x00050005);

    // Cleared so that the count below covers the malformed packet alone.
    reports_.Clear();
    Handler().OnOwnershipChanges(HostHandle, MakePacket('O', 'C', {0, 0, 1, 0}));
    EXPECT_EQ(reports_.CountMentioning("malformed"), 1);
}

TEST_F(OwnershipPacketsTest, AClientDeletesWhatTheHostDeleted) {
    JoinSession(ClientHandle);
    const std::int32_t kept = Registered();
    const std::int32_t gone = Registered();
    // Deletions name an object by its owner and the owner's id, so this mapping is what leads the
    // packet to the local object.
    Map().Add(HostHandle, 0x00090009, gone, 0);

    Handler().OnObjectDeleted(ThirdHandle, DeletionsPacket({{HostHandle, 0x00090009}}));
    EXPECT_NE(ObjectOf(gone), nullptr);

    // The second entry names an object this peer has no mapping for; it must be passed over
    // without harm.
    Handler().OnObjectDeleted(HostHandle,
                              DeletionsPacket({{HostHandle, 0x00090009}, {HostHandle, 0x00440044}}));
    EXPECT_EQ(ObjectOf(gone), nullptr);
    EXPECT_NE(ObjectOf(kept), nullptr);
    std::int32_t local = 0;
    // The object must be unknown both under this peer's own id and under the host's; 0 means not
    // found.
    EXPECT_EQ(Map().Lookup(ClientHandle, gone, local), 0);
    EXPECT_EQ(Map().Lookup(HostHandle, 0x00090009, local), 0);
    // The peers know of the removal: nothing is announced.
    EXPECT_EQ(reports_.CountMentioning("removal is not announced"), 0);
    EXPECT_TRUE(Transport().sent.empty());
    EXPECT_EQ(Handler().applyingRemoval, 0);
}

TEST_F(OwnershipPacketsTest, AMalformedDeletionsPacketDeletesNothing) {
    JoinSession(ClientHandle);
    const std::int32_t id = Registered();
    // Two entries, so that some of the cut packets below still hold the first one whole. The
    // object must survive those too, which means the packet is checked to its end before anything
    // is deleted.
    const std::vector<std::uint8_t> packet = DeletionsPacket({{ClientHandle, id}, {ClientHandle, id}});
    for (std::size_t length = 0; length < packet.size(); ++length) {
        SCOPED_TRACE(length);
        Handler().OnObjectDeleted(HostHandle, std::span(packet).first(length));
        EXPECT_NE(ObjectOf(id), nullptr);
    }
    // One byte too many is refused as well: the length must fit exactly.
    std::vector<std::uint8_t> longer = packet;
    longer.push_back(0);
    Handler().OnObjectDeleted(HostHandle, longer);
    EXPECT_NE(ObjectOf(id), nullptr);
    Handler().OnObjectDeleted(HostHandle, MakePacket('O', 'D', {0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(ObjectOf(id), nullptr);
}

TEST_F(OwnershipPacketsTest, TheHostTakesOverTheObjectsOfDepartedPeers) {
    JoinSession(HostHandle);
    const std::int32_t id = Registered();
    Map().Reassign(HostHandle, id, ClientHandle, 0x00010001, 0);
    // OnPeerLeft takes no handle and works from the players noted earlier, so this call must come
    // first.
    Handler().NoteJoiningPlayer(ClientHandle);
    EXPECT_EQ(Handler().OnPeerLeft(), 1);
    EXPECT_EQ(ObjectOf(id)->ownerPeerId, HostHandle);
    // An object the host takes over goes by its local id again, not the departed client's
    // 0x00010001.
    EXPECT_EQ(ObjectOf(id)->ownerObjectId, id);
    // Forgotten once handed over.
    Map().Reassign(HostHandle, id, ClientHandle, 0x00010002, 0);
    Handler().OnPeerLeft();
    EXPECT_EQ(ObjectOf(id)->ownerPeerId, ClientHandle);
}

}  // namespace
}  // namespace wf::test
