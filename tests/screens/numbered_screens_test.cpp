// The numbered screens: the table of roles, each screen's panel and way
// back, and what the others ask of them.
#include "screens/numbered_screens.h"

#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "screens/launcher_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/section_screen.h"
#include "screens/store_screen.h"
#include "screens/world_map_screen.h"
#include "scriptable/action_table.h"
#include "scriptable/inline_actions.h"
#include "session/session_message_handler.h"
#include "ui/button_control.h"

namespace wf::test {
namespace {

class NumberedScreensTest : public ScreensTest {};

// The class of each role's screen in its slot.
bool HasRoleClass(Screen* screen, NumberedScreenRole role) {
    // An empty slot answers false, because a dynamic_cast of a null pointer gives null. There is
    // no default branch, so a compiler that warns about unhandled enumerators can point at a role
    // that was added without a case here.
    switch (role) {
        case NumberedScreenRole::CharacterRecord:
            return dynamic_cast<CharacterRecordScreen*>(screen) != nullptr;
        case NumberedScreenRole::CharacterCreation:
            return dynamic_cast<CharacterCreationScreen*>(screen) != nullptr;
        case NumberedScreenRole::SavedGames:
            return dynamic_cast<SavedGamesScreen*>(screen) != nullptr;
        case NumberedScreenRole::SyncValue:
            return dynamic_cast<SyncValueScreen*>(screen) != nullptr;
        case NumberedScreenRole::PartySlotChoice:
            return dynamic_cast<PartySlotScreen*>(screen) != nullptr;
        case NumberedScreenRole::Inventory:
            return dynamic_cast<InventoryScreen*>(screen) != nullptr;
        case NumberedScreenRole::Journal:
            return dynamic_cast<JournalViewScreen*>(screen) != nullptr;
        case NumberedScreenRole::SpellBook:
            return dynamic_cast<SpellBookScreen*>(screen) != nullptr;
        case NumberedScreenRole::Store:
            return dynamic_cast<StoreScreen*>(screen) != nullptr;
        case NumberedScreenRole::Inn:
            return dynamic_cast<InnScreen*>(screen) != nullptr;
        case NumberedScreenRole::PartyArrangement:
            return dynamic_cast<PartyArrangementScreen*>(screen) != nullptr;
        case NumberedScreenRole::HostOrJoin:
            return dynamic_cast<HostJoinScreen*>(screen) != nullptr;
        case NumberedScreenRole::WorldMap:
            return dynamic_cast<WorldMapScreen*>(screen) != nullptr;
        case NumberedScreenRole::Section:
            return dynamic_cast<SectionScreen*>(screen) != nullptr;
        case NumberedScreenRole::Auxiliary:
            return dynamic_cast<AuxiliaryScreen*>(screen) != nullptr;
    }
    return false;
}

TEST_F(NumberedScreensTest, EachRoleHasItsScreenItsPanelAndAWayBack) {
    for (const NumberedScreenEntry& entry : NumberedScreens) {
        SCOPED_TRACE(entry.slot);
        Screen* screen = app.GetScreenSlot(entry.slot);
        // An ASSERT, because the lines below use the screen without another null check.
        ASSERT_TRUE(HasRoleClass(screen, entry.role));
        auto* panelled = dynamic_cast<PanelledScreen*>(screen);
        ASSERT_NE(panelled, nullptr);
        EXPECT_EQ(panelled->GetResourceName(), entry.resourceName);

        // SwitchTo is called from the game screen in each round, so the game screen is the way
        // back that each numbered screen is expected to take.
        app.activeScreen = app.gameScreen.get();
        app.gameScreen->SwitchTo(*screen);
        ASSERT_EQ(app.activeScreen.Get(), screen);
        // No resource in the tests: the plain panel with the back button.
        auto* back = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                      PanelledScreen::BackControlId);
        ASSERT_NE(back, nullptr);
        // The click goes straight to the control, without mouse positions or a hit test, so this
        // checks the wiring from the button to the screen and not the layout.
        back->OnLeftClick(0, 0);
        // The store screen's stores are the tick thread's: it closes there.
        if (auto* store = dynamic_cast<StoreScreen*>(screen); store != nullptr) {
            static_cast<void>(store->RunQueuedClicks(*app.world));
        }
        EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    }
    // The application also keeps a direct pointer to this screen, which has to be the same object
    // as the one in the slot, or the two ways of reaching it would see different states.
    EXPECT_EQ(app.auxiliaryScreen, app.GetScreenSlot(AuxiliaryScreen::ObjectSlot));
}

TEST_F(NumberedScreensTest, WhichActiveScreensHoldBackTheArrangement) {
    struct Case {
        std::int32_t slot;
        bool busy;
        bool holdsBack;
    };
    // Slot 5 appears twice because its answer depends on whether a level-up is under way. The
    // other slots answer the same way without one: 6, 9 and 19 hold the arrangement back, while
    // 16, 18 and 14 do not.
    const Case cases[] = {{5, true, true},   {5, false, false},  {6, false, true},   {9, false, true},
                          {19, false, true}, {16, false, false}, {18, false, false}, {14, false, false}};
    auto* record = GetNumberedScreen<CharacterRecordScreen>(app);
    ASSERT_NE(record, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // One of the two is called in every round, so the level-up begun for the first case does
        // not reach the later ones. EndLevelUp is therefore also called when none is under way.
        c.busy ? record->BeginLevelUp() : record->EndLevelUp();
        app.activeScreen = app.GetScreenSlot(c.slot);
        EXPECT_EQ(ActiveScreenHoldsBackArrangement(app), c.holdsBack);
    }
    // With no active screen there is nothing to hold the arrangement back, and the question has to
    // cope with the null pointer.
    app.activeScreen = nullptr;
    EXPECT_FALSE(ActiveScreenHoldsBackArrangement(app));
}

TEST_F(NumberedScreensTest, WhatTheOthersAskOfThem) {
    // Nothing has set the value yet, so this is what a caller gets from a fresh screen.
    EXPECT_EQ(GetNumberedScreen<SyncValueScreen>(app)->GetSyncValue(), SyncValue::Done);

    auto* slots = GetNumberedScreen<PartySlotScreen>(app);
    slots->SelectPartySlot(3);
    EXPECT_EQ(slots->selectedSlot, 3);
    reports.Clear();
    // Slot 6 is out of range: the choice stays at 3 and the refusal is reported once. Clearing the
    // reports just before makes that count exact.
    slots->SelectPartySlot(6);
    EXPECT_EQ(slots->selectedSlot, 3);
    EXPECT_EQ(reports.reports.size(), 1u);
    // OpenForEffect takes the active screen as its way back, so the game screen is put in place
    // first and checked as the return screen below.
    app.activeScreen = app.gameScreen.get();
    slots->OpenForEffect(2, 5, 2, "Choose");
    EXPECT_EQ(app.activeScreen.Get(), slots);
    EXPECT_EQ(slots->mode, 2);
    EXPECT_EQ(slots->title, "Choose");
    EXPECT_EQ(slots->GetReturnScreen(), app.gameScreen.get());

    auto* inn = GetNumberedScreen<InnScreen>(app);
    inn->OnHolderTakenOver(101);
    EXPECT_EQ(inn->holder, 101u);

    auto* launcher = app.launcherScreen.get();
    // Set to 0 first, so that the 1 below can only come from the button.
    app.launchRequested.store(0);
    launcher->OnPanelButton(PanelledScreen::OwnPanelId, LauncherScreen::LaunchControlId);
    EXPECT_EQ(app.launchRequested.load(), 1);
}

TEST_F(NumberedScreensTest, ScriptOpcode309OpensTheAuxiliaryScreen) {
    app.activeScreen = app.gameScreen.get();
    ScriptableObject actor;
    ActionTargetHold hold;
    // An empty actor and an empty hold are enough, as opening the screen needs no target. Done
    // means that the action is finished in a single call.
    EXPECT_EQ(inline_actions::AuxiliaryScreen(actor, hold), ActionStatus::Done);
    EXPECT_EQ(app.auxiliaryScreen->mode, 1);
    EXPECT_EQ(app.activeScreen.Get(), app.auxiliaryScreen);
}

TEST_F(NumberedScreensTest, TheHostOrJoinScreenRefusesABadPlayerName) {
    auto* connect = GetNumberedScreen<HostJoinScreen>(app);
    reports.Clear();
    // An empty name and one with a slash are refused before anything starts: the screen is not
    // joining, the multiplayer flag stays 0, and each refusal makes one report.
    EXPECT_FALSE(connect->Host("", "127.0.0.1", 0));
    EXPECT_FALSE(connect->Join("bad/name", "127.0.0.1", 1));
    EXPECT_FALSE(connect->IsJoining());
    EXPECT_EQ(app.isMultiplayer.load(), 0);
    EXPECT_EQ(reports.reports.size(), 2u);
}

TEST_F(NumberedScreensTest, TheSectionScreenShowsOnlyASafeName) {
    SectionScreen& section = *app.sectionScreen;
    app.activeScreen = app.gameScreen.get();
    // The names cover a step up the folders, a path, a name of 11 characters and a line break in
    // the middle.
    for (const char* refused : {"../UP", "A/B", "TOOLONGNAME", "A\nB"}) {
        SCOPED_TRACE(refused);
        reports.Clear();
        // Counted anew for each name, because the refusals before it have already added their own
        // lines to the game screen.
        const std::size_t lines = app.gameScreen->GetMessageLineCount();
        section.ShowNamed(refused);
        EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
        EXPECT_TRUE(section.shownName.empty());
        EXPECT_EQ(reports.CountMentioning("not a resource name"), 1u);
        EXPECT_EQ(app.gameScreen->GetMessageLineCount(), lines + 1) << "a line for the player";
    }
    // An empty name is no error here, unlike the ones above: the game screen simply stays active.
    section.ShowNamed("");
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get()) << "an empty name shows nothing";

