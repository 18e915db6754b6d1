// Whether a creature may use an item and put it into a slot: one table of
// refusals for the checks of the screens (CanCreaturePlaceItem) and of the
// slot move (MoveItemToSlot), which shows its own texts for requirements
// and reads a few rules of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "items/inventory_test_support.h"

namespace wf::test {
using namespace authoring;
namespace {

// Adds nothing to the fixture, but gives the scenes below a named type to take by reference, so
// that a table row can change the member and its slots.
class ItemUsabilityTest : public InventoryFixture {};

// One row is put to both CanCreaturePlaceItem and MoveItemToSlot. The two expected texts stand
// apart because the two calls may refuse for different reasons, or only one of them may refuse.
struct RefusalCase {
    const char* label;
    ItemValues carried;
    std::int16_t slot;
    // May be null when the baseline creature will do. It runs after the reset and before the
    // carried item is made.
    std::function<void(ItemUsabilityTest&)> scene;
    std::int32_t placeText;  // -1: allowed
    std::int32_t moveText;
    // Passes a null item to both calls, for a refusal that does not depend on what is carried.
    bool noItem = false;
    const char* carriedName = "CARRIED";
};

// Takes the values by copy, so a shared base such as the helmet stays unchanged for the next row.
ItemValues With(ItemValues values, const std::function<void(ItemValues&)>& change) {
    change(values);
    return values;
}

ItemAbilityValues Ability(std::uint8_t type, std::uint8_t restriction = 0) {
    ItemAbilityValues ability;
    ability.type = type;
    ability.useRestriction = restriction;
    return ability;
}

// Each row starts from the same baseline creature, lets its scene alter it, then asks the check
// and the move in turn about the same item.
TEST_F(ItemUsabilityTest, ChecksAndSlotMovesRefuseWithTheirTexts) {
    using T = ItemUsabilityTest;
    // The first row shows this item passing both calls in slot 0, so a refusal there in a later
    // row comes from that row's own change.
    const auto helmet = Typed(1);
    // The returned scene captures slot and values by copy, because it runs in the loop, long after
    // this call's parameters are gone.
    const auto holding = [](std::int16_t slot, ItemValues values) {
        return [slot, values](T& test) {
            test.WriteItem("HELD", values);
            test.Hold(slot, T::Item("HELD"));
        };
    };
    const std::vector<RefusalCase> cases = {
        {"a helmet in its slot", helmet, 0, nullptr, -1, -1},
        {"the class is excluded", With(helmet, [](ItemValues& v) { v.usability = 0x800; }), 0, nullptr, 9382,
         9382},
        {"the alignment is excluded", With(helmet, [](ItemValues& v) { v.usability = 0x20; }), 0, nullptr,
         9382, 9382},
        {"the race is excluded", With(helmet, [](ItemValues& v) { v.usability = 0x800000; }), 0, nullptr,
         9382, 9382},
        {"one bit excludes two races", With(helmet, [](ItemValues& v) { v.usability = 0x8000000; }), 0,
         [](T& test) { test.member.identity.race = 7; }, 9382, 9382},
        {"the kit is excluded", With(helmet, [](ItemValues& v) { v.kitUsability = 0x4000; }), 0,
         [](T& test) { test.member.kitLow = 0x4000; }, 9382, 9382},
        {"the level is too low", With(helmet, [](ItemValues& v) { v.minimumLevel = 6; }), 0, nullptr, 9382,
         48811},
        {"of two scores too low the last one's text stands",
         With(helmet, [](ItemValues& v) { v.minimumScores[0] = 11, v.minimumScores[6] = 12; }), 0, nullptr,
         9382, 48809},
        {"a score too low outweighs the class in a move",
         With(helmet, [](ItemValues& v) { v.usability = 0x800, v.minimumScores[2] = 11; }), 0, nullptr, 9382,
         48806},
        {"class 6 with flag 0x200 is refused by 0x800",
         With(helmet, [](ItemValues& v) { v.usability = 0x800; }), 0,
         [](T& test) {
             // The same bit 0x800 refuses the baseline class 2 in the second row; here it meets
             // class 6 with 0x200 set in the origin flags.
             test.member.identity.classCode = 6;
             test.member.classOriginFlags = 0x200;
         },
         9382, 9382},
        {"a slot of the wrong type", Typed(2), 0, nullptr, 9375, 9375},
        {"slot 10 takes nothing", helmet, 10, nullptr, 9375, 9375},
        {"slot 20 takes anything", Typed(99), 20, nullptr, -1, -1},
        {"slot 39 is no slot", helmet, 39, nullptr, 9374, 9374},
        {"a negative slot is no slot", helmet, -1, nullptr, 9374, 9374},
        {"a shield beside a two-handed weapon", Typed(12), 9, holding(35, Typed(16, Removable | TwoHanded)),
         9381, 9381},
        {"a two-handed weapon in the off hand", Typed(16, Removable | TwoHanded), 9, nullptr, 26342, 26342},
        {"a second bow", Typed(15), 36, holding(35, Typed(15)), 19748, 19748},
        {"a two-handed weapon beside an off-hand item", Typed(16, Removable | TwoHanded), 35,
         holding(9, Typed(12)), 9380, 9380},
        {"an item without abilities in a use slot", Typed(9), 15, nullptr, 9375, 9375},
        {"the header's use bit refuses an unidentified item, the move reads the ability",
         With(Typed(9, Removable | 0x100), [](ItemValues& v) { v.abilities = {Ability(3)}; }), 15, nullptr,
         17316, -1},
        {"the ability's use bit refuses in a move only",
         With(Typed(9), [](ItemValues& v) { v.abilities = {Ability(3, 0x01)}; }), 15, nullptr, -1, 17316},
        {"an emptied off hand of class 20", Typed(0), 9, [](T& test) { test.member.identity.classCode = 20; },
         61355, 61355, true},
        {"an item that refuses removal", helmet, 0, holding(0, Typed(1, Removable | RefusesRemoval)), -1,
         16304},
        {"an item fixed in its slot", helmet, 0, holding(0, Typed(1, 0)), -1, 25697},
        {"slot 1 during a battle", Typed(2), 1, [](T& test) { test.member.area->combatCountdown = 1; }, -1,
         62024},
        {"slot 34 blocks the quick slots", Typed(5), 11, holding(34, Typed(0)), -1, 61433},
        {"a creature that will not take its relic", Typed(0), 20,
         [](T& test) { std::snprintf(test.member.scriptName, sizeof test.member.scriptName, "keeper4"); }, -1,
         10220, false, "RELICD"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Items left by the row before would change the answer: a two-handed weapon in slot 35,
        // for example, refuses a shield in slot 9.
        for (auto& slot : member.itemSlots) {
            slot.reset();
        }
        // Scenes overwrite these fields, so they are put back for each row; a class 20 or a
        // running countdown left over would decide later rows.
        member.identity.classCode = 2;
        member.identity.race = 2;
        member.kitLow = 0;
        member.classOriginFlags = 0;
        member.scriptName[0] = '\0';
        TheArea().combatCountdown = 0;
        // Calling an empty std::function throws, and many rows have no scene.
        if (c.scene) {
            c.scene(*this);
        }
        const std::string name = c.carriedName;
        WriteItem(name, c.carried);
        std::unique_ptr<ItemInstance> carried = c.noItem ? nullptr : Item(name);
        // No row expects 0, so an allowed check has to write -1 itself to pass.
        std::int32_t text = 0;
        // The check comes first because an allowed move empties carried. The expected answer
        // follows from the text: the level row wants 0 with 9382 here, then 0 with 48811 from the
        // move.
        EXPECT_EQ(world.CanCreaturePlaceItem(member, c.slot, carried.get(), text), c.placeText == -1 ? 1 : 0);
        EXPECT_EQ(text, c.placeText);
        // Kept as a bare address, since an allowed move hands the item over to the slot; comparing
        // addresses shows that the very same object arrived, not a copy.
        const ItemInstance* before = carried.get();
        EXPECT_EQ(world.MoveItemToSlot(0, c.slot, carried, text, 1, 0), c.moveText == -1 ? 1 : 0);
        EXPECT_EQ(text, c.moveText);
        if (c.moveText == -1) {
            EXPECT_EQ(At(c.slot), before);
        } else {
            EXPECT_EQ(carried.get(), before) << "a refused move keeps the carried item";
        }
    }
}

TEST_F(ItemUsabilityTest, ASecondClassLetsATwoClassCreatureUseWhatItsFirstMayNot) {
    // Class 7 pairs classes 2 and 1 once it has left one of them.
    WriteItem("SWORD", With(Typed(16), [](ItemValues& v) { v.usability = 0x40000; }));
    const auto sword = Item("SWORD");
    std::int32_t text = 0;
    // Bit 0x40000 excludes class 1 by itself but not the paired class 7, so for a pair the refusal
    // has to come from looking at its single classes.
    EXPECT_EQ(World::IsClassExcluded(1, 0x40000, 0), 1);
    EXPECT_EQ(World::IsClassExcluded(7, 0x40000, 0), 0);
    // The flag decides whether the second class counts: with true, class 2 makes up for the
    // excluded class 1; with false, the same call is refused with 9382.
    EXPECT_EQ(world.CheckClassUsability(*sword, 7, 1, 2, true, text, 0), 1);
    EXPECT_EQ(text, -1);
    EXPECT_EQ(world.CheckClassUsability(*sword, 7, 1, 2, false, text, 0), 0);
    EXPECT_EQ(text, 9382);
    // For class 12 the bit 0x800 counts only together with the flag 0x400 in the last argument;
    // without it the same mask excludes nothing.
    EXPECT_EQ(World::IsClassExcluded(12, 0x800, 0x400), 1);
    EXPECT_EQ(World::IsClassExcluded(12, 0x800, 0), 0);
    // Even with every bit set in both masks, class 21 is not excluded here.
    EXPECT_EQ(World::IsClassExcluded(21, 0xFFFFFFFF, 0xFFFFFFFF), 0);
}

TEST_F(ItemUsabilityTest, TheMemberFormsNameThePartyOrderAndReadWithEitherClass) {
    WriteItem("HELM", Typed(1));
    const auto helm = Item("HELM");
    std::int32_t text = 0;
    EXPECT_EQ(world.CanMemberUseItem(0, helm.get(), text, 1), 1);
    EXPECT_EQ(text, -1);
    EXPECT_EQ(world.CanMemberUseItem(0, helm.get(), text, 0), 1);  // the drawing thread's read
    // Order 1 is already past the party's end, and -1 lies before its start; both give 9373,
    // whichever value the last argument has.
    EXPECT_EQ(world.CanMemberUseItem(1, helm.get(), text, 0), 0);
    EXPECT_EQ(text, 9373);
    EXPECT_EQ(world.CanMemberUseItem(-1, helm.get(), text, 1), 0);
    EXPECT_EQ(text, 9373);
    // No item at all counts as usable, so a caller cannot read 1 as proof that there is an item.
    EXPECT_EQ(world.CanMemberUseItem(0, nullptr, text, 1), 1);
    // The party order comes first and the slot second; with both 0 this is the table's first row
    // asked through the member form.
    EXPECT_EQ(world.CanMemberPlaceItem(0, 0, helm.get(), text), 1);
    EXPECT_EQ(world.CanMemberPlaceItem(3, 0, helm.get(), text), 0);
    EXPECT_EQ(text, 9373);
}

}  // namespace
}  // namespace wf::test
