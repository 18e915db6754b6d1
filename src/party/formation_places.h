#pragma once
// The formation geometry over members already read: a move reads each
// member once (under the access that also takes its footprint out of the
// search map) and computes the places and facings from what it read.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rect.h"

namespace wf {
class Creature;
class SearchMap;
}  // namespace wf

namespace wf::formation_places {

// What the geometry reads of a member: its position and facing; known is
// false for a member that could not be read (or was not needed).
struct MemberPlace {
    bool known = false;
    platform::Point position{-1, -1};
    std::int16_t facing = 0;
};

// Whether the geometry reads the member of the list index: the first
// member always, the others for formation 12 and from the eighth on.
[[nodiscard]] bool NeedsMemberPlace(std::size_t index, std::int16_t formation);

// PartyGroup::ComputeFormationOffsets and ComputeFormationFacings over the
// members' places in list order.
[[nodiscard]] std::vector<platform::Point> ComputeOffsets(std::span<const MemberPlace> members,
                                                          std::int16_t formation, std::int16_t angle,
                                                          std::uint8_t atLeastSeven);
[[nodiscard]] std::vector<std::int16_t> ComputeFacings(std::span<const MemberPlace> members,
                                                       std::int16_t formation, std::int16_t angle);

// Takes the creature's footprint out of its area's search map (or puts it
// back); a creature in no area has none. The caller holds it for writing.
void MarkFootprint(Creature& creature, bool mark);

// A move's cheaper form of the same: the footprint leaves the search map
// while the creature is only read (its own record of the mark is kept),
// and SettleFootprint, with the creature held for writing, leaves the map
// and the record as MarkFootprint(false) then MarkFootprint(true) would.
struct LiftedFootprint {
    bool lifted = false;
    SearchMap* map = nullptr;
    platform::Point cell{-1, -1};
    std::uint8_t size = 0;
    std::int32_t mode = 0;
};
[[nodiscard]] LiftedFootprint LiftFootprint(const Creature& creature);
void SettleFootprint(Creature& creature, const LiftedFootprint& lifted);
// Puts a lifted footprint back as it stood (for a creature that can no
// longer be held: its record still says it is marked there).
void PutBack(const LiftedFootprint& lifted);

}  // namespace wf::formation_places
