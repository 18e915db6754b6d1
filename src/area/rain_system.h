#pragma once
// The falling rain: RainDrop, an engine particle pushed a little further
// sideways at each update up to RainDriftLimit, and RainSystem, the weather's
// array of drops (see WeatherParticleSystem).
#include <cstdint>

#include "area/weather_particles.h"
#include "engine/particle.h"
#include "engine/pixel.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

class RainDrop : public Particle {
public:
    // The sideways speed up to which a drop is pushed (one pixel), and the
    // push of each update (fixed point).
    static constexpr std::int32_t RainDriftLimit = 1 << PositionShift;
    static constexpr std::int32_t DriftStep = 100;
    static constexpr std::uint16_t DrawStyle = StyleDefault;
    // A drop that is thrown in again starts from a standstill.
    static constexpr bool KeepsVelocityOnReturn = false;

    RainDrop() {
        vx = vy = vz = 0;
        rate = 1;
    }

    // Moves the drop one update (rectangles in fixed point); `moving` is
    // false while the clock stands or a time stop is on. Answers the
    // particle's answer (MovingCode while it does not move).
    std::uint8_t Update(const platform::Rect& previous, const platform::Rect& current, bool moving);
    void Draw(VideoSurface& surface, const platform::Rect& clip, Colour colour);
    // The colour a drop is drawn in for the view's rain colour.
    static Colour DrawColour(Colour colour) { return colour; }
};

class RainSystem : public WeatherParticleSystem<RainDrop> {
public:
    using WeatherParticleSystem<RainDrop>::WeatherParticleSystem;
};

}  // namespace wf
