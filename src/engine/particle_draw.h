#pragma once
// How a particle turns into pixels: a dot of its draw size (1 to 5) at its
// screen-plane pixel, in its colour, shaped by the draw style (see
// `Particle`'s styles).

#include <cstdint>

#include "engine/particle.h"
#include "engine/raster.h"

namespace wf {

// The frame's caller coordinates are area pixels. Sizes outside 1 .. 5 are
// taken as the nearest of them.
void DrawParticleInFrame(const DrawFrame& frame, const Particle& particle, std::uint16_t style,
                         std::int32_t size);

// Whether the pixel (dx, dy) from a particle's pixel belongs to its dot of
// the given size.
bool IsInParticleDot(std::int32_t size, std::int32_t dx, std::int32_t dy);

}  // namespace wf
