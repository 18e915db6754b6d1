/*
 * Throws one burst of particles from a point and carries it to its end. The constructor works out
 * the screen rectangle from kind and facing, then fills the main list with shrinking fan waves or
 * a random scatter. Update advances the shared tick, moves the particles whose start tick has come
 * and puts a bouncing copy into the second list when one lands. Moving and drawing both stop at
 * the first particle that has not started, so the main list must stay sorted by start tick. Draw
 * paints both lists into a sprite the size of the bounds and blits it.
 */
#include "area_objects/particle_cloud.h"

#include <cmath>

#include "area/area.h"
#include "area_objects/visual_effect_constants.h"
#include "area_objects/particle_visual_support.h"
#include "engine/diagnostics.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

// Distances from the cloud's anchor to each edge: left and top are subtracted, right and bottom
// added, so {45, 10, 45, 80} spans 90 across and 90 down.
struct Extents {
    std::int32_t left, top, right, bottom;
};

// By direction row: kind 6, then kinds 0 to 5.
constexpr Extents GroundFanExtents[8] = {{20, 40, 20, 40}, {65, 40, 10, 40}, {65, 40, 15, 40},
                                         {65, 50, 20, 40}, {20, 50, 20, 20}, {10, 50, 60, 40},
                                         {10, 40, 70, 40}, {10, 40, 65, 45}};
constexpr Extents FanExtents[8] = {{45, 10, 45, 80}, {65, 10, 10, 80}, {65, 15, 15, 70}, {65, 30, 20, 60},
                                   {45, 30, 45, 50}, {10, 30, 60, 50}, {10, 10, 70, 70}, {10, 10, 65, 75}};

// One row for each kind from 0 to 6. SpawnFan takes a share of 1 / waves off rowLength and
// vzMaximum after each wave, so kind 0 throws rows of 20, 16, 12, 8 and 4. A rowLength below waves
// would give a share of 0 and rows that never shrink.
struct FanSettings {
    std::int32_t spread;
    std::int32_t waves;
    std::int32_t rowLength;
    std::int32_t vzMaximum;
    std::int16_t rate;
    // Adds one particle before and one after each row: kind 0 makes 60 + 2 x 5 = 70 particles.
    bool sideParticles;
    std::uint16_t style;
    bool setParam;
    std::uint8_t flag;
};
constexpr FanSettings FanKinds[7] = {
    {1500, 5, 20, 8000, 1, true, Particle::StyleFast, true, 0},
    {1500, 5, 10, 8000, 1, false, Particle::StyleFast, true, 0},
    {1500, 5, 5, 8000, 1, false, Particle::StyleFast, true, 0},
    {3000, 5, 20, 4000, 5, false, Particle::StyleDefault, false, 1},
    {3000, 5, 10, 4000, 5, false, Particle::StyleDefault, false, 1},
    {1500, 5, 5, 4000, 5, false, Particle::StyleDefault, false, 1},
    {750, 6, 6, 4000, 4, false, Particle::StyleDefault, false, 1},
};
constexpr std::int32_t FastParticleParam = 15;
constexpr std::int32_t GroundFanKind = 6;
constexpr std::int32_t ScatterKind = 7;
// Each kind-6 wave starts this many wave ticks after the one before.
constexpr std::int32_t GroundFanWaveSpacing = 10;
constexpr std::int32_t GroundFanJitter = 500;
constexpr std::int32_t DrawSize = 5;

// A fan's direction: the change of velocity from one particle of a row to
// the next, the row's first velocity, and the two side velocities.
struct FanDirection {
    platform::Point step;
    platform::Point rowStart;
    platform::Point sideA;
    platform::Point sideB;
};

