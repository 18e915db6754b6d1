// The pause, section and named-screen requests and the world map screen
// between a host and a client: what the host's screens decide, what every
// client then shows, and the packets refused on the way.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/resource_index.h"
#include "saved_games/game_image_format.h"
#include "screens/party_arrangement_screen.h"
#include "session_screen_peers.h"
#include "session_test_support.h"
#include "support/temp_folder.h"

namespace wf::test {
namespace {

class SessionScreensTest : public ScreenPeersTest {};

// Each row sets the host's state, sends a raw request from the client and compares both peers. An
// accepted request leaves the requested state on both, a refused one the state from before. For
// the resume under the host's hold, the byte starts at 1, 0 is asked for, and both must still read
// 1.
TEST_F(SessionScreensTest, TheHostDecidesAPauseRequestAndEveryClientFollows) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* what;
        std::uint8_t right;
        std::uint8_t hostPause;
        std::uint8_t hostHold;
        std::uint8_t token;
        std::uint8_t requested;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"a pause", 1, 0, 0, 0, 1, true},
        {"a resume while the game is paused", 1, 1, 0, 0, 0, true},
        {"a resume while the host's pause holds", 1, 1, 1, 0, 0, false},
        {"the state the host has already", 1, 0, 0, 0, 0, false},
        {"without the pause right", 0, 0, 0, 0, 1, false},
        {"while the token is held", 1, 0, 0, 1, 1, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        SetClientRight(PermissionKind::Pause, row.right);
        ScreenOf(Host).pauseByte = row.hostPause;
        ScreenOf(Host).pauseHold = row.hostHold;
        // The client starts level with the host, so after a refusal both must still show the row's
        // starting value.
        ScreenOf(Client).pauseByte = row.hostPause;
        WorldOf(Host).sessionSettings.tokenHeld = row.token;
        // The second byte is the wanted state; the handler calls further down use the same layout.
        ASSERT_TRUE(SendFrom(Client, 'Q', 'R', {0, row.requested}));
        // One round carries the request to the host and its announcement back to the client.
        peers.Exchange(1);
        const std::uint8_t expected = row.accepted ? row.requested : row.hostPause;
        EXPECT_EQ(ScreenOf(Host).pauseByte, expected);
        EXPECT_EQ(ScreenOf(Client).pauseByte, expected);
        // The last row holds the token. It is released here so that the call after the loop is
        // refused for asking for the state the host already has, and for no other reason.
        WorldOf(Host).sessionSettings.tokenHeld = 0;
    }
    // A refused request is still handled; on a client the receiver does not run.
    ScreenOf(Host).pauseByte = 0;
    // Asking for 0 while the byte is 0 is refused, yet the result is 1: the return value says the
    // packet was handled, not that the request was granted.
    peers.On(Host, [&] {
        EXPECT_EQ(HandlerOf(Host).OnPauseRequest(static_cast<std::int32_t>(HandleOf(Client)),
                                                 CodedPacket('Q', 'R', {0, 0})),
                  1);
    });
    peers.On(Client, [&] {
        EXPECT_EQ(HandlerOf(Client).OnPauseRequest(static_cast<std::int32_t>(HandleOf(Host)),
                                                   CodedPacket('Q', 'R', {0, 1})),
                  0);
    });
}

// Goes through the pause button where the table test sends raw packets, so it covers the sending
// side too: the press only asks, and the client's own byte changes when the host's announcement
// arrives.
TEST_F(SessionScreensTest, AClientsPressPausesEveryPeerThroughTheHost) {
    ASSERT_TRUE(mapped);
    SetClientRight(PermissionKind::Pause, 1);
    peers.On(Client, [&] { ScreenOf(Client).PressPause(GameScreen::PlayerPauseKind); });
    EXPECT_EQ(ScreenOf(Client).pauseByte, 0) << "the client waits for the host";
    peers.Exchange(2);
    EXPECT_EQ(ScreenOf(Host).pauseByte, 1);
    EXPECT_EQ(ScreenOf(Client).pauseByte, 1);
    EXPECT_NE(LastLine(Client).find("paused"), std::string::npos);
    // The host's own pause holds: the client's resume is refused.
    peers.On(Host, [&] {
        // The game is already paused at the client's wish, so the first press resumes it and the
        // second pauses it again, now as the host's own pause with the hold set.
        ScreenOf(Host).PressPause(GameScreen::PlayerPauseKind);
        ScreenOf(Host).PressPause(GameScreen::PlayerPauseKind);
    });
    peers.Exchange(1);
    EXPECT_EQ(ScreenOf(Client).pauseHold, 1) << "copied from the host's announcement";
    // The client's screen is paused, so this press asks for a resume, which the hold makes the
    // host refuse.
    peers.On(Client, [&] { ScreenOf(Client).PressPause(GameScreen::PlayerPauseKind); });
    peers.Exchange(2);
    EXPECT_EQ(ScreenOf(Host).pauseByte, 1);
    EXPECT_EQ(ScreenOf(Client).pauseByte, 1);
}

