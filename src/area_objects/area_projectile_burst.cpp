// An area projectile's bursts: who is struck, the secondary projectiles
// that carry the effects to them, and the burst's sound and visuals.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_projectile.h"
#include "area_objects/built_in_visual.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/visual_effect.h"
#include "core/object_access.h"
#include "core/object_table.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/math_helpers.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/transient_sprite.h"

namespace wf {

namespace {

// A radius as the area's searches take it.
std::int16_t SearchRadius(std::uint16_t radius) {
    // Capped at 32767 because the searches take a signed 16-bit radius: 40000 cast directly would
    // become -25536.
    return static_cast<std::int16_t>(std::min<std::uint16_t>(radius, INT16_MAX));
}

// Squared, so callers compare it with a squared radius and need no root; 64-bit arithmetic keeps
// the squares from overflowing. Each y is stretched by 4/3 before the subtraction: from (0, 0) to
// (30, 30) gives 30² + 40² = 2500, a distance of 50.
std::int64_t PerspectiveDistanceSquared(const platform::Point& from, const platform::Point& to) {
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} * 4 / 3 - std::int64_t{from.y} * 4 / 3;
    return dx * dx + dy * dy;
}

// One read of an object (a single attempt), released when it goes.
class SingleRead {
public:
    // A null table or a refused read both leave Get() null, and then there is nothing to release.
    SingleRead(ObjectTable* table, std::int32_t objectId) : table_(table), id_(objectId) {
        if (table_ != nullptr &&
            table_->GetForRead(id_, ThreadClass::Game, &object_, 0) != ObjectTableResult::Ok) {
            object_ = nullptr;
        }
    }
    ~SingleRead() { Release(); }
    // Clearing the pointer makes a second call harmless, so Burst can release early and the
    // destructor still runs without giving the same access back twice.
    void Release() {
        if (object_ != nullptr) {
            (void)table_->ReleaseRead(id_, ThreadClass::Game, -1);
            object_ = nullptr;
        }
    }
    // A copy would release the one access a second time.
    SingleRead(const SingleRead&) = delete;
    SingleRead& operator=(const SingleRead&) = delete;
    AreaObject* Get() const { return object_; }

private:
    ObjectTable* table_;
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

}  // namespace

// A trap first looks for a victim within triggerRadius and answers 0 when there is none. Anything
// else skips that test, so it answers 1 and explodes even with nobody in reach.
std::int32_t AreaProjectile::Burst(std::uint8_t newcomersOnly) {
    bool detected = true;
    bool struck = true;
    std::vector<std::int32_t> found;
    if (isTrap) {
        CollectAround(SearchRadius(triggerRadius), true, found);
        detected = !found.empty();
        // A trap has to earn its visuals: they follow only if the loop below reaches a scriptable
        // object that passes the filters.
        struck = false;
    }
    if (!detected) {
        return 0;
    }
    // Whoever set off the trap is not struck for that alone; the victims are gathered afresh
    // within effectRadius, which may differ from the trigger radius.
    found.clear();
    CollectAround(SearchRadius(effectRadius), !ignoresLineOfSight, found);
    ObjectTable* table = GetWorldObjectTable();
    const std::int64_t triggerSquared = std::int64_t{triggerRadius} * triggerRadius;
    for (const std::int32_t objectId : found) {
        // The source of a cone burst is exempt from its own cone.
        if (coneBurst && objectId == sourceId) {
            continue;
        }
        SingleRead read(table, objectId);
        AreaObject* object = read.Get();
        if (object == nullptr) {
            return 1;  // the burst ends here, without its visuals
        }
        // A bit test here, since several object types may carry the Scriptable bit, but an
        // equality test for creatures below, because that result decides a static_cast.
        if ((object->GetObjectType() & ObjectTypeCode::Scriptable) == 0) {
            continue;
        }
        const bool isCreature = object->GetObjectType() == ObjectTypeCode::Creature;
        auto* creature = isCreature ? static_cast<Creature*>(object) : nullptr;
        // A creature is judged by the point remembered from its last strike, other objects by
        // their present position.
        const platform::Point point = creature != nullptr ? creature->regionTestPoint : object->position;
        // With triggerRadius 100 and a burst at (0, 0), a remembered point of (60, 60) gives 60² +
        // 80² = 10000, which is not beyond 100², so with a nonzero line of sight result the object
        // is passed over.
        if (newcomersOnly != 0 && PerspectiveDistanceSquared(position, point) <= triggerSquared &&
            area->CheckLineOfSight(position, point, terrainCosts.data(), 0, SearchRadius(triggerRadius)) !=
                0) {
            continue;  // struck where it stands
        }
        if (coneBurst && OutsideCone(object->position)) {
            continue;
        }
        // Remembering the present position is what lets a later newcomer pass skip this creature.
        // The write comes after the newcomer test, which needs the old point.
        if (creature != nullptr) {
            creature->regionTestPoint = creature->position;
        }
        // Set before the spared target is skipped, so a burst that reaches only that target still
        // shows its visuals.
        struck = true;
        if (sparesTarget && objectId == targetId) {
            continue;
        }
        // Released before the launch, which reads (and may write) the object.
        const platform::Point objectPosition = object->position;
        read.Release();
        Strike(objectId, objectPosition);
    }
    if (struck) {
        Explode();
    }
    return 1;
}

// The trigger test and the choice of victims both come through here, so both obey triggerFilter. A
// projectile in the visual list that has a list position searches from that position; otherwise
// the search starts from the point alone.
void AreaProjectile::CollectAround(std::int16_t radius, bool lineOfSight, std::vector<std::int32_t>& out) {
    const std::uint8_t sight = lineOfSight ? 1 : 0;
    if (launchListKind == VisualListKind && !listPosition.IsNone()) {
        area->CollectObjectsInRange(listPosition, position, triggerFilter, radius, terrainCosts.data(), out,
                                    sight, searchOption);
    } else {
        area->CollectMatchingInRange(position, triggerFilter, radius, terrainCosts.data(), out, sight,
                                     searchOption);
    }
    area->CollectMatchingInRangeKind1(position, triggerFilter, radius, terrainCosts.data(), out, sight, 0,
                                      searchOption);
    // Every occurrence of the own id goes; otherwise a trap could detect itself and never find the
    // list empty.
    out.erase(std::remove(out.begin(), out.end(), id), out.end());
}

bool AreaProjectile::OutsideCone(const platform::Point& objectPosition) const {
    const platform::Point toObject{objectPosition.x - position.x, objectPosition.y - position.y};
    const platform::Point toAim{targetPoint.x - position.x, targetPoint.y - position.y};
    // VectorInCone is given at most 180 degrees. A coneAngle of 270 is tested as the 90-degree
    // cone pointing away from the aim, and an object inside that one is outside the burst.
    if (coneAngle <= 180) {
        return VectorInCone(toAim, coneAngle, toObject) == 0;
    }
    // A wide cone: everything but the narrow cone behind.
    return VectorInCone({-toAim.x, -toAim.y}, 360 - coneAngle, toObject) != 0;
}

// The secondary projectile names this projectile, not the original caster, as its source. When the
// factory yields none, the object is simply not struck.
void AreaProjectile::Strike(std::int32_t objectId, const platform::Point& objectPosition) {
    // The factory takes a type, which is the stored index plus one.
    std::unique_ptr<Projectile> secondary =
        CreateProjectile(static_cast<std::uint16_t>(burstProjectileIndex + 1), nullptr, nestingDepth + 1);
    if (secondary == nullptr) {
        return;
    }
    secondary->launchSound = ProjectileNameFromText(BurstLaunchSoundName);
    // Each victim gets its own clones, so the carried effects remain here for the next victim and
    // for later bursts.
    for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
        std::unique_ptr<Effect> copy = effect->Clone();
        if (copy == nullptr) {
            continue;  // an effect of no kind has no copy (Clone reported it)
        }
        // Read and written back with one bit added, so the copy keeps its other flags and the
        // carried effect stays unmarked.
        const std::uint32_t flags = copy->body.Read<std::uint32_t>(EffectBodyField::Flags);
        copy->body.Write<std::uint32_t>(EffectBodyField::Flags, flags | BurstEffectCopyFlag);
        secondary->AddEffect(std::move(copy));
    }
    (void)LaunchProjectile(std::move(secondary), area, id, objectId, objectPosition.x, objectPosition.y,
                           BurstLaunchHeight, 0);
}

