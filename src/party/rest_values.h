#pragma once
// The values of one rest, as the player, a script or a peer asks for it and
// as the host orders it: passed unchanged from World::BeginRest to the rest
// pass and carried by the session's rest request and rest order.
#include <cstdint>

namespace wf {

struct RestValues {
    // The section whose scene the rest shows; NoScene for none.
    static constexpr std::uint8_t NoScene = 255;
    std::uint8_t scene = NoScene;
    // Hit points each rest period heals.
    std::int32_t hitPoints = 0;
    // A paid rest in an inn (else resting in the open).
    bool paid = false;
    bool showMovie = false;
    // The price of one period of a paid rest.
    std::int32_t price = 0;
};

// The values a rest takes: no negative healing and no negative price (which
// would pay the party).
[[nodiscard]] inline RestValues BoundedRestValues(RestValues values) {
    values.hitPoints = values.hitPoints < 0 ? 0 : values.hitPoints;
    values.price = values.price < 0 ? 0 : values.price;
    return values;
}

}  // namespace wf
