/*
 * Builds triangles from a projectile's direction and length, and sends effect copies to the
 * objects found inside them. Both cone types strike once, within Launch, and their later updates
 * only run down the life count or follow the target. Launch has to settle position and direction
 * first, because the triangle is computed from them. ProjectileType25 also fills its triangle with
 * separate piece objects, which take their sprite name, colour ranges and remaining life from it
 * and then run without it. A failed launch or placement destroys the object, so callers must not
 * touch it after a false result.
 */
#include "area_objects/projectile_cone.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

// The whole distance between the points, fraction dropped (no y scaling).
std::int32_t PlainDistance(const platform::Point& from, std::int32_t toX, std::int32_t toY) {
    // Widened to 64 bits before squaring, as the square of a large gap would overflow 32. Gaps of
    // 3 and 4 give 5; gaps of 1 and 1 give 1.
    const std::int64_t dx = static_cast<std::int64_t>(toX) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(toY) - from.y;
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// The far end of one edge: the apex moved by the turned units and the
// turned offset, each times the length factor.
platform::Point FarVertex(const platform::Point& apex, const ConeRotation& rotation, std::int16_t lateralUnit,
                          std::int16_t forwardUnit, const platform::Point& edgeOffset, std::int16_t length) {
    // Rotation entries are in thousandths. Length is multiplied in before the division, so less is
    // lost to truncation: an entry of 707 with across 15 and length 3 gives 31, while dividing
    // first would give 10 * 3 = 30.
    auto turned = [&](std::int64_t across, std::int64_t along, std::int64_t first, std::int64_t second) {
        return static_cast<std::int32_t>((first * across + second * along) * length / 1000);
    };
    platform::Point vertex = apex;
    vertex.x += turned(lateralUnit, forwardUnit, rotation.a11, rotation.a12);
    // The offset is turned and scaled by length like the units, but truncated separately. Merging
    // the two calls could shift the vertex by a pixel.
    vertex.x += turned(edgeOffset.x, edgeOffset.y, rotation.a11, rotation.a12);
    vertex.y += turned(lateralUnit, forwardUnit, rotation.a21, rotation.a22);
    vertex.y += turned(edgeOffset.x, edgeOffset.y, rotation.a21, rotation.a22);
    return vertex;
}

// Copies of the projectile's effects, addressed to the struck object.
void SendEffectCopies(const Projectile& projectile, std::int32_t struckId, std::uint32_t effectFlags) {
    if (theApp == nullptr) {
        return;
    }
    for (const std::unique_ptr<Effect>& effect : projectile.effects.GetEffects()) {
        std::unique_ptr<Effect> copy = effect->Clone();
        if (copy == nullptr) {
            continue;  // an effect of no kind has no copy (Clone reported it)
        }
        if (effectFlags != 0) {
            // The bits are added to the copy only, keeping those already set. The projectile's own
            // effect stays unmarked for the DeliverEffects call that follows the strike.
            const auto flags = copy->body.Read<std::uint32_t>(EffectBodyField::Flags);
            copy->body.Write<std::uint32_t>(EffectBodyField::Flags, flags | effectFlags);
        }
        auto message = std::make_unique<AddEffectMessage>(std::move(copy), projectile.sourceId, struckId);
        (void)theApp->messageQueue.Send(std::move(message), false);
    }
}

}  // namespace

// ---- The triangle and its strike.

platform::Point TurnConeVector(const ConeRotation& rotation, std::int32_t across, std::int32_t along) {
    // The first row of the rotation gives x and the second gives y. Unlike FarVertex, this
    // truncates a single step, and the flame grid adds that rounded step repeatedly.
    const std::int64_t x =
        static_cast<std::int64_t>(rotation.a11) * across + static_cast<std::int64_t>(rotation.a12) * along;
    const std::int64_t y =
        static_cast<std::int64_t>(rotation.a21) * across + static_cast<std::int64_t>(rotation.a22) * along;
    return {static_cast<std::int32_t>(x / 1000), static_cast<std::int32_t>(y / 1000)};
}

