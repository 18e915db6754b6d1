// A client's travel, rest, named-screen and toggle requests on a host and a
// client: the polled travel request's states, the host's answer in each
// busy condition, the party check of a traveller, and the rest, name and
// toggle decided by the host's game screen and carried out on the client.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "screens/game_screen.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"
#include "support/two_peer_harness.h"

namespace wf::test {
namespace {

constexpr int Host = TwoPeerHarness::Host;
constexpr int Client = TwoPeerHarness::Client;

// The harness holds a host and a client with the same area loaded. Tests act as one peer inside
// peers.On, move packets with Pump for one peer or Exchange for both, and then compare the
// screens, worlds and answers. Nothing crosses between the peers until a test pumps, so packets
// can be counted or taken out on the way.
class SessionRequestsTest : public ::testing::Test {
protected:
    SessionRequestsTest() {
        SetReportsToStandardError(false);
        // The hook writes into a member of this fixture, so the destructor must put the previous
        // hook back before that member is gone.
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        // The result is kept instead of asserted, because a fatal assertion cannot end a test from
        // a constructor. Each test therefore begins by checking it.
        mapped = peers.LoadOnBoth(TwoPeerHarness::FirstArea, 0);
        for (const int peer : {Host, Client}) {
            peers.On(peer, [&] {
                // Both peers need a game screen: the tests set its pause fields on the host, and
                // read its message lines, travel target and counters.
                Application& app = peers.Session().App(peer);
                app.gameScreen = std::make_unique<GameScreen>(&app, 16);
            });
        }
        // Each peer has its own creature objects. The two members point to the client's, whose ids
        // go into the client's requests, while the party slot on the host has to be filled with
        // the id of the host's Mira.
        mira = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "MIRA");
        odo = peers.FindCreature(Client, TwoPeerHarness::FirstArea, "ODO");
        Creature* hostMira = peers.FindCreature(Host, TwoPeerHarness::FirstArea, "MIRA");
        // Mira is a party member on the host; Odo is not.
        peers.On(Host, [&] { ASSERT_EQ(peers.GetWorld(Host).SetCharacterSlot(0, hostMira->id), 1); });
    }
    ~SessionRequestsTest() override {
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    Application& App(int peer) { return peers.Session().App(peer); }
    SessionMessageHandler& HandlerOf(int peer) { return App(peer).sessionMessageHandler; }
    // Dereferences the screen made in the constructor, so it may only be used after that step.
    GameScreen& ScreenOf(int peer) { return *App(peer).gameScreen; }
    // How many packets of the code wait at the host from the client (taken).
    int TakeWaiting(char major, char minor) { return TakeWaitingAt(Host, major, minor); }
    // The same at either peer, from the other one.
    int TakeWaitingAt(int peer, char major, char minor) {
        // The packets are removed while they are counted. A second call for the same code gives 0
        // unless more arrived, and a packet counted here no longer reaches the peer's handler in a
        // later pump.
        int count = 0;
        peers.On(peer, [&] {
            SessionTransport* transport = peers.Session().TransportOf(peer);
            const std::string& other = peers.Session().NameOf(peer == Host ? Client : Host);
            ReceivedPacket packet;
            while (transport->IsPacketPending(other, static_cast<std::uint8_t>(major),
                                              static_cast<std::uint8_t>(minor)) &&
                   transport->ReceiveMatching(other, static_cast<std::uint8_t>(major),
                                              static_cast<std::uint8_t>(minor), packet)) {
                ++count;
            }
        });
        return count;
    }
    // The same call starts a travel request and polls it, so tests call this once to ask and again
    // with the same arguments to collect the answer. The 0xFF is what a test would see if the
    // request had not run at all.
    std::uint8_t AskTravel(Creature* traveller, const char* areaName) {
        std::uint8_t answer = 0xFF;
        peers.On(Client, [&] {
            answer = HandlerOf(Client).RequestTravelToArea(traveller->id, 100, 50, 4, areaName, "");
        });
        return answer;
    }
    // The one creature is passed for both ids. Like AskTravel, a first call asks and a later one
    // collects the answer.
    std::uint8_t AskJourney(Creature* traveller) {
        std::uint8_t answer = 0xFF;
        peers.On(Client,
                 [&] { answer = HandlerOf(Client).RequestWorldMapTravel(traveller->id, traveller->id, ""); });
        return answer;
    }
    // Goes straight to the transport, past the client's message handler, so a test can send any
    // code and payload, including those a client is not supposed to send.
    bool SendFromClient(char major, char minor, const std::vector<std::uint8_t>& payload) {
        bool sent = false;
        peers.On(Client, [&] {
            sent = peers.Session().TransportOf(Client)->Send(peers.Session().NameOf(Host), SendFlagCommon,
                                                             static_cast<std::uint8_t>(major),
                                                             static_cast<std::uint8_t>(minor), payload);
        });
        return sent;
    }

    TwoPeerHarness peers;
    bool mapped = false;
    Creature* mira = nullptr;
    Creature* odo = nullptr;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

TEST_F(SessionRequestsTest, AClientsAreaTravelIsPolledUntilTheAnswerCame) {
    ASSERT_TRUE(mapped);
    // The area is loaded on the host already: it answers so and no one travels.
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::FirstArea), TravelAnswer::Pending);
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::FirstArea), TravelAnswer::Pending);
    // Counting takes the request out of the host's queue, so no answer to it can come. The reset
    // that follows lets the client send a fresh one, where a plain third call would only poll.
    EXPECT_EQ(TakeWaiting('X', 'R'), 2 - 1) << "the second call sends nothing";
    // Asked again: the host answers the request that waits.
    HandlerOf(Client).ResetTravelToAreaRequest();
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::FirstArea), TravelAnswer::Pending);
    peers.Exchange(1);
    // One exchange carried the request over and the answer back. Collecting the answer also ends
    // the request, which the next check confirms.
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::FirstArea), TravelAnswer::AreaLoaded);
    EXPECT_EQ(HandlerOf(Client).areaTravelRequest.pending, 0) << "back to idle";
    EXPECT_EQ(peers.GetWorld(Client).FindArea(TwoPeerHarness::SecondArea), nullptr);
}

