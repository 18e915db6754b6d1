// The rain and snow particle systems: where they place their particles,
// carrying particles along when the view scrolls, the drops' drift, the
// flakes' swing and their time on the ground, throwing ended particles in
// again, and drawing the first activeCount of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "area/area_view.h"
#include "area/rain_system.h"
#include "area/snow_system.h"
#include "area/weather.h"
#include "engine/video_surface.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// Particle positions, heights and speeds are fixed point, so whole units must be multiplied by One
// before they are compared with or stored in a particle.
constexpr std::int32_t One = 1 << Particle::PositionShift;
constexpr std::int32_t Count = weather_particles::ParticleCount;

// The view of the tests: the standard viewport's size at (1000, 300).
constexpr platform::Point ViewAt{1000, 300};
// Has to match ViewAt plus the standard viewport's size: 1000 + 512 = 1512 and 300 + 384 = 684.
// The start test compares the system's rect with it.
const platform::Rect ViewRect{1000, 300, 1512, 684};

// The defaults describe an ordinary update, with weather in the area and the clock running; a test
// switches off only the condition it is about.
WeatherStepContext Context(const platform::Rect& view, bool weather = true, bool moving = true) {
    WeatherStepContext context;
    context.areaHasWeather = weather;
    context.view = view;
    context.moving = moving;
    return context;
}

// The three values repeat, and each particle uses exactly three, so every particle ends up in the
// same place. One draw too many or too few would shift the values for the next particle, which the
// checks on particle 1 and the last one would show.
TEST(WeatherParticles, StartPlacesEveryParticleOverTheViewFromThreeRandomValues) {
    FixedRandom random({150, 1000, 700});
    RainSystem rain;
    rain.Start(&ViewAt, &ViewportStandard);
    EXPECT_EQ(rain.rect, ViewRect);
    EXPECT_EQ(rain.GetActiveCount(), 0);
    for (std::int32_t i : {0, 1, Count - 1}) {
        const RainDrop* drop = rain.GetParticle(i);
        ASSERT_NE(drop, nullptr);
        // The third value gives x: 700 % 512 = 188, so 1188.
        EXPECT_EQ(drop->x, (1000 + 700 % 512) * One);
        // The view's top is stretched by 4/3 to ground units, then the particle's own height and
        // the second value are added: 400 + 50 + 488 = 938.
        EXPECT_EQ(drop->y, (300 * 4 / 3 + 50 + 1000 % 512) * One);
        EXPECT_EQ(drop->z, 50 * One);
        EXPECT_EQ(drop->vx, 0);
        EXPECT_EQ(drop->rate, 1);
    }
    EXPECT_EQ(random.GetDrawnCount(), static_cast<std::size_t>(3 * Count));
    // The index one past the end gives null instead of a particle.
    EXPECT_EQ(rain.GetParticle(Count), nullptr);
}

TEST(WeatherParticles, AParticleTheViewLeftBehindIsCarriedToTheOtherSide) {
    struct CarryCase {
        const char* name;
        platform::Rect previous;
        platform::Rect current;
        std::int32_t x;
        std::int32_t expectedX;
    };
    // The distance to the old edge is kept and mirrored at the opposite new edge. Scrolling right,
    // 1050 was 50 from the old left edge 1000 and lands at 1612 - 50 = 1562; scrolling left, 1450
    // was 62 from the old right edge 1512 and lands at 900 + 62 = 962. In the last case 900 lies
    // outside the view, but without a scroll nothing is carried.
    const CarryCase cases[] = {
        {"scrolled right by 100", {1000, 300, 1512, 684}, {1100, 300, 1612, 684}, 1050, 1562},
        {"scrolled left by 100", {1000, 300, 1512, 684}, {900, 300, 1412, 684}, 1450, 962},
        {"still inside", {1000, 300, 1512, 684}, {1100, 300, 1612, 684}, 1200, 1200},
        {"the view did not move", {1000, 300, 1512, 684}, {1000, 300, 1512, 684}, 900, 900},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Particle particle;
        particle.x = c.x * One;
        // Integer arithmetic makes this 666, which is about 499 in view units after the 3/4
        // scaling. That lies between 300 and 684, so only x can be carried.
        particle.y = 500 * 4 / 3 * One;
        particle.z = 0;
        weather_particles::CarryWithView(particle, weather_particles::ToFixed(c.previous),
                                         weather_particles::ToFixed(c.current));
        EXPECT_EQ(particle.x, c.expectedX * One);
        EXPECT_EQ(particle.y, 500 * 4 / 3 * One);
    }
    // Below the view after a scroll up: as far inside the top.
    Particle below;
    below.x = 1200 * One;
    below.y = 700 * 4 / 3 * One;
    weather_particles::CarryWithView(below, weather_particles::ToFixed({1000, 400, 1512, 784}),
                                     weather_particles::ToFixed({1000, 300, 1512, 684}));
    // Converts ground y back to view units, widening first so that the multiplication by 3 cannot
    // overflow 32 bits. The particle was 84 above the old bottom (784 - 700), so it must be 84
    // below the new top: 300 + 84 = 384, the same as 684 - 300.
    EXPECT_EQ(((static_cast<std::int64_t>(below.y) * 3) >> 2) / One, 684 - (700 - 400));
}

