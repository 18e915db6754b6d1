// A whole session of in-process peers: joining, the version check, the
// shared settings, resource demands, chat, the exclusive token and leaving.
#include <filesystem>
#include <fstream>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "core/application_constants.h"
#include "engine/resource_types.h"
#include "session_test_support.h"
#include "support/temp_folder.h"

namespace wf::test {
namespace {

// The containers in the area's ground list or queued for it.
std::size_t CountContainers(World& world, Area& area) {
    // A container may still be waiting in the queue when a test counts, so looking at the ground
    // list alone could miss it. An id found in both lists would count twice, which a test
    // expecting exactly one would notice.
    std::vector<std::int32_t> ids = area.objects[GroundListKind].ToVector();
    const std::vector<std::int32_t> queued = area.pendingAdditions[GroundListKind].ToVector();
    ids.insert(ids.end(), queued.begin(), queued.end());
    std::size_t count = 0;
    for (const std::int32_t id : ids) {
        AreaObject* object = nullptr;
        // A successful GetForRead holds the object until ReleaseRead with the same thread class,
        // so the type is read between the two calls. An id the table does not give out is skipped
        // and needs no release.
        if (world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1) == ObjectTableResult::Ok) {
            count += object->GetObjectType() == ObjectTypeCode::Container ? 1 : 0;
            world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        }
    }
    return count;
}

TEST_F(SessionTest, ThreePeersJoinPassTheVersionCheckAndHoldEqualSettings) {
    // Peer 0 is the host; peers 1 and 2 are the clients, called "anna" and "bert" in the tests
    // below.
    StartSession(3);
    std::vector<std::uint8_t> hostSettings;
    Harness().On(0, [&] { hostSettings = SettingsOf(0).Marshal(); });
    // The fixed size is checked first, so that the comparison below cannot pass on two empty
    // blocks.
    ASSERT_EQ(hostSettings.size(), 199u);
    for (int peer = 1; peer < 3; ++peer) {
        SCOPED_TRACE(Harness().NameOf(peer));
        EXPECT_EQ(HandlerOf(peer).versionMismatch, 0);
        EXPECT_EQ(SettingsOf(peer).IsPlayer(Harness().HandleOf(peer)), 1);
        std::vector<std::uint8_t> peerSettings;
        Harness().On(peer, [&] { peerSettings = SettingsOf(peer).Marshal(); });
        // Comparing the marshalled bytes covers everything Marshal writes, without a list of
        // settings that would have to be kept up to date here.
        EXPECT_EQ(peerSettings, hostSettings);
    }
    // The host's settings list the host itself as a player too, hence the loop from 0.
    for (int peer = 0; peer < 3; ++peer) {
        EXPECT_EQ(SettingsOf(0).IsPlayer(Harness().HandleOf(peer)), 1);
    }
}

TEST_F(SessionTest, MismatchesEndTheJoinWithTheirReason) {
    // All peers run in one process and share the global tickRate, so a host with another rate can
    // only be imitated by changing the value around the host's pump.
    const std::uint32_t ownRate = tickRate.load();
    const struct {
        const char* what;
        std::uint32_t hostRate;
        std::int32_t hostGameMode;
        bool adopt;
        std::uint8_t reason;
    } cases[] = {
        {"equal", ownRate, 0, false, VersionMismatch::None},
        {"tick rate", ownRate + 5, 0, false, VersionMismatch::TickRate},
        {"game mode", ownRate, 1, false, VersionMismatch::GameMode},
        {"game mode adopted", ownRate, 1, true, VersionMismatch::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old harness must be gone before the next one is built; a plain assignment would
        // construct the new one while the old one still exists.
        harnessOfCase_.reset();
        harnessOfCase_ = std::make_unique<SessionHarness>(2);
        SessionHarness& harness = *harnessOfCase_;
        // The game mode and the client's adopt setting must be in place before the pumps, since
        // the host sends its values in the first and the client judges them in the second.
        harness.GetWorld(0).sharedGameOption = c.hostGameMode;
        if (c.adopt) {
            harness.App(1).GetSettingsFile().WriteInt(app::SessionSection, "adoptHostGameMode", 1);
        }
        tickRate.store(c.hostRate);
        harness.Pump(0);  // the host sends "Vs" and "MS"
        // The client has to compare with its own rate, so the value is put back before its pump.
        // If the own rate is 30, the host has announced 35 and the client finds 30. Later tests
        // also read this global.
        tickRate.store(ownRate);
        harness.Pump(1);
        SessionMessageHandler& handler = harness.App(1).sessionMessageHandler;
        EXPECT_EQ(handler.versionReason, c.reason);
        EXPECT_EQ(handler.versionMismatch, c.reason == VersionMismatch::None ? 0 : 1);
        // A failed check leaves the session.
        EXPECT_EQ(harness.TransportOf(1)->Poll() < 0, c.reason != VersionMismatch::None);
        if (c.reason == VersionMismatch::TickRate) {
            // Both sides of the mismatch are kept as text, so numbers and version texts share the
            // same two fields.
            EXPECT_EQ(handler.versionHostValue, std::to_string(ownRate + 5));
            EXPECT_EQ(handler.versionOwnValue, std::to_string(ownRate));
        }
        if (c.adopt) {
            // Adopting changes the client's world and not just the verdict: its mode goes from the
            // default to the host's 1.
            EXPECT_EQ(harness.GetWorld(1).sharedGameOption, 1);
        }
        harnessOfCase_.reset();
    }
}

TEST_F(SessionTest, AnotherVersionTextFailsWithReasonOne) {
    StartSession(2);
    // The 3 is the length of "xyz". The payload goes on with the real tick rate, so that the text
    // and not the rate decides the reason.
    std::vector<std::uint8_t> payload{0x56, 3, 'x', 'y', 'z', 0};
    AppendU32(payload, tickRate.load());
    payload.push_back(0);
    ASSERT_TRUE(SendRaw(0, "anna", CodedPacket('V', 's', payload)));
    // The client already passed the check while joining. This second "Vs" is judged anew and
    // replaces the earlier result.
    Harness().Pump(1);
    EXPECT_EQ(HandlerOf(1).versionReason, VersionMismatch::VersionText);
    EXPECT_EQ(HandlerOf(1).versionHostValue, "xyz");
}

TEST_F(SessionTest, AClientsAreaDemandIsServedIntoTheTemporaryFolder) {
    StartSession(2);
    TempFolder resources;
    TempFolder clientWorking;
    const std::string fileName = "AR0100." + std::string(GetExtension(ResourceType::Area));
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a peer reads the file.
    std::ofstream(resources.Path() / fileName, std::ios::binary) << "AREA bytes of the host";
    // Both peers can see the same file here, yet the demand still goes to the host and the answer
    // is still written. The next test covers a client without the file.
    for (int peer = 0; peer < 2; ++peer) {
        Harness().App(peer).resourceManager.AddFolder(resources.Path(), 0);
    }
    Harness().GetWorld(1).temporaryFolder = clientWorking.Path();
    int answer = -1;
    // The answer 1 means that the demand was sent, not that the resource has arrived; the check of
    // the empty folder below pins that difference.
    Harness().On(1, [&] { answer = HandlerOf(1).DemandResource("AR0100", ResourceType::Area, 1, 0, 1); });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(std::filesystem::is_empty(clientWorking.Path()));  // nothing until the answer comes
    // The demand has to reach the host and its answer has to come back, so the peers are pumped
    // for two rounds.
    Harness().PumpAll(2);
    std::ifstream written(clientWorking.Path() / fileName, std::ios::binary);
    ASSERT_TRUE(written.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "AREA bytes of the host");
}

TEST_F(SessionTest, AResourceTheClientHasNoFileOfIsWrittenAndFound) {
    StartSession(2);
    TempFolder hostResources;
    TempFolder clientWorking;
    const std::string fileName = "AR0200." + std::string(GetExtension(ResourceType::Area));
    std::ofstream(hostResources.Path() / fileName, std::ios::binary) << "only the host has it";
    Harness().App(0).resourceManager.AddFolder(hostResources.Path(), 0);
    // The folder is registered while it is still empty and also serves as the temporary folder, so
    // a file written there later must become visible to the resource manager.
    Harness().App(1).resourceManager.AddFolder(clientWorking.Path(), 0);
    Harness().GetWorld(1).temporaryFolder = clientWorking.Path();
    Harness().On(1, [&] {
        // This failed lookup proves that the client starts without the resource, and that an
        // earlier miss does not hide the file once it has been written.
        ASSERT_EQ(Harness().App(1).resourceManager.Get(std::string_view("AR0200"), ResourceType::Area, 1),
                  nullptr);
        EXPECT_EQ(HandlerOf(1).DemandResource("AR0200", ResourceType::Area, 1, 0, 1), 1);
    });
    Harness().PumpAll(2);
    std::ifstream written(clientWorking.Path() / fileName, std::ios::binary);
    ASSERT_TRUE(written.good());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>()),
              "only the host has it");
    Harness().On(1, [&] {
        ResourceManager& manager = Harness().App(1).resourceManager;
        ResourceFile* found = manager.Get(std::string_view("AR0200"), ResourceType::Area, 1);
        EXPECT_NE(found, nullptr);
        // What Get hands out is given back with Return when the test is done with it.
        manager.Return(found);
    });
}

