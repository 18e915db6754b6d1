// The program on the built sample, as a player meets it: every screen finds
// the panels it asks for in the sample (no plain panel stands in), the action
// bar finds every picture it names, and a new game started from the main
// menu shows the bar's tooltips on hover.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/path_request.h"
#include "area/search_map.h"
#include "area_build.h"
#include "area_layout.h"
#include "built_sample.h"
#include "maker_report.h"
#include "reference_book.h"
#include "sample_texts.h"
#include "source_lines.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_types.h"
#include "screens/action_bar.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"
#include "support/path_answers.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"
#include "ui/button_control.h"
#include "ui/cursor.h"
#include "ui/panel_layout.h"
#include "ui/ui_panel.h"

namespace wf::maker {
namespace {

// The application with the run loop's own frame step in reach.
class FrameApplication : public Application {
public:
    using Application::Application;
    using ApplicationBase::ClosePresentation;
    using ApplicationBase::OpenPresentation;
    using ApplicationBase::RunFrame;
};

ApplicationOptions SampleOptions() {
    ApplicationOptions options = test::HeadlessOptions();
    options.dataFolder = SharedSample().data;
    return options;
}

class SampleGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SharedSample().built) << SharedSample().errors;
        SetReportsToStandardError(false);
        ASSERT_TRUE(app.Init());
    }
    void TearDown() override {
        app.activeScreen = nullptr;
        if (presenting_) {
            app.ClosePresentation();
        }
        SetReportsToStandardError(true);
    }

    // The run loop's frame (its input, the screen's tick and the drawn
    // frame, which lets a newly shown area's clock go), then the tick
    // thread's pass; the path-search thread answers a walk between them.
    void Frame() {
        app.RunFrame();
        app.tickNowRequested.store(1);
        ASSERT_TRUE(app.RunTickPass());
        World& world = *app.world;
        for (std::int32_t slot = 0; slot < world.GetPartySize(); ++slot) {
            Creature* member = Member(slot);
            PathRequest* request = member != nullptr ? member->pendingPathRequest : nullptr;
            test::AwaitPathAnswer(world, request);
        }
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            Frame();
        }
        return done();
    }
    // The party member of the slot (the tick thread's reads count nothing).
    Creature* Member(std::int32_t slot) {
        World& world = *app.world;
        AreaObject* object = nullptr;
        const std::int32_t id = world.partyOrder[static_cast<std::size_t>(slot)].load();
        if (world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
            return nullptr;
        }
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return dynamic_cast<Creature*>(object);
    }
    // A click of the select button on the area at the point, as the window
    // hands it to the game screen.
    void ClickArea(platform::Point point) {
        Area* area = app.world->GetCurrentArea();
        ASSERT_NE(area, nullptr);
        const platform::Point screen = area->view.WorldToScreen(point.x, point.y);
        ASSERT_NE(screen, (platform::Point{-1, -1})) << "the point lies in the view";
        GameScreen& game = *app.gameScreen;
        app.lastMouseX.store(screen.x);
        app.lastMouseY.store(screen.y);
        game.OnMouseMove(screen.x, screen.y);
        game.OnMouseButton(1, true, screen.x, screen.y, 1);
        game.OnMouseButton(1, false, screen.x, screen.y, 1);
    }
    // The new game's party walks into the inn as the square's door sends it.
    void EnterTheInn() {
        StartNewGame();
        app.world->TravelAloneToArea(0, 0, 0, "AR0101", "FROMSQ");
        ASSERT_TRUE(FramesUntil([&] {
            Area* area = app.world->GetCurrentArea();
            return area != nullptr && area->name == ResourceName("AR0101") &&
                   app.activeScreen.Get() == static_cast<ScreenBase*>(app.gameScreen.get());
        })) << "the party stands in the inn";
        Frame();
    }

    // How many lines of the message area hold the words.
    std::size_t MessageLinesWith(std::string_view words) {
        std::size_t count = 0;
        for (const GameScreen::MessageLine& line : app.gameScreen->GetMessageLines()) {
            count += line.text.find(words) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // What the tick thread does between two frames: the screens' jobs.
    void RunTickThreadPass() {
        for (int pass = 0; pass < 16 && app.CountScreenJobs() != 0; ++pass) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }
    // A press and release at the middle of a button of the active screen's
    // own panel, as the window hands them over.
    void Press(std::uint32_t panelId, std::uint32_t controlId) {
        auto* screen = dynamic_cast<Screen*>(app.activeScreen.Get());
        ASSERT_NE(screen, nullptr);
        auto* button = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), panelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        screen->OnMouseButton(1, true, px, py, 1);
        screen->OnMouseButton(1, false, px, py, 1);
        RunTickThreadPass();
    }

    // From the main menu's New game, a party of the fighter of the sample
    // started in its first area, on the game screen.
    void StartNewGame() {
        ASSERT_TRUE(app.OpenPresentation());
        presenting_ = true;
        MainMenuScreen& menu = *app.mainMenuScreen;
        menu.startingUp = false;
        app.activeScreen = &menu;
        menu.OnActivate();
        Press(PanelledScreen::OwnPanelId, MainMenuScreen::NewGameControlId);
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(app);
        ASSERT_NE(creation, nullptr);
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(creation));
        RunTickThreadPass();
        const std::vector<ReadyMadeCharacter> characters = creation->GetCharacters();
        std::int32_t fighter = -1;
        for (std::size_t index = 0; index < characters.size(); ++index) {
            if (characters[index].resource == ResourceName("FIGHTER")) {
                fighter = static_cast<std::int32_t>(index);
            }
        }
        ASSERT_GE(fighter, 0) << "the sample's fighter is offered";
        // The list's own report of a click on its entry.
        creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId, CharacterCreationScreen::CharactersControlId,
                                      fighter);
        RunTickThreadPass();
        Press(PanelledScreen::OwnPanelId, CharacterCreationScreen::FinishControlId);
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
        ASSERT_EQ(app.world->GetPartySize(), 1);
        app.RunFrame();
        RunTickThreadPass();
    }

    FrameApplication app{SampleOptions()};
    test::ReportCatcher reports;
    bool presenting_ = false;
};

