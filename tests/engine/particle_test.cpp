// The engine particle: its motion, landing and finishing, and how it is drawn.

#include "engine/particle.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/particle_draw.h"
#include "engine/video_surface.h"
#include "pixel_art.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;

// One pixel in the fixed-point units of positions and speeds.
constexpr std::int32_t Px = 1 << Particle::PositionShift;

TEST(Particle, StartsWithTheEngineDefaults) {
    const Particle particle;
    EXPECT_EQ(particle.x, 0);
    EXPECT_EQ(particle.vz, 0);
    EXPECT_EQ(particle.rate, 1);
    EXPECT_EQ(particle.startTick, 0);
    EXPECT_EQ(particle.colour, 0xFFFFFFu);
    EXPECT_EQ(particle.param, 0);
    EXPECT_EQ(particle.noBounce, 0);
    EXPECT_EQ(particle.gravity, Particle::DefaultGravity);
    EXPECT_EQ(particle.flags, 0);

    // The arguments are position, speed, colour, param, start tick and flags, in that order. The
    // rate is not among them and stays 1, while the gravity differs from the default particle's.
    const Particle glow(1, 2, 3, 4, 5, 6, 0x246D, 0, 50, Particle::FlagWord);
    EXPECT_EQ(glow.x, 1);
    EXPECT_EQ(glow.y, 2);
    EXPECT_EQ(glow.z, 3);
    EXPECT_EQ(glow.vx, 4);
    EXPECT_EQ(glow.vy, 5);
    EXPECT_EQ(glow.vz, 6);
    EXPECT_EQ(glow.colour, 0x246Du);
    EXPECT_EQ(glow.startTick, 50);
    EXPECT_EQ(glow.flags, Particle::FlagWord);
    EXPECT_EQ(glow.rate, 1);
    EXPECT_EQ(glow.gravity, Particle::GlowGravity);
}

TEST(Particle, CloneCopiesEveryMember) {
    // The param (7) comes before the start tick (8). The three members set below are not
    // constructor arguments, so they are given values that a fresh particle does not have; a
    // member left out by Clone would show.
    Particle source(10, 20, 30, 40, 50, 60, 0x123456, 7, 8, 9);
    source.rate = 5;
    source.noBounce = 1;
    source.gravity = 33;
    Particle copy;
    // Clone answers the particle it was called on, not the source.
    EXPECT_EQ(&copy.Clone(source), &copy);
    EXPECT_EQ(std::make_tuple(copy.x, copy.y, copy.z, copy.vx, copy.vy, copy.vz, copy.rate, copy.startTick,
                              copy.colour, copy.param, copy.noBounce, copy.gravity, copy.flags),
              std::make_tuple(10, 20, 30, 40, 50, 60, std::int16_t{5}, std::int16_t{8}, 0x123456u, 7,
                              std::uint8_t{1}, 33, std::uint16_t{9}));
}

// Each update first takes gravity from the vertical speed and then adds the new speed to the
// height: 1000 - 600 = 400, and 3000 + 400 = 3400. The fifth update would reach 1000 - 2000 =
// -1000, so the particle lands and its height is set to 0.
TEST(Particle, FliesFallsLandsLiesAndFinishes) {
    Particle particle;
    particle.x = 100;
    particle.y = 200;
    particle.z = 3000;
    particle.vx = 10;
    particle.vy = -20;
    particle.vz = 1000;
    particle.gravity = 600;
    // The number of updates for which a landed particle goes on lying there: two answer moving,
    // the third answers finished.
    particle.param = 2;
    // vz: 400, -200, -800, -1400 ...; z: 3400, 3200, 2400, 1000, then below 0.
    const std::int32_t heights[] = {3400, 3200, 2400, 1000};
    for (const std::int32_t height : heights) {
        EXPECT_EQ(particle.Update(), Particle::MovingCode);
        EXPECT_EQ(particle.z, height);
    }
    EXPECT_EQ(particle.x, 140);
    EXPECT_EQ(particle.y, 120);
    EXPECT_EQ(particle.Update(), Particle::LandedCode);
    EXPECT_EQ(particle.z, 0);
    EXPECT_EQ(particle.vz, 0);
    EXPECT_EQ(particle.vx, 10) << "a landed particle keeps its ground speed for its bounce copy";
    // The landing update still makes its ground step, from 140 to 150.
    EXPECT_EQ(particle.x, 150);
    EXPECT_EQ(particle.Update(), Particle::MovingCode) << "lies on the ground";
    EXPECT_EQ(particle.Update(), Particle::MovingCode);
    EXPECT_EQ(particle.x, 150) << "and does not move";
    EXPECT_EQ(particle.Update(), Particle::FinishedCode);
    EXPECT_EQ(particle.Update(), Particle::FinishedCode);
    EXPECT_EQ(Particle::EndCode, Particle::FinishedCode);
}

