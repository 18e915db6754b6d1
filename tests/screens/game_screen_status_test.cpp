// What the game screen shows of the game's state and lets the player do
// besides the area: the mark of a paused or halted game, the portraits with
// the selection's frame, the rest button (through the world's own checks
// and rest), and the hooks of the clock, the exclusive states, the
// line-up and the named screens.
#include <memory>
#include <string>

#include "area/area.h"
#include "authoring/bmp_file_writer.h"
#include "authoring/font_file_writer.h"
#include "core/game_image_test_support.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "screen_test_support.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/section_screen.h"
#include "ui/button_control.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint16_t RestAllowedFlag = 0x1;

class GameScreenStatusTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        folder.Write("NORMAL", ResourceType::Font, BuildTestFont());
        app.resourceManager.GetIndex().Refresh();
        game = app.gameScreen.get();
        app.activeScreen = game;
        game->OnActivate();
    }

    // What the tick thread does between two frames: the screens' jobs.
    void RunTickThreadPass() {
        while (app.CountScreenJobs() != 0) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // The frame the game screen draws now.
    std::unique_ptr<VideoSurface> DrawFrame() {
        auto frame = VideoSurface::Create(app.frameWidth, app.frameHeight);
        frame->BeginFrame(0, 0);
        game->Draw(*frame);
        return frame;
    }

    void Click(std::uint32_t panelId, std::uint32_t controlId) {
        auto* control = FindLayoutControl<ButtonControl>(game->GetPanelSet(), panelId, controlId);
        ASSERT_NE(control, nullptr);
        const platform::Rect rect = control->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    }

    Creature& Member(std::int32_t id) {
        AreaObject* object = nullptr;
        EXPECT_EQ(app.world->objectTable.GetForRead(id, ThreadClass::Game, &object, -1),
                  ObjectTableResult::Ok);
        app.world->objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return *dynamic_cast<Creature*>(object);
    }

    // A running game whose party of one stands in an area with those flags.
    std::int32_t StartGameInArea(std::uint16_t areaFlags) {
        World& world = *app.world;
        world.areas[0] = std::make_unique<Area>(0);
        Area& area = *world.areas[0];
        area.world = &world;
        area.name = ResourceName("AREA0001");
        area.header.areaTypeFlags = areaFlags;
        world.currentAreaSlot.store(0);
        const std::int32_t id = AddTestCreature(world, "Zed", "ZED");
        JoinParty(world, id);
        Creature& member = Member(id);
        member.area = &area;
        member.record.maxHitPoints = 20;
        member.GetActiveStats().maxHitPoints = 20;
        member.hitPoints = 12;
        world.gameRunning = 1;
        return id;
    }

    GameScreen* game = nullptr;
};

TEST_F(GameScreenStatusTest, PauseAndHaltShowAMarkAndTheirText) {
    ASSERT_EQ(game->GetStatusMark(), GameScreen::StatusMark::None);
    const platform::Rect view = game->GetViewport();
    ASSERT_LT(view.left, view.right);
    const auto edgeColour = [&](VideoSurface& frame) {
        return ToColour(frame.GetPixel(view.left, (view.top + view.bottom) / 2)) & 0xFFFFFFu;
    };
    EXPECT_EQ(edgeColour(*DrawFrame()), 0u) << "no mark while the game runs";

    game->PressPause(GameScreen::PlayerPauseKind);
    EXPECT_EQ(game->GetStatusMark(), GameScreen::StatusMark::Paused);
    EXPECT_EQ(game->GetStatusMarkText(), "Game paused");
    EXPECT_EQ(edgeColour(*DrawFrame()), GameScreen::PausedMarkColour);
    EXPECT_EQ(app.world->clock.running, 0);

    // The text: some pixels of the mark's colour at the top of the view
    // besides its frame.
    {
        auto frame = DrawFrame();
        std::int32_t textPixels = 0;
        for (std::int32_t y = view.top + 4; y < view.top + 30; ++y) {
            for (std::int32_t x = view.left + 8; x < view.right - 8; ++x) {
                textPixels += (ToColour(frame->GetPixel(x, y)) & 0xFFFFFFu) == GameScreen::PausedMarkColour;
            }
        }
        EXPECT_GT(textPixels, 0);
    }

    game->PressPause(GameScreen::PlayerPauseKind);
    EXPECT_EQ(game->GetStatusMark(), GameScreen::StatusMark::None);
    EXPECT_EQ(edgeColour(*DrawFrame()), 0u);

    // A hold of the world state (the interface hidden, a scripted scene)
    // halts the clock: the halt mark, until the hold is taken back.
    game->interfaceHidden = 1;
    app.world->clock.Halt();
    game->interfaceHidden = 0;
    EXPECT_GT(game->worldStateHoldCount.load(), 0);
    EXPECT_EQ(game->GetStatusMark(), GameScreen::StatusMark::Halted);
    EXPECT_EQ(game->GetStatusMarkText(), "Game halted");
    EXPECT_EQ(edgeColour(*DrawFrame()), GameScreen::HaltedMarkColour);
    app.world->clock.Resume();
    EXPECT_EQ(game->worldStateHoldCount.load(), 0);
    EXPECT_EQ(game->GetStatusMark(), GameScreen::StatusMark::None);
}

