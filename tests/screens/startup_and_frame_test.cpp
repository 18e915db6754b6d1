// The screens in the order a player meets them (start-up, main menu, a new
// game, character creation, the game screen) over a small area, and a frame
// of the game screen drawn into a memory surface.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "area/area.h"
#include "authoring/creature_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/world.h"
#include "creatures/creature_animation.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "platform/critical_section.h"
#include "saved_games/world_saved_game_support.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/startup_screen.h"
#include "support/area_with_creatures.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr Colour PlainPanelColour = 0x303030u;
constexpr Colour Sentinel = 0x00FF00u;

class StartupAndFrameTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        folder.Write("SCREENSR", ResourceType::SearchMap, BuildSearchBitmap(FilledSearchArt(40, 32, '.')));
        // The starting image of a new game: the world as it stands, without a party.
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(app.world->WriteGameData(image, 0));
        folder.Write(saved_game::StartingImageName, ResourceType::Game, image);
        // One ready-made character to make.
        SetActiveResourceManager(&app.resourceManager);
        CreatureAnimationRow row;
        row.imageSet = "SHOWN";
        folder.Write(CreatureAnimationTableName, ResourceType::TextTable, WriteCreatureAnimationTable({row}));
        CreatureFileSpec hero;
        hero.name = "Bran";
        folder.Write("FIGHTER", ResourceType::Cre, WriteCreatureFile(hero));
        app.resourceManager.GetIndex().Refresh();
    }

    // The tick thread's passes between two frames: the screens' jobs.
    void RunScreenJobs() {
        for (int pass = 0; pass < 8 && app.CountScreenJobs() != 0; ++pass) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // A press and release of the left button at the middle of the control,
    // as the window delivers them to the active screen.
    void Click(const UiControl& control) {
        const platform::Rect rect = control.GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app.lastMouseX = px;
        app.lastMouseY = py;
        ScreenBase* screen = app.activeScreen.Get();
        ASSERT_NE(screen, nullptr);
        screen->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    }
    ButtonControl& OwnButton(Screen& screen, std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        EXPECT_NE(button, nullptr);
        return *button;
    }
    Area& LoadSmallArea() {
        Area& area = LoadExploredArea(*app.world, "SCREENSR", 40, 32);
        app.world->SetCurrentArea(0);
        return area;
    }
};

TEST_F(StartupAndFrameTest, TheScreensStartInOrder) {
    // What the run loop does before its first frame.
    app.activeScreen = app.startScreen;
    app.startScreen->OnActivate();
    app.OnRunStarted();
    MainMenuScreen& menu = *app.mainMenuScreen;
    ASSERT_EQ(app.activeScreen.Get(), &menu);
    EXPECT_FALSE(menu.startingUp);
    EXPECT_EQ(menu.GetReturnScreen(), app.startupScreen.get());

    // The menu offers its four choices.
    for (const std::uint32_t id : {MainMenuScreen::NewGameControlId, MainMenuScreen::LoadControlId,
                                   MainMenuScreen::HostOrJoinControlId, MainMenuScreen::QuitControlId}) {
        EXPECT_NE(FindLayoutControl<ButtonControl>(menu.GetPanelSet(), PanelledScreen::OwnPanelId, id),
                  nullptr)
            << id;
    }
    EXPECT_EQ(FindLayoutControl<ButtonControl>(menu.GetPanelSet(), PanelledScreen::OwnPanelId,
                                               PanelledScreen::BackControlId),
              nullptr)
        << "the menu has no way back";

    Click(OwnButton(menu, MainMenuScreen::NewGameControlId));
    RunScreenJobs();
    auto* creation = GetNumberedScreen<CharacterCreationScreen>(app);
    ASSERT_EQ(app.activeScreen.Get(), creation);
    EXPECT_EQ(app.world->newGameStarted, 1);

    // The one character chosen, the game starts with it.
    RunScreenJobs();
    ASSERT_EQ(creation->GetCharacters().size(), 1u);
    creation->OnPanelEntryClicked(PanelledScreen::OwnPanelId, CharacterCreationScreen::CharactersControlId,
                                  0);
    Click(OwnButton(*creation, CharacterCreationScreen::FinishControlId));
    RunScreenJobs();
    GameScreen& game = *app.gameScreen;
    ASSERT_EQ(app.activeScreen.Get(), &game);
    EXPECT_EQ(app.world->partySize, 1) << "the game starts with a party";
    EXPECT_NE(game.GetMessageTextArea(), nullptr);
    EXPECT_NE(game.GetDialogueTextArea(), nullptr);
    EXPECT_NE(game.GetDialogueButton(), nullptr);

    Area& area = LoadSmallArea();
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    game.Draw(*surface);
    EXPECT_EQ(area.isLoaded.load(), 1);
}

