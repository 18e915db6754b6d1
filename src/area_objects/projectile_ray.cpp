/*
 * Keeps a line between a source's launch point and a target, and draws it as a chain of copies of
 * one sprite frame. Each Update refreshes targetPoint, heightDelta, position and fixedPosition,
 * and only then calls DivideLine, which turns them into segmentCount and a per-segment velocity.
 * GetSegmentPoints rebuilds the pixel points from these fields on demand and stores nothing, and
 * Draw stamps the frame at those points. lifeTicks ends the ray: it runs down by one per update,
 * or drops to 0 when the line has no length.
 */
#include "area_objects/projectile_ray.h"

#include <algorithm>

#include "area/area.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/sprite.h"

namespace wf {

ProjectileType109::ProjectileType109(ResourceName spriteName) : FixedProjectile(spriteName) {
    sprite->SetSequence(0);
    sprite->SetFrame(0);
    areaTinted = false;
    followsGround = false;
    hasSecondSprite = false;
    directionCount = FiveImageDirections;
    launchSound = ResourceName(std::string(RayLaunchSound));
    // Zeroed first because the call's result is ignored: a hot spot left at 0 gives a speed of 1.
    // A hot spot x of 24 gives 24 * 2 / 3 = 16 pixels between segments.
    FrameInfo frame{};
    (void)sprite->GetFrameInfo(0, 0, frame);
    // Here speed is the spacing of the segments; a sprite without frames
    // still spaces them a pixel apart, so that the line can be divided.
    speed = static_cast<std::int16_t>(std::max(1, (frame.hotSpotX * 2) / 3));
    visualEffectName = std::string(RayVisualEffectName);
}

bool ProjectileType109::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                               std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                               std::uint16_t variant) {
    return LaunchThenDeliver(launchArea, launchSourceId, launchTargetId, targetX, targetY, launchHeight,
                             variant);
}

void ProjectileType109::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // Tested before the countdown, so the update that takes lifeTicks to 0 still rebuilds the
    // line, and the one after it ends the ray.
    if (lifeTicks == 0) {
        EndProjectile();
        return;
    }
    --lifeTicks;
    (void)AdvanceSpriteFrame(sprite.get());
    // Without a target object, targetPoint keeps the value it already had, so the ray stays aimed
    // at a fixed spot and has no height to spread.
    if (targetId != NoneObjectId) {
        FollowedTarget target;
        if (!ReadTarget(TargetAreaTest::Require, target)) {
            Fizzle();
            return;
        }
        targetPoint = target.position;
        heightDelta = target.height - height;
    } else {
        heightDelta = 0;
    }
    {
        // The braces end this write access before GetObjectLaunchPoint looks the source up again
        // by its id.
        ObjectWriteAccess source(sourceId);
        if (!source.Ok()) {
            return;  // the ray keeps its last line
        }
        if (auto* creature = dynamic_cast<Creature*>(source.Object())) {
            direction = creature->GetDirectionTo(targetPoint);
            creature->FaceDirection(direction);
        } else {
            direction = static_cast<std::int16_t>(DirectionTo(targetPoint.x, targetPoint.y));
        }
        ChooseSequence(nullptr);
    }
    GetObjectLaunchPoint(sourceId, &position, 1);
    // GetSegmentPoints steps from fixedPosition, so it has to follow the new launch point; a stale
    // value would detach the later segments from the first one.
    fixedPosition = FixedPointOf(position);
    DivideLine();
    MoveSound();
}

void ProjectileType109::DivideLine() {
    const std::int32_t distance = UndistortedDistance(position, targetPoint);
    // Returning here also protects the divisions below: a distance of 0 would give a count of 0.
    if (distance == 0) {
        lifeTicks = 0;  // source and target coincide: it ends at its next update
        segmentCount = 0;
        return;
    }
    // A ray longer than MaxRaySegments segments lengthens its segments, so
    // that the count never wraps.
    const std::int32_t spacing = std::max<std::int32_t>(1, speed);
    // Rounds up so that no segment is longer than the spacing, unless the cap applies: 100 pixels
    // at a spacing of 16 give 115 / 16 = 7 segments of about 14 pixels.
    const std::int32_t count = std::min<std::int32_t>((distance + spacing - 1) / spacing, MaxRaySegments);
    segmentCount = static_cast<std::uint8_t>(count);
    const std::int64_t dx = std::int64_t{targetPoint.x} - position.x;
    // Each y is scaled by itself, dropping its own fraction: from y 50 to y 100 the difference is
    // 133 - 66 = 67. The 64-bit type leaves room for the shift that follows.
    const std::int64_t dy = std::int64_t{targetPoint.y} * 4 / 3 - std::int64_t{position.y} * 4 / 3;
    velocity = {static_cast<std::int32_t>(dx * (std::int64_t{1} << PositionShift) / count),
                static_cast<std::int32_t>(dy * (std::int64_t{1} << PositionShift) / count)};
}

