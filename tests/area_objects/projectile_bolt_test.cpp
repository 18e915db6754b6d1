// The bouncing bolt and its launchers: the straight flight, the end at a
// wall contact or at the map's edge, the reflection, the strikes on even
// game time after the first counted update, immune creatures, the failed
// launches, the launcher that is never placed, and the bolt released on
// delivery.
#include "area_objects/projectile_bolt.h"

#include <gtest/gtest.h>

#include <vector>

#include "area_objects/projectile_factory.h"
#include "projectile_classes_fixture.h"

namespace wf::test {
namespace {

// Launches ProjectileType207 bolts from plain objects, steps them one update at a time and checks
// position, velocity, strikes and removal. LaunchBolt sets the bounce count and the index, then
// hands the bolt to the fixture's Launch. From there the tests hold its id and look the object up
// again, because a step can end it. Strikes are read from the shared messages.deliveries. Game
// time starts at 0, an even value on which the strike test depends, and the test that needs odd
// time sets it before launching. The last two tests cover the projectiles that release a bolt.
class BoltTest : public ProjectileClassesFixture {
protected:
    BoltTest() {
        world.clock.time = 0;
        WriteSprite("NOIMAGES", 16, 1);  // the creatures' animation is shown
    }
    // A creature that the area's searches find: present, its animation shown.
    Creature* NewFoundCreature(platform::Point point) {
        Creature* creature = NewAnimatedCreature(point);
        creature->activeFlag1 = creature->activeFlag2 = creature->activeFlag3 = 1;
        return creature;
    }
    // A wall across the whole map at the search-cell column.
    void WallAtColumn(std::int32_t column) {
        std::vector<CellPoint> cells;
        for (std::int32_t row = 0; row < 32; ++row) {
            cells.push_back({column, row});
        }
        area->searchMap.SetBlockers(cells.data(), static_cast<std::uint16_t>(cells.size()), 0);
    }
    std::int32_t LaunchBolt(std::int32_t bounces, platform::Point from, platform::Point aim,
                            std::initializer_list<std::uint32_t> opcodes = {}) {
        AreaObject* start = NewPlainObject(from);
        auto bolt = std::make_unique<ProjectileType207>();
        bolt->bouncesLeft = bounces;
        bolt->projectileIndex = 206;
        AddEffects(*bolt, opcodes);
        return Launch(std::move(bolt), start->id, start->id, aim);
    }
    ProjectileType207* Bolt(std::int32_t boltId) { return Get<ProjectileType207>(boltId); }
    std::size_t DeliveriesTo(std::int32_t targetId) const {
        std::size_t count = 0;
        for (const auto& delivery : messages.deliveries) {
            count += delivery.targetId == targetId ? 1 : 0;
        }
        return count;
    }
};

TEST_F(BoltTest, ItFliesStraightAtTwiceTheAnimatedSpeed) {
    const std::int32_t boltId = LaunchBolt(UnlimitedBounces, {100, 186}, {600, 186});
    ASSERT_NE(boltId, NoneObjectId);
    EXPECT_EQ(Bolt(boltId)->speed, 40);
    // Velocity is kept in pixels shifted left by PositionShift, while position is compared in
    // whole pixels. Three updates at 40 pixels give 100 + 3 x 40 = 220.
    EXPECT_EQ(Bolt(boltId)->velocity, (platform::Point{40 << PositionShift, 0}));
    EXPECT_EQ(Bolt(boltId)->targetId, NoneObjectId);
    EXPECT_EQ(Bolt(boltId)->direction, 12);
    EXPECT_EQ(StepTimes(boltId, 3), 3);
    EXPECT_EQ(Bolt(boltId)->position, (platform::Point{220, 186}));
}

TEST_F(BoltTest, AWallContactEndsALimitedBoltAndTurnsAnUnlimitedOneBack) {
    WallAtColumn(20);  // pixels 320 to 335
    // Steps reach 140, 180, 220, 260, 300, then 340 beyond the wall.
    const std::int32_t limited = LaunchBolt(1, {100, 186}, {600, 186});
    EXPECT_EQ(StepTimes(limited, 5), 5);
    // Step answers whether it found the bolt registered, not whether the bolt survived. The sixth
    // step is therefore true although that same step removes it.
    EXPECT_TRUE(Step(limited));
    EXPECT_FALSE(IsRegistered(limited)) << "ends at its first contact";

    const std::int32_t unlimited = LaunchBolt(UnlimitedBounces, {100, 186}, {600, 186});
    EXPECT_EQ(StepTimes(unlimited, 6), 6);
    ProjectileType207* bolt = Bolt(unlimited);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->velocity, (platform::Point{-(40 << PositionShift), 0})) << "only x is reflected";
    // The update that meets the wall also moves the bolt back: from the last free point at 300 it
    // takes one reversed step of 40 pixels and stands at 260, not at 300 or 340.
    EXPECT_EQ(bolt->position, (platform::Point{260, 186}));
    EXPECT_EQ(bolt->direction, 4);
    EXPECT_EQ(bolt->bouncesLeft, UnlimitedBounces);
    EXPECT_TRUE(Step(unlimited));
    EXPECT_EQ(Bolt(unlimited)->position, (platform::Point{220, 186}));
}

TEST_F(BoltTest, ItEndsWhenItLeavesTheMap) {
    struct Case {
        const char* label;
        platform::Point from;
        platform::Point aim;
    };
    // Each start lies closer to its edge than one step is long, so the first update already
    // crosses it. From x 610 a step of 40 pixels gives 650, beyond the last column 639, and from x
    // 20 it gives -20.
    const Case cases[] = {
        {"past the right edge", {610, 186}, {639, 186}},
        {"past the bottom edge", {300, 370}, {300, 383}},
        {"below x 0", {20, 186}, {0, 186}},
        {"below y 0", {300, 20}, {300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int32_t boltId = LaunchBolt(UnlimitedBounces, c.from, c.aim);
        ASSERT_NE(boltId, NoneObjectId);
        EXPECT_TRUE(Step(boltId));
        EXPECT_FALSE(IsRegistered(boltId));
    }
}

TEST_F(BoltTest, StrikesComeOnEvenTimeAfterTheFirstCountedUpdate) {
    Creature* struck = NewFoundCreature({215, 186});
    Creature* immune = NewFoundCreature({215, 190});
    // Immunity is matched by projectile index, one below the type, so 206 stands for type 207.
    // This creature is as close to the path as the other, which leaves the list entry as the
    // reason it gets nothing.
    immune->GetActiveStats().projectileTypes.AddTail(206);
    const std::int32_t boltId = LaunchBolt(UnlimitedBounces, {100, 186}, {600, 186}, {50, 51});
    // Update 1 at 140 only takes the hit delay; 180 and 220 lie within 39
    // pixels of the creature, 260 does not.
    EXPECT_EQ(StepTimes(boltId, 1), 1);
    EXPECT_TRUE(messages.deliveries.empty());
    EXPECT_EQ(StepTimes(boltId, 3), 3);
    EXPECT_EQ(DeliveriesTo(struck->id), 4u) << "two effects, struck twice";
    EXPECT_EQ(DeliveriesTo(immune->id), 0u);
    // The strikes send copies. If a strike handed over the bolt's own effects, the second one at
    // 220 would have nothing left to send and the count above would be 2 instead of 4.
    EXPECT_EQ(Bolt(boltId)->effects.GetCount(), 2u) << "it keeps its own";
    for (const auto& delivery : messages.deliveries) {
        EXPECT_EQ(delivery.projectileField, 206u);
    }
}

TEST_F(BoltTest, NoStrikesOnOddTime) {
    Creature* near = NewFoundCreature({215, 186});
    // Same flight and same distance as in the test before, with effects that would strike on even
    // time. The time must be odd before the first step.
    world.clock.time = 1;
    const std::int32_t boltId = LaunchBolt(UnlimitedBounces, {100, 186}, {600, 186}, {50});
    EXPECT_EQ(StepTimes(boltId, 4), 4);
    EXPECT_EQ(DeliveriesTo(near->id), 0u);
}

TEST_F(BoltTest, FailedLaunchesLeaveNothingRegistered) {
    AreaObject* start = NewPlainObject({100, 186});
    Creature* gone = NewAnimatedCreature({200, 186});
    const std::int32_t goneId = gone->id;
    ASSERT_EQ(EndAreaObject(*gone), ObjectTableResult::Ok);
    // The creature has to be gone from the object table before its id is used below, so that
    // goneId is an id that no longer finds an object.
    world.FlushDeletes();
    struct Case {
        const char* label;
        Area* launchArea;
        std::int32_t startId;
        std::int32_t creditedId;
    };
    const Case cases[] = {
        {"start object gone", area, goneId, start->id},
        {"credited object gone after registering", area, start->id, goneId},
        {"no area", nullptr, start->id, start->id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Serials are handed out in rising order, so those from this value up to the next one
        // belong to objects registered during the launch. When the launch fails before registering
        // the range is empty, and when it fails later each serial in it must lead to no object.
        const std::int16_t serial = world.objectTable.GetNextSerial();
        auto bolt = std::make_unique<ProjectileType207>();
        AddEffects(*bolt, {60});
        EXPECT_FALSE(
            LaunchProjectile(std::move(bolt), c.launchArea, c.startId, c.creditedId, 500, 186, 0, 0));
        area->UpdateObjectLists();
        world.FlushDeletes();
        for (std::int16_t next = serial; next < world.objectTable.GetNextSerial(); ++next) {
            EXPECT_EQ(world.objectTable.FindIdBySerial(next), NoneObjectId);
        }
    }
}

TEST_F(BoltTest, ABoltWithNowhereToGoEndsAtItsFirstUpdate) {
    const std::int32_t boltId = LaunchBolt(UnlimitedBounces, {300, 186}, {300, 186});
    ASSERT_NE(boltId, NoneObjectId);
    // Start and aim are the same point, so there is no direction to fly in. The launch itself
    // still succeeds, and the bolt is placed with no life left.
    EXPECT_EQ(Bolt(boltId)->lifeTicks, 0);
    EXPECT_TRUE(Step(boltId));
    EXPECT_FALSE(IsRegistered(boltId));
}

TEST_F(BoltTest, ItsLifeRunsOutAfterSixtyUpdates) {
    const std::int32_t boltId = LaunchBolt(UnlimitedBounces, {400, 186}, {600, 186});
    auto* bolt = Bolt(boltId);
    ASSERT_NE(bolt, nullptr);
    // At its own speed the bolt would reach x 640 in six updates and end at the map's edge
    // instead. With one pixel an update it is at 460 after sixty, and the sixty-first ends it by
    // age.
    bolt->velocity = {1 << PositionShift, 0};  // slow enough to stay on the map
    EXPECT_EQ(StepTimes(boltId, 60), 60);
    EXPECT_TRUE(IsRegistered(boltId));
    EXPECT_TRUE(Step(boltId));
    EXPECT_FALSE(IsRegistered(boltId));
}

TEST_F(BoltTest, TheLauncherGivesTheBoltCopiesAndIsNeverPlaced) {
    AreaObject* source = NewPlainObject({100, 186});
    std::unique_ptr<Projectile> launcher = CreateProjectile(206, nullptr);
    AddEffects(*launcher, {70, 71, 72});
    // Read after the source object is registered, so the difference of one checked below counts
    // what the launch alone registers.
    const std::int16_t serial = world.objectTable.GetNextSerial();
    EXPECT_TRUE(LaunchProjectile(std::move(launcher), area, source->id, NoneObjectId, 500, 186, 0, 0));
    area->UpdateObjectLists();
    world.FlushDeletes();
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial + 1) << "only the bolt is registered";
    const std::vector<ProjectileType207*> bolts = FindAllInArea<ProjectileType207>();
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->effects.GetCount(), 3u);
    EXPECT_EQ(bolts[0]->bouncesLeft, 1);
    EXPECT_EQ(bolts[0]->sourceId, source->id);
    // No step has run yet, so the bolt still stands at the source's launch point.
    EXPECT_EQ(bolts[0]->position, (platform::Point{100, 186}));
    EXPECT_TRUE(FindAllInArea<ProjectileType206>().empty());
}

TEST_F(BoltTest, TheFlyingLauncherReleasesABoltWhenItDelivers) {
    AreaObject* source = NewPlainObject({100, 186});
    Creature* target = NewAnimatedCreature({400, 186});
    auto flying = std::make_unique<ProjectileType40>();
    EXPECT_EQ(flying->speed, 60);
    AddEffects(*flying, {80, 81});
    const std::int32_t flyingId = Launch(std::move(flying), source->id, target->id, {0, 0});
    ASSERT_NE(flyingId, NoneObjectId);
    // The way is 300 pixels at 60 an update, about five updates, so ten are ample. The answer is
    // ignored because the steps after the arrival find nothing. Just the launcher is stepped, so
    // the new bolt stays where it was released.
    StepTimes(flyingId, 10);
    EXPECT_FALSE(IsRegistered(flyingId)) << "it arrived";
    EXPECT_EQ(DeliveriesTo(target->id), 2u);
    const std::vector<ProjectileType207*> bolts = FindAllInArea<ProjectileType207>();
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->effects.GetCount(), 2u);
    // The bolt from this launcher turns back at walls without limit, unlike the one from type 206,
    // which gets a single bounce.
    EXPECT_EQ(bolts[0]->bouncesLeft, UnlimitedBounces);
    EXPECT_EQ(bolts[0]->sourceId, source->id);
    // The aim given at launch was {0, 0}, to the west and north. An eastward velocity shows that
    // the target's position decided the course.
    EXPECT_GT(bolts[0]->velocity.x, 0) << "it flies on east";
    EXPECT_EQ(bolts[0]->velocity.y, 0);
}

}  // namespace
}  // namespace wf::test
