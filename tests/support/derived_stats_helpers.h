#pragma once
// Short ways for tests to set and read the three level fields of a block.
#include <array>
#include <cstdint>

#include "scriptable/creature_derived_stats.h"

namespace wf::test {

inline void SetLevels(CreatureDerivedStats& stats, std::uint16_t first, std::uint16_t second,
                      std::uint16_t third) {
    stats.levelFirst = first;
    stats.levelSecond = second;
    stats.levelThird = third;
}

inline void SetLevels(CreatureDerivedStats& stats, const std::array<std::uint16_t, 3>& levels) {
    SetLevels(stats, levels[0], levels[1], levels[2]);
}

inline std::array<std::uint16_t, 3> LevelsOf(const CreatureDerivedStats& stats) {
    return {stats.levelFirst, stats.levelSecond, stats.levelThird};
}

}  // namespace wf::test
