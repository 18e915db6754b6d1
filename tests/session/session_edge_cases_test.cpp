// The edge cases of the settings, the control requests, the sync ring, the
// token, the chat log and the handler's own services, on the loopback
// harness.
#include "authoring/ui_control_writers.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "session_test_support.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf::test {
namespace {

// The settings' permission calls take the kind as a plain integer, so the enum values are cast
// once here.
constexpr auto ManageSession = static_cast<std::int32_t>(PermissionKind::ManageSession);
constexpr auto Other0 = static_cast<std::int32_t>(PermissionKind::Other0);
constexpr auto ExclusiveToken = static_cast<std::int32_t>(PermissionKind::ExclusiveToken);

// Writes a row as one digit per kind, kind 0 leftmost, so that a single string comparison also
// catches rights that changed without being asked for. Any nonzero entry prints as 1.
std::string RowText(const PermissionFlags& row) {
    std::string text;
    for (std::int32_t kind = 0; kind < PermissionFlags::Count; ++kind) {
        text += row.Get(kind) != 0 ? '1' : '0';
    }
    return text;
}

// The second round matters as much as the first: the receiver still holds LONGAREA from the round
// before, so an empty name has to overwrite it. The negative coordinate checks that the sign
// survives the trip.
TEST_F(SessionTest, ArrivalAreaTravelsAsItsFirstEightCharacters) {
    StartSession(2);
    for (const auto& [sent, received] : {std::pair<std::string, std::string>{"LONGAREANAME", "LONGAREA"},
                                         std::pair<std::string, std::string>{"", ""}}) {
        SCOPED_TRACE(sent);
        Harness().On(0, [&] { SettingsOf(0).SetArrival(sent, 10, -20); });
        Harness().Pump(1);
        EXPECT_EQ(SettingsOf(1).arrivalArea, received);
        EXPECT_EQ(SettingsOf(1).arrivalX, 10);
        EXPECT_EQ(SettingsOf(1).arrivalY, -20);
    }
}

TEST_F(SessionTest, PermissionGrantsOnTheHost) {
    StartSession(2);
    Harness().On(0, [&] {
        SessionSettings& settings = SettingsOf(0);
        settings.SetPermission(1, ManageSession, 1, 0);
        // Granting ManageSession to a player brings the whole row with it, while taking it away
        // clears just its own digit, the seventh. The two calls are therefore not inverses: a
        // grant followed by a removal leaves the other seven rights set.
        EXPECT_EQ(RowText(settings.playerPermissions[1]), "11111111");
        settings.SetPermission(1, ManageSession, 0, 0);
        EXPECT_EQ(RowText(settings.playerPermissions[1]), "11111101");
        // Starting from an empty row shows what the Other0 grant adds by itself: two digits, the
        // first and the third, so this grant also brings a second right.
        settings.playerPermissions[1].SetAll(0);
        settings.SetPermission(1, Other0, 1, 0);
        EXPECT_EQ(RowText(settings.playerPermissions[1]), "10100000");
        // The host's own row keeps every right.
        settings.SetPermission(0, Other0, 0, 0);
        EXPECT_EQ(settings.GetPermission(0, Other0), 1);
    });
}

TEST_F(SessionTest, APlayerWhoLeftReadsTheDefaultRow) {
    StartSession(3);
    Harness().On(0, [&] {
        // The row is filled with ones first, so the 0 read at the end can only come from the
        // player's leaving. The host has to be pumped in between to take note of it.
        SettingsOf(0).playerPermissions[2].SetAll(1);
        EXPECT_EQ(SettingsOf(0).GetPermission(2, ManageSession), 1);
    });
    Harness().On(2, [&] { Harness().TransportOf(2)->Shutdown(); });
    Harness().Pump(0);
    Harness().On(0, [&] { EXPECT_EQ(SettingsOf(0).GetPermission(2, ManageSession), 0); });
}

TEST_F(SessionTest, ResetPartyRequestTravelsOnce) {
    StartSession(2);
    Harness().On(0, [&] {
        SettingsOf(0).resetPartyRequest = 1;
        // Marshal has a side effect: writing the request into byte 130 also clears it, so a second
        // call yields 0. A call whose bytes are not sent would use the request up.
        EXPECT_EQ(SettingsOf(0).Marshal()[130], 1);
        EXPECT_EQ(SettingsOf(0).Marshal()[130], 0);
    });
}

TEST_F(SessionTest, ManagedRequestsNeedTheRight) {
    StartSession(2);
    // Anna lacks the right: her mode request changes nothing and sends nothing.
    Harness().On(1, [&] { SettingsOf(1).SetSessionMode(3); });
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).mode, 7);
    // The grant is made on the host, and the client is pumped before it tries again, so that its
    // own copy of the settings shows the right as well.
    Harness().On(0, [&] { SettingsOf(0).SetPermission(1, ManageSession, 1, 1); });
    Harness().Pump(1);
    Harness().On(1, [&] { SettingsOf(1).SetSessionMode(3); });
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).mode, 3);
    // The host has already taken mode 3 at this point; the client's copy is checked after its own
    // pump has read what the host sent back.
    Harness().Pump(1);
    EXPECT_EQ(SettingsOf(1).mode, 3);
}