// s is the fan's forward speed, and the steps spread the row across it. Row 0 with s = 1500 starts
// at (-1000, 1500); over 20 particles vx runs from -1000 to 900 while vy stays 1500.
FanDirection DirectionOfRow(std::int32_t row, std::int32_t s) {
    switch (row) {
        case 0:
            return {{100, 0}, {-1000, s}, {s, s}, {-s, s}};
        case 1:
            return {{100, 100}, {-s - 1000, s - 1000}, {0, s}, {-s, 0}};
        case 2:
            return {{0, 100}, {-s, -1000}, {-s, s}, {-s, -s}};
        case 3:
            return {{-100, 100}, {1000 - s, -s - 1000}, {-s, 0}, {0, -s}};
        case 4:
            return {{100, 0}, {-1000, -s}, {-s, -s}, {s, -s}};
        case 5:
            return {{100, 100}, {s - 1000, -s - 1000}, {0, -s}, {s, 0}};
        case 6:
            return {{0, 100}, {s, -1000}, {s, -s}, {s, s}};
        default:
            return {{-100, 100}, {s + 1000, s - 1000}, {s, 0}, {0, s}};
    }
}

// A y velocity is stored as the wanted value x 3 >> 2.
constexpr std::int32_t StoredVelocityY(std::int32_t wanted) {
    // The shift rounds down, also below zero: 1000 gives 750 and -1 gives -1.
    return (wanted * 3) >> 2;
}

// Bursts of a scatter at most: each adds a random 0 to 4 to the total, so a
// source that keeps answering 0 would otherwise never end it.
constexpr std::int32_t MaxScatterBursts = 1000;

}  // namespace

std::int32_t FacingDirectionRow(std::int32_t facing) {
    if (facing < 0 || facing > 15) {
        return -1;
    }
    if (facing % 4 == 0) {
        return facing / 2;
    }
    // The three facings between two multiples of 4 share an odd row: 5, 6 and 7 all give 1 x 2 + 1
    // = 3.
    return (facing / 4) * 2 + 1;
}

ParticleCloud::ParticleCloud(Area* cloudArea, std::int32_t pointX, std::int32_t pointY, std::int32_t pointZ,
                             std::int16_t cloudFacing, std::uint16_t cloudKind, std::int32_t scatterHeight)
    : area(cloudArea),
      x(pointX),
      y(pointY),
      z(pointZ),
      colours(ParticleCloudColours),
      facing(cloudFacing),
      kind(cloudKind),
      height(scatterHeight) {
    ComputeBounds();
    // The count is not needed: if nothing was thrown, the list is empty and the first Update
    // answers false.
    static_cast<void>(Spawn());
}

void ParticleCloud::ComputeBounds() {
    Extents extents{};
    if (kind == ScatterKind) {
        std::int32_t width = 0;
        std::int32_t heightOfBuffer = 0;
        // Without an area or a screen both sizes stay 0 and the extents collapse onto the anchor.
        ScreenVideo* video = area != nullptr ? area->GetView().GetScreenVideo() : nullptr;
        if (video != nullptr) {
            video->GetSpriteBufferSize(width, heightOfBuffer);
        }
        extents = {width >> 1, heightOfBuffer >> 1, width >> 1, heightOfBuffer >> 1};
    } else {
        const std::int32_t row = FacingDirectionRow(facing);
        if (row < 0) {
            // The tables have eight rows, so -1 must not index them. Spawn throws nothing for such
            // a facing either.
            ReportAssertion(__LINE__, __FILE__, "facing <= 15", "a particle cloud with a facing above 15");
            extents = {0, 0, 0, 0};
        } else {
            extents = kind == GroundFanKind ? GroundFanExtents[row] : FanExtents[row];
        }
    }
    // z lifts the anchor on the screen: y = 100 and z = 20 put it at 80.
    const std::int32_t anchorY = y - z;
    originX = x - extents.left;
    originY = anchorY - extents.top;
    bounds = {std::max(originX, 0), std::max(originY, 0), x + extents.right, anchorY + extents.bottom};
}

void ParticleCloud::ChooseColour(Particle& particle) const {
    particle.colour = colours[static_cast<std::size_t>(RandomBelow(2) & 1)];
}

