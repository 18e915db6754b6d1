// The session's area transition and world-map journey on the session
// harness, every peer running the real travel at once in test time: the
// host's wait for resource demands, the creature placed at the centre of its
// cell, the handshake, a peer that never signals, a host that vanished, and
// a journey's characters placed at the entrance.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "area/area.h"
#include "authoring/area_file_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/text_door_store_messages.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "scripts/script_constants.h"
#include "session/session_message_handler.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/session_harness.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/test_time.h"
#include "travel/session_transition.h"

namespace wf {
namespace {

// Peer numbers of the session harness. They are not task numbers: EndedAt counts the steps of a
// run in the order they were handed over.
constexpr int Host = 0;
constexpr int Anna = 1;
constexpr int Bert = 2;
// Written into each peer's handler by the scene, and so the unit of the time limits below: a
// handshake that runs to its end takes at least 5 * 1000 ms, and a run that ends sooner did not
// sit the wait out.
constexpr std::uint32_t SyncWaitSeconds = 5;
const char* const OldArea = "AR0100";
const char* const SecondOldArea = "AR0150";
const char* const NewArea = "AR0200";
const char* const UnsavedArea = "AR0300";
// Set in the file of UnsavedArea alone. The other areas are written with flags of zero and may be
// saved when they are left.
constexpr std::uint32_t AreaNeverSavedBit = 0x1;

// The entrance of the new area that world-map journeys arrive at.
const char* const JourneyEntrance = "EXIT1";
// Lies in cell (200 / 16, 100 / 12) = (12, 8), away from the starting points the tests use, so a
// character that did not travel can't pass for one that arrived.
constexpr platform::Point JourneyEntrancePoint{200, 100};
constexpr std::uint16_t JourneyEntranceFacing = 8;

// Builds the smallest area file the tests need: a header naming the shared map TS0001, the flags,
// and one entrance when asked for. An area built without the entrance section gives a journey
// nowhere to arrive.
std::vector<std::uint8_t> AreaImage(std::uint32_t areaFlags = 0, bool withEntrance = false) {
    authoring::AreaFileWriter builder;
    authoring::SetAreaName(builder.header.mapName, sizeof builder.header.mapName, "TS0001");
    builder.header.areaFlags = areaFlags;
    if (withEntrance) {
        AreaEntranceRecord entrance{};
        authoring::SetAreaName(entrance.name, sizeof entrance.name, JourneyEntrance);
        entrance.x = static_cast<std::uint16_t>(JourneyEntrancePoint.x);
        entrance.y = static_cast<std::uint16_t>(JourneyEntrancePoint.y);
        entrance.facing = JourneyEntranceFacing;
        builder.Add(AreaSection::Entrances, entrance);
    }
    return builder.Build();
}

// Sets up a session whose peers read one folder of small areas, and offers the steps the tests put
// together. The Seat methods run at once and return ids; Travel and Journey return steps that do
// nothing until RunAtOnce starts them, which lets several peers travel against each other.
class SessionTravelScene {
public:
    explicit SessionTravelScene(int peers) : session(peers) {
        // All areas name this one map in their headers, so it has to be in the folder before a
        // peer loads the first of them.
        base.Write("TS0001", ResourceType::Wed, authoring::BuildWedImage({}));
        for (const char* name : {OldArea, SecondOldArea}) {
            base.Write(name, ResourceType::Area, AreaImage());
        }
        base.Write(NewArea, ResourceType::Area, AreaImage(0, true));
        base.Write(UnsavedArea, ResourceType::Area, AreaImage(AreaNeverSavedBit));
        for (int peer = 0; peer < peers; ++peer) {
            working.push_back(std::make_unique<test::TempFolder>());
            // The peers share the base folder but get a working folder each, so what one peer
            // writes on leaving an area doesn't turn up in what another reads.
            session.ServeFolders(peer, base.Path(), working.back()->Path());
            session.App(peer).sessionMessageHandler.syncTimeoutSeconds = SyncWaitSeconds;
        }
        SetReportsToStandardError(false);
        // Several tests provoke failures on purpose. Their reports are swallowed here, and the
        // hook found in place is kept so that the destructor can put it back for the tests that
        // follow.
        previousHook_ = SetReportHook([](const Report&) {});
    }
    ~SessionTravelScene() {
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
        // Areas are taken down here, while the session and its applications still stand and with
        // the owning peer current. Left to the members' own destruction, they would go without
        // either being arranged.
        for (int peer = 0; peer < session.GetPeerCount(); ++peer) {
            session.On(peer, [&] {
                World& world = session.GetWorld(peer);
                // Raised around the resets and lowered again afterwards, so the world can tell
                // this wholesale removal from an area being unloaded in play.
                world.deletingAreas = 1;
                for (auto& area : world.areas) {
                    area.reset();
                }
                world.deletingAreas = 0;
            });
        }
    }

    // Runs the peers' steps at once in test time (a null step: the peer
    // does nothing meanwhile).
    void RunAtOnce(test::TestTimeRun& run, const std::vector<std::pair<int, std::function<void()>>>& steps) {
        std::vector<int> peers;
        std::vector<std::function<void()>> tasks;
        for (const auto& [peer, step] : steps) {
            peers.push_back(peer);
            tasks.push_back(step);
        }
        // The tasks take turns in one run, and the code under test works on the current
        // application. Each time a task goes on, its peer is made current again; otherwise it
        // would continue on the world of whichever peer ran last. A peer may stand behind more
        // than one task.
        run.SetResumeHook(
            [this, peers](int task) { session.MakeCurrent(peers[static_cast<std::size_t>(task)]); });
        // Tasks keep the order of the steps, so EndedAt(1) is the end of the second step,
        // whichever peer ran it.
        run.Run(std::move(tasks));
    }
    void RunOn(int peer, const std::function<void()>& step) {
        test::TestTimeRun run;
        RunAtOnce(run, {{peer, step}});
    }

