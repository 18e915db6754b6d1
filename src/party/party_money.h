#pragma once
// The arithmetic of the party's purse, shared by the World's money service
// and the money message that changes the purse on every peer.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace wf {

// The purse after the amount is added (a negative amount takes): the sum is
// taken in 64 bits, so that it never wraps, and kept within 0 and the
// largest amount the u32 purse holds.
[[nodiscard]] constexpr std::uint32_t AddToPurse(std::uint32_t purse, std::int64_t amount) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        std::int64_t{purse} + amount, 0, std::int64_t{std::numeric_limits<std::uint32_t>::max()}));
}

}  // namespace wf