ConeTriangle BuildConeTriangle(const platform::Point& apex, std::int16_t direction, std::int16_t lateralUnit,
                               std::int16_t forwardUnit, const platform::Point& edgeOffset,
                               std::int16_t length) {
    // The mask keeps the table index within 0 to 15: direction 16 wraps to 0 and -1 becomes 15.
    const std::size_t turn = static_cast<std::size_t>(direction) & 0xF;
    ConeTriangle triangle;
    triangle.points[0] = apex;
    // Both far points use the same units and offset and differ only in the rotation table. With
    // length 0 they fall on the apex and the triangle shrinks to a point.
    triangle.points[1] = FarVertex(apex, ConeRotationA[turn], lateralUnit, forwardUnit, edgeOffset, length);
    triangle.points[2] = FarVertex(apex, ConeRotationB[turn], lateralUnit, forwardUnit, edgeOffset, length);
    const platform::Point* points = triangle.points;
    triangle.bounds.left = std::min({points[0].x, points[1].x, points[2].x});
    triangle.bounds.top = std::min({points[0].y, points[1].y, points[2].y});
    triangle.bounds.right = std::max({points[0].x, points[1].x, points[2].x});
    triangle.bounds.bottom = std::max({points[0].y, points[1].y, points[2].y});
    return triangle;
}

void StrikeCone(Projectile& projectile, const ConeTriangle& triangle, const std::uint8_t* costTable,
                const ConeStrikeRule& rule) {
    Area* strikeArea = projectile.area;
    if (strikeArea == nullptr) {
        return;
    }
    std::vector<std::int32_t> struck;
    // The bounds and the three points must come from the same triangle. Ids are collected first,
    // then each object is opened on its own in the loop.
    strikeArea->CollectObjectsInPolygon(triangle.bounds, triangle.points, 3, costTable, struck);
    for (const std::int32_t struckId : struck) {
        ObjectReadAccess access(struckId);
        if (!access.Ok()) {
            continue;  // gone since it was collected
        }
        AreaObject& object = *access.Object();
        // With immunity honoured, the test depends on both the object and the projectile's index.
        // Otherwise the object's type alone decides, so immunity to the index does not spare it.
        const bool takes = rule.honoursImmunity ? CanTakeProjectileEffects(object, projectile.projectileIndex)
                                                : IsScriptableType(object.GetObjectType());
        if (!takes) {
            continue;
        }
        SendEffectCopies(projectile, struckId, rule.effectFlags);
    }
}

// ---- ProjectileConePiece.

ProjectileConePiece::ProjectileConePiece(ResourceName spriteName, const ColourRangeSet& ownerRanges,
                                         std::uint16_t pieceDirection, std::uint16_t life)
    : FixedProjectile<AnimatedProjectile>(spriteName) {
    areaTinted = false;
    followsGround = false;
    filledSprite = false;
    hasSecondSprite = false;
    directionCount = FiveImageDirections;
    lifeTicks = static_cast<std::int16_t>(life);
    direction = static_cast<std::int16_t>(pieceDirection & 0xF);
    // Comes after directionCount and direction are set, so the sequence is chosen with the piece's
    // final facing.
    ChooseSequence(nullptr);
    // The piece outlives its owner: it draws with its own copy of the ranges.
    colourRanges = ownerRanges;
    if (sprite != nullptr) {
        sprite->BindColourRanges(&colourRanges);
    }
}

