// The game screen's layout of the area view (side panels, the hidden
// interface, the rectangle the area is drawn in), its settings and its part
// in saving a session game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/screen_modes.h"
#include "core/world_test_fixture.h"
#include "messages/message_test_support.h"
#include "resources/chui_file.h"
#include "saved_games/world_saved_game_support.h"
#include "session/session_test_support.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// A 1984 x 1472 world (31 x 23 tiles).
constexpr std::int32_t WorldColumns = 31;
constexpr std::int32_t WorldRows = 23;
// 512 pixels wide and 390 high. It begins 64 pixels from the left, which is the width given to the
// side panels below.
constexpr platform::Rect StartViewport{64, 0, 576, 390};

// Adds the two side panels and a current area of known size, and gives the screen and the area's
// view the same rectangle. The tests can then tell a change that reached the screen alone from one
// that was also passed on to the area.
class GameScreenLayoutTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        App().activeScreen = &TheGameScreen();
        // The side panels of the screen's own, without a "CHUI" resource.
        for (const std::uint32_t id : {GameScreen::ScreenBarPanelId, GameScreen::PartySlotPanelId}) {
            // Both panels get the same measures, since the tests look only at whether they are
            // shown and which edge of the area view they hold.
            ChuiPanel record{};
            record.id = id;
            record.width = 64;
            record.height = 480;
            TheGameScreen().GetPanelSet().loaded = 1;
            ASSERT_NE(TheGameScreen().GetPanelSet().AddPanel(&record), nullptr);
        }
        SizeArea(CurrentArea());
        TheGameScreen().SetViewport(StartViewport);
        CurrentArea().GetView().SetViewport(&StartViewport);
    }
    // Fills in the view's size by hand, in tiles and in pixels, which bounds how far the view can
    // scroll. With 64 pixels to a tile, 31 columns make 1984. It takes the area as an argument
    // because one test sizes a second area as well.
    static void SizeArea(Area& area) {
        AreaView& view = area.GetView();
        view.columns = WorldColumns;
        view.rows = WorldRows;
        view.worldWidth = WorldColumns * AreaView::TilePixels;
        view.worldHeight = WorldRows * AreaView::TilePixels;
    }
    bool Visible(std::uint32_t id) {
        const UiPanel* panel = TheGameScreen().GetPanelSet().FindPanel(id);
        return panel != nullptr && panel->visible != 0;
    }
};

TEST_F(GameScreenLayoutTest, ClosingASidePanelMovesItsEdgeAndOpeningPutsItBack) {
    using Side = GameScreen::PanelSide;
    struct Case {
        Side side;
        std::uint32_t panel;
        platform::Rect closed;
    };
    const std::int32_t margin = GameScreen::DefaultFrameMargin;
    // Closing a panel moves one edge out to the screen's border less the frame margin: the left
    // edge from 64, the right edge from 576. The other three edges must stay.
    const Case cases[] = {
        {Side::Left, GameScreen::ScreenBarPanelId, {ScreenRect.left + margin, 0, 576, 390}},
        {Side::Right, GameScreen::PartySlotPanelId, {64, 0, ScreenRect.right - margin, 390}},
    };
    GameScreen& screen = TheGameScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        screen.SetSidePanelOpen(c.side, false);
        EXPECT_FALSE(Visible(c.panel));
        EXPECT_EQ(screen.GetViewport(), c.closed);
        EXPECT_EQ(CurrentArea().GetView().viewport, c.closed) << "the area is drawn in the new rectangle";
        // A second close keeps the edge recorded the first time.
        screen.SetSidePanelOpen(c.side, false);
        if (c.side == Side::Left) {
            EXPECT_EQ(screen.leftPanelOpen, 0);
            // Were the old edge recorded again at the second close, it would hold the moved edge,
            // and opening the panel could no longer bring back 64.
            EXPECT_EQ(screen.oldLeftEdge, StartViewport.left);
            EXPECT_EQ(screen.layoutValues.leftEdge, c.closed.left);
        } else {
            EXPECT_EQ(screen.rightPanelOpen, 0);
            EXPECT_EQ(screen.oldRightEdge, StartViewport.right);
            EXPECT_EQ(screen.layoutValues.rightEdge, c.closed.right);
        }
        // Opening twice must be harmless as well. The case ends on StartViewport with both panels
        // open, which is where the next case has to begin.
        screen.SetSidePanelOpen(c.side, true);
        screen.SetSidePanelOpen(c.side, true);
        EXPECT_TRUE(Visible(c.panel));
        EXPECT_EQ(screen.GetViewport(), StartViewport);
        EXPECT_EQ(CurrentArea().GetView().viewport, StartViewport);
        EXPECT_EQ(screen.leftPanelOpen, 1);
        EXPECT_EQ(screen.rightPanelOpen, 1);
    }
}

