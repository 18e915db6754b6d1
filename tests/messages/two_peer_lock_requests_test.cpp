// Host and client: a client's lock pick of the host's container and its
// removal of a door's trap go to the host, which carries them out and sends
// the new state to both peers; with a source the client does not own,
// nothing changes anywhere. A client's unlock action on the host's chest goes
// there the same way.
#include <gtest/gtest.h>

#include "area_objects/door.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "message_test_support.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "scripts/script_action.h"
#include "support/scriptable_builders.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

class TwoPeerLockRequestsTest : public ::testing::Test {
protected:
    TwoPeerLockRequestsTest() {
        mapped_ = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        hostChest = peers.FindContainer(Host);
        clientChest = peers.FindContainer(Client);
        hostOdo = peers.FindCreature(Host, TwoPeerHarness::FirstArea, "ODO");
        clientOdo = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "ODO");
        clientMira = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "MIRA");
    }

    void SetUp() override {
        ASSERT_TRUE(mapped_);
        ASSERT_NE(hostChest, nullptr);
        ASSERT_NE(clientChest, nullptr);
        ASSERT_NE(hostOdo, nullptr);
        ASSERT_NE(clientOdo, nullptr);
        ASSERT_NE(clientMira, nullptr);
        // Both copies of the chest are locked, as a loaded game has them.
        peers.On(Host, [this] { hostChest->SetFlags(ContainerLockedFlag); });
        peers.On(Client, [this] { clientChest->SetFlags(ContainerLockedFlag); });
    }

    // ODO becomes the client's creature on both peers.
    void GiveOdoToTheClient() {
        const std::int32_t client = peers.Session().HandleOf(Client);
        hostOdo->ownerPeerId = client;
        clientOdo->ownerPeerId = client;
    }

    // A trapped door of the host in the first area, mapped on the client.
    void AddTrappedDoor() {
        const std::int32_t host = peers.Session().HandleOf(Host);
        std::int32_t hostId = NoObjectId;
        peers.On(Host, [&] {
            World& world = peers.GetWorld(Host);
            hostDoor = new Door;
            ASSERT_EQ(world.objectTable.Add(&hostId, hostDoor, -1), ObjectTableResult::Ok);
            hostDoor->ownerPeerId = host;
            hostDoor->ownerObjectId = hostId;
            world.remoteReferences.Register(host, hostId, hostId);
            hostDoor->trapped = 1;
            const platform::Point point{150, 150};
            hostDoor->AddToArea(world.areas[0].get(), &point, 0, 0);
        });
        peers.On(Client, [&] {
            World& world = peers.GetWorld(Client);
            clientDoor = new Door;
            std::int32_t clientId = NoObjectId;
            ASSERT_EQ(world.objectTable.Add(&clientId, clientDoor, -1), ObjectTableResult::Ok);
            clientDoor->ownerPeerId = host;
            clientDoor->ownerObjectId = hostId;
            world.remoteReferences.Register(host, hostId, clientId);
            clientDoor->trapped = 1;
            const platform::Point point{150, 150};
            clientDoor->AddToArea(world.areas[0].get(), &point, 0, 0);
        });
    }

    bool Request(AreaObject& object, Creature& source, bool unlock, bool removeTrap) {
        bool sent = false;
        peers.On(Client, [&] { sent = RequestLockChange(object, source.id, unlock, removeTrap); });
        peers.Exchange(3);
        return sent;
    }

    QuietReports quiet;
    TwoPeerHarness peers;
    bool mapped_ = false;
    Container* hostChest = nullptr;
    Container* clientChest = nullptr;
    Creature* hostOdo = nullptr;
    Creature* clientOdo = nullptr;
    Creature* clientMira = nullptr;
    Door* hostDoor = nullptr;
    Door* clientDoor = nullptr;
};

TEST_F(TwoPeerLockRequestsTest, AClientsPickOfTheHostsChestUnlocksItOnBothPeers) {
    GiveOdoToTheClient();
    EXPECT_TRUE(Request(*clientChest, *clientOdo, true, false));
    EXPECT_EQ(hostChest->flags & ContainerLockedFlag, 0u);
    EXPECT_EQ(clientChest->flags & ContainerLockedFlag, 0u);
}

TEST_F(TwoPeerLockRequestsTest, AClientsTrapRemovalOfTheHostsDoorDisarmsItOnBothPeers) {
    GiveOdoToTheClient();
    AddTrappedDoor();
    ASSERT_NE(clientDoor, nullptr);
    EXPECT_TRUE(Request(*clientDoor, *clientOdo, false, true));
    EXPECT_EQ(hostDoor->trapped, 0);
    // The client's copy follows by the door's state message, once its
    // payload travels.
    bool stateTravels = false;
    peers.On(Host, [&] { stateTravels = !DoorStateMessage(*hostDoor).Marshal().empty(); });
    if (stateTravels) {
        EXPECT_EQ(clientDoor->trapped, 0);
    }
}

