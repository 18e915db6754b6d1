/*
 * Moves, recycles and draws the particles of the rain and the snow. FromWorld takes a snapshot of
 * the current area's view and clock; Step hands it, with the view kept in rect from the step
 * before, to the Update of each particle, which first calls CarryWithView. A particle that answers
 * EndCode goes through Respawn, and the new view then becomes the previous one for the next step.
 * Start must place an array before Step or Draw does anything, and SetActiveCount must raise the
 * count before Draw shows a particle.
 */
#include "area/weather_particles.h"

#include <algorithm>
#include <new>
#include <utility>

#include "area/area.h"
#include "area/rain_system.h"
#include "area/snow_system.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/random.h"
#include "engine/video_surface.h"

namespace wf {
namespace weather_particles {
namespace {

// Pixel values become fixed point by a multiplication, so that negative
// values and the 64-bit intermediates shift alike.
constexpr std::int64_t FixedOne = std::int64_t{1} << Particle::PositionShift;

std::int32_t Fixed(std::int64_t pixels) {
    return static_cast<std::int32_t>(pixels * FixedOne);
}

// A modulus that is never 0 (a viewport of no size still places particles).
std::int32_t AtLeastOne(std::int64_t value) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(value, 1));
}

}  // namespace

platform::Rect ToFixed(const platform::Rect& rect) {
    return {Fixed(rect.left), Fixed(rect.top), Fixed(rect.right), Fixed(rect.bottom)};
}

void CarryWithView(Particle& particle, const platform::Rect& previous, const platform::Rect& current) {
    if (previous == current) {
        return;
    }
    const std::int64_t x = particle.x;
    // The distance from the old left edge is measured off the new right edge, which serves both
    // directions while the view keeps its size. In pixels, a view going from 0..640 to 10..650
    // sends x = 4 to 650 - 4 = 646; going back, x = 645 becomes 640 - (645 - 10) = 5.
    if (x < current.left || x > current.right) {
        particle.x = static_cast<std::int32_t>(current.right - (x - previous.left));
    }
    // The view's top and bottom are screen rows, so y is scaled back by 3/4 and the height taken
    // off before comparing: y = 400 at z = 100 shows at row 200. The branch below undoes both
    // steps, adding z before multiplying by 4/3.
    const std::int64_t plane = ((static_cast<std::int64_t>(particle.y) * 3) >> 2) - particle.z;
    if (plane < current.top || plane > current.bottom) {
        const std::int64_t mirrored = current.bottom - (plane - previous.top) + particle.z;
        particle.y = static_cast<std::int32_t>((mirrored * 4) / 3);
    }
}

}  // namespace weather_particles

using weather_particles::ParticleCount;

WeatherStepContext WeatherStepContext::FromWorld() {
    WeatherStepContext context;
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    // Without an area the defaults go back, and their areaHasWeather of false makes Step return at
    // once.
    if (area == nullptr) {
        return context;
    }
    constexpr std::uint16_t AreaWeatherBit = 0x04;
    context.areaHasWeather = (area->header.areaTypeFlags & AreaWeatherBit) != 0;
    const AreaView& view = area->GetView();
    const platform::Point at = view.GetViewPoint();
    context.view = {at.x, at.y, at.x + view.GetViewportWidth(), at.y + view.GetViewportHeight()};
    context.moving = world->clock.running != 0 && world->soloMode == 0;
    return context;
}