    // A creature of the peer standing at the point of the area it loads.
    std::int32_t SeatCreature(int peer, const char* areaName, platform::Point at) {
        std::int32_t id = NoObjectId;
        bool seated = false;
        // A lambda without a result, because a failed ASSERT returns from the function it stands
        // in with no value, which SeatCreature, returning an id, could not compile.
        const auto seat = [&] {
            World& world = session.GetWorld(peer);
            Area* area = world.LoadArea(areaName, 255, 0, 0);
            ASSERT_NE(area, nullptr);
            auto* creature = new Creature();
            CreatureAnimationFigures figures;
            figures.footprintSize = 1;
            const std::uint8_t colours[7] = {};
            creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
            ASSERT_EQ(world.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
            // The peer owns what it seats and so controls it. Tests that need a copy of another
            // peer's creature overwrite this handle afterwards.
            creature->ownerPeerId = session.HandleOf(peer);
            creature->AddToArea(area, &at, 0, SortedListKind);
            world.currentAreaSlot = area->slot;
        };
        // A client's area comes from the host, which serves it meanwhile.
        const auto serve = [&] {
            // Answers the client's demands until its creature is seated. The sleep lets test time
            // pass and gives the client its turn; without it this loop would hold the run.
            while (!seated) {
                session.App(Host).messageQueue.Pump();
                platform::SleepMilliseconds(20);
            }
        };
        test::TestTimeRun run;
        // The host reads areas from its own folder and needs nobody to serve it, so it runs alone.
        // A client's run has a second task for the host.
        if (peer == Host) {
            RunAtOnce(run, {{peer, [&] { seat(); }}});
        } else {
            RunAtOnce(run, {{peer,
                             [&] {
                                 seat();
                                 // Set after seat() and not inside it: a failed ASSERT leaves the
                                 // lambda early, and the host's loop must end in that case too.
                                 seated = true;
                             }},
                            {Host, serve}});
        }
        return id;
    }
    // Makes a step that takes the peer into NewArea. The arguments are copied into it, so it may
    // outlive the expression that built it. A client may be given an id it doesn't control: it
    // still loads the area but moves nothing.
    std::function<void()> Travel(int peer, std::int32_t id, platform::Point to, std::uint16_t facing) {
        return [this, peer, id, to, facing] {
            session.GetWorld(peer).TravelToArea(static_cast<std::uint32_t>(id), to.x, to.y, facing, NewArea,
                                                "");
        };
    }
    // The peer's creature in its character slot, bound through the world map
    // for the new area's entrance (or another).
    std::int32_t SeatTraveller(int peer, std::int16_t slot, platform::Point at,
                               const char* entrance = JourneyEntrance) {
        const std::int32_t id = SeatCreature(peer, OldArea, at);
        session.On(peer, [&] {
            Creature* creature = CreatureOf(peer, id);
            // TravelOnWorldMap is called with an area but no entrance, so the entrance has to
            // stand on the creature before the journey starts.
            creature->travelTargetArea = ResourceName(NewArea);
            creature->travelEntrance = ResourceName(entrance);
            World& world = session.GetWorld(peer);
            world.characterSlots[static_cast<std::size_t>(slot)] = id;
            world.partyOrder[0] = id;  // each peer's party of one
            world.partySize = 1;
        });
        return id;
    }
    // The host's main character in the old area and Anna's copy of it, each
    // known to the other's reference map; their ids (host's first).
    std::pair<std::int32_t, std::int32_t> SeatHostMemberWithAnnasCopy() {
        const std::int32_t member = SeatCreature(Host, OldArea, {40, 30});
        const std::int32_t copyId = SeatCreature(Anna, OldArea, {40, 30});
        const std::int32_t hostHandle = session.HandleOf(Host);
        session.On(Host, [&] {
            World& host = session.GetWorld(Host);
            ASSERT_EQ(host.SetCharacterSlot(0, member), 1);
            // The host lists its own creature under its own handle, mapped to itself, so a
            // reference that names the owner and its id resolves the same way on the host as on a
            // client.
            host.remoteReferences.Register(hostHandle, member, member);
        });
        session.On(Anna, [&] {
            Creature* copy = CreatureOf(Anna, copyId);
            // From here on the copy is the host's: the owner's handle and the id on the owner's
            // side are what tie it to the original. Its id in Anna's own table is a separate
            // number and need not match.
            copy->ownerPeerId = hostHandle;
            copy->ownerObjectId = member;
            session.GetWorld(Anna).remoteReferences.Register(hostHandle, member, copyId);
        });
        return {member, copyId};
    }
    // Makes a step that sends the creature through the world map to NewArea. The result is written
    // out when a place for it is given, and that variable has to live until the run is over.
    std::function<void()> Journey(int peer, std::int32_t id, bool* completed = nullptr) {
        return [this, peer, id, completed] {
            const bool done = session.GetWorld(peer).TravelOnWorldMap(id, id, NewArea);
            if (completed != nullptr) {
                *completed = done;
            }
        };
    }
    // Finds the peer's creature by id, or null when the id is not in the table or belongs to
    // another kind of object. The peer should be current. The read access is given back before the
    // pointer is returned, so the pointer is good for as long as nothing removes the object.
    Creature* CreatureOf(int peer, std::int32_t id) {
        AreaObject* object = nullptr;
        World& world = session.GetWorld(peer);
        if (world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
            return nullptr;
        }
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return dynamic_cast<Creature*>(object);
    }
    // Reads the tracker's active counter: anything but zero counts as shown, so a begin that was
    // not matched by an end is noticed after the travel.
    bool LoadingScreenShown(int peer) { return session.App(peer).progressTracker.active.load() != 0; }

    test::SessionHarness session;
    test::ResourceFolderBuilder base;
    std::vector<std::unique_ptr<test::TempFolder>> working;

private:
    ReportHook previousHook_;
};

// All three peers are given the host's id and the same point, but the host alone controls the
// creature. The clients' part is to load the area, signal, and wait for the release.
TEST(SessionTravel, EveryPeerLoadsTheAreaAndTheOwnerPlacesItsCreatureAtTheCellCentre) {
    SessionTravelScene scene(3);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    // Anna's screen has a layout of its own: the area she loads takes it.
    scene.session.On(Anna, [&] {
        Application& app = scene.session.App(Anna);
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        // Set on the screen before the travel starts, so that the area loaded during it has a
        // layout to take over.
        app.gameScreen->ApplyViewport(ViewportLayout2);
    });
    test::TestTimeRun run;
    const std::uint32_t start = run.Now();
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, traveller, {100, 50}, 4)},
                          {Anna, scene.Travel(Anna, traveller, {100, 50}, 4)},
                          {Bert, scene.Travel(Bert, traveller, {100, 50}, 4)}});
    scene.session.MakeCurrent(Anna);
    EXPECT_EQ(scene.session.GetWorld(Anna).FindArea(NewArea)->GetView().viewport, ViewportLayout2);

    for (int peer : {Host, Anna, Bert}) {
        SCOPED_TRACE(peer);
        scene.session.MakeCurrent(peer);
        EXPECT_NE(scene.session.GetWorld(peer).FindArea(NewArea), nullptr);
        EXPECT_FALSE(scene.LoadingScreenShown(peer));
    }
    scene.session.MakeCurrent(Host);
    World& host = scene.session.GetWorld(Host);
    const Creature* creature = scene.CreatureOf(Host, traveller);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->area, host.FindArea(NewArea));
    // (100, 50) lies in cell (6, 4): its centre.
    EXPECT_EQ(creature->position, (platform::Point{6 * 16 + 8, 4 * 12 + 6}));
    EXPECT_EQ(creature->facing, 4);
    EXPECT_EQ(host.sessionSettings.openFlag, 1) << "the session opens again";
    EXPECT_EQ(host.FindArea(OldArea)->savedOnLeave, 1) << "the area left behind is written";
    // With other players present the host waits all 40 rounds of 60 ms.
    EXPECT_GE(run.EndedAt(0) - start, 40u * 60u);
    // No peer plays on before the host's release.
    EXPECT_GE(run.EndedAt(1), run.EndedAt(0) - 60u);
    EXPECT_GE(run.EndedAt(2), run.EndedAt(0) - 60u);
}

