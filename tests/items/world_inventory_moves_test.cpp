// The inventory moves: stack splits and merges, the backpack's free slot
// and its top-up of stacks, a bag's store, a container's slots, the equip
// effects of the equipment slots, and the moves on objects another peer owns.
#include <gtest/gtest.h>

#include "area_objects/container.h"
#include "authoring/store_file_writer.h"
#include "core/object_access.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect.h"
#include "items/inventory_test_support.h"
#include "items/store.h"
#include "messages/creature_travel_messages.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::int16_t Any = 0x7FFF;

class InventoryMoveTest : public InventoryFixture {
protected:
    InventoryMoveTest() {
        WriteItem("ARROW", Stackable(20));
        WriteItem("BOLT", Stackable(20));
        WriteItem("STONE", Typed(0));
    }
    std::uint16_t StackAt(std::int16_t slot) { return At(slot) != nullptr ? At(slot)->GetCharges(0) : 0; }
    void FillBackpack(const char* name) {
        for (std::int16_t slot = 18; slot <= 33; ++slot) {
            Hold(slot, Item(name));
        }
    }
};

TEST_F(InventoryMoveTest, FiveFromTwelveLeaveSevenAndCarryFiveWithoutTheExpiry) {
    Hold(20, Item("ARROW", 12, ItemIdentifiedFlag));
    At(20)->expiry = 300;
    std::unique_ptr<ItemInstance> carried;
    std::int32_t text = 0;
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 5, 0, 0), 1);
    EXPECT_EQ(text, -1);
    EXPECT_EQ(StackAt(20), 7);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetCharges(0), 5);
    EXPECT_EQ(carried->expiry, 0);
    EXPECT_TRUE(carried->IsIdentified());
    EXPECT_EQ(At(20)->expiry, 300);
}

TEST_F(InventoryMoveTest, EightOntoFifteenGiveTwentyAndCarryThree) {
    Hold(21, Item("ARROW", 15));
    At(21)->expiry = 400;
    std::unique_ptr<ItemInstance> carried = Item("ARROW", 8);
    carried->expiry = 300;
    std::int32_t text = 0;
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 21, text, 8, 0, 0), 1);
    EXPECT_EQ(StackAt(21), 20);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetCharges(0), 3);
    EXPECT_EQ(At(21)->expiry, 300);
    // The rest fits: the carried item is used up and queued for deletion.
    Hold(22, Item("ARROW", 2));
    EXPECT_EQ(world.MoveItemToSlot(0, 22, carried, text, 3, 0), 1);
    EXPECT_EQ(StackAt(22), 5);
    EXPECT_EQ(carried, nullptr);
}

TEST_F(InventoryMoveTest, CountsOutsideTheStackNeverSplitOrMerge) {
    struct Case {
        const char* label;
        std::int16_t count;
    };
    for (const Case& c :
         {Case{"a count of 0", 0}, Case{"a negative count", -3}, Case{"the whole stack", 12}}) {
        SCOPED_TRACE(c.label);
        Hold(20, Item("ARROW", 12));
        std::unique_ptr<ItemInstance> carried;
        std::int32_t text = 0;
        EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, c.count, 0, 0), 1);
        // The whole stack is picked up.
        EXPECT_EQ(At(20), nullptr);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->GetCharges(0), 12);
    }
    // A merge of no pieces is a swap.
    Hold(20, Item("ARROW", 12));
    std::unique_ptr<ItemInstance> carried = Item("ARROW", 4);
    std::int32_t text = 0;
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 0, 0, 0), 1);
    EXPECT_EQ(StackAt(20), 4);
    EXPECT_EQ(carried->GetCharges(0), 12);
}

TEST_F(InventoryMoveTest, AnUnidentifiedStackOnAnIdentifiedOneSwaps) {
    Hold(20, Item("ARROW", 10, ItemIdentifiedFlag));
    std::unique_ptr<ItemInstance> carried = Item("ARROW", 4);
    std::int32_t text = 0;
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 4, 0, 0), 1);
    EXPECT_EQ(StackAt(20), 4);
    EXPECT_FALSE(At(20)->IsIdentified());
    EXPECT_EQ(carried->GetCharges(0), 10);
}

