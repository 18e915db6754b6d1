// Host and client in one session: the client's copies follow the host's
// creatures (position, area, inventory), and script variables stay equal on
// both peers in every scope.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/world.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "message_test_support.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/item_container_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "support/loopback_faults.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

class TwoPeerMessagesTest : public ::testing::Test {
protected:
    // gtest's fatal assertions return from a void function, so a constructor cannot use them. The
    // load result and the two lookups are therefore only stored here, and SetUp stops the test if
    // one of them failed.
    TwoPeerMessagesTest() {
        mapped_ = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        original = peers.FindCreature(Host, TwoPeerHarness::FirstArea, "MIRA");
        copy = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "MIRA");
        if (original != nullptr) {
            // Written on the host alone, so the copy can show 10 in SetUp only if the state
            // message carried it over. The null check matters because SetUp has not yet looked at
            // the pointer.
            original->hitPoints = 10;
        }
    }

    void SetUp() override {
        ASSERT_TRUE(mapped_) << "the host's objects are mapped on the client";
        ASSERT_NE(original, nullptr);
        ASSERT_NE(copy, nullptr);
        // Later messages are built with the original's id, even when the client sends them, so the
        // same number has to name the copy on the client.
        ASSERT_EQ(original->id, copy->id) << "both peers built the area's objects alike";
        SendState();
        ASSERT_EQ(copy->hitPoints, 10) << "the first state carries everything";
    }

    // The host sends its creature's state; both peers pump.
    void SendState() {
        // theApp stands for the peer that On has made current, so the message has to be queued
        // inside this call to leave from the host.
        peers.On(Host, [this] {
            theApp->messageQueue.Send(
                std::make_unique<CreatureStateMessage>(original, original->id, original->id));
        });
        peers.Exchange();
    }
    // Sets the position directly, with no path and no message. The client's copy stays where it
    // was until the next SendState.
    void MoveOriginalToCell(const platform::Point& cell) {
        peers.On(Host, [&] {
            const platform::Point point = CellCentre(cell);
            original->SetPosition(point.x, point.y, 0, 0, 0);
        });
    }

    World& GetWorldOf(int peer) { return peers.GetWorld(peer); }

    QuietReports quiet;
    TwoPeerHarness peers;
    // Looked up by script name in the first area and never deleted by the fixture. A test that
    // ends MIRA or moves her out of the area must not count on them afterwards as others do.
    Creature* original = nullptr;
    Creature* copy = nullptr;

private:
    bool mapped_ = false;
};

// Each move is measured from the cell where the step before left the copy: first one cell across,
// then one across and one down, which makes two, then two straight down. The first step compares
// cells only, the later two the exact position.
TEST_F(TwoPeerMessagesTest, AStandingCopyTakesTheCellOfTheStandingOriginal) {
    const platform::Point start = copy->GetCell();
    ASSERT_EQ(start, original->GetCell());

    MoveOriginalToCell({start.x + 1, start.y});
    SendState();
    EXPECT_EQ(copy->GetCell(), original->GetCell()) << "one cell off: nothing else would set it right";

    MoveOriginalToCell({start.x + 2, start.y + 1});
    SendState();
    EXPECT_EQ(copy->position, original->position) << "two cells off: the copy is moved";

    MoveOriginalToCell({start.x + 2, start.y + 3});
    SendState();
    EXPECT_EQ(copy->position, original->position) << "two cells off vertically";
}

TEST_F(TwoPeerMessagesTest, TheCopyWalksThePathOfTheOriginal) {
    const platform::Point start = original->GetCell();
    peers.On(Host, [&] {
        auto path = std::make_unique<std::uint32_t[]>(4);
        for (int i = 0; i < 4; ++i) {
            // The path holds the cells still to be entered, without the start cell. With a start
            // at x = 10 it is 11, 12, 13, 14, which is why entry 3 on the copy must be start.x +
            // 4.
            path[i] = PackPathCell({start.x + 1 + i, start.y});
        }
        // The array is handed over by move and does not know its own length, so the count goes
        // along with it and must match the allocation.
        original->TakePath(std::move(path), 4);
        original->StartWalking();
    });
    SendState();
    ASSERT_EQ(copy->movementState, MovementState::Walking);
    ASSERT_EQ(copy->pathLength, 4);
    EXPECT_EQ(UnpackPathCell(copy->path[3]), (platform::Point{start.x + 4, start.y}));
}