template <class ParticleType>
void WeatherParticleSystem<ParticleType>::Start(const platform::Point* viewPosition,
                                                const platform::Rect* viewport) {
    if (viewPosition == nullptr || viewport == nullptr) {
        return;
    }
    const std::int64_t width = static_cast<std::int64_t>(viewport->right) - viewport->left;
    const std::int64_t height = static_cast<std::int64_t>(viewport->bottom) - viewport->top;
    const platform::Point at = *viewPosition;
    // Clear also sets activeCount to 0, so the count has to be set again after a start before
    // anything is drawn.
    Clear();
    rect = {at.x, at.y, static_cast<std::int32_t>(at.x + width), static_cast<std::int32_t>(at.y + height)};
    std::unique_ptr<ParticleType[]> made(new (std::nothrow) ParticleType[ParticleCount]);
    if (made == nullptr) {
        return;
    }
    const std::int32_t across = weather_particles::AtLeastOne(width);
    const std::int32_t deep = weather_particles::AtLeastOne(height * 4 / 3);
    for (std::int32_t i = 0; i < ParticleCount; ++i) {
        const std::int32_t r1 = Random();
        const std::int32_t r2 = Random();
        const std::int32_t r3 = Random();
        const std::int32_t height0 = r1 % weather_particles::StartHeights;
        ParticleType& particle = made[static_cast<std::size_t>(i)];
        particle.x = weather_particles::Fixed(static_cast<std::int64_t>(at.x) + r3 % across);
        // height0 is added to y as well as z, so the particle hangs over its own ground point.
        // With the view's top at 300, height0 = 40 and r2 % deep = 320, y is 400 + 40 + 320 = 760,
        // shown at row 570 - 40 = 530.
        particle.y = weather_particles::Fixed(static_cast<std::int64_t>(at.y) * 4 / 3 + height0 + r2 % deep);
        particle.z = weather_particles::Fixed(height0);
    }
    // The array is filled before the lock is taken, so the drawing thread waits only for the
    // pointer to change hands.
    const platform::ScopedLock guard(lock, -1);
    particles = std::move(made);
}

template <class ParticleType>
void WeatherParticleSystem<ParticleType>::Step(const WeatherStepContext& context) {
    if (!context.areaHasWeather) {
        return;
    }
    const platform::Rect& now = context.view;
    const platform::Rect previous = weather_particles::ToFixed(rect);
    const platform::Rect current = weather_particles::ToFixed(now);
    const platform::Rect returnArea{now.left, static_cast<std::int32_t>(std::int64_t{now.top} * 4 / 3),
                                    now.right, static_cast<std::int32_t>(std::int64_t{now.bottom} * 4 / 3)};
    {
        const platform::ScopedLock guard(lock, -1);
        if (particles == nullptr) {
            return;
        }
        // Particles beyond activeCount move too, so those that a rising count brings into view are
        // already spread out and falling.
        for (std::int32_t i = 0; i < ParticleCount; ++i) {
            ParticleType& particle = particles[static_cast<std::size_t>(i)];
            if (particle.Update(previous, current, context.moving) == Particle::EndCode) {
                Respawn(particle, returnArea);
            }
        }
    }
    // Stored only after the particles were carried: storing it earlier would make previous equal
    // current, and CarryWithView would do nothing.
    rect = now;
}

template <class ParticleType>
void WeatherParticleSystem<ParticleType>::Respawn(ParticleType& particle, const platform::Rect& area) {
    if (!ParticleType::KeepsVelocityOnReturn) {
        particle.vx = particle.vy = particle.vz = 0;
    }
    const std::int32_t r1 = Random();
    const std::int32_t r2 = Random();
    const std::int64_t deep = weather_particles::AtLeastOne(std::int64_t{area.bottom} - area.top);
    const std::int64_t across = weather_particles::AtLeastOne(std::int64_t{area.right} - area.left);
    // Takes no lock itself; Step calls it with the lock held. With area.top = 400 and r1 % deep =
    // 40, y is 540, and at height 100 the particle shows at row 405 - 100 = 305, for a view whose
    // top is 300.
    particle.y = weather_particles::Fixed(area.top + r1 % deep + weather_particles::ReturnHeight);
    particle.x = weather_particles::Fixed(area.left + r2 % across);
    particle.z = weather_particles::Fixed(weather_particles::ReturnHeight);
}

template <class ParticleType>
int WeatherParticleSystem<ParticleType>::Draw(VideoSurface* surface, std::int32_t /*unused*/,
                                              const platform::Rect* clip, Colour colour,
                                              const platform::Rect& viewport) {
    if (surface == nullptr || clip == nullptr) {
        return 0;
    }
    const Colour drawColour = ParticleType::DrawColour(colour);
    const platform::ScopedLock guard(lock, -1);
    if (particles == nullptr) {
        return 0;
    }
    // The viewport's right and bottom edges are inside it.
    const platform::Rect locked{viewport.left, viewport.top, viewport.right + 1, viewport.bottom + 1};
    if (surface->Lock(&locked) == 0) {
        return 0;
    }
    const std::int32_t shown = std::min<std::int32_t>(activeCount.load(), ParticleCount);
    for (std::int32_t i = 0; i < shown; ++i) {
        ParticleType& particle = particles[static_cast<std::size_t>(i)];
        particle.colour = drawColour;
        particle.Draw(*surface, *clip, drawColour);
    }
    surface->Unlock();
    return 1;
}