TEST_F(InventoryMoveTest, AnyFreeSlotWithMergeFirstTopsUpTheStacksInOrder) {
    Hold(18, Item("ARROW", 18));
    Hold(19, Item("BOLT", 3));
    Hold(20, Item("ARROW", 19));
    Hold(21, Item("STONE"));
    std::unique_ptr<ItemInstance> carried = Item("ARROW", 5);
    std::int32_t text = 0;
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, Any, text, 5, 0, 1), 1);
    EXPECT_EQ(StackAt(18), 20);
    EXPECT_EQ(StackAt(19), 3);
    EXPECT_EQ(StackAt(20), 20);
    EXPECT_EQ(StackAt(22), 2);  // the first empty slot takes the rest
    EXPECT_EQ(carried, nullptr);
    // A stack that fits whole goes onto the first stack with room.
    Hold(23, Item("ARROW", 10));
    carried = Item("ARROW", 6);
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, Any, text, 1, 0, 1), 1);
    EXPECT_EQ(StackAt(22), 8);
    EXPECT_EQ(StackAt(23), 10);
    EXPECT_EQ(carried, nullptr);
}

TEST_F(InventoryMoveTest, AFullBackpackKeepsTheRestCarriedWithItsText) {
    FillBackpack("STONE");
    Hold(25, Item("ARROW", 18));
    std::unique_ptr<ItemInstance> carried = Item("ARROW", 5);
    std::int32_t text = 0;
    recorder.Clear();
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, Any, text, 5, 0, 1), 0);
    EXPECT_EQ(text, 61794);
    EXPECT_EQ(StackAt(25), 20);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetCharges(0), 3);
    EXPECT_EQ(recorder.CountKind(32), 1u);  // the full-inventory cue
}

TEST_F(InventoryMoveTest, BackpackSlotsAreCheckedNegativesToo) {
    std::unique_ptr<ItemInstance> carried = Item("STONE");
    std::int32_t text = 0;
    for (const std::int16_t slot :
         {std::int16_t{17}, std::int16_t{34}, std::int16_t{-1}, std::int16_t{-32768}}) {
        EXPECT_EQ(world.MoveItemToBackpack(0, carried, slot, text, 1, 0, 0), 0);
        EXPECT_EQ(text, 9374);
    }
    EXPECT_EQ(world.MoveItemToBackpack(4, carried, 20, text, 1, 0, 0), 0);
    EXPECT_EQ(text, 9373);
    ASSERT_NE(carried, nullptr);
}

TEST_F(InventoryMoveTest, AnItemDroppedOnABagGoesToTheBagsStore) {
    // Each case has a bag of its own, since a changed store is kept.
    struct Case {
        const char* name;
        const char* bag;
        bool storeFile;
        std::uint16_t capacity;
        std::uint32_t stonesHeld;
        std::int32_t answer;
        std::int32_t text;
    };
    const Case cases[] = {
        {"the bag takes the stone", "BAGA", true, 0, 0, 1, 0},
        {"a bag without a store refuses", "BAGB", false, 0, 0, 0, 54696},
        {"a full bag refuses", "BAGC", true, 1, 1, 0, 54692},
    };
    WriteItem("STONE", Typed(1));
    // A changed store is saved into the game's working folder.
    app.resourceManager.AddFolder(world.temporaryFolder, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteItem(c.bag, Typed(36));
        if (c.storeFile) {
            StoreFileWriter bagStore;
            bagStore.header.storeKind = StoreLayout::BagStoreKind;
            bagStore.header.capacity = c.capacity;
            bagStore.boughtTypes = {1};
            if (c.stonesHeld > 0) {
                bagStore.AddStock("STONE", c.stonesHeld);
            }
            Write(c.bag, ResourceType::Stor, bagStore.Build());
        }
        Hold(20, Item(c.bag));
        std::unique_ptr<ItemInstance> carried = Item("STONE");
        const ItemInstance* stone = carried.get();
        std::int32_t text = 0;
        EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 1, 0, 0), c.answer);
        EXPECT_TRUE(At(20)->resourceName.EqualsText(c.bag)) << "the bag stays in its slot";
        if (c.answer == 1) {
            EXPECT_EQ(carried, nullptr);
            EXPECT_EQ(world.CountStoreItems(ResourceName(c.bag), ResourceName("STONE"), false), 1u);
        } else {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(carried.get(), stone) << "nothing moves";
        }
    }
}

