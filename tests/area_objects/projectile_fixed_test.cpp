// The small fixed projectile classes: the falling object (type 189), the
// animation played once at a point (type 143), the projectile that stays
// where it was launched facing its target (type 22), and the exclusive
// update that holds them.
#include "area_objects/projectile_fixed.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "area_objects/coloured_glow.h"
#include "area_objects/projectile_factory.h"
#include "projectile_classes_fixture.h"

namespace wf::test {
namespace {

// Checks, update by update, projectiles that do not fly from source to target: one drops onto its
// goal, one plays at a point and one waits where it was launched. A test launches or places an
// object, keeps its id and looks it up again after stepping, because the update that ends it also
// deletes it. The recorded deliveries tell an arrival from a fizzle. The last test creates a
// projectile through a name list and launches nothing.
class FixedProjectileTest : public ProjectileClassesFixture {
protected:
    // A fall starts as high as the viewport is tall, so 480 pixels at speed 10 take 480 / 10 = 48
    // updates.
    FixedProjectileTest() {
        area->view.viewport = {0, 0, 640, 480};  // the fall height
    }
    // A type-189 object at speed 10 launched at the target (or the point).
    std::int32_t LaunchFall(std::int32_t sourceId, std::int32_t targetId, platform::Point point) {
        // One effect gives a hit exactly one delivery to count. With a target id the fall starts
        // over the target and the point goes unused; with NoneObjectId the point is where it comes
        // down.
        auto fall = std::make_unique<ProjectileType189>(ResourceName("FALLING"));
        fall->speed = 10;
        AddEffects(*fall, {20});
        return Launch(std::move(fall), sourceId, targetId, point);
    }
};

TEST_F(FixedProjectileTest, TheFallArrivesInItsFortyEighthUpdate) {
    AreaObject* source = NewPlainObject({100, 100});
    Creature* target = NewAnimatedCreature({300, 200});
    const std::int32_t fallId = LaunchFall(source->id, target->id, {0, 0});
    ASSERT_NE(fallId, NoneObjectId);
    EXPECT_EQ(Get<ProjectileType189>(fallId)->height, 480);
    EXPECT_EQ(Get<ProjectileType189>(fallId)->position, target->position);
    // After 47 updates the height is 480 - 47 * 10 = 10, so the object must still be there; the
    // next update ends it. Step returns true for that last update too, since it reports whether
    // the object was registered beforehand.
    EXPECT_EQ(StepTimes(fallId, 47), 47);
    ASSERT_NE(Get<ProjectileType189>(fallId), nullptr);
    EXPECT_EQ(Get<ProjectileType189>(fallId)->height, 10);
    EXPECT_TRUE(messages.deliveries.empty());
    EXPECT_TRUE(Step(fallId));
    EXPECT_FALSE(IsRegistered(fallId));
    ASSERT_EQ(messages.deliveries.size(), 1u);
    EXPECT_EQ(messages.deliveries[0].targetId, target->id);
}

TEST_F(FixedProjectileTest, TheFallFollowsItsTargetAndFizzlesWhenItIsGone) {
    AreaObject* source = NewPlainObject({100, 100});
    Creature* target = NewAnimatedCreature({300, 200});
    const std::int32_t fallId = LaunchFall(source->id, target->id, {0, 0});
    target->position = {320, 210};
    ASSERT_TRUE(Step(fallId));
    EXPECT_EQ(Get<ProjectileType189>(fallId)->position, (platform::Point{320, 210}));
    // Once ended and flushed, the target's id leads to no object and the target pointer must not
    // be used again. The fall is still at height 470, yet its next update ends it.
    ASSERT_EQ(EndAreaObject(*target), ObjectTableResult::Ok);
    world.FlushDeletes();
    EXPECT_TRUE(Step(fallId));
    EXPECT_FALSE(IsRegistered(fallId));
    EXPECT_TRUE(messages.deliveries.empty()) << "a fizzle delivers nothing";
}

TEST_F(FixedProjectileTest, AFallAtAPointFallsStraightAndNeverFizzles) {
    AreaObject* source = NewPlainObject({100, 100});
    const std::int32_t fallId = LaunchFall(source->id, NoneObjectId, {250, 150});
    ASSERT_NE(fallId, NoneObjectId);
    EXPECT_EQ(StepTimes(fallId, 47), 47);
    ASSERT_NE(Get<ProjectileType189>(fallId), nullptr);
    EXPECT_EQ(Get<ProjectileType189>(fallId)->position, (platform::Point{250, 150}));
    EXPECT_TRUE(Step(fallId));
    EXPECT_FALSE(IsRegistered(fallId));
}

TEST_F(FixedProjectileTest, AGlowingFallDropsAGlowEachUpdateAtItsHeight) {
    AreaObject* source = NewPlainObject({100, 100});
    auto fall = std::make_unique<ProjectileType189>(ResourceName("FALLING"));
    fall->speed = 10;
    fall->leavesGlow = true;
    fall->glowKind = 2;
    const std::int32_t fallId = Launch(std::move(fall), source->id, NoneObjectId, {250, 150});
    EXPECT_EQ(StepTimes(fallId, 3), 3);
    std::vector<std::int32_t> heights;
    for (const ColouredGlow* glow : FindAllInArea<ColouredGlow>()) {
        heights.push_back(glow->height);
    }
    // Three updates leave glows at 470, 460 and 450; sorting keeps the check independent of the
    // order in which the area lists them.
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (std::vector<std::int32_t>{450, 460, 470}));
}

TEST_F(FixedProjectileTest, NothingChangesWhileAnotherObjectUpdatesAlone) {
    AreaObject* source = NewPlainObject({100, 100});
    const std::int32_t fallId = LaunchFall(source->id, NoneObjectId, {250, 150});
    world.soloMode = 1;
    world.soloObjectId = source->id;
    // Step counts an update when the object is registered, even if Update changes nothing, so the
    // result is still 5. The unchanged height is what shows the pause.
    EXPECT_EQ(StepTimes(fallId, 5), 5);
    EXPECT_EQ(Get<ProjectileType189>(fallId)->height, 480);
    world.soloObjectId = fallId;
    ASSERT_TRUE(Step(fallId));
    EXPECT_EQ(Get<ProjectileType189>(fallId)->height, 470);
    world.soloMode = 0;
}

TEST_F(FixedProjectileTest, APlacedAnimationEndsWhenItsSequenceEnds) {
    WriteSprite(std::string(Type143SpriteName), 1, 4);
    // PlaceAt returns no id, so the serial due to be handed out next is noted first and used
    // afterwards to find the object.
    const std::int16_t serial = world.objectTable.GetNextSerial();
    auto animation = std::make_unique<ProjectileType143>();
    AddEffects(*animation, {30});
    ASSERT_TRUE(animation.release()->PlaceAt(area, 200, 150));
    const std::int32_t animationId = world.objectTable.FindIdBySerial(serial);
    area->UpdateObjectLists();
    ASSERT_NE(Get<ProjectileType143>(animationId), nullptr);
    EXPECT_EQ(Get<ProjectileType143>(animationId)->position, (platform::Point{200, 150}));
    EXPECT_EQ(Get<ProjectileType143>(animationId)->height, 0);
    // Frames 1, 2 and then 3, the last: it ends in its third update.
    EXPECT_EQ(StepTimes(animationId, 6), 3);
    EXPECT_FALSE(IsRegistered(animationId));
    EXPECT_TRUE(messages.deliveries.empty()) << "it never delivers";
}

TEST_F(FixedProjectileTest, AnAnimationPlacedInNoAreaIsDestroyedUnregistered) {
    const std::int16_t serial = world.objectTable.GetNextSerial();
    auto animation = std::make_unique<ProjectileType143>();
    AddEffects(*animation, {30});
    // The test gives up ownership before the call, so it must not touch the object afterwards,
    // whatever PlaceAt returns.
    EXPECT_FALSE(animation.release()->PlaceAt(nullptr, 200, 150));
    world.FlushDeletes();
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial) << "never registered";
}

