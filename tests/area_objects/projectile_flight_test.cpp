// The flight of an animated projectile: what its launch places and where,
// the steering step, arrival, the timeout, following a target, drift, the
// exclusive update and the periodic visual effects.
#include <gtest/gtest.h>

#include "area_objects/coloured_glow.h"
#include "projectile_fixture.h"

namespace wf::test {
namespace {

// Follows an animated projectile from launch to arrival, fizzle or timeout. A test launches one
// between creatures or at a point, keeps its id and steps it, then checks position, counters and
// recorded deliveries; the steering and drift tests call SteerTo on a local projectile that no
// area or table knows. Objects made along the way, such as glows and visual effects, are found by
// noting the next serial before a step and walking the serials used since.
class ProjectileFlightTest : public ProjectileFixture {
protected:
    // A launched animated projectile (speed given) from the source; its id,
    // or NoneObjectId when the launch placed nothing.
    std::int32_t Launch(std::int32_t sourceId, std::int32_t targetId, platform::Point point,
                        std::int16_t speed, bool timed = false) {
        auto projectile = std::make_unique<AnimatedProjectile>(ResourceName("ARROW"));
        projectile->speed = speed;
        projectile->timedFlight = timed;
        projectile->AddEffect(MakeEffect(10));
        const std::int16_t serial = world.objectTable.GetNextSerial();
        // Ownership passes to the launch, which destroys the projectile when it fails, so raw may
        // be read only after a successful launch.
        AnimatedProjectile* raw = projectile.get();
        if (!LaunchProjectile(std::move(projectile), area, sourceId, targetId, point.x, point.y, 0, 0)) {
            return NoneObjectId;
        }
        EXPECT_EQ(world.objectTable.FindIdBySerial(serial), raw->id);
        area->UpdateObjectLists();
        return raw->id;
    }
    AnimatedProjectile* Get(std::int32_t projectileId) { return Find<AnimatedProjectile>(projectileId); }

