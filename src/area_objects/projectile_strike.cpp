/*
 * Implements a column of sprite pieces standing on a target, and an undrawn launcher that fires
 * one child projectile after another. The strike delivers its effects and reports to its parent
 * inside Launch; Update and Draw then only keep the picture going until its life ends. The
 * repeater holds one prepared child in nextHop: LaunchHop sends it off and makes the next, while
 * Update waits for the report, counts down and searches around the last target. Registration comes
 * before the first hop, because the child reports to the repeater by its id.
 */
#include "area_objects/projectile_strike.h"

#include <utility>

#include "area/area.h"
#include "area/area_view.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/random.h"

namespace wf {

namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The view's world rectangle: the draw origin with the viewport's size.
platform::Rect ViewWorldRect(const AreaView& view) {
    return {view.drawOriginX, view.drawOriginY, view.drawOriginX + view.GetViewportWidth(),
            view.drawOriginY + view.GetViewportHeight()};
}

bool Meets(const platform::Rect& picture, const platform::Rect& viewRect) {
    platform::Rect overlap;
    return platform::Intersect(picture, viewRect, overlap);
}

}  // namespace

// ---- The strike.

ProjectileType23::ProjectileType23(ResourceName spriteName, ResourceName soundName, std::uint8_t gradient,
                                   std::int32_t translucentByOptionValue, std::int32_t randomFramesValue,
                                   std::uint16_t lifeTicksValue) {
    sprite.BindToName(spriteName, 1, 0);
    if (gradient != NoStrikeGradient) {
        if (World* world = CurrentWorld()) {
            static_cast<void>(colourRanges.SetRange(0, gradient, world->colourGradients));
        }
        // Bound even without a world, when range 0 has not been set. The sprite gets the address
        // of the member, so the set must stay in place while the sprite is used.
        sprite.BindColourRanges(&colourRanges);
    }
    sprite.SetFrame(0);
    launchSound = soundName;
    translucentByOption = translucentByOptionValue != 0;
    randomFrames = randomFramesValue != 0;
    lifeTicks = lifeTicksValue;
}

// The ids are stored first because DeliverEffects takes no arguments, and the effects go out
// before registration: a false result therefore does not mean that nothing was delivered. Each
// path through the method reports to the parent once.
bool ProjectileType23::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                              std::int32_t targetX, std::int32_t targetY, std::int32_t /*launchHeight*/,
                              std::uint16_t /*variant*/) {
    targetId = launchTargetId;
    sourceId = launchSourceId;
    DeliverEffects();
    if (!projectile_steps::Register(*this)) {
        // The parent counts on the report, placed or not.
        projectile_steps::TellParent(parentId);
        DestroyProjectile();
        return false;
    }
    platform::Point place{targetX, targetY};
    // The passed point counts only without a target id. Otherwise the target's position is moved
    // by the offset that Update applies too, so that the column does not jump on its first update.
    if (targetId != NoneObjectId) {
        ObjectReadAccess target(targetId);
        if (!target.Ok()) {
            // The parent counts on the report, target or not.
            target.Release();
            projectile_steps::TellParent(parentId);
            DestroyProjectile();
            return false;
        }
        place = target.Object()->position;
        place.y += StrikeFootOffset;
    }
    AddToArea(launchArea, &place, 0, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    projectile_steps::TellParent(parentId);
    return true;
}

void ProjectileType23::StepPicture() {
    if (randomFrames) {
        const std::int32_t count = sprite.GetFrameCount(0);
        // Scales a 15-bit draw to a frame number below count: with 8 frames a draw of 20000 gives
        // 160000 >> 15 = 4, and the highest draw, 32767, gives 7.
        sprite.SetFrame(static_cast<std::int32_t>((static_cast<std::int64_t>(Random()) * count) >> 15));
    } else if (sprite.IsAtLastFrame(0) != 0) {
        sprite.SetFrame(0);
    } else {
        sprite.Advance();
    }
}

// A held update costs no life. A life of 3 steps the picture on two updates and is destroyed on
// the third.
void ProjectileType23::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // A life of 0 ends like a life of 1 (it never wraps around).
    if (lifeTicks <= 1) {
        lifeTicks = 0;
        DestroyProjectile();
        return;
    }
    --lifeTicks;
    StepPicture();
    FollowedTarget followed;
    if (!ReadTarget(TargetAreaTest::Require, followed)) {
        Fizzle();
        return;
    }
    position = {followed.position.x, followed.position.y + StrikeFootOffset};
    MoveSound();
}

