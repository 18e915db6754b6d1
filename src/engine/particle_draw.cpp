/*
 * Paints a particle cell by cell: a shape test picks the cells of a 5 x 5 square that belong to
 * the dot, and each is filled as a one-pixel rectangle. The default style draws its line first, so
 * the dot covers the end of it. The scatter style reuses the shape test at a smaller size to tell
 * core from rim.
 */
#include "engine/particle_draw.h"

#include <algorithm>

namespace wf {

bool IsInParticleDot(std::int32_t size, std::int32_t dx, std::int32_t dy) {
    switch (size) {
        case 1:
            return dx == 0 && dy == 0;
        case 2:
            // An even size has no middle pixel, so the dot extends one further right and down: 0
            // to 1 here, -1 to 2 for size 4.
            return (dx == 0 || dx == 1) && (dy == 0 || dy == 1);
        case 3:
            return (dx == 0 && dy >= -1 && dy <= 1) || (dy == 0 && dx >= -1 && dx <= 1);
        case 4: {
            if (dx < -1 || dx > 2 || dy < -1 || dy > 2) {
                return false;
            }
            const bool edgeX = dx == -1 || dx == 2;
            const bool edgeY = dy == -1 || dy == 2;
            return !(edgeX && edgeY);
        }
        case 5:
            if (dx < -2 || dx > 2 || dy < -2 || dy > 2) {
                return false;
            }
            return !((dx == -2 || dx == 2) && (dy == -2 || dy == 2));
        default:
            return false;
    }
}

void DrawParticleInFrame(const DrawFrame& frame, const Particle& particle, std::uint16_t style,
                         std::int32_t size) {
    size = std::clamp(size, Particle::MinimumSize, Particle::MaximumSize);
    const std::int32_t px = particle.GetPixelX();
    const std::int32_t py = particle.GetPixelY();
    const Pen pen{ToPixel(particle.colour), PenMode::Opaque, 0};
    if (style == Particle::StyleDefault) {
        // The streak from where the particle was one step before.
        Particle before = particle;
        // The same divisor as in Particle::Update, so the streak spans one update's movement.
        // After a landing vz is 0 and the streak has no height.
        const std::int64_t steps = std::max<std::int16_t>(particle.rate, 1);
        before.x = static_cast<std::int32_t>(static_cast<std::int64_t>(particle.x) - particle.vx / steps);
        before.y = static_cast<std::int32_t>(static_cast<std::int64_t>(particle.y) - particle.vy / steps);
        before.z = static_cast<std::int32_t>(static_cast<std::int64_t>(particle.z) - particle.vz / steps);
        DrawLine(frame, before.GetPixelX(), before.GetPixelY(), px, py, pen);
    }
    // Below size 3 the core size would be 0 or less, which contains no pixel, and the whole dot
    // would turn dark.
    const bool softRim = style == Particle::StyleScatter && size >= 3;
    const Pen rim{DarkenPixel(pen.pixel), PenMode::Opaque, 0};
    for (std::int32_t dy = -2; dy <= 2; ++dy) {
        for (std::int32_t dx = -2; dx <= 2; ++dx) {
            if (!IsInParticleDot(size, dx, dy)) {
                continue;
            }
            // For size 5 the core is the five-pixel cross of size 3, which leaves 16 of the 21
            // pixels as rim.
            const bool onRim = softRim && !IsInParticleDot(size - 2, dx, dy);
            FillRectangle(frame, static_cast<std::int64_t>(px) + dx, static_cast<std::int64_t>(py) + dy,
                          static_cast<std::int64_t>(px) + dx + 1, static_cast<std::int64_t>(py) + dy + 1,
                          onRim ? rim : pen);
        }
    }
}

}  // namespace wf
