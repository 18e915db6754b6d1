// Host and client: a client's lock pick of the host's container and its
// removal of a door's trap go to the host, which carries them out and sends
// the new state to both peers; with a source the client does not own,
// nothing changes anywhere. A client's unlock action on the host's chest goes
// there the same way.
#include <gtest/gtest.h>

#include <vector>

#include "area_objects/container.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door.h"
#include "creatures/creature.h"
#include "scriptable/action_status.h"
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

    // ODO becomes the client's creature on both peers, named on the wire by
    // the client's own id for it.
    void GiveOdoToTheClient() {
        const std::int32_t client = peers.Session().HandleOf(Client);
        hostOdo->ownerPeerId = client;
        clientOdo->ownerPeerId = client;
        hostOdo->ownerObjectId = clientOdo->id;
        clientOdo->ownerObjectId = clientOdo->id;
        peers.On(Host, [&] { peers.GetWorld(Host).remoteReferences.Register(client, clientOdo->id, hostOdo->id); });
        peers.On(Client,
                 [&] { peers.GetWorld(Client).remoteReferences.Register(client, clientOdo->id, clientOdo->id); });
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
    EXPECT_EQ(clientDoor->trapped, 0) << "the client's copy follows by the door's state message";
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
        ScriptAction action;
        action.opcode = opcode;
        action.firstObject.objectId = targetId;
        return RunOnClient(action);
    }
    ActionStatus RunOnClient(const ScriptAction& action) {
        ActionStatus status = ActionStatus::Failed;
        peers.On(Client, [&] {
            // Queued as the game gives it; ODO's area steps it (its clock
            // runs and no first frame holds it back).
            peers.GetWorld(Client).clock.running = 1;
            (*clientOdo).area->activationHold = 0;
            status = GiveAndStep(*clientOdo, action);
        });
        peers.Exchange(3);
        return status;
    }
    // The action a click on the object gives: its id as the first integer.
    static ScriptAction ClickAction(std::int16_t opcode, std::int32_t targetId) {
        ScriptAction action;
        action.opcode = opcode;
        action.firstInt = targetId;
        return action;
    }
    // ODO, the client's, stands at the client's copy of the object, with the
    // same skills on both peers (in its record too, from which its steps
    // work them out again).
    void StandOdoAt(const AreaObject& object, std::uint8_t lockSkill, std::uint8_t trapSkill) {
        GiveOdoToTheClient();
        for (Creature* odo : {hostOdo, clientOdo}) {
            odo->record.stats25To29[1] = lockSkill;
            odo->record.stats25To29[3] = trapSkill;
            odo->GetActiveStats().stat26 = lockSkill;
            odo->GetActiveStats().stat28 = trapSkill;
        }
        clientOdo->position = object.position;
    }
};

TEST_F(TwoPeerObjectActionsTest, AClientsUnlockActionUnlocksTheHostsChestThere) {
    GiveOdoToTheClient();
    EXPECT_EQ(RunOnClient(196, clientChest->id), ActionStatus::Done);
    EXPECT_EQ(hostChest->flags & ContainerLockedFlag, 0u);
    EXPECT_EQ(clientChest->flags & ContainerLockedFlag, 0u);
}

