// The seeds of the session fuzz target that reach its objects and its
// sequences of packets are written with the packets' own layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/packet_header.h"
#include "engine/user_text_store.h"
#include "session/session_packet_layouts.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

// The target's first byte: bit 0 host, bits 1-2 the sender (0 the host, 1
// anna), bit 3 objects, bit 4 several packets, bit 5 every player manages
// the session.
constexpr std::uint8_t AsHost = 1;
constexpr std::uint8_t FromAnna = 1 << 1;
constexpr std::uint8_t WithObjects = 8;
constexpr std::uint8_t SeveralPackets = 16;
constexpr std::uint8_t AllManage = 32;
// The loopback network's handles: the host, anna, bert.
constexpr std::uint32_t HostHandle = 1;
constexpr std::uint32_t AnnaHandle = 2;

std::vector<std::uint8_t> Packet(char major, char minor, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> packet{PacketMarker, static_cast<std::uint8_t>(major),
                                     static_cast<std::uint8_t>(minor)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

std::vector<std::uint8_t> Sequence(std::uint8_t mode, const std::vector<std::vector<std::uint8_t>>& packets) {
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(mode | SeveralPackets)};
    for (const auto& packet : packets) {
        seed.push_back(static_cast<std::uint8_t>(packet.size()));
        seed.push_back(static_cast<std::uint8_t>(packet.size() >> 8));
        seed.insert(seed.end(), packet.begin(), packet.end());
    }
    return seed;
}

TEST(SessionFuzzSeeds, TheObjectSeedsAreWhatThePacketLayoutsMake) {
    using session::PayloadOfLayout;
    std::vector<std::uint8_t> deletions{1, 0};
    const std::vector<std::uint8_t> deleted = PayloadOfLayout(session::OwnerPairLayout{HostHandle, 3});
    deletions.insert(deletions.end(), deleted.begin(), deleted.end());
    const session::LoadProgressLayout progress{3, 10, 1, 500, 0, 2};
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "session",
        {{"client_given_then_deleted.bin",
          Sequence(WithObjects, {Packet('O', 's', PayloadOfLayout(session::OwnerPairLayout{HostHandle, 0})),
                                 Packet('O', 'D', deletions)})},
         {"host_removed_then_progress.bin",
          Sequence(AsHost | FromAnna | WithObjects,
                   {Packet('O', 'd', PayloadOfLayout(session::OwnerPairLayout{AnnaHandle, 1})),
                    Packet('B', 'S', PayloadOfLayout(progress))})},
         {"host_unoffered_claim.bin",
          Sequence(AsHost | FromAnna | WithObjects,
                   {Packet('O', 'c',
                           PayloadOfLayout(session::OwnerChangeLayout{{HostHandle, 0}, AnnaHandle, 7}))})}});
}

TEST(SessionFuzzSeeds, TheRequestSeedsReachEachTravelRestNameAndToggleCode) {
    const std::vector<std::uint8_t> areaName{6, 'A', 'R', '0', '1', '0', '0'};
    std::vector<std::uint8_t> travel = session::PayloadOfLayout(session::OwnerPairLayout{AnnaHandle, 1});
    const std::vector<std::uint8_t> point{10, 0, 0, 0, 20, 0, 0, 0, 4, 0, 0};
    travel.insert(travel.end(), point.begin(), point.end());
    travel.insert(travel.end(), areaName.begin(), areaName.end());
    std::vector<std::uint8_t> target = point;
    target.insert(target.end(), areaName.begin(), areaName.end());
    std::vector<std::uint8_t> journey = session::PayloadOfLayout(session::OwnerPairLayout{AnnaHandle, 1});
    const std::vector<std::uint8_t> region =
        session::PayloadOfLayout(session::OwnerPairLayout{HostHandle, 3});
    journey.insert(journey.end(), region.begin(), region.end());
    journey.push_back(0);
    const std::vector<std::uint8_t> rest{2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> order{255};
    order.insert(order.end(), rest.begin(), rest.end());
    const std::vector<std::uint8_t> name{4, 'S', 'C', 'R', '1'};
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "session",
        {{"host_requests.bin",
          Sequence(
              AsHost | FromAnna | WithObjects,
              {Packet('X', 'R', travel), Packet('X', 'P', target), Packet('x', 'R', journey),
               Packet('r', 'R', rest), Packet('N', 'R', name), Packet('N', 'E', {}), Packet('q', 'r', {})})},
         {"client_answers.bin",
          Sequence(WithObjects, {Packet('X', 'r', {3}), Packet('x', 'r', {0}), Packet('r', 'A', order),
                                 Packet('N', 'A', name), Packet('q', 's', {1})})}});
}