// The menu's New game is clicked while the frame is drawn, under the drawing
// lock: the click only queues the game, and the tick thread builds it while
// the drawing side goes on drawing frames (the loading screen's).
TEST_F(StartupAndFrameTest, ANewGameIsBuiltOnTheTickThreadWhileFramesGoOnBeingDrawn) {
    MainMenuScreen& menu = *app.mainMenuScreen;
    menu.startingUp = false;
    app.activeScreen = &menu;
    menu.OnActivate();
    platform::CriticalSection* frameLock = app.GetFrameLock();
    ASSERT_NE(frameLock, nullptr);
    std::optional<platform::ScopedLock> frame;
    frame.emplace(*frameLock, platform::WaitForever);
    Click(OwnButton(menu, MainMenuScreen::NewGameControlId));
    EXPECT_EQ(app.world->gameRunning, 0) << "nothing of the game is read under the drawing lock";
    EXPECT_TRUE(menu.IsStartingNewGame());
    // A second click while the first game is being built starts no other.
    Click(OwnButton(menu, MainMenuScreen::NewGameControlId));
    EXPECT_EQ(app.CountScreenJobs(), 1u);

    frame.reset();
    std::atomic<bool> built{false};
    std::thread tick([&] {
        app.tickNowRequested.store(1);
        (void)app.RunTickPass();
        built.store(true);
    });
    // The drawing side takes its frames as the run loop does, each under the
    // lock, while the game is built; putting the loading screen up and the
    // switch to the creation take the lock between two frames.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!built.load() && std::chrono::steady_clock::now() < guard) {
        { const platform::ScopedLock drawing(*frameLock, platform::WaitForever); }
        app.frameReady.store(0);
        app.overlayDrawRequest.store(0);
        std::this_thread::yield();
    }
    const bool builtInTime = built.load();
    tick.join();
    ASSERT_TRUE(builtInTime);
    EXPECT_EQ(app.world->gameRunning, 1);
    EXPECT_EQ(app.world->newGameStarted, 1);
    EXPECT_FALSE(menu.IsStartingNewGame());
    EXPECT_EQ(app.activeScreen.Get(), GetNumberedScreen<CharacterCreationScreen>(app));
    EXPECT_EQ(app.progressTracker.active.load(), 0) << "the loading screen is down again";
}