std::uint16_t ParticleCloud::Spawn() {
    const std::int32_t fixedX = x << PositionShift;
    // Multiplying before dividing keeps the fraction; y = 30 becomes 40 << PositionShift.
    const std::int32_t fixedY = (y << PositionShift) * 4 / 3;
    const std::int32_t fixedZ = z << PositionShift;
    if (kind == ScatterKind) {
        return SpawnScatter(fixedX, fixedY, fixedZ);
    }
    // FanKinds ends at kind 6 and DirectionOfRow would treat -1 as row 7, so both are tested
    // before SpawnFan uses them.
    if (kind > ScatterKind || FacingDirectionRow(facing) < 0) {
        return 0;  // nothing to throw for a kind or facing beyond the tables
    }
    return SpawnFan(fixedX, fixedY, fixedZ);
}

std::uint16_t ParticleCloud::SpawnFan(std::int32_t fixedX, std::int32_t fixedY, std::int32_t fixedZ) {
    const FanSettings& settings = FanKinds[kind];
    const FanDirection direction = DirectionOfRow(FacingDirectionRow(facing), settings.spread);
    style = settings.style;
    flag = settings.flag;
    Particle particleTemplate;
    particleTemplate.rate = settings.rate;
    if (settings.setParam) {
        particleTemplate.param = FastParticleParam;
    }
    const std::int32_t waves = settings.waves;
    std::int32_t vzMaximum = settings.vzMaximum;
    platform::Point row = direction.rowStart;
    std::int32_t rowLength = settings.rowLength;
    platform::Point step = direction.step;
    // Each wave loses these equal shares of the starting values, so later waves are shorter,
    // narrower and slower. For kind 0 in row 0 the row start goes (-1000, 1500), (-800, 1200),
    // (-600, 900) and so on, and the step 100, 80, 60, 40, 20. The division drops remainders: kind
    // 6 lowers vzMaximum by 666 and reaches 670 in its sixth wave.
    const std::int32_t vzDecrement = vzMaximum / waves;
    const platform::Point rowDecrement{row.x / waves, row.y / waves};
    const std::int32_t lengthDecrement = rowLength / waves;
    const platform::Point stepDecrement{step.x / waves, step.y / waves};
    const bool groundFan = kind == GroundFanKind;
    if (groundFan) {
        particleTemplate.x = fixedX;
        particleTemplate.y = fixedY;
        particleTemplate.z = 0;
    }
    std::uint16_t count = 0;
    // Copies the template as it stands, so position, start tick and colour must be set before the
    // call.
    auto append = [&](std::int32_t vx, std::int32_t vy, std::int32_t vz) {
        particleTemplate.vx = vx;
        particleTemplate.vy = vy;
        particleTemplate.vz = vz;
        particles.emplace_back().Clone(particleTemplate);
        ++count;
    };
    std::int32_t waveTick = tick;
    for (std::int32_t wave = 0; wave < waves; ++wave) {
        if (!groundFan) {
            particleTemplate.x = fixedX;
            particleTemplate.y = fixedY;
            particleTemplate.z = fixedZ;
        }
        // The start tick grows with the wave, which keeps the list in order. Kind 3 (rate 5)
        // starts its waves at 0, 5, 10, 15 and 20; kind 6 (rate 4, spacing 10) at 0, 40, 80, 120,
        // 160 and 200.
        particleTemplate.startTick = static_cast<std::int16_t>(settings.rate * waveTick);
        // The side velocities in x and y stay the same in every wave; only the limit of their
        // random vz falls.
        if (settings.sideParticles) {
            ChooseColour(particleTemplate);
            append(direction.sideA.x, StoredVelocityY(direction.sideA.y), RandomBelow(vzMaximum));
        }
        platform::Point velocity = row;
        for (std::int32_t i = 0; i < rowLength; ++i) {
            ChooseColour(particleTemplate);
            if (groundFan) {
                // Three separate draws fix the order x, y, z; as arguments of one call their order
                // would be unspecified. Subtracting the full range makes each offset -500 to -1,
                // so the first wave's vz is 3500 to 3999.
                const std::int32_t jitterX = RandomBelow(GroundFanJitter);
                const std::int32_t jitterY = RandomBelow(GroundFanJitter);
                const std::int32_t jitterZ = RandomBelow(GroundFanJitter);
                append(velocity.x + jitterX - GroundFanJitter,
                       StoredVelocityY(velocity.y + jitterY - GroundFanJitter),
                       vzMaximum + jitterZ - GroundFanJitter);
            } else {
                append(velocity.x, StoredVelocityY(velocity.y), RandomBelow(vzMaximum));
            }
            velocity.x += step.x;
            velocity.y += step.y;
        }
        if (settings.sideParticles) {
            ChooseColour(particleTemplate);
            append(direction.sideB.x, StoredVelocityY(direction.sideB.y), RandomBelow(vzMaximum));
        }
        waveTick += groundFan ? GroundFanWaveSpacing : 1;
        vzMaximum -= vzDecrement;
        row.x -= rowDecrement.x;
        row.y -= rowDecrement.y;
        rowLength -= lengthDecrement;
        step.x -= stepDecrement.x;
        step.y -= stepDecrement.y;
    }
    return count;
}