TEST_F(SessionRequestsTest, TheHostAnswersEachBusyConditionOfAnAreaTravel) {
    ASSERT_TRUE(mapped);
    // Each row puts the host into one condition, asks as Mira or Odo, and names the answer the
    // client must collect.
    struct Case {
        const char* what;
        std::function<void()> set;
        // True lets the host answer through ServePendingRequests instead of its normal pump; the
        // two paths can give different answers.
        bool serving;
        bool partyMember;
        std::uint8_t answer;
    };
    World& host = peers.GetWorld(Host);
    // The first row sets two conditions at once and still expects Paused, which fixes the order:
    // the pause counts before the dialogue. The two token rows differ only in the path. The normal
    // pump refuses, while serving from a wait answers AreaLoaded, and even then the second area
    // must not be loaded on the host.
    const std::vector<Case> cases{
        {"paused, in a dialogue too",
         [&] {
             ScreenOf(Host).pauseByte = 1;
             host.worldState.code = WorldStateCode::ExclusiveA;
         },
         false, true, TravelAnswer::Paused},
        {"in a dialogue", [&] { host.worldState.code = WorldStateCode::ExclusiveB; }, false, true,
         TravelAnswer::Refused},
        {"token held", [&] { host.sessionSettings.tokenHeld = 1; }, false, true, TravelAnswer::Refused},
        {"token held, served from a wait", [&] { host.sessionSettings.tokenHeld = 1; }, true, true,
         TravelAnswer::AreaLoaded},
        {"no party member", [] {}, false, false, TravelAnswer::Refused},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const std::int32_t before = host.worldState.code;
        peers.On(Host, row.set);
        // Pending here also shows that the row before left no request open, since its last call
        // collected the answer.
        ASSERT_EQ(AskTravel(row.partyMember ? mira : odo, TwoPeerHarness::SecondArea), TravelAnswer::Pending);
        if (row.serving) {
            peers.On(Host, [&] { HandlerOf(Host).ServePendingRequests(); });
        } else {
            peers.Session().Pump(Host);
        }
        peers.Session().Pump(Client);
        EXPECT_EQ(AskTravel(row.partyMember ? mira : odo, TwoPeerHarness::SecondArea), row.answer);
        EXPECT_EQ(host.FindArea(TwoPeerHarness::SecondArea), nullptr) << "no travel";
        // All three conditions are undone whichever one the row set, because the host is shared by
        // the rows and a leftover pause would decide the next answer.
        ScreenOf(Host).pauseByte = 0;
        host.worldState.code = before;
        host.sessionSettings.tokenHeld = 0;
    }
}

