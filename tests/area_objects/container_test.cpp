// Containers built from their area records and ground piles: the outline,
// the ground pile's box, the item slots and their expiry, the hit test, a
// long span of time (a bag's store emptied onto its pile), the trap, the
// peers' copy and the save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "area_objects/door_container_rules.h"
#include "authoring/item_spell_writer.h"
#include "authoring/store_file_writer.h"
#include "core/game_clock.h"
#include "door_container_fixture.h"
#include "items/store.h"

namespace wf::test {
using namespace authoring;
namespace {

// Adds nothing of its own; it gives these tests their own suite name. GoogleTest builds a new
// fixture object for each test, so members set in one test do not carry over to the next.
class ContainerTest : public DoorContainerFixture {};

// (10, 0) lies on the straight edge from (0, 0) to (20, 0), so it adds no corner. Four points go
// in and three remain, which moves (20, 0) up to index 1.
TEST_F(ContainerTest, ACollinearMiddlePointIsDropped) {
    Container* container = BuildContainer(MakeContainerRecord("CHEST", 10, 5, {0, 0, 20, 10}),
                                          {{0, 0}, {10, 0}, {20, 0}, {20, 10}}, {});
    ASSERT_NE(container, nullptr);
    // Stops the test on a wrong count, because the next check indexes the list.
    ASSERT_EQ(container->points.size(), 3u);
    EXPECT_EQ(container->points[1], (platform::Point{20, 0}));
    EXPECT_EQ(container->position, (platform::Point{10, 5}));
    EXPECT_EQ(container->listKind, ObjectListKind);
    // Building the container also registers its name, so a lookup by name leads back to the same
    // object id.
    EXPECT_EQ(FindObjectNameId("CHEST"), container->id);
}

// An all-zero box makes the pile take the search cell around its position. The expected cell is 16
// wide and 12 high: x 40 falls in column 2, which starts at 32, and y 30 falls in row 2, which
// starts at 24.
TEST_F(ContainerTest, AGroundPileWithoutABoxTakesItsSearchCellAndWritesItBack) {
    AreaContainerRecord record = MakeContainerRecord("", 40, 30, {0, 0, 0, 0});
    record.kind = GroundPileKind;
    Container* pile = BuildContainer(record, {}, {ItemRecord("DAGGER")});
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->bounds, (platform::Rect{32, 24, 48, 36}));
    // The centre is the middle of the last points inside the box, rounded down: (32 + 47) / 2 = 39
    // and (24 + 35) / 2 = 29.
    EXPECT_EQ(pile->centre, (platform::Point{39, 29}));
    AreaSavedRecord saved;
    pile->SaveToRecord(saved);
    AreaContainerRecord written{};
    std::memcpy(&written, saved.bytes.data(), sizeof written);
    EXPECT_EQ(written.boxLeft, 32);
    EXPECT_EQ(written.boxTop, 24);
    // In memory the right and bottom edges are exclusive, in the record they are inclusive. 48 is
    // therefore written as 47 and 36 as 35, and loading must add the one back or the box shrinks
    // with each save.
    EXPECT_EQ(written.boxRight, 47);
    EXPECT_EQ(written.boxBottom, 35);
    EXPECT_EQ(written.x, 40);
}

TEST_F(ContainerTest, ItemQueriesNumberEmptySlotsAndCountOnlyItems) {
    ItemValues arrows;
    arrows.maxStack = 20;
    WriteResource("ARROW", ResourceType::Itm, BuildItem(arrows));
    Container* container = BuildContainer(MakeContainerRecord("SHELF", 10, 10, {0, 0, 20, 20}), {}, {});
    container->itemSlots.push_back(nullptr);
    // The slots hold nothing, 5 arrows, nothing, and an arrow built with a count of 0 under a
    // lower-case name. Empty slots keep their number, so the first arrow is found at slot 1 and
    // not at 0.
    container->itemSlots.push_back(ItemInstance::ConstructFromValues(ResourceName("ARROW"), 0, 5, 0, 0, 0));
    container->itemSlots.push_back(nullptr);
    container->itemSlots.push_back(ItemInstance::ConstructFromValues(ResourceName("arrow"), 0, 0, 0, 0, 0));
    EXPECT_EQ(container->FindItemSlotByName(ResourceName("ARROW")), 1);
    EXPECT_EQ(container->FindItemSlotByName(ResourceName("BOLT")), NoContainerSlot);
    // 5 + 1 = 6: the stack built with a count of 0 still counts as one unit, and the lower-case
    // name matches too.
    EXPECT_EQ(container->CountItemByName(ResourceName("ARROW")), 6);
    EXPECT_EQ(container->CountFilledSlots(), 2);
}

// Each case puts one item in a new container and reads it once. Expiry has three outcomes: the
// item stays, turns into its replacement, or leaves together with its slot.
TEST_F(ContainerTest, ItemsExpireByTheirExpiryValue) {
    struct Case {
        const char* label;
        std::uint16_t expiry;
        const char* replacement;
        bool stays;
        const char* nameAfter;
    };
    // Stamps from 256 on are absolute: the item expires from hour stamp - 255.
    const Case cases[] = {
        {"expiry 0 never expires", 0, "", true, "FOOD"},
        {"a passed stamp expires", 256, "", false, ""},
        {"with a replacement it turns into it", 256, "ROTTEN", true, "ROTTEN"},
        {"a later expiry waits", 255 + 24, "", true, "FOOD"},
        {"a relative expiry counts from now", 1, "", true, "FOOD"},
    };
    // Set before the containers are built, since a relative expiry counts from the current time.
    // At hour 12, stamp 256 (hour 1) has passed, while stamp 255 + 24 (hour 24) is still ahead.
    world.clock.time = GameClock::TicksPerDay / 2;  // twelve hours in
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the deletion queue left by the previous case, so that the count of 1 checked
        // below belongs to this case alone.
        world.FlushDeletes();
        ItemValues food;
        food.replacementName = c.replacement;
        WriteResource("FOOD", ResourceType::Itm, BuildItem(food));
        Container* container = BuildContainer(MakeContainerRecord("", 10, 10, {0, 0, 20, 20}), {},
                                              {ItemRecord("FOOD", c.expiry)});
        // The item is still present after the build, even with a passed stamp. It is reading the
        // slot with GetItemAt that applies the expiry, so the order of these two lines matters.
        ASSERT_EQ(container->CountItems(), 1);
        ItemInstance* item = container->GetItemAt(0);
        EXPECT_EQ(item != nullptr, c.stays);
        if (c.stays) {
            EXPECT_EQ(item->resourceName, ResourceName(c.nameAfter));
        } else {
            EXPECT_EQ(container->CountItems(), 0);  // the slot is gone
            EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
        }
    }
    world.clock.time = 0;
}

