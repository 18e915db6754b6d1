// The item kinds: the weapon of slot 34, inventory items with and without
// their own time, an item put into a named slot, and the kinds that take
// such items away by name.
#include <gtest/gtest.h>

#include <string>

#include "authoring/item_spell_writer.h"
#include "core/world.h"
#include "items/item_instance.h"
#include "life_kinds_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::int16_t WeaponSlot = 34;

std::unique_ptr<ItemInstance> MakeItem(const char* name) {
    return ItemInstance::ConstructFromValues(ResourceName(name), 0, 1, 1, 1, 0);
}

// An empty slot and a slot without a name to show both read as text, so the table can state either
// outcome in one column.
std::string NameIn(const Creature& creature, std::int16_t slot) {
    const ItemInstance* item = creature.GetItem(slot);
    return item != nullptr ? std::string(item->resourceName.View()) : std::string();
}

// One row of the item table. Each row gives its effect the resource SWORD; slotBefore and
// itemBefore set up what the creature holds, and slotAfter is the slot whose name is read when the
// pass is over.
struct ItemCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t timing;
    std::int16_t slotBefore;  // -1: none
    const char* itemBefore;
    std::int16_t slotAfter;
    const char* itemAfter;        // "" for an empty slot
    std::uint16_t removalOpcode;  // 0: none left behind
    std::size_t deletesQueued;
};

class ItemTable : public LifeKindsTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTable, OnePass) {
    const ItemCase& c = GetParam();
    Creature& creature = Living(10, 10);
    if (c.slotBefore >= 0) {
        creature.itemSlots[static_cast<std::size_t>(c.slotBefore)] = MakeItem(c.itemBefore);
    }
    // The queue belongs to the world and may already hold entries, so the row is judged by the
    // difference and not by the total.
    const std::size_t queuedBefore = world.GetQueuedDeleteCount();
    Give(creature,
         EffectBodyBuilder(c.opcode).Param1(c.param1).Timing(c.timing).Duration(30).Resource("SWORD").Make());
    RunEffectPass(creature);
    EXPECT_EQ(NameIn(creature, c.slotAfter), c.itemAfter);
    EXPECT_EQ(world.GetQueuedDeleteCount() - queuedBefore, c.deletesQueued)
        << "replaced items are deleted later";
    // The kind itself is done after one pass in every row, also where the slot number is out of
    // range and no item is made.
    EXPECT_EQ(TimedOf(creature, c.opcode).size(), 0U);
    // A temporary item is taken away later by a second effect that stays behind and carries the
    // item's name. Opcode 111 leaves 112 and opcode 143 leaves 123, and the name must be that of
    // the new item, not of the replaced one.
    if (c.removalOpcode != 0) {
        const std::vector<Effect*> removals = TimedOf(creature, c.removalOpcode);
        ASSERT_EQ(removals.size(), 1U);
        EXPECT_EQ(removals.front()->body.ReadName(EffectBodyField::Resource), ResourceName("SWORD"));
    } else {
        // Rows without a removal check both removal opcodes, so a wrong one cannot slip through.
        // For the rows that give 112 or 123 themselves this repeats that the effect is gone.
        EXPECT_TRUE(TimedOf(creature, 112).empty());
        EXPECT_TRUE(TimedOf(creature, 123).empty());
    }
}

