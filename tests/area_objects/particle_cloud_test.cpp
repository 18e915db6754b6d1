// Particle clouds: the fans of every wave with their exact velocities, the
// ground fan's waves far apart, the scatter, the bounds by facing, the
// steps that wait for start ticks, landing with its bounce copies, and the
// end of a cloud.
#include "area_objects/particle_cloud.h"

#include <gtest/gtest.h>

#include "area_objects/visual_effect_constants.h"
#include "particle_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

using ParticleCloudTest = ParticleFixture;

// A random value of 16384 makes every "random below n" n / 2.
constexpr std::uint32_t Half = 16384;

TEST_F(ParticleCloudTest, KindZeroFacingSouthThrowsSeventyParticlesInFiveShrinkingWaves) {
    FixedRandom random({Half});
    ParticleCloud cloud(area, 100, 200, 10, 0, 0, 0);
    ASSERT_EQ(cloud.particles.size(), 70u);
    EXPECT_EQ(cloud.style, Particle::StyleFast);
    EXPECT_EQ(cloud.flag, 0);
    // Wave 1: side A, the row of 20 from -1000 to 900, side B; all vy 1500 x 3 >> 2.
    EXPECT_EQ(cloud.particles[0].vx, 1500);
    EXPECT_EQ(cloud.particles[0].vy, 1125);
    for (int i = 0; i < 20; ++i) {
        const Particle& particle = cloud.particles[static_cast<std::size_t>(1 + i)];
        EXPECT_EQ(particle.vx, -1000 + 100 * i) << i;
        EXPECT_EQ(particle.vy, 1125) << i;
        EXPECT_EQ(particle.vz, 4000) << i;  // half of 8000
        EXPECT_EQ(particle.startTick, 0);
    }
    EXPECT_EQ(cloud.particles[21].vx, -1500);
    EXPECT_EQ(cloud.particles[21].vy, 1125);
    // Wave 2: rows of 16 starting at -800 in steps of 80 with vy 1200 x 3 >> 2,
    // vz below 6400, at start tick 1.
    EXPECT_EQ(cloud.particles[23].vx, -800);
    EXPECT_EQ(cloud.particles[23].vy, 900);
    EXPECT_EQ(cloud.particles[24].vx, -720);
    EXPECT_EQ(cloud.particles[23].vz, 3200);
    EXPECT_EQ(cloud.particles[23].startTick, 1);
    // The waves' sizes 22, 18, 14, 10, 6 end at start tick 4.
    EXPECT_EQ(cloud.particles[69].startTick, 4);
    EXPECT_EQ(cloud.particles[63].startTick, 3);
    EXPECT_EQ(cloud.particles[64].startTick, 4);
    for (const Particle& particle : cloud.particles) {
        EXPECT_EQ(particle.x, 100 << PositionShift);
        EXPECT_EQ(particle.y, (200 << PositionShift) * 4 / 3);
        EXPECT_EQ(particle.z, 10 << PositionShift);
        EXPECT_EQ(particle.param, 15);
        EXPECT_EQ(particle.colour, ParticleCloudColours[1]);
    }
}

TEST_F(ParticleCloudTest, KindTwoFacingWestThrowsRowsOnOneSideOfTheDirection) {
    FixedRandom random({0});
    ParticleCloud cloud(area, 300, 300, 0, 4, 2, 0);
    ASSERT_EQ(cloud.particles.size(), 15u);  // 5 + 4 + 3 + 2 + 1
    const std::int32_t wanted[5] = {-1000, -900, -800, -700, -600};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cloud.particles[static_cast<std::size_t>(i)].vx, -1500);
        EXPECT_EQ(cloud.particles[static_cast<std::size_t>(i)].vy, (wanted[i] * 3) >> 2);
        EXPECT_EQ(cloud.particles[static_cast<std::size_t>(i)].colour, ParticleCloudColours[0]);
    }
    EXPECT_EQ(cloud.particles[5].startTick, 1);
}

