// Map notes in a session: a client asks the host ("An"), the host applies
// and tells every peer ("Aa"); packets are checked before anything changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_note_test_support.h"

namespace wf::test {
namespace {

// JoinSession decides the side under test: HostHandle makes the local player the host and
// ClientHandle a client. Outgoing packets are read from the recording transport, and incoming ones
// are handed straight to the handler with the sender's handle.
class MapNoteSessionTest : public MapNoteTest {
protected:
    SessionMessageHandler& Handler() { return App().sessionMessageHandler; }
    std::vector<std::uint8_t> Packet(char minor, const std::vector<std::uint8_t>& payload) {
        return MakePacket('A', static_cast<std::uint8_t>(minor), payload);
    }
};

// Both send functions return 0 without a session, and Add then changes the local list directly.
TEST_F(MapNoteSessionTest, OutsideASessionNothingIsSent) {
    EXPECT_EQ(Handler().RequestMapNoteAdd(NotesAreaName, 1, 2, "x", 0, -1), 0);
    EXPECT_EQ(Handler().SendMapNoteAdd(NotesAreaName, 1, 2, "x", 0, -1), 0);
    Notes().Add(NotesAreaName, 1, 2, "x", 0, -1);
    EXPECT_EQ(Notes().GetCount(), 1u);
    EXPECT_TRUE(Transport().sent.empty());
}

// The text has to be stored before the packet is written, because the packet carries the new
// reference in place of the -1 passed to Add. Peers then keep the text under the same id as the
// host.
TEST_F(MapNoteSessionTest, TheHostGivesANewTextItsReferenceBeforeTellingThePeers) {
    JoinSession(HostHandle);
    Notes().Add(NotesAreaName, 30, 40, "camp", 0x00020000, -1);
    ASSERT_EQ(Notes().GetCount(), 1u);
    const std::uint32_t textRef = Notes().GetNote(0).textRef;
    EXPECT_GE(static_cast<std::int32_t>(textRef), UserTextStore::FirstAddedId);
    EXPECT_EQ(TextOf(textRef), "camp");
    ASSERT_EQ(Transport().sent.size(), 1u);
    const SentPacket& sent = Transport().sent[0];
    EXPECT_EQ(sent.peerName, "");
    EXPECT_EQ(sent.flags, SendFlagCommon | SendFlagToAll);
    EXPECT_EQ(sent.major, 'A');
    EXPECT_EQ(sent.minor, 'a');
    EXPECT_EQ(sent.payload,
              MapNotePayload(NotesAreaName, 30, 40, "camp", 0x00020000, static_cast<std::int32_t>(textRef)));
    // The fixed fields take 17 bytes: 1 for the name length, 2 each for x and y, and 4 each for
    // the text length, flags and reference. "AR0100" adds 6 and "camp" adds 4, giving 27.
    EXPECT_EQ(sent.payload.size(), 17u + 6u + 4u);
    // Only the host sends "Aa"; only a client sends "An".
    EXPECT_EQ(Handler().RequestMapNoteAdd(NotesAreaName, 1, 2, "x", 0, -1), 0);
}

// On a client, Add sends the request and leaves the list alone. The note appears when the host's
// packet arrives, under the reference the host chose, here 0x40000005.
TEST_F(MapNoteSessionTest, AClientsListWaitsForTheHostsAnswer) {
    JoinSession(ClientHandle);
    Notes().Add(NotesAreaName, 30, 40, "camp", 0x00010000, -1);
    EXPECT_EQ(Notes().GetCount(), 0u);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].peerName, "host");
    EXPECT_EQ(Transport().sent[0].flags, SendFlagCommon);
    EXPECT_EQ(Transport().sent[0].minor, 'n');
    EXPECT_EQ(Transport().sent[0].payload, MapNotePayload(NotesAreaName, 30, 40, "camp", 0x00010000, -1));
    EXPECT_EQ(Handler().SendMapNoteAdd(NotesAreaName, 1, 2, "x", 0, -1), 0);

    Handler().OnMapNoteAdd(
        HostHandle, Packet('a', MapNotePayload(NotesAreaName, 30, 40, "camp", 0x00010000, 0x40000005)));
    ASSERT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(Notes().GetNote(0).textRef, 0x40000005u);
    EXPECT_EQ(TextOf(0x40000005), "camp");
    // The flag must be back at 0 after a packet, whether it was applied or refused.
    EXPECT_EQ(Handler().applyingMapNote, 0);
    EXPECT_EQ(Transport().sent.size(), 1u);  // nothing sent back
}

