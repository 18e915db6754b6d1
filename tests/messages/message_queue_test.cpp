// Routing of the message queue as a single-player game, as host and as
// client, with a recording transport.
#include "messages/message_queue.h"

#include <gtest/gtest.h>

#include "message_test_support.h"

namespace wf::test {
namespace {

// Sends probe messages through the application's queue and checks the outcome in three places: the
// packets kept by the recording transport, the tags and deletions in the probe log, and the
// reports. A table pairs routing, target and the local-only argument with the expected outcome,
// and one checking method runs it as host and again as client with the two handles swapped. The
// other tests take single situations: refused sends, owners that have left, stale ids, no
// transport and a cleared queue. Checks of executed tags come after the pump, which is what runs
// queued messages.
enum class Target { Own, Other, None, OwnNoBroadcast };

// Expected outcome of one Send. In the table below the result is 1 whenever the message stays
// local (local only, or routing 6), -1 for routing 1 without a target, and 0 otherwise. No row
// sets both sentToAll and sentToOwner, which lets Check read either packet as sent[0].
struct RoutingCase {
    std::uint16_t routing;
    Target target;
    bool localOnly;
    bool sentToAll;
    bool sentToOwner;
    bool executedHere;
    std::int16_t result;
};

// The array is indexed by the enumerator's value, so its order must follow Target: OwnNoBroadcast
// has the value 3 and picks the fourth text.
std::string Describe(const RoutingCase& c) {
    static const char* const targets[] = {"own", "other", "none", "own-no-broadcast"};
    return "routing " + std::to_string(c.routing) + ", target " + targets[static_cast<int>(c.target)] +
           (c.localOnly ? ", local only" : "");
}

// The same table holds for the host and for a client: both route by
// ownership of the target.
const RoutingCase MultiplayerCases[] = {
    // routing 1: to the owner
    {1, Target::Own, false, false, false, true, 0},
    {1, Target::Other, false, false, true, false, 0},
    {1, Target::None, false, false, false, false, -1},
    {1, Target::Other, true, false, false, true, 1},
    // routing 2: here, and to all when owned
    {2, Target::Own, false, true, false, true, 0},
    {2, Target::Other, false, false, false, true, 0},
    {2, Target::None, false, false, false, true, 0},
    {2, Target::OwnNoBroadcast, false, false, false, true, 0},
    {2, Target::Own, true, false, false, true, 1},
    // routing 3: to all when owned, not here
    {3, Target::Own, false, true, false, false, 0},
    {3, Target::Other, false, false, false, false, 0},
    {3, Target::None, false, false, false, false, 0},
    {3, Target::OwnNoBroadcast, false, false, false, false, 0},
    {3, Target::Own, true, false, false, false, 1},
    // routing 4: here and to all
    {4, Target::Own, false, true, false, true, 0},
    {4, Target::Other, false, true, false, true, 0},
    {4, Target::None, false, true, false, true, 0},
    {4, Target::Other, true, false, false, true, 1},
    // routing 5: to all, not here
    {5, Target::Other, false, true, false, false, 0},
    {5, Target::None, false, true, false, false, 0},
    {5, Target::Own, true, false, false, false, 1},
    // routing 6: here only
    {6, Target::Other, false, false, false, true, 1},
    {6, Target::None, false, false, false, true, 1},
    {6, Target::Own, true, false, false, true, 1},
};

class RoutingTest : public MessagesTest {
protected:
    // Sends one probe of the case and pumps; checks what went where.
    void Check(const RoutingCase& c, std::int32_t localHandle, std::int32_t otherHandle,
               const std::string& otherName) {
        SCOPED_TRACE(Describe(c));
        std::int32_t targetId = NoObjectId;
        switch (c.target) {
            case Target::Own:
                targetId = AddObject(localHandle);
                break;
            case Target::OwnNoBroadcast:
                targetId = AddObject(localHandle);
                // The flag is set on the registered object itself. In the table it turns off the
                // broadcast of routing 2 and 3 without changing whether the message runs here.
                ObjectOf(targetId)->noBroadcast = 1;
                break;
            case Target::Other:
                targetId = AddObject(otherHandle);
                break;
            case Target::None:
                break;
        }
        // Must outlive the message: the probe holds a reference to it and counts its deletion
        // there. A new log per case starts both counts at zero.
        ProbeLog log;
        // One transport serves the whole table, so the packets of the case before have to go
        // first.
        Transport().sent.clear();
        const std::int16_t result =
            App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 9, c.routing, targetId), c.localOnly);
        EXPECT_EQ(result, c.result);