// ContainsPoint answers for the pointer and depends on the selection, the ignore flag and whether
// a pile is empty. HitsArea looks at the shape alone, which is why the two are checked side by
// side and disagree on purpose.
TEST_F(ContainerTest, TheHitTestHonoursTheIgnoreFlagTheOutlineAFreshPileAndTheSelection) {
    Container* chest =
        BuildContainer(MakeContainerRecord("HIT", 10, 10, {0, 0, 40, 40}), {{0, 0}, {40, 0}, {0, 40}}, {});
    const platform::Point inside{5, 5};
    // Inside the 40 by 40 box but beyond the triangle's slanted edge, where x + y = 40: 35 + 35 =
    // 70 is outside, 5 + 5 = 10 is inside. It shows that the outline decides and not the box.
    const platform::Point outsideOutline{35, 35};
    // The pointer misses every container while no party member leads the selection.
    EXPECT_EQ(chest->ContainsPoint(&inside), 0);
    EXPECT_TRUE(chest->HitsArea(inside));
    SelectPartyMember({200, 200});
    EXPECT_NE(chest->ContainsPoint(&inside), 0);
    EXPECT_EQ(chest->ContainsPoint(&outsideOutline), 0);
    EXPECT_FALSE(chest->HitsArea(outsideOutline));
    chest->SetFlags(ContainerIgnoresPointerFlag);
    EXPECT_EQ(chest->ContainsPoint(&inside), 0);

    Container* pile = Container::ConstructGroundPile(&TheArea(), {100, 100, 116, 112});
    ASSERT_NE(pile, nullptr);
    const platform::Point onPile{105, 105};
    EXPECT_NE(pile->ContainsPoint(&onPile), 0);  // empty but fresh
    // One update ends the pile's fresh state. From then on an empty pile no longer answers the
    // pointer.
    pile->Update();
    EXPECT_EQ(pile->ContainsPoint(&onPile), 0);
    // The search for the pile at a point still finds the emptied pile.
    EXPECT_TRUE(pile->HitsArea(onPile));
}

