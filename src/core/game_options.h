#pragma once
// The game's option block: the options read from the settings file when a
// game is set up (and written back when it is saved), plus the run-time
// options that the application's settings carry, and the key bindings.
#include <cstdint>

namespace wf {

struct GameOptions {
    // Read and written with the application's run-time settings.
    std::uint32_t tooltipDelay = 60;
    std::int32_t optionD = 1;
    std::int32_t volume1 = 100;
    std::int32_t musicVolume = 80;
    std::int32_t volume3 = 100;
    std::int32_t volume4 = 100;
    std::int32_t volume5 = 100;
    std::int32_t gameScreenOption = 0;

    // Read by World::ReadOptions, in this order.
    std::uint8_t particleDensity = 100;
    std::uint32_t showOverheadTexts = 1;
    std::uint16_t visualSpeedPercent = 100;
    std::uint16_t option04 = 100;
    std::uint32_t areaAnimationsOffA = 0;
    std::uint32_t areaAnimationsOffB = 0;
    std::uint32_t option07 = 0;
    std::uint32_t option08 = 1;
    std::uint32_t option09 = 0;
    std::uint32_t ambientSoundsOffA = 0;
    std::uint32_t ambientSoundsOffB = 0;
    std::uint32_t simpleEffectsOff = 0;
    std::uint32_t option13 = 0;
    std::uint32_t projectileOptionA = 1;
    std::uint32_t projectileOptionB = 1;
    std::uint32_t option16 = 0;
    std::uint32_t builtInVisualOption = 0;
    std::uint32_t restOption = 0;
    std::uint32_t worldQueryOption = 1;
    std::uint32_t option21 = 0;
    std::uint32_t limitEnabled = 0;
    std::uint32_t limitValue = 0;
    std::uint32_t option24 = 1;
    std::uint32_t areaValueNormal = 36;
    std::uint32_t option26 = 5;
    std::uint32_t option27 = 3;
    std::uint32_t option28 = 0;
    std::uint32_t option29 = 1;
    std::uint32_t option30 = 0;
    std::uint32_t areaValueAlternate = 36;
    std::uint32_t option32 = 2;
    std::uint32_t option33 = 3;
    std::uint32_t feedbackMask = 62;
    std::uint32_t option35 = 0;
    std::uint32_t weatherEnabled = 1;
    std::uint32_t objectRangeOption = 1;
    std::uint32_t option38 = 1;
    std::uint32_t highlightFlags = 0;
    std::uint32_t option40 = 1;
    std::int32_t difficulty = 2;
    std::uint32_t actionBarOption = 1;
    std::uint32_t pathCostOption = 0;
    std::uint32_t option44 = 0;
    std::uint32_t sessionValue = 0;
    std::uint32_t tooltipSoundOption = 1;

    // ---- Read after the 46: the path search's level, 0 to 9 (higher
    // searches more).
    static constexpr std::uint8_t HighestPathSearchLevel = 9;
    std::uint8_t pathSearchLevel = HighestPathSearchLevel;
    // ---- End of the path-search block.
};

// The number of key bindings.
inline constexpr std::int32_t KeyBindingCount = 341;

}  // namespace wf
