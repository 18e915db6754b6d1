#pragma once
// A flying projectile that does not end when it lands. It flies like every
// animated projectile, lands at its aim point and stays there as an area
// effect: a trap that waits for a victim, a cloud that strikes at fixed
// periods, or a burst that strikes at once. Each strike sends a secondary
// projectile, loaded with copies of the carried effects, to every
// scriptable object within the effect radius; a burst is shown by a sound,
// a built-in visual, debris, a visual effect and a follow-up projectile.
// A landed trap is saved with its area (a 28-byte entry with the carried
// effects beside it) and restored when the area is loaded.
//
// Threads: game thread, inside the area's update; other objects one at a
// time through the object table, each access released before the next.
#include <cstdint>
#include <memory>
#include <vector>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile_records.h"
#include "engine/resource_name.h"
#include "scripts/object_specifier.h"

namespace wf {

class Area;

class AreaProjectile : public AnimatedProjectile {
public:
    // Default data with the sprite of the animation.
    explicit AreaProjectile(ResourceName animationName);
    // From a kind-3 record body; the source (or null) gives the number of
    // bursts and the side the trigger filter picks. `name` is the
    // projectile resource's, kept for the area's save.
    AreaProjectile(const ProjectileBodyKind3& body, AreaObject* source, ResourceName name);
    ~AreaProjectile() override;

    // ---- AreaObject.
    // Flies until landed; then bursts at each expiry of its countdown and
    // strikes newcomers in between, and ends after its last burst.
    void Update() override;
    // 1 with -1 for a landed trap; else 0 with CannotSaveHereTextId.
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    // After a long absence a trap lands where it aimed (1); any other area
    // projectile leaves its area (0).
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;

    // ---- Projectile.
    // The flight's launch; a cone burst arrives at once once placed.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Lands: tells the parent, plays the arrival sound and ends the
    // travelling visual effect; nothing is delivered and the projectile stays.
    void Arrive() override;
    // Nonzero for a trap (saved with its area).
    std::int32_t IsPersistent() override;
    // The entry of the area's save with the carried effects beside it.
    void SaveToRecord(std::unique_ptr<SavedAreaProjectile>* outEntry) override;
    ObjectSpecifier GetTargetFilter() override { return triggerFilter; }

    // ---- Bursts.
    // The strike step; with `newcomersOnly` the objects struck where they
    // stand are passed over. Answers 1 when something was detected.
    std::int32_t Burst(std::uint8_t newcomersOnly);
    // The burst's sound and visuals.
    void Explode();

    // ---- Data, in this order.
    ResourceName resourceName;
    // Pixels, y scaled 4/3.
    std::uint16_t effectRadius = AreaProjectileRadius;
    std::uint16_t triggerRadius = AreaProjectileRadius;
    // A projectile index (type - 1).
    std::uint16_t burstProjectileIndex = AreaBurstProjectileIndex;
    std::int16_t triggersLeft = 1;
    bool landed = false;
    std::uint16_t triggerPeriod = AreaTriggerPeriod;
    std::uint16_t triggerCountdown = 0;
    bool isTrap = false;
    ObjectSpecifier triggerFilter = ObjectSpecifier::Any;
    std::uint8_t builtInVisualKind = NoBuiltInVisualKind;
    bool launchesFollowUp = false;
    // A projectile index (type - 1).
    std::uint16_t followUpIndex = AreaFollowUpIndex;
    bool noNewcomerStrikes = false;
    bool throwsDebris = false;
    // The matching option handed to the area's object collections.
    std::uint8_t searchOption = 0;
    bool visibleWhenLanded = false;
    std::uint16_t debrisAnimationCode = AreaDebrisAnimationCode;
    ResourceName explosionSound;
    std::uint8_t builtInVisualColour = AreaBuiltInVisualColour;
    bool makesVisualEffect = false;
    ResourceName explosionEffectName;
    bool coneBurst = false;
    // Degrees, 1 to 359.
    std::uint16_t coneAngle = MaxAreaConeAngle;
    bool ignoresLineOfSight = false;
    // 0..5 as saved in the area file; NoPartySlot for none.
    std::uint8_t sourcePartySlot = NoPartySlot;
    // Set by a restore until the source has been linked to that party member.
    bool relinkSource = false;
    // How many projectiles up the chain made this one through the factory;
    // the projectiles its bursts make are one deeper.
    std::int32_t nestingDepth = 0;

private:
    static ProjectileBodyKind2 AnimationBodyOf(const ProjectileBodyKind3& body);
    // ---- Construction steps.
    void SetNamedDefaults();
    void ApplyAreaPart(const ProjectileAreaPart& part);
    void CountBursts(std::uint32_t areaFlags, std::uint8_t recordBursts, AreaObject* source);
    void PointFilterAtSide(std::uint32_t areaFlags, AreaObject* source);
    // ---- Steps of Update.
    void RelinkSourceToParty();
    void UpdateLanded();
    // Takes the projectile out of its area and the object table and deletes it.
    void EndLanded();
    // ---- Steps of Burst.
    // The objects within the radius that the trigger filter takes (this
    // projectile never among them).
    void CollectAround(std::int16_t radius, bool lineOfSight, std::vector<std::int32_t>& out);
    // Whether the object at the point is passed over by a cone burst.
    [[nodiscard]] bool OutsideCone(const platform::Point& objectPosition) const;
    // Sends the secondary projectile with copies of the carried effects.
    void Strike(std::int32_t objectId, const platform::Point& objectPosition);
    // ---- Steps of Explode.
    void PlayExplosionSound();
    void LaunchFollowUp();
    void MakeBuiltInVisual();
    void ThrowDebris();
};

// The projectile of a landed area projectile's entry in an area file, with
// its carried effects read from `effectData` (whole effect records), placed
// in the area; null when the resource is missing or of another kind, when a
// projectile that is no trap has been away longer than the long-time
// threshold, or when the object table refuses it.
AreaProjectile* CreateAreaProjectile(Area* area, const AreaProjectileEntry* entry,
                                     const std::uint8_t* effectData, std::uint32_t effectDataSize,
                                     std::uint32_t elapsedTicks);

}  // namespace wf