TEST(Particle, ABounceCopyRisesFromTheGroundAndComesBack) {
    Particle landed;
    landed.vx = 300;
    ASSERT_TRUE(landed.IsOnGround());
    // Updates a temporary copy, so that landed is unchanged when it is cloned below. With param 0
    // there is no time of lying.
    EXPECT_EQ(Particle{landed}.Update(), Particle::FinishedCode) << "a particle on the ground finishes";
    Particle bounce;
    bounce.Clone(landed);
    // An upward speed is what sets the clone apart from a particle at rest: it starts at height 0
    // as well, yet it flies.
    bounce.vz = Particle::BounceSpeed * 2;
    bounce.rate = 2;
    int updates = 0;
    std::uint8_t answer = Particle::MovingCode;
    // The limit ends the loop if the particle never comes down; the answer would then still be
    // moving and the check below would fail.
    while (answer == Particle::MovingCode && updates < 100) {
        answer = bounce.Update();
        ++updates;
    }
    EXPECT_EQ(answer, Particle::LandedCode);
    EXPECT_GT(updates, 2);
    EXPECT_EQ(bounce.Update(), Particle::FinishedCode);
}

TEST(Particle, RateSlowsTheMotion) {
    Particle fast;
    // High up and without gravity, so that no landing disturbs the comparison.
    fast.z = 100 * Px;
    fast.vx = 1000;
    fast.gravity = 0;
    Particle slow = fast;
    slow.rate = 4;
    fast.Update();
    slow.Update();
    EXPECT_EQ(fast.x, 1000);
    // The step is divided by the rate: 1000 / 4 = 250. With rate 0 the next step is the full 1000,
    // which gives 1250.
    EXPECT_EQ(slow.x, 250);
    slow.rate = 0;
    slow.Update();
    EXPECT_EQ(slow.x, 1250) << "a rate below 1 counts as 1";
}

// With this flag the gravity is a steady speed and does not add up. Five updates sink 5 * 500 =
// 2500, where a falling particle would have sunk 500 + 1000 + 1500 + 2000 + 2500 = 7500.
TEST(Particle, AFlagWordParticleSinksAtItsFallRate) {
    Particle flake;
    flake.flags = Particle::FlagWord;
    flake.gravity = 500;
    flake.z = 100 * Px;
    for (int i = 0; i < 5; ++i) {
        flake.Update();
        EXPECT_EQ(flake.vz, -500);
    }
    EXPECT_EQ(flake.z, 100 * Px - 2500);
}

// Signed overflow is undefined in C++, so the sums have to be made in a way that wraps. One step
// past INT_MAX gives INT_MIN and the other way round. The negative rate must not turn the step
// about.
TEST(Particle, ArithmeticWrapsInsteadOfOverflowing) {
    Particle particle;
    particle.x = INT_MAX;
    particle.vx = 1;
    particle.y = INT_MIN;
    particle.vy = -1;
    particle.z = INT_MAX;
    particle.vz = INT_MAX;
    particle.gravity = INT_MIN;
    particle.rate = SHRT_MIN;
    particle.Update();
    EXPECT_EQ(particle.x, INT_MIN);
    EXPECT_EQ(particle.y, INT_MAX);
    // No result is expected here; the update just has to run from a state that has wrapped
    // already.
    particle.Update();
}