// Covers the four pairings of announced and earlier state. An announcement sets the state and does
// not toggle it: 1 over 1 must stay 1, where a toggle would end at 0.
TEST_F(SessionScreensTest, AnAnnouncedPauseStateEndsAsAnnounced) {
    ASSERT_TRUE(mapped);
    struct Case {
        std::uint8_t announced;
        std::uint8_t before;
    };
    for (const Case& row : std::vector<Case>{{1, 1}, {1, 0}, {0, 0}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(row.announced) + " over " + std::to_string(row.before));
        ScreenOf(Client).pauseByte = row.before;
        peers.On(Host,
                 [&] { EXPECT_EQ(HandlerOf(Host).SendPauseState(1, row.announced, HandleOf(Host), 3), 1); });
        peers.Session().Pump(Client);
        EXPECT_EQ(ScreenOf(Client).pauseByte, row.announced);
        // Still 1 in the rows that announce a resume, so the hold does not follow from the pause
        // byte.
        EXPECT_EQ(ScreenOf(Client).pauseHold, 1);
        EXPECT_NE(LastLine(Client).find(row.announced != 0 ? "paused" : "resumed"), std::string::npos);
    }
    // A client has no host name: nothing goes.
    peers.On(Client, [&] {
        // Kept and put back within the same closure, so the client is without a host only for the
        // one request.
        const std::int32_t hostSlot = App(Client).hostSlot.load();
        App(Client).hostSlot = -1;
        EXPECT_EQ(HandlerOf(Client).RequestPause(0, 1), 0);
        App(Client).hostSlot = hostSlot;
    });
    // The host has not been pumped since the request, so a packet that had been sent would still
    // be waiting here.
    EXPECT_TRUE(TakeWaiting(Host, 'Q', 'R').empty());
}

// A request carries the section number and the name of the screen to show. It is granted only for
// a number above the current one, and only while neither the token nor the pause hold is in the
// way. The fixture starts both peers at section 1.
TEST_F(SessionScreensTest, ASectionRequestMovesTheStoryOnOnlyForward) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* what;
        std::uint8_t section;
        std::function<void()> busy;
        bool started;
        bool refusalLine;
    };
    // The granted row has to come last: it moves both peers to section 3 and changes the shown
    // screen, while the rows before it expect section 1 and the game screen.
    const std::vector<Case> cases{
        {"the current section", 1, [] {}, false, false},
        {"an earlier section", 0, [] {}, false, false},
        {"a later one while the token is held", 3, [&] { WorldOf(Host).sessionSettings.tokenHeld = 1; },
         false, true},
        {"a later one while the pause holds", 3, [&] { ScreenOf(Host).pauseHold = 1; }, false, true},
        {"a later one", 3, [] {}, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Sets the one obstacle this row is about; the end of the loop clears both kinds again.
        row.busy();
        // Counted before the request goes out, so the difference is the host's refusal line. A
        // current or earlier section is turned down without a line; a later one that is blocked
        // adds one.
        const std::size_t lines = ScreenOf(Host).GetMessageLineCount();
        std::vector<std::uint8_t> payload{row.section};
        const std::vector<std::uint8_t> name = CountedName("CHAP3");
        // For section 3 the payload is 3, then 5, then the letters of CHAP3.
        payload.insert(payload.end(), name.begin(), name.end());
        ASSERT_TRUE(SendFrom(Client, 'J', 'r', payload));
        peers.Exchange(1);
        EXPECT_EQ(ScreenOf(Host).GetMessageLineCount(), lines + (row.refusalLine ? 1 : 0));
        const std::int32_t expected = row.started ? 3 : 1;
        EXPECT_EQ(WorldOf(Host).GetCurrentSection(), expected);
        EXPECT_EQ(WorldOf(Client).GetCurrentSection(), expected);
        EXPECT_EQ(IsShown(Host, SectionsOf(Host)), row.started);
        // The name is empty until a section screen has been shown, so this also proves that no
        // refused row opened one on the client.
        EXPECT_EQ(SectionsOf(Client).shownName, row.started ? "CHAP3" : "");
        WorldOf(Host).sessionSettings.tokenHeld = 0;
        ScreenOf(Host).pauseHold = 0;
    }
}