// Each screen the application made loads its own panels from the sample
// (the layout it asks for is the screen's own list): none is missing, none
// lacks a control the screen needs, so no plain panel stands in.
TEST_F(SampleGameTest, EveryScreenFindsAllItsPanelsInTheSample) {
    std::int32_t screensWithPanels = 0;
    for (std::int32_t slot = Application::FirstScreenSlot; slot < Application::ObjectSlotCount; ++slot) {
        Screen* screen = app.GetScreenSlot(slot);
        ASSERT_NE(screen, nullptr) << "slot " << slot;
        const PanelLayout* layout = nullptr;
        if (auto* panelled = dynamic_cast<PanelledScreen*>(screen); panelled != nullptr) {
            panelled->LoadPanels();
            layout = &panelled->GetPanelLayout();
        } else if (auto* game = dynamic_cast<GameScreen*>(screen); game != nullptr) {
            game->LoadPanels();
            layout = &game->GetPanelLayout();
        } else if (auto* map = dynamic_cast<AreaMapScreen*>(screen); map != nullptr) {
            map->LoadPanels();
            layout = &map->GetPanelLayout();
        }
        if (layout == nullptr) {
            continue;  // the start-up and movie screens draw no panels
        }
        ++screensWithPanels;
        SCOPED_TRACE("slot " + std::to_string(slot) + ", " + layout->resourceName);
        EXPECT_TRUE(app.resourceManager.GetIndex().Find(ResourceName(layout->resourceName), ResourceType::Chui).has_value())
            << "the sample has the screen's panels";
        for (const LayoutPanel& spec : layout->panels) {
            const UiPanel* panel = screen->GetPanelSet().FindPanel(spec.id);
            ASSERT_NE(panel, nullptr) << "panel " << spec.id;
            EXPECT_EQ(panel->FindControl(PanelBackdrop::BackdropId), nullptr)
                << "panel " << spec.id << " is the sample's, not one built in code";
        }
    }
    EXPECT_GE(screensWithPanels, 19);
    EXPECT_EQ(reports.CountMentioning("plain panels stand in"), 0u);
    for (const Report& report : reports.reports) {
        ADD_FAILURE() << report.expression << ": " << report.message;
    }
}