TEST_F(SessionTest, ADemandForWhatTheHostLacksWritesNothing) {
    StartSession(2);
    TempFolder clientWorking;
    Harness().GetWorld(1).temporaryFolder = clientWorking.Path();
    for (const std::uint32_t type : {1010u, 1099u}) {  // missing area, unlisted type
        SCOPED_TRACE(type);
        Harness().On(1, [&] {
            // The demand gives 1 here as well, since the client cannot know yet that the host has
            // nothing to send. The refusal shows only in the folder staying empty, without even an
            // empty file.
            EXPECT_EQ(HandlerOf(1).DemandResource("NOSUCH", static_cast<std::uint16_t>(type), 1, 0, 1), 1);
        });
        Harness().PumpAll(2);
        EXPECT_TRUE(std::filesystem::is_empty(clientWorking.Path()));
    }
}

TEST_F(SessionTest, AContainerTheHostRegistersAppearsOnceOnEveryClient) {
    StartSession(3);
    for (int peer = 0; peer < 3; ++peer) {
        World& world = Harness().GetWorld(peer);
        // Every peer needs an area in slot 0 before the container is built, because that is the
        // area in which its copy is counted later.
        world.areas[0] = std::make_unique<Area>(static_cast<std::uint8_t>(0));
        world.areas[0]->name = ResourceName("AR0100");
    }
    std::array<std::uint8_t, PendingContainer::RecordSize> record{};
    record[ContainerRecordField::X] = 40;
    record[ContainerRecordField::Y] = 60;
    // Each point is two 16-bit values with the low byte first, so these eight bytes are the two
    // points (1, 2) and (3, 4), matching the count of 2 given to Construct.
    const std::uint8_t points[] = {1, 0, 2, 0, 3, 0, 4, 0};
    std::int32_t hostId = NoObjectId;
    Harness().On(0, [&] {
        // The test sends no message of its own at this point: constructing the container on the
        // host is what announces it to the clients.
        Container* container =
            Container::Construct(Harness().GetWorld(0).areas[0].get(), record.data(), points, 2, nullptr, 0);
        ASSERT_NE(container, nullptr);
        hostId = container->identity.objectId;
    });
    Harness().PumpAll(2);
    // A second announcement of the same object.
    Harness().On(0, [&] {
        AreaObject* object = nullptr;
        Harness().GetWorld(0).objectTable.GetForRead(hostId, ThreadClass::Game, &object, -1);
        std::vector<std::uint8_t> data;
        static_cast<Container*>(object)->MarshalForPeers(data);
        EXPECT_TRUE(HandlerOf(0).SendObjectAdded(hostId, ObjectTypeCode::Container, data.data(),
                                                 static_cast<std::uint32_t>(data.size())));
    });
    Harness().PumpAll(2);
    const std::int32_t host = Harness().HandleOf(0);
    for (int peer = 1; peer < 3; ++peer) {
        SCOPED_TRACE(Harness().NameOf(peer));
        World& world = Harness().GetWorld(peer);
        std::int32_t localId = NoObjectId;
        // The client's id for the object may differ from the host's, so it is found through the
        // pair of the host's handle and the host's id.
        ASSERT_EQ(world.remoteReferences.Lookup(host, hostId, localId), 1);
        // Two announcements were sent, but both carry the same pair, so the second must not build
        // another container.
        ASSERT_EQ(CountContainers(world, *world.areas[0]), 1u);
        AreaObject* object = nullptr;
        Harness().On(peer, [&] { world.objectTable.GetForRead(localId, ThreadClass::Game, &object, -1); });
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ownerPeerId, host);
        EXPECT_EQ(object->ownerObjectId, hostId);
        EXPECT_EQ(static_cast<Container*>(object)->points.size(), 2u);
    }
    // The clients announced nothing back.
    EXPECT_EQ(CountContainers(Harness().GetWorld(0), *Harness().GetWorld(0).areas[0]), 1u);
}

