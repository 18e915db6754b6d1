/*
 * Checks two pieces of world state: permission flags, whose answers depend on the world's variant
 * mode, and the world state code, whose Set runs the exit actions of the old code and the entry
 * actions of the new one. The fixture supplies the world, the application with its screen and
 * cursor, and the captured reports. A state test arranges these shared objects, calls Set and
 * reads back the hold count, the call counters, the cursor and the area. Where a test needs a
 * starting code without its entry actions, it writes the code field directly instead of calling
 * Set.
 */
#include "core/permission_flags.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/world_test_fixture.h"
#include "screens/movie_player.h"

namespace wf::test {
namespace {

using PermissionFlagsTest = WorldFixture;

TEST_F(PermissionFlagsTest, FreshFlagsAllowEverythingAndKeepWhatIsSet) {
    PermissionFlags flags;
    for (std::int32_t i = 0; i < PermissionFlags::Count; ++i) {
        EXPECT_EQ(flags.Get(i), 1) << i;
    }
    // Two separate indices are cleared and one between them is read, so a Set that touched its
    // neighbours would show.
    flags.Set(2, 0);
    flags.Set(7, 0);
    EXPECT_EQ(flags.Get(2), 0);
    EXPECT_EQ(flags.Get(7), 0);
    EXPECT_EQ(flags.Get(3), 1);
    flags.SetAll(0);
    for (std::int32_t i = 0; i < PermissionFlags::Count; ++i) {
        EXPECT_EQ(flags.Get(i), 0) << i;
    }
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(PermissionFlagsTest, VariantModeDeniesIndexThreeAndAllowsTheRest) {
    PermissionFlags flags;
    flags.SetAll(0);
    flags.Set(3, 1);
    // The mode acts when a flag is read and leaves the stored values alone. Index 3 holds 1 and
    // reads 0, index 5 holds 0 and reads 1, and both stored values come back once the mode is off
    // again.
    GetWorld().variantMode = 1;
    EXPECT_EQ(flags.Get(3), 0) << "index 3 reads 0 even while it holds 1";
    EXPECT_EQ(flags.Get(5), 1) << "index 5 reads 1 even while it holds 0";
    // Every flag object follows the mode, the session's rows included.
    GetWorld().sessionSettings.defaultPermissions.SetAll(0);
    // The default permissions were just set to 0 throughout, so the 1 for index 0 can only come
    // from the mode.
    EXPECT_EQ(GetWorld().sessionSettings.GetPermission(-1, 0), 1);
    EXPECT_EQ(GetWorld().sessionSettings.GetPermission(-1, 3), 0);
    GetWorld().variantMode = 0;
    EXPECT_EQ(flags.Get(3), 1);
    EXPECT_EQ(flags.Get(5), 0);
}

TEST_F(PermissionFlagsTest, IndexOutsideTheFlagsIsReportedAndChangesNothing) {
    PermissionFlags flags;
    // One index below the range, the first one past its end, and one far outside.
    for (const std::int32_t index : {-1, 8, 1000}) {
        SCOPED_TRACE(index);
        // Cleared for each index so that the two assertions counted below belong to it alone, one
        // from Get and one from Set.
        reports_.clear();
        EXPECT_EQ(flags.Get(index), 0);
        flags.Set(index, 0);
        EXPECT_EQ(CountReports(ReportKind::Assertion), 2);
    }
    // A Set with a bad index must not have spilled its 0 into a valid flag.
    for (std::int32_t i = 0; i < PermissionFlags::Count; ++i) {
        EXPECT_EQ(flags.Get(i), 1) << i;
    }
}

class WorldStateTest : public WorldFixture {
protected:
    WorldStateCode& State() { return *GetWorld().GetWorldState(); }
};

// Going in takes a hold (2 to 3), resumes the clock and clears the cursor's ready value; coming
// back undoes each of these. The two holds that were there before belong to others and must
// survive, as must the destination name.
TEST_F(WorldStateTest, GameOverAndBackKeepsTheHoldAndRestoresTheCursor) {
    GameScreen& screen = TheGameScreen();
    screen.worldStateHoldCount = 2;
    State().destinationName = ResourceName("AR0100");
    State().Set(WorldStateCode::GameOver);
    EXPECT_EQ(State().code, WorldStateCode::GameOver);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 3);
    EXPECT_EQ(screen.clockResumedCalls, 1);
    EXPECT_EQ(App().cursor->ready, 0);

    State().Set(WorldStateCode::None);
    EXPECT_EQ(State().code, WorldStateCode::None);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 2);
    EXPECT_EQ(screen.clockHaltedCalls, 1);
    EXPECT_EQ(App().cursor->ready, 1);
    EXPECT_EQ(App().cursor->kind, 0);
    EXPECT_EQ(State().destinationName, ResourceName("AR0100"));
}

TEST_F(WorldStateTest, GameOverTwiceHoldsTwiceAndHiddenInterfaceHoldsNot) {
    GameScreen& screen = TheGameScreen();
    State().Set(WorldStateCode::GameOver);
    State().Set(WorldStateCode::GameOver);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 2) << "the entry actions repeat";
    EXPECT_EQ(screen.clockHaltedCalls, 0) << "the exit actions do not run";