TEST_F(SessionRequestsTest, AHostDecidesItsOwnTravelAtOnce) {
    ASSERT_TRUE(mapped);
    Creature* hostMira = peers.FindCreature(Host, TwoPeerHarness::FirstArea, "MIRA");
    peers.On(Host, [&] {
        SessionMessageHandler& handler = HandlerOf(Host);
        // On the host the first call already returns the final answer. There is no Pending state
        // and nothing to poll.
        EXPECT_EQ(handler.RequestTravelToArea(hostMira->id, 0, 0, 0, TwoPeerHarness::FirstArea, ""),
                  TravelAnswer::AreaLoaded);
        ScreenOf(Host).pauseByte = 1;
        EXPECT_EQ(handler.RequestTravelToArea(hostMira->id, 0, 0, 0, TwoPeerHarness::SecondArea, ""),
                  TravelAnswer::Paused);
        // The same pause that gives Paused for an area travel gives a plain Refused for a world
        // map journey.
        EXPECT_EQ(handler.RequestWorldMapTravel(hostMira->id, hostMira->id, ""), TravelAnswer::Refused);
        EXPECT_EQ(handler.areaTravelRequest.pending, 0);
    });
    EXPECT_EQ(TakeWaiting('X', 'A') + TakeWaiting('x', 'A'), 0);
}

TEST_F(SessionRequestsTest, ARequestThatCannotGoOrIsNotAnsweredIsRefused) {
    ASSERT_TRUE(mapped);
    // An object that vanished: nothing is sent.
    peers.On(Client, [&] {
        EXPECT_EQ(HandlerOf(Client).RequestTravelToArea(0x7FFF0001, 0, 0, 0, TwoPeerHarness::SecondArea, ""),
                  TravelAnswer::Refused);
        // Mira exists here and only the second id does not, so both ids must name a living object
        // before anything is sent.
        EXPECT_EQ(HandlerOf(Client).RequestWorldMapTravel(mira->id, 0x7FFF0001, ""), TravelAnswer::Refused);
    });
    EXPECT_EQ(TakeWaiting('X', 'R') + TakeWaiting('x', 'R'), 0);
    // An unsafe area name goes nowhere.
    EXPECT_EQ(AskTravel(mira, "..\\a"), TravelAnswer::Refused);
    EXPECT_EQ(TakeWaiting('X', 'R'), 0);
    // A host that never answers: the request ends after the sync wait.
    HandlerOf(Client).syncTimeoutSeconds = 0;
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::SecondArea), TravelAnswer::Pending);
    EXPECT_EQ(AskTravel(mira, TwoPeerHarness::SecondArea), TravelAnswer::Refused);
    // An expired request must return to idle just like an answered one, or the client could not
    // ask again.
    EXPECT_EQ(HandlerOf(Client).areaTravelRequest.pending, 0);
}

TEST_F(SessionRequestsTest, AWorldMapJourneyNeedsTheRightAndAnIdleHost) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* what;
        std::uint8_t right;
        bool serving;
        bool partyMember;
    };
    // Each row spoils one thing only: the right, the path, or the traveller. A refusal can
    // therefore be traced to that one condition. Unlike an area travel, a journey served from a
    // wait is refused even with the right and a party member.
    const std::vector<Case> cases{
        {"without the right", 0, false, true},
        {"served from a wait", 1, true, true},
        {"no party member", 1, false, false},
    };
    SessionSettings& settings = peers.GetWorld(Host).sessionSettings;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        peers.On(Host, [&] {
            // The right is set in the host's settings, because the host is the one that decides.
            settings.SetPermission(1, static_cast<std::int32_t>(PermissionKind::WorldMapTravel), row.right,
                                   0);
        });
        ASSERT_EQ(AskJourney(row.partyMember ? mira : odo), TravelAnswer::Pending);
        if (row.serving) {
            peers.On(Host, [&] { HandlerOf(Host).ServePendingRequests(); });
        } else {
            peers.Session().Pump(Host);
        }
        peers.Session().Pump(Client);
        EXPECT_EQ(AskJourney(row.partyMember ? mira : odo), TravelAnswer::Refused);
    }
}