TEST(Particle, ItsPixelIsOnTheScreenPlane) {
    Particle particle;
    particle.x = 5 * Px + 1000;
    particle.y = 12 * Px;  // the area distance of pixel row 9
    particle.z = 2 * Px;
    EXPECT_EQ(particle.GetPixelX(), 5);
    // An area distance of 12 is row 12 * 3 / 4 = 9, and a height of 2 pixels lifts it to row 7.
    EXPECT_EQ(particle.GetPixelY(), 7);
    particle.x = -1;
    // Rounds down and not towards zero, or a particle just left of the edge would show up in
    // column 0.
    EXPECT_EQ(particle.GetPixelX(), -1);
    particle.x = INT_MIN;
    particle.y = INT_MAX;
    particle.z = INT_MIN;
    EXPECT_EQ(particle.GetPixelX(), INT_MIN >> Particle::PositionShift);
    EXPECT_GT(particle.GetPixelY(), 0);
}

// Undoes the 3 / 4 scale of the rows in whole numbers: row 3 gives the distance 4 and comes back
// as 3. Row 4 would give 5, which comes back as 3 as well, hence the multiples of 3.
Particle At(std::int32_t pixelX, std::int32_t pixelY, Colour colour = test::White) {
    Particle particle;
    particle.x = pixelX * Px;
    particle.y = pixelY * 4 / 3 * Px;  // rows that are multiples of 3 come out exact
    particle.colour = colour;
    return particle;
}

// Every picture starts from a blank surface, so two results can be compared whole.
std::vector<std::string> DrawnArt(const Particle& particle, std::uint16_t style, std::int32_t size) {
    auto surface = BlankSurface(7, 7);
    EXPECT_EQ(surface->DrawParticleOnSurface(particle, Rect{0, 0, 7, 7}, style, size), 1);
    return Art(*surface);
}

// Odd sizes are centred on the particle's pixel, while even ones reach one pixel further right and
// down. Sizes outside 1 to 5 are brought to the nearer end: 0 draws like 1 and 9 like 5.
TEST(ParticleDraw, DotsGrowWithTheSize) {
    const Particle particle = At(3, 3);
    struct Case {
        std::int32_t size;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {".......", ".......", ".......", "...W...", ".......", ".......", "......."}},
        {2, {".......", ".......", ".......", "...WW..", "...WW..", ".......", "......."}},
        {3, {".......", ".......", "...W...", "..WWW..", "...W...", ".......", "......."}},
        {4, {".......", ".......", "...WW..", "..WWWW.", "..WWWW.", "...WW..", "......."}},
        {5, {".......", "..WWW..", ".WWWWW.", ".WWWWW.", ".WWWWW.", "..WWW..", "......."}},
        {0, {".......", ".......", ".......", "...W...", ".......", ".......", "......."}},
        {9, {".......", "..WWW..", ".WWWWW.", ".WWWWW.", ".WWWWW.", "..WWW..", "......."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawnArt(particle, Particle::StyleFast, c.size), c.expected) << c.size;
    }
}

// In the dot of size 5 the centre and the pixel beside it keep the full colour, and the pixels
// further out, the diagonal ones included, are darkened.
TEST(ParticleDraw, ScatterDotsHaveAHalfBrightRim) {
    auto surface = BlankSurface(7, 7);
    surface->DrawParticleOnSurface(At(3, 3), Rect{0, 0, 7, 7}, Particle::StyleScatter, 5);
    const Pixel rim = DarkenPixel(ToPixel(test::White));
    EXPECT_EQ(surface->GetPixel(3, 3), ToPixel(test::White));
    EXPECT_EQ(surface->GetPixel(2, 3), ToPixel(test::White));
    EXPECT_EQ(surface->GetPixel(3, 1), rim);
    EXPECT_EQ(surface->GetPixel(1, 3), rim);
    EXPECT_EQ(surface->GetPixel(2, 2), rim);
    EXPECT_EQ(DrawnArt(At(3, 3), Particle::StyleScatter, 2), DrawnArt(At(3, 3), Particle::StyleFast, 2))
        << "small dots have no rim";
}