        std::size_t expectedSends = (c.sentToAll ? 1 : 0) + (c.sentToOwner ? 1 : 0);
        // Fatal because sent[0] is read below. It leaves Check alone, so the caller's loop goes on
        // with the next case.
        ASSERT_EQ(Transport().sent.size(), expectedSends);
        if (c.sentToAll) {
            const SentPacket& packet = Transport().sent[0];
            EXPECT_EQ(packet.peerName, "");
            EXPECT_EQ(packet.flags, SendFlagCommon | SendFlagToAll);
            EXPECT_EQ(packet.major, 'C');
            EXPECT_EQ(packet.minor, 9);
            EXPECT_EQ(packet.payload, (std::vector<std::uint8_t>{1, 2, 3}));
        }
        if (c.sentToOwner) {
            const SentPacket& packet = Transport().sent[0];
            EXPECT_EQ(packet.peerName, otherName);
            EXPECT_EQ(packet.flags, SendFlagCommon);
        }
        App().messageQueue.Pump();
        EXPECT_EQ(log.executed.size(), c.executedHere ? 1u : 0u);
        // One deletion is expected whether Send dropped the message or the pump ran it; 0 would
        // mean a leak.
        EXPECT_EQ(log.deleted, 1);
        EXPECT_EQ(reports_.Count(), 0);
    }
};

TEST_F(RoutingTest, HostRoutesByOwnership) {
    JoinSession(HostHandle);
    for (const RoutingCase& c : MultiplayerCases) {
        // Own objects carry the host's handle here, so routing 1 to another peer's object must
        // name "client".
        Check(c, HostHandle, ClientHandle, "client");
    }
}

TEST_F(RoutingTest, ClientRoutesByOwnership) {
    JoinSession(ClientHandle);
    for (const RoutingCase& c : MultiplayerCases) {
        Check(c, ClientHandle, HostHandle, "host");
    }
}

// No session is joined, so the fixture's transport is present but has to stay untouched: nothing
// sent and no Receive call, even from the pump.
TEST_F(RoutingTest, SinglePlayerSendsNothingAndRunsWhatRunsHere) {
    struct SingleCase {
        std::uint16_t routing;
        bool withTarget;
        bool localOnly;
        bool executed;
        std::int16_t result;
    };
    const SingleCase cases[] = {
        {1, true, false, true, 0},   {1, false, false, false, -1}, {2, true, false, true, 0},
        {2, false, false, true, 0},  {3, true, false, false, 0},   {4, false, false, true, 0},
        {5, false, false, false, 0}, {6, false, false, true, 1},   {3, true, true, false, 1},
        {5, true, true, false, 1},   {1, true, true, true, 1},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE("routing " + std::to_string(c.routing));
        // Whoever the object names as owner: in a single-player game this
        // peer owns everything.
        const std::int32_t targetId = c.withTarget ? AddObject(ThirdHandle) : NoObjectId;
        ProbeLog log;
        EXPECT_EQ(
            App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 4, c.routing, targetId), c.localOnly),
            c.result);
        App().messageQueue.Pump();
        EXPECT_EQ(log.executed.size(), c.executed ? 1u : 0u);
        EXPECT_EQ(log.deleted, 1);
    }
    EXPECT_TRUE(Transport().sent.empty());
    EXPECT_EQ(Transport().receiveCalls, 0);
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(RoutingTest, RoutingOutsideTheSixIsReportedAndDeleted) {
    JoinSession(HostHandle);
    const std::int32_t own = AddObject(HostHandle);
    // Both values are tried because the routing check has to come before the local-only path:
    // routing 7 with local only still answers -1, not 1.
    for (const bool localOnly : {false, true}) {
        for (const std::uint16_t routing : {0, 7, 0xFFFF}) {
            SCOPED_TRACE(std::to_string(routing) + (localOnly ? ", local only" : ""));
            ProbeLog log;
            reports_.Clear();
            EXPECT_EQ(
                App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, routing, own), localOnly), -1);
            App().messageQueue.Pump();
            EXPECT_TRUE(log.executed.empty());
            EXPECT_EQ(log.deleted, 1);
            EXPECT_EQ(reports_.CountMentioning("outside 1..6"), 1);
        }
    }
    EXPECT_TRUE(Transport().sent.empty());
}