// Both peers' worlds tick (the pump, the areas' updates) as their tick
// threads run them, the lossy wire taking a step between.
class TwoPeerTicksTest : public TwoPeerMessagesTest {
protected:
    void SetUp() override {
        // Runs before the faults are injected, so the base fixture's first state message and its
        // check do not depend on the lossy wire.
        TwoPeerMessagesTest::SetUp();
        for (int peer : {Host, Client}) {
            peers.On(peer, [&] {
                World& world = GetWorldOf(peer);
                // The first area is made the current one, its clock runs and nothing holds back
                // its first frames. Without this the area would not step its creatures and no walk
                // would ever end.
                world.currentAreaSlot = 0;
                world.clock.running = 1;
                world.areas[0]->activationHold = 0;
            });
        }
        link = &peers.Session().InjectFaults(LoopbackFaults{61, 20, 25, 10});
    }
    // One round ticks the host, then the client, and then moves the link one step. It needs the
    // link that SetUp stores.
    void Tick(int rounds = 1) {
        for (int round = 0; round < rounds; ++round) {
            for (int peer : {Host, Client}) {
                peers.On(peer, [] { theApp->RunWorldTick(Application::WorldTickValues{}); });
            }
            link->Step();
        }
    }
    // Ticks until both creatures stand and the wire carried everything.
    void TickUntilSettled() {
        for (int round = 0; round < 400; ++round) {
            Tick();
            // The first 41 rounds never count as settled, because both creatures may still be
            // standing and the wire idle before news of a walk has gone out. The earliest return
            // is thus after 42 ticks, with round at 41.
            if (round > 40 && link->IsSettled() && original->movementState == MovementState::Standing &&
                copy->movementState == MovementState::Standing) {
                return;
            }
        }
        // Reached after 400 rounds. The failure is not fatal, so the caller goes on and its own
        // checks show where the creatures stopped.
        ADD_FAILURE() << "the walks and the wire did not settle";
    }
    // Packs the cells in walking order. Only the array comes back, so the caller passes the number
    // of cells to TakePath itself.
    static std::unique_ptr<std::uint32_t[]> PathOf(const std::vector<platform::Point>& cells) {
        auto path = std::make_unique<std::uint32_t[]>(cells.size());
        for (std::size_t at = 0; at < cells.size(); ++at) {
            path[at] = PackPathCell(cells[at]);
        }
        return path;
    }

    // Belongs to the session, not to the fixture, and is null until SetUp has injected the faults.
    FaultyLoopbackLink* link = nullptr;
};

