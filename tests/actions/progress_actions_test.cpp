// The actions that act on the game as a whole: the section advance in each
// session role, the movie, the party's travel, a creature sent to another
// area or to the edge of the view, and the peer barrier on a session of two.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "action_fixture.h"
#include "area/area_script_services.h"
#include "authoring/world_map_writer.h"
#include "creatures/creature.h"
#include "engine/loopback_session_transport.h"
#include "messages/creature_travel_messages.h"
#include "resources/variable_table.h"
#include "screens/section_screen.h"
#include "support/session_harness.h"
#include "travel/world_map_format.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint8_t MoveToAreaKind = 72;
constexpr std::uint8_t AddEffectKind = 1;

// Each test starts with one area in slot 0, made current, and a section screen on the application,
// all in the alone role unless the test calls SetRole. Area lookups by name and the actors placed
// by the tests rest on that one area.
class ProgressActionTest : public ActionTest {
protected:
    // The area member is a reference, so it must be bound in the initialiser list. That works
    // because the ActionTest base is complete by then and MakeArea can be called.
    ProgressActionTest() : area(MakeArea(0, "AR0100", 2000, 2000)) {
        application.App().sectionScreen = std::make_unique<SectionScreen>(&application.App());
        GetWorld().SetCurrentArea(0);
    }
    // An ASSERT that fails leaves the test body at once, but the fixture's destructor still runs.
    // Clearing both flags here means the base class is torn down in the alone role whichever way
    // the test ended.
    ~ProgressActionTest() override {
        application.App().isMultiplayer.store(0);
        application.App().isHost.store(0);
    }
    // Two flags give the three roles: both false is a game played alone, both true is the host,
    // and multiplayer without host is a client.
    void SetRole(bool multiplayer, bool host) {
        application.App().isMultiplayer.store(multiplayer ? 1 : 0);
        application.App().isHost.store(host ? 1 : 0);
    }
    // Looked up afresh on each call, because the cases clear the table between them and an entry
    // pointer kept from an earlier case would be stale. Null means that the variable does not
    // exist.
    VariableEntry* Section() { return GetWorld().GetGlobalVariables().Find(SectionVariableName); }

    Area& area;
};