TEST_F(SessionTest, PartySlotFlagOnlyFromItsController) {
    StartSession(2);
    // Just the host's table is changed, and the client is not pumped between its two attempts. The
    // same call is ignored while slot 2 belongs to the host and accepted once it belongs to the
    // client, so the host's own entry for the sender decides.
    Harness().On(
        0, [&] { SettingsOf(0).slotControllers[2] = static_cast<std::uint32_t>(Harness().HandleOf(0)); });
    Harness().On(1, [&] { SettingsOf(1).SetPartySlotFlag(2, 1, 1); });
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).GetPartySlotFlag(2), 0);
    Harness().On(
        0, [&] { SettingsOf(0).slotControllers[2] = static_cast<std::uint32_t>(Harness().HandleOf(1)); });
    Harness().On(1, [&] { SettingsOf(1).SetPartySlotFlag(2, 1, 1); });
    Harness().Pump(0);
    EXPECT_EQ(SettingsOf(0).GetPartySlotFlag(2), 1);
}

TEST_F(SessionTest, OptionLimitsLowerTheHostsOptions) {
    // Each option becomes the smaller of the host's value and the reported one. From 5 and 1, a
    // report of 3 and 0 lowers both and sends the settings out; a report of 7 and 2 lowers
    // neither, so nothing is sent.
    const struct {
        std::uint32_t reportedA;
        std::uint32_t reportedB;
        std::int32_t expectedA;
        std::int32_t expectedB;
        bool broadcast;
    } cases[] = {{3, 0, 3, 0, true}, {7, 2, 5, 1, false}};
    for (const auto& c : cases) {
        // Each case needs a new session: the first leaves a settings packet unread at the client,
        // which the second, expecting none, would otherwise find.
        StartSession(2);
        Harness().App(0).optionA = 5;
        Harness().App(0).optionB = 1;
        std::vector<std::uint8_t> payload;
        AppendU32(payload, c.reportedA);
        AppendU32(payload, c.reportedB);
        ASSERT_TRUE(SendRaw(1, "host", CodedPacket('M', '6', payload)));
        Harness().Pump(0);
        EXPECT_EQ(Harness().App(0).optionA, c.expectedA);
        EXPECT_EQ(Harness().App(0).optionB, c.expectedB);
        Harness().On(
            1, [&] { EXPECT_EQ(Harness().TransportOf(1)->IsPacketPending("host", 'M', 'S'), c.broadcast); });
    }
}