TEST_F(InventoryMoveTest, AContainerSlotIsTakenAndFilledThroughTheOwnersMessages) {
    Container* pile = Container::ConstructGroundPile(&TheArea(), {0, 0, 20, 20});
    ASSERT_NE(pile, nullptr);
    const std::int32_t pileId = pile->id;
    static_cast<void>(pile->SetItemAt(0, Item("ARROW", 12)));
    std::unique_ptr<ItemInstance> carried;
    std::int32_t text = 0;
    EXPECT_EQ(world.ExchangeContainerSlotItem(pileId, 0, carried, text, 5, 0), 1);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetCharges(0), 5);
    EXPECT_EQ(pile->GetItemAt(0)->GetCharges(0), 7);
    // Merged back.
    EXPECT_EQ(world.ExchangeContainerSlotItem(pileId, 0, carried, text, 5, 0), 1);
    EXPECT_EQ(carried, nullptr);
    EXPECT_EQ(pile->GetItemAt(0)->GetCharges(0), 12);
    // Taken whole, the slot empties at once; put into slot 1 by message.
    EXPECT_EQ(world.ExchangeContainerSlotItem(pileId, 0, carried, text, 0, 0), 1);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(pile->GetItemAt(0), nullptr);
    recorder.Clear();
    EXPECT_EQ(world.ExchangeContainerSlotItem(pileId, 1, carried, text, 0, 0), 1);
    EXPECT_EQ(carried, nullptr);
    EXPECT_EQ(recorder.CountKind(12), 1u);
    app.messageQueue.Pump();
    ASSERT_NE(pile->GetItemAt(1), nullptr);
    EXPECT_EQ(pile->GetItemAt(1)->GetCharges(0), 12);
    EXPECT_EQ(world.GetContainerKind(pileId), GroundPileKind);
    EXPECT_EQ(world.GetContainerSlotCount(pileId), 2);
    world.CompactContainer(pileId);
    EXPECT_EQ(world.GetContainerSlotCount(pileId), 1);
    EXPECT_EQ(world.GetContainerKind(NoObjectId), 0xFFFF);
    EXPECT_EQ(world.ExchangeContainerSlotItem(pileId, -1, carried, text, 0, 0), 0);
    EXPECT_EQ(text, 9374);
}

TEST_F(InventoryMoveTest, EquipmentSlotsPutOnAndTakeOffTheEquipEffects) {
    EffectRecord worn = FeatureRecord(1, 1);
    worn.Write<std::uint16_t>(EffectRecordField::Timing, EffectTiming::Equipped);
    ItemValues armour = Typed(3);
    armour.equipEffects = {worn};
    WriteItem("ARMOUR", armour);
    ItemValues sword = Typed(20);
    sword.equipEffects = {worn};
    WriteItem("SWORD", sword);
    struct Case {
        const char* item;
        std::int16_t slot;
        std::size_t effectsWorn;
    };
    // Slots 0..10 take effect as an item goes in; a weapon slot does not
    // equip (the weapon selection does).
    for (const Case& move : {Case{"ARMOUR", 2, 1}, Case{"SWORD", 36, 0}}) {
        SCOPED_TRACE(move.item);
        std::unique_ptr<ItemInstance> carried = Item(move.item);
        std::int32_t text = 0;
        ASSERT_EQ(world.MoveItemToSlot(0, move.slot, carried, text, 1, 0), 1);
        EXPECT_EQ(carried, nullptr);
        EXPECT_EQ(member.GetEquippedEffects().GetCount(), move.effectsWorn);
        // Taking it out again takes its effects off.
        ASSERT_EQ(world.MoveItemToSlot(0, move.slot, carried, text, 1, 0), 1);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->resourceName, ResourceName(move.item));
        EXPECT_EQ(member.GetEquippedEffects().GetCount(), 0u);
        EXPECT_EQ(At(move.slot), nullptr);
    }
}