TEST_F(GameScreenStatusTest, APausedGameStaysMarkedWhenThePauseIsClearedElsewhere) {
    game->PressPause(GameScreen::PlayerPauseKind);
    ASSERT_EQ(game->GetStatusMark(), GameScreen::StatusMark::Paused);
    // A session's line-up end clears the byte without the screen's own
    // pause routine: the next world tick takes the mark away.
    game->pauseByte = 0;
    game->OnWorldTick(*app.world);
    EXPECT_EQ(game->GetStatusMark(), GameScreen::StatusMark::None);
}

TEST_F(GameScreenStatusTest, PortraitsShowTheMembersHitPointsAndTheSelection) {
    const std::int32_t id = StartGameInArea(RestAllowedFlag);
    UiPanel* portraits = game->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* first = portraits->FindControl(0);
    ASSERT_NE(first, nullptr);
    const platform::Rect box = first->GetScreenRect();

    auto frame = DrawFrame();
    // The hit point bar along the bottom: 12 of 20 filled.
    const Colour filled = ToColour(frame->GetPixel(box.left + 1, box.bottom - 1)) & 0xFFFFFFu;
    const Colour lost = ToColour(frame->GetPixel(box.right - 2, box.bottom - 1)) & 0xFFFFFFu;
    EXPECT_NE(filled, lost);
    EXPECT_NE(ToColour(frame->GetPixel(box.left, box.top)) & 0xFFFFFFu, GameScreen::SelectedPortraitColour);

    Member(id).selected = true;
    frame = DrawFrame();
    EXPECT_EQ(ToColour(frame->GetPixel(box.left, (box.top + box.bottom) / 2)) & 0xFFFFFFu,
              GameScreen::SelectedPortraitColour)
        << "the selected member's portrait is framed";
    // The second slot is empty: nothing drawn, no frame.
    UiControl* second = portraits->FindControl(1);
    ASSERT_NE(second, nullptr);
    const platform::Rect empty = second->GetScreenRect();
    EXPECT_NE(ToColour(frame->GetPixel(empty.left, (empty.top + empty.bottom) / 2)) & 0xFFFFFFu,
              GameScreen::SelectedPortraitColour);
}

// The party's AI button shows whether the AI is on: framed while it is,
// plain once a click turned it off, framed again after the next click.
TEST_F(GameScreenStatusTest, ThePartysAiButtonIsFramedWhileTheAiIsOn) {
    (void)StartGameInArea(RestAllowedFlag);
    UiPanel* portraits = game->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* toggle = portraits->FindControl(GameScreen::PartyToggleControlId);
    ASSERT_NE(toggle, nullptr);
    const platform::Rect box = toggle->GetScreenRect();
    const auto framed = [&] {
        auto frame = DrawFrame();
        return (ToColour(frame->GetPixel(box.left, (box.top + box.bottom) / 2)) & 0xFFFFFFu) ==
               GameScreen::SelectedPortraitColour;
    };
    const auto click = [&] {
        const std::int32_t px = (box.left + box.right) / 2;
        const std::int32_t py = (box.top + box.bottom) / 2;
        game->OnMouseButton(1, true, px, py, 1);
        game->OnMouseButton(1, false, px, py, 1);
    };
    ASSERT_NE(app.world->partyToggle, 0) << "a game starts with the party's AI on";
    EXPECT_TRUE(framed());
    click();
    EXPECT_EQ(app.world->partyToggle, 0);
    EXPECT_FALSE(framed());
    click();
    EXPECT_NE(app.world->partyToggle, 0);
    EXPECT_TRUE(framed());
}

