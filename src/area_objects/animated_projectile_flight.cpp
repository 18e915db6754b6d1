// The flight of an animated projectile: its launch, its update and its
// steering step. The flight homes in the undistorted plane: every update
// the velocity is recomputed toward the current aim point at constant
// speed, so the projectile follows a moving target.
#include <algorithm>
#include <cmath>
#include <limits>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/animated_projectile.h"
#include "area_objects/coloured_glow.h"
#include "area_objects/compound_effect.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "engine/random.h"
#include "engine/transient_sprite.h"
#include "messages/message_queue.h"
#include "messages/world_area_object_messages.h"

namespace wf {

namespace {

World* FlightWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// A 64-bit value held to the 32-bit range.
std::int32_t Saturate32(std::int64_t value) {
    // The clamp runs in 64 bits before the narrowing cast, so an oversized value stops at the
    // nearest limit instead of wrapping to the opposite sign.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The foreshortened y (times 4 / 3) of a pixel y.
std::int64_t Unforeshortened(std::int32_t y) {
    // Widened before the multiplication so that y * 4 cannot overflow. A pixel y of 300 stands at
    // 400 in the undistorted plane; fractions are cut toward 0.
    return static_cast<std::int64_t>(y) * 4 / 3;
}

// The squared distance from (x, y) to the point, y scaled by 4/3:
// dx^2 + (16 * dy^2) / 9.
std::int64_t FlightDistanceSquared(const platform::Point& from, const platform::Point& to) {
    // The 16 / 9 is the square of 4 / 3, applied after squaring so that no fraction is lost early.
    // With dx = 30 and dy = 30 the sum is 900 + 1600 = 2500, a distance of 50.
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    return dx * dx + (16 * dy * dy) / 9;
}

// The cast cuts the fraction off, so SqrtRounding is added first to decide how the root rounds.
std::int32_t RoundedRoot(std::int64_t squared) {
    return Saturate32(static_cast<std::int64_t>(SquareRoot(static_cast<double>(squared)) + SqrtRounding));
}

// One axis of the drift's decay toward 0.
std::int32_t DecayDrift(std::int32_t value, std::uint16_t decay) {
    // Each branch stops at 0 instead of crossing it, so the drift cannot swing back and forth.
    // With a decay of 10, a drift of -25 goes to -15, -5 and then 0.
    if (value < 0) {
        return value > -static_cast<std::int32_t>(decay) ? 0 : value + decay;
    }
    if (value > 0) {
        return value < static_cast<std::int32_t>(decay) ? 0 : value - decay;
    }
    return 0;
}

// A random amount in [jitterMin, jitterMax) of one axis, 0 for an empty range.
std::int32_t JitterOf(std::int32_t low, std::int32_t high) {
    // The range is taken in 64 bits, since high - low may not fit in 32. The shift by 15 scales
    // the random draw to the range: with low = -4 and high = 4, a draw of 16384 gives 4 - 4 = 0.
    const std::int64_t range = static_cast<std::int64_t>(high) - low;
    if (range <= 0) {
        return 0;
    }
    return Saturate32(((static_cast<std::int64_t>(Random()) * range) >> 15) + low);
}

// The image rectangle of a creature at its height, or false.
bool ReadCreatureImage(std::int32_t creatureId, platform::Rect& image) {
    // Fails for an object that cannot be accessed, is no creature or has no animation. The image
    // is left untouched then, so the caller must supply its own fallback or skip its use.
    ObjectWriteAccess access(creatureId);
    if (!access.Ok()) {
        return false;
    }
    auto* creature = dynamic_cast<Creature*>(access.Object());
    const CreatureAnimation* animation = creature != nullptr ? creature->GetAnimation() : nullptr;
    if (animation == nullptr) {
        return false;
    }
    image = animation->GetImageRect(creature->position, creature->height);
    return true;
}

// An empty name and the reserved name both mean that no effect is wanted.
bool IsNoVisualEffect(const std::string& name) {
    return name.empty() || ResourceName(name).EqualsString(std::string(NoVisualEffectName));
}

}  // namespace

// ---- Launch.

bool AnimatedProjectile::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                                std::int32_t targetX, std::int32_t targetY, std::int32_t /*launchHeight*/,
                                std::uint16_t /*variant*/) {
    // The ids are stored first because the two read steps below take them from the members, not
    // from parameters.
    targetId = launchTargetId;
    sourceId = launchSourceId;
    LaunchAim aim;
    LaunchStart start;
    // The order matters: the target is read first because ReadLaunchSource compares the launch
    // point with aim.aimPoint. On every failing path DestroyProjectile is the last step before the
    // return, and no member is touched after it.
    if (launchArea == nullptr || !ReadLaunchTarget(aim, targetX, targetY) || !ReadLaunchSource(aim, start)) {
        DestroyProjectile();
        return false;
    }
    // The effect exists before the projectile is registered, so both failing paths below must end
    // it themselves before they destroy the projectile.
    StartTravellingEffect(launchArea, start, targetX, targetY);
    SetFlightShape(aim, start);
    if (!RegisterVisual(*this)) {
        WriteDebugLogLine("a projectile could not be registered: it is not launched");
        EndTravellingEffect();
        DestroyProjectile();
        return false;
    }
    AddToArea(launchArea, &start.launchPoint, start.height, launchListKind);
    // A null area after AddToArea is the sign that the projectile was not placed.
    if (area == nullptr) {
        EndTravellingEffect();
        DestroyProjectile();
        return false;
    }
    PlaySound(launchSound, launchSoundLoops, false);
    // The fixed position keeps fractions of a pixel and lives in the undistorted plane, hence the
    // 4 / 3 on y only. Shifting before the division keeps the third: a pixel y of 100 is held as
    // about 133.33. SteerTo takes the factor out again when it derives position.
    fixedPosition = {Saturate32(static_cast<std::int64_t>(start.launchPoint.x) << PositionShift),
                     Saturate32((static_cast<std::int64_t>(start.launchPoint.y) << PositionShift) * 4 / 3)};
    targetPoint = aim.aimPoint;
    direction = static_cast<std::int16_t>(DirectionTo(aim.aimPoint.x, aim.aimPoint.y));
    return true;
}

// Without a target object the given coordinates are the aim. With one, its current position
// replaces them, and a target that cannot be read fails the launch.
bool AnimatedProjectile::ReadLaunchTarget(LaunchAim& aim, std::int32_t targetX, std::int32_t targetY) {
    if (targetId == NoneObjectId) {
        aim.aimPoint = {targetX, targetY};
        return true;
    }
    ObjectReadAccess access(targetId);
    if (!access.Ok()) {
        return false;
    }
    aim.aimPoint = access.Object()->position;
    aim.targetIsCreature = access.Object()->GetObjectType() == ObjectTypeCode::Creature;
    // A creature without a readable image still needs a rectangle, because SetFlightShape derives
    // the arc from its height.
    if (aim.targetIsCreature && !ReadCreatureImage(targetId, aim.targetImage)) {
        aim.targetImage = DefaultTargetImageRect;
    }
    return true;
}

// Fills in the launch height and point. Only a source that cannot be read makes it fail.
bool AnimatedProjectile::ReadLaunchSource(const LaunchAim& aim, LaunchStart& start) {
    bool sourceIsCreature = false;
    platform::Point sourcePosition{};
    {
        // The block ends the read access before GetObjectLaunchPoint is called with the same
        // object's id; what is needed later is copied out.
        ObjectReadAccess access(sourceId);
        if (!access.Ok()) {
            return false;
        }
        start.height = GetLaunchHeight(access.Object());
        sourcePosition = access.Object()->position;
        sourceIsCreature = access.Object()->GetObjectType() == ObjectTypeCode::Creature;
    }
    // The source's own position is the starting value that GetObjectLaunchPoint may refine.
    start.launchPoint = sourcePosition;
    GetObjectLaunchPoint(sourceId, &start.launchPoint, 1);
    if (sourceIsCreature) {
        // Each point is turned into a cell before subtracting, so the distance counts cells, not
        // pixels: two points one pixel apart on either side of a cell border are one cell apart.
        const std::int64_t dx = start.launchPoint.x / SearchCellWidth -
                                static_cast<std::int64_t>(aim.aimPoint.x / SearchCellWidth);
        const std::int64_t dy = start.launchPoint.y / SearchCellHeight -
                                static_cast<std::int64_t>(aim.aimPoint.y / SearchCellHeight);
        if (dx * dx + dy * dy <= CloseRangeCellDistanceSquared) {
            start.launchPoint = sourcePosition;  // never start beyond a close target
        }
    }
    return true;
}

void AnimatedProjectile::StartTravellingEffect(Area* launchArea, const LaunchStart& start,
                                               std::int32_t targetX, std::int32_t targetY) {
    // visualEffectId is not set on this path. EndTravellingEffect and SteerTo both skip their work
    // while it is NoneObjectId.
    if (IsNoVisualEffect(visualEffectName)) {
        return;
    }
    const platform::Point aimedPoint{targetX, targetY};
    visualEffectId = CreateVisualEffect(visualEffectName, launchArea, &start.launchPoint, targetId,
                                        &aimedPoint, start.height, 0, -1);
    // The message carries the same name, points and height as the call above, and is sent whether
    // or not that call produced an effect.
    if (theApp != nullptr) {
        auto message = std::make_unique<CreateVisualEffectMessage>(
            id, targetId, ResourceName(visualEffectName), launchArea->GetNameString().ToString(),
            start.launchPoint, aimedPoint, static_cast<std::int16_t>(start.height));
        (void)theApp->messageQueue.Send(std::move(message), DeliveryRouting != 0);
    }
    if (visualEffectId == NoneObjectId) {
        return;
    }
    // A compound effect is given the projectile's speed so that the two travel at the same pace.
    // Other kinds of effect are left as they were created.
    ObjectWriteAccess access(visualEffectId);
    if (auto* compound = dynamic_cast<CompoundEffect*>(access.Object())) {
        compound->speed = speed;
        compound->flags |= CompoundFlags::GroundHeight;
    }
}

void AnimatedProjectile::EndTravellingEffect() {
    if (visualEffectId == NoneObjectId) {
        return;
    }
    // The member is cleared before the effect is destroyed, so a repeated call returns at once.
    const std::int32_t effectId = visualEffectId;
    visualEffectId = NoneObjectId;
    CompoundEffect* compound = nullptr;
    {
        ObjectWriteAccess access(effectId);
        compound = dynamic_cast<CompoundEffect*>(access.Object());
    }
    if (compound != nullptr) {
        compound->Destroy();
    }
}

// Sets the values that the later updates measure against: the squared flight length, the optional
// tick limit and the arc.
void AnimatedProjectile::SetFlightShape(const LaunchAim& aim, const LaunchStart& start) {
    flightDistanceSquared = FlightDistanceSquared(start.launchPoint, aim.aimPoint);
    if (timedFlight) {
        // One tick more than the whole steps: 100 pixels at speed 8 give 12 + 1 = 13. Update tests
        // the count before lowering it, so 13 updates may steer and the next one fizzles.
        const auto pixels = static_cast<std::int16_t>(RoundedRoot(flightDistanceSquared));
        const std::int32_t perUpdate = speed != 0 ? speed : 1;  // a speed of 0 counts as 1
        flightTicksLeft = static_cast<std::int16_t>(pixels / perUpdate + 1);
    }
    if (aim.targetIsCreature) {
        // The arc is the height to lose on the way to the middle of the image. From a height of 60
        // toward an image 80 high it is 60 - 40 = 20; a negative arc makes the projectile climb.
        const std::int32_t halfImage = (aim.targetImage.bottom - aim.targetImage.top) >> 1;
        arcHeight = static_cast<std::int16_t>(start.height - halfImage);
        arcOffset = arcHeight;
    } else {
        // Here 1 stands for no arc. It must not be 0, because ArriveWhenClose takes a squared
        // flight length of 0 as already arrived.
        flightDistanceSquared = 1;
        arcHeight = 0;
        arcOffset = 0;
    }
}

// ---- Steering.

void AnimatedProjectile::SteerTo(std::int32_t x, std::int32_t y) {
    direction = static_cast<std::int16_t>(DirectionTo(x, y));
    const std::int64_t dx = static_cast<std::int64_t>(x) - position.x;
    // Both ends are converted to the undistorted plane, so the speed is the same in every
    // direction there.
    const std::int64_t dy = Unforeshortened(y) - Unforeshortened(position.y);
    const std::int32_t distance = RoundedRoot(dx * dx + dy * dy);
    // Guards the divisions below. The velocity becomes the smallest nonzero step, and targetPoint
    // keeps its old value.
    if (distance == 0) {
        velocity = {1, 1};
    } else {
        // Multiplying before dividing keeps the fraction of a pixel. With dx = 30, dy = 40 and
        // speed 10 the distance is 50, and the step is 6 and 8 pixels in fixed-point units.
        velocity = {Saturate32(dx * (std::int64_t{1} << PositionShift) * speed / distance),
                    Saturate32(dy * (std::int64_t{1} << PositionShift) * speed / distance)};
        targetPoint = {x, y};
        // Drift and jitter come on top of the homing step, so the real step may differ from speed.
        // The next update aims afresh from wherever they led.
        velocity.x =
            Saturate32(static_cast<std::int64_t>(velocity.x) + drift.x + JitterOf(jitterMin.x, jitterMax.x));
        velocity.y =
            Saturate32(static_cast<std::int64_t>(velocity.y) + drift.y + JitterOf(jitterMin.y, jitterMax.y));
    }
    // The steps add up in fixedPosition, not in position; otherwise a step smaller than a pixel
    // would be lost at every update.
    fixedPosition.x = Saturate32(static_cast<std::int64_t>(fixedPosition.x) + velocity.x);
    fixedPosition.y = Saturate32(static_cast<std::int64_t>(fixedPosition.y) + velocity.y);
    // Decayed only after use, so the first step feels the full drift.
    drift = {DecayDrift(drift.x, driftDecay), DecayDrift(drift.y, driftDecay)};
    // The pixel position is derived anew each time. The 3 / 4 restores the foreshortening: an
    // undistorted y of 400 is shown at 300.
    position.x = fixedPosition.x >> PositionShift;
    position.y =
        static_cast<std::int32_t>((static_cast<std::int64_t>(fixedPosition.y) * 3 / 4) >> PositionShift);
    if (visualEffectId != NoneObjectId) {
        ObjectWriteAccess access(visualEffectId);
        if (access.Ok()) {
            access.Object()->height = height;
        }
    }
}

// ---- One update.

void AnimatedProjectile::Update() {
    const World* world = FlightWorld();
    // While solo mode is on, projectiles other than the chosen object stand still: neither their
    // sprites nor their counters move.
    if (world != nullptr && world->soloMode != 0 && world->soloObjectId != id) {
        return;
    }
    // Kept before steering changes position, since the periodic effect starts where this update
    // began.
    const platform::Point startPoint = position;
    AdvanceSprites();
    LeaveTrail();
    // Arrival is tested before the move, with the position and aim of the previous update. After
    // Arrive or Fizzle the update returns at once and does no further work on the projectile.
    if (ArriveWhenClose()) {
        return;
    }
    const std::int16_t ticksLeft = flightTicksLeft;
    flightTicksLeft = static_cast<std::int16_t>(ticksLeft - 1);
    if (ticksLeft == 0) {
        Fizzle();
        return;
    }
    // FollowTarget returns true when it has ended the flight. Without a target object the
    // projectile keeps steering to the fixed point from the launch.
    if (targetId != NoneObjectId) {
        if (FollowTarget()) {
            return;
        }
    } else {
        SteerTo(targetPoint.x, targetPoint.y);
    }
    DropGlow();
    sound.SetPosition(position.x, position.y, height);
    // Counted before the periodic effects are checked, so the count they see includes this update.
    ++tickCount;
    MakePeriodicEffect(startPoint);
}

void AnimatedProjectile::AdvanceSprites() {
    if (sprite != nullptr) {
        sprite->Advance();
    }
    if (hasSecondSprite && secondSprite != nullptr) {
        secondSprite->Advance();
    }
}

void AnimatedProjectile::LeaveTrail() {
    if (!leavesTrail) {
        return;
    }
    // Compared before the increment, so from a counter of 0 a burst comes every trailPeriod + 1
    // updates: a period of 3 gives one in four, a period of 0 one per update.
    const bool due = trailCounter == trailPeriod;
    ++trailCounter;
    if (!due) {
        return;
    }
    trailCounter = 0;
    TransientSpriteHost* host = area != nullptr ? area->trailSpriteHost : nullptr;
    if (host == nullptr) {
        return;
    }
    const std::string text(TrailSpriteText);
    const platform::Point noDrift{0, 0};
    // Behind the projectile by 4/3, 1 and 2/3 of a step.
    const std::int64_t steps[TrailSpritesPerBurst][2] = {{4, 3}, {1, 1}, {2, 3}};
    for (const auto& step : steps) {
        // Drawn anew for each sprite, so the sprites of one burst scatter independently.
        const std::int64_t offsetX = RandomBelow(TrailSpread);
        const std::int64_t offsetY = RandomBelow(TrailSpread);
        const platform::Point at{
            Saturate32(((position.x + offsetX - 2) << VisualShift) - velocity.x * step[0] / step[1]),
            Saturate32(((position.y + offsetY - 2) << VisualShift) - velocity.y * step[0] / step[1])};
        (void)TrailSprite::Create(trailAnimationCode, trailGradients.data(), text, host, &at, -height,
                                  &noDrift, 0, 0, WallModeStop, 0);
    }
}

bool AnimatedProjectile::ArriveWhenClose() {
    const std::int64_t d2 = FlightDistanceSquared(position, targetPoint);
    // One homing step covers up to speed pixels, so the reach is a step plus one; a narrower reach
    // could let the projectile jump past its aim. At speed 10 it arrives at a squared distance of
    // 121 or less.
    const std::int64_t reach = static_cast<std::int64_t>(speed) + 1;
    if (d2 <= reach * reach || flightDistanceSquared == 0) {
        Arrive();
        return true;
    }
    return false;
}

// Adjusts the height, then steers to where the target stands now. Returns true when the target is
// lost and the flight has ended.
bool AnimatedProjectile::FollowTarget() {
    platform::Point followed{};
    bool targetIsCreature = false;
    {
        ObjectReadAccess access(targetId);
        // A target that has moved to another area counts as lost, just like one that cannot be
        // read.
        if (!access.Ok() || access.Object()->area != area) {
            access.Release();
            Fizzle();
            return true;
        }
        followed = access.Object()->position;
        targetIsCreature = access.Object()->GetObjectType() == ObjectTypeCode::Creature;
        if (!trackTargetHeight) {
            // The remaining arc shrinks with the square of the remaining distance: an arc of 40 is
            // down to 10 halfway. Only the change since the last update is taken off the height,
            // so other adjustments to it survive. targetPoint is still the previous aim here.
            const std::int64_t d2 = FlightDistanceSquared(position, targetPoint);
            const auto arc = static_cast<std::int16_t>(
                flightDistanceSquared != 0 ? static_cast<std::int64_t>(arcHeight) * d2 / flightDistanceSquared
                                           : 0);
            height -= arcOffset - arc;
            arcOffset = arc;
            FitHeightToScreen();
        } else if (targetIsCreature) {
            platform::Rect image;
            if (ReadCreatureImage(targetId, image)) {
                const std::int32_t middle = (image.bottom - image.top) / 2;
                // Height moves by one per update toward the middle of the image; the sign of the
                // launch arc gives the direction.
                if (height != middle) {
                    height += arcHeight < 0 ? 1 : -1;
                }
                FitHeightToScreen();
            }
        }
    }
    // Steering comes after the height change because SteerTo copies the height to the travelling
    // effect. The aim is stored again below since SteerTo leaves it alone at distance 0.
    SteerTo(followed.x, followed.y);
    targetPoint = followed;
    return false;
}

void AnimatedProjectile::FitHeightToScreen() {
    if (!filledSprite && !hasSecondSprite) {
        return;
    }
    platform::Rect image;
    platform::Point hot;
    GetImageRect(&image, &hot, height, nullptr);
    const std::int32_t tall = image.bottom - image.top;
    const std::int32_t screenHeight = CurrentScreenDrawHeight();
    // An image that is too tall is lowered until it is one less than the screen height: 620
    // against 600 lowers it by 21.
    if (tall >= screenHeight) {
        height -= tall - screenHeight + 1;
    }
}

void AnimatedProjectile::DropGlow() {
    if (!leavesGlow || area == nullptr) {
        return;
    }
    // Ownership of the glow passes to Launch, and its result is not needed.
    auto glow = std::make_unique<ColouredGlow>(static_cast<std::int16_t>(glowKind), ProjectileGlowFlags,
                                               ProjectileGlowLifetime);
    (void)ColouredGlow::Launch(std::move(glow), area, position, height, launchListKind);
}

void AnimatedProjectile::MakePeriodicEffect(const platform::Point& startPoint) {
    // At most one effect starts per update, and the lowest index wins. With periods 4 and 6, a
    // count of 6 starts the second effect, but a count of 12 only the first. The test for 0
    // switches an entry off and also guards the remainder.
    for (std::size_t index = 0; index < PeriodicEffectCount; ++index) {
        const std::uint16_t period = periodicEffectPeriods[index];
        if (period == 0 || tickCount % period != 0) {
            continue;
        }
        platform::Point from = startPoint;
        platform::Point to = startPoint;
        (void)CreateVisualEffect(periodicEffectNames[index].ToString(), area, &from, id, &to, height, 1, 0);
        return;
    }
}

}  // namespace wf