TEST_F(FixedProjectileTest, TheStayingProjectileDeliversAtOnceAndTurnsItsSource) {
    Creature* source = NewAnimatedCreature({200, 192}, 0);
    Creature* target = NewAnimatedCreature({400, 192});
    auto staying = std::make_unique<ProjectileType22>();
    AddEffects(*staying, {40, 41});
    const std::int32_t stayingId = Launch(std::move(staying), source->id, target->id, {0, 0});
    ASSERT_NE(stayingId, NoneObjectId);
    // Two effects make two deliveries, and no Step has run yet: the launch itself hands them over.
    ASSERT_EQ(messages.deliveries.size(), 2u);
    EXPECT_EQ(messages.deliveries[1].targetId, target->id);
    const platform::Point start = Get<ProjectileType22>(stayingId)->position;
    // It stays for 30 updates: 29 leave it registered and the 30th ends it. The deliveries are
    // counted again at the end because that last update must not send the effects a second time.
    EXPECT_EQ(StepTimes(stayingId, 29), 29);
    ASSERT_NE(Get<ProjectileType22>(stayingId), nullptr);
    EXPECT_EQ(Get<ProjectileType22>(stayingId)->position, start) << "it never moves";
    EXPECT_EQ(Get<ProjectileType22>(stayingId)->direction, 12);
    EXPECT_EQ(source->facing, 12) << "the source faces east, toward the target";
    EXPECT_TRUE(Step(stayingId));
    EXPECT_FALSE(IsRegistered(stayingId));
    EXPECT_EQ(messages.deliveries.size(), 2u);
}

TEST_F(FixedProjectileTest, TheStayingProjectileAimedAtAPointWaitsAndTurnsNothing) {
    Creature* source = NewAnimatedCreature({200, 192}, 0);
    const std::int32_t stayingId =
        Launch(std::make_unique<ProjectileType22>(), source->id, NoneObjectId, {400, 192});
    ASSERT_NE(stayingId, NoneObjectId);
    EXPECT_EQ(StepTimes(stayingId, 29), 29);
    EXPECT_NE(Get<ProjectileType22>(stayingId), nullptr) << "no fizzle";
    // The point lies east of the source, but without a target object nothing turns toward it. The
    // stay still lasts the same 30 updates.
    EXPECT_EQ(source->facing, 0);
    EXPECT_TRUE(Step(stayingId));
    EXPECT_FALSE(IsRegistered(stayingId));
}

TEST_F(FixedProjectileTest, ANameListTypeShowsTheListedEffectAndIsNeverDrawn) {
    folder.Write("PROJNAME", ResourceType::IdentifierList, "IDS\n151 LISTEDFX\n");
    Refresh();
    world.ProjectileNameList.Load(ResourceName("PROJNAME"), 0);
    // The list is numbered one below the projectile type: entry 151 serves type 152.
    const std::unique_ptr<Projectile> listed = CreateProjectile(152, nullptr);
    const auto& shown = dynamic_cast<const ProjectileType79&>(*listed);
    EXPECT_EQ(shown.visualEffectName, "LISTEDFX");
    EXPECT_FALSE(shown.visible);
    EXPECT_TRUE(shown.timedFlight);
    world.ProjectileNameList.Load(ResourceName("NOLIST"), 0);
}

}  // namespace
}  // namespace wf::test
