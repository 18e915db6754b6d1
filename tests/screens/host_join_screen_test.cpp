// The host-or-join screen driven through its buttons: what the player typed
// is checked before it reaches the network, a refusal is said in words, and
// a host's screen opens the session and lists who is in it.
#include <string>

#include "engine/network_session_transport.h"
#include "screen_test_support.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "ui/button_control.h"

namespace wf::test {
namespace {

// Each test starts on the screen as the player reaches it, presses buttons at their real positions
// and runs the queued jobs itself, so every step happens in a known order on one thread.
class HostJoinScreenTest : public ScreensTest {
protected:
    // The base set-up comes first because it prepares the application used here. The screen is
    // entered through the main menu's own button, not by setting activeScreen to it, and the last
    // assertion proves that this route leads here. A failed assertion in SetUp makes GoogleTest
    // skip the test body, so no test runs with a null screen.
    void SetUp() override {
        ScreensTest::SetUp();
        screen = GetNumberedScreen<HostJoinScreen>(app);
        ASSERT_NE(screen, nullptr);
        app.activeScreen = app.mainMenuScreen.get();
        app.mainMenuScreen->OnOwnButton(MainMenuScreen::HostOrJoinControlId);
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
    }
    // The session is closed while the application is still whole, before the base class takes it
    // down. This also runs after tests that never opened a session.
    void TearDown() override {
        app.CloseSession();
        ScreensTest::TearDown();
    }

    // Runs the queued screen jobs on the test's own thread until none is left, so a job queued by
    // another job is run too. A failed assertion here leaves only this helper, not the calling
    // test.
    void RunTickThreadPass() {
        while (app.CountScreenJobs() != 0) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }
    // Looks the button up in the laid-out panel and clicks the middle of its rectangle, so a
    // button that is missing from the layout fails here. The active screen is fetched again for
    // the release: had the press changed screens, the release would go to the new one.
    void Press(std::uint32_t controlId) {
        auto* button = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr);
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        app.activeScreen.Get()->OnMouseButton(1, true, px, py, 1);
        app.activeScreen.Get()->OnMouseButton(1, false, px, py, 1);
    }
    // All three fields are written each time, so nothing typed for an earlier case is left over.
    void Type(const std::string& name, const std::string& address, const std::string& port) {
        screen->SetTypedText(HostJoinScreen::NameControlId, name);
        screen->SetTypedText(HostJoinScreen::AddressControlId, address);
        screen->SetTypedText(HostJoinScreen::PortControlId, port);
    }

