/*
 * Moves a particle one step per update in wrapping fixed-point arithmetic and projects its
 * position to a screen pixel. An update settles the ground case first, then changes the fall
 * speed, then the position, so the new speed already counts in the same step.
 */
#include "engine/particle.h"

#include <algorithm>

namespace wf {
namespace {

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSubtract(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// value / rate without the one overflowing case of signed division.
std::int32_t Scaled(std::int32_t value, std::int32_t rate) {
    return rate == 1 ? value : static_cast<std::int32_t>(static_cast<std::int64_t>(value) / rate);
}

}  // namespace

Particle::Particle(std::int32_t x_, std::int32_t y_, std::int32_t z_, std::int32_t vx_, std::int32_t vy_,
                   std::int32_t vz_, std::uint32_t colour_, std::int32_t param_, std::int16_t startTick_,
                   std::uint16_t flags_)
    : x(x_),
      y(y_),
      z(z_),
      vx(vx_),
      vy(vy_),
      vz(vz_),
      startTick(startTick_),
      colour(colour_),
      param(param_),
      gravity(GlowGravity),
      flags(flags_) {}

Particle& Particle::Clone(const Particle& source) {
    *this = source;
    return *this;
}

std::uint8_t Particle::Update() {
    if (IsOnGround()) {
        if (param > 0) {
            --param;
            return MovingCode;
        }
        return FinishedCode;
    }
    const std::int32_t steps = std::max<std::int32_t>(rate, 1);
    // With gravity 1400 and rate 2, vz loses 700 per update and half of the new vz goes into z.
    const std::int32_t fall = Scaled(gravity, steps);
    vz = WrapSubtract(vz, fall);
    // A negative gravity is excluded because -gravity would then be a positive floor that forces
    // the particle upward.
    if ((flags & FlagWord) != 0 && gravity >= 0 && vz < -gravity) {
        vz = -gravity;
    }
    x = WrapAdd(x, Scaled(vx, steps));
    y = WrapAdd(y, Scaled(vy, steps));
    z = WrapAdd(z, Scaled(vz, steps));
    if (z <= 0) {
        z = 0;
        vz = 0;
        return LandedCode;
    }
    return MovingCode;
}

std::int32_t Particle::GetPixelX() const {
    return x >> PositionShift;
}

std::int32_t Particle::GetPixelY() const {
    // 64 bits keep y * 3 from overflowing. With y 4096 and z 1024 the plane is 3072 - 1024 = 2048,
    // which is pixel 2.
    const std::int64_t plane = ((static_cast<std::int64_t>(y) * 3) >> 2) - z;
    return static_cast<std::int32_t>(plane >> PositionShift);
}

}  // namespace wf