// One step past the threshold counts as a long span. AdvanceTime returns 1 to keep the pile and 0
// once nothing is left on it, and removePending must agree with that result.
TEST_F(ContainerTest, ALongSpanEmptiesAPileOfWhatDoesNotStay) {
    for (const bool stays : {false, true}) {
        SCOPED_TRACE(stays ? "an item that stays" : "nothing stays");
        ItemValues shield;
        // Bit 0 of the item's flags is what lets it stay on the pile; the same shield without it
        // goes the way of the bread.
        shield.flags = stays ? 1u : 0u;
        WriteResource("SHIELD", ResourceType::Itm, BuildItem(shield));
        AreaContainerRecord record = MakeContainerRecord("", 60, 60, {50, 50, 70, 70});
        record.kind = GroundPileKind;
        Container* pile = BuildContainer(record, {}, {ItemRecord("BREAD"), ItemRecord("SHIELD")});
        EXPECT_EQ(pile->AdvanceTime(GetLongTimeThreshold() + 1), stays ? 1 : 0);
        EXPECT_EQ(pile->CountItems(), stays ? 1 : 0);
        EXPECT_EQ(pile->removePending, stays ? 0 : 1);
    }
}

TEST_F(ContainerTest, ALongSpanMovesWhatStaysOutOfABagOntoItsPile) {
    // Gems (stacks of 5) and swords stay on a pile, bread does not; the bag
    // itself does not stay. Its store holds 7 gems in single pieces, two
    // swords on two lines, two breads and an endless supply of rings.
    const auto writeItem = [this](const char* name, std::uint16_t maxStack, std::uint16_t type,
                                  std::uint32_t flags) {
        ItemValues item;
        item.maxStack = maxStack;
        item.type = type;
        item.flags = flags;
        WriteResource(name, ResourceType::Itm, BuildItem(item));
    };
    writeItem("GEM", 5, 2, 1);
    writeItem("SWORD", 1, 20, 1);
    writeItem("BREAD", 1, 9, 0);
    writeItem("RING", 1, 2, 1);
    writeItem("BAG1", 1, 36, 0);
    StoreFileWriter bag;
    bag.header.storeKind = StoreLayout::BagStoreKind;
    // The swords sit on two separate lines to show that the move does not stop at the first line
    // with a name.
    bag.AddStock("GEM", 7, 1).AddStock("SWORD", 1).AddStock("BREAD", 2).AddStock("SWORD", 1);
    // Rings carry the flag that lets an item stay, so the endless supply is the sole reason they
    // are not moved.
    bag.AddStock("RING", 1, 0, true);
    // The store has the same name as the bag item; that shared name ties the bag to its contents.
    WriteResource("BAG1", ResourceType::Stor, bag.Build());
    // With the temporary folder among the resource folders, the Load further down can read the
    // store as it was saved after the span.
    app.resourceManager.AddFolder(world.temporaryFolder, 0);
    AreaContainerRecord record = MakeContainerRecord("", 60, 60, {50, 50, 70, 70});
    record.kind = GroundPileKind;
    Container* pile = BuildContainer(record, {}, {ItemRecord("BAG1")});
    EXPECT_EQ(pile->AdvanceTime(GetLongTimeThreshold() + 1), 1) << "what came out of the bag keeps the pile";
    EXPECT_EQ(pile->removePending, 0);
    // Units leave the store through messages, so the queue has to be pumped before the pile and
    // the saved store are compared.
    app.messageQueue.Pump();
    std::vector<std::pair<std::string, std::int32_t>> items;
    for (std::int32_t slot = 0; slot < pile->CountItems(); ++slot) {
        const ItemInstance* item = pile->GetItemAt(slot);
        ASSERT_NE(item, nullptr);
        items.emplace_back(item->resourceName.ToString(), item->GetUnitCount());
    }
    // 7 single gems are packed into stacks of at most 5, giving 5 and 2. Swords have a stack limit
    // of 1 and take a slot each. Bread, rings and the bag do not appear.
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"GEM", 5}, {"GEM", 2}, {"SWORD", 1}, {"SWORD", 1}};
    EXPECT_EQ(items, expected);
    // The bag's store lost exactly what the pile gained and was saved.
    Store saved;
    ASSERT_TRUE(saved.Load(ResourceName("BAG1")));
    EXPECT_EQ(saved.CountUnitsInStock(ResourceName("GEM")), 0u);
    EXPECT_EQ(saved.CountUnitsInStock(ResourceName("SWORD")), 0u);
    EXPECT_EQ(saved.CountUnitsInStock(ResourceName("BREAD")), 2u);
    // UINT64_MAX is the unit count reported for an endless supply, which the span has left
    // untouched.
    EXPECT_EQ(saved.CountUnitsInStock(ResourceName("RING")), UINT64_MAX);
    // The bag itself is gone: a second long span keeps the pile as it is.
    EXPECT_EQ(pile->AdvanceTime(GetLongTimeThreshold() + 1), 1);
    app.messageQueue.Pump();
    // The four stacks are neither merged, doubled nor refilled from the store by the second span.
    EXPECT_EQ(pile->CountItems(), 4);
}