// Calls the host's sending side directly, so no request is judged here; the test is about what the
// client does with the number and with the name, each on its own.
TEST_F(SessionScreensTest, AnAnnouncedSectionSetsTheNumberAndShowsANamedScreen) {
    ASSERT_TRUE(mapped);
    // An empty name changes the number alone.
    peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendSectionChange(4, ResourceName()), 1); });
    peers.Session().Pump(Client);
    // Moves from 1 to 4 because the fixture created the section variable for the change to be
    // stored in.
    EXPECT_EQ(WorldOf(Client).GetCurrentSection(), 4);
    EXPECT_TRUE(IsShown(Client, ScreenOf(Client)));
    // Without the section variable the number stays 0; the screen shows.
    WorldOf(Client).globalVariables.ClearEntries();
    peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendSectionChange(5, ResourceName("CHAP5")), 1); });
    peers.Session().Pump(Client);
    EXPECT_EQ(WorldOf(Client).GetCurrentSection(), 0);
    EXPECT_TRUE(IsShown(Client, SectionsOf(Client)));
    EXPECT_EQ(SectionsOf(Client).shownName, "CHAP5");
}

// Follows one screen through refusal, opening and closing. The request payload is the counted name
// alone, and the same request that was refused succeeds once the hold is gone.
TEST_F(SessionScreensTest, ANamedScreenOpensOnEveryPeerAndClosesByTheHost) {
    ASSERT_TRUE(mapped);
    // Refused while the host's pause holds: a line on the host, nothing shown.
    ScreenOf(Host).pauseHold = 1;
    ASSERT_TRUE(SendFrom(Client, 't', 'r', CountedName("SCRN1")));
    peers.Exchange(1);
    // The refusal line names the screen that was asked for, and it appears on the host, not on the
    // peer that asked.
    EXPECT_NE(LastLine(Host).find("SCRN1"), std::string::npos);
    EXPECT_TRUE(SectionsOf(Client).shownName.empty());
    ScreenOf(Host).pauseHold = 0;
    ASSERT_TRUE(SendFrom(Client, 't', 'r', CountedName("SCRN1")));
    peers.Exchange(1);
    EXPECT_EQ(SectionsOf(Host).shownName, "SCRN1");
    EXPECT_EQ(SectionsOf(Client).shownName, "SCRN1");
    EXPECT_TRUE(IsShown(Client, SectionsOf(Client)));
    // The host closes it: the client's screen closes at its next tick.
    peers.On(Host, [&] { SectionsOf(Host).Close(); });
    peers.Session().Pump(Client);
    // Handling the packet only leaves this flag; the client's screen is still up until Tick acts
    // on it.
    EXPECT_EQ(SectionsOf(Client).closeRequest.load(), 1);
    peers.On(Client, [&] { SectionsOf(Client).Tick(); });
    EXPECT_TRUE(IsShown(Client, ScreenOf(Client)));
    // Stray bytes after "tc" refuse it whole.
    ASSERT_TRUE(SendFrom(Host, 't', 'c', {0}));
    peers.Session().Pump(Client);
    // Also shows that Tick used up the earlier request, as the flag would otherwise still read 1.
    EXPECT_EQ(SectionsOf(Client).closeRequest.load(), 0);
}

// With no name there is nothing to show and nothing for the player to close, so the client reports
// Done as soon as it handles the packet and stays on the game screen.
TEST_F(SessionScreensTest, AnEmptyNamedScreenIsAnsweredWithASyncSignal) {
    ASSERT_TRUE(mapped);
    peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendNamedScreen(ResourceName()), 1); });
    peers.Session().Pump(Client);
    EXPECT_TRUE(IsShown(Client, ScreenOf(Client)));
    // The host is deliberately not pumped, which leaves the signal in its queue to be compared
    // byte for byte.
    const auto signals = TakeWaiting(Host, 'S', 'S');
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0], CodedPacket('S', 'S', {SyncSignalKind::Client, SyncValue::Done}));
}

