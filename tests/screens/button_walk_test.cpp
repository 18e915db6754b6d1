// A walk over the buttons that open screens: the main menu's, the screen
// bar's and each screen's own. Every button, clicked at its place, opens
// its screen, and that screen has a way back (clicked at its place too)
// to the screen the walk came from. One row a button: a screen that comes
// with buttons of its own adds its rows here.
#include <cstdint>
#include <string>

#include "authoring/font_file_writer.h"
#include "core/application.h"
#include "screen_test_support.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "screens/inventory_screen.h"
#include "screens/journal_view_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/options_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/spell_book_screen.h"
#include "ui/button_control.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::int32_t MainMenu = MainMenuScreen::ObjectSlot;
constexpr std::int32_t Game = 16;
constexpr std::uint32_t Own = PanelledScreen::OwnPanelId;
constexpr std::uint32_t Bar = GameScreen::ScreenBarPanelId;
constexpr std::uint32_t Back = PanelledScreen::BackControlId;
// A target that is the game itself: its screen bar is every way on and back.
constexpr std::uint32_t NoBackButton = 0xFFFFFFFFu;

struct WalkRow {
    const char* what;
    // The screen the button is on, and the button.
    std::int32_t fromSlot;
    std::uint32_t panelId;
    std::uint32_t controlId;
    // The screen it opens, and that screen's way back.
    std::int32_t opensSlot;
    std::uint32_t backPanelId;
    std::uint32_t backControlId;
    // The button shows only in a session (the bar's line-up).
    bool inSession = false;
};

// The main menu's New game and creation's Start the game need the data's
// characters, which this fixture does not have: the creation screen's own
// tests and the sample's play-through start the game.
const WalkRow WalkRows[] = {
    {"main menu: load", MainMenu, Own, MainMenuScreen::LoadControlId, SavedGamesScreen::ObjectSlot, Own,
     Back},
    {"main menu: host or join", MainMenu, Own, MainMenuScreen::HostOrJoinControlId,
     HostJoinScreen::ObjectSlot, Own, Back},
    {"host or join: arrange the party", HostJoinScreen::ObjectSlot, Own, HostJoinScreen::ArrangeControlId,
     PartyArrangementScreen::ObjectSlot, Own, Back, true},
    {"screen bar: the game", Game, Bar, 0, Game, Bar, NoBackButton},
    {"screen bar: area map", Game, Bar, 1, AreaMapScreen::ObjectSlot, AreaMapScreen::NoteBarPanelId,
     AreaMapScreen::BackControlId},
    {"screen bar: journal", Game, Bar, 2, JournalViewScreen::ObjectSlot, Own, Back},
    {"screen bar: inventory", Game, Bar, 3, InventoryScreen::ObjectSlot, Own, Back},
    {"screen bar: record", Game, Bar, 4, CharacterRecordScreen::ObjectSlot, Own, Back},
    {"screen bar: party slot", Game, Bar, 5, PartySlotScreen::ObjectSlot, Own, Back},
    {"screen bar: spell book", Game, Bar, 6, SpellBookScreen::ObjectSlot, Own, Back},
    {"screen bar: options", Game, Bar, 7, OptionsScreen::ObjectSlot, Own, Back},
    {"screen bar: line-up", Game, Bar, Screen::ScreenBarSessionControl, PartyArrangementScreen::ObjectSlot,
     Own, Back, true},
};

class ButtonWalkTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The data has the interface's font and nothing else: every panel is
        // built in code, as a player without the data's panels sees it.
        folder.Write("NORMAL", ResourceType::Font, BuildTestFont());
        app.resourceManager.GetIndex().Refresh();
    }
    void TearDown() override {
        app.isMultiplayer.store(0);
        ScreensTest::TearDown();
    }

    void RunTickThreadPass() {
        while (app.CountScreenJobs() != 0) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // Clicks the control at the middle of its place on the active screen;
    // false when the active screen has no such button.
    bool ClickAtItsPlace(std::uint32_t panelId, std::uint32_t controlId) {
        auto* active = dynamic_cast<Screen*>(app.activeScreen.Get());
        if (active == nullptr) {
            return false;
        }
        auto* button = FindLayoutControl<ButtonControl>(active->GetPanelSet(), panelId, controlId);
        const UiPanel* panel = active->GetPanelSet().FindPanel(panelId);
        if (button == nullptr || panel == nullptr || panel->visible == 0 || !button->IsShown()) {
            return false;
        }
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        active->OnMouseButton(1, true, px, py, 1);
        active->OnMouseButton(1, false, px, py, 1);
        RunTickThreadPass();
        return true;
    }

    void Show(std::int32_t slot) {
        Screen* screen = app.GetScreenSlot(slot);
        ASSERT_NE(screen, nullptr);
        if (auto* menu = dynamic_cast<MainMenuScreen*>(screen)) {
            menu->startingUp = false;
        }
        app.activeScreen = screen;
        screen->OnActivate();
        RunTickThreadPass();
    }
};

TEST_F(ButtonWalkTest, EveryButtonOpensAScreenWithAWayBack) {
    for (const WalkRow& row : WalkRows) {
        SCOPED_TRACE(row.what);
        app.isMultiplayer.store(row.inSession ? 1 : 0);
        Show(row.fromSlot);
        Screen* from = app.GetScreenSlot(row.fromSlot);
        Screen* opens = app.GetScreenSlot(row.opensSlot);
        ASSERT_NE(opens, nullptr);
        ASSERT_TRUE(ClickAtItsPlace(row.panelId, row.controlId)) << "the button is there to click";
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(opens)) << "it opened its screen";
        if (row.backControlId == NoBackButton) {
            EXPECT_EQ(row.opensSlot, Game) << "only the game needs no back button";
            continue;
        }
        ASSERT_TRUE(ClickAtItsPlace(row.backPanelId, row.backControlId)) << "the way back is there to click";
        EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(from)) << "and leads back";
    }
}

TEST_F(ButtonWalkTest, TheLineUpButtonIsOnlyForASession) {
    app.isMultiplayer.store(0);
    Show(Game);
    (void)ClickAtItsPlace(Bar, Screen::ScreenBarSessionControl);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

}  // namespace
}  // namespace wf::test
