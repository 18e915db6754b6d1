/*
 * Shows a fixed set of particles at a point in an area and takes it away again in stages. Create
 * registers the object and sets its bounds, and the builder then fills it through AddParticle.
 * Update holds the size, shrinks it and at last removes particles at random until the object ends
 * itself. Draw paints what is left at the current size; the particles themselves are never moved,
 * so their velocities have no effect here.
 */
#include "area_objects/particle_emitter_object.h"

#include <memory>

#include "area/area.h"
#include "area_objects/particle_cloud.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect_constants.h"
#include "engine/diagnostics.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

struct Extents {
    std::int32_t left, top, right, bottom;
};
// By the facing's direction row.
constexpr Extents EmitterExtents[8] = {{40, 0, 40, 40}, {50, 20, 10, 40}, {50, 30, 0, 30}, {50, 40, 10, 20},
                                       {30, 40, 40, 0}, {10, 40, 50, 20}, {0, 40, 55, 40}, {10, 20, 50, 40}};

}  // namespace

ParticleEmitterObject::ParticleEmitterObject(std::uint16_t removalCount, std::int32_t value)
    : removalsLeft(removalCount), builderValue(value) {}

// A refused emitter is deleted by the unique_ptr on return. Facing only selects the drawing
// rectangle.
ParticleEmitterObject* ParticleEmitterObject::Create(Area* emitterArea, std::int32_t x, std::int32_t y,
                                                     std::int16_t facing, std::uint16_t removalCount,
                                                     std::int32_t value) {
    auto emitter = std::make_unique<ParticleEmitterObject>(removalCount, value);
    if (!RegisterInArea(*emitter, emitterArea, {x, y}, 0, ObjectListKind)) {
        return nullptr;
    }
    ParticleEmitterObject* placed = emitter.release();  // the object table owns it now
    placed->ComputeBounds(x, y, facing);
    return placed;
}

void ParticleEmitterObject::ComputeBounds(std::int32_t x, std::int32_t y, std::int16_t facing) {
    const std::int32_t row = FacingDirectionRow(facing);
    Extents extents{};
    if (row >= 0) {
        extents = EmitterExtents[row];
    } else {
        // A facing outside 0 to 15 is accepted here: the rectangle becomes one sprite buffer in
        // size, centred on the point, or empty without a screen.
        std::int32_t width = 0;
        std::int32_t bufferHeight = 0;
        ScreenVideo* video = area != nullptr ? area->GetView().GetScreenVideo() : nullptr;
        if (video != nullptr) {
            video->GetSpriteBufferSize(width, bufferHeight);
        }
        extents = {width >> 1, bufferHeight >> 1, width >> 1, bufferHeight >> 1};
    }
    originX = x - extents.left;
    originY = y - extents.top;
    bounds = {std::max(originX, 0), std::max(originY, 0), x + extents.right, y + extents.bottom};
}

// Fields not copied, such as the start tick and rate, keep their defaults. The bounds do not grow
// to fit the particle.
void ParticleEmitterObject::AddParticle(const Particle& particle) {
    Particle& added = particles.emplace_back();
    added.x = particle.x;
    added.y = particle.y;
    added.z = particle.z;
    added.vx = particle.vx;
    added.vy = particle.vy;
    added.vz = particle.vz;
    added.colour = particle.colour;
}

void ParticleEmitterObject::Update() {
    // Time stands still while the list is empty, so an emitter not yet filled neither ages nor
    // ends.
    if (particles.empty()) {
        return;
    }
    // With the starting values, updates 1 to 50 use up the hold time, 51 to 54 shrink the size
    // from 5 to 1, and the 55th removes the first particle.
    if (size > 1) {
        if (holdTime != 0) {
            --holdTime;
        } else {
            --size;
        }
        return;
    }
    // The list is not empty here, so the remainder is a valid index.
    const std::size_t index = static_cast<std::size_t>(Random()) % particles.size();
    particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(index));
    // A count of 3 with 10 particles ends the emitter after three removals, with 7 still in the
    // list. A count of 0 wraps to 65535, so in practice the list runs out first.
    --removalsLeft;
    // An emitter whose last particle vanished has nothing more to show.
    if (removalsLeft == 0 || particles.empty()) {
        static_cast<void>(EndAreaObject(*this));  // a refusal is reported there
    }
}

void ParticleEmitterObject::Draw(Area* /*drawArea*/, VideoSurface* /*drawSurface*/,
                                 std::int32_t surfaceNumber) {
    if (area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    ScreenVideo* video = view.GetScreenVideo();
    // Without a screen there is nothing to check the number against, and drawing goes on.
    if (video != nullptr && (surfaceNumber < 0 || surfaceNumber >= video->GetSurfaceCount() ||
                             video->targets[static_cast<std::size_t>(surfaceNumber)] == nullptr)) {
        ReportAssertion(__LINE__, __FILE__, "surfaceNumber < GetSurfaceCount()",
                        "a particle emitter drawn to a surface the screen does not have");
        return;  // nothing is drawn to a surface that is not there
    }
    if (particles.empty()) {
        return;
    }
    const std::uint32_t tint = view.ComputeTint(0);
    const std::uint32_t flags = AreaDrawFlags | 0x1;
    const platform::Rect sprite{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const platform::Point zero{0, 0};
    static_cast<void>(view.BeginSprite(sprite, flags, -1, &zero, &zero));
    if (view.LockSprite(sprite, flags) == 0) {
        return;
    }
    if (VideoSurface* surface = view.surface; surface != nullptr) {
        for (const Particle& particle : particles) {
            // The tint goes onto a copy; tinting the stored colour would darken it further at each
            // draw.
            Particle tinted = particle;
            tinted.colour = TintColour(particle.colour, tint);
            static_cast<void>(surface->DrawParticle(tinted, bounds, Particle::StyleScatter, size));
        }
    }
    // Height is added to bring the rectangle down to ground level for the wall test, and passed
    // negated beside it.
    const platform::Rect wallRect{bounds.left, bounds.top + height, bounds.right, bounds.bottom + height};
    static_cast<void>(view.ApplyWallOcclusion(position.x, position.y, -height, zero, wallRect, 0, flags));
    static_cast<void>(view.UnlockSprite(flags, nullptr, zero));
    static_cast<void>(view.BlitSprite(surfaceNumber, sprite, originX, originY, 0, 0, flags));
}

}  // namespace wf