TEST_F(SessionTest, AnObjectTheHostGivesPassesToThePlayerThroughTheHost) {
    StartSession(2);
    const std::int32_t host = Harness().HandleOf(0);
    const std::int32_t anna = Harness().HandleOf(1);
    std::int32_t hostId = NoObjectId;
    std::int32_t annaId = NoObjectId;
    // Puts a copy of one object on a peer. Without an owner id the object is the original and its
    // own local id becomes the owner id; otherwise the copy points at the original. Registering
    // the pair lets messages that name it find the local copy.
    auto addObject = [&](int peer, std::int32_t ownerId, std::int32_t& localId) {
        Harness().On(peer, [&] {
            World& world = Harness().GetWorld(peer);
            auto* object = new AreaObject;
            ASSERT_EQ(world.objectTable.Add(&localId, object, -1), ObjectTableResult::Ok);
            object->ownerPeerId = host;
            object->ownerObjectId = ownerId == NoObjectId ? localId : ownerId;
            world.remoteReferences.Register(host, object->ownerObjectId, localId);
        });
    };
    // The host's object comes first, because the client's copy needs the id it receives.
    addObject(0, NoObjectId, hostId);
    addObject(1, hostId, annaId);
    auto ownerOn = [&](int peer, std::int32_t localId) {
        AreaObject* object = nullptr;
        Harness().On(peer, [&] {
            Harness().GetWorld(peer).objectTable.GetForRead(localId, ThreadClass::Game, &object, -1);
        });
        return object != nullptr ? object->ownerPeerId : 0;
    };
    // A claim that the host did not offer is refused.
    std::vector<std::uint8_t> claim;
    // The claim names the present owner's pair first, then the pair that would replace it.
    AppendU32(claim, static_cast<std::uint32_t>(host));
    AppendU32(claim, static_cast<std::uint32_t>(hostId));
    AppendU32(claim, static_cast<std::uint32_t>(anna));
    AppendU32(claim, static_cast<std::uint32_t>(annaId));
    ASSERT_TRUE(SendRaw(1, "host", CodedPacket('O', 'c', claim)));
    Harness().PumpAll(2);
    EXPECT_EQ(ownerOn(0, hostId), host);
    // The offer: "Os", then Anna's "Oc", then the host's "OC".
    Harness().On(0, [&] { EXPECT_EQ(HandlerOf(0).SendGiveObject(anna, hostId), 1); });
    // The offer, the claim and the confirmation depend on one another and cross in turn, so three
    // rounds are pumped.
    Harness().PumpAll(3);
    // Both copies must change, or the two peers would disagree about who may act on the object.
    EXPECT_EQ(ownerOn(0, hostId), anna);
    EXPECT_EQ(ownerOn(1, annaId), anna);
}

