// The one switch between screens: what it tells the old and the new screen,
// the way back it records, and the names it is called by.
#include <functional>

#include "core/screen.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf::test {
namespace {

// Switches between two recording screens, numbered 30 and 31, that write their calls into one
// shared log, so the order across both can be compared as a list. The tests cover each way to ask
// for a switch, a switch to the screen already active, one with no active screen, and the way
// back.
class SwitchTest : public ScreensTest {
protected:
    std::vector<std::string> log;
    RecordingScreen first{&app, 30, &log};
    RecordingScreen second{&app, 31, &log};
};

TEST_F(SwitchTest, TheSwitchTable) {
    using Switch = std::function<void(Screen & from, Screen & to)>;
    struct Case {
        const char* name;
        Switch doSwitch;
    };
    const Case cases[] = {
        {"SwitchTo", [](Screen& from, Screen& to) { from.SwitchTo(to); }},
        {"SwitchScreen", [](Screen& from, Screen& to) { from.SwitchScreen(to); }},
        {"SwitchToScreen", [](Screen& from, Screen& to) { from.SwitchToScreen(to); }},
        {"through the base", [](Screen& from, Screen& to) { static_cast<ScreenBase&>(from).SwitchTo(to); }},
        // Any screen may ask: the hand-over comes from the active one.
        {"asked by the target", [](Screen&, Screen& to) { to.SwitchTo(to); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set anew for each row. The hover counter 5 and cursor kind 7 are there so
        // that the zeros found afterwards show a reset.
        log.clear();
        app.activeScreen = &first;
        second.returnScreen = nullptr;
        first.GetPanelSet().hoverCounter = 5;
        app.cursor->kind = 7;
        c.doSwitch(first, second);
        EXPECT_EQ(app.activeScreen.Get(), &second);
        // The old screen hands over the text "from 30" and the value 30, which the new one logs as
        // "receive from 30/30" after its activation.
        EXPECT_EQ(log, (std::vector<std::string>{"30 deactivate", "31 activate", "31 receive from 30/30"}));
        EXPECT_EQ(second.GetReturnScreen(), &first);
        EXPECT_EQ(first.GetPanelSet().hoverCounter, 0) << "the hover ended";
        EXPECT_EQ(app.cursor->kind, 0);
    }
}

TEST_F(SwitchTest, ASwitchToTheActiveScreenDoesNothing) {
    app.activeScreen = &first;
    // A return screen is set beforehand so that overwriting it would be noticed.
    first.returnScreen = &second;
    first.SwitchTo(first);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(first.GetReturnScreen(), &second);
}

TEST_F(SwitchTest, WithoutAnActiveScreenTheNewOneIsOnlyActivated) {
    app.activeScreen = nullptr;
    first.SwitchTo(second);
    // There is no one to deactivate, yet the hand-over still comes from the screen that was asked
    // to switch.
    EXPECT_EQ(log, (std::vector<std::string>{"31 activate", "31 receive from 30/30"}));
    EXPECT_EQ(second.GetReturnScreen(), nullptr);
    EXPECT_FALSE(second.GoBack());
}

TEST_F(SwitchTest, GoBackReturnsToTheScreenItCameFrom) {
    app.activeScreen = &first;
    first.SwitchTo(second);
    log.clear();
    ASSERT_TRUE(second.GoBack());
    EXPECT_EQ(app.activeScreen.Get(), &first);
    EXPECT_EQ(log, (std::vector<std::string>{"31 deactivate", "30 activate", "30 receive from 31/31"}));
    // Going back is a full switch too, so the two screens now name each other as the way back.
    EXPECT_EQ(first.GetReturnScreen(), &second);
}

}  // namespace
}  // namespace wf::test