TEST_F(MapNoteSessionTest, ANoteTheClientPlacesOnTheAreaMapIsAskedOfTheHost) {
    JoinSession(ClientHandle);
    AreaMapControl& map = *screen_->GetMapControl();
    map.mapShown = 1;
    screen_->OnMapPressed(30, 40);
    screen_->CommitNoteEdit("camp");
    EXPECT_TRUE(Transport().sent.empty()) << "the change waits for the tick thread";
    // The tick builds the markers and then carries out the waiting edit. The pressed point goes
    // from map to area pixels: 30 * 32 / 3 = 320 and 40 * 32 / 3 = 426, rounded down.
    screen_->OnWorldTick(GetWorld());
    EXPECT_EQ(Notes().AreMarkersBuilt(), 1);
    EXPECT_EQ(Notes().GetCount(), 0u);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].minor, 'n');
    EXPECT_EQ(Transport().sent[0].payload, MapNotePayload(NotesAreaName, 320, 426, "camp", 0, -1));
}

TEST_F(MapNoteSessionTest, AClientsRemovalIsAskedOfTheHost) {
    Notes().AppendNote(MakeNote(AreaCoordinateOfCell(2), AreaCoordinateOfCell(2), Texts().Add("a"), 0));
    Notes().BuildMarkers();
    JoinSession(ClientHandle);
    const MapNote note = Notes().GetNote(0);
    // A return of 1 does not mean the note is gone: on a client the removal has merely been asked
    // for. The request is an ordinary add with an empty text at the note's own point.
    EXPECT_EQ(Notes().RemoveNoteByMarker(note.markerId), 1);
    EXPECT_EQ(Notes().GetCount(), 1u);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].payload, MapNotePayload(NotesAreaName, note.x, note.y, "", 0, -1));

    Handler().OnMapNoteAdd(HostHandle, Packet('a', MapNotePayload(NotesAreaName, note.x, note.y, "", 0, -1)));
    EXPECT_EQ(Notes().GetCount(), 0u);
    EXPECT_EQ(CellEntry(2, 2), -1);
}

// The request arrives with reference -1 and goes out again with the reference of the host's new
// note, so the client that asked learns it from the same packet as its peers.
TEST_F(MapNoteSessionTest, TheHostAppliesARequestAndTellsEveryPeer) {
    JoinSession(HostHandle);
    Handler().OnMapNoteAddRequest(ClientHandle,
                                  Packet('n', MapNotePayload(NotesAreaName, 5, 6, "camp", 0, -1)));
    ASSERT_EQ(Notes().GetCount(), 1u);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].minor, 'a');
    EXPECT_EQ(Transport().sent[0].payload,
              MapNotePayload(NotesAreaName, 5, 6, "camp", 0,
                             static_cast<std::int32_t>(Notes().GetNote(0).textRef)));
}

TEST_F(MapNoteSessionTest, TheHostRemovingANoteTellsThePeersOnce) {
    JoinSession(HostHandle);
    Notes().BuildMarkers();
    Notes().Add(NotesAreaName, AreaCoordinateOfCell(1), AreaCoordinateOfCell(1), "a", 0, -1);
    // The add has already been announced; clearing it leaves the removal as the one packet to
    // count.
    Transport().sent.clear();
    Notes().Add(NotesAreaName, AreaCoordinateOfCell(1), AreaCoordinateOfCell(1), "", 0, -1);
    EXPECT_EQ(Notes().GetCount(), 0u);
    EXPECT_EQ(Transport().sent.size(), 1u);
}

struct RefusedPacketCase {
    const char* name;
    std::int32_t localHandle;
    std::int32_t sender;
    char minor;
    std::vector<std::uint8_t> payload;
};