TEST_F(ProgressActionTest, TheSectionAdvancesOnTheHostAndAloneAndIsAskedForByAClient) {
    struct Case {
        const char* name;
        bool multiplayer;
        bool host;
        bool variableExists;
        std::int32_t sectionAfter;  // -1: no variable
        bool talliesReset;
    };
    const Case cases[] = {
        {"alone without a variable", false, false, false, -1, true},
        {"alone", false, false, true, 4, true},
        {"host", true, true, true, 4, true},
        {"client", true, false, true, 3, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // The case before may have left the section at 4. Clearing the table and storing 3 again
        // gives each case the same start, and keeps the variable absent in the case that wants
        // none.
        GetWorld().GetGlobalVariables().ClearEntries();
        if (one.variableExists) {
            VariableEntry entry;
            entry.SetName(SectionVariableName);
            entry.value = 3;
            ASSERT_TRUE(GetWorld().GetGlobalVariables().Set(entry));
        }
        // A new member takes slot 0 in each case, with tallies that are not zero, so a reset in
        // one case cannot pass for a reset in the next.
        auto* member = Place<Creature>(&area);
        member->statisticsRecord.firstCount = 5;
        member->statisticsRecord.firstTotal = 50;
        GetWorld().characterSlots[0] = member->id;
        SetRole(one.multiplayer, one.host);
        // The actor is a different creature from the member in the slot, so the tallies that are
        // reset are found through characterSlots and not through the actor running the action.
        auto* actor = Place<Creature>(&area);
        EXPECT_EQ(Run(*actor, TextAction(161, "CHAPTER2")), ActionStatus::Done);
        if (one.sectionAfter < 0) {
            EXPECT_EQ(Section(), nullptr);  // a missing variable is not made
        } else {
            ASSERT_NE(Section(), nullptr);
            EXPECT_EQ(Section()->value, one.sectionAfter);
        }
        // Both sides are truth values: a count of 0 must go with talliesReset. For the client the
        // count of 5 has to survive, since it only asks and leaves its own state alone.
        EXPECT_EQ(member->statisticsRecord.firstCount == 0, one.talliesReset);
        // The next case places its member before it sets its own role, so the role goes back to
        // alone here.
        SetRole(false, false);
    }
}

TEST_F(ProgressActionTest, AScreenNameFromAScriptIsCheckedFirst) {
    auto* actor = Place<Creature>(&area);
    // The name climbs to a parent directory. The four opcodes must all refuse it, and the opcode
    // is streamed so that a failure tells which one let it through.
    for (const std::int16_t opcode : {161, 199, 167, 170}) {
        EXPECT_EQ(Run(*actor, TextAction(opcode, "..\\ESCAPE")), ActionStatus::Failed) << opcode;
    }
}

TEST_F(ProgressActionTest, AMovieThatDoesNotExistFails) {
    auto* actor = Place<Creature>(&area);
    // This name has no path in it, so the failure comes from the missing movie and not from the
    // check on the form of the name.
    EXPECT_EQ(Run(*actor, TextAction(167, "NOMOVIE")), ActionStatus::Failed);
}

TEST_F(ProgressActionTest, APartyShareComesFromTheVariableOfItsScope) {
    auto* member = Place<Creature>(&area);
    // The order and the size must both be set for the party to have a member. With one member
    // there is nothing to divide, so the whole amount shows in a single message.
    GetWorld().partyOrder[0] = member->id;
    GetWorld().partySize = 1;
    auto* actor = Place<Creature>(&area);
    // ASSERT_TRUE needs a function that returns void, which this lambda is. A failure there leaves
    // the lambda only, not the test around it.
    const auto store = [](VariableTable& table, std::int32_t value) {
        VariableEntry entry;
        entry.SetName("REWARD");
        entry.value = value;
        ASSERT_TRUE(table.Set(entry));
    };
    // The same variable name goes into three tables with different values, so the share itself
    // tells which table was read. The action asks for it in lower case, so the lookup must not
    // depend on case.
    store(GetWorld().GetGlobalVariables(), 100);
    store(area.GetScriptVariables(), 200);
    store(actor->GetLocalVariables(), 300);
    struct Case {
        const char* scope;
        std::int32_t share;  // the amount and a tenth more, all to the one member
    };
    // The tenth is added to the stored value: 100 + 10 = 110, 200 + 20 = 220 and 300 + 30 = 330.
    // MYAREA and the area's own name lead to the same table. An area that is not loaded counts as
    // 0, but the message is still posted and the action is still done.
    const Case cases[] = {
        {"global", 110}, {"MYAREA", 220}, {"AR0100", 220},
        {"person", 330}, {"AR0900", 0},  // no such area loaded
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.scope);
        posted.Clear();
        EXPECT_EQ(Run(*actor, TextAction(165, "reward", one.scope)), ActionStatus::Done);
        const std::vector<PostedMessage> shares = posted.OfKind(AddEffectKind);
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0].targetId, member->id);
        EXPECT_EQ(shares[0].value, one.share);
    }
}

TEST_F(ProgressActionTest, AWorldMapAreaIsMarkedAndCleared) {
    WorldMapWriter builder;
    builder.AddMap();
    builder.AddArea("AR0200", AreaFlagReachable);
    ASSERT_TRUE(GetWorld().worldMap.LoadImage(builder.Build()));
    // Reads the flags from the map at each call, so the checks below see the state after the
    // latest action. The one area added to the one map has index 0 in both.
    const auto flags = [this] { return GetWorld().worldMap.GetArea(0, 0)->flags; };
    auto* actor = Place<Creature>(&area);
    EXPECT_EQ(Run(*actor, TextAction(170, "AR0200")), ActionStatus::Done);
    EXPECT_EQ(flags(), AreaFlagReachable | AreaFlagVisible | AreaFlagRevealable);
    // The second action takes away just the two flags that the first one added. Reachable was
    // there before both and must outlast both.
    EXPECT_EQ(Run(*actor, TextAction(251, "AR0200")), ActionStatus::Done);
    EXPECT_EQ(flags(), AreaFlagReachable);
    // An area the map does not hold changes nothing, and still is done.
    EXPECT_EQ(Run(*actor, TextAction(170, "AR0900")), ActionStatus::Done);
    EXPECT_EQ(flags(), AreaFlagReachable);
}