TEST_F(StartupAndFrameTest, TheMenusOtherChoices) {
    MainMenuScreen& menu = *app.mainMenuScreen;
    const struct {
        std::uint32_t control;
        Screen* target;
    } cases[] = {{MainMenuScreen::NewGameControlId, app.GetScreenSlot(CharacterCreationScreen::ObjectSlot)},
                 {MainMenuScreen::LoadControlId, app.GetScreenSlot(SavedGamesScreen::ObjectSlot)},
                 {MainMenuScreen::HostOrJoinControlId, app.GetScreenSlot(HostJoinScreen::ObjectSlot)}};
    // Each of the menu's buttons opens a screen whose back button leads
    // back to the menu.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        app.activeScreen = &menu;
        menu.OnActivate();
        Click(OwnButton(menu, c.control));
        RunScreenJobs();
        ASSERT_EQ(app.activeScreen.Get(), c.target);
        Click(OwnButton(*c.target, PanelledScreen::BackControlId));
        EXPECT_EQ(app.activeScreen.Get(), &menu);
    }
    app.world->ClearGame(0, 0);
    menu.OnPanelButton(PanelledScreen::OwnPanelId, MainMenuScreen::QuitControlId);
    EXPECT_EQ(app.quitRequested.load(), 1);
    app.quitRequested.store(0);

    // A new game that cannot start leaves the menu where it is.
    folder.Write(saved_game::StartingImageName, ResourceType::Game, std::vector<std::uint8_t>{1, 2, 3});
    app.resourceManager.GetIndex().Refresh();
    app.activeScreen = &menu;
    EXPECT_FALSE(menu.StartNewGame());
    EXPECT_EQ(app.activeScreen.Get(), &menu);
}

TEST_F(StartupAndFrameTest, AGameScreenFrameInAMemorySurface) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    LoadSmallArea();
    auto surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
    surface->Fill(nullptr, Sentinel);
    game.Draw(*surface);

    const std::int32_t width = app.frameWidth;
    const std::int32_t height = app.frameHeight;
    struct Probe {
        const char* what;
        std::int32_t x;
        std::int32_t y;
        Colour expected;
    };
    const Probe probes[] = {
        // The area view: no tiles are loaded, so the view is cleared.
        {"area view", width / 2, height / 3, 0},
        {"area view's corner", 70, 10, 0},
        // The plain panels stand in for the missing "GUIGAME".
        {"screen bar", 2, 2, PlainPanelColour},
        {"party slots", width - 2, height / 2, PlainPanelColour},
        {"message panel", width - 64 - 10, height - 40 - 6, PlainPanelColour},
        {"action bar", width / 2, height - 1, PlainPanelColour},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_EQ(ToColour(surface->GetPixel(probe.x, probe.y)), probe.expected);
    }
    // The hidden dialogue panel lies over the area view's lower part: not drawn.
    EXPECT_EQ(game.GetPanelSet().FindPanel(GameScreen::DialoguePanelId)->visible, 0);
    EXPECT_EQ(ToColour(surface->GetPixel(width / 2, height - 150)), 0u);

    // The drawing size is the surface's the screen last drew into.
    auto small = VideoSurface::Create(320, 200);
    game.Draw(*small);
    std::int32_t drawWidth = 0;
    std::int32_t drawHeight = 0;
    game.GetDrawSize(&drawWidth, &drawHeight);
    EXPECT_EQ(drawWidth, 320);
    EXPECT_EQ(drawHeight, 200);
    app.mainMenuScreen->GetDrawSize(&drawWidth, &drawHeight);
    EXPECT_EQ(drawWidth, app.frameWidth) << "before its first frame, the application's";
}

TEST_F(StartupAndFrameTest, ASaveGamePictureIsDrawnAtTheDrawingSize) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    Area& area = LoadSmallArea();
    // Before the first frame: the application's frame size.
    game.RenderArea(area);
    ASSERT_NE(game.GetRenderSurface(), nullptr);
    EXPECT_EQ(game.GetRenderSurface()->GetWidth(), app.frameWidth);
    EXPECT_EQ(game.GetRenderSurface()->GetHeight(), app.frameHeight);
    // Then the size of the surface the screen last drew into.
    auto small = VideoSurface::Create(320, 200);
    game.Draw(*small);
    game.RenderArea(area);
    ASSERT_NE(game.GetRenderSurface(), nullptr);
    EXPECT_EQ(game.GetRenderSurface()->GetWidth(), 320);
    EXPECT_EQ(game.GetRenderSurface()->GetHeight(), 200);
}