// The traveller's walk was toward a point of the area it left: it ends with
// the travel, as a journey's does, and the world's steps in the new area
// never take it up (nor what was queued behind it).
TEST(SessionTravel, TheTravellersActionsInTheAreaLeftEndWithTheTravel) {
    SessionTravelScene scene(1);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    const auto tick = [&] { scene.session.App(Host).RunWorldTick(Application::WorldTickValues{}); };
    test::ActionStepRecorder recorder;
    scene.session.On(Host, [&] {
        World& world = scene.session.GetWorld(Host);
        // The clock is started and the area's hold lifted by hand, so that the ticks below really
        // step the creature's actions.
        world.clock.running = 1;
        world.FindArea(OldArea)->activationHold = 0;
        Creature* creature = scene.CreatureOf(Host, traveller);
        // Two walks are queued: the first becomes the current action and the second waits behind
        // it. The travel has to end both, and the two are checked separately at the end.
        creature->AddActionBack(
            ScriptAction::ConstructWithPoint(creature_actions::MoveToPoint, {150, 100}, 0, 0));
        creature->AddActionBack(
            ScriptAction::ConstructWithPoint(creature_actions::MoveToPoint, {20, 20}, 0, 0));
        // Stops at the first recorded step, so the creature is still in the middle of its walk
        // when it travels. The limit of 8 ticks ends the loop if the walk does not start.
        for (int round = 0; round < 8 && recorder.StepsOf(traveller).empty(); ++round) {
            tick();
        }
        ASSERT_FALSE(recorder.StepsOf(traveller).empty()) << "the walk is under way before the travel";
        ASSERT_EQ(creature->currentAction.opcode, creature_actions::MoveToPoint);
    });
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, traveller, {100, 50}, 4)}});
    scene.session.On(Host, [&] {
        World& world = scene.session.GetWorld(Host);
        Area* destination = world.FindArea(NewArea);
        ASSERT_NE(destination, nullptr);
        // The new area's hold is lifted as well. Otherwise the absence of steps would prove
        // nothing, since the area might simply not be active yet.
        destination->activationHold = 0;
        const Creature* creature = scene.CreatureOf(Host, traveller);
        ASSERT_EQ(creature->area, destination);
        // Steps recorded in the old area are dropped, so those counted below were taken after the
        // arrival.
        recorder.steps.clear();
        for (int round = 0; round < 8; ++round) {
            tick();
        }
        for (const test::ActionStepRecorder::Step& step : recorder.StepsOf(traveller)) {
            EXPECT_NE(step.opcode, creature_actions::MoveToPoint) << "a walk of the area left is stepped";
        }
        EXPECT_EQ(creature->currentAction.opcode, NoActionOpcode);
        EXPECT_TRUE(creature->actionQueue.empty());
        // Cell (6, 4) has its centre at (104, 54). A leftover walk toward (150, 100) or (20, 20)
        // would have pulled the creature off it within the ticks above.
        EXPECT_EQ(creature->position, (platform::Point{6 * 16 + 8, 4 * 12 + 6})) << "where the travel put it";
    });
}

