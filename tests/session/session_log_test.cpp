// The log and the character descriptions between a host and a client: a
// client's change comes back from the host before it shows, the host names
// new texts, and a client reaches only the entries of its own members.
#include "creatures/creature.h"
#include "engine/user_text_store.h"
#include "session_screen_peers.h"
#include "session_test_support.h"

namespace wf::test {
namespace {

// The number stands for a game text, in contrast to the ids from UserTextStore::FirstAddedId on,
// which belong to typed texts.
constexpr std::int32_t RulesText = 500;

class SessionLogTest : public ScreenPeersTest {
protected:
    SessionLogTest() {
        // Mira is the party's first member on both peers, played by the client.
        for (const int peer : {Host, Client}) {
            // Each peer has its own Mira with its own id, so slot, party order and owner are set
            // up separately in both worlds.
            Creature* mira = peers.FindCreature(peer, TwoPeerHarness::FirstArea, "MIRA");
            miraOf[peer] = mira;
            peers.On(peer, [&] {
                World& world = WorldOf(peer);
                EXPECT_EQ(world.SetCharacterSlot(0, mira->id), 1);
                world.partyOrder[0] = mira->id;
                world.partySize = 1;
                // The host works out which entries a client may see from the members that client
                // owns, so Mira must belong to the client on the host as well.
                mira->ownerPeerId = static_cast<std::int32_t>(HandleOf(Client));
            });
        }
    }
    // This is a reference to the peer's live section, so the tests call it again after an exchange
    // to see the new state.
    const std::vector<LogEntry>& EntriesOf(int peer, std::int32_t section = 0) {
        return WorldOf(peer).log.GetSection(section);
    }
    std::string UserText(int peer, std::int32_t textId) {
        std::string text;
        // The lookup's result is dropped on purpose, so a caller learns of an unknown id only
        // through the text it gets.
        static_cast<void>(App(peer).stringTable.GetUserTexts().Lookup(textId, text));
        return text;
    }
    // Indexed by peer number, so Host and Client must be 0 and 1.
    Creature* miraOf[2] = {nullptr, nullptr};
};

TEST_F(SessionLogTest, AClientsEntryShowsOnlyOnceTheHostSentItBack) {
    ASSERT_TRUE(mapped);
    peers.On(Client, [&] { EXPECT_TRUE(WorldOf(Client).log.Add(RulesText, 2, 100, 0)); });
    EXPECT_TRUE(EntriesOf(Client, 2).empty()) << "the client asks and changes nothing";
    // Within one exchange the request reaches the host, the host adds the entry and its message
    // brings the entry back to the client.
    peers.Exchange(1);
    ASSERT_EQ(EntriesOf(Host, 2).size(), 1u);
    ASSERT_EQ(EntriesOf(Client, 2).size(), 1u);
    EXPECT_EQ(EntriesOf(Client, 2)[0].textId, RulesText);
    // The flag is up only while the host's entry is being applied. Left set, it would make the
    // client treat its next own entry as the host's.
    EXPECT_EQ(HandlerOf(Client).applyingLog, 0);
    EXPECT_TRUE(TakeWaiting(Host, 'j', 'E').empty()) << "the client did not ask again";
    // The same entry again only changes its state.
    peers.On(Client, [&] { EXPECT_TRUE(WorldOf(Client).log.Add(RulesText, 2, 200, 1)); });
    peers.Exchange(1);
    ASSERT_EQ(EntriesOf(Client, 2).size(), 1u);
    EXPECT_EQ(EntriesOf(Client, 2)[0].state, 1);
    // The second Add carried time 200, but an entry that already exists keeps its first time and
    // takes only the new state.
    EXPECT_EQ(EntriesOf(Client, 2)[0].time, 100);
}

TEST_F(SessionLogTest, ASectionTravelsWithinItsRange) {
    ASSERT_TRUE(mapped);
    struct Case {
        std::int32_t section;
        std::uint8_t sent;
    };
    // Sections are clamped to 0 to 7: -3 is sent as 0, 6 passes unchanged and 9 becomes 7.
    // Unclamped, the low byte of -3 would be 0xFD.
    for (const Case& row : std::vector<Case>{{-3, 0}, {6, 6}, {9, 7}}) {
        SCOPED_TRACE(row.section);
        peers.On(Client,
                 [&] { EXPECT_TRUE(WorldOf(Client).log.Add(RulesText + row.section, row.section, 0, 0)); });
        const auto requests = TakeWaiting(Host, 'j', 'E');
        ASSERT_EQ(requests.size(), 1u);
        // Text id (4), section (4), time (4) and state (2) make 14 bytes, so the section's low
        // byte stands at offset 4.
        ASSERT_EQ(requests[0].size(), PacketHeaderLength + 14);
        EXPECT_EQ(requests[0][PacketHeaderLength + 4], row.sent);
    }
}

TEST_F(SessionLogTest, TheHostNamesAClientsNewTextForItsOwnMembers) {
    ASSERT_TRUE(mapped);
    peers.On(Client, [&] {
        // NoStringId asks for a new id. The client must not choose one itself, because both peers
        // have to use the same number for the text.
        EXPECT_TRUE(WorldOf(Client).log.InsertTextEntry("met the smith", -1, 1, 50, 0xFF, 0, NoStringId));
    });
    EXPECT_TRUE(EntriesOf(Client, 1).empty());
    peers.Exchange(1);
    ASSERT_EQ(EntriesOf(Host, 1).size(), 1u);
    ASSERT_EQ(EntriesOf(Client, 1).size(), 1u);
    const LogEntry& hostEntry = EntriesOf(Host, 1)[0];
    EXPECT_NE(hostEntry.textId, NoStringId);
    EXPECT_EQ(EntriesOf(Client, 1)[0].textId, hostEntry.textId) << "the id the host gave";
    EXPECT_EQ(UserText(Client, hostEntry.textId), "met the smith");
    // The client asked for 0xFF. The host replaces that by bit 0, the bit of Mira in slot 0, which
    // is the client's only member.
    EXPECT_EQ(hostEntry.visibleTo, 1) << "the mask of the requester's members, not the one it sent";
    EXPECT_EQ(EntriesOf(Client, 1)[0].visibleTo, 1);
}

TEST_F(SessionLogTest, AClientChangesOnlyTheEntriesItsMembersSee) {
    ASSERT_TRUE(mapped);
    // Two entries of the host's own: one only another member sees, then one
    // the client's member sees.
    std::int32_t hiddenId = NoStringId;
    std::int32_t seenId = NoStringId;
    peers.On(Host, [&] {
        SectionedLog& log = WorldOf(Host).log;
        // Mask 2 is bit 1, a member the client does not play, while mask 1 below is Mira. The ids
        // are then read by index, which relies on the entries standing in the order of insertion.
        ASSERT_TRUE(log.InsertTextEntry("hidden", -1, 0, 10, 2, 0, NoStringId));
        ASSERT_TRUE(log.InsertTextEntry("seen", -1, 0, 20, 1, 0, NoStringId));
        hiddenId = log.GetSection(0)[0].textId;
        seenId = log.GetSection(0)[1].textId;
    });
    peers.Exchange(1);
    // The client receives the hidden entry too, so it is the host's check and not ignorance of the
    // id that protects the entry.
    ASSERT_EQ(EntriesOf(Client).size(), 2u);
    struct Case {
        const char* what;
        char minor;
        std::vector<std::uint8_t> payload;
        const char* hiddenAfter;
        const char* seenAfter;
        std::size_t entriesAfter;
    };
    const auto edit = [](const std::string& text, std::int32_t textId) {
        std::vector<std::uint8_t> payload;
        AppendLe(payload, static_cast<std::uint32_t>(text.size()));
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0xFF);                                // mask
        AppendLe(payload, 0);                                   // section
        AppendLe(payload, 30);                                  // time
        AppendLe(payload, 0);                                   // position
        AppendLe(payload, 0, 2);                                // state
        AppendLe(payload, static_cast<std::uint32_t>(textId));  // text id
        return payload;
    };
    // The layout is shorter than that of an insert and ends with the position. A text replaces the
    // entry there, and an empty text deletes it.
    const auto remove = [](const std::string& text) {
        std::vector<std::uint8_t> payload;
        AppendLe(payload, static_cast<std::uint32_t>(text.size()));
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0xFF);  // mask
        AppendLe(payload, 0);     // section
        AppendLe(payload, 0);     // position
        return payload;
    };
    // The rows build on one another. Position 0 counts only what the member sees, so it means
    // "seen" although "hidden" stands before it in the section.
    const std::vector<Case> cases{
        {"an insert over a text the member does not see", 'u', edit("taken", hiddenId), "hidden", "seen", 2},
        {"a replacement at the first place the member sees", 'c', remove("renamed"), "hidden", "renamed", 2},
        {"a deletion at that place", 'c', remove(""), "hidden", "", 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The packet is sent raw, so the client's own log cannot hold back or change the request
        // before the host sees it.
        ASSERT_TRUE(SendFrom(Client, 'j', row.minor, row.payload));
        peers.Exchange(1);
        for (const int peer : {Host, Client}) {
            EXPECT_EQ(UserText(peer, hiddenId), row.hiddenAfter);
            EXPECT_EQ(UserText(peer, seenId), row.seenAfter);
            EXPECT_EQ(EntriesOf(peer).size(), row.entriesAfter);
        }
    }
}

// A client's added entry names a game text its members may see: a typed
// text's reference, or an entry only another member sees, is refused.
TEST_F(SessionLogTest, TheHostRefusesAnAddedEntryTheClientMayNotMake) {
    ASSERT_TRUE(mapped);
    constexpr std::int32_t HiddenRules = RulesText + 1;
    constexpr std::uint16_t NewState = 7;
    peers.On(Host, [&] {
        // Passing an id instead of NoStringId makes the entry name an existing game text; mask 2
        // keeps it from the client's member.
        ASSERT_TRUE(WorldOf(Host).log.InsertTextEntry("for another member", -1, 0, 10, 2, 0, HiddenRules));
    });
    peers.Exchange(1);
    // Gives the state of the host's entry for a text, or -1 for none, so one number tells a
    // refused new entry (-1) from an untouched old one (0) and an accepted one (7).
    const auto stateOf = [&](std::int32_t textId) -> int {
        for (const LogEntry& entry : EntriesOf(Host)) {
            if (entry.textId == textId) {
                return entry.state;
            }
        }
        return -1;
    };
    struct Case {
        const char* what;
        std::int32_t textId;
        int stateAfter;  // -1: no entry
    };
    // The last row sends the same layout with a permitted id and succeeds, which shows that the
    // first two are refused for their ids and not for a malformed packet.
    for (const Case& row :
         std::vector<Case>{{"a typed text's reference", UserTextStore::FirstAddedId + 77, -1},
                           {"an entry only another member sees", HiddenRules, 0},
                           {"a game text", RulesText, NewState}}) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> payload;
        AppendLe(payload, static_cast<std::uint32_t>(row.textId));
        AppendLe(payload, 0);   // section
        AppendLe(payload, 40);  // time
        AppendLe(payload, NewState, 2);
        ASSERT_TRUE(SendFrom(Client, 'j', 'E', payload));
        peers.Exchange(1);
        EXPECT_EQ(stateOf(row.textId), row.stateAfter);
    }
}