TEST_F(SessionTest, RemovingTheHostIsRefused) {
    StartSession(2);
    // The host's name is refused both on the host itself and on a client. An unknown name gives
    // the same 0, so the result does not tell the two reasons apart.
    Harness().On(0, [&] { EXPECT_EQ(HandlerOf(0).RemovePlayer("host"), 0); });
    Harness().On(1, [&] { EXPECT_EQ(HandlerOf(1).RemovePlayer("host"), 0); });
    Harness().On(0, [&] { EXPECT_EQ(HandlerOf(0).RemovePlayer("nobody"), 0); });
}

TEST_F(SessionTest, SyncSignalsWaitUntilEveryClientSentThem) {
    StartSession(4);
    for (int peer = 1; peer <= 2; ++peer) {
        Harness().On(peer,
                     [&] { HandlerOf(peer).SendSyncSignal(SyncSignalKind::Client, SyncValue::TravelReady); });
    }
    Harness().On(1, [&] { HandlerOf(1).SendSyncSignal(SyncSignalKind::Client, SyncValue::Done); });
    Harness().Pump(0);
    // Two TravelReady signals and one Done are in the ring, but a session of four has three
    // clients, so TravelReady is still one short.
    EXPECT_EQ(HandlerOf(0).GetSyncSignalCount(), 3u);
    // The third client's signal waits at the transport: the poll takes it.
    Harness().On(3, [&] { HandlerOf(3).SendSyncSignal(SyncSignalKind::Client, SyncValue::TravelReady); });
    Harness().On(0, [&] {
        // The first poll answers 0 although it reads the third client's signal in; the second
        // finds all three, answers 1 and takes them out. Callers have to keep polling rather than
        // trust one answer. Of the four signals, the Done remains.
        EXPECT_EQ(HandlerOf(0).PollSyncSignals(SyncSignalKind::Client, SyncValue::TravelReady), 0);
        EXPECT_EQ(HandlerOf(0).PollSyncSignals(SyncSignalKind::Client, SyncValue::TravelReady), 1);
    });
    // The other pair stays, compacted to the front.
    EXPECT_EQ(HandlerOf(0).GetSyncSignalCount(), 1u);
    EXPECT_EQ(HandlerOf(0).syncHead, 0);
    EXPECT_EQ(HandlerOf(0).syncValues[0], SyncValue::Done);
}

TEST_F(SessionTest, AClientPollingTheHostKindNeedsOnlyTheHost) {
    StartSession(3);
    // Client 2 never sends anything here, and the poll on client 1 still succeeds: for the host
    // kind the other clients are not waited for.
    Harness().On(0, [&] { HandlerOf(0).SendSyncSignal(SyncSignalKind::Host, SyncValue::TravelGo); });
    Harness().Pump(1);
    Harness().On(
        1, [&] { EXPECT_EQ(HandlerOf(1).PollSyncSignals(SyncSignalKind::Host, SyncValue::TravelGo), 1); });
}