// Both peers show the map, but it is open for the local player only on the client, which asked.
// The host stays in charge throughout: the client's wish to close travels to it and takes effect
// on both sides with its notice.
TEST_F(SessionScreensTest, TheHostOpensTheWorldMapForTheAskingPlayer) {
    ASSERT_TRUE(mapped);
    // Refused while the host's pause holds: a line, no map.
    ScreenOf(Host).pauseHold = 1;
    std::vector<std::uint8_t> value;
    // 65537 is 0x10001, so the low 16 bits give 1. A value under 65536 could not show that the
    // upper half is dropped.
    AppendLe(value, 65537);
    ASSERT_TRUE(SendFrom(Client, 'm', 'r', value));
    peers.Exchange(1);
    EXPECT_NE(LastLine(Host).find("world map"), std::string::npos);
    EXPECT_FALSE(MapOf(Client).isOpen);
    ScreenOf(Host).pauseHold = 0;
    ASSERT_TRUE(SendFrom(Client, 'm', 'r', value));
    peers.Exchange(1);
    EXPECT_TRUE(IsShown(Host, MapOf(Host)));
    EXPECT_FALSE(MapOf(Host).openForLocalPlayer);
    EXPECT_EQ(MapOf(Host).openValue, 1) << "the value's low 16 bits";
    EXPECT_TRUE(IsShown(Client, MapOf(Client)));
    EXPECT_TRUE(MapOf(Client).openForLocalPlayer);
    EXPECT_EQ(MapOf(Client).openValue, 1);
    EXPECT_EQ(HandlerOf(Client).worldMapPlayer, HandleOf(Client));
    // The client closes it through the host.
    peers.On(Client, [&] { MapOf(Client).OnBack(); });
    EXPECT_TRUE(IsShown(Client, MapOf(Client))) << "until the host's notice";
    peers.Exchange(1);
    EXPECT_TRUE(IsShown(Host, ScreenOf(Host)));
    EXPECT_TRUE(IsShown(Client, ScreenOf(Client)));
    EXPECT_FALSE(MapOf(Client).isOpen);
    // Zero stands for no player, as the map is closed.
    EXPECT_EQ(HandlerOf(Client).worldMapPlayer, 0u);
    // A close request while the host shows no map sends nothing.
    ASSERT_TRUE(SendFrom(Client, 'm', 'c', {}));
    peers.Session().Pump(Host);
    // Only the host was pumped, so a screen state sent to the client would still be in its queue.
    EXPECT_TRUE(TakeWaiting(Client, 'm', 's').empty());
}