std::uint16_t ParticleCloud::SpawnScatter(std::int32_t fixedX, std::int32_t fixedY, std::int32_t /*fixedZ*/) {
    style = Particle::StyleScatter;
    Particle particleTemplate;
    particleTemplate.rate = 1;
    // One start tick for the whole scatter, so the list is in order however the bursts fall.
    particleTemplate.startTick = tick;
    // Bursts start between two and eight tenths of the height: a height of 100 gives 20 to just
    // under 80. The sums are in 64 bits because the shift and the factor 8 could overflow 32.
    const std::int64_t fixedHeight = static_cast<std::int64_t>(height) << PositionShift;
    const std::int64_t zLow = (fixedHeight << 1) / 10;
    const std::int64_t zRange = (fixedHeight << 3) / 10 - zLow;
    std::uint16_t count = 0;
    std::int32_t total = 0;
    // A pass adds at most 4, so reaching 30 takes at least 8 bursts, each of 1 to 20 particles.
    for (std::int32_t burst = 0; total < 30 && burst < MaxScatterBursts; ++burst) {
        // A burst shares one position and differs in velocity: a random start from -6000 to 5999
        // on each axis, then 50 more on both for each further particle.
        std::int32_t px = -6000 + RandomBelow(12000);
        std::int32_t py = -6000 + RandomBelow(12000);
        const std::int32_t pz = static_cast<std::int32_t>(zLow + RandomBelow(zRange));
        const std::int32_t extra = RandomBelow(20);
        particleTemplate.x = fixedX;
        particleTemplate.y = fixedY;
        particleTemplate.z = pz;
        ChooseColour(particleTemplate);
        // The first particle keeps the velocity the template holds now.
        particles.emplace_back().Clone(particleTemplate);
        ++count;
        for (std::int32_t i = 0; i < extra; ++i) {
            ChooseColour(particleTemplate);
            particleTemplate.vx = px;
            particleTemplate.vy = StoredVelocityY(py);
            particleTemplate.vz = RandomBelow(8000);
            particles.emplace_back().Clone(particleTemplate);
            ++count;
            px += 50;
            py += 50;
        }
        total += RandomBelow(5);
    }
    return count;
}