TEST_F(ParticleCloudTest, TheGroundFanThrowsSixWavesFortyTicksApart) {
    FixedRandom random({Half});
    ParticleCloud cloud(area, 100, 120, 30, 0, 6, 0);
    ASSERT_EQ(cloud.particles.size(), 21u);
    const std::size_t waveStarts[6] = {0, 6, 11, 15, 18, 20};
    for (std::size_t wave = 0; wave < 6; ++wave) {
        EXPECT_EQ(cloud.particles[waveStarts[wave]].startTick, 40 * static_cast<std::int32_t>(wave)) << wave;
    }
    // The row starts at (-1000, 750), each value jittered by 250 - 500.
    const Particle& first = cloud.particles[0];
    EXPECT_EQ(first.vx, -1000 + 250 - 500);
    EXPECT_EQ(first.vy, ((750 + 250 - 500) * 3) >> 2);
    EXPECT_EQ(first.vz, 4000 + 250 - 500);
    EXPECT_EQ(first.z, 0);  // from the ground, whatever the point's height
    EXPECT_EQ(cloud.particles[1].vx, -900 + 250 - 500);
    EXPECT_EQ(cloud.style, Particle::StyleDefault);
    EXPECT_EQ(cloud.flag, 1);

    // Nothing of the later waves moves before the cloud's tick reaches their start.
    const std::int32_t startX = cloud.particles[6].x;
    for (int step = 0; step < 39; ++step) {
        static_cast<void>(cloud.Update());
    }
    for (const Particle& particle : cloud.particles) {
        if (particle.startTick >= 40) {
            EXPECT_EQ(particle.x, startX) << particle.startTick;
        }
    }
    static_cast<void>(cloud.Update());
    for (const Particle& particle : cloud.particles) {
        if (particle.startTick == 40) {
            EXPECT_NE(particle.x, startX);
        } else if (particle.startTick > 40) {
            EXPECT_EQ(particle.x, startX);
        }
    }
}

TEST_F(ParticleCloudTest, TheScatterThrowsBurstsUntilItsTotalReachesThirty) {
    // Bursts of n = 0 draw px, py, pz, n and the total's step (4 when the value is 0x7000).
    FixedRandom random({0x7000});
    ParticleCloud cloud(area, 100, 100, 0, 0, 7, 50);
    EXPECT_EQ(cloud.style, Particle::StyleScatter);
    ASSERT_FALSE(cloud.particles.empty());
    const std::int64_t fixedHeight = std::int64_t{50} << PositionShift;
    const std::int64_t zLow = (fixedHeight << 1) / 10;
    for (const Particle& particle : cloud.particles) {
        EXPECT_GE(particle.z, zLow);
        EXPECT_EQ(particle.rate, 1);
    }
}

TEST_F(ParticleCloudTest, AScatterThatNeverAddsToItsTotalStillEnds) {
    FixedRandom random({0});
    ParticleCloud cloud(area, 100, 100, 0, 0, 7, 10);
    EXPECT_FALSE(cloud.particles.empty());
}

TEST_F(ParticleCloudTest, BoundsFollowTheFacingAndKeepTheOriginUnraised) {
    struct Case {
        std::int16_t facing;
        std::uint16_t kind;
        platform::Rect bounds;
        platform::Point origin;
    };
    const Case cases[] = {
        {0, 0, {55, 190, 145, 280}, {55, 190}},  {2, 3, {35, 190, 110, 280}, {35, 190}},
        {8, 6, {80, 150, 120, 220}, {80, 150}},  {12, 1, {90, 190, 170, 270}, {90, 190}},
        {15, 6, {90, 160, 165, 245}, {90, 160}},
    };
    for (const Case& c : cases) {
        ParticleCloud cloud(area, 100, 200, 0, c.facing, c.kind, 0);
        EXPECT_EQ(cloud.bounds.left, c.bounds.left) << c.facing;
        EXPECT_EQ(cloud.bounds.top, c.bounds.top) << c.facing;
        EXPECT_EQ(cloud.bounds.right, c.bounds.right) << c.facing;
        EXPECT_EQ(cloud.bounds.bottom, c.bounds.bottom) << c.facing;
        EXPECT_EQ(cloud.originX, c.origin.x) << c.facing;
        EXPECT_EQ(cloud.originY, c.origin.y) << c.facing;
    }
    // Near the left edge the bounds start at 0 while the origin lies beyond it.
    ParticleCloud nearEdge(area, 30, 200, 20, 4, 0, 0);
    EXPECT_EQ(nearEdge.bounds.left, 0);
    EXPECT_EQ(nearEdge.originX, -35);
    EXPECT_EQ(nearEdge.originY, 200 - 20 - 15);
}

