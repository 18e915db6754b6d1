// The host's small agreements with its clients: whether an area is free
// everywhere ("ks", "kr", "kd") and a sync round a client asks for ("sR",
// "sP"), one round at a time that every asker joins.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "area/area.h"
#include "screens/game_screen.h"
#include "session_test_support.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

// Runs a host and up to three clients in one process, where messages travel only when a test pumps
// the peers, so a test can stop between two messages and read each peer's state. The area tests
// give each peer the same area, let the host query it, and compare the clients' keepMark with the
// answer the host arrives at. The barrier tests open a round from a client's request or from
// SynchronizePeers, pump the signals across, and let the host's end of frame decide whether the
// round closes.
constexpr int Host = 0;
constexpr int Anna = 1;
constexpr int Bert = 2;
constexpr const char* AreaName = "AR0100";

class PartyAgreementsTest : public SessionTest {
protected:
    // Each peer has the area loaded; `busy` peers have a party member in it.
    void LoadArea(int peers, std::initializer_list<int> busy = {}) {
        // Starts the session anew, so a test can call LoadArea repeatedly and begin each case with
        // no query open.
        StartSession(peers);
        for (int peer = 0; peer < peers; ++peer) {
            World& world = Harness().GetWorld(peer);
            world.areas[0] = std::make_unique<Area>(static_cast<std::uint8_t>(0));
            world.areas[0]->name = ResourceName(AreaName);
            world.areas[0]->partyCount = 0;
        }
        for (int peer : busy) {
            Harness().GetWorld(peer).areas[0]->partyCount = 1;
        }
    }
    Area& AreaOf(int peer) { return *Harness().GetWorld(peer).areas[0]; }
    void Query() {
        // Two rounds of pumping leave room for the query to reach the clients and for their
        // answers to come back.
        Harness().On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendAreaQuery(AreaName, 0), 1); });
        Harness().PumpAll(2);
    }
    void HostEndOfFrame() {
        Harness().On(Host, [&] { Harness().App(Host).messageQueue.EndOfFrame(); });
    }
    // Tells whether answers are still awaited, not what they were: a refusal completes a query
    // too. Agreed() reads the outcome.
    std::uint8_t Complete() {
        std::uint8_t value = 0;
        Harness().On(Host, [&] { value = HandlerOf(Host).IsAreaQueryComplete(); });
        return value;
    }
    std::uint8_t Agreed() {
        std::uint8_t value = 0;
        Harness().On(Host, [&] { value = HandlerOf(Host).IsAreaQueryAgreed(); });
        return value;
    }
};

TEST_F(PartyAgreementsTest, AnAreaIsAgreedOnlyWhenEveryOtherPlayerHasItFree) {
    struct Case {
        const char* name;
        int busyPeer;  // -1 none
        bool masterOnBert;
        std::uint8_t agreed;
    };
    for (const Case& c : {Case{"free everywhere", -1, false, 1}, Case{"a member on bert's", Bert, false, 0},
                          Case{"bert's master area", -1, true, 0}}) {
        SCOPED_TRACE(c.name);
        if (c.busyPeer >= 0) {
            LoadArea(3, {c.busyPeer});
        } else {
            LoadArea(3);
        }
        if (c.masterOnBert) {
            // Bert's partyCount stays 0 in this case, so his refusal can come only from
            // masterArea.
            Harness().GetWorld(Bert).masterArea = &AreaOf(Bert);
        }
        EXPECT_EQ(Complete(), 1);  // nothing asked yet: nobody is waited for
        Query();
        EXPECT_EQ(Complete(), 1);
        EXPECT_EQ(Agreed(), c.agreed);
        // Each client decides for itself: Anna gives her area up even when Bert refuses, yet his
        // one refusal makes the whole query fail.
        EXPECT_EQ(AreaOf(Anna).keepMark, 0);
        EXPECT_EQ(AreaOf(Bert).keepMark, c.agreed == 1 ? 0 : 1);
        EXPECT_EQ(AreaOf(Host).keepMark, 1);  // the host never asks itself
        // masterArea points into Bert's areas[0], which the next case replaces, so it is cleared
        // first.
        Harness().GetWorld(Bert).masterArea = nullptr;
    }
}

TEST_F(PartyAgreementsTest, TheResultReleasesTheAreaOrKeepsItAgain) {
    LoadArea(2);
    Harness().On(Anna, [&] {
        Harness().App(Anna).gameScreen = std::make_unique<GameScreen>(&Harness().App(Anna), 16);
        Harness().App(Anna).gameScreen->queriedArea = &AreaOf(Anna);
    });
    Query();
    ASSERT_EQ(AreaOf(Anna).keepMark, 0);
    // A result of 0 goes first because it leaves queriedArea in place; the result of 1 below then
    // has something to clear.
    Harness().On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendAreaQueryResult(AreaName, 0), 1); });
    Harness().PumpAll(2);
    EXPECT_EQ(AreaOf(Anna).keepMark, 1);
    EXPECT_EQ(Harness().App(Anna).gameScreen->queriedArea, &AreaOf(Anna));
    Harness().On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendAreaQueryResult(AreaName, 1), 1); });
    Harness().PumpAll(2);
    EXPECT_EQ(Harness().App(Anna).gameScreen->queriedArea, nullptr);
    EXPECT_EQ(HandlerOf(Host).areaQuery.open, 0);
}