TEST_F(SessionTest, TheSyncRingHoldsEverySendersWholeShareAndEachSignalOnce) {
    StartSession(6);
    Harness().On(0, [&] {
        SessionMessageHandler& handler = HandlerOf(0);
        const std::int32_t sender = Harness().HandleOf(1);
        // A repeat of the same sender, kind and value is answered with 1 like a new signal, but it
        // takes no second place, so the count stays at 1.
        EXPECT_EQ(handler.OnSyncSignal(sender, CodedPacket('S', 'S', {SyncSignalKind::Client, 9})), 1);
        EXPECT_EQ(handler.OnSyncSignal(sender, CodedPacket('S', 'S', {SyncSignalKind::Client, 9})), 1);
        EXPECT_EQ(handler.GetSyncSignalCount(), 1u);
        // Every slot's whole share fits (slot 1's first is the 9 above).
        for (int peer = 0; peer < 6; ++peer) {
            for (std::uint8_t value = 10; value < 14; ++value) {
                // Slot 1 already has the 9, so its 13 is skipped: 9, 10, 11 and 12 make four, like
                // the 10 to 13 of the other five slots. Six senders with four signals each give
                // 24, which must equal the ring's capacity.
                if (peer != 1 || value != 13) {
                    EXPECT_EQ(handler.OnSyncSignal(Harness().HandleOf(peer),
                                                   CodedPacket('S', 'S', {SyncSignalKind::Client, value})),
                              1);
                }
            }
        }
        EXPECT_EQ(handler.GetSyncSignalCount(), SessionMessageHandler::SyncRingCapacity);
        EXPECT_EQ(CountMentioning("the sync ring is full"), 0);
        // Value 40 is new for this sender, so it cannot pass as a repeat; it is refused with 0 and
        // the count does not move.
        EXPECT_EQ(
            handler.OnSyncSignal(Harness().HandleOf(5), CodedPacket('S', 'S', {SyncSignalKind::Client, 40})),
            0);
        EXPECT_EQ(handler.GetSyncSignalCount(), SessionMessageHandler::SyncRingCapacity);
        // Taking one value's signals leaves the others in order.
        handler.RemoveSyncSignals(SyncSignalKind::Client, 10);
        // All six senders, slot 1 included, sent value 10 once, so removing it frees six places,
        // whoever the sender was.
        EXPECT_EQ(handler.GetSyncSignalCount(), SessionMessageHandler::SyncRingCapacity - 6);
    });
}

// A sender past its share is dropped and reported, whatever room the ring
// has; the other senders still get in, and once its signals are taken the
// sender has its share again.
TEST_F(SessionTest, EachSenderKeepsToItsShareOfTheSyncRing) {
    StartSession(3);
    Harness().On(0, [&] {
        SessionMessageHandler& handler = HandlerOf(0);
        const std::int32_t flooder = Harness().HandleOf(1);
        // The values differ because a repeated one would not use up any of the share.
        for (std::uint8_t value = 10; value < 10 + SessionMessageHandler::SyncRingSharePerSender; ++value) {
            EXPECT_EQ(handler.OnSyncSignal(flooder, CodedPacket('S', 'S', {SyncSignalKind::Client, value})),
                      1);
        }
        // Value 20 lies outside the run sent above, so the 0 means the share is used up. A repeat
        // would have returned 1.
        EXPECT_EQ(handler.OnSyncSignal(flooder, CodedPacket('S', 'S', {SyncSignalKind::Client, 20})), 0);
        EXPECT_EQ(CountMentioning("its whole share of the sync ring"), 1);
        // The count is asked for by player slot, while OnSyncSignal takes the sender's handle; the
        // two numbers are not interchangeable.
        EXPECT_EQ(handler.CountSyncSignalsOf(1), SessionMessageHandler::SyncRingSharePerSender);
        EXPECT_EQ(
            handler.OnSyncSignal(Harness().HandleOf(2), CodedPacket('S', 'S', {SyncSignalKind::Client, 20})),
            1);
        // Removing value 10 takes one signal from the flooder, which makes room for exactly the
        // one that was refused before. The other sender's 20 has a different value and stays, so
        // its count is still 1.
        handler.RemoveSyncSignals(SyncSignalKind::Client, 10);
        EXPECT_EQ(handler.OnSyncSignal(flooder, CodedPacket('S', 'S', {SyncSignalKind::Client, 20})), 1);
        EXPECT_EQ(handler.CountSyncSignalsOf(1), SessionMessageHandler::SyncRingSharePerSender);
        EXPECT_EQ(handler.CountSyncSignalsOf(2), 1u);
    });
}