bool ProjectileConePiece::PlaceAt(Area* placeArea, const platform::Point& point, std::int32_t placeHeight) {
    // Registration precedes AddToArea, so a refused piece never enters the area. After
    // DestroyProjectile no member may be used.
    if (!projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    AddToArea(placeArea, &point, placeHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    return true;
}

void ProjectileConePiece::Update() {
    PlayOutLife(lifeTicks);
}

// ---- ProjectileType97.

ProjectileType97::ProjectileType97()
    : FixedProjectile<AnimatedProjectile>(ProjectileNameFromText(BreathSpriteName)) {
    if (sprite != nullptr) {
        sprite->SetSequence(0);
    }
    areaTinted = false;
    followsGround = false;
    filledSprite = false;
    hasSecondSprite = false;
    directionCount = FiveImageDirections;
    launchSound = ProjectileNameFromText(BreathLaunchSound);
    // Goes to BuildConeTriangle as the edge offset, so it moves the two far points in proportion
    // to length and leaves the apex alone.
    offset = BreathConeOffset;
    visualEffectName = std::string(NoVisualEffectName);
}

bool ProjectileType97::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                              std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                              std::uint16_t variant) {
    // The base launch runs first because the position, targetPoint and direction used below are
    // read from the launched projectile. On failure the object is already destroyed, so this
    // returns without touching a member.
    if (!AnimatedProjectile::Launch(launchArea, launchSourceId, launchTargetId, targetX, targetY,
                                    launchHeight, variant)) {
        return false;  // destroyed by the flight's launch
    }
    const std::int32_t reach = PlainDistance(position, targetPoint.x, targetPoint.y);
    // Whole units only: if the forward unit were 10, a reach of 57 would give length 5. A reach
    // shorter than one unit gives 0 and leaves a triangle without extent.
    const auto length = static_cast<std::int16_t>(reach / ConeForwardUnit);
    const ConeTriangle triangle =
        BuildConeTriangle(position, direction, ConeLateralUnit, ConeForwardUnit, offset, length);
    StrikeCone(*this, triangle, terrainCosts.data(), ConeStrikeRule{true, 0});
    DeliverEffects();
    return true;
}

void ProjectileType97::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // Held updates return above and use up no life. The count drops before the test, so a life of
    // 3 gives two full updates and ends on the third.
    --lifeTicks;
    static_cast<void>(AdvanceSpriteFrame(sprite.get()));
    if (lifeTicks < 1) {
        DestroyProjectile();
        return;
    }
    FollowedTarget followed;
    // Losing the target ends the breath through Fizzle, whereas running out of life destroys it
    // directly. The position is not changed here; only the facing follows the target.
    if (!ReadTarget(TargetAreaTest::Require, followed)) {
        Fizzle();
        return;
    }
    targetPoint = followed.position;
    direction = static_cast<std::int16_t>(DirectionTo(targetPoint.x, targetPoint.y));
    {
        projectile_steps::BoundedWriteAccess source(sourceId);
        // A missing source ends this update only. The breath remains, and its life count goes on
        // falling at later updates.
        if (source.Object() == nullptr) {
            return;
        }
        if (source.Object()->GetObjectType() == ObjectTypeCode::Creature) {
            static_cast<Creature*>(source.Object())->FaceDirection(direction);
        }
    }
    MoveSound();
}

// ---- ProjectileType25.

ProjectileType25::ProjectileType25()
    : FixedProjectile<AnimatedProjectile>(ProjectileNameFromText(FlameConeSpriteName)) {
    if (sprite != nullptr) {
        sprite->SetSequence(0);
    }
    SetColour(0, FlameConeGradient);
    areaTinted = false;
    followsGround = false;
    filledSprite = false;
    hasSecondSprite = false;
    directionCount = FiveImageDirections;
    launchSound = ProjectileNameFromText(FlameConeLaunchSound);
    offset = FlameConeOffset;
    visualEffectName = std::string(NoVisualEffectName);
}

platform::Point ProjectileType25::ConeStart(const platform::Point& launchPoint, std::int32_t targetX,
                                            std::int32_t targetY) {
    auto toward = [](std::int32_t from, std::int32_t to) {
        const std::int64_t gap = static_cast<std::int64_t>(to) - from;
        // Each axis is handled alone and moves by the full reach or not at all, so the start never
        // passes the target. With a reach of 20, a gap of 50 moves it 20 and a gap of 15 leaves it
        // in place.
        if (gap < -FlameConeStartReach) {
            return from - FlameConeStartReach;
        }
        if (gap > FlameConeStartReach) {
            return from + FlameConeStartReach;
        }
        return from;
    };
    return {toward(launchPoint.x, targetX), toward(launchPoint.y, targetY)};
}

