// A hostile client: truncated and oversized packets, every code that only
// the host may send, claims for other players, unsafe names and a flood.
// The host keeps running with its settings, objects and folders unchanged.
#include <filesystem>

#include "screens/game_screen.h"
#include "session_test_support.h"
#include "support/temp_folder.h"

namespace wf::test {
namespace {

struct HostileCase {
    const char* what;
    int from;        // the sending peer
    const char* to;  // the receiving peer's name
    std::vector<std::uint8_t> packet;
};

std::vector<std::uint8_t> Repeat(std::uint8_t byte, std::size_t count) {
    return std::vector<std::uint8_t>(count, byte);
}

// Every prefix of the payload shorter than it, and the payload with one more byte.
void AddTruncations(std::vector<HostileCase>& cases, const char* what, char major, char minor,
                    const std::vector<std::uint8_t>& payload) {
    for (std::size_t length = 0; length < payload.size(); ++length) {
        cases.push_back({what, 1, "host",
                         CodedPacket(major, minor,
                                     std::vector<std::uint8_t>(
                                         payload.begin(), payload.begin() + static_cast<long>(length)))});
    }
    std::vector<std::uint8_t> longer = payload;
    longer.push_back(0);
    cases.push_back({what, 1, "host", CodedPacket(major, minor, longer)});
}

// ---- Characters, inventory moves, the line-up, area queries and sync
// rounds.
std::vector<std::uint8_t> MinimalCharacter(std::int16_t slot) {
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(slot), 0, 1};
    std::vector<std::uint8_t> record(352, 0);
    record[4] = 355 & 0xFF;
    record[5] = 355 >> 8;
    record[8] = 1;  // one byte of creature data
    payload.insert(payload.end(), record.begin(), record.end());
    payload.insert(payload.end(), {0x43, 0, 0, 0, 0, 0, 0});  // the data, V 0, L 0
    return payload;
}

void AddCharacterAndPartyCases(std::vector<HostileCase>& cases) {
    AddTruncations(cases, "PU", 'P', 'U', {0, 0});
    AddTruncations(cases, "PD", 'P', 'D', {0, 0});
    AddTruncations(cases, "Pu", 'P', 'u', {0, 0, 0});
    AddTruncations(cases, "Pd", 'P', 'd', MinimalCharacter(0));
    // Anna controls no slot: her character for the host's slot is refused.
    cases.push_back({"Pd for the host's slot", 1, "host", CodedPacket('P', 'd', MinimalCharacter(0))});
    cases.push_back({"Pd slot 7", 1, "host", CodedPacket('P', 'd', MinimalCharacter(7))});
    std::vector<std::uint8_t> oversized = MinimalCharacter(0);
    oversized[8] = 0xFF;  // the data length beyond the bytes there
    oversized[10] = 0x7F;
    cases.push_back({"Pd D", 1, "host", CodedPacket('P', 'd', oversized)});
    std::vector<std::uint8_t> update{0, 0, 1};
    update.resize(3 + 636, 0);
    update.insert(update.end(), {0xFF, 0xFF});  // V beyond the bytes there
    cases.push_back({"Pu V", 1, "host", CodedPacket('P', 'u', update)});
    std::vector<std::uint8_t> move{1};
    AppendU32(move, 0);
    AppendU32(move, 1);
    move.insert(move.end(), {0, 0, 1, 0, 1, 4, 'W', 'A', 'N', 'D', 1, 0, 0, 0, 0, 0, 0, 0});
    AppendU32(move, 0);
    AddTruncations(cases, "IR", 'I', 'R', move);
    std::vector<std::uint8_t> lineup(48, 0);
    lineup.push_back(0);
    AddTruncations(cases, "pR", 'p', 'R', lineup);
    lineup.back() = 200;  // a roster count beyond the bytes there
    cases.push_back({"pR n", 1, "host", CodedPacket('p', 'R', lineup)});
    AddTruncations(cases, "kr", 'k', 'r', {2, 'A', 'R', 2});
    cases.push_back({"kr n", 1, "host", CodedPacket('k', 'r', {200, 'A', 2})});
    for (const std::string name : {"..\\a", "a/b", "TOOLONGNAME"}) {
        std::vector<std::uint8_t> counted{static_cast<std::uint8_t>(name.size())};
        counted.insert(counted.end(), name.begin(), name.end());
        counted.push_back(2);
        cases.push_back({"kr name", 1, "host", CodedPacket('k', 'r', counted)});
    }
    AddTruncations(cases, "sR", 's', 'R', {});
    for (const auto& [major, minor] :
         std::vector<std::pair<char, char>>{{'p', 'A'}, {'p', 'P'}, {'k', 's'}, {'k', 'd'}, {'s', 'P'}}) {
        cases.push_back({"host-only to host", 1, "host", CodedPacket(major, minor, Repeat(0, 8))});
        cases.push_back({"host-only to a client", 1, "bert", CodedPacket(major, minor, Repeat(0, 8))});
    }
}
// ---- End of the characters' and party's cases.

std::vector<HostileCase> BuildCases(std::int32_t hostHandle, std::int32_t bertHandle) {
    std::vector<HostileCase> cases;
    std::vector<std::uint8_t> permission;
    AppendU32(permission, 0);
    AppendU32(permission, 6);
    permission.push_back(1);
    AddTruncations(cases, "Mp", 'M', 'p', permission);
    AddTruncations(cases, "Mc", 'M', 'c', {0, 0, 0, 0, 1, 0, 0, 0, 1, 1});
    AddTruncations(cases, "Mr", 'M', 'r', {9, 0, 0, 0, 1});
    AddTruncations(cases, "M6", 'M', '6', {0, 0, 0, 0, 0, 0, 0, 0});
    AddTruncations(cases, "Ms", 'M', 's', {7, 0, 8});
    AddTruncations(cases, "Mi", 'M', 'i', {3});
    AddTruncations(cases, "DR", 'D', 'R', {0});
    AddTruncations(cases, "Oc", 'O', 'c', Repeat(1, 16));
    AddTruncations(cases, "Od", 'O', 'd', Repeat(1, 8));
    AddTruncations(cases, "BS", 'B', 'S', Repeat(0xFF, 18));
    AddTruncations(cases, "SS", 'S', 'S', {2, 2});
    AddCharacterAndPartyCases(cases);
    // Travel, rest, names and toggle.
    std::vector<std::uint8_t> travel;
    AppendU32(travel, static_cast<std::uint32_t>(hostHandle));
    AppendU32(travel, 1);
    AppendU32(travel, 10);
    AppendU32(travel, 20);
    travel.insert(travel.end(), {4, 0, 0, 6, 'A', 'R', '0', '1', '0', '0'});
    AddTruncations(cases, "XR", 'X', 'R', travel);
    AddTruncations(cases, "XP", 'X', 'P', std::vector<std::uint8_t>(travel.begin() + 8, travel.end()));
    std::vector<std::uint8_t> journey;
    AppendU32(journey, static_cast<std::uint32_t>(hostHandle));
    AppendU32(journey, 1);
    AppendU32(journey, static_cast<std::uint32_t>(hostHandle));
    AppendU32(journey, 2);
    journey.insert(journey.end(), {2, 'A', 'B'});
    AddTruncations(cases, "xR", 'x', 'R', journey);
    AddTruncations(cases, "rR", 'r', 'R', {1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    AddTruncations(cases, "NR", 'N', 'R', {4, 'S', 'C', 'R', '1'});
    AddTruncations(cases, "NE", 'N', 'E', {});
    AddTruncations(cases, "qr", 'q', 'r', {});
    AddTruncations(cases, "Tc", 'T', 'c', {0x10, 0, 0, 0});
    cases.push_back({"NR n", 1, "host", CodedPacket('N', 'R', {200, 'S', 'C'})});
    for (const std::string name : {"..\\a", "a/b", "TOOLONGNAME"}) {
        std::vector<std::uint8_t> counted{static_cast<std::uint8_t>(name.size())};
        counted.insert(counted.end(), name.begin(), name.end());
        cases.push_back({"NR name", 1, "host", CodedPacket('N', 'R', counted)});
        std::vector<std::uint8_t> named(travel.begin(), travel.begin() + 19);
        named.insert(named.end(), counted.begin(), counted.end());
        cases.push_back({"XR name", 1, "host", CodedPacket('X', 'R', named)});
        cases.push_back({"XP name", 1, "host",
                         CodedPacket('X', 'P', std::vector<std::uint8_t>(named.begin() + 8, named.end()))});
        std::vector<std::uint8_t> mapNamed(journey.begin(), journey.begin() + 16);
        mapNamed.insert(mapNamed.end(), counted.begin(), counted.end());
        cases.push_back({"xR name", 1, "host", CodedPacket('x', 'R', mapNamed)});
    }
    // ---- The pause, sections, named screens, world map, log and descriptions.
    AddTruncations(cases, "QR", 'Q', 'R', {0, 1});
    AddTruncations(cases, "Jr", 'J', 'r', {3, 4, 'C', 'H', 'A', 'P'});
    AddTruncations(cases, "tr", 't', 'r', {4, 'S', 'C', 'R', '1'});
    AddTruncations(cases, "mr", 'm', 'r', {1, 0, 0, 0});
    AddTruncations(cases, "mc", 'm', 'c', {});
    std::vector<std::uint8_t> destination{6, 'A', 'R', '0', '2', '0', '0', 1, 0, 0, 0, 2, 'R', 'D', 3, 0, 1};
    AppendU32(destination, 9);
    AddTruncations(cases, "mQ", 'm', 'Q', destination);
    AddTruncations(cases, "ma", 'm', 'a', destination);
    // Anna neither has the map open nor the travel right.
    cases.push_back({"mQ from no holder", 1, "host", CodedPacket('m', 'Q', destination)});
    cases.push_back({"ma from no holder", 1, "host", CodedPacket('m', 'a', destination)});
    cases.push_back({"ma from no holder to a client", 1, "bert", CodedPacket('m', 'a', destination)});
    AddTruncations(cases, "mR", 'm', 'R', {6, 'A', 'R', '0', '2', '0', '0', 1});
    std::vector<std::uint8_t> logAdd;
    AppendU32(logAdd, 500);
    AppendU32(logAdd, 1);
    AppendU32(logAdd, 2);
    logAdd.insert(logAdd.end(), {0, 0});
    AddTruncations(cases, "jE", 'j', 'E', logAdd);
    std::vector<std::uint8_t> logEdit;
    AppendU32(logEdit, 2);
    logEdit.insert(logEdit.end(), {'h', 'i', 0xFF});
    for (const std::uint32_t value : {0u, 1u, 0u}) {
        AppendU32(logEdit, value);
    }
    logEdit.insert(logEdit.end(), {0, 0});
    AppendU32(logEdit, 0xFFFFFFFFu);
    AddTruncations(cases, "ju", 'j', 'u', logEdit);
    std::vector<std::uint8_t> logRemove;
    AppendU32(logRemove, 0);
    logRemove.push_back(0xFF);
    AppendU32(logRemove, 0);
    AppendU32(logRemove, 0);
    AddTruncations(cases, "jc", 'j', 'c', logRemove);
    std::vector<std::uint8_t> description;
    AppendU32(description, 2);
    description.insert(description.end(), {'h', 'i', 0});
    AddTruncations(cases, "bc", 'b', 'c', description);
    for (const auto& [major, minor] :
         std::vector<std::pair<char, char>>{{'j', 'u'}, {'j', 'c'}, {'b', 'c'}}) {
        std::vector<std::uint8_t> oversized;
        AppendU32(oversized, 0xFFFFFFF0u);
        oversized.insert(oversized.end(), {'h', 'i', 0, 0});
        cases.push_back({"long text count", 1, "host", CodedPacket(major, minor, oversized)});
    }
    cases.push_back({"bc slot", 1, "host", CodedPacket('b', 'c', {0, 0, 0, 0, 6})});
    cases.push_back({"Jr n", 1, "host", CodedPacket('J', 'r', {3, 200, 'C'})});
    for (const std::string name : {"..\\a", "a/b", "TOOLONGNAME"}) {
        std::vector<std::uint8_t> counted{static_cast<std::uint8_t>(name.size())};
        counted.insert(counted.end(), name.begin(), name.end());
        std::vector<std::uint8_t> section{3};
        section.insert(section.end(), counted.begin(), counted.end());
        cases.push_back({"Jr name", 1, "host", CodedPacket('J', 'r', section)});
        cases.push_back({"tr name", 1, "host", CodedPacket('t', 'r', counted)});
        std::vector<std::uint8_t> marked = counted;
        marked.push_back(1);
        cases.push_back({"mR name", 1, "host", CodedPacket('m', 'R', marked)});
        std::vector<std::uint8_t> named = counted;
        named.insert(named.end(), destination.begin() + 7, destination.end());
        cases.push_back({"mQ name", 1, "host", CodedPacket('m', 'Q', named)});
    }
    for (const auto& [major, minor] : std::vector<std::pair<char, char>>{{'Q', 'A'},
                                                                         {'J', 'a'},
                                                                         {'t', 'a'},
                                                                         {'t', 'c'},
                                                                         {'m', 's'},
                                                                         {'j', 'A'},
                                                                         {'j', 'U'},
                                                                         {'j', 'C'},
                                                                         {'b', 'C'}}) {
        cases.push_back({"host-only to host", 1, "host", CodedPacket(major, minor, Repeat(0, 7))});
        cases.push_back({"host-only to a client", 1, "bert", CodedPacket(major, minor, Repeat(0, 7))});
    }
    // ---- End of the screens' and log's rows.
    // Counts beyond the bytes there.
    cases.push_back({"KR n", 1, "host", CodedPacket('K', 'R', {200, 'b', 'e', 'r', 't'})});
    cases.push_back({"KR long", 1, "host", CodedPacket('K', 'R', [] {
                         std::vector<std::uint8_t> name{40};
                         name.resize(41, 'x');
                         return name;
                     }())});
    std::vector<std::uint8_t> announce;
    AppendU32(announce, 0);  // owner filled below
    AppendU32(announce, 5);
    announce.push_back(ObjectTypeCode::Container);
    AppendU32(announce, 0xFFFFFFF0u);
    cases.push_back({"OA n", 1, "host", CodedPacket('O', 'A', announce)});
    std::vector<std::uint8_t> resource{3, 'A', 'B', 'C'};
    AppendU32(resource, 1014);
    AppendU32(resource, 0x7FFFFFFF);
    cases.push_back({"RC s", 1, "host", CodedPacket('R', 'C', resource)});
    cases.push_back({"chat counts", 1, "host", {0x05, 'a', 0xF0, 'b'}});
    cases.push_back({"chat marker", 1, "host", {PacketMarker}});
    // Codes only the host sends.
    for (const auto& [major, minor] : std::vector<std::pair<char, char>>{
             {'M', 'S'}, {'M', 'l'}, {'M', 'a'}, {'K', 'S'}, {'K', 'H'}, {'D', 'r'}, {'D', 'K'},
             {'S', 'R'}, {'O', 's'}, {'O', 'C'}, {'O', 'D'}, {'O', 'P'}, {'R', 'R'}, {'V', 's'},
             {'X', 'A'}, {'X', 'r'}, {'x', 'A'}, {'x', 'r'}, {'r', 'A'}, {'N', 'A'}, {'q', 's'}}) {
        cases.push_back({"host-only to host", 1, "host", CodedPacket(major, minor, Repeat(0, 8))});
        cases.push_back({"host-only to a client", 1, "bert", CodedPacket(major, minor, Repeat(0, 8))});
    }
    // Claims for other players.
    std::vector<std::uint8_t> slotChange;
    AppendU32(slotChange, static_cast<std::uint32_t>(bertHandle));
    slotChange.push_back(0);
    cases.push_back({"My for bert", 1, "host", CodedPacket('M', 'y', slotChange)});
    std::vector<std::uint8_t> claim;
    AppendU32(claim, static_cast<std::uint32_t>(hostHandle));
    AppendU32(claim, 1);
    AppendU32(claim, static_cast<std::uint32_t>(bertHandle));
    AppendU32(claim, 1);
    cases.push_back({"Oc for bert", 1, "host", CodedPacket('O', 'c', claim)});
    std::vector<std::uint8_t> removal;
    AppendU32(removal, static_cast<std::uint32_t>(hostHandle));
    AppendU32(removal, 1);
    cases.push_back({"Od of the host's", 1, "host", CodedPacket('O', 'd', removal)});
    std::vector<std::uint8_t> foreignAnnounce;
    AppendU32(foreignAnnounce, static_cast<std::uint32_t>(bertHandle));
    AppendU32(foreignAnnounce, 3);
    foreignAnnounce.push_back(ObjectTypeCode::Container);
    AppendU32(foreignAnnounce, 0);
    cases.push_back({"OA for bert", 1, "host", CodedPacket('O', 'A', foreignAnnounce)});
    // Names that must not reach the resource manager or a folder.
    for (const std::string name : {"..\\a", "a/b", "c:x", "..", "TOOLONGNAME"}) {
        std::vector<std::uint8_t> demand;
        AppendU32(demand, 1010);
        demand.insert(demand.end(), name.begin(), name.end());
        cases.push_back({"RD name", 1, "host", CodedPacket('R', 'D', demand)});
        std::vector<std::uint8_t> handed{static_cast<std::uint8_t>(name.size())};
        handed.insert(handed.end(), name.begin(), name.end());
        AppendU32(handed, 1014);
        AppendU32(handed, 2);
        handed.push_back('h');
        handed.push_back('i');
        cases.push_back({"RC name", 1, "host", CodedPacket('R', 'C', handed)});
        std::vector<std::uint8_t> load;
        AppendU32(load, 1010);
        AppendU32(load, 0);
        load.insert(load.end(), name.begin(), name.end());
        cases.push_back({"RS name", 1, "host", CodedPacket('R', 'S', load)});
    }
    return cases;
}

std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(SessionTest, AHostilePeerChangesNothingOnTheHost) {
    StartSession(3);
    TempFolder hostWorking;
    TempFolder bertWorking;
    Harness().GetWorld(0).temporaryFolder = hostWorking.Path();
    Harness().GetWorld(2).temporaryFolder = bertWorking.Path();
    // Anna holds the token, so that her "RC" packets pass the sender check.
    Harness().GetWorld(0).sessionSettings.tokenHolder = static_cast<std::uint32_t>(Harness().HandleOf(1));
    Harness().GetWorld(0).sessionSettings.tokenHeld = 1;
    // Anna may not choose a world-map destination.
    Harness().On(0, [&] {
        SettingsOf(0).SetPermission(1, static_cast<std::int32_t>(PermissionKind::WorldMapTravel), 0, 0);
    });
    Harness().PumpAll(1);
    std::vector<std::uint8_t> hostBefore;
    std::vector<std::uint8_t> bertBefore;
    Harness().On(0, [&] { hostBefore = SettingsOf(0).Marshal(); });
    Harness().On(2, [&] { bertBefore = SettingsOf(2).Marshal(); });
    const std::size_t pairsBefore = Harness().GetWorld(0).remoteReferences.GetPairCount();
    // The host's screen decides the requests that reach it.
    Harness().On(0,
                 [&] { Harness().App(0).gameScreen = std::make_unique<GameScreen>(&Harness().App(0), 16); });
    const GameScreen& hostScreen = *Harness().App(0).gameScreen;
    const std::uint8_t toggleBefore = Harness().GetWorld(0).partyToggle.load();
    const auto charactersBefore = Harness().GetWorld(0).characterSlots;
    // The world-map position of a new party.
    for (const int peer : {0, 2}) {
        Harness().GetWorld(peer).worldStateValue = -1;
    }

    for (const HostileCase& hostile : BuildCases(Harness().HandleOf(0), Harness().HandleOf(2))) {
        SCOPED_TRACE(std::string(hostile.what) + " (" + std::to_string(hostile.packet.size()) + " bytes)");
        SessionTransport* transport = Harness().TransportOf(hostile.from);
        ASSERT_NE(transport, nullptr);
        if (hostile.packet[0] == PacketMarker && hostile.packet.size() >= PacketHeaderLength) {
            ASSERT_TRUE(SendRaw(hostile.from, hostile.to, hostile.packet));
        } else {
            ASSERT_TRUE(transport->SendChat(hostile.to, SendFlagCommon, hostile.packet) ||
                        hostile.packet[0] == PacketMarker);
        }
        Harness().PumpAll(1);
        std::vector<std::uint8_t> hostAfter;
        std::vector<std::uint8_t> bertAfter;
        Harness().On(0, [&] { hostAfter = SettingsOf(0).Marshal(); });
        Harness().On(2, [&] { bertAfter = SettingsOf(2).Marshal(); });
        EXPECT_EQ(hostAfter, hostBefore);
        EXPECT_EQ(bertAfter, bertBefore);
        EXPECT_EQ(Harness().GetWorld(0).remoteReferences.GetPairCount(), pairsBefore);
        EXPECT_EQ(CountFiles(hostWorking.Path()), 0u);
        EXPECT_EQ(CountFiles(bertWorking.Path()), 0u);
        EXPECT_GE(Harness().TransportOf(0)->Poll(), 0);
        EXPECT_GE(Harness().TransportOf(2)->Poll(), 0);
        EXPECT_EQ(HandlerOf(2).versionMismatch, 0);
        EXPECT_EQ(hostScreen.travelTarget.due, 0);
        EXPECT_EQ(hostScreen.namedScreensOpened, 0);
        EXPECT_EQ(hostScreen.GetMessageLineCount(), 0u);
        EXPECT_EQ(Harness().GetWorld(0).partyToggle.load(), toggleBefore);
        for (const int peer : {0, 2}) {
            const World& world = Harness().GetWorld(peer);
            EXPECT_EQ(
                Harness().App(peer).gameScreen != nullptr ? Harness().App(peer).gameScreen->pauseByte : 0, 0);
            EXPECT_EQ(world.worldStateValue, -1);
            for (std::int32_t section = 0; section < SectionedLog::SectionCount; ++section) {
                EXPECT_TRUE(world.log.GetSection(section).empty());
            }
        }
        EXPECT_EQ(Harness().GetWorld(0).characterSlots, charactersBefore);
        EXPECT_EQ(HandlerOf(0).barrier.hostActive, 0);
    }
    // Nobody was removed, and the chat log holds no hostile line.
    EXPECT_EQ(HandlerOf(0).chatLog.GetLineCount(), 0u);
    for (int peer = 0; peer < 3; ++peer) {
        EXPECT_EQ(SettingsOf(0).IsPlayer(Harness().HandleOf(peer)), 1);
    }
}

TEST_F(SessionTest, AFlooderIsDroppedAndTheHostGoesOn) {
    StartSession(3);
    Harness().Network().SetInboxLimit(64);
    int sent = 0;
    Harness().On(1, [&] {
        for (int packet = 0; packet < 200; ++packet) {
            sent += Harness().TransportOf(1)->Send("host", SendFlagCommon, 'B', 'S', Repeat(0, 18)) ? 1 : 0;
        }
    });
    EXPECT_EQ(sent, 64);
    EXPECT_LT(Harness().TransportOf(1)->Poll(), 0);
    Harness().PumpAll(2);
    EXPECT_EQ(SettingsOf(0).IsPlayer(Harness().HandleOf(1)), 0);
    EXPECT_EQ(SettingsOf(0).IsPlayer(Harness().HandleOf(2)), 1);
    EXPECT_GE(Harness().TransportOf(0)->Poll(), 0);
    // The others still talk.
    Harness().On(2, [&] { HandlerOf(2).SendChatLine("still here"); });
    Harness().Pump(0);
    EXPECT_EQ(HandlerOf(0).chatLog.GetLineCount(), 1u);
}

}  // namespace
}  // namespace wf::test
