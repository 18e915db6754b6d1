// The formation geometry over hostile member places, as a party move reads
// them from its members (positions and facings that came from saved games,
// area files and peers): the offsets of every formation number, turned by
// any angle, the facings, the turn of offsets already made and the angle
// between two points. Offsets come one for each member (at least seven when
// asked), facings are 0..15, and no arithmetic overflows.
//
// Input: the formation (i16), the angle (i16), the at-least-seven byte, then
// member places of 11 bytes each (known byte, x and y as i32, facing i16),
// at most MostMembers of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "party/formation_places.h"
#include "party/party_group.h"

namespace {

using wf::formation_places::MemberPlace;
using wf::fuzz::Check;

constexpr std::size_t HeaderSize = 5;
constexpr std::size_t PlaceSize = 11;
constexpr std::size_t MostMembers = 16;

template <typename Value>
Value Read(const std::uint8_t* at) {
    Value value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size < HeaderSize) {
        return 0;
    }
    const auto formation = Read<std::int16_t>(data);
    const auto angle = Read<std::int16_t>(data + 2);
    const std::uint8_t atLeastSeven = data[4];
    std::vector<MemberPlace> members;
    for (std::size_t at = HeaderSize; at + PlaceSize <= size && members.size() < MostMembers;
         at += PlaceSize) {
        MemberPlace place;
        place.known = (data[at] & 1) != 0;
        place.position = {Read<std::int32_t>(data + at + 1), Read<std::int32_t>(data + at + 5)};
        place.facing = Read<std::int16_t>(data + at + 9);
        members.push_back(place);
    }

    std::vector<wf::platform::Point> offsets =
        wf::formation_places::ComputeOffsets(members, formation, angle, atLeastSeven);
    const std::size_t least = atLeastSeven != 0 ? 7 : 1;
    Check(offsets.size() == std::max(members.size(), least));
    const std::vector<std::int16_t> facings = wf::formation_places::ComputeFacings(members, formation, angle);
    Check(facings.size() == members.size());
    for (const std::int16_t facing : facings) {
        Check(facing >= 0 && facing < 16);
    }
    wf::PartyGroup::RotateOffsets(offsets, angle);
    for (std::size_t index = 0; index + 1 < members.size(); ++index) {
        const std::int16_t between =
            wf::PartyGroup::ComputeFormationAngle(members[index].position, members[index + 1].position);
        Check(between >= 0 && between < 360);
    }
    return 0;
}
