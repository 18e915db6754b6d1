/*
 * Holds the steps that fixed projectile updates share, and the launch and update code of four
 * projectile types. A launch written out here registers the projectile first and adds it to an
 * area only if that succeeds. Each update here first asks whether the World's exclusive update
 * holds it, then steps the sprite, and either finishes the projectile or carries on to move its
 * sound. After DestroyProjectile, Arrive or Fizzle the object must not be touched, so a return
 * follows at once.
 */
#include "area_objects/projectile_fixed.h"

#include <cmath>
#include <memory>

#include "area/area.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/sprite.h"

namespace wf {

// ---- The shared steps.

bool IsHeldByExclusiveUpdate(std::int32_t objectId) {
    // Without a World nothing is held. With soloMode on and soloObjectId 7, object 7 updates and
    // object 8 waits.
    const World* world = GetVisualWorld();
    return world != nullptr && world->soloMode != 0 && world->soloObjectId != objectId;
}

bool AdvanceSpriteFrame(Sprite* sprite) {
    if (sprite == nullptr) {
        return true;
    }
    // The step comes before the test, so the answer turns true in the same update that lands on
    // the last frame.
    sprite->Advance();
    return sprite->IsAtLastFrame(0) != 0;
}

bool ReadFollowedTarget(const Projectile& projectile, TargetAreaTest areaTest, FollowedTarget& out) {
    ObjectReadAccess access(projectile.targetId);
    AreaObject* target = access.Object();
    if (target == nullptr) {
        return false;
    }
    if (areaTest == TargetAreaTest::Require && target->GetArea() != projectile.GetArea()) {
        return false;
    }
    // Copied out while the access is still held, so the caller can use the values after its
    // release. On a false return, out is left as it was.
    out.position = *target->GetPosition();
    out.height = target->height;
    return true;
}

void MoveProjectileSound(Projectile& projectile) {
    projectile.sound.SetPosition(projectile.position.x, projectile.position.y, projectile.height);
}

bool CanTakeProjectileEffects(AreaObject& object, std::uint16_t projectileIndex) {
    const std::uint8_t typeCode = object.GetObjectType();
    // This is a bit test, which any type code carrying the Scriptable bit passes. The creature
    // test below compares the whole code, and the static_cast relies on that.
    if ((typeCode & ObjectTypeCode::Scriptable) == 0) {
        return false;
    }
    if (typeCode == ObjectTypeCode::Creature) {
        auto& creature = static_cast<Creature&>(object);
        return !creature.GetActiveStats().projectileTypes.Contains(projectileIndex);
    }
    return true;
}

platform::Point FixedPointOf(const platform::Point& pixels) {
    const std::int64_t fixedX = std::int64_t{pixels.x} * (std::int64_t{1} << PositionShift);
    // Widened to 64 bits so that the scaling cannot overflow before the final narrowing. Dividing
    // last keeps the fraction: y 30 gives exactly 40 << PositionShift, and y 10 keeps its third of
    // a pixel in the low bits.
    const std::int64_t fixedY = std::int64_t{pixels.y} * (std::int64_t{1} << PositionShift) * 4 / 3;
    return {static_cast<std::int32_t>(fixedX), static_cast<std::int32_t>(fixedY)};
}

platform::Point PixelPointOf(std::int64_t fixedX, std::int64_t fixedY) {
    return {static_cast<std::int32_t>(fixedX >> PositionShift),
            static_cast<std::int32_t>(((fixedY * 3) / 4) >> PositionShift)};
}

std::int32_t UndistortedDistance(const platform::Point& from, const platform::Point& to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    // Each y is scaled and cut to a whole number before the subtraction, so y 10 and y 5 become 13
    // and 6 and differ by 7, not 6. From (0, 0) to (30, 30) the sides are 30 and 40 and the root
    // is 50, before SqrtRounding is added.
    const std::int64_t dy = std::int64_t{to.y} * 4 / 3 - std::int64_t{from.y} * 4 / 3;
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + SqrtRounding);
}

namespace {

// The look types 143 and 22 share: the first sequence in the fixed classes'
// colours, neither tinted by the area nor following the ground, unfilled and
// with no second sprite.
void SetPlainLook(AnimatedProjectile& projectile) {
    projectile.sprite->SetSequence(0);
    projectile.SetColour(0, FixedClassGradient);
    projectile.areaTinted = false;
    projectile.followsGround = false;
    projectile.filledSprite = false;
    projectile.hasSecondSprite = false;
}

}  // namespace

// ---- ProjectileType79.

