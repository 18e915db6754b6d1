#pragma once
// A creature's derived statistics: the values computed from its record and
// its effects, which the rules and the scripts read.
//
// PROVISIONAL: only the class levels. The other statistics come with the
// scriptable objects.
#include <array>
#include <cstdint>

namespace wf {

class CreatureDerivedStats {
public:
    // The level of one component class of a class code (the first slot for
    // single classes and codes outside 1..20). A component that is not part
    // of the code is reported and reads the first slot.
    std::uint8_t GetClassLevel(std::uint8_t classCode, std::uint8_t componentClass) const;
    // Writes the slot that GetClassLevel reads.
    void SetClassLevel(std::uint8_t classCode, std::uint8_t componentClass, std::uint8_t level);

    // The first, second and third level slots; all 0 for a new character.
    std::array<std::uint16_t, 3> levels{};
};

}  // namespace wf