// Sends screen states straight from the host. Flag 0 closes and flag 1 opens, while flag 2 reopens
// a map that is shown and does nothing to one that is not. The player handle in the packet decides
// whether the map counts as open for the client itself.
TEST_F(SessionScreensTest, AScreenStateOpensClosesOrReopensTheClientsMap) {
    ASSERT_TRUE(mapped);
    struct Case {
        const char* what;
        bool shownBefore;
        std::uint8_t openFlag;
        bool local;
        bool shownAfter;
        bool localAfter;
    };
    const std::vector<Case> cases{
        {"flag 2 while not shown", false, 2, true, false, false},
        {"open for another player", false, 1, false, true, false},
        {"flag 2 while shown reopens", true, 2, true, true, true},
        {"open for this player", false, 1, true, true, true},
        {"close", true, 0, true, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Builds the starting state anew for every row, with the map's own open state and the
        // shown screen changed together, so the rows do not depend on their order.
        peers.On(Client, [&] {
            if (row.shownBefore) {
                MapOf(Client).Open(1, 0, 0);
                Show(Client, MapOf(Client));
            } else {
                MapOf(Client).Close(0);
                Show(Client, ScreenOf(Client));
            }
        });
        peers.On(Host, [&] {
            // The handle is the client's own for a local row and the host's otherwise; the client
            // compares it to tell whose map this is.
            EXPECT_EQ(
                HandlerOf(Host).SendWorldMapScreenState(row.openFlag, HandleOf(row.local ? Client : Host), 9),
                1);
        });
        peers.Session().Pump(Client);
        EXPECT_EQ(IsShown(Client, MapOf(Client)), row.shownAfter);
        EXPECT_EQ(MapOf(Client).isOpen, row.shownAfter);
        EXPECT_EQ(MapOf(Client).openForLocalPlayer, row.localAfter);
    }
}

// The fields of a destination: area name, area value, journey name, code,
// announce flag, journey value.
std::vector<std::uint8_t> DestinationPayload(const std::string& area, const std::string& journey,
                                             std::uint8_t announce) {
    // The fixed parts take 13 bytes: two count bytes, two four-byte values, a two-byte code and
    // the flag. The lengths of the two names come on top.
    std::vector<std::uint8_t> payload = CountedName(area);
    AppendLe(payload, 17);
    const std::vector<std::uint8_t> journeyName = CountedName(journey);
    payload.insert(payload.end(), journeyName.begin(), journeyName.end());
    AppendLe(payload, 3, 2);
    payload.push_back(announce);
    AppendLe(payload, 99);
    return payload;
}

// A request is accepted from the holder of the map or from a player with the travel right; a
// destination sent as already decided is accepted from the holder alone. That is why the right set
// to 1 does not help in the fourth row.
TEST_F(SessionScreensTest, ADestinationIsTakenFromThePlayersWhoMayChooseIt) {
    ASSERT_TRUE(mapped);
    // Six characters of area name plus the 13 fixed bytes; the empty journey name still has its
    // count byte.
    EXPECT_EQ(DestinationPayload(TwoPeerHarness::SecondArea, "", 0).size(), 13u + 6u)
        << "an empty journey name";
    struct Case {
        const char* what;
        char minor;
        std::uint32_t holder;
        std::uint8_t right;
        bool carriedOut;
    };
    const std::vector<Case> cases{
        {"a request from no holder without the right", 'Q', 0, 0, false},
        {"a request from the holder", 'Q', 1, 0, true},
        {"a request with the travel right", 'Q', 0, 1, true},
        {"a destination from no holder", 'a', 0, 1, false},
        {"a destination from the holder", 'a', 1, 0, true},
    };
    // The host saves before the journey; with no save folder the save is
    // refused at once (a real one waits for every peer's signal).
    WorldOf(Host).multiplayerSaveFolder.clear();
    WorldOf(Host).variantSaveFolder.clear();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // An accepted request replaces this name with the automatic save's, so it is set again for
        // every row.
        WorldOf(Host).saveName = "OWN";
        SetClientRight(PermissionKind::WorldMapTravel, row.right);
        ScreenOf(Host).worldMapTraveller = row.holder != 0 ? HandleOf(Client) : 0;
        // Cleared so that worldMapTraveller alone says who holds the map.
        HandlerOf(Host).worldMapPlayer = 0;
        // Differs from the 17 in the payload, so a value left by an earlier accepted row cannot
        // pass for a new one.
        WorldOf(Host).worldStateValue = -1;
        peers.On(Host, [&] {
            // An accepted row takes the host back to the game screen, so the map is opened again
            // for each row; the shown screen then tells the outcomes apart.
            MapOf(Host).Open(1, 0, 0);
            Show(Host, MapOf(Host));
        });
        const std::size_t lines = ScreenOf(Host).GetMessageLineCount();
        ASSERT_TRUE(
            SendFrom(Client, 'm', row.minor, DestinationPayload(TwoPeerHarness::SecondArea, "ROAD", 1)));
        peers.Session().Pump(Host);
        EXPECT_EQ(WorldOf(Host).worldStateValue, row.carriedOut ? 17 : -1);
        EXPECT_EQ(IsShown(Host, ScreenOf(Host)), row.carriedOut);
        EXPECT_EQ(ScreenOf(Host).GetMessageLineCount(), lines + (row.carriedOut ? 1 : 0))
            << "the announcement";
        if (row.minor == 'Q') {
            // The name changes even though the save itself is refused for want of a folder.
            EXPECT_EQ(WorldOf(Host).saveName,
                      row.carriedOut ? World::GetFixedSaveName(World::AutomaticSaveSlot) : "OWN");
        }
        // Refused rows are not checked for these fields, which may still hold the values of an
        // accepted row before them.
        if (row.carriedOut) {
            EXPECT_EQ(WorldOf(Host).worldState.destinationName.ToString(), TwoPeerHarness::SecondArea);
            EXPECT_EQ(MapOf(Host).journeyName, "ROAD");
            EXPECT_EQ(MapOf(Host).journeyCode, 3);
            EXPECT_EQ(MapOf(Host).journeyValue, 99);
        }
        // After a refusal the map is still up; this brings the host back to the game screen.
        peers.On(Host, [&] { Show(Host, ScreenOf(Host)); });
    }
    // The host's own destination is carried out by every client, without a line.
    const std::size_t clientLines = ScreenOf(Client).GetMessageLineCount();
    peers.On(Host, [&] {
        // The announce flag is 0 here, which is why the client's line count must not change.
        EXPECT_EQ(HandlerOf(Host).SendWorldMapDestination(TwoPeerHarness::SecondArea, 21, "", 0, 0, 0), 1);
    });
    peers.Session().Pump(Client);
    EXPECT_EQ(WorldOf(Client).worldStateValue, 21);
    EXPECT_EQ(ScreenOf(Client).GetMessageLineCount(), clientLines);
    // A client does not act on a request.
    peers.On(Client, [&] {
        // The payload carries 17, so the client's value staying at 21 shows that the request was
        // not acted on.
        EXPECT_EQ(HandlerOf(Client).OnWorldMapDestinationRequest(
                      static_cast<std::int32_t>(HandleOf(Host)),
                      CodedPacket('m', 'Q', DestinationPayload(TwoPeerHarness::FirstArea, "", 0))),
                  0);
    });
    EXPECT_EQ(WorldOf(Client).worldStateValue, 21);
}

