/*
 * Runs timed moves of creatures between areas through the lists that hold them. A record enters a
 * list through AddReplacing, and Tick counts it down until it falls due. A due creature is then
 * placed in its destination, or its record passes from world.transfersInTransit to
 * world.transfersWaiting when that area is not loaded. MoveIntoArea later takes the waiting
 * records that name a given area. Around a save, StoreAsEffects marks the creatures and lists them
 * on the master area, and ClearSaveMarks must follow to take the marks off again. The last tests
 * reach the same lists through Creature, Area::Save, LoadArea and the world's step.
 */
#include "core/area_transfer_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "world_area_test_support.h"

namespace wf::test {
namespace {

class AreaTransferListTest : public WorldAreaFixture {
protected:
    // The y of 20 and the facing of 3 are fixed, so the arrival checks can compare against them.
    // Only x varies, which lets a test with several creatures tell whose record was applied. The
    // caller owns the record until it moves it into a list.
    std::unique_ptr<AreaTransfer> MakeTransfer(std::int32_t id, const std::string& area,
                                               std::int32_t countdown, std::int32_t x = 10) {
        auto transfer = std::make_unique<AreaTransfer>();
        transfer->objectId = id;
        transfer->destinationArea = ResourceName(area);
        transfer->destinationX = x;
        transfer->destinationY = 20;
        transfer->facing = 3;
        transfer->countdown = countdown;
        return transfer;
    }
    // Leaves an id that no longer leads to a creature. Remove hands the object back through its
    // out parameter, and the helper deletes it, so pointers to that creature must not be used
    // afterwards.
    std::int32_t RemoveCreature(std::int32_t id) {
        AreaObject* object = nullptr;
        EXPECT_EQ(world.objectTable.Remove(id, ThreadClass::Game, &object, -1), ObjectTableResult::Ok);
        delete object;
        return id;
    }
};

TEST_F(AreaTransferListTest, ANewRecordIsEmpty) {
    const AreaTransfer transfer;
    EXPECT_EQ(transfer.objectId, -1);
    EXPECT_TRUE(transfer.destinationArea.IsEmpty());
    EXPECT_EQ(transfer.countdown, 0);
}

// Replacing goes by objectId alone, whatever the destination. The old record of creature 1 is
// dropped and the new one goes to the end, so adding 1, 2, 1 leaves 2 and then 1, with "C" as the
// destination of 1.
TEST_F(AreaTransferListTest, AddReplacingKeepsOneRecordPerCreature) {
    AreaTransferList list;
    list.AddReplacing(MakeTransfer(1, "A", 5));
    list.AddReplacing(MakeTransfer(2, "B", 5));
    list.AddReplacing(MakeTransfer(1, "C", 5));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt(0)->objectId, 2);
    EXPECT_EQ(list.GetAt(1)->objectId, 1);
    EXPECT_TRUE(list.GetAt(1)->destinationArea == ResourceName("C"));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

struct CountdownCase {
    std::int32_t countdown;
    // Counted from 1: the Tick call on which the creature arrives.
    int dueOnTick;
};

class TransferCountdownTest : public AreaTransferListTest,
                              public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(TransferCountdownTest, FallsDueOnItsStep) {
    Area* destination = PlaceArea(3, "DEST");
    std::int32_t id = NoObjectId;
    Creature* creature = AddCreature(id);
    world.transfersInTransit.AddReplacing(MakeTransfer(id, "DEST", GetParam().countdown));
    // Runs the steps before the due one, which must change nothing visible. With a countdown of 3
    // these are ticks 1 and 2, and the call after the loop is the third. For a dueOnTick of 1 the
    // body does not run at all.
    for (int tick = 1; tick < GetParam().dueOnTick; ++tick) {
        world.transfersInTransit.Tick();
        EXPECT_EQ(creature->area, nullptr) << "tick " << tick;
        EXPECT_EQ(world.transfersInTransit.GetCount(), 1u);
    }
    world.transfersInTransit.Tick();
    EXPECT_EQ(creature->area, destination);
    EXPECT_EQ(creature->position.x, 10);
    EXPECT_EQ(creature->position.y, 20);
    EXPECT_EQ(creature->facing, 3);
    EXPECT_EQ(world.transfersInTransit.GetCount(), 0u);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
}

// Countdowns of 0, 1 and -4 all fall due on the first step, so a value that is already used up
// neither waits longer nor wraps around. Above 1 the countdown equals the number of steps, as with
// 3.
INSTANTIATE_TEST_SUITE_P(Countdowns, TransferCountdownTest,
                         ::testing::Values(CountdownCase{0, 1}, CountdownCase{1, 1}, CountdownCase{3, 3},
                                           CountdownCase{-4, 1}));

TEST_F(AreaTransferListTest, ADueTransferToAnAreaNotLoadedWaitsReplacingTheWaitingOne) {
    std::int32_t id = NoObjectId;
    std::int32_t otherId = NoObjectId;
    AddCreature(id);
    AddCreature(otherId);
    // Both creatures start with an older waiting record, in the order id, otherId. Only id has a
    // move that is due at once. The other's countdown goes from 2 to 1, so its waiting record must
    // stay as it was.
    world.transfersWaiting.AddReplacing(MakeTransfer(id, "OLDDEST", 0));
    world.transfersWaiting.AddReplacing(MakeTransfer(otherId, "OLDDEST", 0));
    world.transfersInTransit.AddReplacing(MakeTransfer(id, "FARAWAY", 0));
    world.transfersInTransit.AddReplacing(MakeTransfer(otherId, "FARAWAY", 2));

    world.transfersInTransit.Tick();
    ASSERT_EQ(world.transfersInTransit.GetCount(), 1u);
    EXPECT_EQ(world.transfersInTransit.GetAt(0)->countdown, 1);
    ASSERT_EQ(world.transfersWaiting.GetCount(), 2u);
    // The record of id was replaced and went to the end, which turns the order round while the
    // count stays at 2.
    EXPECT_EQ(world.transfersWaiting.GetAt(0)->objectId, otherId);
    EXPECT_EQ(world.transfersWaiting.GetAt(1)->objectId, id);
    EXPECT_TRUE(world.transfersWaiting.GetAt(1)->destinationArea == ResourceName("FARAWAY"));
}

// The destination is loaded here, so the missing creature is the only reason for no arrival. The
// record is dropped and not passed on to the waiting list, where nothing could ever use it up.
TEST_F(AreaTransferListTest, ADueTransferOfACreatureThatIsGoneEnds) {
    PlaceArea(0, "DEST");
    std::int32_t id = NoObjectId;
    AddCreature(id);
    RemoveCreature(id);
    world.transfersInTransit.AddReplacing(MakeTransfer(id, "DEST", 0));
    world.transfersInTransit.Tick();
    EXPECT_EQ(world.transfersInTransit.GetCount(), 0u);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
}

// One list mixes names that match with names that only come close, and a record whose creature is
// gone. The two creatures that must arrive carry different x values, 77 and 88, so each is seen to
// get its own record's position.
TEST_F(AreaTransferListTest, MoveIntoAreaComparesAllEightCharacters) {
    Area* area = PlaceArea(0, "AREA1");
    std::int32_t intoId = NoObjectId;
    std::int32_t longerId = NoObjectId;
    std::int32_t caseId = NoObjectId;
    std::int32_t behindNulId = NoObjectId;
    std::int32_t goneId = NoObjectId;
    Creature* into = AddCreature(intoId);
    Creature* longer = AddCreature(longerId);
    Creature* otherCase = AddCreature(caseId);
    Creature* behindNul = AddCreature(behindNulId);
    AddCreature(goneId);
    RemoveCreature(goneId);
    AreaTransferList list;
    // Begins with the whole of "AREA1", so a comparison that stopped at the end of the shorter
    // name would wrongly move this creature.
    list.AddReplacing(MakeTransfer(longerId, "AREA10", 0));
    list.AddReplacing(MakeTransfer(goneId, "AREA1", 0));
    list.AddReplacing(MakeTransfer(intoId, "AREA1", 0, 77));
    // Letter case does not count (Tick finds the area under either case).
    list.AddReplacing(MakeTransfer(caseId, "area1", 0, 88));
    // The same text, but other bytes behind its NUL (a name copied raw).
    auto stray = MakeTransfer(behindNulId, "", 0);
    // The literal holds eight bytes before its own terminator: five letters, a NUL, then X and Y.
    // They are written straight over the stored name, because a name built from text would not
    // carry bytes behind the NUL.
    std::memcpy(&stray->destinationArea, "AREA1\0XY", ResourceName::Length);
    list.AddReplacing(std::move(stray));

    list.MoveIntoArea(area);
    EXPECT_EQ(into->area, area);
    EXPECT_EQ(into->position.x, 77);
    EXPECT_EQ(otherCase->area, area);
    EXPECT_EQ(otherCase->position.x, 88);
    EXPECT_EQ(longer->area, nullptr);
    EXPECT_EQ(behindNul->area, nullptr);
    // The records of the other names and of the creature that is gone stay.
    ASSERT_EQ(list.GetCount(), 3u);
    // Those left keep the order in which they were added. Unlike Tick, MoveIntoArea keeps the
    // record of a creature that is gone.
    EXPECT_EQ(list.GetAt(0)->objectId, longerId);
    EXPECT_EQ(list.GetAt(1)->objectId, goneId);
    EXPECT_EQ(list.GetAt(2)->objectId, behindNulId);
}

TEST_F(AreaTransferListTest, StoredAsEffectsThenSaveMarksCleared) {
    Area* master = PlaceArea(0, "MASTER");
    std::int32_t waitingId = NoObjectId;
    std::int32_t travellingId = NoObjectId;
    std::int32_t goneId = NoObjectId;
    Creature* waiting = AddCreature(waitingId);
    Creature* travelling = AddCreature(travellingId);
    AddCreature(goneId);
    RemoveCreature(goneId);
    // A flag set beforehand shows that the mark is added to the other bits and later removed
    // without touching them.
    travelling->stateFlags = 0x1;
    world.transfersWaiting.AddReplacing(MakeTransfer(waitingId, "ELSEWHER", 0));
    world.transfersInTransit.AddReplacing(MakeTransfer(goneId, "ELSEWHER", 4));
    world.transfersInTransit.AddReplacing(MakeTransfer(travellingId, "ELSEWHER", 4));

    // The order of these two calls sets the order in transitObjects: first the waiting creature,
    // then the travelling one. The id that is gone stands first in the transit list and is
    // skipped.
    world.transfersWaiting.StoreAsEffects(master);
    world.transfersInTransit.StoreAsEffects(master);
    EXPECT_EQ(waiting->stateFlags, AreaTransferList::SaveMarkBit);
    EXPECT_EQ(travelling->stateFlags, AreaTransferList::SaveMarkBit | 0x1);
    EXPECT_EQ(master->transitObjects.ToVector(), (std::vector<std::int32_t>{waitingId, travellingId}));

    world.transfersWaiting.ClearSaveMarks();
    world.transfersInTransit.ClearSaveMarks();
    EXPECT_EQ(waiting->stateFlags, 0u);
    EXPECT_EQ(travelling->stateFlags, 0x1u);
    // Storing and clearing leave the records in place, even the one whose creature is gone, so the
    // moves go on after a save.
    EXPECT_EQ(world.transfersWaiting.GetCount(), 1u);
    EXPECT_EQ(world.transfersInTransit.GetCount(), 2u);
}

TEST_F(AreaTransferListTest, NothingToStoreWithoutAMasterAreaIsNoImpossibleState) {
    // Read beforehand and compared as a difference, so the test does not depend on what the
    // counter already holds.
    const int assertionsBefore = GetAssertionCount();
    world.transfersWaiting.StoreAsEffects(nullptr);
    world.transfersInTransit.StoreAsEffects(nullptr);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore);

