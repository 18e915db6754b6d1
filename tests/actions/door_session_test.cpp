// A door of the host that a client's creature opens and locks: the client
// asks the host (the door's use and the lock flags message), the door
// changes there and its new state comes back to the client.
#include <gtest/gtest.h>

#include <vector>

#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "authoring/area_file_writer.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "support/scriptable_builders.h"
#include "support/two_peer_harness.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

constexpr std::int16_t OpenDoorOpcode = 143;
constexpr std::int16_t CloseDoorOpcode = 144;
constexpr std::int16_t LockOpcode = 195;
constexpr std::int16_t UnlockOpcode = 196;

// A closed door near ODO: open outline (100,100)-(130,160), closed outline
// (200,100)-(230,160), open cells (6,8) (7,8), closed cells (12,8) (13,8).
struct DoorShape {
    AreaDoorRecord record{};
    std::vector<AreaPoint> table{{100, 100}, {130, 100}, {130, 160}, {100, 160}, {200, 100}, {230, 100},
                                 {230, 160}, {200, 160}, {6, 8},     {7, 8},     {12, 8},    {13, 8}};
    DoorShape() {
        SetAreaName(record.name, 32, "DOOR1");
        record.openOutlineCount = 4;
        record.closedOutlineFirst = 4;
        record.closedOutlineCount = 4;
        record.openCellsFirst = 8;
        record.openCellsCount = 2;
        record.closedCellsFirst = 10;
        record.closedCellsCount = 2;
        const std::uint16_t usePoints[4] = {150, 200, 150, 50};
        std::copy(std::begin(usePoints), std::end(usePoints), std::begin(record.usePoints));
    }
};

class DoorSessionTest : public ::testing::Test {
protected:
    DoorSessionTest() {
        mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        const std::int32_t host = peers.Session().HandleOf(Host);
        const std::int32_t client = peers.Session().HandleOf(Client);
        // The door is made alike on both peers (the same id), the host's.
        const DoorShape shape;
        for (const int peer : {Host, Client}) {
            walker[peer] = peers.FindCreature(peer, TwoPeerHarness::FirstArea, "ODO");
            peers.On(peer, [&] {
                Area* area = peers.GetWorld(peer).areas[0].get();
                if (area == nullptr) {
                    return;
                }
                door[peer] = Door::Construct(area, &shape.record, shape.table.data(),
                                             static_cast<std::uint32_t>(shape.table.size()));
                area->UpdateObjectLists();
            });
        }
        if (door[Host] == nullptr || door[Client] == nullptr || walker[Host] == nullptr ||
            walker[Client] == nullptr) {
            return;
        }
        const std::int32_t doorId = door[Host]->id;
        const std::int32_t walkerId = walker[Host]->id;
        peers.On(Host, [&] {
            door[Host]->ownerPeerId = host;
            door[Host]->ownerObjectId = doorId;
            peers.GetWorld(Host).remoteReferences.Register(host, doorId, doorId);
            // ODO is the client's creature.
            walker[Host]->ownerPeerId = client;
            walker[Host]->ownerObjectId = walkerId;
            peers.GetWorld(Host).remoteReferences.Register(client, walkerId, walkerId);
        });
        peers.On(Client, [&] {
            door[Client]->ownerPeerId = host;
            door[Client]->ownerObjectId = doorId;
            peers.GetWorld(Client).remoteReferences.Register(host, doorId, door[Client]->id);
            walker[Client]->ownerPeerId = client;
            walker[Client]->ownerObjectId = walker[Client]->id;
            peers.GetWorld(Client).remoteReferences.Register(client, walker[Client]->id, walker[Client]->id);
        });
    }

    void SetUp() override {
        ASSERT_TRUE(mapped);
        for (const int peer : {Host, Client}) {
            ASSERT_NE(door[peer], nullptr);
            ASSERT_NE(walker[peer], nullptr);
        }
        ASSERT_EQ(door[Host]->id, door[Client]->id);
    }

    // The client's ODO runs the action on the door; the messages travel.
    ActionStatus RunOnClient(std::int16_t opcode) {
        ActionStatus status = ActionStatus::Failed;
        peers.On(Client, [&] {
            // Queued as the game gives it; ODO's area steps it (its clock
            // runs and no first frame holds it back).
            peers.GetWorld(Client).clock.running = 1;
            (*walker[Client]).area->activationHold = 0;
            ScriptAction action = ActionOf(opcode);
            action.firstObject.objectId = door[Client]->id;
            status = GiveAndStep(*walker[Client], action);
        });
        peers.Exchange(3);
        return status;
    }

    TwoPeerHarness peers;
    bool mapped = false;
    Creature* walker[2] = {};
    Door* door[2] = {};
};

TEST_F(DoorSessionTest, AClientsCreatureOpensAndClosesTheHostsDoorThroughTheHost) {
    ASSERT_FALSE(door[Host]->IsOpen());
    EXPECT_EQ(RunOnClient(OpenDoorOpcode), ActionStatus::Done);
    EXPECT_TRUE(door[Host]->IsOpen());
    EXPECT_TRUE(door[Client]->IsOpen());
    // A second order to open leaves the door open.
    EXPECT_EQ(RunOnClient(OpenDoorOpcode), ActionStatus::Done);
    EXPECT_TRUE(door[Host]->IsOpen());
    EXPECT_EQ(RunOnClient(CloseDoorOpcode), ActionStatus::Done);
    EXPECT_FALSE(door[Host]->IsOpen());
    EXPECT_FALSE(door[Client]->IsOpen());
}

// The host takes a client's lock only from a creature with the door's key,
// and its unlock only with the key (or a skill that picks the lock); a
// locked door refuses to open to a creature without its key.
TEST_F(DoorSessionTest, AClientsCreatureLocksAndUnlocksTheHostsDoorThroughTheHost) {
    const auto carryKey = [&](bool carried) {
        for (const int peer : {Host, Client}) {
            peers.On(peer, [&] {
                door[peer]->keyItemName = ResourceName("KEYDOOR");
                door[peer]->lockDifficulty = 50;
                walker[peer]->GetItemSlots()[18] =
                    carried ? ItemInstance::ConstructFromValues(ResourceName("KEYDOOR"), 0, 0, 0, 0, 0) : nullptr;
            });
        }
    };
    carryKey(false);
    EXPECT_EQ(RunOnClient(LockOpcode), ActionStatus::Done);
    EXPECT_FALSE(door[Host]->IsLocked()) << "no key: the host refuses the lock";
    EXPECT_FALSE(door[Client]->IsLocked()) << "and the client's copy follows the host";
    carryKey(true);
    EXPECT_EQ(RunOnClient(LockOpcode), ActionStatus::Done);
    EXPECT_TRUE(door[Host]->IsLocked());
    EXPECT_TRUE(door[Client]->IsLocked());
    carryKey(false);
    EXPECT_EQ(RunOnClient(OpenDoorOpcode), ActionStatus::Done);
    EXPECT_FALSE(door[Host]->IsOpen());
    EXPECT_EQ(RunOnClient(UnlockOpcode), ActionStatus::Done);
    EXPECT_TRUE(door[Host]->IsLocked()) << "no key, no skill: the lock stays";
    carryKey(true);
    EXPECT_EQ(RunOnClient(UnlockOpcode), ActionStatus::Done);
    EXPECT_FALSE(door[Host]->IsLocked());
    EXPECT_FALSE(door[Client]->IsLocked());
}

}  // namespace
}  // namespace wf::test
