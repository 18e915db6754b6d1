#pragma once
// The sample's sounds, made by code as 16-bit mono PCM: short effects
// (a blow, a swing, a spell, a door, a chest, a step, a drink), loops of
// rain, wind and night crickets for the ambient sounds, and a short tune.
#include <cstdint>
#include <string>
#include <vector>

namespace wf::maker {

struct PcmSound {
    std::uint32_t framesPerSecond = 22050;
    std::vector<std::int16_t> samples;
};

// The sound of a name of the sample's sound list: "hit", "swing", "spell",
// "door", "chest", "step", "drink", "coins", "rain", "wind", "crickets",
// "birds", "fire"; an empty sound for any other name (the caller checks
// the name first).
PcmSound PaintSound(const std::string& kind, std::uint32_t seed);
bool IsSoundKind(const std::string& kind);
// The sample's tune: a short melody in a minor mode over a drone, about
// `seconds` long.
PcmSound PaintTune(int seconds);

}  // namespace wf::maker