TEST(WeatherParticles, ADropIsPushedSidewaysUpToItsLimitAlsoWhileTheClockStands) {
    RainDrop drop;
    // Well above the ground, so that no update counts as a landing and each returns MovingCode.
    drop.z = 1000 * One;
    const platform::Rect view = weather_particles::ToFixed(ViewRect);
    std::int32_t updates = 0;
    while (drop.vx < RainDrop::RainDriftLimit) {
        // Passing the same rectangle as previous and current view rules out carrying. Otherwise x
        // = 0, far left of the view, could be moved and spoil the checks on x below.
        EXPECT_EQ(drop.Update(view, view, false), Particle::MovingCode);
        ++updates;
    }
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(drop.vx, 11 * RainDrop::DriftStep);
    EXPECT_EQ(drop.x, 0);  // the clock stood: no move
    (void)drop.Update(view, view, true);
    // The twelfth update adds no more drift, since the limit has been reached, but with the clock
    // running it moves the drop by its full speed.
    EXPECT_EQ(drop.vx, 11 * RainDrop::DriftStep);
    EXPECT_EQ(drop.x, 11 * RainDrop::DriftStep);
}

TEST(WeatherParticles, AFlakeDriftsHangsAndDriftsBack) {
    FixedRandom random({1, 0});  // an odd value: drifting right; five steps a change
    // The flake draws its drift and step count while it is constructed, so the fixed random values
    // have to be in place before this line.
    SnowFlake flake;
    ASSERT_EQ(flake.vx, SnowFlake::SnowDriftUnit);
    ASSERT_EQ(flake.changeSteps, 5);
    EXPECT_EQ(flake.gravity, SnowFlake::FallRate);
    EXPECT_NE(flake.flags & Particle::FlagWord, 0);
    flake.z = 1000 * One;
    const platform::Rect view = weather_particles::ToFixed(ViewRect);
    // Each phase lasts changeSteps updates: five to the right, five hanging, five to the left. The
    // sixteenth entry shows that the flake hangs again after drifting left instead of turning
    // straight to the right.
    const std::int32_t expected[] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 0};
    for (std::int32_t drift : expected) {
        const std::int32_t before = flake.x;
        EXPECT_EQ(flake.Update(view, view, true), Particle::MovingCode);
        EXPECT_EQ(flake.x - before, drift * SnowFlake::SnowDriftUnit);
    }
}