TEST_F(GameScreenLayoutTest, TheHiddenInterfaceIsFullScreenAndTheRestoreRectangleComesBack) {
    GameScreen& screen = TheGameScreen();
    // Hiding the interface gives the area the whole screen and keeps the former rectangle in
    // restoreRect for the way back.
    screen.SetInterfaceHidden(true);
    EXPECT_EQ(screen.interfaceHidden, 1);
    EXPECT_EQ(screen.GetViewport(), ScreenRect);
    EXPECT_EQ(screen.restoreRect, StartViewport);
    EXPECT_EQ(CurrentArea().GetView().viewport, ScreenRect);
    // Hidden twice: the restore rectangle is still the shown layout's.
    screen.SetInterfaceHidden(true);
    // If the second call saved the current rectangle again, restoreRect would become the full
    // screen and the layout could not be brought back.
    EXPECT_EQ(screen.restoreRect, StartViewport);

    // A side panel closed meanwhile changes what comes back, not the view.
    screen.SetSidePanelOpen(GameScreen::PanelSide::Left, false);
    EXPECT_EQ(screen.GetViewport(), ScreenRect);
    // Only the left edge differs from StartViewport, as the closed panel stood on that side.
    const platform::Rect narrowed{ScreenRect.left + screen.frameMargin, 0, 576, 390};
    EXPECT_EQ(screen.restoreRect, narrowed);

    screen.SetInterfaceHidden(false);
    EXPECT_EQ(screen.interfaceHidden, 0);
    EXPECT_EQ(screen.GetViewport(), narrowed);
    EXPECT_EQ(CurrentArea().GetView().viewport, narrowed);
    // The edge recorded when the panel was closed under the hidden interface still serves after
    // the interface is shown again.
    screen.SetSidePanelOpen(GameScreen::PanelSide::Left, true);
    EXPECT_EQ(screen.GetViewport(), StartViewport);
}