// Plays the whole path through the screens: the client asks for the map, the host opens it on both
// peers, the client picks a journey and the host carries it out.
TEST_F(SessionScreensTest, AClientOpensTheMapAndChoosesTheJourneyThroughTheHost) {
    ASSERT_TRUE(mapped);
    // The host saves before the journey; with no save folder the save is
    // refused at once (a real one waits for every peer's signal).
    WorldOf(Host).multiplayerSaveFolder.clear();
    WorldOf(Host).variantSaveFolder.clear();
    peers.On(Client, [&] { ScreenOf(Client).OpenWorldMap(65537); });
    EXPECT_FALSE(IsShown(Client, MapOf(Client))) << "until the host's answer";
    peers.Exchange(1);
    EXPECT_TRUE(IsShown(Host, MapOf(Host)));
    EXPECT_FALSE(MapOf(Host).openForLocalPlayer);
    // Being recorded as the traveller is what lets the client's choice through later; a holder
    // needs no travel right.
    EXPECT_EQ(ScreenOf(Host).worldMapTraveller, HandleOf(Client));
    EXPECT_TRUE(IsShown(Client, MapOf(Client)));
    EXPECT_TRUE(MapOf(Client).openForLocalPlayer);
    EXPECT_EQ(MapOf(Client).openValue, 1) << "the value's low 16 bits";

    // Remembered because choosing a destination on a client only sends a request and must not move
    // its own position.
    const std::int32_t clientPosition = WorldOf(Client).worldStateValue;
    peers.On(Client, [&] {
        EXPECT_TRUE(
            MapOf(Client).ChooseDestination(ResourceName(TwoPeerHarness::SecondArea), 17, "ROAD", 3, 1, 99));
    });
    // Pumps the host alone. With a full exchange the client would also handle what the host sends
    // out, and the last check could not show that the choice itself left the client unchanged.
    peers.Session().Pump(Host);
    EXPECT_EQ(MapOf(Host).journeyArea.ToString(), TwoPeerHarness::SecondArea);
    EXPECT_EQ(MapOf(Host).journeyName, "ROAD");
    EXPECT_EQ(MapOf(Host).journeyCode, 3);
    EXPECT_EQ(MapOf(Host).journeyValue, 99);
    EXPECT_EQ(WorldOf(Host).worldState.destinationName.ToString(), TwoPeerHarness::SecondArea);
    EXPECT_EQ(WorldOf(Host).worldStateValue, 17);
    EXPECT_EQ(WorldOf(Host).saveName, World::GetFixedSaveName(World::AutomaticSaveSlot));
    EXPECT_TRUE(IsShown(Host, ScreenOf(Host)));
    EXPECT_FALSE(MapOf(Host).isOpen);
    EXPECT_EQ(WorldOf(Client).worldStateValue, clientPosition) << "only the host acts on the request";
}