TEST_F(SessionTest, TokenCasesOnTheHost) {
    StartSession(2);
    Harness().On(0, [&] {
        SessionMessageHandler& handler = HandlerOf(0);
        EXPECT_EQ(handler.RequestExclusiveToken(0), TokenAnswer::Granted);
        // Asking again while holding the token answers Held, even to the player who was granted
        // it, so a caller cannot treat a second request as harmless confirmation.
        EXPECT_EQ(handler.RequestExclusiveToken(0), TokenAnswer::Held);
        // A release from a player who does not hold it changes nothing.
        EXPECT_EQ(handler.OnExclusiveTokenFree(Harness().HandleOf(1), CodedPacket('D', 'C', {1})), 1);
        EXPECT_EQ(SettingsOf(0).tokenHeld, 1);
        // The token must be free again before the requests below, or tokenHeld could not show
        // whether they were granted.
        handler.BroadcastExclusiveTokenFree();
        EXPECT_EQ(SettingsOf(0).tokenHeld, 0);
        // Request byte 0 needs no right; byte 1 does.
        SettingsOf(0).playerPermissions[1].Set(ExclusiveToken, 0);
        handler.OnExclusiveTokenRequest(Harness().HandleOf(1), CodedPacket('D', 'R', {1}));
        EXPECT_EQ(SettingsOf(0).tokenHeld, 0);
        handler.OnExclusiveTokenRequest(Harness().HandleOf(1), CodedPacket('D', 'R', {0}));
        EXPECT_EQ(SettingsOf(0).tokenHeld, 1);
    });
}

TEST(ChatLogTest, KeepsThirtyLinesAndListsOnlyNewOnes) {
    // The text area's fonts are not there: their reports are expected.
    SetReportsToStandardError(false);
    ChatLog log;
    for (int line = 1; line <= 31; ++line) {
        // Add returns a running number, not an index: the 31st line gets 31 although the log then
        // holds 30 lines, starting with "2".
        EXPECT_EQ(log.Add("l", std::to_string(line)), line);
    }
    EXPECT_EQ(log.GetLineCount(), 30u);
    EXPECT_EQ(log.texts.front(), "2");
    ChuiPanel panelRecord{};
    panelRecord.width = 100;
    panelRecord.height = 100;
    UiPanelSet panels;
    panels.loaded = 1;
    UiPanel* panel = panels.AddPanel(&panelRecord);
    ASSERT_NE(panel, nullptr);
    const std::vector<std::uint8_t> record =
        authoring::WriteTextAreaRecord({1, 0, 0, 90, 100, 0}, "TFONT", "", 1, 1, 0);
    TextAreaControl area(panel, record.data(), 1);
    EXPECT_EQ(log.ListInto(&area, 31), 31);
    EXPECT_EQ(area.GetEntryCount(), 0);
    EXPECT_EQ(log.ListInto(&area, 29), 31);
    ASSERT_EQ(area.GetEntryCount(), 2);
    EXPECT_EQ(area.lines->lines.back().text, "31");
    // Clearing restarts the numbering, so a caller may still hold a higher number from before.
    // With 40 against two new lines, nothing is listed and the return value of 2 brings the caller
    // back in step.
    log.Clear();
    log.Add("a", "1");
    log.Add("b", "2");
    // Empties the area of the two lines listed earlier, so that the count of 0 below speaks for
    // the last call alone.
    area.RemoveAllLines();
    EXPECT_EQ(log.ListInto(&area, 40), 2);
    EXPECT_EQ(area.GetEntryCount(), 0);
    SetReportsToStandardError(true);
}