TEST_F(GameScreenLayoutTest, TheAreaViewKeepsItsPlaceOnTheScreenWithinTheNewLimits) {
    GameScreen& screen = TheGameScreen();
    AreaView& view = CurrentArea().GetView();
    const std::int32_t worldWidth = view.worldWidth;
    struct Case {
        const char* what;
        platform::Point from;
        platform::Rect rect;
        platform::Point expected;
    };
    // The view point moves with the rectangle's left and top edges, so the picture stays put on
    // the screen: a top edge lowered from 0 to 40 turns y 200 into 240. The result is then held
    // inside the world. In the third case the view becomes 572 wide in a world of 1984, so it can
    // start at 1412 at most; in the last, 20 less 60 would be -40 and becomes 0.
    const Case cases[] = {
        // The left edge moves 60 pixels out: the view starts 60 further left.
        {"wider to the left", {300, 200}, {4, 0, 576, 390}, {240, 200}},
        {"shorter from the top", {300, 200}, {64, 40, 576, 390}, {300, 240}},
        // At the world's right end the wider view is held inside the world.
        {"wider at the right end", {worldWidth - 512, 0}, {64, 0, 636, 390}, {worldWidth - 572, 0}},
        // At the world's left end nothing is left to show further left.
        {"wider at the left end", {20, 0}, {4, 0, 576, 390}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rectangle is reset before the view is placed, because applying a rectangle shifts
        // the view and would spoil the starting point.
        screen.ApplyViewport(StartViewport);
        view.SetViewPosition(c.from.x, c.from.y, 1);
        screen.ApplyViewport(c.rect);
        EXPECT_EQ(view.viewport, c.rect);
        EXPECT_EQ(view.GetViewPoint(), c.expected);
        EXPECT_EQ(screen.GetPanelSet().currentViewport, c.rect)
            << "the panels repaint over the new rectangle";
    }

    // An area loaded since takes the screen's rectangle when it is applied
    // again; the one that has it already keeps its place.
    GetWorld().areas[1] = std::make_unique<Area>(1);
    // The new area is sized but given no viewport, so it differs from the current area, which has
    // the screen's rectangle already.
    Area& later = *GetWorld().areas[1];
    SizeArea(later);
    view.SetViewPosition(100, 100, 1);
    // Applying the unchanged rectangle must reach the new area and must not shift the old one,
    // whose edges have not moved.
    screen.ApplyViewport(screen.GetViewport());
    EXPECT_EQ(later.GetView().viewport, screen.GetViewport());
    EXPECT_EQ(view.GetViewPoint(), (platform::Point{100, 100}));
}

TEST_F(GameScreenLayoutTest, TheDialogueLayoutDrawsTheAreaAboveTheDialoguePanel) {
    ChuiPanel record{};
    record.id = GameScreen::DialoguePanelId;
    // The panel covers the lower part of StartViewport: it begins at 300 and, being 90 high, ends
    // at 390, the viewport's bottom. The area is left with the part above 300.
    record.y = 300;
    record.width = 512;
    record.height = 90;
    UiPanel* panel = TheGameScreen().GetPanelSet().AddPanel(&record);
    ASSERT_NE(panel, nullptr);
    // The panel starts hidden, as it would before a conversation.
    panel->SetVisible(0);
    TheGameScreen().EnterDialogueLayout();
    EXPECT_EQ(CurrentArea().GetView().viewport.bottom, 300);
    TheGameScreen().RestoreLayout();
    EXPECT_EQ(CurrentArea().GetView().viewport, StartViewport);
}

// ---- Settings.

TEST_F(GameScreenLayoutTest, TheSettingsComeFromTheGameOptions) {
    struct Case {
        const char* settingsText;
        GameScreen::Settings expected;
    };
    // The two party values are one less than their options: 1 gives 0 and 6 gives 5. An option
    // outside its range, such as 0 or 7, falls back to the default, 4 or 2, and is not moved to
    // the nearest limit. The path search level is limited instead: 12 becomes 9 and -3 becomes 0,
    // and a missing entry gives 9.
    const Case cases[] = {
        {"", {4, 2, 9}},
        {"[Game Options]\noption26=1\noption27=6\npathSearchLevel=3\n", {0, 5, 3}},
        // Out of range: the options' own defaults, the highest level.
        {"[Game Options]\noption26=0\noption27=7\npathSearchLevel=12\n", {4, 2, 9}},
        {"[Game Options]\npathSearchLevel=-3\n", {4, 2, 0}},
    };
    GameScreen& screen = TheGameScreen();
    platform::SettingsFile& file = App().GetSettingsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsText);
        ASSERT_TRUE(file.LoadFromText(c.settingsText));
        // Loading the text changes only the settings file. ReadOptions is the step that carries
        // the values over to the screen.
        GetWorld().ReadOptions();
        EXPECT_EQ(screen.GetSettings().partyValueA, c.expected.partyValueA);
        EXPECT_EQ(screen.GetSettings().partyValueB, c.expected.partyValueB);
        EXPECT_EQ(screen.GetSettings().pathSearchLevel, c.expected.pathSearchLevel);
        // The path search asks the screen's settings, not the file again.
        EXPECT_EQ(GetWorld().GetPathSearchLevel(), c.expected.pathSearchLevel);
    }
    // The file now says 1, but ReadOptions is not called, so the level stays at the 0 that the
    // last case left. A result of 1 would mean that the path search reads the file itself.
    ASSERT_TRUE(file.LoadFromText("[Game Options]\npathSearchLevel=1\n"));
    EXPECT_EQ(GetWorld().GetPathSearchLevel(), 0);
}

// ---- Saving a session game.

constexpr std::int32_t HostHandle = 101;
constexpr std::int32_t FirstClient = 102;
constexpr std::int32_t SecondClient = 103;

