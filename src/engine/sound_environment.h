#pragma once
// The acoustic setting of the area the party is in (outdoors, a cave, a
// city, ...): one preset that areas choose when they become current. The
// preset is kept and answered; the mixer plays every sound dry, so a preset
// changes nothing that is heard.
#include <atomic>
#include <cstdint>

namespace wf {

class SoundEnvironment {
public:
    static constexpr std::int32_t PresetNone = 0;
    // The four presets that areas choose by their type flags.
    static constexpr std::int32_t PresetA = 1;
    static constexpr std::int32_t PresetB = 2;
    static constexpr std::int32_t PresetC = 3;
    static constexpr std::int32_t PresetD = 4;

    void SetPreset(std::int32_t preset) { preset_.store(preset, std::memory_order_relaxed); }
    std::int32_t GetPreset() const { return preset_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> preset_{PresetNone};
};

}  // namespace wf
