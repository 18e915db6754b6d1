/*
 * Steps a bolt across the map in fixed point and lets two other projectiles release one. Both
 * releasers clone their effects into a fresh ProjectileType207 and pass it to LaunchProjectile,
 * one in place of its own launch, the other at delivery. The bolt's Launch turns the aimed point
 * into a velocity; Update adds that velocity, tests for walls when the cell changes, then strikes.
 * fixedPosition holds the exact place, with y stretched by 4/3, and position is the pixel point
 * derived from it, so code that moves one must refresh the other before walls are tested again.
 */
#include "area_objects/projectile_bolt.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"

namespace wf {

namespace {

// Division truncates toward zero, so a slightly negative pixel would fall in cell 0. Update ends
// the bolt on a negative position before it compares cells.
platform::Point CellOf(const platform::Point& pixels) {
    return {pixels.x / SearchCellWidth, pixels.y / SearchCellHeight};
}

// The fixed-point step of `speed` pixels from `from` toward `to`, or false
// when the two points coincide.
bool StepToward(const platform::Point& from, const platform::Point& to, std::int16_t speed,
                platform::Point& outVelocity) {
    const std::int32_t distance = UndistortedDistance(from, to);
    // outVelocity is left untouched here, so the caller can try again from another origin.
    if (distance == 0) {
        return false;
    }
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    // Screen y is foreshortened, so the gap is stretched back by 4/3: from y 0 to y 30 counts as
    // 40. The products are formed in 64 bits and narrowed only after the division.
    const std::int64_t dy = std::int64_t{to.y} * 4 / 3 - std::int64_t{from.y} * 4 / 3;
    outVelocity = {static_cast<std::int32_t>(dx * (std::int64_t{1} << PositionShift) * speed / distance),
                   static_cast<std::int32_t>(dy * (std::int64_t{1} << PositionShift) * speed / distance)};
    return true;
}

// The copies of every carried effect, tagged with the projectile's index.
void CopyEffectsInto(const Projectile& from, Projectile& into) {
    for (const std::unique_ptr<Effect>& effect : from.effects.GetEffects()) {
        if (effect != nullptr) {
            if (std::unique_ptr<Effect> copy = effect->Clone()) {
                into.AddEffect(std::move(copy));
            }
        }
    }
}

// What the bolt and type 40 share: a translucent sprite of five images, sped
// up by the factor, with its own launch sound and visual effect.
void SetBoltLook(AnimatedProjectile& bolt, std::string_view launchSoundName, std::int16_t speedFactor,
                 std::string_view visualEffect) {
    bolt.sprite->SetSequence(0);
    bolt.areaTinted = false;
    bolt.followsGround = false;
    bolt.drawFlags |= ProjectileBlendTranslucent;
    bolt.hasSecondSprite = false;
    bolt.directionCount = FiveImageDirections;
    bolt.launchSound = ResourceName(std::string(launchSoundName));
    // Multiplies whatever speed the base constructor left, so a second call would multiply it
    // again. For the bolt this value also sets the strike reach.
    bolt.speed = static_cast<std::int16_t>(bolt.speed * speedFactor);
    bolt.visualEffectName = std::string(visualEffect);
}

}  // namespace

// ---- ProjectileType207.

ProjectileType207::ProjectileType207() : FixedProjectile(ResourceName(std::string(BoltSpriteName))) {
    SetBoltLook(*this, BoltLaunchSound, BoltSpeedFactor, BoltVisualEffectName);
}

bool ProjectileType207::Launch(Area* launchArea, std::int32_t startId, std::int32_t creditedId,
                               std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                               std::uint16_t /*variant*/) {
    targetId = NoneObjectId;
    sourceId = creditedId;
    platform::Point start{};
    {
        // The inner scope releases this access before registration and before the credited object
        // is opened; only the copied point is kept.
        ObjectReadAccess startObject(startId);
        if (!startObject.Ok() || launchArea == nullptr) {
            DestroyProjectile();
            return false;
        }
        start = *startObject.Object()->GetPosition();
        GetObjectLaunchPoint(startId, &start, 1);
    }
    if (!projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    platform::Point credited{};
    {
        ObjectReadAccess creditedObject(creditedId);
        if (!creditedObject.Ok()) {
            DestroyProjectile();  // registered: it leaves the table first
            return false;
        }
        credited = *creditedObject.Object()->GetPosition();
    }
    hitDelay = DefaultHitDelay;
    AddToArea(launchArea, &start, launchHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    fixedPosition = FixedPointOf(start);
    direction = static_cast<std::int16_t>(DirectionTo(targetX, targetY));
    const platform::Point aim{targetX, targetY};
    // The first call fails when the bolt already stands on the aimed point. The line from the
    // credited object to that point then gives the heading instead.
    if (!StepToward(position, aim, speed, velocity) && !StepToward(credited, aim, speed, velocity)) {
        lifeTicks = 0;  // nowhere to go: it ends at its first update
    }
    return true;
}

void ProjectileType207::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    if (lifeTicks <= 0) {
        EndProjectile();
        return;
    }
    --lifeTicks;
    (void)AdvanceSpriteFrame(sprite.get());

    const platform::Point before = position;
    fixedPosition.x += velocity.x;
    fixedPosition.y += velocity.y;
    position = PixelPointOf(fixedPosition.x, fixedPosition.y);
    // Must come before the cell work, which dereferences area. The far edges are exclusive: in a
    // world 640 wide, x 639 flies on and x 640 ends the bolt.
    if (area == nullptr || position.x < 0 || position.y < 0 || position.x >= area->view.worldWidth ||
        position.y >= area->view.worldHeight) {
        EndProjectile();
        return;
    }
    if (CellOf(position) != CellOf(before)) {
        if (area->CheckLineOfSight(before, position, terrainCosts.data(), 0, 0) == 0) {
            // Counted before reflecting: with 3 left, two contacts reflect and the third ends the
            // bolt. A value of zero or below skips the countdown, so the bolt keeps reflecting.
            if (bouncesLeft > 0) {
                --bouncesLeft;
                if (bouncesLeft <= 0) {
                    EndProjectile();
                    return;
                }
            }
            Reflect();
            // The facing is taken from the point one step ahead on the new course, since Reflect
            // changes only position and velocity.
            const platform::Point next = PixelPointOf(std::int64_t{fixedPosition.x} + velocity.x,
                                                      std::int64_t{fixedPosition.y} + velocity.y);
            direction = static_cast<std::int16_t>(DirectionTo(next.x, next.y));
        }
        DropGlow();  // one glow per crossed cell
    }
    const World* world = GetVisualWorld();
    // Odd game time stops here, so the hit delay also counts even updates only: a delay of 2 uses
    // up two of them and the third strikes. With no world, no update is skipped.
    if (world != nullptr && (world->clock.time & 1) != 0) {
        return;
    }
    if (hitDelay > 0) {
        --hitDelay;
        return;
    }
    StrikeObjectsInReach();
    MoveSound();
}

bool ProjectileType207::IsWallAt(std::int32_t x, std::int32_t y) const {
    // A missing area counts as wall, which also keeps searchMap from being reached through a null
    // pointer.
    return area == nullptr ||
           area->searchMap.CellCost(CellOf({x, y}), terrainCosts.data(), nullptr, 0) == Impassable;
}

void ProjectileType207::ReflectX() {
    // The step has already been added, so taking it off twice puts the bolt where a reversed step
    // would have led: from 100 with velocity 10 it stands at 110, goes to 90 and leaves with -10.
    fixedPosition.x = static_cast<std::int32_t>(std::int64_t{fixedPosition.x} - 2 * std::int64_t{velocity.x});
    velocity.x = -velocity.x;
    position.x = fixedPosition.x >> PositionShift;
}

void ProjectileType207::ReflectY() {
    fixedPosition.y = static_cast<std::int32_t>(std::int64_t{fixedPosition.y} - 2 * std::int64_t{velocity.y});
    velocity.y = -velocity.y;
    position.y = PixelPointOf(0, fixedPosition.y).y;
}

void ProjectileType207::Reflect() {
    const std::int64_t backX = std::int64_t{fixedPosition.x} - 2 * std::int64_t{velocity.x};
    const std::int64_t backY = std::int64_t{fixedPosition.y} - 2 * std::int64_t{velocity.y};
    // The faster axis is tried first, and a tie goes to x. If turning it alone would still land in
    // a wall, the other axis is turned, and the first as well when that point is also blocked.
    // Each flip updates position, which the next IsWallAt reads.
    if (std::llabs(std::int64_t{velocity.x}) >= std::llabs(std::int64_t{velocity.y})) {
        if (!IsWallAt(PixelPointOf(backX, 0).x, position.y)) {
            ReflectX();
            return;
        }
        ReflectY();
        if (IsWallAt(position.x, position.y)) {
            ReflectX();
        }
        return;
    }
    if (!IsWallAt(position.x, PixelPointOf(0, backY).y)) {
        ReflectY();
        return;
    }
    ReflectX();
    if (IsWallAt(position.x, position.y)) {
        ReflectY();
    }
}

void ProjectileType207::StrikeObjectsInReach() {
    // Needs a non-null area, which Update has checked by then. Nothing records who was struck, so
    // an object that stays in reach can be struck again on a later call.
    const auto reach = static_cast<std::int16_t>(speed - 1);
    std::vector<std::int32_t> inReach;
    area->CollectObjectsInRange(listPosition, position, ObjectSpecifier::Any, reach, terrainCosts.data(),
                                inReach, 1, 0);
    area->CollectMatchingInRangeKind1(position, ObjectSpecifier::Any, reach, terrainCosts.data(), inReach, 1,
                                      0, 0);
    for (const std::int32_t objectId : inReach) {
        {
            // Ids were gathered first, so an object may be gone by now and is skipped. The access
            // closes before messages are sent.
            ObjectReadAccess access(objectId);
            AreaObject* object = access.Object();
            if (object == nullptr || !CanTakeProjectileEffects(*object, projectileIndex)) {
                continue;
            }
        }
        for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
            std::unique_ptr<Effect> copy = effect != nullptr ? effect->Clone() : nullptr;
            if (copy != nullptr && theApp != nullptr) {
                (void)theApp->messageQueue.Send(
                    std::make_unique<AddEffectMessage>(std::move(copy), sourceId, objectId), false);
            }
        }
    }
}

// ---- ProjectileType206.

ProjectileType206::ProjectileType206() : FixedProjectile(ResourceName(std::string(Type206SpriteName))) {
    sprite->SetSequence(0);
}

bool ProjectileType206::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t /*launchTargetId*/,
                               std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                               std::uint16_t variant) {
    auto bolt = std::make_unique<ProjectileType207>();
    CopyEffectsInto(*this, *bolt);
    bolt->bouncesLeft = boltBounceLimit;
    // The bounce limit and effects are set beforehand because the bolt is handed over here. The
    // source serves as both start object and credited object.
    const bool launched = LaunchProjectile(std::move(bolt), launchArea, launchSourceId, launchSourceId,
                                           targetX, targetY, launchHeight, variant);
    DestroyProjectile();  // the launcher is never placed
    return launched;
}

// ---- ProjectileType40.

ProjectileType40::ProjectileType40() : FixedProjectile(ResourceName(std::string(Type40SpriteName))) {
    SetBoltLook(*this, Type40LaunchSound, Type40SpeedFactor, Type40VisualEffectName);
}

void ProjectileType40::DeliverEffects() {
    auto bolt = std::make_unique<ProjectileType207>();
    // One velocity step ahead serves as the aimed point. Should it round to the current pixel, the
    // bolt's Launch falls back to the line from the credited object.
    const platform::Point next =
        PixelPointOf(std::int64_t{fixedPosition.x} + velocity.x, std::int64_t{fixedPosition.y} + velocity.y);
    // The bolt starts from this projectile's own id, so it is released while this object can still
    // be looked up, ahead of the base delivery.
    CopyEffectsInto(*this, *bolt);
    (void)LaunchProjectile(std::move(bolt), area, id, sourceId, next.x, next.y, height, 0);
    Projectile::DeliverEffects();
}

}  // namespace wf
