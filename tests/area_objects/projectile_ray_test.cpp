// The tracking ray: delivery at launch, the division of the line into
// segments, the spread of the height difference, the longest rays, the
// source turned toward the target, the ray at a point, the lost target, the
// coinciding ends, and the drawing that stops at the first unseen segment.
#include "area_objects/projectile_ray.h"

#include <gtest/gtest.h>

#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "projectile_classes_fixture.h"

namespace wf::test {
namespace {

// Launches rays from a source to a target or a point and steps them, then compares the segment
// points, direction, lifetime and drawn pixels with values worked out by hand. Speed and
// deliveries are there right after the launch, while the segment count, velocity and height
// difference are checked after the first step, so a test that sets a ray's height does it between
// the two. Rays are looked up by id each time because a step may destroy them. RayDrawTest adds a
// real frame surface so that single pixels can be read back.
class RayTest : public ProjectileClassesFixture {
protected:
    RayTest() {
        // Segment spacing (45 x 2) / 3 = 30 pixels; the 4 x 4 picture lies
        // 45 pixels left of its point, so that no two pictures overlap.
        WriteSprite("RAYSPR", 9, 2, 4, 4, {45, 3});
        WriteSprite("RAYTINY", 9, 1, 4, 4, {1, 3});  // spacing 0: one pixel
    }
    std::int32_t LaunchRay(std::int32_t sourceId, std::int32_t targetId, platform::Point aim,
                           const char* spriteName = "RAYSPR") {
        auto ray = std::make_unique<ProjectileType109>(ResourceName(spriteName));
        AddEffects(*ray, {90, 91});
        return Launch(std::move(ray), sourceId, targetId, aim);
    }
    ProjectileType109* Ray(std::int32_t rayId) { return Get<ProjectileType109>(rayId); }
};

TEST_F(RayTest, ItDeliversAtLaunchAndDividesTheLineIntoSegments) {
    AreaObject* source = NewPlainObject({100, 192});
    Creature* target = NewAnimatedCreature({200, 192});
    const std::int32_t rayId = LaunchRay(source->id, target->id, {0, 0});
    ASSERT_NE(rayId, NoneObjectId);
    // The segment spacing taken from the sprite is kept as the speed.
    EXPECT_EQ(Ray(rayId)->speed, 30);
    // One delivery for each of the two effects added by LaunchRay, counted before the first step
    // so that only the launch can have made them.
    ASSERT_EQ(messages.deliveries.size(), 2u);
    EXPECT_EQ(messages.deliveries[0].targetId, target->id);
    ASSERT_TRUE(Step(rayId));
    ProjectileType109* ray = Ray(rayId);
    EXPECT_EQ(ray->segmentCount, 4);  // (100 + 29) / 30
    EXPECT_EQ(ray->velocity, (platform::Point{25 << PositionShift, 0}));
    std::vector<std::int32_t> xs;
    // The points begin at the source and lie 100 / 4 = 25 pixels apart. The last one, 175, is a
    // full step short of the target, as the target's own point is not among them.
    for (const platform::Point& point : ray->GetSegmentPoints()) {
        xs.push_back(point.x);
    }
    EXPECT_EQ(xs, (std::vector<std::int32_t>{100, 125, 150, 175}));
    EXPECT_EQ(messages.deliveries.size(), 2u) << "nothing more after the launch";
}

TEST_F(RayTest, TheHeightDifferenceSpreadsOverTheFirstSegments) {
    // The points start at the source's y less the ray's height and then move one pixel per segment
    // toward the target's height until the difference is used up. A difference of 2 is spent after
    // two steps, hence 190 twice; of a difference of 40 only three pixels fit into four segments.
    // A lower target moves the points down: 192 - 10 = 182, then 183, 184 and 185.
    struct Case {
        const char* label;
        std::int32_t targetHeight;
        std::int32_t rayHeight;
        std::vector<std::int32_t> ys;
    };
    const Case cases[] = {
        {"target 40 higher", 40, 0, {192, 191, 190, 189}},
        {"target 2 higher", 2, 0, {192, 191, 190, 190}},
        {"target 10 lower", 0, 10, {182, 183, 184, 185}},
        {"level", 0, 0, {192, 192, 192, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AreaObject* source = NewPlainObject({100, 192});
        Creature* target = NewAnimatedCreature({200, 192});
        target->height = c.targetHeight;
        const std::int32_t rayId = LaunchRay(source->id, target->id, {0, 0});
        ASSERT_NE(rayId, NoneObjectId);
        // Set after the launch but before the first step, which takes the difference from it: 0 -
        // 10 = -10 in the third case.
        Ray(rayId)->height = c.rayHeight;
        ASSERT_TRUE(Step(rayId));
        EXPECT_EQ(Ray(rayId)->heightDelta, c.targetHeight - c.rayHeight);
        std::vector<std::int32_t> ys;
        for (const platform::Point& point : Ray(rayId)->GetSegmentPoints()) {
            ys.push_back(point.y);
        }
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(RayTest, ALongRayLengthensItsSegmentsInsteadOfWrapping) {
    AreaObject* source = NewPlainObject({100, 192});
    const std::int32_t rayId = LaunchRay(source->id, NoneObjectId, {400, 192}, "RAYTINY");
    ASSERT_NE(rayId, NoneObjectId);
    EXPECT_EQ(Ray(rayId)->speed, 1);
    ASSERT_TRUE(Step(rayId));
    // At one pixel each the 300 pixels would need 300 segments, which an eight-bit count would
    // turn into 44. The count stops at 255 and each segment grows to 300 / 255 pixels instead.
    EXPECT_EQ(Ray(rayId)->segmentCount, 255);
    EXPECT_EQ(Ray(rayId)->velocity.x, (300 << PositionShift) / 255);
    // The last point is 254 steps from the source, a little under 299 pixels. The product is taken
    // before the shift, so the fraction of a pixel in each step is not lost.
    EXPECT_EQ(Ray(rayId)->GetSegmentPoints().back().x,
              100 + (254 * ((300 << PositionShift) / 255) >> PositionShift));
}

TEST_F(RayTest, ACreatureSourceIsTurnedTowardTheTarget) {
    Creature* source = NewAnimatedCreature({100, 192}, 0);
    Creature* target = NewAnimatedCreature({200, 192});
    const std::int32_t rayId = LaunchRay(source->id, target->id, {0, 0});
    ASSERT_NE(rayId, NoneObjectId);
    ASSERT_TRUE(Step(rayId));
    // 12 is due east, where the target stands. The plain object further down aims straight up the
    // screen, which gives 8.
    EXPECT_EQ(source->facing, 12);
    EXPECT_EQ(Ray(rayId)->direction, 12);

    AreaObject* plain = NewPlainObject({300, 192});
    const std::int32_t plainRayId = LaunchRay(plain->id, NoneObjectId, {300, 100});
    ASSERT_TRUE(Step(plainRayId));
    EXPECT_EQ(Ray(plainRayId)->direction, 8) << "a plain source is not turned, the ray still points";
}

TEST_F(RayTest, ARayAtAPointLastsItsThirtyUpdates) {
    AreaObject* source = NewPlainObject({100, 192});
    const std::int32_t rayId = LaunchRay(source->id, NoneObjectId, {200, 150});
    ASSERT_NE(rayId, NoneObjectId);
    // The ray outlives its thirtieth update, and the next one removes it. Step returns true for
    // that last update as well, so only IsRegistered tells that the ray has ended.
    EXPECT_EQ(StepTimes(rayId, 30), 30);
    ASSERT_NE(Ray(rayId), nullptr);
    EXPECT_EQ(Ray(rayId)->targetPoint, (platform::Point{200, 150}));
    EXPECT_TRUE(Step(rayId));
    EXPECT_FALSE(IsRegistered(rayId));
}

TEST_F(RayTest, ALostTargetFizzlesAndCoincidingEndsEndTheRay) {
    AreaObject* source = NewPlainObject({100, 192});
    Creature* target = NewAnimatedCreature({200, 192});
    const std::int32_t rayId = LaunchRay(source->id, target->id, {0, 0});
    // The target is ended and the deletes flushed before the ray is stepped, so the step has to
    // cope with a target id that no longer leads to an object.
    ASSERT_EQ(EndAreaObject(*target), ObjectTableResult::Ok);
    world.FlushDeletes();
    EXPECT_TRUE(Step(rayId));
    EXPECT_FALSE(IsRegistered(rayId));

    const std::int32_t onItselfId = LaunchRay(source->id, NoneObjectId, {100, 192});
    // A ray aimed at its own source has no length to divide. The first step leaves it registered
    // with no segments and no lifetime, and the second removes it.
    ASSERT_TRUE(Step(onItselfId));
    EXPECT_EQ(Ray(onItselfId)->segmentCount, 0);
    EXPECT_EQ(Ray(onItselfId)->lifeTicks, 0);
    EXPECT_TRUE(Step(onItselfId));
    EXPECT_FALSE(IsRegistered(onItselfId));
}

class RayDrawTest : public RayTest {
protected:
    // With the view at 0, 0 a world point lies on the frame at the same coordinates plus the
    // viewport's corner, which IsDrawnAt relies on.
    RayDrawTest() {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(Frame());
        area->view.SetViewPosition(0, 0, 1);
        area->view.TakeDrawOrigin();
    }
    // video_ is destroyed before the base fixture that holds the area, so the view must let go of
    // its pointer here.
    ~RayDrawTest() override { area->view.SetScreenVideo(nullptr); }
    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    bool IsDrawnAt(platform::Point world) {
        const platform::Rect& viewport = area->view.viewport;
        return Frame()->GetPixel(world.x + viewport.left, world.y + viewport.top) != 0;
    }

    // Declared before video_, which is constructed from it; members are made in the order of
    // declaration.
    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

TEST_F(RayDrawTest, DrawingStopsAtTheFirstSegmentNoViewerSees) {
    AreaObject* source = NewPlainObject({320, 150});
    const std::int32_t rayId = LaunchRay(source->id, NoneObjectId, {320, 380});  // south: drawn unmirrored
    ASSERT_TRUE(Step(rayId));
    ProjectileType109* ray = Ray(rayId);
    // An opaque picture leaves non-zero pixels on the cleared frame, which is what IsDrawnAt looks
    // for.
    ray->translucent = false;
    const std::vector<platform::Point> points = ray->GetSegmentPoints();
    ASSERT_GE(points.size(), 4u);
    std::size_t firstUnseen = 0;
    while (firstUnseen < points.size() && area->visibilityMap.IsPointVisible(points[firstUnseen])) {
        ++firstUnseen;
    }
    // These two bounds give the test its meaning: at least two segments must be seen, and at least
    // one must follow the first unseen one, or stopping there could not be told from skipping it.
    ASSERT_GT(firstUnseen, 1u);
    ASSERT_LT(firstUnseen, points.size() - 1);
    ASSERT_TRUE(area->visibilityMap.IsPointVisible(points[firstUnseen]) == false);
    Frame()->Fill(nullptr, 0);
    ray->Draw(area, Frame(), AreaView::NormalSpriteBuffer);
    for (std::size_t index = 0; index < points.size(); ++index) {
        SCOPED_TRACE(index);
        // The 4 x 4 picture starts 45 pixels left of and 3 above its point, so 44 left and 1 above
        // falls inside it. Every segment from the first unseen one on must be blank, even if a
        // later point is visible.
        EXPECT_EQ(IsDrawnAt({points[index].x - 44, points[index].y - 1}), index < firstUnseen);
    }
}

}  // namespace
}  // namespace wf::test