TEST_F(ProgressActionTest, TheAreaSongTakesTheLowHalfOfItsFirstValue) {
    auto* actor = Place<Creature>(&area);
    // 0x50002 has 5 in its high half and 2 in its low half; only the 2 may reach the song type.
    EXPECT_EQ(Run(*actor, ActionOf(187, 0x50002)), ActionStatus::Done);
    EXPECT_EQ(area.songType, 2);
    // Without an area the actor has nowhere to set a song, so the action fails. The song type
    // stays at the 2 from the first call, which shows that the 1 was not written.
    actor->area = nullptr;
    EXPECT_EQ(Run(*actor, ActionOf(187, 1)), ActionStatus::Failed);
    EXPECT_EQ(area.songType, 2);
}

TEST_F(ProgressActionTest, TheTravelIsMadePendingAloneAsOnTheHost) {
    auto* actor = Place<Creature>(&area);
    // The two names, the number and the point each use a different value, so a field copied to the
    // wrong place in the travel target would show in the checks below.
    ScriptAction travel = TextAction(189, "AR0200", "EXIT1", 7);
    travel.point = {300, 400};
    EXPECT_EQ(Run(*actor, travel), ActionStatus::Done);
    const GameScreen::TravelTarget& target = Screen().travelTarget;
    EXPECT_EQ(target.due, 1);
    // The clock is read after the action has run, so this sum holds only as long as the step
    // itself does not move the clock.
    EXPECT_EQ(target.dueTime, GetWorld().clock.GetTime() + GameScreen::TravelTargetDelayTicks);
    EXPECT_EQ(target.x, 300);
    EXPECT_EQ(target.y, 400);
    EXPECT_EQ(target.direction, 7);
    EXPECT_EQ(target.areaName.ToString(), "AR0200");
    EXPECT_EQ(target.entranceName.ToString(), "EXIT1");
}

TEST_F(ProgressActionTest, ACreatureIsSentToAnAreaInUpperCase) {
    auto* actor = Place<Creature>(&area);
    auto* walker = Place<Creature>(&area);
    ScriptAction move = TextAction(197, "ar0200");
    // The creature to move is named by the action's first object and need not be the actor. The
    // message therefore has the walker as its target and the actor as its source.
    move.firstObject.objectId = walker->id;
    move.point = {50, 60};
    EXPECT_EQ(Run(*actor, move), ActionStatus::Done);
    const std::vector<PostedMessage> sent = posted.OfKind(MoveToAreaKind);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetId, walker->id);
    EXPECT_EQ(sent[0].sourceId, actor->id);
}

TEST_F(ProgressActionTest, TheEdgeScanFindsTheFirstPointWithAClearWalk) {
    auto* actor = Place<Creature>(&area);
    auto* walker = Place<Creature>(&area);
    auto* destination = Place<Creature>(&area, {300, 200});
    std::vector<platform::Point> destinations;
    // Sits in front of the observer already installed, keeps the destination of each move message
    // and hands each message on, so the fixture's own log still fills. OnSend calls next without a
    // check, so next must be set before anything is sent.
    struct MoveLog : MessageSendObserver {
        std::vector<platform::Point>* out = nullptr;
        MessageSendObserver* next = nullptr;
        void OnSend(const GameMessage& message, bool local) override {
            if (const auto* move = dynamic_cast<const MoveToAreaMessage*>(&message); move != nullptr) {
                out->push_back(move->destination);
            }
            next->OnSend(message, local);
        }
    } log;
    log.out = &destinations;
    // SetSendObserver returns the observer it replaces, which becomes the next link. Both pointers
    // are in place before the first action runs.
    log.next = application.App().messageQueue.SetSendObserver(&log);
    ScriptAction move = ActionOf(234);
    move.firstObject.objectId = walker->id;
    move.secondObject.objectId = destination->id;
    // The area has no search map: every walk is refused, so the scan keeps
    // the destination itself; off screen it is taken as it is.
    EXPECT_EQ(Run(*actor, move), ActionStatus::Done);
    destination->position = {1900, 1900};
    EXPECT_EQ(Run(*actor, move), ActionStatus::Done);
    // The same action is used again with another opcode, and the destination is put back at its
    // first place, so the two opcodes can be compared on the same point.
    move.opcode = 291;
    destination->position = {300, 200};
    EXPECT_EQ(Run(*actor, move), ActionStatus::Done);
    // No destination object: nothing sent.
    move.secondObject.objectId = NoObjectId;
    EXPECT_EQ(Run(*actor, move), ActionStatus::Failed);
    // The log is a local object and the queue still refers to it, so the earlier observer has to
    // go back before the test returns.
    static_cast<void>(application.App().messageQueue.SetSendObserver(log.next));
    // Four runs leave three destinations: the last one failed and sent no move. The order is that
    // of the runs, with the off-screen point in the middle.
    EXPECT_EQ(destinations, (std::vector<platform::Point>{{300, 200}, {1900, 1900}, {300, 200}}));
}