// A world creature that travelled (placed in the new area without entering
// it by name) is one of the new area's from then on: a script's move of
// that area's world creatures takes it, a move of the old area's does not.
TEST(SessionTravel, ATravellingWorldCreatureBelongsToTheAreaItArrivedIn) {
    SessionTravelScene scene(1);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    scene.session.On(Host, [&] {
        // Entered by hand in the world's list, which is what MoveWorldCreaturesOfArea is expected
        // to go through.
        scene.session.GetWorld(Host).worldCreatures.push_back(traveller);
        // It remembers the area it stands in, as one that entered it does.
        scene.CreatureOf(Host, traveller)->areaName = ResourceName(OldArea);
    });
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, traveller, {100, 50}, 4)}});
    scene.session.On(Host, [&] {
        World& world = scene.session.GetWorld(Host);
        const Creature* creature = scene.CreatureOf(Host, traveller);
        ASSERT_NE(creature, nullptr);
        ASSERT_EQ(creature->area, world.FindArea(NewArea));
        // The remembered name has to change with the area. Were it still AR0100, a move of the old
        // area's creatures would pick this one up.
        EXPECT_EQ(creature->areaName, ResourceName(NewArea));
        // Each move's target and destination.
        std::vector<std::pair<std::int32_t, std::string>> moves;
        // Attached after the travel, so that what the travel itself sent is not mixed with the
        // orders of the two moves below.
        test::MessageRecorder recorder(scene.session.App(Host).messageQueue);
        recorder.inspect = [&](const GameMessage& message) {
            if (const auto* move = dynamic_cast<const MoveToAreaMessage*>(&message)) {
                moves.emplace_back(move->targetId, move->areaName.ToString());
            }
        };
        // The same creature is asked for from both sides: by the area it left, which must send no
        // order, and by the area it stands in, which must send one.
        world.MoveWorldCreaturesOfArea(OldArea, NewArea, {0, 0}, NoObjectId);
        EXPECT_TRUE(moves.empty()) << "it no longer stands in the old area";
        world.MoveWorldCreaturesOfArea(NewArea, OldArea, {0, 0}, NoObjectId);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], (std::pair<std::int32_t, std::string>{traveller, OldArea}));
        // The second call has just ordered the creature back to the old area. The queue is emptied
        // so that this order isn't carried out while the scene is taken down.
        scene.session.App(Host).messageQueue.Clear();
    });
}

// The wait serves clients that still ask for resources. With no other player it is cut short, so
// the travel has to end before the full 2400 ms.
TEST(SessionTravel, AHostAloneDoesNotWaitForDemands) {
    SessionTravelScene scene(1);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    test::TestTimeRun run;
    const std::uint32_t start = run.Now();
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, traveller, {100, 50}, 4)}});
    EXPECT_LT(run.EndedAt(0) - start, 40u * 60u);
    scene.session.MakeCurrent(Host);
    EXPECT_EQ(scene.CreatureOf(Host, traveller)->area, scene.session.GetWorld(Host).FindArea(NewArea));
    EXPECT_FALSE(scene.LoadingScreenShown(Host));
}

TEST(SessionTravel, AClientThatDoesNotControlTheCreatureMovesNothing) {
    SessionTravelScene scene(2);
    const std::int32_t hostCreature = scene.SeatCreature(Host, OldArea, {40, 30});
    // Anna's own creature of the same id stands elsewhere; it is the host's.
    const std::int32_t annaCopy = scene.SeatCreature(Anna, OldArea, {40, 30});
    // Turns Anna's creature into the host's: control goes by the owner's handle, and with it
    // changed, her travel must leave the copy alone.
    scene.session.On(Anna,
                     [&] { scene.CreatureOf(Anna, annaCopy)->ownerPeerId = scene.session.HandleOf(Host); });
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, hostCreature, {100, 50}, 4)},
                          {Anna, scene.Travel(Anna, annaCopy, {100, 50}, 4)}});
    scene.session.MakeCurrent(Anna);
    const Creature* copy = scene.CreatureOf(Anna, annaCopy);
    ASSERT_NE(copy, nullptr);
    // Anna's copy stays in the old area at its exact point, although she has loaded the new one.
    // Loading the area and placing the creature are separate matters, and the second is left to
    // the owner.
    EXPECT_EQ(copy->area, scene.session.GetWorld(Anna).FindArea(OldArea));
    EXPECT_EQ(copy->position, (platform::Point{40, 30}));
    EXPECT_NE(scene.session.GetWorld(Anna).FindArea(NewArea), nullptr);
}

// Bert gets no step in the run, so he answers nothing. The host waits out its 5 seconds, drops
// him, and then releases Anna, who must not be stuck behind him.
TEST(SessionTravel, APeerThatNeverSignalsIsDroppedAsTheCountdownFallsByWholeSeconds) {
    SessionTravelScene scene(3);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    test::TestTimeRun run;
    std::vector<std::int32_t> countdowns;
    const std::uint32_t start = run.Now();
    // Bert never travels: he neither demands the area nor signals.
    scene.RunAtOnce(run, {{Host, scene.Travel(Host, traveller, {100, 50}, 4)},
                          {Anna, scene.Travel(Anna, traveller, {100, 50}, 4)},
                          {Anna, [&] {
                               // A watcher of the host's countdown while it waits.
                               ProgressTracker& tracker = scene.session.App(Host).progressTracker;
                               // Ends when the host's task has ended, which EndedAt shows by a
                               // value other than 0. The 400 steps of 50 ms are a limit of 20
                               // seconds, well past the 5 the host waits.
                               for (int step = 0; step < 400 && run.EndedAt(0) == 0; ++step) {
                                   const std::int32_t value = tracker.firstValue.load();
                                   // Values are taken while furtherByte reads 1, and a value equal
                                   // to the last one is skipped. What remains is the series of
                                   // changes the player would see.
                                   if (tracker.furtherByte.load() == 1 &&
                                       (countdowns.empty() || countdowns.back() != value)) {
                                       countdowns.push_back(value);
                                   }
                                   // The countdown falls once a second, so a look every 50 ms
                                   // can't miss a value between two looks.
                                   platform::SleepMilliseconds(50);
                               }
                           }}});
    scene.session.MakeCurrent(Host);
    // The search gives a slot number, and a negative one when no player of the name is left.
    EXPECT_LT(scene.session.TransportOf(Host)->FindPlayerSlotByName("bert"), 0) << "bert was dropped";
    EXPECT_GE(run.EndedAt(0) - start, SyncWaitSeconds * 1000);
    // Starts at the full 5 and reaches 0, with no second skipped or shown twice.
    EXPECT_EQ(countdowns, (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(scene.LoadingScreenShown(Host));
    scene.session.MakeCurrent(Anna);
    EXPECT_FALSE(scene.LoadingScreenShown(Anna));
}

// Anna travels with no creature of her own, so nothing but the handshake keeps her. The host
// answers her demands for 40 * 60 = 2400 ms and then leaves without releasing her.
TEST(SessionTravel, AVanishedHostLetsTheClientOutWithinTheBound) {
    SessionTravelScene scene(2);
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host,
                           [&] {
                               // The host serves Anna's demand for the area, then leaves.
                               for (int round = 0; round < 40; ++round) {
                                   scene.session.App(Host).messageQueue.Pump();
                                   platform::SleepMilliseconds(60);
                               }
                               scene.session.App(Host).CloseSession();
                           }},
                          {Anna, scene.Travel(Anna, NoObjectId, {100, 50}, 4)}});
    const std::uint32_t hostLeft = run.EndedAt(0);
    // Counted from the moment the host left: her own wait of 5000 ms plus the margin the
    // transition allows on top of it.
    EXPECT_LE(run.EndedAt(1) - hostLeft, SyncWaitSeconds * 1000 + SessionTransition::HandshakeMarginMs);
    scene.session.MakeCurrent(Anna);
    EXPECT_FALSE(scene.LoadingScreenShown(Anna));
}

