#pragma once
// The weather of the game screen.
//
// PROVISIONAL: the packed state only; the weather's drawing and sounds come
// with the area subsystem.
#include <cstdint>

namespace wf {

class Weather {
public:
    // Bits 0-1 kind, bits 2-3, bits 6-7 and bit 8 of the weather state.
    std::uint16_t GetPacked() const { return packed_; }
    void SetFromPacked(std::uint16_t packed) {
        packed_ = static_cast<std::uint16_t>(packed & 0x1CF);
        applyPending = 1;
    }
    void Stop(std::int32_t, std::int32_t) { packed_ = 0; }
    // Starts a weather of the kind over the area at the tick.
    // PROVISIONAL: only the kind is kept (bits 0-1) and the call counted; the
    // weather's course comes with the area subsystem.
    void Start(const void* /*area*/, std::uint32_t /*tick*/, std::uint8_t kind) {
        packed_ = static_cast<std::uint16_t>((packed_ & ~0x3u) | (kind & 0x3u));
        ++startCalls;
    }
    std::int32_t startCalls = 0;

    std::uint8_t applyPending = 0;

    // ---- What an area asks of the weather for its ambient sounds.
    // PROVISIONAL: the weather's sounds come with the weather; until then
    // the ambient sounds play at full volume (the percent without weather)
    // and the refreshes are counted.
    std::uint8_t GetAmbientVolumePercent() const { return 100; }
    void RefreshSounds(std::uint8_t /*paused*/) { ++soundRefreshes; }
    std::int32_t soundRefreshes = 0;
    // ---- End of the ambient-sound block.

private:
    std::uint16_t packed_ = 0;
};

}  // namespace wf