TEST_F(PartyAgreementsTest, AQueryWithNobodyElseIsAgreedAtOnceAndStrayAnswersAreDropped) {
    // With no client to ask, there is no answer to wait for and none that refuses.
    LoadArea(1);
    Query();
    EXPECT_EQ(Complete(), 1);
    EXPECT_EQ(Agreed(), 1);

    LoadArea(2);
    Query();
    Harness().On(Host, [&] { ASSERT_EQ(HandlerOf(Host).ResetAreaQuery(), 1); });
    // Sent directly and not through Query(), which would pump Anna as well and let her real answer
    // in.
    Harness().On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendAreaQuery(AreaName, 0), 1); });
    // Anna answers for another area, then too late for this one.
    ASSERT_TRUE(SendRaw(Anna, "host", CodedPacket('k', 'r', {6, 'A', 'R', '0', '2', '0', '0', 2})));
    Harness().Pump(Host);
    EXPECT_EQ(Complete(), 0);
    // Anna has not yet seen the query. The pumping after this reset delivers it and brings her
    // answer back to a host that no longer waits, so the answers stay all zero.
    Harness().On(Host, [&] { ASSERT_EQ(HandlerOf(Host).ResetAreaQuery(), 1); });
    Harness().PumpAll(2);
    EXPECT_EQ(HandlerOf(Host).areaQuery.answers, (std::array<std::uint8_t, 6>{}));
}

TEST_F(PartyAgreementsTest, ARoundPassesForEveryAskerOnceEveryClientSignalled) {
    StartSession(3);
    Harness().On(Anna, [&] {
        HandlerOf(Anna).barrier.clientRequested = 1;
        EXPECT_EQ(HandlerOf(Anna).RequestSyncRound(), 1);
    });
    Harness().Pump(Host);
    EXPECT_EQ(HandlerOf(Host).barrier.hostActive, 1);
    // Bert's round while Anna's runs joins it.
    Harness().On(Bert, [&] { EXPECT_EQ(HandlerOf(Bert).RequestSyncRound(), 1); });
    Harness().Pump(Host);
    // The mask goes by the player slot in the host's transport, not by the peer's index here. With
    // Anna in slot 1 and Bert in slot 2, the bits are 2 and 4, and askingSlots is 6.
    const auto slotBit = [&](int peer) {
        return 1u << Harness().TransportOf(Host)->GetPlayerSlot(Harness().HandleOf(peer));
    };
    EXPECT_EQ(HandlerOf(Host).barrier.askingSlots, slotBit(Anna) | slotBit(Bert));
    Harness().PumpAll(2);  // the clients answer "SR"
    HostEndOfFrame();      // the host's end of frame closes the round
    Harness().PumpAll(1);
    EXPECT_EQ(HandlerOf(Host).barrier.hostActive, 0);
    EXPECT_EQ(HandlerOf(Host).barrier.askingSlots, 0);
    EXPECT_EQ(HandlerOf(Anna).barrier.clientPassed, 1);
    EXPECT_EQ(HandlerOf(Bert).barrier.clientPassed, 1);
}

// The barrier action on the host and on three clients at once: every one
// ends with the round, none by the barrier's time-out.
TEST_F(PartyAgreementsTest, TheHostAndThreeClientsPassOneBarrierTogether) {
    constexpr int Peers = 4;
    StartSession(Peers);
    std::array<CountingScriptable, Peers> objects;
    std::array<bool, Peers> done{};
    // The limit of 20 turns a barrier that never closes into a failed check on done instead of an
    // endless loop.
    for (int round = 0; round < 20 && std::find(done.begin(), done.end(), false) != done.end(); ++round) {
        for (int peer = 0; peer < Peers; ++peer) {
            Harness().On(peer, [&] {
                // Each call is one step of the action, repeated until it reports Done; a peer that
                // has finished is not stepped again.
                if (!done[peer]) {
                    done[peer] = objects[peer].SynchronizePeers() == ActionStatus::Done;
                }
            });
        }
        // Pumping before the host's end of frame brings in the signals it checks; pumping after it
        // carries the outcome to the clients before their next step.
        Harness().PumpAll(1);
        HostEndOfFrame();
        Harness().PumpAll(1);
    }
    EXPECT_EQ(done, (std::array<bool, Peers>{true, true, true, true}));
    EXPECT_EQ(CountMentioning("timed out"), 0);
    EXPECT_EQ(CountMentioning("left during the barrier"), 0);
    EXPECT_EQ(HandlerOf(Host).barrier.hostActive, 0);
    EXPECT_EQ(HandlerOf(Host).barrier.askingSlots, 0);
}

TEST_F(PartyAgreementsTest, ARoundDropsAClientThatDoesNotSignalWithinTheSyncWait) {
    StartSession(3);
    Harness().On(Anna, [&] { EXPECT_EQ(HandlerOf(Anna).RequestSyncRound(), 1); });
    Harness().Pump(Host);
    Harness().Pump(Anna);  // Anna signals; Bert never does
    Harness().Pump(Host);
    ASSERT_EQ(HandlerOf(Host).barrier.hostActive, 1);
    HostEndOfFrame();
    EXPECT_EQ(HandlerOf(Host).barrier.hostActive, 1);  // Bert is waited for
    // Moves the start of the round back past the limit so that the test need not sleep: a wait of
    // 20 seconds would take off 20001 ms.
    HandlerOf(Host).barrier.startedMs -= HandlerOf(Host).syncTimeoutSeconds * 1000 + 1;
    // This end of frame finds the wait over and drops Bert. Once the host has pumped, he is no
    // longer a player, and the next end of frame can pass the round with Anna's signal alone.
    HostEndOfFrame();
    Harness().Pump(Host);
    EXPECT_EQ(SettingsOf(Host).IsPlayer(Harness().HandleOf(Bert)), 0);
    HostEndOfFrame();
    Harness().Pump(Anna);
    EXPECT_EQ(HandlerOf(Anna).barrier.clientPassed, 1);
}

}  // namespace
}  // namespace wf::test
