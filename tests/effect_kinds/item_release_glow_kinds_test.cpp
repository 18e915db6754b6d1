// The item release kind (136) and the casting glow kind (140).
#include <gtest/gtest.h>

#include <string>

#include "authoring/item_spell_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "items/item_instance.h"
#include "life_kinds_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace C = EffectKindConstants::CopyAndLaterKinds;
constexpr std::uint32_t T1 = EffectTiming::Held;

// Supplies two item files that differ in the release flag, so that a test can tell a moved item
// from one that must stay. The constructor runs anew for each test, before its body.
class ItemReleaseTest : public LifeKindsTest {
protected:
    ItemReleaseTest() {
        ItemValues released;
        released.flags = C::ReleasedItemFlag;
        Write("CURSED", ResourceType::Itm, BuildItem(released));
        Write("PLAIN", ResourceType::Itm, BuildItem(ItemValues{}));
    }
    // Places an item straight into the slot without any inventory rules. What the slot held before
    // is destroyed by the assignment.
    static void Put(Creature& creature, std::int16_t slot, const char* name) {
        creature.itemSlots[static_cast<std::size_t>(slot)] =
            ItemInstance::ConstructFromValues(ResourceName(name), 0, 1, 0, 0, 0);
    }
    // False for an empty slot as well as for another item, so it can be asked about any slot
    // without checking first.
    static bool Holds(const Creature& creature, std::int16_t slot, const char* name) {
        const ItemInstance* item = creature.GetItem(slot);
        return item != nullptr && item->resourceName == ResourceName(name);
    }
};

// ---- Where the released items go: the slots before, the slots after.
struct ReleaseCase {
    // One row of the release table: who holds the flagged item, whether the pack is filled, and
    // the slots it leaves and reaches.
    const char* name;
    bool partyMember;
    bool packFull;
    std::int16_t releasedFrom;
    std::int16_t releasedTo;  // -1: the ground
};

class ReleaseTable : public ItemReleaseTest, public ::testing::WithParamInterface<ReleaseCase> {};

// A party member's item goes to the first free slot counting up from 18, another creature's to the
// first free one counting down from 34. With slots 18 to 34 filled, the member has no place left
// and drops the item, while the other creature's search goes on below and ends at 17.
TEST_P(ReleaseTable, MovesTheFlaggedItem) {
    const ReleaseCase& c = GetParam();
    Creature& target = c.partyMember ? SeatMember({160, 120}) : Living(10, 20);
    Put(target, c.releasedFrom, "CURSED");
    Put(target, 3, "PLAIN");
    if (c.packFull) {
        // The end is inclusive: slot 34 is filled too, otherwise the other creature would put the
        // item there and not reach 17.
        for (std::int16_t slot = 18; slot <= 34; ++slot) {
            Put(target, slot, "PLAIN");
        }
    }
    // Effects of opcodes 283 and 136 run in the same pass. Both must be gone afterwards, and
    // together they leave one recorded entry of kind 55.
    Give(target, EffectBodyBuilder(283).Timing(T1).Make());
    Give(target, EffectBodyBuilder(136).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.GetItem(c.releasedFrom), nullptr);
    // For the ground there is no slot to look at; the emptied slot checked above shows that the
    // item has left the creature.
    if (c.releasedTo >= 0) {
        EXPECT_TRUE(Holds(target, c.releasedTo, "CURSED"));
    }
    EXPECT_TRUE(Holds(target, 3, "PLAIN")) << "an item without the flag stays";
    EXPECT_EQ(CountEffects(target, 136) + CountEffects(target, 283), 0U);
    EXPECT_EQ(recorder.CountKind(55), 1U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReleaseTable, ::testing::Values(
    ReleaseCase{"MemberIntoThePackFromItsStart", true, false, 2, 18},
    ReleaseCase{"MemberWithAFullPackDropsIt", true, true, 2, -1},
    ReleaseCase{"OtherCreatureFromTheLastSlotDown", false, false, 2, 34},
    ReleaseCase{"OtherCreatureWithAFullPackBelow", false, true, 5, 17}
), [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ItemReleaseTest, ReleasedItemsAreMovedOnceAndThoseInThePackStay) {
    Creature& member = SeatMember({160, 120});
    for (std::int16_t slot = 18; slot < 34; ++slot) {
        Put(member, slot, "PLAIN");
    }
    // Replaces the plain item put there by the loop, so the flagged one already lies in the pack
    // when the effect runs.
    Put(member, 20, "CURSED");
    Creature& other = Living(10, 20, {200, 120});
    Put(other, 1, "CURSED");
    Put(other, 4, "CURSED");
    Give(member, EffectBodyBuilder(136).Timing(T1).Make());
    Give(other, EffectBodyBuilder(136).Timing(T1).Make());
    RunEffectPass(member, false);
    RunEffectPass(other, false);
    EXPECT_TRUE(Holds(member, 20, "CURSED")) << "not dropped from a full pack";
    // The two items from slots 1 and 4 fill 34 and then 33. An item that has just been moved must
    // not be taken up again in the same run, or it would wander on from its new slot.
    EXPECT_TRUE(Holds(other, 34, "CURSED"));
    EXPECT_TRUE(Holds(other, 33, "CURSED"));
}

TEST_F(ItemReleaseTest, ReleasedWeaponLeavesTheEmptySelection) {
    Creature& target = SeatMember({160, 120});
    // The flagged weapon is also the selected one. Once its slot is empty the selection must fall
    // back to the default weapon slot and not keep pointing at 35.
    Put(target, 35, "CURSED");
    target.selectedSlot = 35;
    target.selectedAbility = 0;
    Give(target, EffectBodyBuilder(136).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(target.GetItem(35), nullptr);
    EXPECT_EQ(target.selectedSlot, DefaultWeaponSlot);
}

// ---- The casting glow: a projectile by param2 9..16 over a placed creature.
TEST_F(LifeKindsTest, CastingGlowByModeAndArea) {
    // This creature is not placed in an area, so no glow can be shown. The effect stays listed,
    // unlike those on the placed creature below.
    Creature& nowhere = SeatNowhere();
    Give(nowhere, EffectBodyBuilder(140).Param2(9).Timing(T1).Make());
    RunEffectPass(nowhere, false);
    EXPECT_EQ(CountEffects(nowhere, 140), 1U);

    Creature& target = Living(10, 20);
    // The values 9 and 16 are the two ends of the accepted range and 17 lies just past it. All
    // three effects leave the list, but only the first two record a projectile.
    Give(target, EffectBodyBuilder(140).Param2(9).Timing(T1).Make());
    Give(target, EffectBodyBuilder(140).Param2(16).Timing(T1).Make());
    Give(target, EffectBodyBuilder(140).Param2(17).Timing(T1).Make());
    RunEffectPass(target, false);
    EXPECT_EQ(CountEffects(target, 140), 0U);
    EXPECT_EQ(recorder.CountKind(26), 2U) << "a mode outside 9..16 shows no glow";
}

}  // namespace
}  // namespace wf::test