// Chooses between three looks. A strike built without the option is plain opaque; with it, either
// switch, the application's or the world's, picks the half-transparent flags, and with both off
// the opaque flags gain StrikeTranslucentFlag.
std::uint32_t ProjectileType23::ColumnFlags() const {
    if (!translucentByOption) {
        return AreaDrawFlags | StrikeOpaqueFlag | StrikeColumnFlag;
    }
    const World* world = CurrentWorld();
    const bool byApplication = theApp != nullptr && theApp->translucentStrikes.load() != 0;
    const bool byWorld = world != nullptr && world->translucentStrikes.load() != 0;
    if (byApplication || byWorld) {
        return PlainSpriteFlags | StrikeHalfTransparentFlag | StrikeColumnFlag;
    }
    return AreaDrawFlags | StrikeOpaqueFlag | StrikeColumnFlag | StrikeTranslucentFlag;
}

void ProjectileType23::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t surfaceNumber) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a strike drawn on no surface");
    }
    if (area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    const platform::Rect viewRect = ViewWorldRect(view);
    platform::Point base{position.x, position.y + area->LightLevelAt(position, listKind)};
    if (base.y >= view.worldHeight) {
        base.y = view.worldHeight - 1;
    }
    const std::uint32_t flags = ColumnFlags();
    platform::Point at = base;
    const std::int32_t sequenceCount = sprite.GetSequenceCount(0);
    // Sequence 0 at the bottom, each next one standing on the one below.
    for (std::int32_t sequence = 0; sequence < sequenceCount && at.y >= 0; ++sequence) {
        // Tested at the foot of each piece: the first one that is not visible ends the column, as
        // the pieces above would otherwise hang in the air.
        if (!area->visibilityMap.IsPointVisible(at)) {
            break;
        }
        sprite.SetSequence(sequence);
        platform::Point centre;
        SpriteSize size;
        sprite.GetFrameHotSpot(centre, 0);
        sprite.GetFrameDimensions(size, 0);
        const platform::Rect own{0, 0, size.width, size.height};
        const platform::Rect picture{at.x - centre.x, at.y + height - centre.y, at.x - centre.x + size.width,
                                     at.y + height - centre.y + size.height};
        if (!Meets(picture, viewRect)) {
            break;
        }
        if (view.BeginSprite(own, flags, surfaceNumber, &at, &centre) != 0 &&
            view.LockSprite(own, flags) != 0) {
            view.DrawSpriteImage(sprite, centre.x, centre.y, flags, 0);
            const platform::Rect lowered{picture.left, picture.top + height, picture.right,
                                         picture.bottom + height};
            view.ApplyWallOcclusion(base.x, base.y + height, -height, centre, lowered, 0, flags);
            view.UnlockSprite(flags, nullptr, {0, 0});
            view.BlitSprite(surfaceNumber, own, at.x, at.y, centre.x, centre.y, flags);
        }
        // The hot spot's y is the distance from a piece's top to its foot. With at.y 200, centre.y
        // 60 and height 0 the piece begins at 140, and the next one stands there. A piece that
        // could not be drawn still moves the column up.
        at.y -= centre.y;
    }
}

// ---- The repeater.

ProjectileRepeater::ProjectileRepeater(const RepeaterSettings& settings)
    : FixedProjectile<AnimatedProjectile>(settings.spriteName) {
    sparesTarget = false;
    if (sprite != nullptr) {
        sprite->SetSequence(0);
    }
    hopsLeft = settings.hopCount;
    hopIndex = static_cast<std::uint16_t>(settings.hopIndex);
    hopInterval = settings.hopInterval;
    keepSource = settings.keepSource;
    hopFilter = settings.hopFilter;
    hopNestingDepth = settings.nestingDepth + 1;
    hopReady = false;
    // The factory takes the index plus one: a hop index of 22 asks for 23. Launch and Update test
    // nextHop for null before they use it.
    nextHop = CreateProjectile(static_cast<std::uint16_t>(hopIndex + 1), nullptr, hopNestingDepth);
    parentId = NoneObjectId;
    visualEffectName = std::string(NoVisualEffectName);
    visualEffectId = NoneObjectId;
}

ProjectileRepeater::~ProjectileRepeater() = default;

// Needs a nextHop that is not null, which both callers check, and a registered repeater. The
// effects are cloned because the repeater keeps its own set for later hops.
void ProjectileRepeater::LaunchHop(Area* launchArea, const platform::Point& aimPoint) {
    for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
        nextHop->AddEffect(effect->Clone());
    }
    nextHop->parentId = id;
    // Cleared before the launch: a strike reports from inside its own Launch, which sets hopReady
    // at once. Clearing it afterwards would lose that report and leave the repeater waiting until
    // it fizzles.
    hopReady = false;
    hopWaitTicks = 0;
    static_cast<void>(LaunchProjectile(std::move(nextHop), launchArea, sourceId, targetId, aimPoint.x,
                                       aimPoint.y, hopHeight, hopVariant));
    nextHop = CreateProjectile(static_cast<std::uint16_t>(hopIndex + 1), nullptr, hopNestingDepth);
    // The first hop counts as well, and is launched without looking at the count: 3 gives up to
    // three hops, while 0 and 1 both give one.
    --hopsLeft;
    hopCountdown = hopInterval;
}