// A probe with an empty payload gives the transport nothing to send. Send still answers 0 for
// both; the message of routing 1 is deleted unrun, while that of routing 4 keeps its local half
// and runs.
TEST_F(RoutingTest, NothingToMarshalSendsNothingAndReportsNothing) {
    JoinSession(HostHandle);
    const std::int32_t other = AddObject(ClientHandle);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(
                  std::make_unique<ProbeMessage>(log, 1, 1, other, std::vector<std::uint8_t>{})),
              0);
    EXPECT_EQ(App().messageQueue.Send(
                  std::make_unique<ProbeMessage>(log, 2, 4, other, std::vector<std::uint8_t>{})),
              0);
    App().messageQueue.Pump();
    EXPECT_TRUE(Transport().sent.empty());
    EXPECT_EQ(log.executed, (std::vector<int>{2}));
    EXPECT_EQ(log.deleted, 2);
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(RoutingTest, RefusedBroadcastIsReportedAndStillRunsHere) {
    JoinSession(ClientHandle);
    // The transport records a refused packet and answers false. Send answers 0 all the same, so a
    // refusal shows in the report and not in the result.
    Transport().refuseAll = true;
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 4, NoObjectId)), 0);
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 2, 5, NoObjectId)), 0);
    App().messageQueue.Pump();
    EXPECT_EQ(log.executed, (std::vector<int>{1}));
    EXPECT_EQ(log.deleted, 2);
    EXPECT_EQ(reports_.CountMentioning("refused the send to all peers"), 2);
}

TEST_F(RoutingTest, RefusedSendToOwnerIsReportedAndDeleted) {
    JoinSession(ClientHandle);
    Transport().refusedPeers = {"third"};
    const std::int32_t target = AddObject(ThirdHandle);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, target)), 0);
    App().messageQueue.Pump();
    // The refused attempt is recorded too, so a size of 1 shows that there was one try and no
    // second one to another peer.
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].peerName, "third");
    EXPECT_TRUE(log.executed.empty());
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(reports_.CountMentioning("refused the send to the owner"), 1);
}

TEST_F(RoutingTest, OwnerThatLeftTheSessionIsReplacedByTheHost) {
    JoinSession(ClientHandle);
    // 999 is no handle of the session, so the transport finds no slot for it and the message goes
    // to the player in hostSlot.
    const std::int32_t target = AddObject(999);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, target)), 0);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].peerName, "host");
    EXPECT_EQ(Transport().sent[0].flags, SendFlagCommon);
    App().messageQueue.Pump();
    EXPECT_TRUE(log.executed.empty());
    EXPECT_EQ(reports_.Count(), 0);
}