TEST(ParticleDraw, TheDefaultStyleStreaksBackAlongTheLastStep) {
    Particle particle = At(5, 3);
    // One step back the particle was at column 5 - 3 = 2, so the streak covers columns 2 to 5.
    particle.vx = 3 * Px;
    EXPECT_EQ(DrawnArt(particle, Particle::StyleDefault, 1), (std::vector<std::string>{
                                                                 ".......",
                                                                 ".......",
                                                                 ".......",
                                                                 "..WWWW.",
                                                                 ".......",
                                                                 ".......",
                                                                 ".......",
                                                             }));
    Particle falling = At(2, 6);
    falling.z = 0;
    falling.vz = -3 * Px;  // it was 3 pixels higher one step ago
    // Row 6 is where it is now, and row 6 - 3 = 3 is where it was. Height counts upwards and rows
    // count downwards.
    EXPECT_EQ(DrawnArt(falling, Particle::StyleDefault, 1)[3], "..W....");
    EXPECT_EQ(DrawnArt(falling, Particle::StyleDefault, 1)[6], "..W....");
    EXPECT_EQ(DrawnArt(At(3, 3), Particle::StyleDefault, 3), DrawnArt(At(3, 3), Particle::StyleFast, 3))
        << "a still particle is a plain dot";
}

TEST(ParticleDraw, StaysInsideTheAreaAndTheLockedRectangle) {
    auto surface = BlankSurface(8, 6);
    // Right and bottom are exclusive, so the lock is 5 columns by 4 rows, and its corner (2, 1) is
    // where the area's corner is drawn.
    const Rect lock{2, 1, 7, 5};
    ASSERT_EQ(surface->Lock(&lock), 1);
    // Area pixel (101, 201) is frame (1, 1), surface (3, 2); the area is
    // 4 x 4, one column less than the lock.
    Particle particle = At(101, 201, test::Red);
    particle.y = 201 * 4 * Px / 3 + 2;  // the pixel row 201 exactly
    // The dot of size 5 around (3, 2) would cover columns 1 to 5 and rows 0 to 4. Column 1 and row
    // 0 fall outside the lock and are cut. The last row is shorter because the dot has no corners.
    surface->DrawParticleOnSurface(particle, Rect{100, 200, 104, 204}, Particle::StyleFast, 5);
    surface->Unlock();
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 "........",
                                 "..RRRR..",
                                 "..RRRR..",
                                 "..RRRR..",
                                 "..RRR...",
                                 "........",
                             }));
}

// Tries all 125 combinations of five values in every style. The answer is 1 even when the particle
// lies far from the surface.
TEST(ParticleDraw, HostilePositionsDrawNothingOutside) {
    const std::int32_t values[] = {INT_MIN, -3 * Px, 0, 2 * Px, INT_MAX};
    for (const std::int32_t x : values) {
        for (const std::int32_t y : values) {
            for (const std::int32_t z : values) {
                Particle particle;
                particle.x = x;
                particle.y = y;
                particle.z = z;
                // INT_MIN has no positive counterpart in the type, so negating it would overflow.
                particle.vx = x == INT_MIN ? INT_MAX : -x;
                particle.vy = INT_MAX;
                particle.vz = INT_MIN;
                for (const std::uint16_t style :
                     {Particle::StyleDefault, Particle::StyleFast, Particle::StyleScatter}) {
                    auto surface = BlankSurface(4, 4);
                    // The width of this rectangle does not fit in 32 bits, which puts the clipping
                    // sums to the test. The small area that follows leaves most positions outside
                    // it.
                    EXPECT_EQ(surface->DrawParticleOnSurface(
                                  particle, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, style, 5),
                              1);
                    EXPECT_EQ(surface->DrawParticleOnSurface(particle, Rect{0, 0, 2, 2}, style, 5), 1);
                }
            }
        }
    }
}

}  // namespace
}  // namespace wf