    std::int32_t id = NoObjectId;
    AddCreature(id);
    // With a record to store, the missing master area does count as an impossible state and adds
    // exactly one assertion.
    world.transfersInTransit.AddReplacing(MakeTransfer(id, "ELSEWHER", 4));
    world.transfersInTransit.StoreAsEffects(nullptr);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore + 1);
}

TEST_F(AreaTransferListTest, SavingTheMasterAreaStoresAndClearsTheTransfers) {
    Area* master = PlaceArea(0, "MASTER");
    Area* other = PlaceArea(1, "OTHER");
    world.masterArea = master;
    std::int32_t id = NoObjectId;
    Creature* creature = AddCreature(id);
    world.transfersInTransit.AddReplacing(MakeTransfer(id, "ELSEWHER", 4));
    // A leftover id on both areas shows that saving empties the list of an ordinary area as well
    // as that of the master.
    master->transitObjects.PushBack(12345);
    other->transitObjects.PushBack(12345);

    // The creature on its way is saved with the master area and the list
    // is emptied by the save.
    std::vector<std::uint8_t> saved;
    EXPECT_EQ(master->Save(saved, 0), AreaSaveResult::Written);
    EXPECT_TRUE(master->transitObjects.IsEmpty());
    AreaFileHeader header{};
    // The header is copied out only once the buffer is known to be long enough; otherwise memcpy
    // would read past its end.
    ASSERT_GE(saved.size(), sizeof header);
    std::memcpy(&header, saved.data(), sizeof header);
    // Counts the travelling creature alone; the leftover 12345 adds no actor.
    EXPECT_EQ(header.sections.actorCount, 1u);
    // The save mark is off again once Save returns, and the transfer itself is still in the list
    // below.
    EXPECT_EQ(creature->stateFlags, 0u);
    EXPECT_EQ(other->Save(saved, 0), AreaSaveResult::Written);
    EXPECT_TRUE(other->transitObjects.IsEmpty());
    EXPECT_EQ(world.transfersInTransit.GetCount(), 1u);
}