// The owner 999 is unknown, so the message falls back to the host, which is this peer. Once the
// transport refuses that send, the host runs the message itself instead of losing it.
TEST_F(RoutingTest, HostWhoseSendToItselfIsRefusedRunsTheMessageHere) {
    JoinSession(HostHandle);
    Transport().refusedPeers = {"host"};
    const std::int32_t target = AddObject(999);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, target)), 0);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].peerName, "host");
    App().messageQueue.Pump();
    EXPECT_EQ(log.executed, (std::vector<int>{1}));
    EXPECT_EQ(reports_.CountMentioning("carried out here"), 1);
}

TEST_F(RoutingTest, NoReachableHostIsReported) {
    JoinSession(ClientHandle);
    // With neither the owner nor a host slot there is nowhere to send. The message is deleted
    // inside Send, as the count of 1 without a pump shows.
    App().hostSlot = -1;
    const std::int32_t target = AddObject(999);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, target)), -1);
    EXPECT_TRUE(Transport().sent.empty());
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(reports_.CountMentioning("nor the host"), 1);
}

TEST_F(RoutingTest, UnreadableTargetOfRoutingOneIsDeleted) {
    JoinSession(ClientHandle);
    const std::int32_t gone = AddObject(HostHandle);
    AreaObject* removed = nullptr;
    // Removed as on a peer's request: the removal needs no announcement here.
    App().sessionMessageHandler.applyingRemoval = 1;
    ASSERT_EQ(GetWorld().objectTable.Remove(gone, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    App().sessionMessageHandler.applyingRemoval = 0;
    // Remove hands the object back through the pointer, and the test then has to delete it.
    delete removed;
    const std::int32_t reused = AddObject(HostHandle);  // the slot now holds another serial
    ASSERT_NE(reused, gone);

    ProbeLog log;
    // A stale id: the object is gone, which is no fault.
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, gone)), -1);
    EXPECT_EQ(reports_.Count(), 0);
    // An id never handed out is a fault.
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 2, 1, 0x00400000)), -1);
    EXPECT_EQ(reports_.CountMentioning("cannot be read"), 1);
    // Refused targets of routing 2 and 3 are never sent; routing 2 still runs.
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 3, 2, gone)), 0);
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 4, 3, gone)), 0);
    App().messageQueue.Pump();
    EXPECT_TRUE(Transport().sent.empty());
    // Of the four messages the one of routing 2 alone runs: its local half needs no readable
    // target.
    EXPECT_EQ(log.executed, (std::vector<int>{3}));
    EXPECT_EQ(log.deleted, 4);
}

TEST_F(RoutingTest, MultiplayerWithoutTransportSendsNothingAndSaysSo) {
    JoinSession(ClientHandle);
    App().session.reset();
    // Resetting the session destroyed the transport, so the raw pointer would dangle. Transport()
    // must not be called in the rest of this test.
    transport_ = nullptr;
    const std::int32_t other = AddObject(HostHandle);
    ProbeLog log;
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 1, 1, other)), -1);
    EXPECT_EQ(App().messageQueue.Send(std::make_unique<ProbeMessage>(log, 2, 4, NoObjectId)), 0);
    App().messageQueue.Pump();
    EXPECT_EQ(log.executed, (std::vector<int>{2}));
    EXPECT_EQ(reports_.CountMentioning("session transport"), 3);  // two sends and the pump
}

TEST_F(RoutingTest, ClearDeletesEveryQueuedMessageUnrun) {
    ProbeLog log;
    for (int tag = 0; tag < 25; ++tag) {
        // Routing 6 keeps the message in the local queue, so 25 sends leave 25 queued until the
        // pump or Clear takes them.
        App().messageQueue.Send(std::make_unique<ProbeMessage>(log, tag, 6, NoObjectId));
    }
    EXPECT_EQ(App().messageQueue.GetCount(), 25u);
    App().messageQueue.Clear();
    EXPECT_EQ(App().messageQueue.GetCount(), 0u);
    App().messageQueue.Pump();
    EXPECT_TRUE(log.executed.empty());
    EXPECT_EQ(log.deleted, 25);
}

}  // namespace
}  // namespace wf::test