    State().Set(WorldStateCode::None);
    // Leaving game over has just taken the count from 2 to 1. With the interface suspended the
    // next entry adds no hold, so it stays at 1.
    screen.GetPanelSet().suspended = 1;
    State().Set(WorldStateCode::GameOver);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 1);
}

TEST_F(WorldStateTest, LeavingGameOverOnTheMovieScreenLeavesTheCursor) {
    App().moviePlayer = std::make_unique<MoviePlayer>(&App());
    App().activeScreen = App().moviePlayer.get();
    State().Set(WorldStateCode::GameOver);
    State().Set(WorldStateCode::None);
    EXPECT_EQ(App().cursor->ready, 0);
    // The active screen still points at the movie player made in this test, so it is cleared
    // before the fixture is taken down.
    App().activeScreen = nullptr;
}

// Moving from one exclusive state to the other counts as a second entry but not as an exit. The
// exit runs only when the new code is not exclusive, and neither action touches the hold count.
TEST_F(WorldStateTest, ExclusiveStatesEnterEachTimeAndLeaveOnce) {
    GameScreen& screen = TheGameScreen();
    State().Set(WorldStateCode::ExclusiveA);
    State().Set(WorldStateCode::ExclusiveB);
    EXPECT_EQ(screen.exclusiveStateEntries, 2);
    EXPECT_EQ(screen.exclusiveStateExits, 0);
    State().Set(WorldStateCode::None);
    EXPECT_EQ(screen.exclusiveStateExits, 1);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 0);
}

