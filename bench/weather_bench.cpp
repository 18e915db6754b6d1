// The rain and snow of a 1920 x 1080 view: one world tick of the particles
// (argument: how many are active, up to the systems' 250; their motion, the
// carrying along with a scrolling view, the throws back in), and their draw
// into a memory surface of that size. Each draw
// reports the time the surface lock and unlock take by themselves
// (lock_ns) and its ratio against a plain loop that writes the same dots
// straight into the pixels (ratio_to_plain_dots), measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "area/rain_system.h"
#include "area/snow_system.h"
#include "engine/particle_draw.h"
#include "engine/video_surface.h"

namespace {

using wf::platform::Point;
using wf::platform::Rect;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t Width = 1920;
constexpr std::int32_t Height = 1080;
const Rect Viewport{0, 0, Width - 1, Height - 1};
const Point ViewAt{800, 600};

wf::WeatherStepContext Context(std::int64_t step) {
    wf::WeatherStepContext context;
    context.areaHasWeather = true;
    context.moving = true;
    // A slow scroll to the right and down, so some particles are carried.
    const std::int32_t shift = static_cast<std::int32_t>(step % 64);
    context.view = {ViewAt.x + shift, ViewAt.y + shift / 2, ViewAt.x + shift + Width,
                    ViewAt.y + shift / 2 + Height};
    return context;
}

template <class System>
void StepOfAllParticles(benchmark::State& state) {
    System system;
    system.Start(&ViewAt, &Viewport);
    const auto activeCount = static_cast<std::int32_t>(state.range(0));
    system.SetActiveCount(activeCount);
    std::int64_t step = 0;
    for (auto _ : state) {
        system.Step(Context(step++));
        benchmark::ClobberMemory();
    }
    // A step moves every particle, the inactive ones too; only the draw
    // keeps to the active count.
    state.SetItemsProcessed(state.iterations() * wf::weather_particles::ParticleCount);
}

// The same dots as the particle draw, written straight into the pixels.
template <class System>
void PlainDots(System& system, std::int32_t activeCount, wf::VideoSurface& surface, const Rect& shown) {
    wf::Pixel* pixels = surface.GetPixels();
    for (std::int32_t i = 0; i < activeCount; ++i) {
        const auto& particle = *system.GetParticle(i);
        const std::int32_t px = particle.GetPixelX() - shown.left;
        const std::int32_t py = particle.GetPixelY() - shown.top;
        for (std::int32_t dy = -2; dy <= 2; ++dy) {
            for (std::int32_t dx = -2; dx <= 2; ++dx) {
                const std::int32_t x = px + dx;
                const std::int32_t y = py + dy;
                if (wf::IsInParticleDot(wf::weather_particles::DrawSize, dx, dy) && x >= 0 && x < Width &&
                    y >= 0 && y < Height) {
                    pixels[static_cast<std::size_t>(y) * Width + x] = 0x6E6E6E;
                }
            }
        }
    }
}

template <class System>
void DrawOfAllParticles(benchmark::State& state) {
    System system;
    system.Start(&ViewAt, &Viewport);
    const auto activeCount = static_cast<std::int32_t>(state.range(0));
    system.SetActiveCount(activeCount);
    std::unique_ptr<wf::VideoSurface> surface = wf::VideoSurface::Create(Width, Height);
    const Rect shown{ViewAt.x, ViewAt.y, ViewAt.x + Width, ViewAt.y + Height};
    const Rect locked{0, 0, Width, Height};
    double drawSeconds = 0;
    double lockSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(system.Draw(surface.get(), 0, &shown, 0x6E6E6E, Viewport));
        benchmark::ClobberMemory();
        drawSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(surface->Lock(&locked));
        surface->Unlock();
        lockSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        PlainDots(system, activeCount, *surface, shown);
        benchmark::ClobberMemory();
        plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["lock_ns"] = lockSeconds * 1e9 / iterations;
    state.counters["ratio_to_plain_dots"] = plainSeconds > 0 ? drawSeconds / plainSeconds : 0;
    state.SetItemsProcessed(state.iterations() * activeCount);
}

// The active particle counts of every benchmark here.
void ParticleCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("particles")->Arg(50)->Arg(wf::weather_particles::ParticleCount);
}

void BM_RainUpdate(benchmark::State& state) {
    StepOfAllParticles<wf::RainSystem>(state);
}
void BM_SnowUpdate(benchmark::State& state) {
    StepOfAllParticles<wf::SnowSystem>(state);
}
void BM_RainDraw(benchmark::State& state) {
    DrawOfAllParticles<wf::RainSystem>(state);
}
void BM_SnowDraw(benchmark::State& state) {
    DrawOfAllParticles<wf::SnowSystem>(state);
}

BENCHMARK(BM_RainUpdate)->Apply(ParticleCounts);
BENCHMARK(BM_SnowUpdate)->Apply(ParticleCounts);
BENCHMARK(BM_RainDraw)->Apply(ParticleCounts);
BENCHMARK(BM_SnowDraw)->Apply(ParticleCounts);

}  // namespace
