#pragma once
// The fixed projectile classes whose own work is small, and the steps that
// the updates of every fixed class share.
//
// - ProjectileType79: a timed flight that is never drawn; what is seen of it
//   is its travelling visual effect (the projectile-name list names others).
// - ProjectileType143: an animation put at a point (PlaceAt) or launched; it
//   plays its sprite's sequence once and ends, never delivering.
// - ProjectileType22: delivers at launch, then stays where it was launched
//   for its life, turned toward its target and turning a creature source.
// - ProjectileType189: falls from one view height above its landing point
//   onto its target and arrives there.
//
// Threads: game thread, inside the area's update under its object-list
// lock; other objects only through the object table, each access released
// before Arrive, Fizzle or the end. Drawing is AnimatedProjectile's.
#include <cstdint>

#include "area_objects/animated_projectile.h"
#include "platform/rect.h"

namespace wf {

class Sprite;

// What a fixed class reads of its target while it follows it.
struct FollowedTarget {
    platform::Point position{};
    std::int32_t height = 0;
};

// Whether target following takes a target in another area for lost.
enum class TargetAreaTest : std::uint8_t { Ignore, Require };

// ---- The shared steps, as free functions so that the classes on either
// base (Projectile or AnimatedProjectile) use the same code.
// True while the World's exclusive update names another object than this
// one: the update does nothing.
[[nodiscard]] bool IsHeldByExclusiveUpdate(std::int32_t objectId);
// Moves the sprite to its next frame; true when its sequence has ended
// (also for a null sprite, which has nothing left to show).
[[nodiscard]] bool AdvanceSpriteFrame(Sprite* sprite);
// Reads the projectile's target (one attempt, released at once); false when
// it cannot be got or, with Require, stands in another area.
[[nodiscard]] bool ReadFollowedTarget(const Projectile& projectile, TargetAreaTest areaTest,
                                      FollowedTarget& out);
// Moves the projectile's sound to its position and height.
void MoveProjectileSound(Projectile& projectile);
// True when the object takes a projectile's effects: a scriptable object,
// and no creature whose projectile immunities hold the index.
[[nodiscard]] bool CanTakeProjectileEffects(AreaObject& object, std::uint16_t projectileIndex);
// The fixed-point form of a pixel point (x << PositionShift, y scaled 4/3).
[[nodiscard]] platform::Point FixedPointOf(const platform::Point& pixels);
// The pixel point of a fixed-point position.
[[nodiscard]] platform::Point PixelPointOf(std::int64_t fixedX, std::int64_t fixedY);
// The distance between two pixel points on the undistorted plane (y scaled
// 4/3 before squaring), rounded as pixel distances are.
[[nodiscard]] std::int32_t UndistortedDistance(const platform::Point& from, const platform::Point& to);

// The base of the fixed classes: the shared update steps as members.
template <typename Base>
class FixedProjectile : public Base {
public:
    using Base::Base;

protected:
    [[nodiscard]] bool IsUpdateHeld() const { return IsHeldByExclusiveUpdate(this->id); }
    // Leaves the area and the object table and is destroyed; the caller
    // returns at once and touches nothing of it.
    void EndProjectile() { this->DestroyProjectile(); }
    [[nodiscard]] bool ReadTarget(TargetAreaTest areaTest, FollowedTarget& out) const {
        return ReadFollowedTarget(*this, areaTest, out);
    }
    void MoveSound() { MoveProjectileSound(*this); }
    // One update of a projectile that shows its sprite for a life of
    // updates: the life shortens and the sprite advances; ended when the
    // life has run out.
    void PlayOutLife(std::int16_t& lifeTicks) {
        if (IsUpdateHeld()) {
            return;
        }
        --lifeTicks;
        static_cast<void>(AdvanceSpriteFrame(this->sprite.get()));
        if (lifeTicks <= 0) {
            this->DestroyProjectile();
        }
    }
    // The base's launch, then the effects reach the target at once.
    bool LaunchThenDeliver(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                           std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                           std::uint16_t variant) {
        if (!Base::Launch(launchArea, launchSourceId, launchTargetId, targetX, targetY, launchHeight,
                          variant)) {
            return false;
        }
        this->DeliverEffects();
        return true;
    }
};

// A projectile type from the projectile-name list, and type 79.
class ProjectileType79 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType79();
};

class ProjectileType143 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType143();

    // Puts the animation at the point: registered, queued into the area and
    // sounding. The caller has given the projectile up: false when it could
    // not be placed, and it is destroyed.
    virtual bool PlaceAt(Area* placeArea, std::int32_t x, std::int32_t y);
    // Plays the sequence once, then ends.
    void Update() override;
};

class ProjectileType22 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType22();

    // The animated launch, then the effects reach the target at once.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Stays in place for its life, facing the target, a creature source too.
    void Update() override;

    std::int16_t lifeTicks = Type22LifeTicks;
};

class ProjectileType189 : public FixedProjectile<AnimatedProjectile> {
public:
    explicit ProjectileType189(ResourceName spriteName);

    // Placed above the landing point (the target's position, else the
    // point), one view height high.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Falls by speed per update onto the target, and arrives.
    void Update() override;
};

}  // namespace wf