template <class ParticleType>
void WeatherParticleSystem<ParticleType>::Clear() {
    // Declared outside the locked block so that the array is freed after the lock is released.
    std::unique_ptr<ParticleType[]> old;
    {
        const platform::ScopedLock guard(lock, -1);
        old = std::move(particles);
        activeCount.store(0);
    }
}

template <class ParticleType>
bool WeatherParticleSystem<ParticleType>::HoldsParticles() const {
    const platform::ScopedLock guard(lock, -1);
    return particles != nullptr;
}

template <class ParticleType>
void WeatherParticleSystem<ParticleType>::SetActiveCount(std::int64_t count) {
    // Clamped while still 64 bits wide: 70000 becomes 250, where narrowing first would wrap it to
    // 4464.
    activeCount.store(static_cast<std::uint16_t>(std::clamp<std::int64_t>(count, 0, ParticleCount)));
}

template <class ParticleType>
ParticleType* WeatherParticleSystem<ParticleType>::GetParticle(std::int32_t index) const {
    if (particles == nullptr || index < 0 || index >= ParticleCount) {
        return nullptr;
    }
    return &particles[static_cast<std::size_t>(index)];
}

// The member templates are defined in this source file, so a further particle type needs its own
// instantiation here to link.
template class WeatherParticleSystem<RainDrop>;
template class WeatherParticleSystem<SnowFlake>;

// ---- The drops and the flakes.

std::uint8_t RainDrop::Update(const platform::Rect& previous, const platform::Rect& current, bool moving) {
    weather_particles::CarryWithView(*this, previous, current);
    // The drift builds up before the test of moving, so it also grows on steps where the drop
    // stands still.
    if (vx < RainDriftLimit) {
        vx += DriftStep;
    }
    if (!moving) {
        return MovingCode;
    }
    return Particle::Update();
}

void RainDrop::Draw(VideoSurface& surface, const platform::Rect& clip, Colour /*colour*/) {
    (void)surface.DrawParticleOnSurface(*this, clip, DrawStyle, weather_particles::DrawSize);
}

SnowFlake::SnowFlake() {
    savedDrift = (Random() & 1) != 0 ? SnowDriftUnit : -SnowDriftUnit;
    vx = savedDrift;
    vy = vz = 0;
    flags = static_cast<std::uint16_t>(flags | FlagWord);
    gravity = FallRate;
    changeSteps = static_cast<std::uint8_t>(FewestChangeSteps + Random() % ChangeStepsSpread);
    stepCount = 0;
    groundTimer = GroundUpdates;
}

std::uint8_t SnowFlake::Update(const platform::Rect& previous, const platform::Rect& current, bool moving) {
    weather_particles::CarryWithView(*this, previous, current);
    if (!moving) {
        return MovingCode;
    }
    const std::uint8_t answer = Particle::Update();
    if (answer == MovingCode) {
        // The flake sways: each run of changeSteps moving updates ends by stopping a drifting
        // flake or sending a stopped one the opposite way, so vx goes D, 0, -D, 0, D. The stop
        // saves the drift because vx itself is lost.
        if (++stepCount == changeSteps) {
            stepCount = 0;
            if (vx != 0) {
                savedDrift = vx;
                vx = 0;
            } else {
                vx = -savedDrift;
            }
            vy = vz = 0;
        }
        return answer;
    }
    // On the ground: it lies there a while before it is thrown in again.
    if (--groundTimer <= 0) {
        groundTimer = GroundUpdates;
        return EndCode;
    }
    return MovingCode;
}

void SnowFlake::Draw(VideoSurface& surface, const platform::Rect& clip, Colour /*colour*/) {
    (void)surface.DrawParticleOnSurface(*this, clip, DrawStyle, weather_particles::DrawSize);
}

Colour SnowFlake::DrawColour(Colour colour) {
    Colour scaled = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is scaled on its own and stays within its byte: 255 x 255 >> 8 is 254, and
        // 255 x 128 >> 8 is 127. The top byte of the result stays 0.
        const Colour channel = (((SnowTintColour >> shift) & 0xFF) * ((colour >> shift) & 0xFF)) >> 8;
        scaled |= channel << shift;
    }
    return scaled;
}

}  // namespace wf