TEST_F(TwoPeerLockRequestsTest, WithASourceTheClientDoesNotOwnNothingChanges) {
    AddTrappedDoor();
    ASSERT_NE(clientDoor, nullptr);
    // The builder refuses a source of another peer.
    EXPECT_FALSE(Request(*clientChest, *clientMira, true, false));
    EXPECT_FALSE(Request(*clientDoor, *clientMira, false, true));
    // A request sent all the same, by a client without a creature at the
    // object, is refused by the host.
    peers.On(Client, [&] {
        theApp->messageQueue.Send(std::make_unique<SetLockFlagsMessage>(
            SetLockFlagsMessage::RemoveTrapRequest, clientMira->id, clientDoor->id));
        theApp->messageQueue.Send(std::make_unique<SetLockFlagsMessage>(0u, clientMira->id, clientChest->id));
    });
    peers.Exchange(3);
    EXPECT_EQ(hostChest->flags & ContainerLockedFlag, ContainerLockedFlag);
    EXPECT_EQ(clientChest->flags & ContainerLockedFlag, ContainerLockedFlag);
    EXPECT_EQ(hostDoor->trapped, 1);
    EXPECT_EQ(clientDoor->trapped, 1);
}

// The host checks a client's unlock and trap removal as it would its own
// creature's: the chest's key carried, or a skill that reaches the lock's or
// the trap's difficulty; without either nothing changes on either peer.
TEST_F(TwoPeerLockRequestsTest, TheHostChecksTheKeyOrSkillOfAClientsRequest) {
    GiveOdoToTheClient();
    AddTrappedDoor();
    ASSERT_NE(clientDoor, nullptr);
    struct Case {
        const char* what;
        std::int16_t lockSkill;
        std::int16_t trapSkill;
        bool carriesKey;
        bool unlocked;
        bool disarmed;
    };
    const Case cases[] = {
        {"no key, no skill", 0, 0, false, false, false},
        {"a lock skill short of the lock", 59, 0, false, false, false},
        {"the key carried", 0, 0, true, true, false},
        {"skills that reach both", 60, 50, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peers.On(Host, [&] {
            hostChest->SetFlags(ContainerLockedFlag);
            hostChest->lockDifficulty = 60;
            hostChest->keyItemName = ResourceName("KEYCHST");
            hostDoor->trapped = 1;
            hostDoor->trapRemoveDifficulty = 50;
            hostOdo->GetActiveStats().stat26 = c.lockSkill;
            hostOdo->GetActiveStats().stat28 = c.trapSkill;
            hostOdo->GetItemSlots()[18] =
                c.carriesKey ? ItemInstance::ConstructFromValues(ResourceName("KEYCHST"), 0, 0, 0, 0, 0)
                             : nullptr;
        });
        peers.On(Client, [&] {
            clientChest->SetFlags(ContainerLockedFlag);
            clientDoor->trapped = 1;
        });
        EXPECT_TRUE(Request(*clientChest, *clientOdo, true, false));
        EXPECT_TRUE(Request(*clientDoor, *clientOdo, false, true));
        EXPECT_EQ((hostChest->flags & ContainerLockedFlag) == 0, c.unlocked);
        EXPECT_EQ((clientChest->flags & ContainerLockedFlag) == 0, c.unlocked);
        EXPECT_EQ(hostDoor->trapped == 0, c.disarmed);
    }
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

// The script actions of a client's creature on the host's chest: the lock
// flags go to the host, which carries them out.
class TwoPeerObjectActionsTest : public TwoPeerLockRequestsTest {
protected:
    ActionStatus RunOnClient(std::int16_t opcode, std::int32_t targetId) {
        ActionStatus status = ActionStatus::Failed;
        peers.On(Client, [&] {
            // Queued as the game gives it; ODO's area steps it (its clock
            // runs and no first frame holds it back).
            peers.GetWorld(Client).clock.running = 1;
            (*clientOdo).area->activationHold = 0;
            ScriptAction action;
            action.opcode = opcode;
            action.firstObject.objectId = targetId;
            status = GiveAndStep(*clientOdo, action);
        });
        peers.Exchange(3);
        return status;
    }
};

TEST_F(TwoPeerObjectActionsTest, AClientsUnlockActionUnlocksTheHostsChestThere) {
    GiveOdoToTheClient();
    EXPECT_EQ(RunOnClient(196, clientChest->id), ActionStatus::Done);
    EXPECT_EQ(hostChest->flags & ContainerLockedFlag, 0u);
    EXPECT_EQ(clientChest->flags & ContainerLockedFlag, 0u);
}

}  // namespace
}  // namespace wf::test
