// The item slots: the finders with every flag combination their callers
// pass, counting, taking, filling and the selected slot.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/item_spell_writer.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

// Items made here fill four known slots of the fixture's creature, and the tests then search,
// count, take, detach and select them, with expected slots and amounts that follow from that
// layout. Stack sizes come from item resources, so the fixture writes and indexes those and
// activates the manager before it makes the first item. googletest builds a new fixture for each
// test, so emptied slots do not affect the next one. The identity test uses a creature of its own.
std::unique_ptr<ItemInstance> Item(const char* name, std::uint16_t amount, std::uint32_t flags = 0) {
    return ItemInstance::ConstructFromValues(ResourceName(name), 0, amount, 0, 0, flags);
}

class CreatureInventoryTest : public ::testing::Test {
protected:
    CreatureInventoryTest() {
        SetReportsToStandardError(false);
        // Keys and arrows stack; rings do not.
        ResourceFactory::Install(manager);
        ItemValues stackable;
        stackable.maxStack = 40;
        folder.Write("KEY01", ResourceType::Itm, BuildItem(stackable));
        folder.Write("ARROW", ResourceType::Itm, BuildItem(stackable));
        manager.AddFolder(folder.Path(), 0);
        // The index is refreshed once the files exist and the folder has been added, and before
        // the manager becomes the active one.
        manager.GetIndex().Refresh();
        SetActiveResourceManager(&manager);
        // A single unidentified key in an equipment slot, a stack of keys in
        // a quick slot, an identified single key on general, a stack of
        // identified arrows.
        EXPECT_EQ(creature.AddToSlot(Item("KEY01", 0), 2), nullptr);
        EXPECT_EQ(creature.AddToSlot(Item("KEY01", 5), 12), nullptr);
        // The lower-case name is deliberate input: searches for KEY01 must find this item too. The
        // last argument, 1, marks it as identified.
        EXPECT_EQ(creature.AddToSlot(Item("key01", 1, 1), 20), nullptr);
        EXPECT_EQ(creature.AddToSlot(Item("ARROW", 30, 1), 36), nullptr);
    }
    ~CreatureInventoryTest() override {
        // This body runs before the members are destroyed, so the global pointer is cleared while
        // the manager still exists.
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }

    ResourceFolderBuilder folder;
    ResourceManager manager;
    Creature creature;
};

TEST_F(CreatureInventoryTest, FindersAnswerEachCallersFlags) {
    struct Case {
        const char* name;
        std::int32_t skip;
        std::int32_t anyAmount;
        std::int32_t identifiedOnly;
        std::int16_t slot;
    };
    // Without anyAmount a stack does not match, and skip counts matches after that filter.
    // Skipping one KEY01 therefore gives slot 20, passing over the five in slot 12, while with
    // anyAmount it gives slot 12. A negative skip acts like 0, and an empty name finds nothing.
    const std::vector<Case> findItem = {
        {"KEY01", 0, 0, 0, 2},  {"KEY01", 1, 0, 0, 20}, {"KEY01", 2, 0, 0, -1}, {"KEY01", 0, 1, 0, 2},
        {"KEY01", 1, 1, 0, 12}, {"KEY01", 0, 1, 1, 20}, {"ARROW", 0, 0, 0, -1}, {"ARROW", 0, 1, 0, 36},
        {"ARROW", 0, 1, 1, 36}, {"NONE", 0, 0, 0, -1},  {"", 0, 1, 0, -1},      {"KEY01", -3, 0, 0, 2},
    };
    for (const Case& test : findItem) {
        EXPECT_EQ(creature.FindItem(ResourceName(test.name), test.skip, test.anyAmount, test.identifiedOnly),
                  test.slot)
            << test.name << " " << test.skip << test.anyAmount << test.identifiedOnly;
    }
    // The anyAmount column is not passed to this finder. Skipping two keys reaches slot 20, which
    // shows that the stack in slot 12 counts as one match.
    const std::vector<Case> anyCount = {
        {"KEY01", 0, 1, 0, 2},  {"KEY01", 0, 1, 1, 20}, {"ARROW", 0, 1, 0, 36},
        {"ARROW", 0, 1, 1, 36}, {"KEY01", 2, 1, 0, 20}, {"NONE", 0, 1, 0, -1},
    };
    for (const Case& test : anyCount) {
        EXPECT_EQ(creature.FindItemAnyCount(ResourceName(test.name), test.skip, test.identifiedOnly),
                  test.slot)
            << test.name << " " << test.skip << test.identifiedOnly;
    }
    // Units are added up, and an item with amount 0 counts as one: 1 in slot 2, 5 in slot 12 and 1
    // in slot 20 make 7.
    EXPECT_EQ(creature.CountItemByName(ResourceName("KEY01")), 7);
    EXPECT_EQ(creature.CountItemByName(ResourceName("NONE")), 0);
}