// The bar's layout is chosen for the party's selection before the game
// screen's panels exist (a new game, a load, a session's start); the bar
// shows that selection's buttons as soon as the screen opens, without a
// click on a portrait.
TEST_F(GameScreenStatusTest, TheActionBarShowsTheSelectionAsTheScreenOpens) {
    MainMenuScreen& menu = *app.mainMenuScreen;
    app.activeScreen = &menu;
    menu.OnActivate();
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    game = app.gameScreen.get();
    const std::int32_t id = StartGameInArea(RestAllowedFlag);
    World& world = *app.world;
    world.ClearSelection();
    (void)world.SelectCreature(id, 0);
    ASSERT_FALSE(world.selection.HasNoMembers());
    world.UpdateActionBarForSelection();
    ASSERT_EQ(game->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId), nullptr) << "not opened yet";

    menu.SwitchTo(*game);
    UiPanel* bar = game->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
    ASSERT_NE(bar, nullptr);
    std::int32_t filled = 0;
    for (std::int32_t index = 0; index < ActionBar::ButtonCount; ++index) {
        UiControl* button = bar->FindControl(static_cast<std::uint32_t>(index));
        ASSERT_NE(button, nullptr) << index;
        filled += button->tooltipTextId != NoTooltip ? 1 : 0;
    }
    EXPECT_GT(filled, 0) << "the bar's buttons carry the selection's orders";
}

// A portrait shows the member's portrait picture (the figure stands in only
// where the member has none), the picture centred above the hit point bar.
TEST_F(GameScreenStatusTest, APortraitShowsTheMembersPortraitPicture) {
    constexpr Colour PortraitColour = 0x2080C0u;
    constexpr std::int32_t PictureWidth = 20;
    constexpr std::int32_t PictureHeight = 30;
    folder.Write("PZED", ResourceType::SearchMap, WriteFlatBmp(PictureWidth, PictureHeight, PortraitColour));
    // Taller than the box: its top shows, cut off above the bar.
    folder.Write("PTALL", ResourceType::SearchMap, WriteFlatBmp(PictureWidth, 200, PortraitColour));
    app.resourceManager.GetIndex().Refresh();
    const std::int32_t id = StartGameInArea(RestAllowedFlag);
    UiPanel* portraits = game->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* first = portraits->FindControl(0);
    ASSERT_NE(first, nullptr);
    const platform::Rect box = first->GetScreenRect();
    const std::int32_t middleX = (box.left + box.right) / 2;
    const std::int32_t room = box.bottom - box.top - Creature::HitPointBarHeight;
    const auto at = [](VideoSurface& frame, std::int32_t x, std::int32_t y) {
        return ToColour(frame.GetPixel(x, y)) & 0xFFFFFFu;
    };

    auto frame = DrawFrame();
    EXPECT_NE(at(*frame, middleX, box.top + room / 2), PortraitColour) << "no portrait named yet";

    Member(id).slotGroupB[0].name = ResourceName("PZED");
    frame = DrawFrame();
    const std::int32_t top = box.top + (room - PictureHeight) / 2;
    const std::int32_t left = box.left + (box.right - box.left - PictureWidth) / 2;
    EXPECT_EQ(at(*frame, middleX, box.top + room / 2), PortraitColour) << "the portrait in the box's middle";
    EXPECT_EQ(at(*frame, left, top), PortraitColour) << "its top left corner";
    EXPECT_NE(at(*frame, left - 1, top), PortraitColour) << "centred, not stretched";
    EXPECT_NE(at(*frame, middleX, top - 1), PortraitColour);
    EXPECT_NE(at(*frame, box.left + 1, box.bottom - 1), PortraitColour) << "the hit points below it";

    // An effect's portrait goes before the record's; a tall one is cut at the bar.
    Member(id).baseName1 = ResourceName("PTALL");
    frame = DrawFrame();
    EXPECT_EQ(at(*frame, middleX, box.top), PortraitColour);
    EXPECT_EQ(at(*frame, middleX, box.top + room - 1), PortraitColour);
    EXPECT_NE(at(*frame, middleX, box.top + room), PortraitColour) << "the bar stays";
    EXPECT_NE(at(*frame, middleX, box.bottom + 1), PortraitColour) << "nothing beyond the box";

    // A name the data lacks: the member is still drawn, without the picture.
    Member(id).baseName1 = ResourceName("PNONE");
    frame = DrawFrame();
    EXPECT_NE(at(*frame, middleX, box.top + room / 2), PortraitColour);
}