// The host goes through the same refusal as a client but needs no packet to itself: its map opens
// and its journey is carried out within the call, and only the results go to the client.
TEST_F(SessionScreensTest, TheHostsOwnMapAndJourneyAreDecidedAtOnce) {
    ASSERT_TRUE(mapped);
    // With no folder to save to, the save before the journey ends at once, so the journey is
    // complete when ChooseDestination returns.
    WorldOf(Host).multiplayerSaveFolder.clear();
    WorldOf(Host).variantSaveFolder.clear();
    // Refused while its own pause holds, as a client's request would be.
    ScreenOf(Host).pauseHold = 1;
    peers.On(Host, [&] { ScreenOf(Host).OpenWorldMap(4); });
    EXPECT_NE(LastLine(Host).find("world map"), std::string::npos);
    EXPECT_FALSE(IsShown(Host, MapOf(Host)));
    ScreenOf(Host).pauseHold = 0;
    peers.On(Host, [&] { ScreenOf(Host).OpenWorldMap(4); });
    EXPECT_TRUE(IsShown(Host, MapOf(Host)));
    EXPECT_TRUE(MapOf(Host).openForLocalPlayer);
    peers.Session().Pump(Client);
    EXPECT_TRUE(IsShown(Client, MapOf(Client)));
    EXPECT_FALSE(MapOf(Client).openForLocalPlayer) << "open for the host";
    EXPECT_EQ(MapOf(Client).openValue, 4);
    // Its choice is carried out on the host without a request.
    peers.On(Host, [&] {
        EXPECT_TRUE(MapOf(Host).ChooseDestination(ResourceName(TwoPeerHarness::SecondArea), 21, "", 0, 0, 5));
    });
    // Checked without any pump in between: the choice has already taken effect.
    EXPECT_EQ(WorldOf(Host).worldStateValue, 21);
    EXPECT_EQ(MapOf(Host).journeyArea.ToString(), TwoPeerHarness::SecondArea);
    EXPECT_TRUE(IsShown(Host, ScreenOf(Host)));
    EXPECT_TRUE(TakeWaiting(Client, 'm', 'Q').empty());
    // A name that could leave its folder starts nothing.
    peers.On(Host,
             [&] { EXPECT_FALSE(MapOf(Host).ChooseDestination(ResourceName("..\\a"), 1, "", 0, 0, 0)); });
    // Still the value of the journey before, not the 1 given with the refused name.
    EXPECT_EQ(WorldOf(Host).worldStateValue, 21);
}