TEST(SessionHandlerTest, SixDepartedPlayersAreKeptAndTheSeventhDropped) {
    SessionMessageHandler handler;
    for (std::int32_t handle = 1; handle <= 7; ++handle) {
        // The seventh call also returns 1, so the result does not reveal that its handle was
        // dropped. The first six stay in order of arrival; a later one does not push out the
        // oldest.
        EXPECT_EQ(handler.NoteJoiningPlayer(handle), 1);
    }
    EXPECT_EQ(handler.departedPlayers, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(handler.departedPending, 1);
}

TEST(SessionHandlerTest, OptionCChoosesTheSettingsText) {
    // The pairs sit on both sides of the steps: -50 and -49, -25 and -24, 50 and 51. Between 0 and
    // 50 the text changes as well, but these cases do not fix where.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-50, 11308}, {-49, 11309}, {-25, 11309}, {-24, 11311}, {0, 11311}, {50, 11312}, {51, 11313}};
    for (const auto& [optionC, textId] : cases) {
        EXPECT_EQ(SessionMessageHandler::OptionCTextId(optionC), textId) << optionC;
    }
    std::string text = "a\\b\\\\c";
    SessionMessageHandler::ReplaceBackslashes(text);
    // Each backslash becomes one slash, so a doubled one stays doubled and the length of the text
    // does not change.
    EXPECT_EQ(text, "a/b//c");
}

TEST_F(SessionTest, ServingPendingRequestsTakesOneOfEachCode) {
    StartSession(2);
    // The three demands are identical and share one code, so a single serving pass answers one of
    // them.
    for (int demand = 0; demand < 3; ++demand) {
        Harness().On(1, [&] { HandlerOf(1).DemandResource("NOSUCH", 1010, 1, 0, 1); });
    }
    Harness().On(0, [&] {
        HandlerOf(0).ServePendingRequests();
        // The marker has to be back at 0 once the pass is over.
        EXPECT_EQ(HandlerOf(0).servingRequests, 0);
    });
    int answers = 0;
    Harness().On(1, [&] {
        // The client is not pumped, so the answers are still at its transport, where they can be
        // counted by taking them out one at a time.
        while (Harness().TransportOf(1)->IsPacketPending("host", 'R', 'R')) {
            ReceivedPacket packet;
            Harness().TransportOf(1)->ReceiveMatching("host", 'R', 'R', packet);
            ++answers;
        }
    });
    EXPECT_EQ(answers, 1);
}

// Phase 1 moves a client to the party arrangement unless it is busy on one
// of the screens that hold the move back.
TEST_F(SessionTest, PhaseOneMovesAClientToTheArrangementUnlessItIsBusy) {
    StartSession(2);
    Application& client = Harness().App(1);
    // The test creates the screens itself: the arrangement as the target, the saved games screen
    // as one that holds the move back, and the game screen as one that does not.
    client.partyArrangementScreen = std::make_unique<PartyArrangementScreen>(&client);
    client.furtherScreens[SavedGamesScreen::ObjectSlot] = std::make_unique<SavedGamesScreen>(&client);
    client.gameScreen = std::make_unique<GameScreen>(&client, 16);
    Screen* savedGames = client.GetScreenSlot(SavedGamesScreen::ObjectSlot);
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        Harness().On(1, [&] {
            client.activeScreen = busy ? savedGames : client.gameScreen.get();
            // Both values are reset in each round, so that the 1 and the 4 expected after a move,
            // or the zeros when busy, come from this round.
            client.partyArrangementScreen->mode = 0;
            Harness().GetWorld(1).cursorState = 0;
        });
        Harness().On(0, [&] {
            // The first round leaves the phase at 1, so going through 0 makes the second round a
            // real change to phase 1 too.
            SettingsOf(0).SetSessionPhase(0);
            SettingsOf(0).SetSessionPhase(1);
        });
        Harness().Pump(1);
        Harness().On(1, [&] {
            // The phase itself arrives in both rounds; being busy holds back just the screen
            // change, the arrangement's mode and the cursor state.
            EXPECT_EQ(SettingsOf(1).phase, 1);
            EXPECT_EQ(client.activeScreen.Get(),
                      busy ? savedGames : static_cast<Screen*>(client.partyArrangementScreen.get()));
            EXPECT_EQ(client.partyArrangementScreen->mode, busy ? 0 : 1);
            EXPECT_EQ(Harness().GetWorld(1).cursorState, busy ? 0 : 4);
        });
    }
    // The active screen points at an object owned by one of the application's screen slots, so it
    // is cleared before the session is taken down.
    Harness().On(1, [&] { client.activeScreen = nullptr; });
}

}  // namespace
}  // namespace wf::test