// ---- A creature sent on by TransferToArea, carried by the world's step.

TEST_F(AreaTransferListTest, ATransferCountsDownWithTheWorldsStepsThenArrives) {
    Area* destination = PlaceArea(3, "DEST");
    std::int32_t id = NoObjectId;
    Creature* creature = AddCreature(id);
    // The 3 is the facing and the 2 the countdown in world steps, so the first RunWorldTick leaves
    // the creature without an area and the second places it.
    creature->TransferToArea(ResourceName("DEST"), {10, 20}, 3, 2, 0);
    ASSERT_EQ(world.transfersInTransit.GetCount(), 1u) << "the move is recorded, not only begun";
    app.RunWorldTick(Application::WorldTickValues{});
    EXPECT_EQ(creature->area, nullptr) << "one step of two";
    app.RunWorldTick(Application::WorldTickValues{});
    EXPECT_EQ(creature->area, destination);
    EXPECT_EQ(creature->position, (platform::Point{10, 20}));
    EXPECT_EQ(creature->facing, 3);
    EXPECT_FALSE(creature->inTransit) << "arrived: it can be selected and ordered again";
    EXPECT_EQ(world.transfersInTransit.GetCount(), 0u);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
}

TEST_F(AreaTransferListTest, ATransferToAnAreaNotLoadedWaitsForItsLoading) {
    // Gives LoadArea something to load later, while the area is still not loaded when the move
    // falls due.
    WriteArea("LATER");
    std::int32_t id = NoObjectId;
    Creature* creature = AddCreature(id);
    creature->MoveToArea(ResourceName("LATER"), {30, 40});
    app.RunWorldTick(Application::WorldTickValues{});
    EXPECT_EQ(world.transfersInTransit.GetCount(), 0u);
    ASSERT_EQ(world.transfersWaiting.GetCount(), 1u) << "due, and its area is not loaded";
    EXPECT_EQ(creature->area, nullptr);
    // LoadArea itself places the creatures waiting for the area; the test makes no call to
    // MoveIntoArea.
    Area* loaded = world.LoadArea("LATER", 0xFF, 0, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(creature->area, loaded) << "the loading placed it";
    EXPECT_EQ(creature->position, (platform::Point{30, 40}));
    EXPECT_FALSE(creature->inTransit);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
}

}  // namespace
}  // namespace wf::test