TEST_F(SessionTest, ChatGoesToEverybodyOrToOnePlayer) {
    StartSession(3);
    Harness().On(1, [&] { HandlerOf(1).SendChatLine("hello all"); });
    // A name before the colon makes the line private only if a player has that name. "bert" does,
    // so the host does not get this line; "nobody" does not, so the whole next line goes to
    // everybody.
    Harness().On(1, [&] { HandlerOf(1).SendChatLine("bert: just you"); });
    Harness().On(1, [&] { HandlerOf(1).SendChatLine("nobody: a colon"); });
    Harness().PumpAll(1);
    const ChatLog& atHost = HandlerOf(0).chatLog;
    const ChatLog& atBert = HandlerOf(2).chatLog;
    ASSERT_EQ(atHost.GetLineCount(), 2u);
    EXPECT_EQ(atHost.texts[0], "hello all");
    EXPECT_EQ(atHost.labels[0], "[anna] ");
    EXPECT_EQ(atHost.texts[1], "nobody: a colon");
    ASSERT_EQ(atBert.GetLineCount(), 3u);
    // Only the name and the colon are cut off, so the space after the colon stays in the text.
    EXPECT_EQ(atBert.texts[1], " just you");
    EXPECT_EQ(atBert.labels[1], "[anna to bert] ");
    // The sender's own log keeps all three of her lines, the private one included.
    EXPECT_EQ(HandlerOf(1).chatLog.GetLineCount(), 3u);
}

