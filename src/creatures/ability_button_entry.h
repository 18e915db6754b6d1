#pragma once
// One button of the ability list that an effect gives a creature (action
// bar layout 111): the ability of a spell within the creature's casting
// level, with the icon and name the bar shows.
#include <array>
#include <cstdint>

#include "engine/resource_name.h"

namespace wf {

// A reference to a castable ability: the same shape as the entries of the
// creature's spell, item and ability lists.
struct AbilityRef {
    std::uint16_t typeCode = 0;
    std::int16_t slot = -1;
    std::int16_t index = -1;
    ResourceName spellName;
    // Offsets 12 and 13 of the chosen spell ability record.
    std::array<std::uint8_t, 2> abilityBytes{};
    std::uint16_t word = 0;
};

struct AbilityButtonEntry {
    ResourceName icon;
    std::int32_t nameRef = -1;
    ResourceName secondName;
    std::int32_t value = -1;
    std::uint16_t count = 1;
    AbilityRef ability;
    // A field of its own (the ability reference's last word stays as it is).
    std::int32_t nameRef2 = -1;
    std::uint8_t flagA = 0;
    // Set while the entry is built, cleared once it is in the list.
    std::uint8_t flagB = 1;
};

}  // namespace wf