TEST_F(WorldStateTest, LeavingACodeWithoutBit4000RefreshesThePointer) {
    struct Case {
        std::int32_t from;
        std::int32_t to;
        std::uint32_t checks;
    };
    // The old code alone decides: leaving B for A refreshes just as leaving it for None does,
    // while leaving None or 0x4000 does not.
    const std::vector<Case> cases = {
        {WorldStateCode::None, WorldStateCode::GameOver, 0},
        {WorldStateCode::None, WorldStateCode::ExclusiveA, 0},
        {WorldStateCode::GameOver, WorldStateCode::None, 1},
        {WorldStateCode::ExclusiveA, WorldStateCode::None, 1},
        {WorldStateCode::ExclusiveB, WorldStateCode::ExclusiveA, 1},
        {0x4000, WorldStateCode::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Written directly so that no entry action of the starting code runs and disturbs what is
        // counted.
        State().code = c.from;
        ResetArea();
        State().Set(c.to);
        EXPECT_EQ(CurrentArea().pointerChecks, c.checks);
    }
    // Without a current area there is nothing to refresh.
    GetWorld().areas[0].reset();
    // With the area gone, a refresh that did not check for it would dereference null here.
    State().code = WorldStateCode::GameOver;
    State().Set(WorldStateCode::None);
    EXPECT_EQ(State().code, WorldStateCode::None);
}

// Each exit and entry action of a change of the code, one change per case.
TEST_F(WorldStateTest, EachChangeRunsItsExitAndEntryActions) {
    constexpr std::int32_t None = WorldStateCode::None;
    constexpr std::int32_t Over = WorldStateCode::GameOver;
    constexpr std::int32_t A = WorldStateCode::ExclusiveA;
    constexpr std::int32_t B = WorldStateCode::ExclusiveB;
    // The cursor before each change: ready 7, pointer kind 5.
    struct Case {
        const char* name;
        std::int32_t from;
        std::int32_t to;
        std::uint8_t suspended;
        std::int32_t holdBefore;
        bool movieShown;
        std::int32_t holdAfter;
        std::int32_t resumedCalls;  // entering game over
        std::int32_t haltedCalls;   // leaving it
        std::int32_t displayKind;
        std::int32_t pointerKind;  // 0 once SetKind(0, 1, -1) ran
        std::int32_t entries;      // of the exclusive state
        std::int32_t exits;
        std::uint32_t pointerChecks;
        int logLines;
    };
    // In "game over ends" the hold goes from 2 to 1, the clock halts once, and the cursor becomes
    // ready 1, kind 0. Without a hold to give back, the count stays at 0 and the clock is not
    // halted. A change between game over and an exclusive state runs both sides: from A the exit
    // is counted and then a hold is taken. Changes into or out of game over log one line, the
    // others none.
    const std::vector<Case> cases = {
        {"normal play again", None, None, 0, 1, false, 1, 0, 0, 7, 5, 0, 0, 0, 0},
        {"game over, interface shown", None, Over, 0, 0, false, 1, 1, 0, 0, 5, 0, 0, 0, 1},
        {"game over, interface hidden", None, Over, 1, 0, false, 0, 0, 0, 0, 5, 0, 0, 0, 1},
        {"game over again", Over, Over, 0, 1, false, 2, 1, 0, 0, 5, 0, 0, 1, 1},
        {"game over ends", Over, None, 0, 2, false, 1, 0, 1, 1, 0, 0, 0, 1, 1},
        {"game over ends without a hold", Over, None, 0, 0, false, 0, 0, 0, 1, 0, 0, 0, 1, 1},
        {"game over ends on the movie screen", Over, None, 0, 1, true, 0, 0, 1, 7, 5, 0, 0, 1, 1},
        {"exclusive state A", None, A, 0, 0, false, 0, 0, 0, 7, 5, 1, 0, 0, 0},
        {"exclusive state B", None, B, 0, 0, false, 0, 0, 0, 7, 5, 1, 0, 0, 0},
        {"from one exclusive state to the other", A, B, 0, 0, false, 0, 0, 0, 7, 5, 1, 0, 1, 0},
        {"the same exclusive state again", B, B, 0, 0, false, 0, 0, 0, 7, 5, 1, 0, 1, 0},
        {"exclusive state ends", B, None, 0, 0, false, 0, 0, 0, 7, 5, 0, 1, 1, 0},
        {"exclusive state ends in game over", A, Over, 0, 0, false, 1, 1, 0, 0, 5, 0, 1, 1, 1},
        {"game over ends in an exclusive state", Over, B, 0, 1, false, 0, 0, 1, 1, 0, 1, 0, 1, 1},
        {"a code with bit 0x4000 keeps the pointer", 0x4000, None, 0, 0, false, 0, 0, 0, 7, 5, 0, 0, 0, 0},
        {"a code without it refreshes the pointer", 5, None, 0, 0, false, 0, 0, 0, 7, 5, 0, 0, 1, 0},
    };
    // Made once for all cases; each case only decides whether it is the active screen.
    App().moviePlayer = std::make_unique<MoviePlayer>(&App());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScreen& screen = TheGameScreen();
        screen.GetPanelSet().suspended = c.suspended;
        screen.worldStateHoldCount = c.holdBefore;
        screen.clockResumedCalls = 0;
        screen.clockHaltedCalls = 0;
        screen.exclusiveStateEntries = 0;
        screen.exclusiveStateExits = 0;
        Cursor& cursor = *App().cursor;
        cursor.ready = 7;
        cursor.kind = 5;
        App().activeScreen = c.movieShown ? static_cast<Screen*>(App().moviePlayer.get()) : nullptr;
        ResetArea();
        State().code = c.from;
        State().destinationName = ResourceName("AR0100");
        // Taken after the setup, so only lines logged by the Set below are counted.
        const int logLinesBefore = LogLineCount();

        State().Set(c.to);

        EXPECT_EQ(State().code, c.to);
        EXPECT_EQ(State().destinationName, ResourceName("AR0100"));
        EXPECT_EQ(screen.worldStateHoldCount.load(), c.holdAfter);
        EXPECT_EQ(screen.clockResumedCalls, c.resumedCalls);
        EXPECT_EQ(screen.clockHaltedCalls, c.haltedCalls);
        EXPECT_EQ(cursor.ready, c.displayKind);
        EXPECT_EQ(cursor.kind, c.pointerKind);
        EXPECT_EQ(screen.exclusiveStateEntries, c.entries);
        EXPECT_EQ(screen.exclusiveStateExits, c.exits);
        EXPECT_EQ(CurrentArea().pointerChecks, c.pointerChecks);
        EXPECT_EQ(LogLineCount() - logLinesBefore, c.logLines);
    }
    App().activeScreen = nullptr;
}

// Without a game screen, a cursor or a current area the actions that need
// them are left out; the code still changes.
TEST_F(WorldStateTest, ChangesWithoutScreenCursorOrAreaStillStoreTheCode) {
    // The screen, the cursor and the area go together, so one pass over the codes covers each
    // missing part. The repeated None at the end adds a change that is none.
    App().gameScreen.reset();
    App().cursor.reset();
    GetWorld().areas[0].reset();
    for (const std::int32_t code :
         {WorldStateCode::GameOver, WorldStateCode::ExclusiveA, WorldStateCode::None, WorldStateCode::None}) {
        State().Set(code);
        EXPECT_EQ(State().code, code);
    }
    EXPECT_EQ(reports_.size(), 0u);
}

}  // namespace
}  // namespace wf::test