bool ParticleCloud::Update() {
    ++tick;
    // Bounces move first, so a copy made further down waits until the next step for its first
    // move. A bounce that lands again makes no further copy.
    for (std::size_t i = 0; i < bounceParticles.size();) {
        if (bounceParticles[i].Update() == Particle::EndCode) {
            bounceParticles.erase(bounceParticles.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < particles.size();) {
        Particle& particle = particles[i];
        // Later particles start no earlier, so the walk can stop here: for kind 3 at tick 3 only
        // the first wave moves.
        if (particle.startTick > tick) {
            break;
        }
        const std::uint8_t answer = particle.Update();
        if (answer == Particle::LandedCode) {
            // The landed particle stays in its list until it answers FinishedCode; the copy
            // carries on from the ground with vy cut to three quarters and vz at one to four times
            // BounceSpeed.
            if (particle.noBounce == 0) {
                Particle bounce;
                bounce.Clone(particle);
                bounce.z = 0;
                bounce.vy = StoredVelocityY(particle.vy);
                bounce.vz = Particle::BounceSpeed * (1 + RandomBelow(4));
                bounce.rate = 2;
                bounceParticles.push_back(bounce);
            }
        } else if (answer == Particle::FinishedCode) {
            // erase keeps the order of the rest, which the start-tick test needs; swapping in the
            // last particle would break it. The next particle slides into index i, so i is not
            // advanced.
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        } else if (answer != Particle::MovingCode) {
            ReportAssertion(__LINE__, __FILE__, "answer <= 2", "a particle answered an unknown update code");
        }
        ++i;
    }
    // Waiting particles count too, so the pauses between kind 6's waves do not end the cloud.
    return !particles.empty() || !bounceParticles.empty();
}

// waitForStart is true for the main list and false for bounces, whose copied start tick has
// already passed; it also selects style and size. area must not be null, which Draw has checked.
void ParticleCloud::DrawParticles(const std::vector<Particle>& list, std::uint32_t tint, bool waitForStart) {
    VideoSurface* surface = area->GetView().surface;
    if (surface == nullptr) {
        return;
    }
    for (const Particle& particle : list) {
        if (waitForStart && particle.startTick > tick) {
            break;
        }
        // The tint is applied to a copy: the particle keeps its own colour.
        Particle tinted = particle;
        tinted.colour = TintColour(particle.colour, tint);
        const bool bounce = !waitForStart;
        const std::uint16_t drawStyle = bounce ? Particle::StyleFast : style;
        // A scatter particle gets a new size from 1 to 5 at every draw, so it flickers; the others
        // stay at 5.
        const std::int32_t size =
            !bounce && style == Particle::StyleScatter ? 1 + RandomBelow(DrawSize) : DrawSize;
        static_cast<void>(surface->DrawParticle(tinted, bounds, drawStyle, size));
    }
}

void ParticleCloud::Draw(std::int32_t /*ignored*/, std::int32_t surfaceNumber) {
    if (area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    const std::uint32_t tint = view.ComputeTint(0);
    const std::uint32_t flags = AreaDrawFlags | 0x1;
    const platform::Rect visible{view.drawOriginX, view.drawOriginY,
                                 view.drawOriginX + view.GetViewportWidth(),
                                 view.drawOriginY + view.GetViewportHeight()};
    // Tested before BeginSprite, so an empty or off-screen cloud starts no sprite.
    if ((particles.empty() && bounceParticles.empty()) || !RectsMeet(visible, bounds)) {
        return;
    }
    const platform::Rect sprite{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const platform::Point zero{0, 0};
    static_cast<void>(view.BeginSprite(sprite, flags, -1, &zero, &zero));
    if (view.LockSprite(sprite, flags) == 0) {
        return;
    }
    DrawParticles(bounceParticles, tint, false);
    DrawParticles(particles, tint, true);
    // Adding z undoes the lift made in ComputeBounds. With y = 100, z = 20 and a top extent of 40,
    // bounds.top is 40 and wallRect.top is 60, which is y - 40 at ground level.
    const platform::Rect wallRect{bounds.left, bounds.top + z, bounds.right, bounds.bottom + z};
    // The walls come after the particles they may hide and before the sprite is unlocked and
    // blitted.
    static_cast<void>(view.ApplyWallOcclusion(x, y, -z, zero, wallRect, 0, flags));
    static_cast<void>(view.UnlockSprite(flags, nullptr, zero));
    static_cast<void>(view.BlitSprite(surfaceNumber, sprite, originX, originY, 0, 0, flags));
}

}  // namespace wf