bool ProjectileRepeater::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                                std::uint16_t variant) {
    sourceId = launchSourceId;
    targetId = launchTargetId;
    targetPoint = {targetX, targetY};
    direction = 0;
    if (nextHop == nullptr || !projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    AddToArea(launchArea, &targetPoint, launchHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    hopHeight = launchHeight;
    hopVariant = variant;
    LaunchHop(launchArea, targetPoint);
    return true;
}

std::int32_t ProjectileRepeater::FindNextTarget(AreaObject& currentTarget) const {
    Area* searchArea = currentTarget.area;
    if (searchArea == nullptr) {
        return NoneObjectId;
    }
    const auto range = static_cast<std::int16_t>(HopSearchRange * HopSearchStep);
    // The searches count ranks from 0 for the nearest.
    const auto rank = static_cast<std::uint8_t>(searchRank > 1 ? searchRank - 1 : 0);
    if (currentTarget.GetListKind() == VisualListKind) {
        return searchArea->FindObjectForSpecifier(currentTarget.id, hopFilter, range, HopSearchCosts.data(),
                                                  1, 0, 0, rank);
    }
    Area::NearestObjectsQuery query;
    query.centre = currentTarget.position;
    query.filter = &hopFilter;
    query.radius = range;
    query.costTable = HopSearchCosts.data();
    query.lineOfSight = 1;
    query.includeAll = 0;
    query.rank = rank;
    return searchArea->FindNearestObjects(query);
}

// Works in three stages: waiting for the report, counting down, launching. With an interval of 90
// and a hop that reports inside its launch, 90 updates count down and the next one launches.
void ProjectileRepeater::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    if (!hopReady) {
        // A hop that never reports would hold the repeater for ever.
        if (++hopWaitTicks > HopReportLimit) {
            Fizzle();
        }
        return;
    }
    if (hopCountdown > 0) {
        --hopCountdown;
        return;
    }
    if (hopsLeft < 1 || nextHop == nullptr) {
        Finish();
        return;
    }
    nextHop->parentId = id;
    std::int32_t nextTargetId = NoneObjectId;
    {
        // The block ends this read access before the hop is launched, since a strike reads its
        // target and writes to its parent during its launch.
        projectile_steps::BoundedReadAccess target(targetId);
        AreaObject* current = target.Object();
        if (current == nullptr || current->area != area) {
            target.Release();
            Fizzle();
            return;
        }
        nextTargetId = FindNextTarget(*current);
    }
    if (nextTargetId == NoneObjectId) {
        Finish();
        return;
    }
    // Has to run before targetId is replaced, as the last target becomes the source of the next
    // hop.
    if (!keepSource) {
        sourceId = targetId;
    }
    targetId = nextTargetId;
    {
        projectile_steps::BoundedReadAccess target(targetId);
        if (target.Object() == nullptr) {
            // Nothing has been launched yet, so hopsLeft stays as it is and the next update tries
            // again, starting from the new target id.
            return;
        }
        targetPoint = target.Object()->position;
    }
    LaunchHop(area, targetPoint);
}

void ProjectileRepeater::Finish() {
    projectile_steps::TellParent(parentId);
    DestroyProjectile();
}

ProjectileType81::ProjectileType81(std::uint16_t hopCount, std::uint16_t /*mode*/, std::int32_t depth)
    : ProjectileRepeater(RepeaterSettings{static_cast<std::int16_t>(StrikeHopIndex),
                                          ProjectileNameFromText(RepeaterSpriteName),
                                          static_cast<std::int16_t>(hopCount), StrikeHopInterval, true,
                                          ObjectSpecifier::Any, depth}) {
    projectile_steps::SetLauncherLook(*this, ProjectileNameFromText(RepeaterLaunchSound));
    hopFilter = ObjectSpecifier();
    hopFilter.allegiance = StrikeFilterAllegiance;
    searchRank = 1;
}

ObjectSpecifier RepeaterHopFilterFor(AreaObject* source) {
    ObjectSpecifier filter = ObjectSpecifier::Any;
    if (source == nullptr) {
        return filter;
    }
    const std::uint8_t allegiance = source->GetIdentity()->allegiance;
    // An allegiance up to and including the limit looks for EnemyAllegiance, a higher one for
    // PartyAllegianceLimit; the other fields stay as in Any. The source's identity must not be
    // null.
    filter.allegiance = allegiance <= PartyAllegianceLimit ? EnemyAllegiance : PartyAllegianceLimit;
    return filter;
}

}  // namespace wf