std::vector<platform::Point> ProjectileType109::GetSegmentPoints() const {
    std::vector<platform::Point> points;
    if (area == nullptr || segmentCount == 0) {
        return points;
    }
    // One level, taken at the ray's start, serves the whole line, so later segments do not follow
    // the ground beneath them.
    const std::int32_t ground = area->LightLevelAt(position, listKind);
    points.reserve(segmentCount);
    points.push_back({position.x, position.y - height + ground});
    // Stops one step short of the target: 7 segments give the start point and steps 1 to 6, each
    // worked out from the start so that rounding does not add up.
    for (std::int32_t step = 1; step < segmentCount; ++step) {
        const std::int64_t fixedX = std::int64_t{step} * velocity.x + fixedPosition.x;
        const std::int64_t fixedY = std::int64_t{step} * velocity.y + fixedPosition.y;
        platform::Point point = PixelPointOf(fixedX, fixedY);
        point.y += ground - height;
        // The height difference is spread at one pixel per segment until used up: a heightDelta of
        // 3 raises steps 1 to 4 by 1, 2, 3 and 3 pixels. A short ray to a much higher target
        // therefore never reaches the full difference.
        if (heightDelta > 0) {
            point.y -= std::min(step, heightDelta);
        } else if (heightDelta < 0) {
            point.y += std::min(step, -heightDelta);
        }
        points.push_back(point);
    }
    return points;
}

void ProjectileType109::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t surfaceNumber) {
    // The surface is only tested here; the drawing itself goes through the area's view and
    // surfaceNumber.
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a ray drawn without a drawing context");
    }
    if (area == nullptr || sprite == nullptr) {
        return;
    }
    AreaView& view = area->view;
    std::uint32_t mirrorFlags = 0;
    // Five images cover directions 0 to 4 and flips supply the rest: direction 6 is flipped in y,
    // 10 in both axes, 13 in x only.
    const bool mirroredX = shownDirection > 8;
    const bool mirroredY = directionCount == FiveImageDirections && shownDirection > 4 && shownDirection < 12;
    if (mirroredX) {
        mirrorFlags |= MirrorXFlag;
    }
    if (mirroredY) {
        mirrorFlags |= MirrorYFlag;
    }
    const platform::Rect world{view.drawOriginX, view.drawOriginY, view.drawOriginX + view.GetViewportWidth(),
                               view.drawOriginY + view.GetViewportHeight()};
    platform::Point centre{};
    SpriteSize size;
    sprite->GetFrameHotSpot(centre);
    sprite->GetFrameDimensions(size);
    const platform::Rect frameRect{0, 0, size.width, size.height};
    const std::uint32_t flags = mirrorFlags | (translucent ? PlainSpriteFlags | ProjectileBlendTranslucent
                                                           : AreaDrawFlags | RayOpaqueDrawFlag);
    for (const platform::Point& point : GetSegmentPoints()) {
        if (!area->visibilityMap.IsPointVisible(point)) {
            return;  // the later segments lie beyond it
        }
        // A flipped image has its hot spot at the same distance from the opposite edge. With a
        // width of 40, a centre x of 10 and a point at x 100, the left edge is 90 unflipped and
        // 100 - 30 = 70 flipped.
        const std::int32_t left = mirroredX ? point.x - (size.width - centre.x) : point.x - centre.x;
        const std::int32_t top = mirroredY ? point.y - (size.height - centre.y) : point.y - centre.y;
        const platform::Rect segment{left, top, left + size.width, top + size.height};
        // Merely touching an edge counts as outside. The first such segment ends the whole draw,
        // not just its own picture.
        if (segment.right <= world.left || segment.left >= world.right || segment.bottom <= world.top ||
            segment.top >= world.bottom) {
            return;
        }
        // A zero from either call skips this segment only. Image and wall occlusion must go in
        // between LockSprite and UnlockSprite, and BlitSprite comes last to put out the finished
        // picture.
        if (view.BeginSprite(frameRect, flags, surfaceNumber, &point, &centre) == 0 ||
            view.LockSprite(frameRect, flags) == 0) {
            continue;
        }
        view.DrawSpriteImage(*sprite, centre.x, centre.y, flags, 0);
        view.ApplyWallOcclusion(point.x, point.y, 0, centre, segment, 0, flags);
        view.UnlockSprite(flags, nullptr, {0, 0});
        view.BlitSprite(surfaceNumber, frameRect, point.x, point.y, centre.x, centre.y, flags);
    }
}

}  // namespace wf