TEST_F(SessionRequestsTest, ATravelTargetIsDueOnTheHostOnly) {
    ASSERT_TRUE(mapped);
    peers.On(Client, [&] {
        EXPECT_EQ(HandlerOf(Client).SendTravelTarget(10, 20, 3, TwoPeerHarness::SecondArea, "PIC1"), 1);
    });
    EXPECT_EQ(ScreenOf(Client).travelTarget.due, 0) << "the client's own screen is untouched";
    // Taken before the packet is handled, since the due time is counted from the host's clock on
    // arrival. The check below relies on the clock standing still during the pump.
    const std::uint32_t now = peers.GetWorld(Host).clock.GetTime();
    peers.Session().Pump(Host);
    const GameScreen::TravelTarget& target = ScreenOf(Host).travelTarget;
    EXPECT_EQ(target.due, 1);
    EXPECT_EQ(target.dueTime, now + GameScreen::TravelTargetDelayTicks);
    EXPECT_EQ(target.x, 10);
    EXPECT_EQ(target.y, 20);
    EXPECT_EQ(target.direction, 3);
    EXPECT_EQ(target.areaName.ToString(), TwoPeerHarness::SecondArea);
    EXPECT_EQ(target.entranceName.ToString(), "PIC1");
}

TEST_F(SessionRequestsTest, RestNameAndToggleRequestsAreDecidedByTheHostsScreen) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* what;
        char major;
        char minor;
        std::vector<std::uint8_t> payload;
        std::uint8_t manageRight;
        bool hostBusy;
        const char* line;  // the refusal line on the host (null: none)
        // This count and the next are changes caused by the row, not totals, because the client's
        // screen and world are kept from row to row.
        int namedScreensOnClient;
        int togglesOnClient;
    };
    // The payload is a length byte and the characters, so 5 precedes "SCRN1".
    const std::vector<std::uint8_t> name{5, 'S', 'C', 'R', 'N', '1'};
    // The name rows succeed with the manage right at 0, so only the toggle depends on it. CREDITS
    // is ignored in capitals and in small letters while CRED is opened, so a fixed name is matched
    // as a whole and without regard to case. A busy host writes a refusal line, whereas a missing
    // right or a fixed name is dropped silently.
    const std::vector<Case> cases{
        {"a name accepted", 'N', 'R', name, 0, false, nullptr, 1, 0},
        {"a name while the pause holds", 'N', 'R', name, 0, true, "cannot be opened", 0, 0},
        {"a fixed name is ignored",
         'N',
         'R',
         {7, 'C', 'R', 'E', 'D', 'I', 'T', 'S'},
         0,
         false,
         nullptr,
         0,
         0},
        {"a prefix of a fixed name is not", 'N', 'R', {4, 'C', 'R', 'E', 'D'}, 0, false, nullptr, 1, 0},
        {"a fixed name in small letters is ignored",
         'N',
         'R',
         {7, 'c', 'r', 'e', 'd', 'i', 't', 's'},
         0,
         false,
         nullptr,
         0,
         0},
        {"a toggle accepted", 'q', 'r', {}, 1, false, nullptr, 0, 1},
        {"a toggle while busy", 'q', 'r', {}, 1, true, "arrangement cannot", 0, 0},
        {"a toggle without the right", 'q', 'r', {}, 0, false, nullptr, 0, 0},
    };
    SessionSettings& settings = peers.GetWorld(Host).sessionSettings;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        peers.On(Host, [&] {
            settings.SetPermission(1, static_cast<std::int32_t>(PermissionKind::ManageSession),
                                   row.manageRight, 0);
        });
        ScreenOf(Host).pauseHold = row.hostBusy ? 1 : 0;
        // The starting values are read before sending, so that lines, screens and toggles from
        // earlier rows do not count.
        const std::size_t hostLines = ScreenOf(Host).GetMessageLineCount();
        const int named = ScreenOf(Client).namedScreensOpened;
        const std::uint8_t toggle = peers.GetWorld(Client).partyToggle.load();
        ASSERT_TRUE(SendFromClient(row.major, row.minor, row.payload));
        peers.Exchange(1);
        EXPECT_EQ(ScreenOf(Client).namedScreensOpened - named, row.namedScreensOnClient);
        // The toggle has no counter, so a changed value stands for one toggle.
        EXPECT_EQ(peers.GetWorld(Client).partyToggle.load() != toggle ? 1 : 0, row.togglesOnClient);
        if (row.line != nullptr) {
            // Fatal on purpose: the next check reads the last line and needs it to be the one this
            // row added.
            ASSERT_EQ(ScreenOf(Host).GetMessageLineCount(), hostLines + 1);
            EXPECT_NE(ScreenOf(Host).GetMessageLines().back().text.find(row.line), std::string::npos);
        } else {
            EXPECT_EQ(ScreenOf(Host).GetMessageLineCount(), hostLines);
        }
    }
    ScreenOf(Host).pauseHold = 0;
    // The client's end of a name request reaches the host's screen.
    const int ended = ScreenOf(Host).nameRequestsEnded;
    peers.On(Client, [&] { EXPECT_EQ(HandlerOf(Client).SendNameRequestEnd(), 1); });
    peers.Session().Pump(Host);
    EXPECT_EQ(ScreenOf(Host).nameRequestsEnded, ended + 1);
}