    // The names of the visual effects created since the serial.
    std::vector<std::string> EffectsSince(std::int16_t serial) {
        std::vector<std::string> names;
        // Serials are handed out in order, so this range covers what was registered since. A
        // serial that leads to no compound effect, such as that of a glow, is passed over; the
        // names come from the compound's children.
        for (std::int16_t next = serial; next < world.objectTable.GetNextSerial(); ++next) {
            auto* compound = Find<CompoundEffect>(world.objectTable.FindIdBySerial(next));
            if (compound == nullptr) {
                continue;
            }
            for (std::int32_t childId : compound->children) {
                if (auto* child = Find<AnimationEffect>(childId)) {
                    names.push_back(child->animationName.ToString());
                }
            }
        }
        return names;
    }
};

TEST_F(ProjectileFlightTest, LaunchPlacesItAtTheLaunchPointAimedAtThePoint) {
    Creature* source = NewAnimatedCreature({100, 120}, 12, 3, 2);  // east: launch point (106, 121)
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {400, 121}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    AnimatedProjectile* projectile = Get(projectileId);
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->position, (platform::Point{106, 121}));
    EXPECT_EQ(projectile->area, area);
    EXPECT_EQ(projectile->GetListPosition().IsNone(), false);
    EXPECT_EQ(projectile->targetPoint, (platform::Point{400, 121}));
    EXPECT_EQ(projectile->direction, 12);
    // The fixed-point y is stretched by 4/3 against the screen y. Shifting before the multiply and
    // divide keeps the fraction: 121 * 4 / 3 alone would cut 161.33 down to 161.
    EXPECT_EQ(projectile->fixedPosition,
              (platform::Point{106 << PositionShift, (121 << PositionShift) * 4 / 3}));
    EXPECT_EQ(projectile->flightDistanceSquared, 1);  // no creature target
    EXPECT_EQ(projectile->sourceId, source->id);
}

TEST_F(ProjectileFlightTest, CloseRangeStartsAtTheSource) {
    Creature* source = NewAnimatedCreature({100, 120}, 12, 3, 2);
    // This is 16 right and 12 down of the source. At such close range the projectile starts at the
    // source's own position (100, 120), not at the launch point (106, 121) that facing 12 would
    // give.
    Creature* target = NewAnimatedCreature({116, 132});  // the neighbouring search cell diagonally
    const std::int32_t projectileId = Launch(source->id, target->id, {0, 0}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    EXPECT_EQ(Get(projectileId)->position, (platform::Point{100, 120}));
}

TEST_F(ProjectileFlightTest, LaunchFailuresPlaceNothing) {
    Creature* source = NewAnimatedCreature({100, 120});
    Creature* gone = NewAnimatedCreature({200, 120});
    const std::int32_t goneId = gone->id;
    // The creature is ended, deleted and dropped from the lists before the cases run, so goneId is
    // an id that leads to no object. It serves once as target and once as source.
    ASSERT_EQ(EndAreaObject(*gone), ObjectTableResult::Ok);
    world.FlushDeletes();
    area->UpdateObjectLists();
    struct Case {
        const char* label;
        Area* launchArea;
        std::int32_t sourceId;
        std::int32_t targetId;
    };
    const Case cases[] = {
        {"target gone", area, source->id, goneId},
        {"source gone", area, goneId, NoneObjectId},
        {"no area", nullptr, source->id, NoneObjectId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int16_t serial = world.objectTable.GetNextSerial();
        auto projectile = std::make_unique<AnimatedProjectile>(ResourceName("ARROW"));
        projectile->AddEffect(MakeEffect(10));  // destroyed with it
        EXPECT_FALSE(
            LaunchProjectile(std::move(projectile), c.launchArea, c.sourceId, c.targetId, 300, 300, 0, 0));
        area->UpdateObjectLists();
        world.FlushDeletes();
        // The next serial is allowed to have moved during a failed launch; what counts is that no
        // serial used still leads to an object. The flush has to come before this check because
        // deletions are deferred.
        for (std::int16_t next = serial; next < world.objectTable.GetNextSerial(); ++next) {
            EXPECT_EQ(world.objectTable.FindIdBySerial(next), NoneObjectId);
        }
        EXPECT_TRUE(messages.deliveries.empty());
    }
}

TEST_F(ProjectileFlightTest, SteerToMovesOneStepAtSpeed) {
    AnimatedProjectile projectile(ResourceName("ARROW"));
    projectile.speed = 20;
    projectile.position = {100, 90};
    projectile.fixedPosition = {100 << PositionShift, (90 << PositionShift) * 4 / 3};
    projectile.SteerTo(200, 90);
    EXPECT_EQ(projectile.velocity, (platform::Point{20 << PositionShift, 0}));
    EXPECT_EQ(projectile.position, (platform::Point{120, 90}));
    EXPECT_EQ(projectile.direction, 12);
    EXPECT_EQ(projectile.targetPoint, (platform::Point{200, 90}));
}

TEST_F(ProjectileFlightTest, SteerToTheOwnPointNudgesByOne) {
    AnimatedProjectile projectile(ResourceName("ARROW"));
    projectile.position = {100, 90};
    projectile.fixedPosition = {100 << PositionShift, (90 << PositionShift) * 4 / 3};
    projectile.targetPoint = {7, 7};
    projectile.SteerTo(100, 90);
    // A goal equal to the position gives no direction to fly in, so velocity becomes 1 on both
    // axes, in fixed-point units where a pixel is 1 << PositionShift. The stored target point
    // keeps its old value.
    EXPECT_EQ(projectile.velocity, (platform::Point{1, 1}));
    EXPECT_EQ(projectile.targetPoint, (platform::Point{7, 7}));
}

TEST_F(ProjectileFlightTest, DriftDecaysTowardZero) {
    struct Case {
        std::int32_t drift;
        std::uint16_t decay;
        std::vector<std::int32_t> steps;
    };
    // Decay shrinks the drift toward zero and stops there: 5 with decay 2 goes to 3, 1 and then 0,
    // not -1. Drift 4 shows that it stays at 0 once there, and decay 0 leaves 7 as it is.
    const Case cases[] = {
        {5, 2, {3, 1, 0}}, {-1, 2, {0}}, {-5, 2, {-3, -1, 0}}, {4, 2, {2, 0, 0}}, {7, 0, {7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drift " << c.drift << " decay " << c.decay);
        AnimatedProjectile projectile(ResourceName("ARROW"));
        projectile.position = {100, 90};
        projectile.fixedPosition = {100 << PositionShift, (90 << PositionShift) * 4 / 3};
        projectile.drift = {c.drift, -c.drift};
        projectile.driftDecay = c.decay;
        for (std::int32_t expected : c.steps) {
            // Read before the step because the drift goes into the velocity first and decays
            // afterwards: with drift 5 and decay 2, the first velocity has 5 added and the drift
            // left is 3.
            const std::int32_t before = projectile.drift.x;
            projectile.SteerTo(300, 90);
            EXPECT_EQ(projectile.velocity.x,
                      (20 << PositionShift) + before);  // the drift of that step was added
            EXPECT_EQ(projectile.drift.x, expected);
            EXPECT_EQ(projectile.drift.y, -expected);
        }
    }
}

TEST_F(ProjectileFlightTest, ArrivesOnItsFirstUpdateWhenLaunchedOntoItsTarget) {
    Creature* source = NewAnimatedCreature({100, 120});
    Creature* target = NewAnimatedCreature({100, 120});
    const std::int32_t projectileId = Launch(source->id, target->id, {0, 0}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    EXPECT_EQ(Get(projectileId)->flightDistanceSquared, 0);
    EXPECT_TRUE(Step(projectileId));
    EXPECT_FALSE(IsRegistered(projectileId));
    ASSERT_EQ(messages.deliveries.size(), 1u);
    EXPECT_EQ(messages.deliveries[0].targetId, target->id);
}

TEST_F(ProjectileFlightTest, FliesToAPointAndArrives) {
    Creature* source = NewAnimatedCreature({100, 120}, 12, 3, 2);
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {206, 121}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    // From x 106 by 20 a step: 126, 146, 166, 186, and within 21 pixels of 206.
    int updates = 0;
    // Step returns true for the update in which the projectile ends, so the count is four moves
    // plus the arrival; the sixth call finds nothing and leaves the loop. The limit of 20 keeps
    // the test from hanging if the projectile does not arrive.
    while (Step(projectileId) && updates < 20) {
        ++updates;
    }
    EXPECT_EQ(updates, 5);
    EXPECT_TRUE(messages.deliveries.empty());  // no target object: nothing to deliver to
}

TEST_F(ProjectileFlightTest, FollowsAMovingTarget) {
    Creature* source = NewAnimatedCreature({100, 120});
    Creature* target = NewAnimatedCreature({400, 120});
    const std::int32_t projectileId = Launch(source->id, target->id, {0, 0}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    ASSERT_TRUE(Step(projectileId));
    target->position = {400, 300};
    ASSERT_TRUE(Step(projectileId));
    EXPECT_EQ(Get(projectileId)->targetPoint, (platform::Point{400, 300}));
    EXPECT_GT(Get(projectileId)->velocity.y, 0);
}

TEST_F(ProjectileFlightTest, FizzlesWhenTheTargetIsLostOrLeaves) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "target in another area" : "target gone");
        messages.deliveries.clear();
        Creature* source = NewAnimatedCreature({100, 120});
        Creature* target = NewAnimatedCreature({400, 120});
        const std::int32_t projectileId = Launch(source->id, target->id, {0, 0}, 20);
        ASSERT_NE(projectileId, NoneObjectId);
        ASSERT_TRUE(Step(projectileId));
        if (leaves) {
            // The target stays registered here, so its loss has to be noticed from its area and
            // not from a failed lookup.
            target->RemoveFromArea();
        } else {
            // No flush comes between this and the next Step, which updates first and flushes
            // afterwards, so the projectile must notice the loss while the deletion may still be
            // pending.
            ASSERT_EQ(EndAreaObject(*target), ObjectTableResult::Ok);
        }
        EXPECT_TRUE(Step(projectileId));
        EXPECT_FALSE(IsRegistered(projectileId));
        EXPECT_TRUE(messages.deliveries.empty());
    }
}

TEST_F(ProjectileFlightTest, AnUntimedFlightFizzlesAtItsUpdate32768) {
    Creature* source = NewAnimatedCreature({100, 120});
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {600, 300}, 0);  // never moves
    ASSERT_NE(projectileId, NoneObjectId);
    // Speed 0 rules out an arrival, which leaves the number of updates to end the flight. Calling
    // Update directly instead of Step saves the list upkeep and the flush on 32767 passes.
    for (int update = 1; update <= 32767; ++update) {
        ObjectWriteAccess access(&world.objectTable, projectileId);
        ASSERT_TRUE(access.Ok()) << update;
        access.Object()->Update();
    }
    EXPECT_TRUE(IsRegistered(projectileId));
    EXPECT_TRUE(Step(projectileId));
    EXPECT_FALSE(IsRegistered(projectileId));
}

TEST_F(ProjectileFlightTest, ATimedFlightCountsItsUpdatesAtLaunch) {
    Creature* source = NewAnimatedCreature({100, 120});
    Creature* target = NewAnimatedCreature({300, 121});  // level with the launch point (100, 121)
    struct Case {
        std::int16_t speed;
        std::int16_t ticks;
    };
    // 200 pixels: 200 / 20 + 1, and a speed of 0 counts as 1.
    for (const Case c : {Case{20, 11}, Case{0, 201}}) {
        SCOPED_TRACE(c.speed);
        const std::int32_t projectileId = Launch(source->id, target->id, {0, 0}, c.speed, true);
        ASSERT_NE(projectileId, NoneObjectId);
        EXPECT_EQ(Get(projectileId)->flightTicksLeft, c.ticks);
        // The distance is measured from the launch point at y 121, not from the source at y 120,
        // so nothing is added for y.
        EXPECT_EQ(Get(projectileId)->flightDistanceSquared, 200 * 200);
    }
}

TEST_F(ProjectileFlightTest, NothingChangesWhileAnotherObjectUpdatesAlone) {
    Creature* source = NewAnimatedCreature({100, 120});
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {600, 121}, 20);
    ASSERT_NE(projectileId, NoneObjectId);
    world.soloMode = 1;
    world.soloObjectId = source->id;
    const platform::Point before = Get(projectileId)->position;
    ASSERT_TRUE(Step(projectileId));
    EXPECT_EQ(Get(projectileId)->position, before);
    EXPECT_EQ(Get(projectileId)->tickCount, 0);
    world.soloObjectId = projectileId;
    ASSERT_TRUE(Step(projectileId));
    EXPECT_EQ(Get(projectileId)->tickCount, 1);
    world.soloMode = 0;
}

TEST_F(ProjectileFlightTest, PeriodicEffectsAtTheirPeriods) {
    WriteSprite("PERIODA", 1, 3);
    WriteSprite("PERIODB", 1, 3);
    Creature* source = NewAnimatedCreature({100, 120});
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {600, 300}, 0);
    ASSERT_NE(projectileId, NoneObjectId);
    AnimatedProjectile* projectile = Get(projectileId);
    projectile->periodicEffectNames = {ResourceName("PERIODA"), ResourceName("PERIODB"), ResourceName()};
    projectile->periodicEffectPeriods = {4, 6, 0};
    std::vector<std::string> made[13];
    for (int update = 1; update <= 12; ++update) {
        // The serial is noted anew before each update, so made[update] holds the effects of that
        // update alone. The array has 13 places so that the index can be the update number, 1 to
        // 12.
        const std::int16_t serial = world.objectTable.GetNextSerial();
        ASSERT_TRUE(Step(projectileId));
        made[update] = EffectsSince(serial);
    }
    using Names = std::vector<std::string>;
    for (int update : {1, 2, 3, 5, 7, 9, 10, 11}) {
        EXPECT_TRUE(made[update].empty()) << update;
    }
    EXPECT_EQ(made[4], Names{"PERIODA"});
    EXPECT_EQ(made[6], Names{"PERIODB"});
    EXPECT_EQ(made[8], Names{"PERIODA"});
    // Update 12 is due for both periods, 3 * 4 and 2 * 6, yet one effect is made: the earlier slot
    // wins.
    EXPECT_EQ(made[12], Names{"PERIODA"});
}

TEST_F(ProjectileFlightTest, GlowsEveryUpdateAndLeavesATrailAtItsPeriod) {
    WriteSprite(std::string(TrailSpriteText), 4, 8);
    Creature* source = NewAnimatedCreature({100, 120});
    const std::int32_t projectileId = Launch(source->id, NoneObjectId, {600, 121}, 5);
    ASSERT_NE(projectileId, NoneObjectId);
    AnimatedProjectile* projectile = Get(projectileId);
    projectile->leavesGlow = true;
    projectile->glowKind = 1;
    projectile->leavesTrail = true;
    // The counter has to reach the period before a burst and starts over after it, so a period of
    // 1 lets one update pass and fires on the next, here in updates 2 and 4.
    projectile->trailPeriod = 1;  // every second update
    projectile->trailAnimationCode = 2;
    std::vector<std::size_t> trails;
    std::vector<int> glows;
    for (int update = 1; update <= 4; ++update) {
        const std::int16_t serial = world.objectTable.GetNextSerial();
        const platform::Point before = Get(projectileId)->position;
        ASSERT_TRUE(Step(projectileId));
        int made = 0;
        for (std::int16_t next = serial; next < world.objectTable.GetNextSerial(); ++next) {
            if (auto* glow = Find<ColouredGlow>(world.objectTable.FindIdBySerial(next))) {
                ++made;
                // The glow is made after the move, so it sits at the new position. Speed 5 makes
                // the old and new positions differ, which gives the second check its meaning.
                EXPECT_EQ(glow->position, Get(projectileId)->position);
                EXPECT_NE(glow->position, before);
            }
        }
        glows.push_back(made);
        trails.push_back(area->trailSprites.GetCount());
    }
    EXPECT_EQ(glows, (std::vector<int>{1, 1, 1, 1}));
    // Three sprites a burst, once the counter has reached the period.
    EXPECT_EQ(trails, (std::vector<std::size_t>{0, 3, 3, 6}));
}

TEST_F(ProjectileFlightTest, TheTravellingEffectGoesWithTheArrival) {
    WriteSprite("TRAVEL", 1, 50);
    Creature* source = NewAnimatedCreature({100, 120});
    Creature* target = NewAnimatedCreature({100, 120});
    auto projectile = std::make_unique<AnimatedProjectile>(ResourceName("ARROW"));
    projectile->visualEffectName = "TRAVEL";
    AnimatedProjectile* raw = projectile.get();
    ASSERT_TRUE(LaunchProjectile(std::move(projectile), area, source->id, target->id, 0, 0, 0, 0));
    // Both ids are copied now because the arrival deletes the projectile, after which raw must not
    // be read.
    const std::int32_t projectileId = raw->id;
    const std::int32_t effectId = raw->visualEffectId;
    ASSERT_NE(effectId, NoneObjectId);
    // There are two recorders; adding their counts gives the same answer whichever of them took
    // the message.
    ASSERT_EQ(sent.nestedEffects.size() + messages.nestedEffects.size(), 1u);
    // No speed was set on the projectile, so 20 is its default, which the effect takes over.
    EXPECT_EQ(Find<CompoundEffect>(effectId)->speed, 20);
    EXPECT_TRUE(Step(projectileId));
    EXPECT_FALSE(IsRegistered(projectileId));
    // The effect is a registered object of its own with a 50-frame animation, so it would outlast
    // the projectile if the arrival did not end it too.
    EXPECT_FALSE(IsRegistered(effectId));
}

}  // namespace
}  // namespace wf::test