TEST(SessionTravel, AnAreaThatCannotBeLoadedEndsTheTravelWithTheSessionOpenAgain) {
    SessionTravelScene scene(2);
    const std::int32_t traveller = scene.SeatCreature(Host, OldArea, {40, 30});
    test::TestTimeRun run;
    // Builds a travel step toward a name that has no file in the folder, for either peer, so both
    // fail at the loading and not in the handshake.
    const auto travelNowhere = [&](int peer) {
        return [&scene, peer, traveller] {
            scene.session.GetWorld(peer).TravelToArea(static_cast<std::uint32_t>(traveller), 100, 50, 4,
                                                      "NOAREA", "");
        };
    };
    const std::uint32_t start = run.Now();
    scene.RunAtOnce(run, {{Host, travelNowhere(Host)}, {Anna, travelNowhere(Anna)}});
    scene.session.MakeCurrent(Host);
    World& host = scene.session.GetWorld(Host);
    EXPECT_EQ(host.sessionSettings.openFlag, 1);
    // The creature is not taken out of its area before the new one is there, so a failed load
    // leaves it where it was.
    EXPECT_EQ(scene.CreatureOf(Host, traveller)->area, host.FindArea(OldArea));
    EXPECT_FALSE(scene.LoadingScreenShown(Host));
    // Anna must be let out by the failure itself. Had she waited for a signal that doesn't come,
    // she would have needed the full 5000 ms.
    EXPECT_LT(run.EndedAt(1) - start, SyncWaitSeconds * 1000);
    scene.session.MakeCurrent(Anna);
    EXPECT_FALSE(scene.LoadingScreenShown(Anna));
}

// One transition is handed two areas in turn. The second stays unwritten in all three cases, also
// where the first was refused or already written, so the first area uses the turn up whether or
// not it is written.
TEST(SessionTravel, OnlyTheFirstOldAreaOfATransitionIsWrittenAndOnlyWhenItMaySave) {
    struct Case {
        const char* label;
        const char* firstArea;
        bool writtenBefore;
        bool firstWritten;
    };
    const Case cases[] = {
        {"a saved area", OldArea, false, true},
        {"an area that is never saved", UnsavedArea, false, false},
        {"an area written already", OldArea, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SessionTravelScene scene(1);
        // Runs as a task of a test-time run, because loading an area and building a transition are
        // peer work and need the host to be current.
        scene.RunOn(Host, [&] {
            World& world = scene.session.GetWorld(Host);
            Area* first = world.LoadArea(c.firstArea, 255, 0, 0);
            Area* second = world.LoadArea(SecondOldArea, 255, 0, 0);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            first->savedOnLeave = c.writtenBefore ? 1 : 0;
            SessionTransition transition(world, scene.session.App(Host), SessionTransition::ProgressTotal);
            transition.SaveLeftArea(first);
            transition.SaveLeftArea(second);
            // A mark set before the transition stays set: in the third case nothing is written
            // anew and the value is still 1. In the second case the mark was 0 and the area's flag
            // keeps it there.
            EXPECT_EQ(first->savedOnLeave == 1, c.firstWritten || c.writtenBefore);
            EXPECT_EQ(second->savedOnLeave, 0) << "one area a transition";
        });
    }
}

TEST(SessionTravel, ThePictureNameChoosesTheLoadingPicture) {
    struct Case {
        const char* name;
        bool named;
    };
    // An empty name and NONE in either letter case ask for no picture of their own. The last name
    // holds path characters and is no resource name, so it is treated like them and not handed on.
    const Case cases[] = {
        {"", false}, {"NONE", false}, {"none", false}, {"LOADPIC", true}, {"../PIC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadingPictureChoice choice = ChooseLoadingPicture(c.name);
        if (c.named) {
            EXPECT_EQ(choice.selector, SessionTransition::NamedPictureSelector);
            EXPECT_EQ(choice.name, c.name);
        } else {
            // Which of the numbered pictures is chosen is left open. The test asks for a selector
            // below 6 and an empty name, so the selector alone decides.
            EXPECT_LT(choice.selector, 6);
            EXPECT_TRUE(choice.name.empty());
        }
    }
}

// A single application with no session behind it. The refusal has to come before anything starts:
// no area is loaded and the loading screen is not raised.
TEST(WorldMapTravel, OutsideASessionNothingHappens) {
    test::TestApplication alone;
    World& world = alone.GetWorld();
    EXPECT_FALSE(world.TravelOnWorldMap(NoObjectId, NoObjectId, NewArea));
    EXPECT_EQ(world.FindArea(NewArea), nullptr);
    EXPECT_EQ(alone.App().progressTracker.active.load(), 0);
}

// The host's character sits in slot 0 and Anna's in slot 1, and neither peer knows the other's.
// Each peer places its own, and both must report the journey as completed.
TEST(WorldMapTravel, EveryPeerCarriesItsOwnCharactersToTheEntrance) {
    SessionTravelScene scene(2);
    const std::int32_t hostTraveller = scene.SeatTraveller(Host, 0, {40, 30});
    const std::int32_t annaTraveller = scene.SeatTraveller(Anna, 1, {60, 30});
    bool hostDone = false;
    bool annaDone = false;
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host, scene.Journey(Host, hostTraveller, &hostDone)},
                          {Anna, scene.Journey(Anna, annaTraveller, &annaDone)}});
    EXPECT_TRUE(hostDone);
    EXPECT_TRUE(annaDone);
    // The entrance's cell is (12, 8). Cells measure 16 by 12, which is why the two coordinates are
    // divided by different numbers.
    const platform::Point entranceCell{JourneyEntrancePoint.x / 16, JourneyEntrancePoint.y / 12};
    for (const auto& [peer, id] : {std::pair{Host, hostTraveller}, std::pair{Anna, annaTraveller}}) {
        SCOPED_TRACE(peer);
        scene.session.MakeCurrent(peer);
        World& world = scene.session.GetWorld(peer);
        const Creature* creature = scene.CreatureOf(peer, id);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->area, world.FindArea(NewArea));
        EXPECT_EQ(creature->facing, JourneyEntranceFacing);
        // In formation around the entrance: within a few cells of it.
        const platform::Point cell{creature->position.x / 16, creature->position.y / 12};
        // The party is set out around the entrance, so the exact cell depends on the formation. Up
        // to four cells are allowed either way, here columns 8 to 16 and rows 4 to 12.
        EXPECT_LE(std::abs(cell.x - entranceCell.x), 4);
        EXPECT_LE(std::abs(cell.y - entranceCell.y), 4);
        // The place chosen for the formation is used up by the arrival. A target left behind would
        // be taken for a valid one by the next placing.
        EXPECT_EQ(creature->formationTarget, (platform::Point{-1, -1}));
        EXPECT_EQ(world.GetCurrentArea(), world.FindArea(NewArea));
        EXPECT_FALSE(scene.LoadingScreenShown(peer));
    }
    scene.session.MakeCurrent(Host);
    EXPECT_EQ(scene.session.GetWorld(Host).sessionSettings.openFlag, 1) << "the session opens again";
}