ProjectileType79::ProjectileType79() : FixedProjectile(ResourceName(std::string(Type79SpriteName))) {
    // This type has no Launch or Update of its own: the fields set here steer the inherited ones.
    sprite->SetSequence(0);
    SetColour(0, FixedClassGradient);
    visible = false;
    directionCount = FiveImageDirections;
    visualEffectName = std::string(Type79VisualEffectName);
    timedFlight = true;
}

// ---- ProjectileType143.

ProjectileType143::ProjectileType143() : FixedProjectile(ResourceName(std::string(Type143SpriteName))) {
    SetPlainLook(*this);
    launchSound = ResourceName(std::string(Type143LaunchSound));
    directionCount = SingleImageDirections;
}

bool ProjectileType143::PlaceAt(Area* placeArea, std::int32_t x, std::int32_t y) {
    position = {x, y};
    // A null area is refused before anything is registered. Both refusals end in
    // DestroyProjectile, so the caller must drop its pointer on false.
    if (placeArea == nullptr || !projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    const platform::Point at{x, y};
    AddToArea(placeArea, &at, 0, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    return true;
}

void ProjectileType143::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    if (AdvanceSpriteFrame(sprite.get())) {
        EndProjectile();
        return;
    }
    MoveSound();
}

// ---- ProjectileType22.

ProjectileType22::ProjectileType22() : FixedProjectile(ResourceName(std::string(Type22SpriteName))) {
    SetPlainLook(*this);
    directionCount = FiveImageDirections;
    launchSound = ResourceName(std::string(Type22LaunchSound));
    visualEffectName = std::string(Type22VisualEffectName);
}

bool ProjectileType22::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                              std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                              std::uint16_t variant) {
    return LaunchThenDeliver(launchArea, launchSourceId, launchTargetId, targetX, targetY, launchHeight,
                             variant);
}

void ProjectileType22::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // The life alone decides the end; the sprite's own end is ignored. With lifeTicks at 3, the
    // third update that is not held brings it to 0 and ends the projectile. Held updates cost no
    // life.
    --lifeTicks;
    (void)AdvanceSpriteFrame(sprite.get());
    if (lifeTicks < 1) {
        EndProjectile();
        return;
    }
    FollowedTarget target;
    if (!ReadTarget(TargetAreaTest::Ignore, target)) {
        return;  // it waits out its life
    }
    targetPoint = target.position;
    direction = static_cast<std::int16_t>(DirectionTo(targetPoint.x, targetPoint.y));
    {
        // The write access lives only in this block, so it is released before the sound is moved.
        // A source that is not a creature is passed over, while one that cannot be got ends the
        // update here.
        ObjectWriteAccess source(sourceId);
        if (!source.Ok()) {
            return;
        }
        if (auto* creature = dynamic_cast<Creature*>(source.Object())) {
            creature->FaceDirection(direction);
        }
    }
    MoveSound();
}

// ---- ProjectileType189.

ProjectileType189::ProjectileType189(ResourceName spriteName) : FixedProjectile(spriteName) {
    sprite->SetSequence(0);
}

bool ProjectileType189::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                               std::int32_t targetX, std::int32_t targetY, std::int32_t /*launchHeight*/,
                               std::uint16_t /*variant*/) {
    sourceId = launchSourceId;
    targetId = launchTargetId;
    platform::Point landing{targetX, targetY};
    {
        // The block releases the target before registration. If it cannot be got, the aimed point
        // stays as the landing point.
        ObjectReadAccess target(targetId);
        if (target.Ok()) {
            landing = *target.Object()->GetPosition();
        }
    }
    if (launchArea == nullptr || !projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    const std::int32_t fallHeight = launchArea->view.GetViewportHeight();
    // Only the height changes during the fall, so the ground position is the landing point from
    // the start.
    AddToArea(launchArea, &landing, fallHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    fixedPosition = FixedPointOf(landing);
    targetPoint = landing;
    direction = 0;
    return true;
}

void ProjectileType189::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    (void)AdvanceSpriteFrame(sprite.get());
    // Tested before the subtraction, so the height below always stays above 0. From height 480 at
    // speed 20, 23 updates bring it down to 20 and the 24th arrives.
    if (speed >= height) {
        Arrive();
        return;
    }
    // Without a target id it keeps falling on the launch's landing point. With one, a target that
    // is gone or in another area makes it fizzle, and otherwise it shifts to stay above the moving
    // target.
    if (targetId != NoneObjectId) {
        FollowedTarget target;
        if (!ReadTarget(TargetAreaTest::Require, target)) {
            Fizzle();
            return;
        }
        position = target.position;
    }
    height -= speed;
    DropGlow();
    MoveSound();
}

}  // namespace wf
