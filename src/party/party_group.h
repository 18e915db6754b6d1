#pragma once
// A group of creatures: the selection and the party's groups.
#include <cstdint>
#include <vector>

namespace wf {

struct PartyGroup {
    std::int16_t groupNumber = -1;
    std::uint32_t value = 0;
    std::vector<std::int32_t> members;
};

}  // namespace wf