// Each case breaks one condition of an otherwise acceptable packet: the role of the receiver, the
// sender, the lengths, the area name or the loaded area. A refusal must leave the list, the
// transport and applyingMapNote untouched.
TEST_F(MapNoteSessionTest, PacketsOutOfBoundsOrFromTheWrongPeerChangeNothing) {
    const std::vector<std::uint8_t> good = MapNotePayload(NotesAreaName, 5, 6, "camp", 0, 0x40000001);
    std::vector<std::uint8_t> nameTooLong = good;
    // The name length is the first byte, and 200 reaches far beyond the end of this payload.
    nameTooLong[0] = 200;
    std::vector<std::uint8_t> textTooLong = MapNotePayload(NotesAreaName, 5, 6, "", 0, 1);
    // The text length follows 1 length byte, 6 name bytes and 4 bytes of x and y, so it fills
    // bytes 11 to 14. Byte 14 is its highest, as the number is little-endian.
    textTooLong[1 + 6 + 4 + 3] = 0xFF;  // L = 0xFF000000
    const std::vector<RefusedPacketCase> cases = {
        {"an Aa from a client", ClientHandle, ThirdHandle, 'a', good},
        {"an Aa on the host", HostHandle, ClientHandle, 'a', good},
        {"an An on a client", ClientHandle, HostHandle, 'n', good},
        {"an An from no player", HostHandle, 999, 'n', good},
        {"a truncated packet", ClientHandle, HostHandle, 'a',
         std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"an empty payload", ClientHandle, HostHandle, 'a', {}},
        {"a name past the packet", ClientHandle, HostHandle, 'a', nameTooLong},
        {"a text over 4 KiB", ClientHandle, HostHandle, 'a',
         MapNotePayload(NotesAreaName, 5, 6, std::string(4097, 'x'), 0, 1)},
        {"a text length past the packet", ClientHandle, HostHandle, 'a', textTooLong},
        {"a name over 8 characters", ClientHandle, HostHandle, 'a',
         MapNotePayload("AR0100XYZ", 5, 6, "a", 0, 1)},
        {"a name that leaves the folder", ClientHandle, HostHandle, 'a',
         MapNotePayload("../AR", 5, 6, "a", 0, 1)},
        {"an empty name", ClientHandle, HostHandle, 'a', MapNotePayload("", 5, 6, "a", 0, 1)},
        {"an area not loaded", ClientHandle, HostHandle, 'a', MapNotePayload("AR0200", 5, 6, "a", 0, 1)},
    };
    for (const RefusedPacketCase& c : cases) {
        SCOPED_TRACE(c.name);
        JoinSession(c.localHandle);
        Transport().sent.clear();
        const std::vector<std::uint8_t> packet = Packet(c.minor, c.payload);
        if (c.minor == 'a') {
            Handler().OnMapNoteAdd(c.sender, packet);
        } else {
            Handler().OnMapNoteAddRequest(c.sender, packet);
        }
        EXPECT_EQ(Notes().GetCount(), 0u);
        EXPECT_TRUE(Transport().sent.empty());
        EXPECT_EQ(Handler().applyingMapNote, 0);
    }
}

// Length is strict in one direction: a packet one byte short is refused, while one with a byte too
// many is applied and reported once.
TEST_F(MapNoteSessionTest, ALongerPacketIsReportedAndApplied) {
    JoinSession(ClientHandle);
    std::vector<std::uint8_t> payload = MapNotePayload(NotesAreaName, 5, 6, "a", 0, 0x40000001);
    payload.push_back(0);
    Handler().OnMapNoteAdd(HostHandle, Packet('a', payload));
    EXPECT_EQ(Notes().GetCount(), 1u);
    EXPECT_EQ(reports_.CountMentioning("longer than its fields"), 1);
}

// The map is marked for redrawing when the area map is the active screen, shows the area named in
// Add and is not busy. The markers are built first, so these adds work by cell.
TEST_F(MapNoteSessionTest, TheMapOfTheNotesAreaIsRefreshedWhenShown) {
    JoinSession(HostHandle);
    Notes().BuildMarkers();
    App().activeScreen = screen_.get();
    Notes().Add(NotesAreaName, AreaCoordinateOfCell(1), AreaCoordinateOfCell(1), "a", 0, -1);
    EXPECT_EQ(screen_->GetMapControl()->notesChanged, 1);
    EXPECT_EQ(screen_->GetMapControl()->invalidateCount, 1);
    // Another area's name: no refresh after Add.
    screen_->GetMapControl()->notesChanged = 0;
    Notes().Add("AR0999", AreaCoordinateOfCell(2), AreaCoordinateOfCell(1), "b", 0, -1);
    EXPECT_EQ(screen_->GetMapControl()->notesChanged, 0);
    // Busy (a note being edited on the screen): none either.
    screen_->GetMapControl()->mapShown = 1;
    // The press opens a note edit, which makes the screen busy. It needs mapShown set first.
    screen_->OnMapPressed(5, 5);
    ASSERT_EQ(screen_->IsBusy(), 1);
    Notes().Add(NotesAreaName, AreaCoordinateOfCell(3), AreaCoordinateOfCell(1), "c", 0, -1);
    EXPECT_EQ(screen_->GetMapControl()->notesChanged, 0);
    // activeScreen is a plain pointer to the fixture's screen, so it is cleared before the fixture
    // destroys that screen.
    App().activeScreen = nullptr;
}

}  // namespace
}  // namespace wf::test