// The effects of worn items are not kept in a creature's data: a creature
// read back (a load, a copy) wears them again, once, and its armour class is
// what it was; an effect that took hold once as the item went on is kept in
// the data and is not put on a second time.
TEST_F(InventoryMoveTest, AReadBackCreatureWearsItsItemsEffectsOnce) {
    EffectRecord worn = FeatureRecord(0, 1);
    worn.Write<std::uint16_t>(EffectRecordField::Timing, EffectTiming::Equipped);
    worn.Write<std::uint32_t>(EffectRecordField::Param1, 3);
    EffectRecord once = FeatureRecord(0, 1);
    once.Write<std::uint16_t>(EffectRecordField::Timing, EffectTiming::Held);
    once.Write<std::uint32_t>(EffectRecordField::Param1, 1);
    ItemValues armour = Typed(2);
    armour.equipEffects = {worn, once};
    WriteItem("ARMOUR", armour);
    // Two passes: an effect added during one takes hold from the next.
    const auto defenceOf = [](Creature& creature) {
        creature.ProcessEffects(1);
        creature.ProcessEffects(1);
        return ReadDerivedField(creature.currentStats, EffectKindConstants::DerivedOffset::Defence);
    };
    const std::int64_t bare = defenceOf(member);
    std::unique_ptr<ItemInstance> carried = Item("ARMOUR");
    std::int32_t text = 0;
    ASSERT_EQ(world.MoveItemToSlot(0, 1, carried, text, 1, 0), 1);
    const std::int64_t dressed = defenceOf(member);
    ASSERT_NE(dressed, bare) << "the fixture's armour changes the armour class";
    ASSERT_EQ(member.GetEquippedEffects().GetCount(), 1u);
    const std::size_t timed = member.GetTimedEffects().GetCount();

    // Read back twice over, as a load after a load reads what the first wrote.
    Creature* source = &member;
    std::vector<std::unique_ptr<Creature>> readBack;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> data;
        std::int32_t value = 0;
        ASSERT_TRUE(source->BuildFileData(data, value, 0));
        readBack.emplace_back(Creature::ConstructFromData(data.data(), data.size()));
        Creature* again = readBack.back().get();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetEquippedEffects().GetCount(), 1u) << "the worn item's effect, once";
        EXPECT_EQ(again->GetTimedEffects().GetCount(), timed) << "the put-on effect is the data's alone";
        EXPECT_EQ(defenceOf(*again), dressed);
        source = again;
    }
    // A copy wears what the original's list holds, not twice over.
    std::unique_ptr<Creature> copy(member.CreateCopy(1, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEquippedEffects().GetCount(), 1u);
    readBack.push_back(std::move(copy));
    for (const auto& creature : readBack) {
        AreaObject* removed = nullptr;
        EXPECT_EQ(world.objectTable.Remove(creature->id, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    }
}

TEST_F(InventoryMoveTest, TheSlotInfoShowsTheItemAndItsStack) {
    ItemValues quiver = Stackable(20);
    quiver.iconName = "ICONQ";
    quiver.nameRef = 1234;
    WriteItem("QUIVER", quiver);
    Hold(20, Item("QUIVER", 9));
    World::SlotItemInfo info;
    world.GetMemberSlotItemInfo(0, 20, info);
    EXPECT_EQ(info.item, At(20));
    EXPECT_EQ(info.stackCount, 9);
    EXPECT_TRUE(info.iconName.EqualsText("ICONQ"));
    EXPECT_EQ(info.nameRef, 1234);
    world.GetMemberSlotItemInfo(0, 39, info);
    EXPECT_EQ(info.item, nullptr);
    EXPECT_EQ(info.nameRef, -1);
    EXPECT_EQ(world.GetMemberInventoryFigure(0), 1);
}

TEST_F(InventoryMoveTest, AMoveOnAnotherPeersCreatureIsForwardedOrRefused) {
    app.isMultiplayer.store(1);
    app.localPlayerId.store(1);
    member.ownerPeerId = 2;
    std::unique_ptr<ItemInstance> carried = Item("STONE");
    const ItemInstance* stone = carried.get();
    std::int32_t text = 0;
    // A move a peer asked for moves only this peer's objects.
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 1, 1, 0), 0);
    EXPECT_EQ(text, 20695);
    EXPECT_EQ(world.MoveItemToSlot(0, 20, carried, text, 1, 1), 0);
    EXPECT_EQ(text, 20695);
    // Forwarded: without the owner's answer nothing changes.
    EXPECT_EQ(world.MoveItemToBackpack(0, carried, 20, text, 1, 0, 0), 0);
    EXPECT_EQ(carried.get(), stone);
    EXPECT_EQ(At(20), nullptr);
    app.isMultiplayer.store(0);
}

TEST_F(InventoryMoveTest, AReceivedInventoryUnequipsTheLauncherOfTheSelectedAbility) {
    // Arrows selected in quick slot 11 fire from the bow in weapon slot 35;
    // a new bow there unequips the old one only while the arrows need it.
    WriteItem("LONGBOW", Typed(15));
    WriteItem("SHORTBOW", Typed(15));
    for (const std::uint16_t launcherKind : {std::uint16_t{1}, std::uint16_t{0}}) {
        SCOPED_TRACE(launcherKind == 1 ? "the arrows need a bow" : "the arrows need nothing");
        ItemValues arrows = Stackable(20);
        arrows.type = 5;
        ItemAbilityValues shot;
        shot.type = 2;
        shot.launcherKind = launcherKind;
        arrows.abilities = {shot};
        WriteItem("ARROWS", arrows);
        Hold(11, Item("ARROWS", 10));
        Hold(35, Item("LONGBOW"));
        member.selectedSlot = 11;
        member.selectedAbility = 0;
        member.quickItems[0].value = 7;
        std::int16_t launcherSlot = -1;
        ItemAbility ability{};
        ASSERT_TRUE(At(11)->GetAbility(0, &ability));
        EXPECT_EQ(member.FindLauncherFor(ability, launcherSlot), launcherKind == 1);
        CreatureInventoryMessage received(&member, member.id, member.id);
        received.slotItems[35] = Item("SHORTBOW");
        received.Execute();
        EXPECT_TRUE(At(35)->resourceName.EqualsText("SHORTBOW"));
        EXPECT_EQ(member.quickItems[0].value, launcherKind == 1 ? -1 : 7);
    }
}

}  // namespace
}  // namespace wf::test
