#pragma once
// Projectiles that strike everything inside a cone (a triangle with its
// apex at the projectile) at their launch, then stay where they were
// launched for a fixed number of updates:
// - ProjectileType97, a breath: strikes its triangle, delivers to its
//   target, then holds at the source turned toward the target (and keeps a
//   creature source turned the same way);
// - ProjectileType25, a cone of flame: fills its triangle with
//   ProjectileConePiece sprites on a triangular grid, strikes and delivers,
//   then it and its pieces animate in place and vanish.
// Both build the triangle from the two edge turns of their direction
// (ConeRotationA, ConeRotationB).
//
// Threads: game thread, inside the area's update; Draw (AnimatedProjectile's)
// on the drawing thread.
#include <cstdint>
#include <vector>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile_fixed.h"
#include "platform/rect.h"

namespace wf {

// The triangle of a cone: apex, the far end of the first edge and of the
// second, and the rectangle that bounds them (right and bottom the
// greatest coordinates).
struct ConeTriangle {
    platform::Point points[3]{};
    platform::Rect bounds{};
};

// The cone from the apex toward the direction (0..15) with the units
// (across, along), the far-edge offset and the length factor.
[[nodiscard]] ConeTriangle BuildConeTriangle(const platform::Point& apex, std::int16_t direction,
                                             std::int16_t lateralUnit, std::int16_t forwardUnit,
                                             const platform::Point& edgeOffset, std::int16_t length);
// The vector (across, along) turned by the rotation of the direction, each
// component divided by 1000 toward zero.
[[nodiscard]] platform::Point TurnConeVector(const ConeRotation& rotation, std::int32_t across,
                                             std::int32_t along);

// How the cone strike tests and marks what it strikes.
struct ConeStrikeRule {
    // Creatures immune to the projectile's index are spared.
    bool honoursImmunity = false;
    // Bits set in the flag word of every effect copy sent.
    std::uint32_t effectFlags = 0;
};

// A stationary piece of a flame cone: a sprite recoloured like its owner.
class ProjectileConePiece : public FixedProjectile<AnimatedProjectile> {
public:
    // The owner's colour ranges must outlive the binding: the piece keeps a
    // copy of them.
    ProjectileConePiece(ResourceName spriteName, const ColourRangeSet& ownerRanges,
                        std::uint16_t pieceDirection, std::uint16_t life);

    // Counts its life down and ends.
    void Update() override;
    // Registers the piece and places it; false (and the piece destroyed)
    // when the object table refuses it.
    virtual bool PlaceAt(Area* placeArea, const platform::Point& point, std::int32_t placeHeight);

    std::int16_t lifeTicks = 0;
};

// The breath cone.
class ProjectileType97 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType97();

    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Holds at the source, following the target's direction.
    void Update() override;

    std::int16_t lifeTicks = ConeLifeTicks;
};

// The flame cone (types 25 and 26).
class ProjectileType25 : public FixedProjectile<AnimatedProjectile> {
public:
    ProjectileType25();

    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Counts its life down and ends.
    void Update() override;
    // Places the pieces of `depth` length steps from the point along the
    // two edges of the direction (only the first edge with firstEdgeOnly).
    // False once the object table has refused a piece: nothing more is spread.
    bool SpreadPieces(const platform::Point& point, std::int16_t depth, std::uint16_t pieceDirection,
                      bool firstEdgeOnly);

    std::int16_t lifeTicks = ConeLifeTicks;

private:
    // Builds one piece and places it; false when it was refused.
    bool PlacePiece(const platform::Point& point, std::uint16_t pieceDirection);
    // The start point near the source's launch point, toward the aimed point.
    static platform::Point ConeStart(const platform::Point& launchPoint, std::int32_t targetX,
                                     std::int32_t targetY);
};

// Sends a copy of each carried effect of the projectile to every scriptable
// object of the area standing inside the triangle, by the rule.
void StrikeCone(Projectile& projectile, const ConeTriangle& triangle, const std::uint8_t* costTable,
                const ConeStrikeRule& rule);

}  // namespace wf