TEST_F(ParticleCloudTest, AFacingAboveFifteenIsReportedAndThrowsNothing) {
    ParticleCloud cloud(area, 100, 100, 0, 16, 0, 0);
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_TRUE(cloud.particles.empty());
}

TEST_F(ParticleCloudTest, AnEmptyCloudAnswersFalseAndOnlyCountsItsTick) {
    ParticleCloud cloud(area, 100, 100, 0, 0, 8, 0);  // no such kind: nothing thrown
    EXPECT_FALSE(cloud.Update());
    EXPECT_EQ(cloud.tick, 1);
}

TEST_F(ParticleCloudTest, AParticleWaitingForItsTickHoldsBackEveryLaterOne) {
    FixedRandom random({Half});
    ParticleCloud cloud(area, 100, 100, 0, 0, 1, 0);
    // The second particle waits; the third could start but stands behind it.
    cloud.particles.resize(3);
    cloud.particles[0].startTick = 0;
    cloud.particles[1].startTick = 5;
    cloud.particles[2].startTick = 0;
    const Particle third = cloud.particles[2];
    const Particle first = cloud.particles[0];
    static_cast<void>(cloud.Update());
    EXPECT_NE(cloud.particles[0].x, first.x);
    EXPECT_EQ(cloud.particles[2].x, third.x);
}

TEST_F(ParticleCloudTest, ALandingParticleLeavesABounceCopyUnlessItMayNotBounce) {
    for (const std::uint8_t noBounce : {std::uint8_t{0}, std::uint8_t{1}}) {
        FixedRandom random({Half});
        ParticleCloud cloud(area, 100, 100, 0, 0, 1, 0);
        cloud.particles.resize(1);
        Particle& particle = cloud.particles[0];
        particle.z = 1;
        particle.vz = 0;
        particle.vy = 400;
        particle.noBounce = noBounce;
        EXPECT_TRUE(cloud.Update());
        if (noBounce != 0) {
            EXPECT_TRUE(cloud.bounceParticles.empty());
            continue;
        }
        ASSERT_EQ(cloud.bounceParticles.size(), 1u);
        const Particle& bounce = cloud.bounceParticles[0];
        EXPECT_EQ(bounce.z, 0);
        EXPECT_EQ(bounce.x, cloud.particles[0].x);
        EXPECT_EQ(bounce.vy, (cloud.particles[0].vy * 3) >> 2);
        EXPECT_EQ(bounce.vz, Particle::BounceSpeed * 3);  // 1 + random below 4 (2)
        EXPECT_EQ(bounce.rate, 2);
        EXPECT_EQ(cloud.particles.size(), 1u);  // the particle itself stays
    }
}

TEST_F(ParticleCloudTest, ACloudEndsWhenEveryParticleHasFinished) {
    FixedRandom random({Half});
    ParticleCloud cloud(area, 100, 100, 0, 0, 3, 0);
    int steps = 0;
    while (cloud.Update() && steps < 20000) {
        ++steps;
    }
    EXPECT_LT(steps, 20000);
    EXPECT_TRUE(cloud.particles.empty());
    EXPECT_TRUE(cloud.bounceParticles.empty());
}

}  // namespace
}  // namespace wf::test