// The copy's own search for the walk led it to the cell beside the owner's
// end (the other peer's map was not quite the same): the walk that ended on
// the owner's peer ends on its cell on the other, whether the copy stands
// already when the end is told or still walks its longer way.
TEST_F(TwoPeerTicksTest, AWalkEndsOnTheOwnersCellOnEveryPeerOverALossyWire) {
    const platform::Point start = original->GetCell();
    const platform::Point end{start.x + 4, start.y};
    // With a start at (10, 10) the owner ends at (14, 10) and the copy's own way at (14, 11).
    // Unless the owner's end is applied, the copy stays one cell off.
    const platform::Point beside{end.x, end.y + 1};
    // The owner walks 4 cells in both cases. The copy's own way has 4 cells in the first and 11 in
    // the second, so in the second it is still on its way when the owner stops.
    const struct {
        const char* name;
        std::vector<platform::Point> ownWay;
    } cases[] = {
        {"the copy arrives first",
         {{start.x + 1, start.y}, {start.x + 2, start.y}, {start.x + 3, start.y + 1}, beside}},
        {"the copy still walks",
         {{start.x, start.y + 1},
          {start.x, start.y + 2},
          {start.x, start.y + 3},
          {start.x + 1, start.y + 3},
          {start.x + 2, start.y + 3},
          {start.x + 3, start.y + 3},
          {start.x + 4, start.y + 3},
          {start.x + 5, start.y + 3},
          {start.x + 5, start.y + 2},
          {start.x + 4, start.y + 2},
          beside}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case begins where the first one ended, so both creatures are brought back to
        // the start and have to stand there before new paths are given.
        MoveOriginalToCell(start);
        SendState();
        TickUntilSettled();
        ASSERT_EQ(copy->GetCell(), start);
        // No tick runs between this block and the host's, so both walks begin in the same round
        // and the copy already has its own path when word of the owner's walk comes in.
        peers.On(Client, [&] {
            copy->TakePath(PathOf(c.ownWay), static_cast<std::int16_t>(c.ownWay.size()));
            copy->StartWalking();
        });
        peers.On(Host, [&] {
            original->TakePath(
                PathOf({{start.x + 1, start.y}, {start.x + 2, start.y}, {start.x + 3, start.y}, end}), 4);
            original->StartWalking();
        });
        TickUntilSettled();
        EXPECT_EQ(original->GetCell(), end);
        EXPECT_EQ(copy->GetCell(), end) << "the copy at " << copy->GetCell().x << "," << copy->GetCell().y;
    }
}

// A creature whose time ends on its owner's peer leaves the other peer too:
// the host's own through the host's deletions, a client's through its
// report to the host.
TEST_F(TwoPeerTicksTest, ACreatureThatEndsOnItsOwnersPeerLeavesTheOtherPeer) {
    Creature* odo = peers.FindCreature(Host, TwoPeerHarness::FirstArea, "ODO");
    ASSERT_NE(odo, nullptr);
    const std::int32_t clientHandle = peers.Session().HandleOf(Client);
    // Ownership of ODO passes to the client by a message, and a return of 1 is needed to go on.
    // This ASSERT leaves only the lambda, not the test.
    peers.On(Host,
             [&] { ASSERT_EQ(theApp->sessionMessageHandler.SendGiveObject(clientHandle, odo->id), 1); });
    // The wire may lose or delay messages, so the transfer gets 30 rounds before the client's
    // creature is looked up.
    Tick(30);
    Creature* clientsOdo = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "ODO");
    ASSERT_NE(clientsOdo, nullptr);
    ASSERT_EQ(static_cast<std::int32_t>(clientsOdo->ownerPeerId), clientHandle) << "the client owns Odo now";

    const struct {
        const char* name;
        int owner;
        const char* scriptName;
    } cases[] = {{"the host's", Host, "MIRA"}, {"the client's", Client, "ODO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Creature* ending = peers.FindCreature(c.owner, TwoPeerHarness::FirstArea, c.scriptName);
        ASSERT_NE(ending, nullptr);
        // Set on the owner's peer only. The removal itself happens in the ticks that follow, and
        // the other peer can learn of it only over the wire.
        peers.On(c.owner, [&] { ending->removalPending = true; });
        // A fixed number of rounds, since TickUntilSettled reads original and copy, and these are
        // the MIRA that the first case removes.
        Tick(40);
        for (int peer : {Host, Client}) {
            EXPECT_EQ(peers.FindCreature(peer, TwoPeerHarness::FirstArea, c.scriptName), nullptr)
                << "still on peer " << peer;
        }
    }
}

TEST_F(TwoPeerMessagesTest, TheCopyFollowsIntoAnotherAreaAndOutOfEveryArea) {
    ASSERT_TRUE(peers.LoadOnBoth(TwoPeerHarness::SecondArea, 1));
    peers.On(Host, [this] {
        Area* second = GetWorldOf(Host).areas[1].get();
        // The creature leaves its old area before it is added to the second one, which both peers
        // hold in slot 1.
        original->RemoveFromArea();
        const platform::Point point = CellCentre({12, 12});
        original->AddToArea(second, &point, 0, ObjectListKind);
    });
    SendState();
    ASSERT_NE(copy->area, nullptr);
    EXPECT_TRUE(copy->area->name.EqualsString(TwoPeerHarness::SecondArea));
    // The copy takes a free cell, which need not be (12, 12) itself. The distances across and down
    // are added: (13, 13) gives 2 and passes, (14, 13) gives 3 and fails.
    EXPECT_LE(std::abs(copy->GetCell().x - 12) + std::abs(copy->GetCell().y - 12), 2)
        << "at a free cell near the point";

    peers.On(Host, [this] { original->RemoveFromArea(); });
    SendState();
    EXPECT_EQ(copy->area, nullptr) << "out of every area";
}

TEST_F(TwoPeerMessagesTest, InventoriesArriveEqual) {
    peers.On(Host, [this] {
        original->itemSlots[1] = ItemInstance::ConstructFromValues(ResourceName("HELM"), 0, 1, 0, 0, 0);
        original->itemSlots[12] = ItemInstance::ConstructFromValues(ResourceName("BOW"), 5, 1, 2, 3, 0x10);
        original->itemSlots[30] = ItemInstance::ConstructFromValues(ResourceName("ARROWS"), 0, 40, 0, 0, 0);
        // The selection is made before the message is built, so the inventory message alone has to
        // bring slot 12 to the copy.
        original->SelectWeapon(12, 0, 0, 0);
        theApp->messageQueue.Send(
            std::make_unique<CreatureInventoryMessage>(original, original->id, original->id));
    });
    peers.Exchange();
    for (std::size_t slot = 0; slot < original->itemSlots.size(); ++slot) {
        SCOPED_TRACE(slot);
        // Compares empty with empty as well, so an item left over on the copy fails the test. It
        // also stops before a null slot would be dereferenced below.
        ASSERT_EQ(copy->itemSlots[slot] == nullptr, original->itemSlots[slot] == nullptr);
        if (original->itemSlots[slot] != nullptr) {
            EXPECT_TRUE(copy->itemSlots[slot]->Equals(*original->itemSlots[slot]));
        }
    }
    EXPECT_EQ(copy->selectedSlot, 12);

    // The second message has to replace what the first one brought: slot 30 must become empty on
    // the copy, and slot 1 must show the changed charge, not the item as it first arrived.
    peers.On(Host, [this] {
        original->itemSlots[30].reset();
        original->itemSlots[1]->charges[0] = 3;
        theApp->messageQueue.Send(
            std::make_unique<CreatureInventoryMessage>(original, original->id, original->id));
    });
    peers.Exchange();
    EXPECT_EQ(copy->itemSlots[30], nullptr);
    ASSERT_NE(copy->itemSlots[1], nullptr);
    EXPECT_EQ(copy->itemSlots[1]->charges[0], 3);
}

TEST_F(TwoPeerMessagesTest, ContainerSlotsArriveEqual) {
    Container* chest = peers.FindContainer(Host);
    Container* copyChest = peers.FindContainer(Client);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(copyChest, nullptr);
    ASSERT_EQ(chest->id, copyChest->id);
    // The copy already holds two items before anything is sent, so the message meets a filled
    // container, not an empty one.
    ASSERT_EQ(copyChest->CountItems(), 2);
    peers.On(Host, [&] {
        chest->itemSlots[0] = ItemInstance::ConstructFromValues(ResourceName("AXE"), 2, 1, 0, 0, 0);
        // Adds a slot at the end, so the copy's list has to grow as well as take the changed slot
        // 0.
        chest->itemSlots.push_back(ItemInstance::ConstructFromValues(ResourceName("GEM"), 0, 5, 0, 0, 0x10));
        theApp->messageQueue.Send(std::make_unique<ItemSlotsMessage>(chest, chest->id, chest->id));
    });
    peers.Exchange();
    ASSERT_EQ(copyChest->CountItems(), chest->CountItems());
    for (std::size_t slot = 0; slot < chest->itemSlots.size(); ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(copyChest->itemSlots[slot] == nullptr, chest->itemSlots[slot] == nullptr);
        if (chest->itemSlots[slot] != nullptr) {
            EXPECT_TRUE(copyChest->itemSlots[slot]->Equals(*chest->itemSlots[slot]));
        }
    }
}

TEST_F(TwoPeerMessagesTest, AVariableIsEqualOnBothPeersInEveryScope) {
    ASSERT_TRUE(peers.LoadOnBoth(TwoPeerHarness::SecondArea, 1));
    struct ScopeCase {
        std::string scope;
        int sender;
    };
    const ScopeCase cases[] = {
        {std::string(GlobalScopeWord), Host},   {std::string(OwnScopeWord), Host},
        {std::string(AreaScopeWord), Host},     {TwoPeerHarness::SecondArea, Host},
        {std::string(GlobalScopeWord), Client}, {std::string(OwnScopeWord), Client},
        {std::string(AreaScopeWord), Client},   {TwoPeerHarness::SecondArea, Client},
    };
    // Finds the table a scope means on one peer. The own and area scopes go through that peer's
    // MIRA, and a scope that is none of the three words is taken as the second area, in slot 1.
    const auto tableOf = [this](int peer, const std::string& scope) -> VariableTable& {
        World& world = GetWorldOf(peer);
        Creature* creature = peer == Host ? original : copy;
        if (scope == GlobalScopeWord) {
            return world.GetGlobalVariables();
        }
        if (scope == OwnScopeWord) {
            return creature->GetLocalVariables();
        }
        return scope == AreaScopeWord ? creature->area->GetScriptVariables()
                                      : world.areas[1]->GetScriptVariables();
    };
    int round = 0;
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.scope + (c.sender == Host ? " from the host" : " from the client"));
        // Changes the expected sum in each case, from 6 in the first to 13 in the eighth. The
        // global scope gives 6 from the host and 10 from the client, so a value left from the
        // earlier case cannot pass.
        ++round;
        peers.On(c.sender, [&] {
            // The plain set to 5 has to arrive before the add. In round 3 this gives 5 and then 8;
            // in the other order the value would end at 5.
            theApp->messageQueue.Send(
                std::make_unique<SetVariableMessage>(c.scope, "COUNTER", 5, 0, 0, original->id));
            theApp->messageQueue.Send(std::make_unique<SetVariableMessage>(
                c.scope, "COUNTER", round, SetVariableMessage::AddMode, 0, original->id));
        });
        peers.Exchange();
        for (int peer : {Host, Client}) {
            peers.On(peer, [&] {
                const VariableEntry* entry = tableOf(peer, c.scope).Find("COUNTER");
                // A fatal failure here leaves only the lambda, so the other peer and the remaining
                // scopes are still checked.
                ASSERT_NE(entry, nullptr) << "peer " << peer;
                EXPECT_EQ(entry->value, 5 + round) << "peer " << peer;
            });
        }
    }
}

}  // namespace
}  // namespace wf::test