// Each peer places the characters it controls and the others' copies follow
// the owner's word: a member whose walk's next path was still being searched
// (it stands in the walking pose) arrives standing, and every peer's copy of
// it stands on the cell its owner chose, not near where the copy stood in
// the area left behind.
TEST(WorldMapTravel, EveryPeersCopiesStandOnTheCellsTheirOwnersChose) {
    SessionTravelScene scene(2);
    const std::int32_t hostHandle = scene.session.HandleOf(Host);
    const std::int32_t annaHandle = scene.session.HandleOf(Anna);
    // Far from each other and from the entrance, so that a copy placed by
    // where it stood before lands elsewhere than its owner's.
    const platform::Point hostStart{40, 30};
    // Cells (2, 2) and (25, 25), with the entrance at (12, 8) between them. A search that starts
    // from the old place would come out on different sides for the two.
    const platform::Point annaStart{400, 300};
    const std::int32_t hostMember = scene.SeatTraveller(Host, 0, hostStart);
    const std::int32_t annaMember = scene.SeatTraveller(Anna, 1, annaStart);
    const std::int32_t hostsCopyOfAnnas = scene.SeatCreature(Host, OldArea, annaStart);
    const std::int32_t annasCopyOfHosts = scene.SeatCreature(Anna, OldArea, hostStart);
    struct Party {
        int peer;
        std::int32_t first;
        std::int32_t second;
    };
    // Both peers list the same two characters in the same order: the host's member first and
    // Anna's second, each by its id on that peer. The final check relies on this order to match
    // ids with places.
    const Party parties[] = {{Host, hostMember, hostsCopyOfAnnas}, {Anna, annasCopyOfHosts, annaMember}};
    for (const Party& party : parties) {
        scene.session.On(party.peer, [&] {
            World& world = scene.session.GetWorld(party.peer);
            // SeatTraveller had left each peer with a party of one, its own character. Slots and
            // order are written again so that both peers agree on who stands where in the party.
            world.characterSlots[0] = party.first;
            world.characterSlots[1] = party.second;
            world.partyOrder[0] = party.first;
            world.partyOrder[1] = party.second;
            world.partySize = 2;
            // The second slot is Anna's on both peers.
            world.sessionSettings.slotControllers[1] =
                static_cast<std::uint32_t>(scene.session.TransportOf(party.peer)->GetPlayerSlot(annaHandle));
            // Longer than the scene's 5 seconds, so the handshake's time limit does not cut in
            // while the owners' placings still travel between the peers.
            scene.session.App(party.peer).sessionMessageHandler.syncTimeoutSeconds = 30;
        });
    }
    scene.session.On(Host, [&] {
        Creature* copy = scene.CreatureOf(Host, hostsCopyOfAnnas);
        copy->ownerPeerId = annaHandle;
        copy->ownerObjectId = annaMember;
        World& world = scene.session.GetWorld(Host);
        world.remoteReferences.Register(hostHandle, hostMember, hostMember);
        // Lets the host resolve Anna's id to its own copy. Without this entry her word on where
        // her member stands would find no object here.
        world.remoteReferences.Register(annaHandle, annaMember, hostsCopyOfAnnas);
    });
    scene.session.On(Anna, [&] {
        Creature* copy = scene.CreatureOf(Anna, annasCopyOfHosts);
        copy->ownerPeerId = hostHandle;
        copy->ownerObjectId = hostMember;
        scene.session.GetWorld(Anna).remoteReferences.Register(hostHandle, hostMember, annasCopyOfHosts);
        // The peers have heard of the pose.
        Creature* member = scene.CreatureOf(Anna, annaMember);
        // Puts the member in the walking pose with no walk action behind it, which is the state of
        // a creature whose next path has not come yet.
        member->SetAnimationSequence(WalkSequence);
        scene.session.App(Anna).messageQueue.Send(
            std::make_unique<CreatureStateMessage>(member, annaMember, annaMember), false);
    });
    // Delivers the pose before the journey starts, so that the host's copy has to be brought back
    // to standing as well.
    scene.session.PumpAll(3);
    bool hostDone = false;
    bool annaDone = false;
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host, scene.Journey(Host, hostMember, &hostDone)},
                          {Anna, scene.Journey(Anna, annaMember, &annaDone)}});
    ASSERT_TRUE(hostDone);
    ASSERT_TRUE(annaDone);
    // What the owners chose.
    scene.session.MakeCurrent(Host);
    // The owners' results are read first and become the measure for the copies. No fixed cell is
    // expected, because the formation picks it.
    const platform::Point hostPlace = scene.CreatureOf(Host, hostMember)->position;
    scene.session.MakeCurrent(Anna);
    const platform::Point annaPlace = scene.CreatureOf(Anna, annaMember)->position;
    // If both members stood on one cell, the comparison below could not tell a copy placed by the
    // wrong owner's word.
    EXPECT_NE(hostPlace, annaPlace);
    for (const Party& party : parties) {
        SCOPED_TRACE(party.peer);
        scene.session.MakeCurrent(party.peer);
        Area* arrival = scene.session.GetWorld(party.peer).FindArea(NewArea);
        for (const auto& [id, place] :
             {std::pair{party.first, hostPlace}, std::pair{party.second, annaPlace}}) {
            const Creature* creature = scene.CreatureOf(party.peer, id);
            ASSERT_NE(creature, nullptr);
            EXPECT_EQ(creature->area, arrival);
            // An exact match and not a near one: the copy has to take the owner's cell, and a
            // search of its own near the entrance could end one cell off.
            EXPECT_EQ(creature->position, place);
            EXPECT_EQ(creature->currentSequence, StandSequence);
        }
    }
}

