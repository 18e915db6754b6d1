#pragma once
// A group of creatures: the selection and the party's groups.
#include <cstdint>
#include <vector>

#include "platform/rect.h"

namespace wf {

struct PartyGroup {
    std::int16_t groupNumber = -1;
    std::uint32_t value = 0;
    std::vector<std::int32_t> members;

    // ---- The formation drag that the area's update step follows.
    // PROVISIONAL: the members' formation places come with the party's
    // orders; until then the last request is kept and reported once.
    void AssignFormationTargets(const platform::Point& start, std::int16_t formation,
                                const platform::Point& facing);
    void ClearMoveTargets();
    platform::Point formationStart{-1, -1};
    platform::Point formationFacing{-1, -1};
    std::int32_t formationRequests = 0;
    std::int32_t moveTargetClears = 0;
    // ---- End of the formation-drag block.
};

}  // namespace wf
