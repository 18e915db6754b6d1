#pragma once
// Faults the network endpoint can put on the datagrams it receives, to try
// the reliable layer above on a poor network: a share of them lost, the
// rest held back for a delay (and a random extra up to the jitter). Off
// unless asked for; the random draws come from the seed, so a run's faults
// follow from its seed and its traffic.
#include <cstdint>
#include <string>
#include <string_view>

namespace wf::platform {

struct NetFaults {
    static constexpr std::uint32_t MaxDelayMs = 10000;

    std::uint32_t dropPercent = 0;  // 0 to 100
    std::uint32_t delayMs = 0;      // 0 to MaxDelayMs
    std::uint32_t jitterMs = 0;     // 0 to MaxDelayMs
    std::uint32_t seed = 1;

    [[nodiscard]] bool IsActive() const { return dropPercent > 0 || delayMs > 0 || jitterMs > 0; }
    [[nodiscard]] bool HoldsDatagrams() const { return delayMs > 0 || jitterMs > 0; }
};

// Reads "drop=5,delay=40,jitter=10,seed=7" (any of the four, in any order,
// each at most once; decimal values in range). False, with the reason in
// `error`, for anything else; `faults` is then unchanged.
[[nodiscard]] bool ParseNetFaults(std::string_view text, NetFaults& faults, std::string& error);

// What an endpoint's socket carried: UDP datagrams and their bytes, and what
// the faults did to the received ones.
struct NetTraffic {
    std::uint64_t datagramsSent = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t datagramsReceived = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t datagramsDropped = 0;
    std::uint64_t datagramsDelayed = 0;
};

}  // namespace wf::platform