// ---- The pause, section, named-screen, world map, log and description codes.
TEST(SessionFuzzSeeds, TheScreenAndLogSeedsReachEachOfTheirCodes) {
    const std::vector<std::uint8_t> name{4, 'S', 'C', 'R', '1'};
    std::vector<std::uint8_t> section{3};
    section.insert(section.end(), name.begin(), name.end());
    const std::vector<std::uint8_t> destination{6, 'A', 'R', '0', '2', '0', '0', 1, 0, 0, 0,
                                                2, 'R', 'D', 3,   0,   1,   9,   0, 0, 0};
    const std::vector<std::uint8_t> marked{6, 'A', 'R', '0', '2', '0', '0', 1};
    const std::vector<std::uint8_t> logAdd{0xF4, 1, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> logEdit{2, 0, 0, 0, 'h', 'i', 1, 0, 0,    0,    0,    5,   0,
                                            0, 0, 0, 0, 0,   0,   0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<std::uint8_t> logRemove{2, 0, 0, 0, 'h', 'o', 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> description{2, 0, 0, 0, 'h', 'i', 0};
    const std::vector<std::uint8_t> screenState{1, 2, 0, 0, 0, 7, 0, 0, 0};
    const std::vector<std::uint8_t> pauseState{0, 1, 1, 0, 0, 0, 0};
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "session",
        {{"host_screens_log.bin",
          Sequence(AsHost | FromAnna | WithObjects,
                   {Packet('Q', 'R', {0, 1}), Packet('J', 'r', section), Packet('t', 'r', name),
                    Packet('m', 'r', {1, 0, 1, 0}), Packet('m', 'c', {}), Packet('m', 'Q', destination),
                    Packet('m', 'a', destination), Packet('m', 'R', marked), Packet('j', 'E', logAdd),
                    Packet('j', 'u', logEdit), Packet('j', 'c', logRemove), Packet('b', 'c', description)})},
         {"client_screens_log.bin",
          Sequence(
              WithObjects,
              {Packet('Q', 'A', pauseState), Packet('J', 'a', section), Packet('t', 'a', name),
               Packet('t', 'a', {0}), Packet('t', 'c', {}), Packet('m', 's', screenState),
               Packet('m', 'a', destination), Packet('m', 'R', marked), Packet('j', 'A', logAdd),
               Packet('j', 'U', logEdit), Packet('j', 'C', logRemove), Packet('b', 'C', description)})}});
}
// ---- End of the screens' and log's seeds.
// A "Pd" of the slot with a one-byte creature that cannot be built.
std::vector<std::uint8_t> UnbuildableCharacter(std::uint8_t slot) {
    std::vector<std::uint8_t> payload{slot, 0, 1};
    std::vector<std::uint8_t> record(352, 0);
    record[4] = 355 & 0xFF;
    record[5] = 355 >> 8;
    record[8] = 1;
    payload.insert(payload.end(), record.begin(), record.end());
    payload.insert(payload.end(), {0x43, 0, 0, 0, 0, 0, 0});
    return payload;
}

TEST(SessionFuzzSeeds, TheCharacterAndPartySeedsReachEachCodeInBothRoles) {
    std::vector<std::uint8_t> move{1};
    const std::vector<std::uint8_t> pair = session::PayloadOfLayout(session::OwnerPairLayout{HostHandle, 1});
    move.insert(move.end(), pair.begin(), pair.end());
    move.insert(move.end(), {0, 0, 1, 0, 1, 5, 'S', 'T', 'O', 'N', 'E', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::vector<std::uint8_t> reply{1, 1, 5, 'S', 'T', 'O', 'N', 'E', 1,    0,    0,    0,
                                          0, 0, 0, 0,   0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<std::uint8_t> lineup;
    for (int slot = 0; slot < 6; ++slot) {
        lineup.insert(lineup.end(), pair.begin(), pair.end());
    }
    lineup.push_back(1);
    lineup.insert(lineup.end(), pair.begin(), pair.end());
    const std::vector<std::uint8_t> area{6, 'A', 'R', '0', '1', '0', '0'};
    std::vector<std::uint8_t> answer = area;
    answer.push_back(2);
    std::vector<std::uint8_t> result = area;
    result.push_back(1);
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "session",
        {{"host_characters.bin",
          Sequence(
              AsHost | FromAnna | WithObjects,
              {Packet('P', 'U', {0, 0}), Packet('P', 'D', {1, 0}), Packet('P', 'u', {1, 0, 0}),
               Packet('P', 'd', UnbuildableCharacter(1)), Packet('I', 'R', move), Packet('I', 'r', reply),
               Packet('p', 'R', lineup), Packet('k', 'r', answer), Packet('s', 'R', {})})},
         {"client_characters.bin",
          Sequence(WithObjects, {Packet('P', 'U', {0, 0}), Packet('P', 'u', {0, 0, 0}),
                                 Packet('P', 'd', {0, 0, 0}), Packet('P', 'd', UnbuildableCharacter(2)),
                                 Packet('I', 'R', move), Packet('p', 'A', lineup), Packet('p', 'P', {0}),
                                 Packet('k', 's', area), Packet('k', 'd', result), Packet('s', 'P', {})})}});
}

// ---- The one-byte session requests, announced creatures and peer texts.
std::vector<std::uint8_t> Counted(const std::string& text) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// An "OA" of a creature the host owns as (host, ownerId), with its data.
std::vector<std::uint8_t> AnnouncedCreature(std::int32_t ownerId, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> payload =
        session::PayloadOfLayout(session::OwnerPairLayout{HostHandle, ownerId});
    payload.push_back(0x31);  // the creature type code
    AppendU32(payload, static_cast<std::uint32_t>(data.size()));
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

// The creature data: a resource name (form A) or 255 and the pair of a
// creature to copy (form B), then the area, the point and the allegiance.
std::vector<std::uint8_t> CreatureData(const std::vector<std::uint8_t>& form, std::uint8_t allegiance) {
    std::vector<std::uint8_t> data = form;
    const std::vector<std::uint8_t> area = Counted("AR0100");
    data.insert(data.end(), area.begin(), area.end());
    AppendU32(data, 40);
    AppendU32(data, 60);
    data.push_back(allegiance);
    return data;
}

// An "RR" of the user texts, as the host's store marshals them.
std::vector<std::uint8_t> UserTextReply() {
    UserTextStore store;
    (void)store.Add("a note of the party");
    (void)store.Add("line one\r\nline two");
    const std::string image = store.Marshal();
    std::vector<std::uint8_t> payload = Counted("");
    AppendU32(payload, 1011);  // the user texts' type
    AppendU32(payload, static_cast<std::uint32_t>(image.size()));
    payload.insert(payload.end(), image.begin(), image.end());
    return payload;
}

TEST(SessionFuzzSeeds, TheSessionRequestAnnouncementAndTextSeedsReachTheirReaders) {
    std::vector<std::uint8_t> copyForm{255};
    AppendU32(copyForm, HostHandle);
    AppendU32(copyForm, 0);
    std::vector<std::uint8_t> badArea = CreatureData(Counted("NOSUCH"), 2);
    badArea[8] = 'Z';
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "session",
        {{"host_managed_requests.bin",
          Sequence(AsHost | FromAnna | AllManage,
                   {Packet('M', 'i', {3}), Packet('M', '9', {1}), Packet('M', 'j', {0}), Packet('M', 'i', {2}),
                    Packet('M', 'j', {})})},
         {"host_unmanaged_request.bin", Sequence(AsHost | FromAnna, {Packet('M', 'i', {7})})},
         {"client_announced_creatures.bin",
          Sequence(WithObjects, {Packet('O', 'A', AnnouncedCreature(7, CreatureData(copyForm, 4))),
                                 Packet('O', 'A', AnnouncedCreature(8, CreatureData(Counted("NOSUCH"), 255))),
                                 Packet('O', 'A', AnnouncedCreature(9, badArea))})},
         {"client_user_texts.bin", Sequence(0, {Packet('R', 'R', UserTextReply())})}});
}

}  // namespace
}  // namespace wf::test
