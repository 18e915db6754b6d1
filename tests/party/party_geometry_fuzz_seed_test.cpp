// The seeds of the party-geometry fuzz target: member places as a party's
// move reads them, behind the formation, the angle and the at-least-seven
// byte. Each committed seed must still be what this writer makes. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "party/formation_places.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

using formation_places::MemberPlace;

template <typename Value>
void Append(std::vector<std::uint8_t>& bytes, Value value) {
    std::uint8_t packed[sizeof value];
    std::memcpy(packed, &value, sizeof value);
    bytes.insert(bytes.end(), packed, packed + sizeof value);
}

// The formation (i16), the angle (i16), the at-least-seven byte, then each
// place as its known byte, x and y (i32) and facing (i16).
std::vector<std::uint8_t> PlacesSeed(std::int16_t formation, std::int16_t angle, std::uint8_t atLeastSeven,
                                     const std::vector<MemberPlace>& places) {
    std::vector<std::uint8_t> bytes;
    Append(bytes, formation);
    Append(bytes, angle);
    bytes.push_back(atLeastSeven);
    for (const MemberPlace& place : places) {
        bytes.push_back(place.known ? 1 : 0);
        Append(bytes, place.position.x);
        Append(bytes, place.position.y);
        Append(bytes, place.facing);
    }
    return bytes;
}

// Members a cell (16 x 12 pixels) or more apart around (320, 240).
std::vector<MemberPlace> Row(std::size_t count) {
    std::vector<MemberPlace> places;
    for (std::size_t index = 0; index < count; ++index) {
        const auto step = static_cast<std::int32_t>(index);
        places.push_back(
            {true, {320 + 16 * step, 240 + 12 * (step % 3)}, static_cast<std::int16_t>(step % 16)});
    }
    return places;
}

TEST(PartyGeometryFuzzSeeds, TheCommittedSeedsAreWhatThePlaceWriterMakes) {
    std::vector<MemberPlace> unknownFirst = Row(3);
    unknownFirst[0].known = false;
    std::vector<MemberPlace> farApart = Row(9);
    farApart[8].position = {30000, 20000};
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "party_geometry",
                   {
                       {"table_six.bin", PlacesSeed(1, 90, 0, Row(6))},
                       {"keep_arrangement.bin", PlacesSeed(12, 45, 1, Row(9))},
                       {"beyond_the_table.bin", PlacesSeed(3, 270, 1, farApart)},
                       {"first_unknown.bin", PlacesSeed(2, 0, 1, unknownFirst)},
                       {"alone.bin", PlacesSeed(0, 180, 0, Row(1))},
                   });
}

}  // namespace
}  // namespace wf::test