TEST_F(SessionTest, OfTwoTokenAskersTheFirstWins) {
    StartSession(3);
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    // The first call only sends the question, so it can answer nothing but Wait until the host has
    // been pumped.
    Harness().On(1, [&] { first = HandlerOf(1).RequestExclusiveToken(0); });
    Harness().On(2, [&] { second = HandlerOf(2).RequestExclusiveToken(0); });
    EXPECT_EQ(first, TokenAnswer::Wait);
    EXPECT_EQ(second, TokenAnswer::Wait);
    // One pump handles both requests. Anna's was sent first and takes the token, so Bert's finds
    // it held.
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).tokenHeld, 1);
    EXPECT_EQ(SettingsOf(0).tokenHolder, static_cast<std::uint32_t>(Harness().HandleOf(1)));
    // Asking again is how a client learns the outcome. No client is pumped in between, so the call
    // itself picks up the host's answer.
    Harness().On(1, [&] { first = HandlerOf(1).RequestExclusiveToken(0); });
    Harness().On(2, [&] { second = HandlerOf(2).RequestExclusiveToken(0); });
    EXPECT_EQ(first, TokenAnswer::Granted);
    EXPECT_EQ(second, TokenAnswer::Refused);
    // The holder gives it back; the host frees it.
    Harness().On(1, [&] { HandlerOf(1).BroadcastExclusiveTokenFree(); });
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).tokenHeld, 0);
}

TEST_F(SessionTest, AClientLeavesAndItsObjectsPassToTheHostAtTheNextPump) {
    StartSession(3);
    // The handle is read before the peer shuts down, since the checks below still need it to ask
    // about the player who left.
    const std::int32_t leaving = Harness().HandleOf(2);
    std::int32_t objectId = NoObjectId;
    Harness().On(0, [&] {
        World& world = Harness().GetWorld(0);
        auto* object = new AreaObject;
        ASSERT_EQ(world.objectTable.Add(&objectId, object, -1), ObjectTableResult::Ok);
        object->ownerPeerId = leaving;
        // 77 stands for the id the object had on the leaving peer; the host knows the object under
        // its own objectId.
        object->ownerObjectId = 77;
        world.remoteReferences.Register(leaving, 77, objectId);
    });
    Harness().On(2, [&] { Harness().TransportOf(2)->Shutdown(); });
    Harness().Pump(0);
    AreaObject* object = nullptr;
    Harness().On(0, [&] {
        // The object must still be in the host's table: a departure changes its owner and does not
        // remove it.
        ASSERT_EQ(Harness().GetWorld(0).objectTable.GetForRead(objectId, ThreadClass::Game, &object, -1),
                  ObjectTableResult::Ok);
    });
    EXPECT_EQ(object->ownerPeerId, Harness().HandleOf(0));
    EXPECT_EQ(SettingsOf(0).IsPlayer(leaving), 0);
    // A negative slot means that the transport no longer knows the player.
    EXPECT_LT(Harness().TransportOf(0)->GetPlayerSlot(leaving), 0);
}

}  // namespace
}  // namespace wf::test