TEST_F(SessionRequestsTest, ARestOrderRunsOnTheClientWithoutAskingAgain) {
    ASSERT_TRUE(mapped);
    // The client asks; the host's screen refuses while its pause holds.
    ScreenOf(Host).pauseHold = 1;
    RestValues asked;
    asked.hitPoints = -5;
    asked.price = -100;
    peers.On(Client, [&] { EXPECT_EQ(HandlerOf(Client).RequestPartyRest(0, asked), 1); });
    const std::size_t hostLines = ScreenOf(Host).GetMessageLineCount();
    peers.Session().Pump(Host);
    // The refusal appears as a message line on the host's screen, so exactly one more line shows
    // that the request arrived and was turned down.
    EXPECT_EQ(ScreenOf(Host).GetMessageLineCount(), hostLines + 1);
    EXPECT_EQ(TakeWaiting('r', 'A'), 0);
    // The host orders a rest: the client runs it and sends no "rR" back.
    RestValues order;
    order.hitPoints = 3;
    peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendPartyRest(order), 1); });
    peers.Session().Pump(Client);
    // The flag must be back at 0 when the order has been carried out; it must not outlast the rest
    // it belongs to.
    EXPECT_EQ(HandlerOf(Client).applyingRest, 0);
    EXPECT_EQ(TakeWaiting('r', 'R'), 0);
}