TEST_F(StartupAndFrameTest, AClickedReplyLineAndTheButtonChooseTheReply) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    // A conversation in which this peer chooses the replies.
    game.EnterDialogueLayout();
    Dialogue& dialogue = game.GetOwnDialogue();
    game.currentDialogue = &dialogue;
    game.conversationActive = true;
    game.dialogueControl = 1;
    game.buttonReplyIndex = 5;
    dialogue.chosenReply = Dialogue::NoSelection;
    const auto noSelection = static_cast<std::uint32_t>(Dialogue::NoSelection);
    (void)game.AddMessageLineColoured("Speaker", "Well met.", 1, 1, noSelection, 0);
    const auto reply = game.AddMessageLineColoured("1.", "Farewell.", 2, 2, 3, 0);
    TextAreaControl* text = game.GetMessageTextArea();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text, game.GetDialogueTextArea()) << "dialogue mode shows the lines in panel 9";

    // A press and release over the line of an entry, as the window delivers them.
    const auto clickEntry = [&](std::int32_t entryIndex) {
        const TextAreaLine* first = text->FindEntry(entryIndex);
        ASSERT_NE(first, nullptr);
        std::int32_t lineIndex = 0;
        while (text->GetEntryOfLine(lineIndex) != first) {
            ASSERT_LT(lineIndex, text->GetLineCount());
            ++lineIndex;
        }
        const platform::Rect rect = text->GetScreenRect();
        const std::int32_t py = rect.top + (lineIndex - text->topIndex) * text->lineHeight -
                                text->scrollOffset + text->lineHeight / 2;
        game.OnMouseButton(1, true, rect.left + 4, py, 1);
        game.OnMouseButton(1, false, rect.left + 4, py, 1);
    };
    // The speaker's line cannot be chosen.
    clickEntry(0);
    EXPECT_EQ(game.QueuedPointerEventCount(), 0u);
    clickEntry(1);
    EXPECT_EQ(dialogue.chosenReply, Dialogue::NoSelection) << "the click waits for the tick thread";
    game.RunQueuedPointerEvents(*app.world);
    EXPECT_EQ(dialogue.chosenReply, 3);
    game.MarkChosenLine(reply, noSelection);

    // The dialogue panel's button gives the button's reply index.
    ButtonControl* button = game.GetDialogueButton();
    ASSERT_NE(button, nullptr);
    button->SetActive(1);
    Click(*button);
    EXPECT_EQ(dialogue.chosenReply, 3);
    game.RunQueuedPointerEvents(*app.world);
    EXPECT_EQ(dialogue.chosenReply, 5);
    game.EndDialogue(1, 0);
}

TEST_F(StartupAndFrameTest, ThePartyToggleAndThePortraits) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    app.world->partyToggle = 1;
    auto* toggle = FindLayoutControl<ButtonControl>(game.GetPanelSet(), GameScreen::PartySlotPanelId,
                                                    GameScreen::PartyToggleControlId);
    ASSERT_NE(toggle, nullptr);
    Click(*toggle);
    EXPECT_EQ(app.world->partyToggle, 0);
    toggle->OnLeftClick(0, 0);
    EXPECT_EQ(app.world->partyToggle, 1);

    game.selectedSlot = 0;
    Click(*FindLayoutControl<ButtonControl>(game.GetPanelSet(), GameScreen::PartySlotPanelId, 4));
    EXPECT_EQ(game.selectedSlot, 4);
}

TEST_F(StartupAndFrameTest, APortraitNamesItsCharacterInItsTooltip) {
    GameScreen& game = *app.gameScreen;
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    auto* portrait = FindLayoutControl<ButtonControl>(game.GetPanelSet(), GameScreen::PartySlotPanelId, 2);
    ASSERT_NE(portrait, nullptr);

    app.world->SetPortraitNameOnScreens(2, 4711);

    EXPECT_EQ(portrait->GetTooltipTextId(), 4711);
    auto* other = FindLayoutControl<ButtonControl>(game.GetPanelSet(), GameScreen::PartySlotPanelId, 3);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetTooltipTextId(), 4711);
}

}  // namespace
}  // namespace wf::test