// The timing decides whether a removal effect is left: the Seconds rows that make an item leave
// one, the Held row does not.
constexpr std::uint32_t Temporary = EffectTiming::Seconds;
constexpr std::uint32_t Permanent = EffectTiming::Held;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Items, ItemTable, ::testing::Values(
    ItemCase{"AWeaponReplacesTheHeldOne", 111, 0, Temporary, WeaponSlot, "DAGGER", WeaponSlot, "SWORD", 112, 1},
    ItemCase{"APermanentWeaponStays", 111, 3, Permanent, -1, "", WeaponSlot, "SWORD", 0, 0},
    ItemCase{"AnItemIntoItsSlot", 143, 5, Temporary, 5, "RING", 5, "SWORD", 123, 1},
    ItemCase{"NoSlotBelowZero", 143, -1, Temporary, 5, "RING", 5, "RING", 0, 0},
    ItemCase{"NoSlotBeyondThirtyEight", 143, 39, Temporary, 5, "RING", 5, "RING", 0, 0},
    ItemCase{"TheNamedItemIsTakenAway", 112, 0, Temporary, 3, "SWORD", 3, "", 0, 1},
    ItemCase{"AnotherNameStays", 123, 0, Temporary, 3, "AXE", 3, "AXE", 0, 0}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, AWeaponHasAtLeastOneCharge) {
    // Param1 is 0 here, and still all three abilities must hold one charge.
    Creature& creature = Living(10, 10);
    Give(creature, EffectBodyBuilder(111).Param1(0).Timing(Permanent).Resource("SWORD").Make());
    RunEffectPass(creature);
    ASSERT_NE(creature.GetItem(WeaponSlot), nullptr);
    for (std::int32_t ability = 0; ability < 3; ++ability) {
        EXPECT_EQ(creature.GetItem(WeaponSlot)->charges[static_cast<std::size_t>(ability)], 1);
    }
    // Making the weapon also selects its slot.
    EXPECT_EQ(creature.selectedSlot, WeaponSlot);
}

// Two items share the name, and the effect takes just the one in the lower slot: 36 is emptied and
// 37 keeps its item. The quick slot that pointed at 36 must then read 0xFFFF, or it would go on
// naming a slot that is now empty.
TEST_F(LifeKindsTest, OnlyTheFirstNamedItemGoesAndAQuickSlotForgetsIt) {
    Creature& creature = Living(10, 10);
    creature.itemSlots[36] = MakeItem("SWORD");
    creature.itemSlots[37] = MakeItem("SWORD");
    creature.quickItems[1].slot = 36;
    Give(creature, EffectBodyBuilder(112).Resource("SWORD").Make());
    RunEffectPass(creature);
    EXPECT_EQ(creature.GetItem(36), nullptr);
    EXPECT_NE(creature.GetItem(37), nullptr);
    EXPECT_EQ(creature.quickItems[1].slot, 0xFFFF);
}

TEST_F(LifeKindsTest, InventoryItemsWithAndWithoutTheirOwnTime) {
    // The GEM item file is written first because the last part of this test relies on the
    // contrast: NOSUCH has no file, and no item comes of it.
    ItemValues values;
    Write("GEM", ResourceType::Itm, BuildItem(values));
    struct Case {
        std::uint16_t opcode;
        std::uint32_t timing;
        bool ownTime;
        bool removal;
    };
    // There are two ways to end an item's stay. Opcode 122 with a temporary timing leaves the item
    // without an expiry and adds a removal effect; opcode 255 sets the expiry on the item and adds
    // none. A permanent 122 does neither.
    for (const Case& c : {Case{122, Temporary, false, true}, Case{122, Permanent, false, false},
                          Case{255, Temporary, true, false}}) {
        // The trace packs both values into one number: opcode 255 shows as 2550 plus the timing.
        SCOPED_TRACE(c.opcode * 10 + c.timing);
        // Each case needs a creature without the gem and the removal effect of the case before,
        // since the second case expects no removal at all.
        Creature& creature = Living(10, 10);
        Give(creature,
             EffectBodyBuilder(c.opcode).Param1(2).Timing(c.timing).Duration(30).Resource("GEM").Make());
        RunEffectPass(creature);
        const std::int16_t slot = creature.FindItemAnyCount(ResourceName("GEM"), 0, 0);
        // The slot is used as an index next, so a missing gem has to end the test here.
        ASSERT_GE(slot, 0);
        EXPECT_EQ(creature.GetItem(slot)->expiry != 0, c.ownTime);
        EXPECT_EQ(TimedOf(creature, 123).size(), c.removal ? 1U : 0U);
    }
    Creature& creature = Living(10, 10);
    Give(creature, EffectBodyBuilder(122).Resource("NOSUCH").Make());
    RunEffectPass(creature);
    EXPECT_EQ(creature.FindItemAnyCount(ResourceName("NOSUCH"), 0, 0), -1) << "a missing item is not made";
    EXPECT_TRUE(TimedOf(creature, 122).empty());
}

}  // namespace
}  // namespace wf::test