TEST_F(GameScreenStatusTest, TheRestButtonRestsThePartyOrSaysWhyNot) {
    struct Case {
        const char* what;
        bool gameRuns;
        std::uint16_t areaFlags;
        bool exclusive;
        bool rests;
        const char* line;
    };
    const Case cases[] = {
        {"no game", false, RestAllowedFlag, false, false, "No game runs: there is no party to rest."},
        {"an area without rest", true, 0, false, false, "The party cannot rest here."},
        {"a conversation under way", true, RestAllowedFlag, true, false, "The party cannot rest now."},
        {"resting allowed", true, RestAllowedFlag, false, true, "The party rests."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        app.world->partySize = 0;
        if (entry.gameRuns) {
            (void)StartGameInArea(entry.areaFlags);
        } else {
            app.world->gameRunning = 0;
        }
        if (entry.exclusive) {
            game->EnterExclusiveState();
            auto* rest = FindLayoutControl<ButtonControl>(game->GetPanelSet(), GameScreen::GameButtonPanelId,
                                                          GameScreen::RestControlId);
            ASSERT_NE(rest, nullptr);
            EXPECT_EQ(rest->enabled, 0) << "no rest while the conversation holds the game";
            // Pressed all the same (a key, a script): refused in words.
            game->RequestRest();
        } else {
            Click(GameScreen::GameButtonPanelId, GameScreen::RestControlId);
        }
        const std::uint32_t before = app.world->clock.GetTime();
        const std::size_t linesBefore = game->GetMessageLines().size();
        RunTickThreadPass();
        const auto lines = game->GetMessageLines();
        ASSERT_GT(lines.size(), linesBefore);
        EXPECT_EQ(lines[linesBefore].text, entry.line) << "the first line the press gave";
        if (entry.rests) {
            EXPECT_GT(app.world->clock.GetTime(), before) << "a rest period passed";
        } else {
            EXPECT_EQ(app.world->clock.GetTime(), before);
        }
        if (entry.exclusive) {
            game->LeaveExclusiveState();
            auto* rest = FindLayoutControl<ButtonControl>(game->GetPanelSet(), GameScreen::GameButtonPanelId,
                                                          GameScreen::RestControlId);
            EXPECT_EQ(rest->enabled, 1);
        }
    }
}

TEST_F(GameScreenStatusTest, TheEndOfANameRequestClosesTheScreenItOpened) {
    SectionScreen* section = app.sectionScreen.get();
    ASSERT_NE(section, nullptr);
    game->OpenNamedScreen(ResourceName("SECT01"), 1, 0);
    ASSERT_EQ(app.activeScreen.Get(), section);
    game->EndNameRequest(0);
    EXPECT_EQ(app.activeScreen.Get(), game) << "the game comes back";
    EXPECT_EQ(game->nameRequestOpen, 0);

    // A section screen shown for another reason stays.
    game->SwitchTo(*section);
    game->EndNameRequest(0);
    EXPECT_EQ(app.activeScreen.Get(), section);
}

TEST_F(GameScreenStatusTest, TheLineUpRefreshRedrawsThePortraitsOnlyInTheLineUpView) {
    UiPanel* portraits = game->GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* first = portraits->FindControl(0);
    ASSERT_NE(first, nullptr);
    (void)DrawFrame();
    ASSERT_EQ(first->NeedsDraw(), 0) << "drawn";
    game->RefreshLineupView();
    EXPECT_EQ(game->lineupRefreshes, 0);
    game->OpenLineupView();
    game->RefreshLineupView();
    EXPECT_EQ(game->lineupRefreshes, 1);
    EXPECT_NE(first->NeedsDraw(), 0) << "the portrait is drawn again";
    game->CloseLineupView();
}

}  // namespace
}  // namespace wf::test
