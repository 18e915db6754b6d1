#pragma once
// The local player's eight permission flags, and the world's state code.
#include <cstdint>

#include "engine/resource_name.h"

namespace wf {

// Eight one-byte permission flags (index 0 to 7), each 0 or 1; what each index
// permits is the session's to define.
class PermissionFlags {
public:
    static constexpr std::int32_t Count = 8;

    PermissionFlags();

    // The flag of the index. While the world's variantMode is set, every
    // flag object answers 0 for index 3 and 1 for every other index,
    // whatever it holds. An index outside 0..7 is an assertion and answers 0.
    std::uint8_t Get(std::int32_t index) const;
    // Stores the value; an index outside 0..7 is an assertion and changes
    // nothing.
    void Set(std::int32_t index, std::uint8_t value);
    void SetAll(std::uint8_t value);

private:
    std::uint8_t flags_[Count];
};

// The world's state: -1 in normal play, or one of the special states below;
// changed only through Set, which runs the states' exit and entry actions:
// entering game over gives the game screen a hold and shows the plain
// cursor, leaving it takes the hold back and restores the cursor; the two
// exclusive states of a session enter and leave the game screen's exclusive
// state; leaving a code without bit 0x4000 lets the current area look again
// at what lies under the pointer. Setting the code it already holds repeats
// the entry actions, not the exit actions. destinationName is not touched.
struct WorldStateCode {
    static constexpr std::int32_t None = -1;
    static constexpr std::int32_t GameOver = 0x1016E;
    static constexpr std::int32_t ExclusiveA = 0x182;
    static constexpr std::int32_t ExclusiveB = 0x502;

    void Set(std::int32_t newCode);

    std::int32_t code = None;
    // The area of the chosen world-map destination.
    ResourceName destinationName;
};

}  // namespace wf