    // Borrowed from the application and null until SetUp has run; the fixture never deletes it.
    HostJoinScreen* screen = nullptr;
};

TEST_F(HostJoinScreenTest, WhatIsTypedIsCheckedBeforeItReachesTheNetwork) {
    struct Case {
        const char* what;
        std::uint32_t button;
        std::string name;
        std::string address;
        std::string port;
        const char* shown;
    };
    // Each row has one thing wrong, so the message shown can only come from that. Port 0 is
    // refused for a join but accepted for hosting, as the next test hosts with it; 65536 is one
    // past the largest port. The line feed in "a\nb" must come back as a question mark in the
    // message.
    const Case cases[] = {
        {"no name", HostJoinScreen::HostControlId, "", "127.0.0.1", "0", "Type your name first."},
        {"a name with a slash", HostJoinScreen::JoinControlId, "a/b", "127.0.0.1", "4000", "cannot be a player's name"},
        {"a name too long", HostJoinScreen::JoinControlId, std::string(33, 'a'), "127.0.0.1", "4000",
         "cannot be a player's name"},
        {"an address with a space", HostJoinScreen::JoinControlId, "Ann", "127.0.0.1 x", "4000", "is not an address"},
        {"an address with a control character", HostJoinScreen::JoinControlId, "Ann", "a\nb", "4000",
         "\"a?b\" is not an address"},
        {"no port", HostJoinScreen::JoinControlId, "Ann", "127.0.0.1", "", "The port is a number from 1"},
        {"port 0 to join", HostJoinScreen::JoinControlId, "Ann", "127.0.0.1", "0", "The port is a number from 1"},
        {"a port too large", HostJoinScreen::HostControlId, "Ann", "127.0.0.1", "65536", "from 0 to 65535"},
        {"a port with letters", HostJoinScreen::HostControlId, "Ann", "127.0.0.1", "80x", "from 0 to 65535"},
        {"the arrangement before a session", HostJoinScreen::ArrangeControlId, "Ann", "127.0.0.1", "0",
         "Host or join a session first."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        Type(entry.name, entry.address, entry.port);
        Press(entry.button);
        // No tick pass is run in this test, so a job queued by the press would still be counted
        // here.
        EXPECT_EQ(app.CountScreenJobs(), 0u) << "nothing reaches the network";
        EXPECT_NE(screen->GetStatusText().find(entry.shown), std::string::npos) << screen->GetStatusText();
        EXPECT_EQ(app.isMultiplayer.load(), 0);
        EXPECT_FALSE(screen->IsJoining());
    }
}

TEST_F(HostJoinScreenTest, AHostsScreenOpensTheSessionAndListsWhoIsInIt) {
    Type("Ann", "127.0.0.1", "0");
    Press(HostJoinScreen::HostControlId);
    // The press only queues the work; the session is open once the tick pass has run the job.
    RunTickThreadPass();
    ASSERT_EQ(app.isMultiplayer.load(), 1) << screen->GetStatusText();
    EXPECT_EQ(app.isHost.load(), 1);
    // The text is checked only up to the colon, because port 0 leaves the actual port number
    // unknown to the test.
    EXPECT_NE(screen->GetStatusText().find("Hosting at 127.0.0.1:"), std::string::npos);
    // The names are read after a tick of the screen, with the host as the one player.
    screen->Tick();
    EXPECT_EQ(screen->GetPlayerNames(), std::vector<std::string>{"Ann"});
    // A second session is refused while one is open.
    Press(HostJoinScreen::JoinControlId);
    EXPECT_EQ(screen->GetStatusText(), "A session is open already.");
    // The host goes on to the arrangement; its way back is this screen.
    Press(HostJoinScreen::ArrangeControlId);
    auto* arrangement = dynamic_cast<PartyArrangementScreen*>(app.GetScreenSlot(PartyArrangementScreen::ObjectSlot));
    ASSERT_NE(arrangement, nullptr);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(arrangement));
    EXPECT_EQ(arrangement->GetReturnScreen(), screen);
}

TEST_F(HostJoinScreenTest, AJoinThatNobodyAnswersEndsInWords) {
    // Nothing listens at this port of this machine.
    Type("Ann", "127.0.0.1", "9");
    // With a limit of 0 ms the first tick already finds the time used up, so the test never waits.
    // It has to be set before the button is pressed.
    screen->joinTimeoutMs = 0;
    Press(HostJoinScreen::JoinControlId);
    RunTickThreadPass();
    // The job alone does not end the attempt: the time limit is judged in the screen's Tick, so
    // the screen is still joining here and stops after the one tick below.
    ASSERT_TRUE(screen->IsJoining());
    EXPECT_NE(screen->GetStatusText().find("Connecting to 127.0.0.1:9"), std::string::npos);
    screen->Tick();
    EXPECT_FALSE(screen->IsJoining());
    EXPECT_EQ(screen->GetStatusText(), "The host at 127.0.0.1:9 did not answer in 0 seconds.");
    EXPECT_EQ(app.isMultiplayer.load(), 0);
}

TEST(HostJoinScreenWords, EveryRefusalOfTheHostIsSaidInWords) {
    // The list is written by hand, so a refusal added to the enum is covered only once it is added
    // here too. DescribeRefusal is static and needs neither a screen nor an application.
    for (const JoinRefusal refusal : {JoinRefusal::BadName, JoinRefusal::NameTaken, JoinRefusal::SessionFull,
                                      JoinRefusal::SessionClosed, JoinRefusal::Protocol}) {
        SCOPED_TRACE(static_cast<int>(refusal));
        EXPECT_FALSE(HostJoinScreen::DescribeRefusal(refusal).empty());
    }
    EXPECT_NE(HostJoinScreen::DescribeRefusal(JoinRefusal::SessionFull).find("full"), std::string::npos);
    EXPECT_NE(HostJoinScreen::DescribeRefusal(JoinRefusal::NameTaken).find("name"), std::string::npos);
    EXPECT_NE(HostJoinScreen::DescribeRefusal(JoinRefusal::Protocol).find("version"), std::string::npos);
}

}  // namespace
}  // namespace wf::test