// ---- The burst's sound and visuals.

void AreaProjectile::Explode() {
    // The sound is attempted at every explosion; each of the other parts has its own switch.
    PlayExplosionSound();
    if (launchesFollowUp) {
        LaunchFollowUp();
    }
    if (builtInVisualKind != NoBuiltInVisualKind) {
        MakeBuiltInVisual();
    }
    if (throwsDebris) {
        ThrowDebris();
    }
    if (makesVisualEffect) {
        CreateVisualEffect(explosionEffectName.ToString(), area, &position, id, &position,
                           ExplosionEffectHeight, 0, -1);
    }
}

void AreaProjectile::PlayExplosionSound() {
    // A sound of its own, played once: it outlives this object.
    Sound burstSound(explosionSound);
    burstSound.SetMode(Sound::ModeOnce);
    burstSound.SetChannel(ExplosionSoundChannel, area);
    (void)burstSound.PlayAt(position.x, position.y, 0, 0);
}

void AreaProjectile::LaunchFollowUp() {
    // Unlike a strike, the follow-up keeps the original source, target and aim point.
    std::unique_ptr<Projectile> followUp =
        CreateProjectile(static_cast<std::uint16_t>(followUpIndex + 1), nullptr, nestingDepth + 1);
    (void)LaunchProjectile(std::move(followUp), area, sourceId, targetId, targetPoint.x, targetPoint.y,
                           FollowUpLaunchHeight, glowKind);
}