// The barrier between a host and a client.
class BarrierTest : public ::testing::Test {
protected:
    // Peer 0 plays the host and peer 1 the client. Each gets a loaded area with one creature in
    // it, built inside harness.On so that the work is done as that peer.
    BarrierTest() : harness(2) {
        for (int peer = 0; peer < 2; ++peer) {
            harness.On(peer, [this, peer] {
                World& world = harness.GetWorld(peer);
                world.areas[0] = std::make_unique<Area>(0);
                Area& area = *world.areas[0];
                area.world = &world;
                area.isLoaded.store(1);
                world.clock.running = 1;
                actors[peer] = Register(world, std::make_unique<Creature>());
                const platform::Point at{100, 100};
                // The creature goes into the sorted list, and the lists are then brought up to
                // date, because the later steps reach it through the area.
                actors[peer]->AddToArea(&area, &at, 0, SortedListKind);
                area.UpdateObjectLists();
            });
        }
    }
    // The destructor's body runs before the members are destroyed, so the objects leave their
    // tables while the harness, the worlds and the areas still exist.
    ~BarrierTest() override {
        for (int peer = 0; peer < 2; ++peer) {
            harness.On(peer, [this, peer] { harness.GetWorld(peer).objectTable.RemoveAll(); });
        }
    }
    ActionStatus Step(int peer, bool first) {
        // The lambda writes this local by reference and its value is returned right after, so On
        // must have run it by then. Failed is a status no barrier test expects, so a step that did
        // not happen would show.
        ActionStatus status = ActionStatus::Failed;
        harness.On(peer, [&] {
            // The barrier is given as the game gives an action, then the
            // area steps the creature once at each call.
            Creature& actor = *actors[peer];
            status = first ? GiveAndStep(actor, ActionOf(183)) : StepInArea(actor);
        });
        return status;
    }
    std::int32_t BusyMark(int peer) { return harness.GetWorld(peer).areas[0]->busyFlag.load(); }
    // Returns a reference, so a test can write the marks that the session would otherwise set when
    // a message arrives.
    SessionMessageHandler::BarrierState& BarrierOf(int peer) {
        return harness.App(peer).sessionMessageHandler.barrier;
    }

    // Declared ahead of the harness, so it is built first and destroyed last and is there for the
    // harness's whole life.
    ReportCatcher reports;
    SessionHarness harness;
    // These do not own the creatures. Register takes over the unique_ptr, and the pointers hold
    // until RemoveAll.
    Creature* actors[2] = {nullptr, nullptr};
};

TEST_F(BarrierTest, TheHostWaitsForEverySignal) {
    EXPECT_EQ(Step(0, true), ActionStatus::Running);
    EXPECT_EQ(BarrierOf(0).hostActive, 1);
    EXPECT_EQ(BusyMark(0), 1);
    EXPECT_EQ(Step(0, false), ActionStatus::Running);
    BarrierOf(0).hostAllSignals = 1;  // what the session sets once all arrived
    EXPECT_EQ(Step(0, false), ActionStatus::Done);
    // Passing the barrier clears the marks along with the area's busy mark. If hostAllSignals
    // stayed at 1, the barrier opened below would pass without waiting for anyone.
    EXPECT_EQ(BarrierOf(0).hostActive, 0);
    EXPECT_EQ(BarrierOf(0).hostAllSignals, 0);
    EXPECT_EQ(BusyMark(0), 0);
    // A second barrier opens anew.
    EXPECT_EQ(Step(0, true), ActionStatus::Running);
    EXPECT_EQ(BarrierOf(0).hostActive, 1);
}