// Sets up a session of three, with this side as the host in slot 0 and two clients. Messages from
// the clients are handed straight to the handler, so a test decides who has answered and when.
class GameScreenSaveSyncTest : public GameScreenLayoutTest {
protected:
    void SetUp() override {
        GameScreenLayoutTest::SetUp();
        auto transport = std::make_unique<test::RecordingTransport>();
        transport->host = true;
        transport->AddPlayer(0, HostHandle, "host");
        transport->AddPlayer(1, FirstClient, "first");
        transport->AddPlayer(2, SecondClient, "second");
        // The plain pointer is taken before the session receives ownership. It lets tests change
        // the players later, and is good only until TearDown resets the session.
        transport_ = transport.get();
        App().session = std::move(transport);
        App().hostSlot.store(0);
        App().localPlayerId.store(HostHandle);
        BeHost();
    }
    void TearDown() override {
        // Multiplayer is switched off before the transport goes, so nothing takes the session for
        // a running one while the base class clears up.
        App().isMultiplayer.store(0);
        App().session.reset();
        GameScreenLayoutTest::TearDown();
    }
    // Delivers a save signal as if it had come from that player. The packet carries the kind and
    // the save value, and the handler must accept it by returning 1.
    void Signal(std::int32_t sender, std::uint8_t kind) {
        ASSERT_EQ(App().sessionMessageHandler.OnSyncSignal(
                      sender, test::CodedPacket(
                                  'S', 'S', {kind, static_cast<std::uint8_t>(saved_game::SaveSignalValue)})),
                  1);
    }
    // Counts lines with exactly this text, so that a second waiting line would be noticed as well
    // as a missing one.
    std::size_t LinesReading(const std::string& text) {
        std::size_t count = 0;
        for (const GameScreen::MessageLine& line : TheGameScreen().GetMessageLines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }
    static constexpr const char* WaitText = "Waiting for the other players to save the game...";
    test::RecordingTransport* transport_ = nullptr;
};

TEST_F(GameScreenSaveSyncTest, TheHostWaitsForEveryClientsSignalWithALineShown) {
    GameScreen& screen = TheGameScreen();
    screen.PrepareSaveSync();
    EXPECT_EQ(screen.blockingByte.load(), 1);
    // Starts at a value no text has, so the id read afterwards must have been set by CanSave.
    std::int32_t textId = -1;
    EXPECT_EQ(GetWorld().CanSave(textId, 0, 0), 0);
    EXPECT_EQ(textId, 19255) << "no second save while the first waits";

    // Updated twice on purpose: the wait goes on over many updates, and only the first may add the
    // line.
    screen.UpdateSaveWait();
    screen.UpdateSaveWait();
    EXPECT_EQ(screen.blockingByte.load(), 1);
    EXPECT_EQ(LinesReading(WaitText), 1u) << "one line for the whole wait";

    // A client's signal of the host's kind does not answer the host.
    Signal(FirstClient, SyncSignalKind::Host);
    // The first client has now sent both kinds, but only the one of the client's kind counts as an
    // answer.
    Signal(FirstClient, SyncSignalKind::Client);
    screen.UpdateSaveWait();
    EXPECT_EQ(screen.blockingByte.load(), 1) << "the second client has not answered";
    Signal(SecondClient, SyncSignalKind::Client);
    screen.UpdateSaveWait();
    EXPECT_EQ(screen.blockingByte.load(), 0);
    EXPECT_EQ(LinesReading(WaitText), 0u) << "the line goes with the wait";
    // Three signals came in and the two of the client's kind were used up by the wait. The one of
    // the host's kind is left over.
    EXPECT_EQ(App().sessionMessageHandler.GetSyncSignalCount(), 1u) << "the answered signals are taken";
}

TEST_F(GameScreenSaveSyncTest, NoWaitWithoutClientsOnAClientOrOnceTheSessionEnded) {
    GameScreen& screen = TheGameScreen();
    // A host alone and a client have nobody to wait for.
    transport_->AddPlayer(1, 0, "");
    transport_->AddPlayer(2, 0, "");
    // The two client slots now hold handle 0 and no name, so the host is the only player left.
    screen.PrepareSaveSync();
    EXPECT_EQ(screen.blockingByte.load(), 0) << "a host alone";
    // One client is back, so there would be somebody to wait for; being a client itself is now the
    // only reason not to wait.
    transport_->AddPlayer(1, FirstClient, "first");
    BeClient();
    screen.PrepareSaveSync();
    EXPECT_EQ(screen.blockingByte.load(), 0) << "a client";
    BeHost();

    // The session ends while the host waits: the wait ends with it.
    screen.PrepareSaveSync();
    screen.UpdateSaveWait();
    ASSERT_EQ(LinesReading(WaitText), 1u);
    // The remaining client never answered. The wait must end because the session is over, or the
    // host would stay blocked for good.
    App().isMultiplayer.store(0);
    screen.UpdateSaveWait();
    EXPECT_EQ(screen.blockingByte.load(), 0);
    EXPECT_EQ(LinesReading(WaitText), 0u);

    // However the wait stopped, its end leaves nothing blocking.
    BeHost();
    screen.PrepareSaveSync();
    screen.UpdateSaveWait();
    // No signal has arrived and the session is still on, so it is EndSaveWait alone that releases
    // the block and removes the line.
    screen.EndSaveWait();
    EXPECT_EQ(screen.blockingByte.load(), 0);
    EXPECT_EQ(LinesReading(WaitText), 0u);
}

}  // namespace
}  // namespace wf
