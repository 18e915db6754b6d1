#pragma once
// What the rain and the snow share: a fixed array of ParticleCount engine
// particles spread over the view, all moved on every world tick, carried to
// the other side of the view when the view scrolls and thrown in again above
// the view when they end. Only the first `activeCount` are drawn, so a
// shower thickens and thins without particles being made or destroyed.
//
// Particle positions are fixed point (Particle::PositionShift): x is the
// world x, y an area distance (the world y x 4 / 3) and z the height.
//
// Threads: Start, Update and Clear run on the game thread, Draw on the
// drawing thread. `lock` guards the array and the particles in it: Start,
// Update, Draw and Clear hold it while they touch them, so the drawing never
// sees a half-moved or freed array. Lock order: the area's object-list lock,
// the view's lock, this lock, the surface lock.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/particle.h"
#include "engine/pixel.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

namespace weather_particles {

inline constexpr std::int32_t ParticleCount = 250;
// Particles start at heights 0 to StartHeights - 1 and come back at
// ReturnHeight (pixels).
inline constexpr std::int32_t StartHeights = 100;
inline constexpr std::int32_t ReturnHeight = 100;
inline constexpr std::int32_t DrawSize = 5;

// The rectangle with each coordinate shifted into fixed point.
platform::Rect ToFixed(const platform::Rect& rect);

// The first step of every particle update: a particle that the view has left
// behind (previous rectangle P, current rectangle C, both fixed point) is
// placed at the same distance inside the opposite side. Nothing when P = C.
void CarryWithView(Particle& particle, const platform::Rect& previous, const platform::Rect& current);

}  // namespace weather_particles

// What one update of a system reads of the world.
struct WeatherStepContext {
    // The current area's flags have its weather bit.
    bool areaHasWeather = false;
    // The current area's view in world pixels: (viewX, viewY, viewX + the
    // viewport's width, viewY + its height).
    platform::Rect view{};
    // The game clock runs and no time stop is on: the particles move.
    bool moving = false;

    // The context of the current area of the application's world (nothing
    // moves without one).
    static WeatherStepContext FromWorld();
};

template <class ParticleType>
class WeatherParticleSystem {
public:
    WeatherParticleSystem() = default;
    WeatherParticleSystem(const platform::Point* viewPosition, const platform::Rect* viewport) {
        Start(viewPosition, viewport);
    }
    ~WeatherParticleSystem() { Clear(); }
    WeatherParticleSystem(const WeatherParticleSystem&) = delete;
    WeatherParticleSystem& operator=(const WeatherParticleSystem&) = delete;

    // Makes and places the particles over the viewport's size at the view
    // position. A system that holds particles is emptied first. When the
    // memory cannot be had the system stays empty. activeCount is not changed.
    void Start(const platform::Point* viewPosition, const platform::Rect* viewport);
    // One world tick with the current area of the world.
    void Update() { Step(WeatherStepContext::FromWorld()); }
    // One world tick with the context given.
    void Step(const WeatherStepContext& context);
    // Draws the first activeCount particles into `clip` (world pixels: the
    // part of the area at the viewport's top-left corner) with the surface
    // locked over the viewport (screen pixels, right and bottom inclusive).
    // 1 when the particles were drawn, 0 when there were none or the surface
    // could not be locked.
    int Draw(VideoSurface* surface, std::int32_t unused, const platform::Rect* clip, Colour colour,
             const platform::Rect& viewport);
    // Empties the system and sets activeCount to 0.
    void Clear();
    // Throws one particle in again at ReturnHeight over the rectangle (x
    // world pixels, y area distances).
    void Respawn(ParticleType& particle, const platform::Rect& area);

    [[nodiscard]] bool HoldsParticles() const;
    // Clamped to 0 .. ParticleCount.
    void SetActiveCount(std::int64_t count);
    [[nodiscard]] std::uint16_t GetActiveCount() const { return activeCount.load(); }
    // The particle at the index, null when empty or out of range (game
    // thread and tests: not locked).
    ParticleType* GetParticle(std::int32_t index) const;

    // The view rectangle (world pixels) of the last update or the start;
    // all -1 before the first start. Game thread.
    platform::Rect rect{-1, -1, -1, -1};

private:
    std::unique_ptr<ParticleType[]> particles;
    std::atomic<std::uint16_t> activeCount{0};
    mutable platform::CriticalSection lock;
};

}  // namespace wf