TEST(WeatherParticles, ALandedFlakeLiesThirtyUpdatesAndComesBackAtTheTop) {
    FixedRandom random({0});
    SnowFlake flake;
    const platform::Rect view = weather_particles::ToFixed(ViewRect);
    flake.z = 0;
    flake.vz = 0;
    // Runs one update fewer than GroundUpdates, all still MovingCode; the next one, after the
    // loop, is the one that ends the flake.
    for (std::int32_t update = 1; update < SnowFlake::GroundUpdates; ++update) {
        EXPECT_EQ(flake.Update(view, view, true), Particle::MovingCode) << update;
    }
    EXPECT_EQ(flake.Update(view, view, true), Particle::EndCode);
    // The timer is back at its full count when the flake ends, ready for the next landing.
    EXPECT_EQ(flake.groundTimer, SnowFlake::GroundUpdates);

    // In the system the flake is thrown in again at the return height in the
    // same update, keeping its drift; a drop loses its speed.
    SnowSystem snow;
    snow.Start(&ViewAt, &ViewportStandard);
    RainSystem rain;
    rain.Start(&ViewAt, &ViewportStandard);
    for (std::int32_t i = 0; i < Count; ++i) {
        SnowFlake& lying = *snow.GetParticle(i);
        lying.z = lying.vz = 0;
        // One update is left on the ground, so the single Step below ends every flake. The drops
        // need no such setting: one at height 0 ends in its first update.
        lying.groundTimer = 1;
        lying.vx = -SnowFlake::SnowDriftUnit;
        RainDrop& landed = *rain.GetParticle(i);
        landed.z = landed.vz = 0;
        // Any speed other than 0 will do; it makes the later check for 0 prove a reset.
        landed.vx = 700;
    }
    snow.Step(Context(ViewRect));
    rain.Step(Context(ViewRect));
    for (std::int32_t i : {0, Count - 1}) {
        const SnowFlake& back = *snow.GetParticle(i);
        EXPECT_EQ(back.z, weather_particles::ReturnHeight * One);
        EXPECT_EQ(back.vx, -SnowFlake::SnowDriftUnit);
        EXPECT_EQ(back.x, ViewRect.left * One);  // random value 0
        // As at the start, y includes the particle's height: 300 * 4 / 3 = 400 plus ReturnHeight.
        EXPECT_EQ(back.y, (ViewRect.top * 4 / 3 + weather_particles::ReturnHeight) * One);
        const RainDrop& drop = *rain.GetParticle(i);
        EXPECT_EQ(drop.z, weather_particles::ReturnHeight * One);
        EXPECT_EQ(drop.vx, 0);
    }
}

TEST(WeatherParticles, NothingMovesInAnAreaWithoutWeatherAndTheViewIsKeptOtherwise) {
    FixedRandom random({5, 77, 300});
    RainSystem rain;
    rain.Start(&ViewAt, &ViewportStandard);
    // A copy, because GetParticle points into the system and a pointer would show the values after
    // the step.
    const RainDrop before = *rain.GetParticle(3);
    const platform::Rect scrolled{1100, 300, 1612, 684};
    rain.Step(Context(scrolled, false));
    EXPECT_EQ(rain.GetParticle(3)->x, before.x);
    EXPECT_EQ(rain.GetParticle(3)->vx, before.vx);
    // Without weather even the stored view stays old, so the next step with weather still sees the
    // whole scroll from ViewRect.
    EXPECT_EQ(rain.rect, ViewRect);

    rain.Step(Context(scrolled, true, false));
    EXPECT_EQ(rain.rect, scrolled);
    EXPECT_EQ(rain.GetParticle(3)->vx, RainDrop::DriftStep);
    EXPECT_EQ(rain.GetParticle(3)->z, before.z);  // the clock stands: the drop hangs
}

TEST(WeatherParticles, ClearEmptiesAndTheCountStaysWithinTheArray) {
    RainSystem rain;
    rain.SetActiveCount(40);
    rain.Clear();
    EXPECT_EQ(rain.GetActiveCount(), 0);
    EXPECT_FALSE(rain.HoldsParticles());
    // Requests are clamped at both ends: -5 becomes 0 and 400 becomes 250, while 250 itself is
    // kept. The count can be set without any particles being held, as here before Start.
    const std::pair<std::int64_t, std::uint16_t> counts[] = {
        {-5, 0}, {0, 0}, {120, 120}, {250, 250}, {400, 250}};
    for (const auto& [asked, kept] : counts) {
        rain.SetActiveCount(asked);
        EXPECT_EQ(rain.GetActiveCount(), kept);
    }
    rain.Start(&ViewAt, &ViewportStandard);
    EXPECT_TRUE(rain.HoldsParticles());
    rain.Clear();
    EXPECT_FALSE(rain.HoldsParticles());
    EXPECT_EQ(rain.GetParticle(0), nullptr);
    rain.Step(Context(ViewRect));  // an empty system does nothing
}

// Pixels of the surface that are not black.
std::int32_t LitPixels(const VideoSurface& surface) {
    std::int32_t lit = 0;
    for (std::int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < surface.GetWidth(); ++x) {
            lit += surface.GetPixel(x, y) != 0 ? 1 : 0;
        }
    }
    return lit;
}

