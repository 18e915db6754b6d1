/*
 * Builds a small playable world in memory and temporary files, and gives tests the means to drive
 * party screens as a player would. Set-up writes the resources first, refreshes the index, loads
 * the area and only then seats the two members in it. Clicks enter through the active screen and
 * may leave jobs for the tick thread, so the helpers for opening screens and pressing controls run
 * those jobs before they return. Click alone does not, and a test that uses it directly runs the
 * pass itself. The world must be stepped separately when a change depends on game time passing.
 */
#pragma once
// The party screens' fixture: a headless application with a party of two,
// Ann and Bob, standing in an area of their own, the screen bar's options,
// and the items the screens show.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/path_request.h"
#include "area/search_map.h"
#include "authoring/image_set_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "effects/effect.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "journal/sectioned_log.h"
#include "platform/critical_section.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "scripts/script_action.h"
#include "support/area_with_creatures.h"
#include "support/temp_folder.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"

namespace wf::test {
using namespace authoring;

inline constexpr std::uint32_t Removable = 0x4;
// The script action that makes an item for its performer.
inline constexpr std::int16_t CreateItemOpcode = 82;
// The screen bar's options (Screen::OpenableScreenSlots).
inline constexpr std::int32_t JournalOption = 2;
inline constexpr std::int32_t InventoryOption = 3;
inline constexpr std::int32_t RecordOption = 4;
inline constexpr std::int32_t AbilitiesOption = 5;
inline constexpr std::int32_t SpellBookOption = 6;

class PartyScreensTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        SetActiveResourceManager(&app.resourceManager);
        folder.Write("SHOWN", ResourceType::ImageSet, ShownCreatureImages());
        // The art is 40 by 24 cells of one kind, the same size that is given when the area is
        // loaded below.
        folder.Write("PARTYSR", ResourceType::SearchMap, BuildSearchBitmap(FilledSearchArt(40, 24, '.')));
        WriteItem("HELM", 1, 1, "IHELM");
        WriteItem("MAIL", 2, 1, "IMAIL");
        WriteItem("ARROWS", 5, 20, "IARROW");
        // Written out here because WriteItem makes items without abilities, and the potion needs
        // one to be usable.
        ItemValues potion;
        potion.type = 9;
        potion.flags = Removable;
        potion.iconName = "IPOTION";
        ItemAbilityValues drink;
        drink.type = 3;
        drink.maxCharges = 1;
        potion.abilities.push_back(drink);
        folder.Write("POTION", ResourceType::Itm, BuildItem(potion));
        SpellValues frost;
        frost.spellType = 1;
        frost.level = 2;
        folder.Write("FROST", ResourceType::Spl, BuildSpell(frost));
        // Makes the files written above findable. A test that writes further resources has to
        // refresh the index again before they are used.
        app.resourceManager.GetIndex().Refresh();
        World& world = *app.world;
        area = &LoadExploredArea(world, "PARTYSR", 40, 24);
        world.currentAreaSlot = 0;
        // The order of these calls fixes the slots: Ann gets 0 and Bob 1, so Bob is the next
        // member after Ann.
        ann = &SeatMember("Ann", {100, 100});
        bob = &SeatMember("Bob", {300, 100});
        app.activeScreen = app.gameScreen.get();
    }
    void TearDown() override {
        World& world = *app.world;
        // The mark is raised only while the areas are destroyed, and they go before the base
        // fixture takes down the application they belong to.
        world.deletingAreas = 1;
        for (auto& slot : world.areas) {
            slot.reset();
        }
        world.deletingAreas = 0;
        ScreensTest::TearDown();
    }

    void WriteItem(const std::string& name, std::uint16_t type, std::uint16_t maxStack,
                   const std::string& icon) {
        ItemValues values;
        values.type = type;
        values.flags = Removable;
        values.maxStack = maxStack;
        values.iconName = icon;
        folder.Write(name, ResourceType::Itm, BuildItem(values));
    }

    Creature& SeatMember(const std::string& name, platform::Point at) {
        World& world = *app.world;
        const std::int32_t id = PlaceShownCreature(*area, at, ResourceName("SHOWN"), SortedListKind);
        // The read is released at once; the lookup serves only to turn the id into a pointer,
        // which the fixture keeps for the whole test.
        AreaObject* object = nullptr;
        (void)world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        auto& creature = *dynamic_cast<Creature*>(object);
        creature.displayName = name;
        // The party size is also the next free slot. With one member seated, the next id goes to
        // index 1 of both lists and the size becomes 2. Both lists must agree, as the screens and
        // the world look members up by slot.
        const std::uint16_t slot = world.partySize;
        world.partyOrder[slot] = id;
        world.characterSlots[slot] = id;
        world.partySize = static_cast<std::uint16_t>(slot + 1);
        return creature;
    }

    // The second argument is the number of units in a stack, as in twelve arrows, or the charges
    // of a single item.
    static std::unique_ptr<ItemInstance> Item(const std::string& name, std::uint16_t charges = 1) {
        // Identified, so that no move stops to reveal it.
        return ItemInstance::ConstructFromValues(ResourceName(name), 0, charges, 0, 0, 1);
    }

    // One world tick through the tick thread's own pass (the messages it
    // posts run in it), then the screen jobs it left.
    void StepWorld() {
        app.tickNowRequested.store(1);
        ASSERT_TRUE(app.RunTickPass());
        RunTickThreadPass();
    }

    // What the tick thread does between two frames: the screens' jobs.
    void RunTickThreadPass() {
        // A job may queue another, so passes repeat until none is left. The limit of eight turns a
        // job that keeps queuing itself into a failed check instead of an endless loop.
        for (int pass = 0; pass < 8 && app.CountScreenJobs() != 0; ++pass) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
        EXPECT_EQ(app.CountScreenJobs(), 0u);
    }

    // The screen of the bar's option, opened from the game screen.
    template <typename T>
    T& OpenFromBar(std::int32_t option) {
        auto* active = dynamic_cast<Screen*>(app.activeScreen.Get());
        // Not an assertion, since those can only leave functions that return nothing and this one
        // returns a reference.
        EXPECT_NE(active, nullptr);
        active->OpenScreenByIndex(option);
        auto* screen = dynamic_cast<T*>(app.activeScreen.Get());
        EXPECT_NE(screen, nullptr) << "option " << option;
        RunTickThreadPass();
        return *screen;
    }

    // A press and release of a mouse button at the middle of the control,
    // as the window hands them to the active screen.
    void Click(const UiControl& control, std::int32_t button = 1) {
        const platform::Rect rect = control.GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        // Button 1 is the left one and 3 the right one, which the inventory takes as use. Jobs
        // that the click queues are still waiting on return.
        app.activeScreen.Get()->OnMouseButton(button, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(button, false, px, py, 1);
    }
    void Press(Screen& screen, std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        Click(*button);
        RunTickThreadPass();
    }
    ItemSlotControl& SlotControl(InventoryScreen& screen, std::uint32_t controlId) {
        auto* control =
            FindLayoutControl<ItemSlotControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        EXPECT_NE(control, nullptr) << controlId;
        return *control;
    }
    void ClickMemberSlot(InventoryScreen& screen, std::int16_t slot, std::int32_t button = 1) {
        // Slot numbers map straight to control ids: slot 18, the first of the pack, is the first
        // member slot's control plus 18.
        Click(SlotControl(screen, InventoryScreen::FirstMemberSlotControl + static_cast<std::uint32_t>(slot)),
              button);
        RunTickThreadPass();
    }
    std::string NameIn(Creature& creature, std::int16_t slot) {
        // An empty slot gives an empty string, so tests can compare names without checking for
        // null.
        const ItemInstance* item = creature.GetItem(slot);
        return item != nullptr ? item->resourceName.ToString() : std::string();
    }

    // Borrowed pointers, set during set-up and not to be used once the areas are torn down.
    Area* area = nullptr;
    Creature* ann = nullptr;
    Creature* bob = nullptr;
};

}  // namespace wf::test
