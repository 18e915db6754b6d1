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

    std::uint8_t Get(std::int32_t index) const;
    void Set(std::int32_t index, std::uint8_t value);
    void SetAll(std::uint8_t value);

private:
    std::uint8_t flags_[Count];
};

// The world's state: -1 in normal play, or one of the special states below;
// changed only through Set, which runs the states' exit and entry actions.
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