TEST(WorldMapTravel, AnEntranceTheAreaLacksEndsTheJourneyWithEverythingReleased) {
    SessionTravelScene scene(2);
    const std::int32_t hostTraveller = scene.SeatTraveller(Host, 0, {40, 30}, "NOWHERE");
    const std::int32_t annaTraveller = scene.SeatTraveller(Anna, 1, {60, 30}, "NOWHERE");
    // Both begin as true, so the false expected below must have been written by the journeys. A
    // step that never came back would leave them unchanged.
    bool hostDone = true;
    bool annaDone = true;
    test::TestTimeRun run;
    const std::uint32_t start = run.Now();
    scene.RunAtOnce(run, {{Host, scene.Journey(Host, hostTraveller, &hostDone)},
                          {Anna, scene.Journey(Anna, annaTraveller, &annaDone)}});
    EXPECT_FALSE(hostDone);
    EXPECT_FALSE(annaDone);
    // The area itself loads; it is the entrance that can't be found. Anna has to learn of the end
    // without sitting out the 5000 ms of the handshake.
    EXPECT_LT(run.EndedAt(1) - start, SyncWaitSeconds * 1000);
    for (const auto& [peer, id] : {std::pair{Host, hostTraveller}, std::pair{Anna, annaTraveller}}) {
        SCOPED_TRACE(peer);
        scene.session.MakeCurrent(peer);
        World& world = scene.session.GetWorld(peer);
        EXPECT_EQ(scene.CreatureOf(peer, id)->area, world.FindArea(OldArea));
        EXPECT_FALSE(scene.LoadingScreenShown(peer));
        // Every access was given back: the traveller can be had for writing.
        AreaObject* object = nullptr;
        // Write access can't be had while another access is held, so a read access the failed
        // journey forgot to release would make this call fail.
        EXPECT_EQ(world.objectTable.GetForWrite(id, ThreadClass::Game, &object, 0), ObjectTableResult::Ok);
        (void)world.objectTable.ReleaseWrite(id, ThreadClass::Game, 0);
    }
    scene.session.MakeCurrent(Host);
    EXPECT_EQ(scene.session.GetWorld(Host).sessionSettings.openFlag, 1);
}

TEST(SessionTravel, AClientsGrantedRequestTakesEveryPeerIntoTheArea) {
    SessionTravelScene scene(2);
    const std::pair<std::int32_t, std::int32_t> seated = scene.SeatHostMemberWithAnnasCopy();
    const std::int32_t traveller = seated.first;
    const std::int32_t annaCopy = seated.second;
    std::vector<std::uint8_t> answers;
    test::TestTimeRun run;
    // Makes a task that does its step, pumps the peer's messages and sleeps, until the condition
    // holds. The limit of 2000 rounds of 20 ms, 40 seconds of test time, ends it if that does not
    // happen. The two functions are copied, because those handed in are temporaries that are gone
    // before the task runs.
    const auto until = [&](int peer, const std::function<bool()>& done, const std::function<void()>& step) {
        return [&, peer, done, step] {
            for (int round = 0; round < 2000 && !done(); ++round) {
                step();
                scene.session.App(peer).messageQueue.Pump();
                platform::SleepMilliseconds(20);
            }
        };
    };
    const auto arrived = [&](int peer) {
        return [&, peer] { return scene.session.GetWorld(peer).FindArea(NewArea) != nullptr; };
    };
    scene.RunAtOnce(
        run, {{Host, until(Host, arrived(Host), [] {})},
              {Anna, until(Anna, arrived(Anna), [&] {
                   SessionMessageHandler& handler = scene.session.App(Anna).sessionMessageHandler;
                   // The request is repeated while the last answer is Pending, which is how the
                   // client learns of the host's decision. After another answer no new request
                   // goes out, and the loop just pumps.
                   if (answers.empty() || answers.back() == TravelAnswer::Pending) {
                       answers.push_back(handler.RequestTravelToArea(annaCopy, 100, 50, 4, NewArea, ""));
                   }
               })}});
    ASSERT_FALSE(answers.empty());
    // The host can't have answered within the first call, since it has to pump its queue before it
    // sees the request.
    EXPECT_EQ(answers.front(), TravelAnswer::Pending);
    EXPECT_EQ(answers.back(), TravelAnswer::Granted);
    scene.session.MakeCurrent(Host);
    // Anna asked with the id of her copy, and the host moved its own original: the request is
    // turned into the host's id on the way.
    EXPECT_EQ(scene.CreatureOf(Host, traveller)->area, scene.session.GetWorld(Host).FindArea(NewArea));
    scene.session.MakeCurrent(Anna);
    EXPECT_NE(scene.session.GetWorld(Anna).FindArea(NewArea), nullptr);
}

