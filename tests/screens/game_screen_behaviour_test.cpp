/*
 * Calls the game screen's key, tick, pause, dialogue and host routines directly and reads the
 * outcome from its public fields, its message lines and the shared world. A key press is only
 * queued by OnKey and takes effect in the next OnWorldTick, so the tests pair the two calls. The
 * screen, the world and the application are reached through the fixture and keep their state
 * within a test, which is why the table-driven tests set the fields they check before each case.
 * Refusals are recognised by a new message line and by state that has not moved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world_test_fixture.h"
#include "creatures/creature.h"
#include "messages/text_door_store_messages.h"
#include "resources/chui_file.h"
#include "screens/main_menu_screen.h"
#include "screens/world_map_screen.h"
#include "session/session_message_handler.h"
#include "ui/key_tables.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// The game screen is made the active screen for each test, so a test about changing screens can
// tell whether the screen moved on.
class GameScreenTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        App().activeScreen = &TheGameScreen();
    }
    // Adds a panel of 100 by 40 to the screen. The id decides how the screen treats it, and y
    // matters for the dialogue panel, whose top edge limits the area view. A panel that could not
    // be added fails here and not at a later visibility check.
    void AddPanel(std::uint32_t id, std::uint16_t y = 0, bool visible = true) {
        ChuiPanel record{};
        record.id = id;
        record.y = y;
        record.width = 100;
        record.height = 40;
        // Panels of the screen's own, without a "CHUI" resource.
        TheGameScreen().GetPanelSet().loaded = 1;
        UiPanel* panel = TheGameScreen().GetPanelSet().AddPanel(&record);
        ASSERT_NE(panel, nullptr);
        panel->SetVisible(visible ? 1 : 0);
    }
    // A panel that does not exist counts as not visible, so a false result alone does not show
    // that the panel is there and hidden.
    bool Visible(std::uint32_t id) {
        const UiPanel* panel = TheGameScreen().GetPanelSet().FindPanel(id);
        return panel != nullptr && panel->visible != 0;
    }
    // Gives an empty string when there are no lines, so a comparison with an expected text fails
    // cleanly instead of reading past an empty list.
    std::string LastText() {
        const auto lines = TheGameScreen().GetMessageLines();
        return lines.empty() ? std::string() : lines.back().text;
    }
};

TEST_F(GameScreenTest, LineHandlesAreIdsThatGoStaleSafely) {
    GameScreen& screen = TheGameScreen();
    // Two lines are added through the two different calls to show that both hand out ids from the
    // same set: the handles must differ.
    const auto first = screen.AddMessageLineColoured("A", "one", 1, 2, 7, 0);
    const auto second = screen.AddMessageLine("B", "two", screen.defaultMessageColour, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(screen.GetMessageLines().back().labelColour, GameScreen::DefaultMessageColour);
    screen.RemoveMessageLine(first);
    screen.RemoveMessageLine(first);  // stale: nothing
    // Marking a line that has gone must be as harmless as removing it twice. The surviving line is
    // checked by its id, so a stale handle that removed or hit the wrong line would show.
    screen.MarkChosenLine(first, 0xFFFFFFFF);
    ASSERT_EQ(screen.GetMessageLineCount(), 1u);
    EXPECT_EQ(screen.GetMessageLines()[0].id, second);
    // The list keeps 256: the oldest go, and their handles do nothing.
    std::vector<GameScreen::MessageLineHandle> handles;
    // The line "two" is still there, so 301 lines have been added to a list that keeps 256. The
    // oldest 45 go: "two" and the numbers 0 to 43, which leaves "44" in front.
    for (int index = 0; index < 300; ++index) {
        handles.push_back(screen.AddMessageLine("", std::to_string(index), 0, 0));
    }
    EXPECT_EQ(screen.GetMessageLineCount(), GameScreen::MaxMessageLines);
    // handles[0] belongs to the dropped line "0". If a handle were a position in the list, this
    // call would remove a line that is still shown and the count would fall to 255.
    screen.RemoveMessageLine(handles[0]);
    EXPECT_EQ(screen.GetMessageLineCount(), GameScreen::MaxMessageLines);
    EXPECT_EQ(screen.GetMessageLines().front().text, "44");
    // The newest handle still reaches its line, although that line's position moved while older
    // lines were dropped.
    screen.MarkChosenLine(handles.back(), 0xFFFFFFFF);
    EXPECT_TRUE(screen.GetMessageLines().back().chosen);
}

TEST_F(GameScreenTest, SpaceKeyPausesAndASecondPressRestarts) {
    GameScreen& screen = TheGameScreen();
    // The clock is started first, so that stopping and restarting it can both be seen.
    GetWorld().clock.running = 1;
    screen.OnKey(VirtualKey::Space, true);
    EXPECT_EQ(screen.pauseByte, 0) << "the press waits for the tick thread";
    // The tick applies the queued press: it sets the pause, stops the clock and writes the line.
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(screen.pauseByte, 1);
    EXPECT_EQ(GetWorld().clock.running, 0u);
    EXPECT_EQ(LastText(), "paused the game.");
    screen.OnKey(VirtualKey::Space, true);
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(screen.pauseByte, 0);
    EXPECT_EQ(GetWorld().clock.running, 1u);
    EXPECT_EQ(LastText(), "resumed the game.");
    // In dialogue mode the press changes nothing.
    GetWorld().worldState.code = WorldStateCode::ExclusiveA;
    // The game is running at this point, so a press that was wrongly accepted would set pauseByte
    // to 1.
    screen.OnKey(VirtualKey::Space, true);
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(screen.pauseByte, 0);
}

TEST_F(GameScreenTest, ABindingTakesTheKeyFromTheScreen) {
    GameScreen& screen = TheGameScreen();
    // Binds Escape to entry 3 of the world's key table. While it is bound, the screen must not use
    // the key for its own purpose, which is to close panel 12.
    GetWorld().keyCodes[3] = static_cast<std::uint8_t>(VirtualKey::Escape);
    AddPanel(12);
    screen.OnKey(VirtualKey::Escape, true);
    screen.OnWorldTick(GetWorld());
    EXPECT_TRUE(Visible(12));
    // With the entry cleared, the same key closes the panel. This second half shows that the
    // binding, and not some other condition, kept the panel open before.
    GetWorld().keyCodes[3] = 0;
    screen.OnKey(VirtualKey::Escape, true);
    screen.OnWorldTick(GetWorld());
    EXPECT_FALSE(Visible(12));
}

TEST_F(GameScreenTest, ATrapsPauseRequestPausesOnce) {
    GameScreen& screen = TheGameScreen();
    // Unlike SetPauseState, which flips the pause at each call, RequestPause can only switch it
    // on. Both requests are counted, so pauseRequests reaches 2 while pauseByte stays at 1.
    screen.RequestPause(5, 58225, 0, -1);
    EXPECT_EQ(screen.pauseByte, 1);
    screen.RequestPause(5, 58225, 0, -1);
    EXPECT_EQ(screen.pauseByte, 1) << "a second request does not resume";
    EXPECT_EQ(screen.pauseRequests, 2);
}

TEST_F(GameScreenTest, ResetInputStateForgetsQueuedInput) {
    GameScreen& screen = TheGameScreen();
    // One key press and one pointer move are queued without a tick between, so both are still
    // waiting when the reset comes.
    screen.OnKey(VirtualKey::Space, true);
    screen.OnMouseMove(5, 5);
    screen.ResetInputState();
    EXPECT_EQ(screen.QueuedPointerEventCount(), 0u);
    // The count above covers the pointer only. A key press that survived the reset would pause the
    // game in this tick.
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(screen.pauseByte, 0);
}

TEST_F(GameScreenTest, DialogueLayoutAndEndRestoreThePanels) {
    // These panels start visible, and the dialogue layout has to hide them.
    for (const std::uint32_t id : {3u, 4u, 7u, 12u, 13u, 18u, 22u}) {
        AddPanel(id);
    }
    // Panel 9 starts hidden at y 300. The dialogue layout shows it and cuts the area view off at
    // its top edge, so the viewport's bottom goes from 400 to 300.
    AddPanel(9, 300, false);
    GameScreen& screen = TheGameScreen();
    screen.SetViewport({0, 0, 640, 400});
    screen.EnterDialogueLayout();
    // One flag per panel is enough for both halves of the test, because ending the dialogue must
    // turn the visibility of each listed panel round again.
    struct Case {
        std::uint32_t panel;
        bool inDialogue;
    };
    const Case cases[] = {{3, false},  {4, false},  {7, false},  {12, false},
                          {13, false}, {18, false}, {22, false}, {9, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Visible(c.panel), c.inDialogue) << "panel " << c.panel;
    }
    // The open side panel is noted on entering, while it is being hidden; panel 12 is visible
    // again after EndDialogue.
    EXPECT_EQ(screen.savedLayout.openSidePanel, 12);
    EXPECT_EQ(screen.GetViewport().bottom, 300);
    screen.EndDialogue(1, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(Visible(c.panel), !c.inDialogue) << "panel " << c.panel;
    }
    EXPECT_EQ(screen.GetViewport().bottom, 400);
}

TEST_F(GameScreenTest, KindTwentyTwoHaltsTheClockAndEndDialogueRestartsIt) {
    GameScreen& screen = TheGameScreen();
    GetWorld().clock.running = 1;
    // The message needs no speaker or partner here: only its effect on the pause, the clock and
    // the saved layout is looked at.
    BeginDialogueModeMessage enter(NoObjectId, NoObjectId);
    enter.Execute();
    EXPECT_EQ(screen.pauseByte, 1);
    EXPECT_EQ(GetWorld().clock.running, 0u);
    EXPECT_TRUE(screen.savedLayout.saved);
    // Ending the dialogue undoes what the message did: the pause is lifted, the clock runs, the
    // world state returns to None and the saved layout is marked as used up.
    screen.EndDialogue(1, 1);
    EXPECT_EQ(screen.pauseByte, 0);
    EXPECT_EQ(GetWorld().clock.running, 1u);
    EXPECT_EQ(GetWorld().worldState.code, WorldStateCode::None);
    EXPECT_FALSE(screen.savedLayout.saved);
}

TEST_F(GameScreenTest, ARequestForADialogueWithoutASpeakerIsRefused) {
    // A refused request must return 0 and also leave conversationActive unset, so the screen does
    // not believe it is in a conversation that never began.
    EXPECT_EQ(TheGameScreen().RequestDialogue(NoObjectId, NoObjectId, 0, 0, ""), 0);
    EXPECT_FALSE(TheGameScreen().conversationActive.load());
}

TEST_F(GameScreenTest, HostRoutines) {
    GameScreen& screen = TheGameScreen();
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // take the screen as their argument.
        void (*run)(GameScreen&);
        std::uint8_t partyToggle;
        bool addsLine;
    };
    // Accepting the toggle is the one case that changes partyToggle, from 1 to 0. The refusals
    // must leave it alone and tell the player. The accepted world map request for player 7 does
    // nothing and stays silent, since this test never registers such a player.
    const Case cases[] = {
        {"accept toggle", [](GameScreen& s) { s.AcceptToggleRequest(); }, 0, false},
        {"refuse toggle", [](GameScreen& s) { s.RefuseToggleRequest(); }, 1, true},
        {"refuse rest", [](GameScreen& s) { s.RefuseRestRequest(RestValues{}); }, 1, true},
        {"refuse name", [](GameScreen& s) { s.RefuseNameRequest(ResourceName("SCREEN")); }, 1, true},
        {"refuse named screen", [](GameScreen& s) { s.RefuseNamedScreenRequest(ResourceName("SCREEN")); }, 1,
         true},
        {"refuse section", [](GameScreen& s) { s.RefuseSectionChangeRequest(3, ResourceName("SCREEN")); }, 1,
         true},
        {"refuse world map", [](GameScreen& s) { s.RefuseWorldMapRequest(7, 1); }, 1, true},
        {"world map for no player", [](GameScreen& s) { s.AcceptWorldMapRequest(7, 1); }, 1, false},
        {"unsafe name", [](GameScreen& s) { s.AcceptNameRequest(ResourceName("..\\x")); }, 1, true},
    };
    for (const Case& c : cases) {
        // Toggle and traveller are set again before each case, so one routine's change cannot pass
        // for the next one's result.
        GetWorld().partyToggle = 1;
        screen.worldMapTraveller = 0;
        // Lines pile up over the cases, so each count is compared with the one taken just before.
        // This works while the list is below its limit of 256, where adding a line would no longer
        // raise the count.
        const std::size_t before = screen.GetMessageLineCount();
        c.run(screen);
        EXPECT_EQ(GetWorld().partyToggle.load(), c.partyToggle) << c.name;
        EXPECT_EQ(screen.GetMessageLineCount() > before, c.addsLine) << c.name;
        EXPECT_EQ(screen.worldMapTraveller, 0u) << c.name;
    }
}

TEST_F(GameScreenTest, ApplyToggleStateFlipsThePartyToggle) {
    // Two calls take the toggle from 1 to 0 and back, so the routine has to flip the value and
    // cannot merely clear it.
    GetWorld().partyToggle = 1;
    TheGameScreen().ApplyToggleState();
    EXPECT_EQ(GetWorld().partyToggle, 0);
    TheGameScreen().ApplyToggleState();
    EXPECT_EQ(GetWorld().partyToggle, 1);
}

TEST_F(GameScreenTest, LineupViewIsTheModalState) {
    GameScreen& screen = TheGameScreen();
    EXPECT_EQ(screen.GetModalState(), GameScreen::NoModalState);
    // Opening the view occupies the modal state, and closing it must give the state back. The
    // refresh counter is not reset by closing, which is why it can be read afterwards.
    screen.OpenLineupView();
    EXPECT_EQ(screen.GetLineupViewState(), 1);
    screen.RefreshLineupView();
    screen.CloseLineupView();
    EXPECT_EQ(screen.GetModalState(), GameScreen::NoModalState);
    EXPECT_EQ(screen.lineupRefreshes, 1);
}

TEST_F(GameScreenTest, OutsideNamesAreCheckedBeforeUse) {
    GameScreen& screen = TheGameScreen();
    // Both names contain a path separator. Each is turned down with a message line of its own,
    // which makes two lines, and no named screen is counted as opened.
    screen.GoToArea("../AREA");
    screen.OpenNamedScreen(ResourceName("a/b"), 0, 0);
    EXPECT_EQ(screen.namedScreensOpened, 0);
    EXPECT_EQ(screen.GetMessageLineCount(), 2u);
}

TEST_F(GameScreenTest, GameOverCountsDownToTheMainMenu) {
    GameScreen& screen = TheGameScreen();
    GetWorld().gameOverActive = 1;
    // A countdown of 2 separates the two steps: the first tick leaves 1 and the game screen in
    // front, the second reaches 0 and changes the screen.
    GetWorld().gameOverCountdown = 2;
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(GetWorld().gameOverCountdown, 1u);
    EXPECT_EQ(App().activeScreen.Get(), static_cast<ScreenBase*>(&screen));
    screen.OnWorldTick(GetWorld());
    EXPECT_EQ(GetWorld().gameOverCountdown, 0u);
    // The application may be without a main menu screen here, in which case only the countdown can
    // be checked.
    if (App().GetMainMenuScreen() != nullptr) {
        EXPECT_EQ(App().activeScreen.Get(), static_cast<ScreenBase*>(App().GetMainMenuScreen()));
    }
}

TEST_F(GameScreenTest, EachPauseAnnouncementFlipsThePause) {
    // A client's receiver hands every "QA" on as a flip.
    GameScreen& screen = TheGameScreen();
    GetWorld().clock.running = 1;
    // From a running game three announcements give paused, running, paused. The clock must hold
    // the opposite value each time.
    const std::uint8_t expected[] = {1, 0, 1};
    for (const std::uint8_t paused : expected) {
        EXPECT_EQ(screen.SetPauseState(0, 0, 9), 1);
        EXPECT_EQ(screen.pauseByte, paused);
        EXPECT_EQ(GetWorld().clock.running, paused != 0 ? 0u : 1u);
    }
    EXPECT_EQ(screen.pauseHold, 0) << "only the host's own press holds";
}

TEST_F(GameScreenTest, TheHostTakesOverWhatALeavingPlayerHeld) {
    constexpr std::int32_t Leaving = 0x42;
    GameScreen& screen = TheGameScreen();
    // The world map screen is made by the test because the third case puts it in front, and its
    // takeOver field is read in all three.
    App().worldMapScreen = std::make_unique<WorldMapScreen>(&App(), 20);
    BeHost();
    struct Case {
        const char* name;
        std::int32_t stateCode;
        bool worldMapShown;
        std::int32_t stateAfter;
        std::uint8_t dialogueTakeOver;
        std::uint32_t travellerAfter;
    };
    // What the host takes over depends on the world state and on which screen is in front. Only
    // watching a conversation turns ExclusiveB into ExclusiveA with a take-over, and only the
    // world map clears the traveller. The map case has to stay last: it leaves takeOver at 1,
    // which is not reset between cases, and the other two expect 0.
    const Case cases[] = {
        // The host watched the leaving player's conversation: it chooses now.
        {"a conversation", WorldStateCode::ExclusiveB, false, WorldStateCode::ExclusiveA, 1, Leaving},
        // The host already chooses in a conversation of its own.
        {"choosing in a conversation", WorldStateCode::ExclusiveA, false, WorldStateCode::ExclusiveA, 0,
         Leaving},
        {"the world map", WorldStateCode::None, true, WorldStateCode::None, 0, 0},
    };
    for (const Case& c : cases) {
        SessionSettings& settings = GetWorld().sessionSettings;
        // The leaving player is made the holder of the token, so that OnPlayerLeft has something
        // to pass on.
        settings.tokenHolder = Leaving;
        settings.tokenHeld = 1;
        GetWorld().worldState.code = c.stateCode;
        screen.dialogueTakeOver = 0;
        screen.worldMapTraveller = Leaving;
        App().activeScreen = c.worldMapShown ? static_cast<ScreenBase*>(App().worldMapScreen.get())
                                             : static_cast<ScreenBase*>(&screen);
        // This one call drives the whole hand-over; the checks below read its effects on the
        // world, both screens and the token.
        settings.OnPlayerLeft(Leaving);
        EXPECT_EQ(GetWorld().worldState.code, c.stateAfter) << c.name;
        EXPECT_EQ(screen.dialogueTakeOver, c.dialogueTakeOver) << c.name;
        EXPECT_EQ(screen.worldMapTraveller, c.travellerAfter) << c.name;
        EXPECT_EQ(App().worldMapScreen->takeOver, c.worldMapShown ? 1 : 0) << c.name;
        EXPECT_NE(settings.tokenHolder, static_cast<std::uint32_t>(Leaving)) << c.name;
    }
    // The last case left the world map in front, so the game screen is put back.
    App().activeScreen = &screen;
}

TEST_F(GameScreenTest, AnAcceptedWorldMapRequestOpensTheMapForThatPlayer) {
    constexpr std::int32_t Local = 0x11;
    constexpr std::int32_t Other = 0x22;
    GameScreen& screen = TheGameScreen();
    App().worldMapScreen = std::make_unique<WorldMapScreen>(&App(), 20);
    WorldMapScreen& map = *App().worldMapScreen;
    BeHost();
    App().localPlayerId = Local;
    // Both players are entered in the session settings first. In HostRoutines the same request for
    // a player who was never entered opens nothing.
    GetWorld().sessionSettings.SetPlayer(Local, 1, 0);
    GetWorld().sessionSettings.SetPlayer(Other, 1, 0);
    struct Case {
        const char* name;
        std::uint32_t player;
        bool mapShownBefore;
        bool localPlayer;
    };
    const Case cases[] = {
        {"a client's request", Other, false, false},
        {"the host's own", Local, false, true},
        {"while the map is shown", Other, true, false},
    };
    // Counts up with each case, giving 1, 2 and 3, so an openValue left over from an earlier case
    // cannot pass as the new one.
    std::uint16_t value = 0;
    for (const Case& c : cases) {
        ++value;
        // The map is closed and told of a take-over before each case. The later checks on isOpen
        // and takeOver therefore speak of what the request itself did.
        map.Close(0);
        map.OnTravellerTakenOver();
        App().activeScreen =
            c.mapShownBefore ? static_cast<ScreenBase*>(&map) : static_cast<ScreenBase*>(&screen);
        screen.AcceptWorldMapRequest(c.player, value);
        EXPECT_EQ(App().activeScreen.Get(), static_cast<ScreenBase*>(&map)) << c.name;
        EXPECT_TRUE(map.isOpen) << c.name;
        EXPECT_EQ(map.openValue, value) << c.name;
        EXPECT_EQ(map.openForLocalPlayer, c.localPlayer) << c.name;
        EXPECT_EQ(map.takeOver, 0) << c.name << ": a map opened for a player is no take-over";
        EXPECT_EQ(screen.worldMapTraveller, c.player) << c.name;
    }
    // Without a world map screen nothing opens and nobody travels.
    App().worldMapScreen.reset();
    App().activeScreen = &screen;
    // The last case left the other player as traveller, so the field is cleared to let the check
    // below see a wrong entry.
    screen.worldMapTraveller = 0;
    screen.AcceptWorldMapRequest(Other, 1);
    EXPECT_EQ(App().activeScreen.Get(), static_cast<ScreenBase*>(&screen));
    EXPECT_EQ(screen.worldMapTraveller, 0u);
}

TEST_F(GameScreenTest, TheDueTravelTargetStartsTheTravelOnce) {
    GameScreen& screen = TheGameScreen();
    BeHost();
    struct Case {
        const char* name;
        std::uint32_t now;
        std::uint8_t paused;
        const char* area;
        bool travels;
        bool staysDue;
    };
    // The target is due at 100: a clock of 99 keeps it waiting, 100 and 250 start it, and a pause
    // holds it back even when its time has come. A name that cannot be used is dropped without
    // travelling, so it is not tried again at every tick.
    const Case cases[] = {
        {"not due yet", 99, 0, "AR0100", false, true},
        {"due while paused", 100, 1, "AR0100", false, true},
        {"due", 100, 0, "AR0100", true, false},
        {"past due", 250, 0, "AR0100", true, false},
        {"an unusable area name", 100, 0, "A/B", false, false},
    };
    for (const Case& c : cases) {
        // The fixture counts the calls reported under this name over the whole test, so only the
        // difference belongs to the case.
        const int travelsBefore = ReportsOf("World::TravelToArea");
        screen.travelTarget = GameScreen::TravelTarget{};
        screen.travelTarget.due = 1;
        screen.travelTarget.dueTime = 100;
        screen.travelTarget.areaName = ResourceName(c.area);
        screen.travelTarget.entranceName = ResourceName("ENTRY");
        screen.pauseByte = c.paused;
        GetWorld().clock.time = c.now;
        // Two ticks at the same clock time. A due target has to be cleared when it starts the
        // travel, or the second tick would start it again and the difference would be 2.
        screen.OnWorldTick(GetWorld());
        screen.OnWorldTick(GetWorld());
        EXPECT_EQ(ReportsOf("World::TravelToArea") - travelsBefore, c.travels ? 1 : 0) << c.name;
        EXPECT_EQ(screen.travelTarget.due, c.staysDue ? 1 : 0) << c.name;
    }
    screen.pauseByte = 0;
}

TEST_F(GameScreenTest, TheEndOfASessionSaysWhy) {
    SessionMessageHandler& handler = App().sessionMessageHandler;
    struct Case {
        const char* name;
        std::uint8_t mismatch;
        std::uint8_t reason;
        const char* expected;
    };
    // The reason is chosen only when the mismatch flag is set. The two values are filled in for
    // the first case too, and must not appear in its message.
    const Case cases[] = {
        {"no mismatch", 0, VersionMismatch::None, "The session has ended."},
        {"version", 1, VersionMismatch::VersionText,
         "The session ended: the game versions differ (here 1.2, host 3.4)."},
        {"tick rate", 1, VersionMismatch::TickRate,
         "The session ended: the game speeds differ (here 1.2, host 3.4)."},
        {"game mode", 1, VersionMismatch::GameMode,
         "The session ended: the game modes differ (here 1.2, host 3.4)."},
        {"reserved byte", 1, VersionMismatch::ReservedByte,
         "The session ended: the games do not match (here 1.2, host 3.4)."},
    };
    for (const Case& c : cases) {
        handler.versionMismatch = c.mismatch;
        handler.versionReason = c.reason;
        handler.versionOwnValue = "1.2";
        handler.versionHostValue = "3.4";
        // The call takes three texts, left empty here, as only the line written to the message
        // list is checked.
        std::string text1;
        std::string text2;
        std::string text3;
        App().OnSessionEnded(text1, text2, text3);
        EXPECT_EQ(LastText(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace wf
