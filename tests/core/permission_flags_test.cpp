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
    GetWorld().variantMode = 1;
    EXPECT_EQ(flags.Get(3), 0) << "index 3 reads 0 even while it holds 1";
    EXPECT_EQ(flags.Get(5), 1) << "index 5 reads 1 even while it holds 0";
    // Every flag object follows the mode, the session's rows included.
    GetWorld().sessionSettings.defaultPermissions.SetAll(0);
    EXPECT_EQ(GetWorld().sessionSettings.GetPermission(-1, 0), 1);
    EXPECT_EQ(GetWorld().sessionSettings.GetPermission(-1, 3), 0);
    GetWorld().variantMode = 0;
    EXPECT_EQ(flags.Get(3), 1);
    EXPECT_EQ(flags.Get(5), 0);
}

TEST_F(PermissionFlagsTest, IndexOutsideTheFlagsIsReportedAndChangesNothing) {
    PermissionFlags flags;
    for (const std::int32_t index : {-1, 8, 1000}) {
        SCOPED_TRACE(index);
        reports_.clear();
        EXPECT_EQ(flags.Get(index), 0);
        flags.Set(index, 0);
        EXPECT_EQ(CountReports(ReportKind::Assertion), 2);
    }
    for (std::int32_t i = 0; i < PermissionFlags::Count; ++i) {
        EXPECT_EQ(flags.Get(i), 1) << i;
    }
}

class WorldStateTest : public WorldFixture {
protected:
    WorldStateCode& State() { return *GetWorld().GetWorldState(); }
};

TEST_F(WorldStateTest, GameOverAndBackKeepsTheHoldAndRestoresTheCursor) {
    GameScreen& screen = TheGameScreen();
    screen.worldStateHoldCount = 2;
    State().destinationName = ResourceName("AR0100");
    State().Set(WorldStateCode::GameOver);
    EXPECT_EQ(State().code, WorldStateCode::GameOver);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 3);
    EXPECT_EQ(screen.clockResumedCalls, 1);
    EXPECT_EQ(App().cursor->displayKind, 0);

    State().Set(WorldStateCode::None);
    EXPECT_EQ(State().code, WorldStateCode::None);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 2);
    EXPECT_EQ(screen.clockHaltedCalls, 1);
    EXPECT_EQ(App().cursor->displayKind, 1);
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
    screen.GetPanelSet().interfaceHidden = 1;
    State().Set(WorldStateCode::GameOver);
    EXPECT_EQ(screen.worldStateHoldCount.load(), 1);
}

TEST_F(WorldStateTest, LeavingGameOverOnTheMovieScreenLeavesTheCursor) {
    App().moviePlayer = std::make_unique<MoviePlayer>(&App());
    App().activeScreen = App().moviePlayer.get();
    State().Set(WorldStateCode::GameOver);
    State().Set(WorldStateCode::None);
    EXPECT_EQ(App().cursor->displayKind, 0);
    App().activeScreen = nullptr;
}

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
        State().code = c.from;
        ResetArea();
        State().Set(c.to);
        EXPECT_EQ(CurrentArea().pointerChecks, c.checks);
    }
    // Without a current area there is nothing to refresh.
    GetWorld().areas[0].reset();
    State().code = WorldStateCode::GameOver;
    State().Set(WorldStateCode::None);
    EXPECT_EQ(State().code, WorldStateCode::None);
}

}  // namespace
}  // namespace wf::test