// The bar names the pictures of its formation buttons and formation choices
// from the formation numbers: each formation a slot can hold, and the two
// choices' pages, find their pictures in the sample.
TEST_F(SampleGameTest, TheActionBarFindsThePicturesOfEveryFormation) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = &game;
    game.LoadPanels();
    World& world = *app.world;
    ActionBar& bar = world.actionBar;
    std::int32_t named = 0;
    const auto expectIconsFound = [&](const char* what) {
        for (const ActionButton& button : bar.buttons) {
            const ResourceName icon = button.icon.GetSpriteRef().GetName();
            if (button.shown == 0 || icon.IsEmpty()) {
                continue;
            }
            ++named;
            EXPECT_TRUE(app.resourceManager.GetIndex().Find(icon, ResourceType::ImageSet).has_value())
                << what << ": " << icon.ToString();
        }
    };
    for (std::int16_t formation = -1; formation < 12; ++formation) {
        world.formationButtons.fill(formation);
        (void)bar.SetLayout(ActionBar::GroupLayout);
        expectIconsFound(("formation " + std::to_string(formation)).c_str());
    }
    (void)bar.SetLayout(ActionBar::SlotFormationMode);
    expectIconsFound("a slot's formation choice");
    (void)bar.SetLayout(ActionBar::CurrentFormationMode);
    expectIconsFound("the current formation's choice");
    EXPECT_EQ(named, 13 * 5 + 2 * 12) << "five formation slots a formation, twelve choices a page";
    EXPECT_EQ(reports.CountMentioning("missing"), 0u);
}