TEST_F(SessionLogTest, ADescriptionComesFromThePlayerOfTheSlot) {
    ASSERT_TRUE(mapped);
    const std::uint32_t clientHandle = HandleOf(Client);
    struct Case {
        const char* what;
        std::uint32_t controller;
        bool taken;
    };
    for (const Case& row : std::vector<Case>{{"another player's slot", HandleOf(Host), false},
                                             {"the client's own slot", clientHandle, true}}) {
        SCOPED_TRACE(row.what);
        // Only the host's settings are changed, because the host decides whether the sender
        // controls the slot.
        WorldOf(Host).sessionSettings.slotControllers[0] = row.controller;
        peers.On(Client,
                 [&] { WorldOf(Client).ShowCharacterDescription(0, std::string("a smith's ") + row.what); });
        peers.Exchange(1);
        // The text id is read after the exchange, since a new description may come with a new id.
        const std::int32_t hostText = miraOf[Host]->biographyTextId;
        // Comparing the equality with the expected flag checks both directions: the text must be
        // there when taken and absent when refused. The two rows use different texts, so one
        // cannot pass for the other.
        EXPECT_EQ(UserText(Host, hostText) == std::string("a smith's ") + row.what, row.taken);
        EXPECT_EQ(UserText(Client, miraOf[Client]->biographyTextId) == std::string("a smith's ") + row.what,
                  row.taken);
    }
    EXPECT_EQ(HandlerOf(Client).applyingDescription, 0);
}

}  // namespace
}  // namespace wf::test
