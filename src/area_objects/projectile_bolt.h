#pragma once
// The bouncing bolt and its two launchers.
//
// - ProjectileType207: a fast bolt that flies in a straight line for its
//   life, strikes every object it passes close to with copies of its
//   effects (on updates of even game time), and reflects off walls: when a
//   step crosses into a search-map cell that the cell it came from cannot
//   see. It never arrives; it ends when its life runs out, when it leaves
//   the map, or when a wall contact uses up its bounces.
// - ProjectileType206: launches one bolt from its source toward the aimed
//   point instead of flying itself; it is never placed.
// - ProjectileType40: flies like an animated projectile and, when it
//   delivers, releases a bolt that flies on from the point of impact.
//
// Threads: game thread, inside the area's update; each object access is
// released before the next one.
#include <cstdint>

#include "area_objects/projectile_fixed.h"

namespace wf {

class ProjectileType207 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType207();

    // The bolt's launch: it starts at the launch point of the object
    // `startId`, credits `creditedId` with its strikes (its sourceId) and
    // flies toward the point; it has no target object. The variant is not
    // used. False (and the bolt destroyed) when either object cannot be got
    // or the bolt cannot be registered.
    bool Launch(Area* launchArea, std::int32_t startId, std::int32_t creditedId, std::int32_t targetX,
                std::int32_t targetY, std::int32_t launchHeight, std::uint16_t variant) override;
    // One straight step with bounce and strikes.
    void Update() override;

    std::int32_t lifeTicks = BoltLifeTicks;
    // Wall contacts survived from now on; UnlimitedBounces: no limit.
    std::int32_t bouncesLeft = UnlimitedBounces;

private:
    // True when the cell of the pixel point is a wall for the bolt.
    [[nodiscard]] bool IsWallAt(std::int32_t x, std::int32_t y) const;
    // Turns the velocity back on the wall's axis (or both axes in a corner).
    void Reflect();
    void ReflectX();
    void ReflectY();
    // Sends copies of the effects to every scriptable object in reach.
    void StrikeObjectsInReach();
};

class ProjectileType206 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType206();

    // Launches a bolt with copies of the effects and the bounce limit from
    // the source's launch point; the launcher itself is then destroyed.
    // Answers the bolt's launch.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    std::int32_t boltBounceLimit = UnlimitedBounces;
};

class ProjectileType40 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType40();

    // Releases a bolt that flies on in the flight direction from here, then
    // delivers the own effects to the target.
    void DeliverEffects() override;
};

}  // namespace wf
