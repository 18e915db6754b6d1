/*
 * Translates screen slots and screen pointers into fixed names through one table, SlotNames, which
 * both lookups scan from the front. One lookup starts from a slot number; the other starts from a
 * screen and asks the application which slot holds it. The table stores no screen pointers, so the
 * answer follows what the slots hold at the time of the call.
 */
#include "screens/screen_names.h"

#include <array>

#include "core/application.h"
#include "screens/area_map_screen.h"
#include "screens/launcher_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "screens/section_screen.h"
#include "screens/store_screen.h"
#include "screens/world_map_screen.h"

namespace wf {
namespace {

// One row of the table below. The names are string literals, so a pointer handed out stays valid
// for the whole run and is not the caller's to free.
struct SlotName {
    std::int32_t slot;
    const char* name;
};

// The slots of Application::GetScreenSlot; the start-up screen, the movie
// player and the game screen have no slot constant of their own.
constexpr std::array<SlotName, Application::ObjectSlotCount - Application::FirstScreenSlot> SlotNames{{
    {2, "startup"},
    {3, "movie"},
    {MainMenuScreen::ObjectSlot, "main-menu"},
    {CharacterRecordScreen::ObjectSlot, "character-record"},
    {CharacterCreationScreen::ObjectSlot, "character-creation"},
    {InventoryScreen::ObjectSlot, "inventory"},
    {JournalViewScreen::ObjectSlot, "journal"},
    {SavedGamesScreen::ObjectSlot, "saved-games"},
    {AreaMapScreen::ObjectSlot, "area-map"},
    {LauncherScreen::ObjectSlot, "options"},
    {SpellBookScreen::ObjectSlot, "spell-book"},
    {StoreScreen::ObjectSlot, "store"},
    {SyncValueScreen::ObjectSlot, "sync-wait"},
    {PartySlotScreen::ObjectSlot, "party-slot"},
    {16, "game"},
    {InnScreen::ObjectSlot, "inn"},
    {PartyArrangementScreen::ObjectSlot, "party-arrangement"},
    {HostJoinScreen::ObjectSlot, "host-or-join"},
    {WorldMapScreen::ObjectSlot, "world-map"},
    {SectionScreen::ObjectSlot, "section"},
    {AuxiliaryScreen::ObjectSlot, "auxiliary"},
}};

}  // namespace

const char* NameOfScreenSlot(std::int32_t slot) {
    for (const SlotName& entry : SlotNames) {
        if (entry.slot == slot) {
            return entry.name;
        }
    }
    return nullptr;
}

const char* NameOfScreen(const Application& app, const ScreenBase* screen) {
    if (screen == nullptr) {
        return "none";
    }
    for (const SlotName& entry : SlotNames) {
        // Screens are matched by address, not by type: a second object of a listed class that no
        // slot holds comes out as "other".
        const ScreenBase* held = app.GetScreenSlot(entry.slot);
        if (held != nullptr && held == screen) {
            return entry.name;
        }
    }
    return "other";
}

}  // namespace wf
