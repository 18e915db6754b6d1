/*
 * Drives an application's hooks by hand, without threads, and reads the effects from its public
 * state. Most tests build a headless application directly; the session tests also give it a world
 * and a transport, over which the hooks look up players and names. Many hooks only set a pending
 * flag or value for later work, so the checks read that flag and not a finished action. Calls that
 * must do nothing stand beside ones that must act, and the order of calls within a test matters,
 * since later steps build on the state earlier ones left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "engine/loopback_session_transport.h"
#include "engine/resource_types.h"
#include "messages/game_message.h"
#include "resources/resource_factory.h"
#include "screens/launcher_screen.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::HeadlessOptions;

// A message carried out on this peer only, which records that it ran.
class LocalMessage : public GameMessage {
public:
    // The counter is the test's own variable, held by reference. The count can therefore still be
    // read after the queue has given up the message, which it owns.
    explicit LocalMessage(int& executed) : GameMessage(NoObjectId, NoObjectId), executed_(executed) {}
    MessageRouting Routing() const override { return MessageRouting::LocalOnly; }
    std::uint8_t MinorType() const override { return 0; }
    // Routing keeps the message on this peer, so the test needs no payload: Marshal gives no bytes
    // and Unmarshal reads none.
    std::vector<std::uint8_t> Marshal() override { return {}; }
    int Unmarshal(std::span<const std::uint8_t>) override { return 0; }
    void Execute() override { ++executed_; }

private:
    int& executed_;
};

// The base tick runs whether or not the frame hooks are suspended; the pump
// and the end of frame only while they are not.
TEST(ApplicationHooks, WorldTickPumpsAroundTheBaseTickUnlessSuspended) {
    test::TestApplication testApp;
    Application& app = testApp.App();
    int executed = 0;
    app.messageQueue.Send(std::make_unique<LocalMessage>(executed), false);
    // Any value other than the queue's initial 0 would do. lastSessionPhase must still be 0 after
    // the suspended tick and 2 after the next one, which shows when the queue takes it over.
    testApp.GetWorld().sessionSettings.phase = 2;

    app.frameHooksSuspended.store(1);
    app.RunWorldTick({});
    EXPECT_EQ(app.tickCounter.load(), 1u);
    EXPECT_EQ(executed, 0);
    // Suspending delays the message but does not drop it: it stays queued and runs in the next
    // tick with the hooks on.
    EXPECT_EQ(app.messageQueue.GetCount(), 1u);
    EXPECT_EQ(app.messageQueue.lastSessionPhase, 0);

    app.frameHooksSuspended.store(0);
    app.RunWorldTick({});
    EXPECT_EQ(app.tickCounter.load(), 2u);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(app.messageQueue.GetCount(), 0u);
    EXPECT_EQ(app.messageQueue.lastSessionPhase, 2);
}

TEST(ApplicationHooks, TypeCodesAndExtensionsRoundTrip) {
    Application app(HeadlessOptions());
    for (const std::uint16_t type : ResourceFactory::GetGameTypes()) {
        std::string extension;
        // The loop reads the extension from the out parameter, the checks below it from the return
        // value; both have to carry it.
        app.GetExtension(type, extension);
        ASSERT_FALSE(extension.empty()) << type;
        EXPECT_LE(extension.size(), 3u);
        EXPECT_EQ(app.GetTypeCode(extension), type);
        std::string upper = extension;
        for (char& c : upper) {
            // Raises ASCII letters only, whatever the locale: 'm' is 109, 109 - 97 + 65 = 77,
            // which is 'M'. Digits stay as they are. The type lookup must ignore case for the
            // second check to hold.
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        EXPECT_EQ(app.GetTypeCode(upper), type);
        EXPECT_NE(app.CreateResource(type), nullptr) << type;
    }
    // The engine answers for the others.
    std::string extension;
    EXPECT_EQ(app.GetExtension(ResourceType::Sound, extension), "wav");
    EXPECT_EQ(app.GetExtension(ResourceType::Movie, extension), "mve");
    EXPECT_EQ(app.GetTypeCode("MVE"), ResourceType::Movie);
    // An extension nobody knows gives 0, so 0 must not be used as the code of a real type.
    EXPECT_EQ(app.GetTypeCode("exe"), 0);
    EXPECT_NE(app.CreateResource(ResourceType::TileSet), nullptr);
    EXPECT_NE(app.CreateResource(ResourceType::Sound), nullptr);
}

TEST(ApplicationHooks, DescribeForTransport) {
    Application app(HeadlessOptions());
    std::unique_ptr<std::uint8_t[]> buffer;
    // Starts at 99 so that the 0 expected below proves that a refused kind also writes the length.
    std::size_t length = 99;
    EXPECT_EQ(app.DescribeForTransport(0, buffer, length), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(app.DescribeForTransport(99, buffer, length), 0);

    // The session description has a text; the game's is empty for now.
    EXPECT_EQ(app.DescribeForTransport(app::DescribeSessionKind, buffer, length), 1);
    std::string expected;
    app.sessionMessageHandler.DescribeSession(expected);
    // Stops the test on a wrong length, because the next line reads exactly that many bytes from
    // the buffer. The text is compared by length and needs no terminating zero.
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), length), expected);

    // The result 1 says that the kind is known, not that there is any text. A caller has to go by
    // the length, which here replaces the one left by the session description.
    EXPECT_EQ(app.DescribeForTransport(app::DescribeGameKind, buffer, length), 1);
    app.sessionMessageHandler.DescribeGame(expected);
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), length), expected);
}

class SessionHooksTest : public ::testing::Test {
protected:
    // Puts the application in a session as host or as peer. Both ends join the network, but only
    // the chosen one is moved into the application; the other stays in the fixture. The world
    // comes first, because the hooks work on its settings.
    void Join(bool host) {
        app.world = std::make_unique<World>();
        hostEnd = network->Join("host");
        peerEnd = network->Join("peer");
        // Read before the next line, which leaves peerEnd null when the application plays the
        // peer.
        peerHandle = peerEnd->GetHandle();
        app.OpenSession(std::move(host ? hostEnd : peerEnd), host, host ? 1 : 2);
    }

    // Declared before the application and so destroyed after it, which keeps reports quiet during
    // its destruction too.
    test::QuietReports quiet;
    Application app{HeadlessOptions()};
    std::shared_ptr<LoopbackNetwork> network = LoopbackNetwork::Create("Evening game");
    std::unique_ptr<LoopbackSessionTransport> hostEnd;
    std::unique_ptr<LoopbackSessionTransport> peerEnd;
    std::int32_t peerHandle = 0;
};

// The player rows that a reset gave the default row (every row starts with
// every right, the default row with the basic right only).
int CountResetRows(const SessionSettings& settings) {
    // Counts the rows that lack the right to manage the session. This only means "reset" if
    // GrantEveryRow ran beforehand: with all rows granted and one reset since, the result is 1.
    int resets = 0;
    for (const PermissionFlags& row : settings.playerPermissions) {
        resets += row.Get(static_cast<std::int32_t>(PermissionKind::ManageSession)) == 0 ? 1 : 0;
    }
    return resets;
}

// Sets the starting point for CountResetRows. It is called after the session is opened, so nothing
// that opening did to the rows is counted.
void GrantEveryRow(SessionSettings& settings) {
    for (PermissionFlags& row : settings.playerPermissions) {
        row.SetAll(1);
    }
}

TEST_F(SessionHooksTest, SlotResetOnlyForAPlayerWithASlot) {
    // The fixture makes the world only in Join, so the hook has to cope with a null world here.
    app.OnPlayerSlotReset(1);  // not in a session: nothing
    Join(true);
    GrantEveryRow(app.world->sessionSettings);
    // No player joined under this handle, so it has no slot and no row may change.
    app.OnPlayerSlotReset(12345);
    EXPECT_EQ(CountResetRows(app.world->sessionSettings), 0);
    app.OnPlayerSlotReset(peerHandle);
    EXPECT_EQ(CountResetRows(app.world->sessionSettings), 1);
}

TEST(ApplicationHooks, SlotResetOnlyForASlotOfTheSession) {
    // A transport that puts every player in the slot of the test's choosing.
    struct Slotted : test::IdleTransport {
        explicit Slotted(int slotOfEveryone) : IdleTransport(true), slot(slotOfEveryone) {}
        // Ignores the handle, so the 2 passed to the hook below is arbitrary and the slot alone
        // decides the outcome.
        int GetPlayerSlot(std::int32_t) const override { return slot; }
        int slot;
    };
    // Slots 0 to 5 are valid. The cases take both ends of that range, the nearest values outside
    // it (-1 and 6) and one far beyond: slot 5 resets one row, slot 6 none.
    const struct {
        int slot;
        int resets;
    } cases[] = {{-1, 0}, {0, 1}, {5, 1}, {6, 0}, {1000, 0}};
    test::QuietReports quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // A new application for each case, so that a row reset in one is not counted in the next.
        Application app(HeadlessOptions());
        app.world = std::make_unique<World>();
        app.OpenSession(std::make_unique<Slotted>(c.slot), true, 1);
        GrantEveryRow(app.world->sessionSettings);
        app.OnPlayerSlotReset(2);
        EXPECT_EQ(CountResetRows(app.world->sessionSettings), c.resets);
    }
}

TEST_F(SessionHooksTest, PeerConnectedAndJoinedOnTheHost) {
    // Without a session the hook must neither fail nor create a world.
    app.OnPeerConnected(2, "peer");
    EXPECT_EQ(app.world, nullptr);
    Join(true);
    app.OnPeerConnected(peerHandle, "peer");
    EXPECT_EQ(app.world->playerJoinedPending, 1);
    // Placed in the slot by hand, because the next call finds the player by this handle.
    app.world->sessionSettings.playerHandles[1] = peerHandle;
    // Despite its name, this call with 0 as second argument takes the player out: the slot's
    // handle becomes 0 and the player is noted as departed.
    app.OnPlayerJoined(peerHandle, 0);
    EXPECT_EQ(app.world->sessionSettings.playerHandles[1], 0);
    // The departed player waits for the host's next pump.
    EXPECT_EQ(app.sessionMessageHandler.departedPlayers[0], peerHandle);
    EXPECT_EQ(app.sessionMessageHandler.departedPending, 1);
    app.OnPlayerJoined(777, 0);  // no slot: nothing
    // Entry 0 holds the peer, so a wrongly noted 777 would turn up in entry 1.
    EXPECT_EQ(app.sessionMessageHandler.departedPlayers[1], 0);
}

TEST_F(SessionHooksTest, SessionStartAndEnd) {
    Join(false);
    app.RequestTransportFlag();
    EXPECT_EQ(app.sessionMessageHandler.transportFlagRequest, 1);
    // A failed version check of an earlier session is not this one's.
    app.sessionMessageHandler.versionMismatch = 1;
    app.sessionMessageHandler.versionReason = VersionMismatch::TickRate;
    app.sessionMessageHandler.versionHostValue = "20";
    app.OnSessionStarted();
    EXPECT_EQ(app.sessionMessageHandler.versionMismatch, 0);
    EXPECT_EQ(app.sessionMessageHandler.versionReason, VersionMismatch::None);
    EXPECT_TRUE(app.sessionMessageHandler.versionHostValue.empty());
    EXPECT_TRUE(app.firstSessionService.IsRunning());
    EXPECT_EQ(app.firstSessionService.GetPrepared(), 1);
    EXPECT_EQ(app.sessionMessageHandler.sessionStartPending, 1);
    // Gives the log a line to lose, as an empty log would prove nothing about the end of the
    // session.
    app.sessionMessageHandler.chatLog.Add("label", "hello");
    std::string a, b, c;
    app.OnSessionEnded(a, b, c);
    EXPECT_EQ(app.sessionMessageHandler.chatLog.GetLineCount(), 0u);
    EXPECT_EQ(app.sessionMessageHandler.sessionLostRequest, 1);
}

TEST(ApplicationHooks, SessionNameFromTheTransportIsChecked) {
    // Reports a session name of the test's choosing over the connection kind
    // the second session service runs for.
    struct Reporting : test::IdleTransport {
        std::string name;
        int GetConnectionKind() const override { return app::SessionServiceConnectionKind; }
        // Returns true in each case, so a refusal comes from the name itself and not from a
        // transport that has none.
        bool GetSessionName(std::string& out) const override {
            out = name;
            return true;
        }
    };
    // The refused names differ in their reason: "none" is made of plain letters and fails as a
    // word, the 33 letters fail by length, the others hold characters such as a slash, a semicolon
    // or a line break.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"Evening game", true},        {"none", false},
        {"rm -rf /; echo", false},     {"../../etc/passwd", false},
        {std::string(33, 'a'), false}, {std::string("a\nb"), false},
    };
    test::QuietReports quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is the same for all cases, which leaves the name as the only difference
        // between a running and a stopped service.
        Application app(HeadlessOptions("[Session]\r\nlistSession=1"));
        auto transport = std::make_unique<Reporting>();
        // Must be set before the move below, after which the pointer is null.
        transport->name = c.name;
        app.OpenSession(std::move(transport), false, 2);
        std::string a, b, d;
        app.OnSessionEnded(a, b, d);
        EXPECT_EQ(app.secondSessionService.IsRunning(), c.accepted);
        // A refused name is dropped whole: the service keeps an empty name, not a shortened or
        // cleaned one.
        EXPECT_EQ(app.secondSessionService.GetName(), c.accepted ? c.name : std::string());
    }
}

TEST(ApplicationHooks, LoadingDisplaysAndTracker) {
    Application app(HeadlessOptions());
    std::array<std::int32_t, 11> values{1, 2, 0, 0, 5, 6, 7, 8, 9, 10, 11};
    app.progressTracker.Advance(100);
    // Entries 0 and 4 reach the tracker as active = 1 and displayFlag = 5. The total of 100 from
    // Advance stays.
    app.DrawLoadingProgress(values);
    EXPECT_EQ(app.progressTracker.active.load(), 1);
    // A progress report, whatever its show value, leaves the tracker alone.
    app.DrawLoadingProgress({0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(app.progressTracker.active.load(), 1);
    EXPECT_EQ(app.progressTracker.displayFlag.load(), 5);
    EXPECT_EQ(app.progressTracker.total.load(), 100u);
    EXPECT_FALSE(app.loadingProgressScreen.IsActive()) << "no screen to draw on";
    // Entries 0 and 4 were 0 in the progress report as well, and changed nothing there. With the
    // other entries of the first call they do switch the tracker off and clear its total.
    values[0] = 0;
    values[4] = 0;
    app.DrawLoadingProgress(values);
    EXPECT_EQ(app.progressTracker.active.load(), 0);
    EXPECT_EQ(app.progressTracker.total.load(), 0u);
    const std::array<std::int32_t, 7> overlay{7, 6, 5, 4, 3, 2, 1};
    app.UpdateProgressOverlay(overlay);
    EXPECT_FALSE(app.progressOverlay.IsLoaded()) << "no screen to draw on";
}

TEST(ApplicationHooks, SeenMovies) {
    test::TempFolder data;
    ASSERT_TRUE(test::WriteFile(data / "resources" / "INTRO.MVE", "movie"));
    ASSERT_TRUE(test::WriteFile(data / "resources" / "ending.mve", "movie"));
    // Only INTRO passes. MISSING has no movie file, far/away is no resource name and LONGERTHAN8
    // has 11 characters. INTRO.MVE and ending.mve differ in case, which the file lookup has to
    // ignore.
    ApplicationOptions options = HeadlessOptions(test::JoinLines(
        {"[Seen Movies]", "INTRO=1", "ENDING=0", "MISSING=1", "ending=1", "far/away=1", "LONGERTHAN8=1"},
        test::LineEnd::CR, false));
    options.dataFolder = data.Path();
    test::QuietReports quiet;
    Application app(options);
    ASSERT_TRUE(app.Init());
    auto seen = app.ListSeenMovies();
    ASSERT_NE(seen, nullptr);
    // ENDING is listed once, under the first spelling: its value 0 counts.
    EXPECT_EQ(*seen, (std::vector<std::string>{"INTRO"}));

    app.MarkMovieSeen("ENDING");
    app.MarkMovieSeen("NOT/AMOVIE/NAME");
    // Short but no resource name: never a key, so never looked up as a file.
    app.MarkMovieSeen("../x");
    app.MarkMovieSeen("");
    // The file said ENDING=0, so a 1 shows that marking replaced the existing value.
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Seen Movies", "ENDING", 0), 1);
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Seen Movies", "../x", 0), 0);
    seen = app.ListSeenMovies();
    EXPECT_EQ(*seen, (std::vector<std::string>{"INTRO", "ENDING"}));
}

TEST(ApplicationHooks, ExternalProgramStartsAtMostOnce) {
    test::TempFolder folder;
    const auto program = folder / std::string(app::ExternalProgramName);
    ApplicationOptions options = HeadlessOptions();
    options.programFolder = folder.Path();
    test::QuietReports quiet;
    Application app(options);
    ASSERT_TRUE(app.Init());
    // Not there yet: the start fails and a later request tries again.
    app.launchRequested.store(1);
    app.OnNotify(0, 0);
    EXPECT_EQ(app.launcherScreen->processRecord.processId, 0);
    // A failed start uses up the request too, so a retry needs the flag set again.
    EXPECT_EQ(app.launchRequested.load(), 0);

    ASSERT_TRUE(test::WriteFile(program, "#!/bin/sh\nexit 0\n"));
    // The script can only be started once its owner may execute it.
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    app.launchRequested.store(1);
    app.OnNotify(0, 1);  // a second value other than 0 starts nothing
    EXPECT_EQ(app.launcherScreen->processRecord.processId, 0);
    // The flag is not set again before this call, so the start also shows that the ignored
    // notification left the request pending.
    app.OnNotify(0, 0);
    EXPECT_NE(app.launcherScreen->processRecord.processId, 0);
    EXPECT_EQ(app.launchRequested.load(), 0);
    // Removed now: a second request would fail, but none is made while started.
    std::filesystem::remove(program);
    // Taken after the program is gone: another attempt to start it would raise this count.
    const int warnings = GetWarningCount();
    app.launchRequested.store(1);
    app.OnNotify(0, 0);
    EXPECT_NE(app.launcherScreen->processRecord.processId, 0);
    EXPECT_EQ(GetWarningCount(), warnings);
}

TEST(ApplicationHooks, BuiltTextAndQueries) {
    Application app(HeadlessOptions());
    std::string text;
    app.GetBuiltText(text);
    // A search that may only match at position 0, which makes it a test for the prefix. Exactly
    // six characters have to follow.
    EXPECT_EQ(text.rfind(std::string(app::BuiltTextPrefix), 0), 0u);
    EXPECT_EQ(text.size(), app::BuiltTextPrefix.size() + 6);
    const std::int32_t constants[10] = {6, 7, 5, 1, 2, 9, 10, 11, 12, 21};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Application::GetConstant(i), constants[i]);
    }
    EXPECT_EQ(app.ClassifyCode(3), 0);  // no world
    EXPECT_EQ(app.GetWorldOption(), 0);
    std::uint32_t entryA = 7;
    float entryB = 0, entryC = 0, entryD = 0, entryE = 0;
    EXPECT_EQ(app.QueryRuleEntry("ANY", entryA, entryB, entryC, entryD, entryE), 0);
    app.world = std::make_unique<World>();
    // The codes that give 1 form no single range: 5 gives 0 between 4 and 6, and 16 and 17 give 0
    // between 15 and 18. A change to the classification has to keep these gaps.
    for (const auto& [code, expected] : std::vector<std::pair<int, int>>{
             {1, 0}, {2, 1}, {4, 1}, {5, 0}, {6, 1}, {15, 1}, {16, 0}, {17, 0}, {18, 1}, {20, 1}, {21, 0}}) {
        EXPECT_EQ(app.ClassifyCode(code), expected) << code;
    }
    app.world->options.worldQueryOption = 0;
    EXPECT_EQ(app.GetWorldOption(), 0);
    app.world->options.worldQueryOption = 1;
    EXPECT_EQ(app.GetWorldOption(), 1);
    app.world->options.volume1 = 100;
    // The scale runs downwards: full volume is an attenuation of 0, volume 0 one of -10000.
    EXPECT_EQ(app.GetVolumeAttenuation(), 0);
    app.world->options.volume1 = 0;
    EXPECT_EQ(app.GetVolumeAttenuation(), -10000);
    app.world->worldState.code = WorldStateCode::GameOver;
    EXPECT_EQ(app.IsTimersPausedState(), 1);
    // Init was not called in this test, and the prompt must still have a text to show.
    EXPECT_EQ(app.GetExitPromptText(), app::ExitPromptFallback);
}

}  // namespace
}  // namespace wf