    section.ShowSection(ResourceName("CHAP2"));
    EXPECT_EQ(app.activeScreen.Get(), &section);
    EXPECT_EQ(section.shownName, "CHAP2");
    EXPECT_EQ(section.GetPanelSet().resourceName.ToString(), "CHAP2");
    // The host's close notice closes it at its next tick.
    section.closeRequest = 1;
    // The request is a flag that the screen looks at in its own tick, so setting it changes
    // nothing yet. The tick also puts it back to 0, since a flag left at 1 would close the next
    // section as soon as it was shown.
    section.Tick();
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    EXPECT_TRUE(section.shownName.empty());
    EXPECT_EQ(section.closeRequest.load(), 0);
}

TEST_F(NumberedScreensTest, StartingASectionMovesTheGameOn) {
    VariableEntry entry;
    entry.SetName(SectionVariableName);
    entry.value = 1;
    // The section is kept in a global variable of the world. Starting it at 1 makes the 3 read
    // back below a real change.
    app.world->globalVariables.Set(entry);
    app.activeScreen = app.gameScreen.get();
    // One call has two effects that are checked separately: the world's section number moves from
    // 1 to 3, and the section screen shows the named resource.
    app.sectionScreen->StartSectionChangeForPeers(3, ResourceName("CHAP3"));
    EXPECT_EQ(app.world->GetCurrentSection(), 3);
    EXPECT_EQ(app.activeScreen.Get(), app.sectionScreen.get());
    EXPECT_EQ(app.sectionScreen->shownName, "CHAP3");
}

