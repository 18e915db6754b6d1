#pragma once
// The optional scaling of a spell cast that callers of the two spell
// routines may pass (null for none).
#include <cstdint>

namespace wf {

struct CastModifiers {
    // Above 0 it replaces the ability's projectile type.
    std::uint16_t projectileType = 0;
    // The projectile's speed becomes speed * percent / 100.
    std::uint32_t projectileSpeedPercent = 100;
    // Scales the duration of the effects of DurationScaledTiming.
    std::uint32_t durationPercent = 100;
    // The casting level becomes level * percent / 100 before it is raised to 1.
    std::int16_t levelPercent = 100;
    // 0: the cast makes no effects (the projectile still goes).
    std::int32_t makeEffects = 1;
    // Added to every effect's saveBonus.
    std::int32_t saveBonus = 0;
};

}  // namespace wf