// Once a client's request is out, a pause that reaches the client meanwhile
// does not drop it: the host's answer decides, and the request is not left
// waiting for an answer a later journey would take as its own.
TEST(SessionTravel, ALocalHoldWhileTheRequestIsOutLeavesItToTheHost) {
    SessionTravelScene scene(2);
    const std::int32_t annaCopy = scene.SeatHostMemberWithAnnasCopy().second;
    scene.session.On(Anna, [&] {
        World& world = scene.session.GetWorld(Anna);
        SessionMessageHandler& handler = scene.session.App(Anna).sessionMessageHandler;
        Application& app = scene.session.App(Anna);
        // StepRegionTravel is checked against the screen's pause and its message lines, so Anna
        // needs a game screen even without a display.
        if (app.gameScreen == nullptr) {
            app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        }
        world.RequestRegionTravel(annaCopy, annaCopy);
        // The first step sends the request. The host isn't pumped anywhere in this test, so no
        // answer can arrive and the request stays out.
        world.StepRegionTravel();
        ASSERT_EQ(handler.worldMapTravelRequest.pending, 1) << "asked the host";
        ASSERT_NE(world.pendingRegionTravel.regionId, NoObjectId);
        scene.session.App(Anna).gameScreen->pauseByte = 1;  // the host's pause reaches Anna
        world.StepRegionTravel();
        EXPECT_NE(world.pendingRegionTravel.regionId, NoObjectId) << "still waiting for the host";
        // Both sides of the wait have to stay: the journey in the world and the request in the
        // handler. If one were dropped alone, a late answer would meet a state that no longer fits
        // it.
        EXPECT_EQ(handler.worldMapTravelRequest.pending, 1);
        const std::vector<GameScreen::MessageLine> shown =
            scene.session.App(Anna).gameScreen->GetMessageLines();
        EXPECT_TRUE(shown.empty()) << "nothing is refused before the host answers";
    });
}

// A client's journey through a travel region that the host refuses (a
// dialogue holds the host's game) does not happen, and the client's player
// is told so by a line, not left in silence.
TEST(SessionTravel, AJourneyTheHostRefusesIsToldToTheAskingPlayer) {
    // Compared as a whole with the shown line, so the wording has to agree to the letter with what
    // the game shows.
    constexpr const char* RefusedText = "The party cannot travel now.";
    SessionTravelScene scene(2);
    const std::int32_t annaCopy = scene.SeatHostMemberWithAnnasCopy().second;
    // A dialogue holds the host's game.
    scene.session.On(Host,
                     [&] { scene.session.GetWorld(Host).worldState.code = WorldStateCode::ExclusiveA; });
    scene.session.On(Anna, [&] {
        Application& app = scene.session.App(Anna);
        if (app.gameScreen == nullptr) {
            app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        }
    });
    std::vector<std::string> lines;
    // Watches what Anna sends, not what she shows. The line has to appear on her screen without
    // going out as a DisplayStringMessage, and the two are counted separately at the end.
    test::MessageRecorder annaSends(scene.session.App(Anna).messageQueue);
    annaSends.inspect = [&](const GameMessage& message) {
        if (const auto* line = dynamic_cast<const DisplayStringMessage*>(&message); line != nullptr) {
            lines.push_back(line->text);
        }
    };
    // Shared by the two tasks: Anna's sets it and the host's reads it to stop serving.
    std::atomic<bool> answered{false};
    int steps = 0;
    test::TestTimeRun run;
    scene.RunAtOnce(run, {{Host,
                           [&] {
                               for (int round = 0; round < 2000 && !answered; ++round) {
                                   scene.session.App(Host).messageQueue.Pump();
                                   platform::SleepMilliseconds(20);
                               }
                           }},
                          {Anna, [&] {
                               World& world = scene.session.GetWorld(Anna);
                               // The region stands for itself here: the host's
                               // answer comes before it would read it.
                               world.RequestRegionTravel(annaCopy, annaCopy);
                               for (int round = 0; round < 2000 && !answered; ++round) {
                                   world.StepRegionTravel();
                                   ++steps;
                                   // The pending region goes back to NoObjectId when the journey
                                   // is settled, so this is the sign that the refusal has arrived
                                   // and been dealt with.
                                   answered.store(world.pendingRegionTravel.regionId == NoObjectId);
                                   scene.session.App(Anna).messageQueue.Pump();
                                   platform::SleepMilliseconds(20);
                               }
                           }}});
    EXPECT_TRUE(answered.load());
    // A refusal decided on Anna's side would end the loop after one step. More than one shows that
    // she had to wait for the host.
    EXPECT_GT(steps, 1) << "the host was asked and answered";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(RefusedText)), 0)
        << "the line is Anna's alone: nothing goes to the other players";
    const std::vector<GameScreen::MessageLine> shown = scene.session.App(Anna).gameScreen->GetMessageLines();
    // Exactly one line: the refusal must be told, and the repeated steps must not tell it again.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const GameScreen::MessageLine& line) { return line.text == RefusedText; }),
              1);
    scene.session.MakeCurrent(Anna);
    // Nothing of the journey has begun on Anna's side: the new area isn't loaded and the copy
    // stands where it was.
    EXPECT_EQ(scene.session.GetWorld(Anna).FindArea(NewArea), nullptr);
    EXPECT_EQ(scene.CreatureOf(Anna, annaCopy)->area, scene.session.GetWorld(Anna).FindArea(OldArea));
}

}  // namespace
}  // namespace wf