TEST(WeatherParticles, OnlyTheFirstActiveCountParticlesAreDrawnInsideTheViewport) {
    FixedRandom random({150, 1000, 700, 40, 200, 3000});
    std::unique_ptr<VideoSurface> frame = VideoSurface::Create(640, 480);
    ASSERT_NE(frame, nullptr);
    SnowSystem snow;
    snow.Start(&ViewAt, &ViewportStandard);
    const platform::Rect shown = ViewRect;
    // A result of 1 means the system could draw, not that it lit a pixel: with an active count of
    // 0 it still returns 1. The failures at the end of the test return 0.
    EXPECT_EQ(snow.Draw(frame.get(), 0, &shown, 0xFFFFFF, ViewportStandard), 1);
    EXPECT_EQ(LitPixels(*frame), 0);  // activeCount 0

    snow.SetActiveCount(Count);
    EXPECT_EQ(snow.Draw(frame.get(), 0, &shown, 0xFFFFFF, ViewportStandard), 1);
    EXPECT_GT(LitPixels(*frame), 0);
    // Drawing must leave the surface unlocked for whoever uses it next.
    EXPECT_FALSE(frame->IsLocked());
    for (std::int32_t y = 0; y < frame->GetHeight(); ++y) {
        for (std::int32_t x = 0; x < frame->GetWidth(); ++x) {
            if (frame->GetPixel(x, y) != 0) {
                // The viewport is in frame coordinates, unlike the shown rectangle, and its right
                // and bottom edges count as inside.
                EXPECT_TRUE(x >= ViewportStandard.left && x <= ViewportStandard.right &&
                            y >= ViewportStandard.top && y <= ViewportStandard.bottom)
                    << x << ", " << y;
            }
        }
    }
    // The snow's colour is scaled by its tint colour.
    EXPECT_EQ(snow.GetParticle(0)->colour, SnowFlake::DrawColour(0xFFFFFF));
    // Half grey gives 127, 120 and 115 for the three bytes, not equal values, so the snow's own
    // colour is not a pure white.
    EXPECT_EQ(SnowFlake::DrawColour(0x808080), 0x7F7873u);

    std::unique_ptr<VideoSurface> lost = VideoSurface::Create(640, 480);
    lost->SimulateLost();
    EXPECT_EQ(snow.Draw(lost.get(), 0, &shown, 0xFFFFFF, ViewportStandard), 0);
    EXPECT_EQ(snow.Draw(nullptr, 0, &shown, 0xFFFFFF, ViewportStandard), 0);
    snow.Clear();
    // The frame is valid here; the 0 comes from the system holding no particles after Clear.
    EXPECT_EQ(snow.Draw(frame.get(), 0, &shown, 0xFFFFFF, ViewportStandard), 0);
}

TEST(WeatherParticles, TheViewDrawsTheRainOfItsWeatherInItsRainColour) {
    FixedRandom random({150, 1000, 700, 40, 200, 3000});
    AreaView view(5120, 3840);
    Weather weather;
    view.SetWeather(&weather);
    // The view's origin has to match the point the rain is started at, or the drops would lie
    // outside what the view draws.
    view.drawOriginX = ViewAt.x;
    view.drawOriginY = ViewAt.y;
    weather.rain.Start(&ViewAt, &ViewportStandard);
    weather.rain.SetActiveCount(Count);
    std::unique_ptr<VideoSurface> frame = VideoSurface::Create(640, 480);
    EXPECT_EQ(view.DrawWeather(frame.get(), 0, nullptr), 1);
    EXPECT_EQ(LitPixels(*frame), 0);  // the view shows no rain yet

    // Only the view's state changes here. The drops and the active count set earlier stay in the
    // Weather object, and the same frame now gets lit pixels.
    view.SetWeatherState(0xB4B4B4, Weather::Rain, 8, 0);
    EXPECT_EQ(view.DrawWeather(frame.get(), 0, nullptr), 1);
    EXPECT_GT(LitPixels(*frame), 0);
    bool rainColourSeen = false;
    for (std::int32_t y = 0; y < frame->GetHeight(); ++y) {
        for (std::int32_t x = 0; x < frame->GetWidth(); ++x) {
            // Pixels are read in the surface's native format, so the colour is converted before
            // comparing. One match is enough, as other lit pixels may differ.
            rainColourSeen = rainColourSeen ||
                             frame->GetPixel(x, y) == VideoSurface::ToNative(AreaView::DefaultRainColour);
        }
    }
    EXPECT_TRUE(rainColourSeen);
    EXPECT_EQ(view.DrawWeather(nullptr, 0, nullptr), 0);
}

}  // namespace
}  // namespace wf::test