TEST_F(SessionRequestsTest, TheHostDecidesAClientsRestAndItsOwnAlike) {
    ASSERT_TRUE(mapped);
    World& host = peers.GetWorld(Host);
    GameScreen& screen = ScreenOf(Host);
    // Kept so that the conversation row can restore the world's state when its condition is
    // cleared.
    const std::int32_t idleCode = host.worldState.code;
    struct Case {
        const char* what;
        std::function<void(std::uint8_t)> hold;  // 1 sets the condition, 0 clears it
        bool refused;
    };
    // The first row is the control: with no condition set the rest must go through, which shows
    // that the refusals in the other rows come from their conditions.
    const std::vector<Case> cases{
        {"nothing holds it back", [](std::uint8_t) {}, false},
        {"the save waits for the peers' signals", [&](std::uint8_t on) { screen.blockingByte.store(on); },
         true},
        {"rest is blocked", [&](std::uint8_t on) { host.sessionSettings.restBlocked = on; }, true},
        {"a conversation runs",
         [&](std::uint8_t on) { host.worldState.code = on != 0 ? WorldStateCode::ExclusiveA : idleCode; },
         true},
        {"the token is held", [&](std::uint8_t on) { host.sessionSettings.tokenHeld = on; }, true},
        {"the host's pause holds", [&](std::uint8_t on) { screen.pauseHold = on; }, true},
    };
    const RestValues values;  // no scene, no movie, nothing paid
    // Counts only the lines about resting, so other messages a rest may write do not disturb the
    // result. It looks at the whole list, and callers therefore compare the count before and
    // after.
    const auto countRefusals = [&] {
        int count = 0;
        for (const auto& line : screen.GetMessageLines()) {
            count += line.text.find("cannot rest") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    for (const Case& row : cases) {
        // Six conditions asked in two ways make twelve runs. The client's request passes through
        // the message handler and the host's own rest starts in its world, yet the same conditions
        // must hold back both.
        for (const bool asksAsClient : {true, false}) {
            SCOPED_TRACE(std::string(row.what) +
                         (asksAsClient ? ", asked by the client" : ", the host's own"));
            peers.On(Host, [&] { row.hold(1); });
            const int refusals = countRefusals();
            if (asksAsClient) {
                peers.On(Client, [&] { EXPECT_EQ(HandlerOf(Client).RequestPartyRest(0, values), 1); });
                peers.Session().Pump(Host);
            } else {
                peers.On(Host, [&] { host.BeginRest(values.scene, 0, 0, 0, 0); });
            }
            EXPECT_EQ(countRefusals() - refusals, row.refused ? 1 : 0);
            // Each run ends with either one refusal line and no order, or no line and one order.
            // Taking the order out of the client's queue also keeps the client from running it and
            // lets the next run count from zero.
            EXPECT_EQ(TakeWaitingAt(Client, 'r', 'A'), row.refused ? 0 : 1) << "the order to rest";
            peers.On(Host, [&] {
                row.hold(0);
                // Makes the game screen active again, so the next run starts from the same screen
                // whatever the rest changed.
                App(Host).activeScreen = &screen;
            });
        }
    }
}

TEST_F(SessionRequestsTest, TheClientTakesTheHostsTimeBeyondTheToleranceOrOnAJump) {
    ASSERT_TRUE(mapped);
    constexpr std::uint32_t Tolerance = SessionMessageHandler::ClockTolerance;
    struct Case {
        const char* what;
        std::uint32_t own;
        std::uint32_t sent;
        std::uint8_t jumped;
        std::uint32_t after;
        std::uint32_t lastJump;  // the screen's field after (set before to 7)
    };
    // The tolerance itself is still ignored: 5000 + Tolerance leaves the clock at 5000, and one
    // tick more is taken over. A jump is taken in either case and stored as a difference: 4000 -
    // 5000 is -1000, wrapped into an unsigned value. In the last row a clock at 3 accepts 2
    // although they are one tick apart, so a small difference alone does not keep the client's
    // time.
    const std::vector<Case> cases{
        {"a correction within the tolerance", 5000, 5000 + Tolerance, 0, 5000, 7},
        {"one tick beyond it", 5000, 5001 + Tolerance, 0, 5001 + Tolerance, 7},
        {"a jump back", 5000, 4000, 1, 4000, static_cast<std::uint32_t>(-1000)},
        {"a time below the tolerance", 3, 2, 0, 2, 7},
    };
    GameScreen& screen = ScreenOf(Client);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        peers.GetWorld(Client).clock.time = row.own;
        // The 7 is a marker. If it is still there afterwards the field was not written, which must
        // be so for the corrections that are no jump.
        screen.elapsedTime = 7;
        peers.On(Host, [&] { EXPECT_TRUE(HandlerOf(Host).SendClockTime(row.sent, row.jumped)); });
        peers.Session().Pump(Client);
        EXPECT_EQ(peers.GetWorld(Client).clock.time, row.after);
        EXPECT_EQ(screen.elapsedTime, row.lastJump);
    }
}

TEST_F(SessionRequestsTest, AClientsPassingOfTimeIsTheHostsToDo) {
    ASSERT_TRUE(mapped);
    World& host = peers.GetWorld(Host);
    World& client = peers.GetWorld(Client);
    host.clock.time = 1000;
    client.clock.time = 1000;
    struct Case {
        std::uint32_t ticks;
        std::uint32_t hostAfter;
    };
    // The rows run in this order on purpose. 900 ticks are too few and leave the host at 1000, so
    // the second row starts from there as well, and 1000 + 901 gives 1901.
    for (const Case& row : std::vector<Case>{{900, 1000}, {901, 1901}}) {
        SCOPED_TRACE(row.ticks);
        // Passing time on the client does not move its own clock but asks the host. The client's
        // time changes only when the host's jump comes back in the exchange.
        peers.On(Client, [&] { client.clock.PassTime(row.ticks); });
        EXPECT_EQ(client.clock.time, 1000u) << "the client's own clock stays";
        peers.Exchange(1);
        EXPECT_EQ(host.clock.time, row.hostAfter);
        EXPECT_EQ(client.clock.time, row.hostAfter) << "the host's jump reached the client";
    }
    // "Tc" and "Tt" on the wrong side change nothing.
    ASSERT_TRUE(SendFromClient('T', 't', {0, 0, 0, 0, 1}));
    peers.On(Host, [&] {
        // Sent directly through the transport, because this code is meant for the other direction.
        // Both clocks must still read 1901 after the exchange.
        ASSERT_TRUE(peers.Session().TransportOf(Host)->Send(peers.Session().NameOf(Client), SendFlagCommon,
                                                            'T', 'c', std::vector<std::uint8_t>{0, 0, 1, 0}));
    });
    peers.Exchange(1);
    EXPECT_EQ(host.clock.time, 1901u);
    EXPECT_EQ(client.clock.time, 1901u);
}

}  // namespace
}  // namespace wf::test