TEST_F(NumberedScreensTest, TheWorldMapOpensClosesAndJourneys) {
    WorldMapScreen& map = *app.worldMapScreen;
    map.Open(2, 7, 1);
    EXPECT_FALSE(map.isOpen) << "only flag 1 opens";
    map.Open(1, 7, 1);
    EXPECT_TRUE(map.isOpen);
    EXPECT_EQ(map.openValue, 7);
    EXPECT_TRUE(map.openForLocalPlayer);
    map.Close(0);
    EXPECT_FALSE(map.isOpen);

    reports.Clear();
    // StartJourney answers false here and for the good name below, so the answer does not tell
    // them apart. The difference is in what is kept: a refused name leaves a report and an empty
    // area, while an accepted one is stored with its code.
    EXPECT_FALSE(map.StartJourney(ResourceName(".."), "road", 1, 0, 5));
    EXPECT_EQ(reports.CountMentioning("not a resource name"), 1u);
    EXPECT_TRUE(map.journeyArea.IsEmpty());
    // The journey itself waits for the party's travel: no success claimed.
    EXPECT_FALSE(map.StartJourney(ResourceName("AR0100"), "road", 1, 0, 5));
    EXPECT_EQ(map.journeyArea.ToString(), "AR0100");
    EXPECT_EQ(map.journeyCode, 1);

    // Given a value other than 0 first, so that the reset has something to undo.
    map.takeOver = 1;
    map.ResetSessionState();
    EXPECT_EQ(map.takeOver, 0);
}

}  // namespace
}  // namespace wf::test
