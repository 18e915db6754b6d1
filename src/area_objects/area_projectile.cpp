// An area projectile's construction, launch, landing, update and save
// answers. Its bursts are in area_projectile_burst.cpp, its area-file entry
// in area_projectile_saving.cpp.
#include "area_objects/area_projectile.h"

#include <algorithm>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "scriptable/creature_derived_stats.h"

namespace wf {

namespace {

World* WorldOfApp() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The source's side picked by the trigger filter.
std::uint8_t SideOf(std::uint8_t allegiance, bool sameSide) {
    // Both cutoffs are inclusive. An allegiance between them belongs to neither side, so it gets
    // one of the two middle filter values instead of a cutoff.
    if (allegiance <= FilterGoodCutoff) {
        return sameSide ? FilterGoodCutoff : FilterEvilCutoff;
    }
    if (allegiance >= FilterEvilCutoff) {
        return sameSide ? FilterEvilCutoff : FilterGoodCutoff;
    }
    return sameSide ? FilterFirstMiddle : FilterSecondMiddle;
}

}  // namespace

// ---- Construction.

AreaProjectile::AreaProjectile(ResourceName animationName) : AnimatedProjectile(animationName) {
    SetNamedDefaults();
    areaTinted = false;
}

// Drops the area part, which the base class does not take. It runs before the base is constructed,
// so it must not use any member of the object.
ProjectileBodyKind2 AreaProjectile::AnimationBodyOf(const ProjectileBodyKind3& body) {
    return ProjectileBodyKind2{body.common, body.animation};
}

AreaProjectile::AreaProjectile(const ProjectileBodyKind3& body, AreaObject* source, ResourceName name)
    : AnimatedProjectile(AnimationBodyOf(body)) {
    // The defaults come first because ApplyAreaPart replaces the explosion sound they set. The
    // source may be null: the burst count then comes from the record and the filter stays open to
    // any object.
    SetNamedDefaults();
    resourceName = name;
    ApplyAreaPart(body.areaPart);
    CountBursts(body.areaPart.areaFlags, body.areaPart.burstCount, source);
    PointFilterAtSide(body.areaPart.areaFlags, source);
}

AreaProjectile::~AreaProjectile() = default;

void AreaProjectile::SetNamedDefaults() {
    typeCode = ObjectTypeCode::AreaProjectile;
    explosionSound = ProjectileNameFromText(AreaExplosionSoundName);
}

void AreaProjectile::ApplyAreaPart(const ProjectileAreaPart& part) {
    const std::uint32_t flags = part.areaFlags;
    visibleWhenLanded = (flags & ProjectileAreaFlags::VisibleWhenLanded) != 0;
    searchOption = (flags & ProjectileAreaFlags::SearchOption) != 0 ? 1 : 0;
    isTrap = (flags & ProjectileAreaFlags::Trap) != 0;
    noNewcomerStrikes = (flags & ProjectileAreaFlags::NoNewcomerStrikes) != 0;
    launchesFollowUp = (flags & ProjectileAreaFlags::FollowUp) != 0;
    throwsDebris = (flags & ProjectileAreaFlags::Debris) != 0;
    makesVisualEffect = (flags & ProjectileAreaFlags::VisualEffect) != 0;
    coneBurst = (flags & ProjectileAreaFlags::ConeBurst) != 0;
    ignoresLineOfSight = (flags & ProjectileAreaFlags::IgnoreSight) != 0;
    triggerRadius = part.triggerRadius;
    effectRadius = part.effectRadius;
    explosionSound = ProjectileNameFromField(part.explosionSound);
    triggerPeriod = part.triggerPeriod;
    debrisAnimationCode = part.debrisAnimationCode;
    followUpIndex = part.followUpIndex;
    builtInVisualKind = part.builtInVisualKind;
    builtInVisualColour = part.builtInVisualColour;
    // The record counts projectile types from 1, the index from 0: type 1 becomes index 0, and
    // type 0 wraps to 65535.
    burstProjectileIndex = static_cast<std::uint16_t>(part.burstProjectileType - 1);
    explosionEffectName = ProjectileNameFromField(part.explosionEffectName);
    coneAngle = std::clamp(part.coneAngle, MinAreaConeAngle, MaxAreaConeAngle);
}

void AreaProjectile::CountBursts(std::uint32_t areaFlags, std::uint8_t recordBursts, AreaObject* source) {
    triggersLeft = 0;
    // The type code is checked before the static_cast, which itself checks nothing. Other sources
    // keep the count at 0 and so fall through to the record's number.
    if (source != nullptr && source->GetObjectType() == ObjectTypeCode::Creature) {
        auto& creature = static_cast<Creature&>(*source);
        CreatureDerivedStats& stats = creature.GetActiveStats();
        const std::uint8_t classCode = creature.GetIdentity()->GetClass();
        if ((areaFlags & ProjectileAreaFlags::BurstsByLevelA) != 0) {
            triggersLeft = static_cast<std::uint8_t>(stats.GetLevelForNineLevelTable(classCode));
        }
        // Applied second: it wins when both apply.
        if ((areaFlags & ProjectileAreaFlags::BurstsByLevelB) != 0) {
            triggersLeft = static_cast<std::uint8_t>(stats.GetLevelForSevenLevelTable(classCode));
        }
    }
    // A level of 0 also falls back to the record. Since the second table overwrites the first,
    // levels 9 and then 0 with a record count of 3 give 3, not 9.
    if (triggersLeft == 0) {
        triggersLeft = recordBursts;
    }
}

void AreaProjectile::PointFilterAtSide(std::uint32_t areaFlags, AreaObject* source) {
    // Starts from a filter that matches anything; only the allegiance is ever narrowed here.
    triggerFilter = ObjectSpecifier::Any;
    if ((areaFlags & ProjectileAreaFlags::FilterBySide) == 0 || source == nullptr) {
        return;
    }
    const bool sameSide = (areaFlags & ProjectileAreaFlags::SameSide) != 0;
    triggerFilter.allegiance = SideOf(source->GetIdentity()->allegiance, sameSide);
}

// ---- Launch and landing.

bool AreaProjectile::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                            std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                            std::uint16_t variant) {
    // The base launch destroys the projectile when it fails, but it is not reached on this path,
    // so the projectile has to be destroyed here.
    if (launchArea == nullptr) {
        // Given up by its caller and never placed.
        DestroyProjectile();
        return false;
    }
    if (!AnimatedProjectile::Launch(launchArea, launchSourceId, launchTargetId, targetX, targetY,
                                    launchHeight, variant)) {
        return false;  // destroyed by the flight's launch
    }
    // A cone has no flight: it lands where it was launched, and its next update already goes to
    // UpdateLanded.
    if (coneBurst && area != nullptr) {
        Arrive();
    }
    return true;
}

