#pragma once
// The engine particle: a point that flies, falls under its own fall rate,
// lands and, after a while on the ground, finishes. Weather, particle clouds,
// emitters and glows hold and move them; the video layer draws them
// (`VideoSurface::DrawParticle`, `VideoSurface::DrawParticleOnSurface`).
//
// Positions and velocities are fixed point: a pixel value p is held as
// p << PositionShift. y is an area distance (the pixel y x 4 / 3); z is the
// height above the ground. The point is drawn at the screen-plane pixel
// (x >> PositionShift, (((y x 3) >> 2) - z) >> PositionShift).

#include <cstdint>

#include "engine/indexed_image.h"

namespace wf {

class Particle {
public:
    static constexpr std::int16_t PositionShift = 10;

    // Answers of Update.
    static constexpr std::uint8_t MovingCode = 0;    // in the air, or lying on the ground
    static constexpr std::uint8_t LandedCode = 1;    // reached the ground in this update
    static constexpr std::uint8_t FinishedCode = 2;  // done: the owner removes it
    // The answer at which weather and bounce particles are thrown in again
    // or removed: when they have finished, not already when they land.
    static constexpr std::uint8_t EndCode = FinishedCode;

    // Flag bits. FlagWord: the particle sinks at a steady speed (its fall
    // rate per update at most) instead of falling ever faster.
    static constexpr std::uint16_t FlagWord = 0x0001;

    // Draw styles: a dot of the draw size (StyleFast); the dot with a streak
    // back along the particle's last step (StyleDefault); a dot whose rim is
    // drawn at half brightness (StyleScatter).
    static constexpr std::uint16_t StyleDefault = 0;
    static constexpr std::uint16_t StyleFast = 1;
    static constexpr std::uint16_t StyleScatter = 2;
    static constexpr std::int32_t MinimumSize = 1;
    static constexpr std::int32_t MaximumSize = 5;

    // The rise of a bounce copy is 1 to 4 times this.
    static constexpr std::int16_t BounceSpeed = 1024;
    static constexpr std::int32_t DefaultGravity = 1400;  // the fall rate of a default particle
    static constexpr std::int32_t GlowGravity = 64;       // that of the ten-argument constructor

    Particle() = default;
    // A glow particle: position, velocity, colour, its ground time
    // (`param`), start tick and flags; rate 1, fall rate GlowGravity.
    Particle(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t vx, std::int32_t vy,
             std::int32_t vz, std::uint32_t colour, std::int32_t param, std::int16_t startTick,
             std::uint16_t flags);

    // Makes this particle a copy of every member of `source`.
    Particle& Clone(const Particle& source);

    // One update. In the air: the fall rate is taken from vz, then the
    // particle moves by its velocity; both are divided by `rate` (a rate of
    // r moves a particle at 1/r of its speed). When z comes down to 0 or
    // below, z and vz become 0 and the answer is LandedCode. On the ground
    // (z <= 0 and vz <= 0 before the update) it lies for `param` updates
    // (answering MovingCode, `param` counting down) and then answers
    // FinishedCode. Arithmetic wraps instead of overflowing.
    std::uint8_t Update();

    bool IsOnGround() const { return z <= 0 && vz <= 0; }
    // The screen-plane pixel of the particle (see above).
    std::int32_t GetPixelX() const;
    std::int32_t GetPixelY() const;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t vx = 0;
    std::int32_t vy = 0;
    std::int32_t vz = 0;
    std::int16_t rate = 1;            // updates per full step; below 1 counts as 1
    std::int16_t startTick = 0;       // read by the owners: the particle plays once their tick reaches it
    std::uint32_t colour = 0xFFFFFF;  // red in the lowest byte
    std::int32_t param = 0;           // updates it lies on the ground before it finishes
    std::uint8_t noBounce = 0;        // read by the owners: no bounce copy when it lands
    std::int32_t gravity = DefaultGravity;
    std::uint16_t flags = 0;
};

}  // namespace wf