TEST_F(CreatureInventoryTest, AmountsAreTakenFromStacksAndEmptySlotsFreed) {
    EXPECT_EQ(creature.RemoveItemAmount(ResourceName("KEY01"), 2, 12), 2);
    EXPECT_EQ(creature.GetItem(12)->charges[0], 3);
    // The result is what was really removed: 5 - 2 leaves 3, so the huge request yields 3 and the
    // slot becomes empty.
    EXPECT_EQ(creature.RemoveItemAmount(ResourceName("KEY01"), 0x7FFFFFFF, 12), 3);
    EXPECT_EQ(creature.GetItem(12), nullptr);
    EXPECT_EQ(creature.RemoveItemAmount(ResourceName("KEY01"), 1, 12), 0) << "empty slot";
    EXPECT_EQ(creature.RemoveItemAmount(ResourceName("ARROW"), 1, 2), 0) << "another item";
    EXPECT_EQ(creature.RemoveItemAmount(ResourceName("KEY01"), 1, 39), 0) << "no such slot";
    // NoSlot searches the whole inventory. Slot 12 is already empty, so five requested units yield
    // two.
    EXPECT_EQ(creature.TakeItemUnits(ResourceName("KEY01"), 5, NoSlot), 2) << "the two single keys";
    EXPECT_EQ(creature.FindItemAnyCount(ResourceName("KEY01"), 0, 0), NoSlot);
    // The result is 1 although ten units leave the stack, so it must not be read as the number of
    // units taken.
    EXPECT_EQ(creature.TakeItemByName(ResourceName("ARROW"), 10, 0), 1);
    EXPECT_EQ(creature.GetItem(36)->charges[0], 20);
    EXPECT_EQ(creature.TakeItemByName(ResourceName("NONE"), 1, 0), 0);
}

// A refused item comes back to the caller, so the same ring can be offered to one slot after
// another until slot 38, the last valid one, accepts it.
TEST_F(CreatureInventoryTest, FullOrUnknownSlotsHandTheItemBack) {
    std::unique_ptr<ItemInstance> back = creature.AddToSlot(Item("RING", 0), 2);
    ASSERT_NE(back, nullptr) << "full";
    back = creature.AddToSlot(std::move(back), 39);
    ASSERT_NE(back, nullptr) << "outside 0..38";
    back = creature.AddToSlot(std::move(back), -1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(creature.AddToSlot(std::move(back), 38), nullptr);
    // Detaching passes ownership to the caller. The temporary pointer destroys the ring at the end
    // of this statement, and the slot is empty for the next call.
    EXPECT_EQ(creature.DetachItem(38)->resourceName.ToString(), "RING");
    EXPECT_EQ(creature.DetachItem(38), nullptr);
    EXPECT_EQ(creature.DetachItem(40), nullptr);
}

TEST_F(CreatureInventoryTest, SelectedWeaponFallsBackToTheDefaultSlot) {
    creature.SelectWeapon(36, 2, 0, 1);
    EXPECT_EQ(creature.selectedSlot, 36);
    EXPECT_EQ(creature.selectedAbility, 2);
    EXPECT_EQ(creature.GetAbilityItem(), creature.GetItem(36));
    creature.SelectWeapon(30, 1, 0, 0);
    EXPECT_EQ(creature.selectedSlot, DefaultWeaponSlot) << "empty slot";
    // Slot 36 is selected again so that the detach below removes the selected item.
    creature.SelectWeapon(36, 0, 0, 0);
    (void)creature.DetachItem(36);
    EXPECT_EQ(creature.selectedSlot, DefaultWeaponSlot) << "the selected item went";
    // The fixture puts nothing in the default slot, so the fallback leaves no ability item.
    EXPECT_EQ(creature.GetAbilityItem(), nullptr);
}

TEST_F(CreatureInventoryTest, NamesFromScriptsAreCheckedFirst) {
    EXPECT_EQ(creature.FindItem(std::string_view("key01"), 0, 0, 0), 2);
    EXPECT_EQ(creature.FindItemAnyCount(std::string_view("ARROW"), 0, 0), 36);
    // A name with a separator is refused as a whole, not cut down to its valid part: KEY01 does
    // lie in slot 2, yet nothing is found.
    EXPECT_EQ(creature.FindItem(std::string_view("../KEY01"), 0, 1, 0), NoSlot);
    EXPECT_EQ(creature.FindItemAnyCount(std::string_view("KEY01\\x"), 0, 0), NoSlot);
    EXPECT_EQ(creature.TakeItemByName(std::string_view("a/b"), 1, 0), 0);
    EXPECT_EQ(creature.TakeItemByName(std::string_view("ARROW"), 5, 0), 1);
    EXPECT_EQ(creature.CountItemByName(ResourceName("ARROW")), 25);
}

TEST(CreatureIdentityTest, IdentitiesAreCopiedByTheFlagsAndTheIdStays) {
    Creature creature;
    creature.id = 77;
    creature.identity.objectId = 77;
    ObjectSpecifier enemy;
    enemy.allegiance = 255;
    enemy.general = 4;
    enemy.objectId = 5;
    // With these flags the current and the restore identity take the new values and the base does
    // not. The object id stays 77, although the specifier carries 5.
    creature.SetIdentity(enemy, 0, 1);
    EXPECT_EQ(creature.identity.allegiance, 255);
    EXPECT_EQ(creature.identity.objectId, 77);
    EXPECT_EQ(creature.restoreIdentity.allegiance, 255);
    EXPECT_NE(creature.baseIdentity.allegiance, 255);
    // Differs from the 4 in the restore identity, so the next two calls show which way the general
    // is copied.
    creature.baseIdentity.general = 9;
    // Copies the restore identity into the base, except for the general.
    creature.RestoreIdentity();
    EXPECT_EQ(creature.baseIdentity.allegiance, 255);
    EXPECT_EQ(creature.baseIdentity.general, 9) << "the base keeps its general";
    // Works the other way round: the base's 9 replaces the 4 in both the current and the restore
    // identity.
    creature.RestoreGeneral();
    EXPECT_EQ(creature.identity.general, 9);
    EXPECT_EQ(creature.restoreIdentity.general, 9);
    creature.AddAction(17, 3, 0, 0, -1, 0, "hello");
    ASSERT_EQ(creature.queuedActions.size(), 1u);
    EXPECT_EQ(creature.queuedActions[0].text, "hello");
}

}  // namespace
}  // namespace wf::test