bool ProjectileType25::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                              std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                              std::uint16_t /*variant*/) {
    sourceId = launchSourceId;
    targetId = launchTargetId;
    platform::Point launchPoint{};
    {
        projectile_steps::BoundedReadAccess source(sourceId);
        if (source.Object() == nullptr) {
            DestroyProjectile();
            return false;
        }
        launchPoint = source.Object()->position;
    }
    GetObjectLaunchPoint(sourceId, &launchPoint, 1);
    const platform::Point start = ConeStart(launchPoint, targetX, targetY);
    if (!projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    AddToArea(launchArea, &start, launchHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    // Fixed-point y is stored stretched by 4/3, so a start at y 300 is kept as 400 shifted. The y
    // product is widened because the extra factor of 4 comes before the division.
    fixedPosition = {
        start.x * (1 << PositionShift),
        static_cast<std::int32_t>(static_cast<std::int64_t>(start.y) * (1 << PositionShift) * 4 / 3)};
    position = start;
    targetPoint = {targetX, targetY};
    direction = static_cast<std::int16_t>(DirectionTo(targetX, targetY));
    // A long cone is capped: its pieces grow with the square of its length.
    const auto length = static_cast<std::int16_t>(
        std::min<std::int32_t>(PlainDistance(start, targetX, targetY) >> 5, FlameConeMaxLength));
    // The result is ignored on purpose of the flow: a refused piece only leaves the flame thinner,
    // and the strike and delivery still follow.
    static_cast<void>(SpreadPieces(position, length, static_cast<std::uint16_t>(direction), false));
    const ConeTriangle triangle =
        BuildConeTriangle(position, direction, FlameConeLateralUnit, FlameConeForwardUnit, offset, length);
    // The area is tested here although StrikeCone does so too, because its terrainCosts are read
    // to form the argument.
    if (area != nullptr) {
        StrikeCone(*this, triangle, area->terrainCosts, ConeStrikeRule{false, FlameConeEffectFlag});
    }
    DeliverEffects();
    return true;
}

bool ProjectileType25::PlacePiece(const platform::Point& point, std::uint16_t pieceDirection) {
    const ResourceName spriteName =
        sprite != nullptr ? sprite->GetSpriteRef().GetName() : ProjectileNameFromText(FlameConeSpriteName);
    // No delete is needed on refusal, since PlaceAt destroys the piece itself; the pointer must
    // not be used after that call. lifeTicks passes through an unsigned type and comes back as the
    // same signed value.
    auto* piece = new ProjectileConePiece(spriteName, colourRanges, pieceDirection,
                                          static_cast<std::uint16_t>(lifeTicks));
    piece->useSourceHeight = useSourceHeight;
    return piece->PlaceAt(area, point, height);
}

// Points along the first edge continue only along that edge, while second-edge points branch both
// ways. Each grid point is thus reached by one route, second steps before first steps, and gets
// one piece. Depth 3 places 2 + 3 + 4 = 9 pieces, and none stands on the starting point itself.
bool ProjectileType25::SpreadPieces(const platform::Point& point, std::int16_t depth,
                                    std::uint16_t pieceDirection, bool firstEdgeOnly) {
    const std::size_t turn = pieceDirection & 0xF;
    const platform::Point firstStep =
        TurnConeVector(ConeRotationA[turn], FlameConeLateralUnit, FlameConeForwardUnit);
    const platform::Point secondStep =
        TurnConeVector(ConeRotationB[turn], FlameConeLateralUnit, FlameConeForwardUnit);
    const platform::Point first{point.x + firstStep.x, point.y + firstStep.y};
    const platform::Point second{point.x + secondStep.x, point.y + secondStep.y};
    if (!PlacePiece(first, pieceDirection)) {
        return false;
    }
    if (!firstEdgeOnly && !PlacePiece(second, pieceDirection)) {
        return false;
    }
    // Depth is tested only after placing, so a depth of 0 or 1 gives the same result as a single
    // step.
    const auto deeper = static_cast<std::int16_t>(depth - 1);
    if (deeper > 0) {
        // A refusal passes up through every level, so no further pieces are tried once one has
        // failed. Those already placed stay.
        if (!SpreadPieces(first, deeper, pieceDirection, true)) {
            return false;
        }
        if (!firstEdgeOnly && !SpreadPieces(second, deeper, pieceDirection, false)) {
            return false;
        }
    }
    return true;
}

void ProjectileType25::Update() {
    // The pieces were given this same count at launch and run it down in their own Update, so
    // neither side has to signal the other.
    PlayOutLife(lifeTicks);
}

}  // namespace wf
