#pragma once
// The falling snow: SnowFlake, an engine particle that sinks at a steady
// speed and swings from side to side (drifting one way for changeSteps
// updates, hanging for as many, drifting the other way), and lies on the
// ground for GroundUpdates updates before it is thrown in again; and
// SnowSystem, the weather's array of flakes (see WeatherParticleSystem).
#include <cstdint>

#include "area/weather_particles.h"
#include "engine/particle.h"
#include "engine/pixel.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

class SnowFlake : public Particle {
public:
    // The sideways speed of a flake (one pixel, fixed point).
    static constexpr std::int32_t SnowDriftUnit = 1 << PositionShift;
    static constexpr std::int32_t FallRate = 500;
    static constexpr std::int16_t GroundUpdates = 30;
    static constexpr std::uint8_t FewestChangeSteps = 5;
    static constexpr std::uint8_t ChangeStepsSpread = 5;
    // The colour by which the view's snow colour is scaled (red in the
    // lowest byte): a cold white.
    static constexpr Colour SnowTintColour = 0xFFF0E6;
    static constexpr std::uint16_t DrawStyle = StyleFast;
    // A flake thrown in again keeps its sideways drift.
    static constexpr bool KeepsVelocityOnReturn = true;

    SnowFlake();

    // Moves the flake one update (rectangles in fixed point); `moving` is
    // false while the clock stands or a time stop is on.
    std::uint8_t Update(const platform::Rect& previous, const platform::Rect& current, bool moving);
    void Draw(VideoSurface& surface, const platform::Rect& clip, Colour colour);
    // Each channel of the colour scaled by SnowTintColour's (x / 256).
    static Colour DrawColour(Colour colour);

    std::uint8_t changeSteps = FewestChangeSteps;
    std::uint8_t stepCount = 0;
    std::int16_t groundTimer = GroundUpdates;
    std::int32_t savedDrift = SnowDriftUnit;
};

class SnowSystem : public WeatherParticleSystem<SnowFlake> {
public:
    using WeatherParticleSystem<SnowFlake>::WeatherParticleSystem;
};

}  // namespace wf