// A new game's bar, hovered as the window hands the pointer over: after the
// tooltip's delay the button's text shows, as the sample's texts give it.
TEST_F(SampleGameTest, HoveringABarButtonShowsItsTooltip) {
    StartNewGame();
    GameScreen& game = *app.gameScreen;
    UiPanel* barPanel = game.GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
    ASSERT_NE(barPanel, nullptr);
    struct Case {
        std::uint32_t button;
        const char* text;
    };
    // The fighter's layout: an order first, then its weapon slots.
    const Case cases[] = {{0, "Act: talk to, open or use what you click next"},
                          {1, "Weapon (right-click to choose another)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiControl* button = barPanel->FindControl(c.button);
        ASSERT_NE(button, nullptr);
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app.lastMouseX.store(px);
        app.lastMouseY.store(py);
        game.OnMouseMove(px, py);
        std::string shown;
        for (std::int32_t frame = 0; frame < 400 && shown.empty(); ++frame) {
            app.RunFrame();
            if (app.cursor->tooltipOwner == button) {
                shown = app.cursor->tooltip.lines[0] + app.cursor->tooltip.lines[1];
            }
        }
        EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
        // The pointer leaves the bar before the next button.
        app.lastMouseX.store(320);
        app.lastMouseY.store(100);
        game.OnMouseMove(320, 100);
        app.RunFrame();
    }
}

// The maker writes a creature's facing where the area's reader takes it:
// each creature of a layout comes out of the loaded area facing as its line
// says, whichever of the sixteen directions that is.
TEST_F(SampleGameTest, AnAreaCreatureFacesAsItsLayoutLineSays) {
    struct Placed {
        int column;
        int row;
        std::int16_t facing;
    };
    const Placed placed[] = {{0, 0, 0}, {2, 0, 5}, {4, 1, 12}, {1, 1, 15}};
    std::string text = "tiles\n  . wood\nmap\n  .....\n  .....\n";
    for (const Placed& creature : placed) {
        text += "creature C" + std::to_string(creature.column) + std::to_string(creature.row) + " at " +
                std::to_string(creature.column) + " " + std::to_string(creature.row) +
                " file INNKEEP facing " + std::to_string(creature.facing) + "\n";
    }
    MakerReport report;
    SampleTexts texts;
    ReferenceBook references;
    AreaLayout layout;
    const SourceFile source = SplitSourceText("areas/FACING.area", text, report);
    ASSERT_TRUE(ParseAreaLayout(source, "FACING", texts, references, layout, report)) << report.ErrorText();
    test::ResourceFolderBuilder folder;
    for (const MadeResource& made : BuildArea(layout)) {
        folder.Write(made.name, made.type, made.bytes);
    }
    app.resourceManager.AddFolder(folder.Path(), 0);
    app.resourceManager.GetIndex().Refresh();
    World& world = *app.world;
    Area* area = world.LoadArea("FACING", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    area->UpdateObjectLists();
    std::size_t found = 0;
    for (const ObjectIdList& list : area->objects) {
        for (const std::int32_t id : list.ToVector()) {
            ObjectReadAccess access(&world.objectTable, id);
            const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
            if (creature == nullptr) {
                continue;
            }
            for (const Placed& expected : placed) {
                if (creature->position.x / 64 == expected.column && creature->position.y / 64 == expected.row) {
                    ++found;
                    EXPECT_EQ(creature->facing, expected.facing)
                        << "the creature at " << expected.column << "," << expected.row;
                }
            }
        }
    }
    EXPECT_EQ(found, std::size(placed));
}

// The inn's counter is a tile no walker crosses: a walk clicked on it ends
// on the free floor nearest the click, beside the counter, never on it.
TEST_F(SampleGameTest, AWalkClickedOnTheInnsCounterEndsBesideIt) {
    EnterTheInn();
    Area& inn = *app.world->GetCurrentArea();
    // The counter's middle (column 4 of row 2 of the inn's layout).
    const platform::Point counter{4 * 64 + 32, 2 * 64 + 32};
    const auto blocked = [&](platform::Point point) {
        return inn.searchMap.CellCost(CellPoint{point.x / SearchCellWidth, point.y / SearchCellHeight},
                                      Area::TravelCostTable, nullptr, 0) == Impassable;
    };
    ASSERT_TRUE(blocked(counter)) << "the sample's counter blocks walking";
    Creature* bran = Member(0);
    ASSERT_NE(bran, nullptr);
    const platform::Point start = bran->position;
    ClickArea(counter);
    ASSERT_TRUE(FramesUntil([&] {
        return bran->position != start && bran->movementState == MovementState::Standing &&
               bran->pendingPathRequest == nullptr;
    })) << "Bran walked and stopped";
    EXPECT_FALSE(blocked(bran->position)) << "Bran stands at " << bran->position.x << "," << bran->position.y;
    // Beside the counter: within a tile of its edge, on the side he came from.
    EXPECT_LE(std::abs(bran->position.x - counter.x), 3 * 64) << bran->position.x;
    EXPECT_LE(std::abs(bran->position.y - counter.y), 64 + 32) << bran->position.y;
}

// A new game begins on the first day at the hour the sample's game file
// names (eight in the morning), so the square opens by daylight.
TEST_F(SampleGameTest, ANewGameBeginsAtTheHourOfTheGameFile) {
    StartNewGame();
    const GameClock& clock = app.world->clock;
    EXPECT_EQ(clock.GetDay(), 1u) << clock.time;
    EXPECT_EQ(clock.GetHour(), 8u) << clock.time;
}

// Marta calls out once as the party comes into her sight, and a party
// walking past her does not stop for it.
TEST_F(SampleGameTest, MartaCallsOutOnceWhenThePartyComesNear) {
    EnterTheInn();
    constexpr std::string_view greeting = "Welcome, travellers! Come to the bar";
    ASSERT_TRUE(FramesUntil([&] { return MessageLinesWith(greeting) != 0; })) << "Marta calls out";
    EXPECT_FALSE(app.gameScreen->conversationActive.load()) << "her call is a line, not a conversation";
    Creature* bran = Member(0);
    ASSERT_NE(bran, nullptr);
    const platform::Point start = bran->position;
    const platform::Point goal{6 * 64 + 32, 3 * 64 + 32};
    ClickArea(goal);
    ASSERT_TRUE(FramesUntil([&] {
        return bran->position != start && bran->movementState == MovementState::Standing &&
               bran->pendingPathRequest == nullptr;
    })) << "Bran walked on";
    EXPECT_LE(std::abs(bran->position.x - goal.x), 32) << "to where he was sent, " << bran->position.x;
    EXPECT_LE(std::abs(bran->position.y - goal.y), 32) << bran->position.y;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
    }
    EXPECT_EQ(MessageLinesWith(greeting), 1u) << "she calls once";
}

// A conversation stops the game while it runs, but shows no pause mark (its
// own panel shows that the game waits); a pause the player asks for shows
// its mark, before and after.
TEST_F(SampleGameTest, AConversationShowsNoPauseMarkButAPlayersPauseDoes) {
    EnterTheInn();
    GameScreen& game = *app.gameScreen;
    const auto pressSpace = [&] {
        game.OnKey(' ', true);
        game.OnKey(' ', false);
        Frame();
    };
    pressSpace();
    EXPECT_EQ(game.GetStatusMark(), GameScreen::StatusMark::Paused);
    EXPECT_EQ(game.GetStatusMarkText(), "Game paused");
    pressSpace();
    EXPECT_EQ(game.GetStatusMark(), GameScreen::StatusMark::None);

    // Marta stands behind her counter (column 3 of row 1); a click on her
    // talks to her.
    ClickArea({3 * 64 + 32, 1 * 64 + 10});
    ASSERT_TRUE(FramesUntil([&] { return game.conversationActive.load(); })) << "the conversation opened";
    Frame();
    EXPECT_NE(game.pauseByte, 0) << "the conversation stops the game";
    EXPECT_EQ(game.GetStatusMark(), GameScreen::StatusMark::None);
    EXPECT_EQ(game.GetStatusMarkText(), "");
}

}  // namespace
}  // namespace wf::maker