void AreaProjectile::MakeBuiltInVisual() {
    BuiltInVisual::Settings settings;
    settings.kind = builtInVisualKind;
    settings.colourGradients.fill(builtInVisualColour);
    settings.point = position;
    settings.radius = SearchRadius(effectRadius);
    settings.speed = static_cast<std::uint8_t>(speed & 0xFF);
    settings.wallMode = WallModeStop;
    // One visual spans all the remaining bursts: a period of 100 with 5 triggers left gives 500.
    // This is why the kind is cleared afterwards.
    settings.durationBase = static_cast<std::int16_t>(std::int32_t{triggerPeriod} * triggersLeft);
    settings.coneOn = coneBurst ? 1 : 0;
    settings.coneAngle = coneAngle;
    settings.aim = targetPoint;
    (void)BuiltInVisual::Create(area, settings);
    // Only the first burst makes one.
    builtInVisualKind = NoBuiltInVisualKind;
}

void AreaProjectile::ThrowDebris() {
    // The shift scales a 15-bit random value to 0 to 15 extra pieces; 16384 gives 8.
    const std::int32_t count = DebrisBaseCount + ((Random() << 4) >> 15);
    std::uint8_t gradients[BuiltInVisual::GradientCount];
    std::fill(std::begin(gradients), std::end(gradients), DebrisGradient);
    const std::string text(DebrisText);
    for (std::int32_t piece = 0; piece < count; ++piece) {
        // Scatters each piece by -5 to 5 on both axes for 15-bit random values; 16384 gives 0.
        const platform::Point pieceOffset{((Random() * 11) >> 15) - 5, ((Random() * 11) >> 15) - 5};
        // Yields 3, 6 or 9 for the same range.
        const std::int32_t pieceSpeed = ((Random() * 3) >> 15) * 3 + 3;
        (void)DebrisSprite::Create(debrisAnimationCode, gradients, text, area->trailSpriteHost, &position,
                                   &pieceOffset, -height, pieceSpeed, 4 * DebrisStepByte + 4,
                                   DebrisStepByte + 1);
    }
}

}  // namespace wf