// A client's thief removes the trap of the host's chest or door by its own
// action: the host checks the thief's skill as its own and removes it, and
// the client's copy follows; a skill short of the trap leaves it on both.
TEST_F(TwoPeerObjectActionsTest, AClientsThiefRemovesTheHostsTrapThere) {
    AddTrappedDoor();
    ASSERT_NE(clientDoor, nullptr);
    struct Case {
        const char* what;
        bool door;
        std::uint8_t trapSkill;
        bool removed;
    };
    const Case cases[] = {
        {"the chest, skill enough", false, 50, true},
        {"the chest, skill short", false, 49, false},
        {"the door, skill enough", true, 50, true},
        {"the door, skill short", true, 49, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peers.On(Host, [&] {
            hostChest->SetTrapped(1);
            hostChest->trapRemoveDifficulty = 50;
            hostDoor->trapped = 1;
            hostDoor->trapRemoveDifficulty = 50;
        });
        peers.On(Client, [&] {
            clientChest->SetTrapped(1);
            clientChest->trapRemoveDifficulty = 50;
            clientDoor->trapped = 1;
            clientDoor->trapRemoveDifficulty = 50;
        });
        AreaObject& clientCopy = c.door ? static_cast<AreaObject&>(*clientDoor) : *clientChest;
        StandOdoAt(clientCopy, 0, c.trapSkill);
        const ActionStatus status = RunOnClient(ClickAction(284, clientCopy.id));
        EXPECT_EQ(status, c.removed ? ActionStatus::Done : ActionStatus::Failed);
        const auto trappedOf = [&](bool host) {
            return c.door ? (host ? hostDoor : clientDoor)->trapped != 0
                          : (host ? hostChest : clientChest)->GetTrapped() != 0;
        };
        EXPECT_EQ(trappedOf(true), !c.removed) << "the host's";
        EXPECT_EQ(trappedOf(false), !c.removed) << "the client's copy";
        EXPECT_EQ((hostChest->flags & ContainerLockedFlag) != 0, true) << "the lock stays as it was";
    }
}

// A client's creature that opens the host's trapped chest, or picks its
// lock, sets the trap off on the host, whose copy runs the chest's script:
// the chest there hears it opened by that creature and its trap is spent on
// both peers. The client's copy, whose scripts never run, hears nothing.
TEST_F(TwoPeerObjectActionsTest, AClientsOpenerSetsOffTheHostsChestTrapThere) {
    struct Case {
        const char* what;
        std::int16_t opcode;
        std::uint32_t flags;
        bool unlocked;
    };
    const Case cases[] = {
        {"opened", 281, 0, true},
        {"its lock picked", 282, ContainerLockedFlag, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peers.On(Host, [&] {
            hostChest->SetFlags(c.flags);
            hostChest->lockDifficulty = 30;
            hostChest->SetTrapped(1);
        });
        peers.On(Client, [&] {
            clientChest->SetFlags(c.flags);
            clientChest->lockDifficulty = 30;
            clientChest->SetTrapped(1);
        });
        StandOdoAt(*clientChest, 30, 0);
        // The opened triggers each copy has heard, and from whom.
        const auto openedBy = [](const Container& chest) {
            std::vector<std::int32_t> openers;
            for (std::size_t index = 0; index < chest.receivedTriggers.GetCount(); ++index) {
                const ScriptTrigger& trigger = chest.receivedTriggers.GetAt(index);
                if (trigger.id == OpenedTriggerId) {
                    openers.push_back(trigger.object.objectId);
                }
            }
            return openers;
        };
        peers.On(Host, [&] { hostChest->receivedTriggers.Clear(); });
        peers.On(Client, [&] { clientChest->receivedTriggers.Clear(); });
        EXPECT_EQ(RunOnClient(ClickAction(c.opcode, clientChest->id)), ActionStatus::Done);
        EXPECT_EQ(openedBy(*hostChest), std::vector<std::int32_t>{hostOdo->id})
            << "the host's chest heard ODO open it";
        EXPECT_TRUE(openedBy(*clientChest).empty());
        EXPECT_EQ(hostChest->GetTrapped(), 0) << "the host's trap is spent";
        EXPECT_EQ(clientChest->GetTrapped(), 0) << "and the client's copy with it";
        EXPECT_EQ((hostChest->flags & ContainerLockedFlag) == 0, c.unlocked);
        EXPECT_EQ((clientChest->flags & ContainerLockedFlag) == 0, c.unlocked);
    }
}

// A client's creature locks the host's chest by the lock action only with
// the chest's key at hand, as its unlock needs the key or the skill; without
// the key the chest stays open on both peers.
TEST_F(TwoPeerObjectActionsTest, AClientLocksTheHostsChestOnlyWithItsKey) {
    GiveOdoToTheClient();
    for (const bool carriesKey : {false, true}) {
        SCOPED_TRACE(carriesKey ? "the key carried" : "no key");
        peers.On(Host, [&] {
            hostChest->SetFlags(0);
            hostChest->keyItemName = ResourceName("KEYCHST");
            hostOdo->GetItemSlots()[18] =
                carriesKey ? ItemInstance::ConstructFromValues(ResourceName("KEYCHST"), 0, 0, 0, 0, 0) : nullptr;
        });
        peers.On(Client, [&] { clientChest->SetFlags(0); });
        EXPECT_EQ(RunOnClient(195, clientChest->id), ActionStatus::Done);
        EXPECT_EQ((hostChest->flags & ContainerLockedFlag) != 0, carriesKey);
        EXPECT_EQ((clientChest->flags & ContainerLockedFlag) != 0, carriesKey);
    }
}

// A client's creature in the find-traps mode finds the trap of the host's
// chest beside it: the detect-traps effect goes to the host, which marks it
// found and tells the client's copy. A dead searcher finds nothing.
TEST_F(TwoPeerObjectActionsTest, AClientsSearcherFindsTheHostsChestTrapThere) {
    for (const bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "a dead searcher" : "a living searcher");
        peers.On(Host, [&] {
            hostChest->SetTrapped(1);
            hostChest->SetTrapDetected(0);
            hostChest->trapDetectDifficulty = 40;
        });
        peers.On(Client, [&] {
            clientChest->SetTrapped(1);
            clientChest->SetTrapDetected(0);
            clientChest->trapDetectDifficulty = 40;
        });
        StandOdoAt(*clientChest, 0, 40);
        peers.On(Client, [&] {
            peers.GetWorld(Client).clock.running = 1;
            clientOdo->area->activationHold = 0;
            clientOdo->activeMode = 2;
            for (std::uint32_t* flags : {&clientOdo->baseStateFlags, &clientOdo->record.baseStateFlags}) {
                *flags = dead ? (*flags | CreatureStateDead) : (*flags & ~CreatureStateDead);
            }
            // A second of its own steps: one search.
            for (int step = 0; step < 16; ++step) {
                static_cast<void>(StepInArea(*clientOdo));
            }
            clientOdo->activeMode = 0;
        });
        peers.Exchange(3);
        EXPECT_EQ(hostChest->GetTrapDetected() != 0, !dead) << "the host's chest";
        EXPECT_EQ(clientChest->GetTrapDetected() != 0, !dead) << "the client's copy";
    }
}

}  // namespace
}  // namespace wf::test