TEST_F(ContainerTest, AHugeBagGivesAtMostItsShareOfUnitsAndKeepsTheRest) {
    // A bag's store may count any number of units; each one moved is a
    // removal the peers hear of, so one span moves 4,096 and leaves the rest.
    ItemValues arrow;
    arrow.maxStack = 1000;
    arrow.type = 5;
    arrow.flags = 1;
    WriteResource("ARROW", ResourceType::Itm, BuildItem(arrow));
    ItemValues bagItem;
    bagItem.type = 36;
    WriteResource("BAG2", ResourceType::Itm, BuildItem(bagItem));
    StoreFileWriter bag;
    bag.header.storeKind = StoreLayout::BagStoreKind;
    bag.AddStock("ARROW", 5000, 1);
    WriteResource("BAG2", ResourceType::Stor, bag.Build());
    app.resourceManager.AddFolder(world.temporaryFolder, 0);
    AreaContainerRecord record = MakeContainerRecord("", 60, 60, {50, 50, 70, 70});
    record.kind = GroundPileKind;
    Container* pile = BuildContainer(record, {}, {ItemRecord("BAG2")});
    EXPECT_EQ(pile->AdvanceTime(GetLongTimeThreshold() + 1), 1);
    app.messageQueue.Pump();
    // Adds up units and not slots: with stacks of at most 1000, the 4,096 arrows are spread over
    // several slots.
    std::int32_t arrowsOnPile = 0;
    for (std::int32_t slot = 0; slot < pile->CountItems(); ++slot) {
        arrowsOnPile += pile->GetItemAt(slot)->GetUnitCount();
    }
    EXPECT_EQ(arrowsOnPile, 4096);
    Store saved;
    ASSERT_TRUE(saved.Load(ResourceName("BAG2")));
    // 904 arrows stay in the store. Pile and store together still make 5,000, so reaching the
    // limit neither drops nor copies a unit.
    EXPECT_EQ(saved.CountUnitsInStock(ResourceName("ARROW")), 5000u - 4096u) << "nothing lost";
}

// Springing the trap raises one trigger in both cases. The flag decides what follows: without it
// the chest disarms itself and sends one state message, with it the trap stays set and no such
// message goes out.
TEST_F(ContainerTest, ASprungTrapRaisesTheOpenedTriggerAndDisarmsUnlessItStays) {
    for (const std::uint32_t staysArmed : {0u, ContainerTrapStaysArmedFlag}) {
        AreaContainerRecord record = MakeContainerRecord("", 10, 10, {0, 0, 20, 20});
        record.trapped = 1;
        record.flags = staysArmed;
        Container* chest = BuildContainer(record, {}, {});
        // Starts watching after the chest is built, so that the message count covers the springing
        // alone.
        SentMessages sent(app.messageQueue);
        const std::size_t before = chest->receivedTriggers.GetCount();
        chest->SpringTrap(chest->identity);
        EXPECT_EQ(chest->receivedTriggers.GetCount(), before + 1);
        EXPECT_EQ(chest->trapped, staysArmed != 0 ? 1 : 0);
        EXPECT_EQ(sent.Count(ContainerStateMessage::KindNumber), staysArmed != 0 ? 0u : 1u);
    }
}