TEST_F(BarrierTest, TheClientAsksTheHostOnceAndWaitsToPass) {
    EXPECT_EQ(Step(1, true), ActionStatus::Running);
    EXPECT_EQ(BarrierOf(1).clientRequested, 1);
    EXPECT_EQ(Step(1, false), ActionStatus::Running);
    BarrierOf(1).clientPassed = 1;  // the host's pass message
    EXPECT_EQ(BusyMark(1), 1);
    EXPECT_EQ(Step(1, false), ActionStatus::Done);
    // The request and the pass are both cleared, so the next barrier asks the host again and
    // cannot be let through by the old pass.
    EXPECT_EQ(BarrierOf(1).clientRequested, 0);
    EXPECT_EQ(BarrierOf(1).clientPassed, 0);
    EXPECT_EQ(BusyMark(1), 0);
    EXPECT_EQ(Step(1, true), ActionStatus::Running);
    EXPECT_EQ(BarrierOf(1).clientRequested, 1);
}

TEST_F(BarrierTest, ABarrierEndsWhenAPeerLeavesOrItTimesOut) {
    EXPECT_EQ(Step(0, true), ActionStatus::Running);
    auto* client = dynamic_cast<LoopbackSessionTransport*>(harness.TransportOf(1));
    ASSERT_NE(client, nullptr);
    // The host has not received its signals here. Closing the client's end leaves it no peer to
    // wait for, and its next step ends the barrier.
    client->Close();
    EXPECT_EQ(Step(0, false), ActionStatus::Done);
    EXPECT_EQ(BarrierOf(0).hostActive, 0);
    EXPECT_EQ(BusyMark(0), 0);

    // With a time limit of 0 the wait is over as soon as it is checked, so the first step already
    // returns Done and leaves no request standing.
    BarrierOf(1).timeoutMs = 0;
    EXPECT_EQ(Step(1, true), ActionStatus::Done);
    EXPECT_EQ(BarrierOf(1).clientRequested, 0);
}

// The area's busy mark lasts while an object marks it on its steps: the
// area's tick on every second tick takes it away first.
TEST_F(BarrierTest, TheAreasTickTakesAnOldBusyMarkAway) {
    harness.On(0, [&] {
        Area& area = *harness.GetWorld(0).areas[0];
        area.isLoaded.store(1);
        struct Case {
            std::uint32_t tick;
            std::int32_t markAfter;
        };
        // Nothing of the area runs an action: an even tick clears the mark,
        // an odd one leaves it.
        for (const Case& one : {Case{2, 0}, Case{3, 1}}) {
            // Set again for each case, since the even tick before it has left the mark at 0.
            area.busyFlag.store(1);
            // The tick is set by hand because Update goes by the application's counter and does
            // not advance it: 2 clears the mark, 3 keeps it.
            harness.App(0).tickCounter.store(one.tick);
            area.Update();
            EXPECT_EQ(area.busyFlag.load(), one.markAfter) << one.tick;
        }
        area.isLoaded.store(0);
    });
}

// There is no session here, so no peer has to be waited for, and the barrier that kept the host
// and the client running is done in one step.
TEST(BarrierAloneTest, ABarrierAloneIsPassedAtOnce) {
    TestApplication application;
    World& world = application.GetWorld();
    world.areas[0] = std::make_unique<Area>(0);
    Area& area = *world.areas[0];
    area.world = &world;
    area.isLoaded.store(1);
    world.clock.running = 1;
    auto* actor = Register(world, std::make_unique<Creature>());
    const platform::Point at{100, 100};
    actor->AddToArea(&area, &at, 0, SortedListKind);
    area.UpdateObjectLists();
    EXPECT_EQ(GiveAndStep(*actor, ActionOf(183)), ActionStatus::Done);
    EXPECT_EQ(actor->currentAction.opcode, NoActionOpcode) << "passed in its first step";
    // The objects leave the table while the world and its area are still there; both go with the
    // local application at the end of the test.
    world.objectTable.RemoveAll();
}

}  // namespace
}  // namespace wf::test