// Takes one position, the second area with value 17, through a save and a load on the host and
// then through the image a client fetches. Each peer gets its own temporary folder, so the
// client's file cannot be the host's by accident.
TEST_F(SessionScreensTest, TheWorldMapPositionIsSavedAndGivenToAJoiningClient) {
    ASSERT_TRUE(mapped);
    TempFolder folders;
    World& host = WorldOf(Host);
    host.temporaryFolder = folders / "host";
    host.saveStagingFolder = folders / "staging";
    host.multiplayerSaveFolder = folders / "saves";
    WorldOf(Client).temporaryFolder = folders / "client";
    for (const char* folder : {"host", "staging", "client"}) {
        std::filesystem::create_directories(folders / folder);
    }
    // The save runs without the peers' round (the arrangement screen's flag).
    App(Host).partyArrangementScreen = std::make_unique<PartyArrangementScreen>(&App(Host));
    App(Host).partyArrangementScreen->saveFlag = 1;
    // The host carries out a client's destination (saving first, as every
    // journey does).
    SetClientRight(PermissionKind::WorldMapTravel, 1);
    peers.On(Host, [&] { Show(Host, MapOf(Host)); });
    ASSERT_TRUE(SendFrom(Client, 'm', 'Q', DestinationPayload(TwoPeerHarness::SecondArea, "", 0)));
    peers.Session().Pump(Host);
    ASSERT_EQ(host.worldStateValue, 17);
    peers.On(Host, [&] {
        host.saveName = "KEEP";
        ASSERT_EQ(host.SaveGame(0, 0, 0), 1);
        // Overwrites both fields after saving, so that the values found after the load can only
        // have come from the saved game.
        host.worldState.destinationName = ResourceName(TwoPeerHarness::FirstArea);
        host.worldStateValue = -1;
        ASSERT_TRUE(host.LoadGame(0, 0));
    });
    EXPECT_EQ(host.worldState.destinationName.ToString(), TwoPeerHarness::SecondArea);
    EXPECT_EQ(host.worldStateValue, 17);

    // A joining client asks the host for the saved game, which takes the
    // place of the client's own older copy: its image carries the position.
    const std::filesystem::path clientImage =
        folders / "client" / ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game);
    peers.On(Client, [&] {
        // Written from the client's own world, which has not handled the host's journey, so this
        // copy lacks the new position and the test can tell whether it was replaced.
        std::vector<std::uint8_t> older;
        ASSERT_TRUE(WorldOf(Client).WriteGameData(older, 0));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its folder is added to the resource manager.
        std::ofstream(clientImage, std::ios::binary)
            .write(reinterpret_cast<const char*>(older.data()), static_cast<std::streamsize>(older.size()));
        App(Client).resourceManager.AddFolder(folders / "client", 1);
    });
    // DemandResource waits for the host inside a single call, and no other code would let the host
    // answer meanwhile. Each wait step therefore pumps the host and then makes the client current
    // again, as the rest of the call runs as the client.
    HandlerOf(Client).waitStepService = [&] {
        peers.Session().Pump(Host);
        peers.Session().MakeCurrent(Client);
    };
    peers.On(Client, [&] {
        EXPECT_EQ(HandlerOf(Client).DemandResource(GameImageName, ResourceType::Game, 1, 1, 1), 1);
    });
    HandlerOf(Client).waitStepService = nullptr;
    // Reads the file from disk and not through the resource manager, so the check is on the bytes
    // that were really stored.
    std::ifstream file(
        folders / "client" / ResourceIndex::FileNameOf(ResourceName(GameImageName), ResourceType::Game),
        std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // Fatal, since the copy below reads a whole header from the image.
    ASSERT_GE(image.size(), sizeof(GameImageHeader));
    GameImageHeader header{};
    std::memcpy(&header, image.data(), sizeof(header));
    // Compares just as many characters as the expected name has, so it does not rely on a
    // terminator in the fixed-size field.
    EXPECT_EQ(std::string(header.destinationName, std::strlen(TwoPeerHarness::SecondArea)),
              TwoPeerHarness::SecondArea);
    EXPECT_EQ(header.worldStateValue, 17);
}

// Marks an area first from the client and then from the host. Sending changes only the receiver's
// map, so each direction is checked on the other peer.
TEST_F(SessionScreensTest, AnAreaIsMarkedOnEveryPeersWorldMap) {
    ASSERT_TRUE(mapped);
    // Map 0, area 1 is the second area, the one the fixture adds without the flag.
    const auto visible = [&](int peer) {
        return (WorldOf(peer).worldMap.GetArea(0, 1)->flags & AreaFlagVisible) != 0;
    };
    peers.On(Client,
             [&] { EXPECT_EQ(HandlerOf(Client).SendWorldMapAreaFlags(TwoPeerHarness::SecondArea, 1), 1); });
    peers.Session().Pump(Host);
    EXPECT_TRUE(visible(Host));
    EXPECT_FALSE(visible(Client)) << "the sender changes its own map itself";
    struct Case {
        const char* area;
        std::uint8_t flag;
        bool visibleAfter;
    };
    // An area the map does not know changes nothing.
    for (const Case& row : std::vector<Case>{{TwoPeerHarness::SecondArea, 1, true},
                                             {"AR9999", 0, true},
                                             {TwoPeerHarness::SecondArea, 0, false}}) {
        // The rows build on each other: the first sets the flag, the second must leave it set
        // although it carries 0 for an unknown area, and the third clears it.
        SCOPED_TRACE(std::string(row.area) + " " + std::to_string(row.flag));
        peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendWorldMapAreaFlags(row.area, row.flag), 1); });
        peers.Session().Pump(Client);
        EXPECT_EQ(visible(Client), row.visibleAfter);
    }
    // A name that points outside its folder is refused by the sender, which returns 0 where even
    // the unknown area gave 1.
    peers.On(Host, [&] { EXPECT_EQ(HandlerOf(Host).SendWorldMapAreaFlags("..\\a", 1), 0); });
}

}  // namespace
}  // namespace wf::test