// The copy starts with one byte and an eight-byte area name, which puts the record at offset 9.
// The points and items that its counts describe account for the rest of the 265 bytes.
TEST_F(ContainerTest, ThePeersCopyOfSixPointsAndTwoItemsIs265Bytes) {
    TheArea().name = ResourceName("AR01");
    Container* chest = BuildContainer(MakeContainerRecord("PEERS", 10, 10, {0, 0, 60, 60}),
                                      {{10, 0}, {30, 0}, {40, 20}, {30, 40}, {10, 40}, {0, 20}},
                                      {ItemRecord("SWORD01"), ItemRecord("RING01")});
    // No three neighbouring points of this outline are in line, so all six survive the build. A
    // dropped point would change the size checked below.
    ASSERT_EQ(chest->points.size(), 6u);
    std::vector<std::uint8_t> buffer;
    chest->MarshalForPeers(buffer);
    ASSERT_EQ(buffer.size(), 265u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(std::memcmp(buffer.data() + 1, "AR01", 4), 0);
    AreaContainerRecord copy{};
    std::memcpy(&copy, buffer.data() + 9, sizeof copy);
    EXPECT_EQ(copy.pointCount, 6);
    EXPECT_EQ(copy.itemCount, 2u);
    // The index starts at 0 because the points travel with the copy, not as part of an area-wide
    // list.
    EXPECT_EQ(copy.firstPoint, 0u);
    EXPECT_EQ(copy.lockTextId, 0);
}

TEST_F(ContainerTest, TheSaveKeepsUnreadBytesAndWritesOnlyFilledSlots) {
    AreaContainerRecord record = MakeContainerRecord("KEPT", 10, 10, {0, 0, 20, 20});
    // An arbitrary marker in bytes the container does not interpret. It must come back unchanged,
    // so saving has to start from the loaded record and not from a blank one.
    record.unread88[5] = 0xCD;
    record.auxValue = 9;
    Container* chest = BuildContainer(record, {{0, 0}, {20, 0}, {20, 20}}, {ItemRecord("GEM")});
    // The extra empty slot makes two slots in memory but one item in the save.
    chest->itemSlots.push_back(nullptr);
    AreaSavedRecord saved;
    chest->SaveToRecord(saved);
    AreaContainerRecord written{};
    std::memcpy(&written, saved.bytes.data(), sizeof written);
    EXPECT_EQ(written.unread88[5], 0xCD);
    EXPECT_EQ(written.auxValue, 9u);
    // The record's 20 becomes an exclusive edge on loading and 20 again on saving.
    EXPECT_EQ(written.boxRight, 20);
    EXPECT_EQ(saved.items.size(), 1u);
    ASSERT_EQ(saved.pointLists.size(), 1u);
    EXPECT_EQ(saved.pointLists[0].size(), 3u);
}

TEST_F(ContainerTest, AnItemReplacedByAMessageIsQueuedForDeletion) {
    Container* chest = BuildContainer(MakeContainerRecord("SNAP", 10, 10, {0, 0, 20, 20}), {},
                                      {ItemRecord("OLD1"), ItemRecord("OLD2")});
    // Clears the queue first, so the one entry expected later can only come from the replacement.
    world.FlushDeletes();
    // Kept for its address alone, to recognise the old item in the queue. It must not be read
    // after the flush.
    const ItemInstance* replaced = chest->GetItemAt(1);
    ItemInstance replacement;
    replacement.SetResource(ResourceName("NEW"), 1);
    // Execute applies the message at once, without the queue. It targets slot 1 and replaces in
    // place, so the container still holds two items afterwards.
    SetContainerItemMessage(replacement, 1, 0, chest->id, chest->id).Execute();
    ASSERT_EQ(chest->CountItems(), 2);
    EXPECT_EQ(chest->GetItemAt(1)->resourceName, ResourceName("NEW"));
    ASSERT_EQ(world.GetQueuedDeleteCount(), 1u);
    // The replaced item is queued and not destroyed on the spot, so it exists until FlushDeletes
    // runs.
    EXPECT_EQ(world.deferredDeletions.front().Get(), replaced);
    world.FlushDeletes();
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
}

}  // namespace
}  // namespace wf::test