// Switches the projectile from flight to its landed phase. Setting landed is what redirects
// Update; no burst happens here, as UpdateLanded starts them.
void AreaProjectile::Arrive() {
    TellParentOfArrival();
    PlaySound(arrivalSound, arrivalSoundLoops, true);
    EndVisualEffect();
    landed = true;
    if (!visibleWhenLanded) {
        visible = false;
    }
}

// ---- Update.

void AreaProjectile::Update() {
    if (area == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr", "an area projectile updates in no area");
        return;
    }
    // Done before the flight and landed branches, so both work with the current source id.
    RelinkSourceToParty();
    if (!landed) {
        AnimatedProjectile::Update();
        return;
    }
    World* world = WorldOfApp();
    // In solo mode a landed projectile other than the solo object is frozen: neither its countdown
    // nor its sprites advance. A projectile in flight has already been handled above.
    if (world != nullptr && world->soloMode != 0 && world->soloObjectId != id) {
        return;
    }
    UpdateLanded();
}

void AreaProjectile::RelinkSourceToParty() {
    if (!relinkSource || sourcePartySlot == NoPartySlot) {
        return;
    }
    // Cleared before the checks, so the relink is tried only once. If the world is missing or the
    // slot lies beyond the party, the old source id stays.
    relinkSource = false;
    World* world = WorldOfApp();
    if (world == nullptr || sourcePartySlot >= world->GetPartySize()) {
        return;
    }
    sourceId = world->GetPartyMemberId(sourcePartySlot);
    // Each effect carries its own copy of the source id, which would otherwise still name the old
    // object.
    for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
        effect->sourceId = sourceId;
    }
}

void AreaProjectile::UpdateLanded() {
    if (visibleWhenLanded) {
        if (sprite != nullptr) {
            sprite->Advance();
        }
        if (hasSecondSprite && secondSprite != nullptr) {
            secondSprite->Advance();
        }
    }
    // Between full bursts the projectile only counts down, and Burst(1) uses up no trigger. With a
    // period of 3, a full burst is followed by three such updates and the next full burst comes on
    // the fourth.
    if (triggerCountdown != 0) {
        if (!noNewcomerStrikes) {
            (void)Burst(1);
        }
        --triggerCountdown;
        return;
    }
    triggerCountdown = triggerPeriod;
    // Only a full burst with a non-zero answer costs a trigger. After a 0 the projectile keeps its
    // count and tries again once the restarted countdown has run out.
    if (Burst(0) != 0) {
        --triggersLeft;
    }
    if (triggersLeft < 1) {
        EndLanded();
    }
}

void AreaProjectile::EndLanded() {
    // Leaves its area and the table; deleted at the end of the world tick.
    DestroyProjectile();
}

// ---- Saving and time.

std::uint8_t AreaProjectile::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    // A trap still in flight blocks saving just as a projectile that is no trap does; only a
    // landed trap can be saved.
    const bool saved = landed && IsPersistent() != 0;
    if (outTextId != nullptr) {
        *outTextId = saved ? -1 : CannotSaveHereTextId;
    }
    return saved ? 1 : 0;
}

std::int32_t AreaProjectile::IsPersistent() {
    // GetObjectType is virtual, so a derived kind that answers another type code does not count as
    // persistent even with isTrap set.
    return isTrap && GetObjectType() == ObjectTypeCode::AreaProjectile ? 1 : 0;
}

std::uint8_t AreaProjectile::AdvanceTime(std::uint32_t ticks) {
    // A span of exactly the threshold still counts as short and leaves the projectile untouched.
    if (ticks <= GetLongTimeThreshold()) {
        return 1;
    }
    if (IsPersistent() != 0) {
        // The skipped time would have finished the flight, so the trap is put at its target and
        // landed at once. Arrive is given no position, so both position fields are set here.
        if (!landed) {
            position = targetPoint;
            // The fixed-point y is stretched by 4/3 while x is not: a y of 300 is stored as 400
            // shifted. Shifting before the division keeps the fraction in the low bits.
            fixedPosition = {position.x << PositionShift, ((position.y << PositionShift) * 4) / 3};
            Arrive();
        }
        return 1;
    }
    RemoveFromArea();
    return 0;
}

}  // namespace wf
