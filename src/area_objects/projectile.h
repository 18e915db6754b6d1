#pragma once
// A projectile: an area object that carries a list of effects from a source
// object to a target (an object, or a bare point) and hands them to the
// target when it arrives. Every projectile kind derives from Projectile; a
// plain Projectile has no flight of its own, DefaultProjectile delivers at
// once, AnimatedProjectile flies.
//
// Life: the factory builds the projectile (unplaced, unregistered); the
// caller adds the effects, may set parentId, and launches it once
// (LaunchProjectile). From then on the projectile belongs to its area and
// the object table and ends itself through Arrive or Fizzle; a launch that
// cannot place it destroys it (unregistered first when it was registered)
// together with its effects.
//
// Positions are area pixels; flight positions and velocities are fixed
// point: x << PositionShift, and ((y << PositionShift) * 4) / 3 for y, so
// the fixed-point plane is undistorted.
//
// Threads: game thread, inside the area's update; other objects only
// through the object table, each access released before Arrive, Fizzle or
// the next object. Draw runs on the drawing thread with the projectile held
// for reading.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "area_objects/area_object.h"
#include "area_objects/projectile_constants.h"
#include "area_objects/projectile_records.h"
#include "effects/effect_list.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"

namespace wf {

class Area;
class Effect;

// Counts the projectiles alive: each projectile holds one.
class LiveProjectileMark {
public:
    LiveProjectileMark() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
    LiveProjectileMark(const LiveProjectileMark& /*other*/) noexcept : LiveProjectileMark() {}
    LiveProjectileMark& operator=(const LiveProjectileMark& /*other*/) noexcept { return *this; }
    ~LiveProjectileMark() { count_.fetch_sub(1, std::memory_order_relaxed); }
    // The projectiles alive now, launched or not yet.
    [[nodiscard]] static std::size_t Count() noexcept { return count_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::size_t> count_{0};
};

class Projectile : public AreaObject {
public:
    // Default data.
    Projectile();
    // Default data, then the common part of a record body.
    explicit Projectile(const ProjectileCommonPart& common);
    // Destroys the carried effects.
    ~Projectile() override;

    // ---- AreaObject.
    // 0 with CannotSaveHereTextId while effects are carried, else 1 with -1.
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;

    // ---- The projectile's own virtual operations, in this order.
    // Starts the projectile from the source toward the target object (or the
    // point (targetX, targetY) when the target is -1). The caller has given
    // the projectile up (LaunchProjectile does that): true when the launch
    // did its work (the projectile flies, or delivered at once), false when
    // it could not and the projectile is destroyed. A class's own Launch may
    // go on using the projectile only after its base's Launch answered true.
    // A plain Projectile places nothing and answers false (destroyed).
    virtual bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                        std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                        std::uint16_t variant);
    // Tells the parent, plays the arrival sound, ends the travelling visual
    // effect, delivers the effects and ends the projectile. A registered
    // projectile is gone afterwards; an unregistered one is left to its caller.
    virtual void Arrive();
    // Leaves the area and ends without delivering (effects destroyed).
    virtual void Fizzle();
    // Hands the effects to the target as effect messages (dropped when the
    // target cannot take them or is immune).
    virtual void DeliverEffects();
    // A child projectile launched by this one arrived.
    virtual void OnChildArrived() {}
    // Nonzero for a projectile that its area's save keeps.
    virtual std::int32_t IsPersistent() { return 0; }
    // Answers the saved form of a projectile that IsPersistent; nothing here.
    virtual void SaveToRecord(std::unique_ptr<SavedAreaProjectile>* /*outEntry*/) {}
    // The filter of the objects the projectile's area searches consider.
    virtual ObjectSpecifier GetTargetFilter();

    // ---- Construction and effects.
    // Tags the effect with projectileIndex and takes it over.
    void AddEffect(std::unique_ptr<Effect> effect);
    // Takes over every effect of the list, in order, untagged; the list is
    // left empty.
    void AddEffects(EffectList& list);
    // Destroys every carried effect.
    void ClearEffects();

    // ---- Launch services.
    // The height a flight starts at: 0 unless useSourceHeight;
    // NonCreatureLaunchHeight for a source that is no creature; else the
    // launch height of the creature's animation.
    [[nodiscard]] std::int32_t GetLaunchHeight(AreaObject* source);
    // The direction 0..15 from the projectile's position to the point, y
    // scaled by 4/3.
    [[nodiscard]] std::uint16_t DirectionTo(std::int32_t x, std::int32_t y);
    // Plays the sound (type 4) at the projectile's position; the no-sound
    // name plays nothing. `modeFlag` plays it once, outliving the projectile.
    void PlaySound(const ResourceName& name, bool loops, bool modeFlag);

    // ---- Data, in this order.
    std::uint16_t projectileIndex = 0;
    std::uint8_t launchListKind = VisualListKind;
    std::int16_t speed = DefaultProjectileSpeed;
    std::int32_t sourceId = NoneObjectId;
    std::int32_t targetId = NoneObjectId;
    std::int32_t parentId = NoneObjectId;
    EffectList effects;
    std::uint16_t glowKind = 0;
    platform::Point fixedPosition{};
    platform::Point velocity{};
    platform::Point drift{};
    platform::Point jitterMin{};
    platform::Point jitterMax{};
    // The height follows the middle of a creature target's image (else the arc).
    bool trackTargetHeight = false;
    // Pixels, y not scaled.
    platform::Point targetPoint{};
    std::array<std::uint8_t, 16> terrainCosts = ProjectileTerrainTable;
    std::uint16_t driftDecay = 0;
    bool leavesGlow = false;
    std::uint32_t drawFlags = 0;
    // An area burst sends no secondary projectile to the target.
    bool sparesTarget = false;
    Sound sound;
    ResourceName launchSound;
    bool launchSoundLoops = false;
    ResourceName arrivalSound;
    bool arrivalSoundLoops = false;
    bool useSourceHeight = false;
    std::int16_t arcHeight = 0;
    std::int16_t arcOffset = 0;
    // Squared launch-to-target distance (y scaled 4/3); 1 when the target
    // is no creature.
    std::int64_t flightDistanceSquared = 0;
    platform::Point offset{};
    std::uint8_t hitDelay = DefaultHitDelay;
    std::string visualEffectName;
    std::int32_t visualEffectId = NoneObjectId;

protected:
    LiveProjectileMark liveMark_;

    // Ends the projectile: a registered one leaves its area and the object
    // table and is deleted with the world's deferred deletion; an
    // unregistered one is deleted at once. The caller touches nothing of it
    // afterwards.
    void DestroyProjectile();
    // Applies a common part over the defaults.
    void ApplyCommonPart(const ProjectileCommonPart& common);
    // The first steps of an arrival: the parent projectile, if any, is told
    // that this child arrived; the flight's visual effect, if any, is ended
    // and forgotten.
    void TellParentOfArrival();
    void EndVisualEffect();
};

// The projectile of every type that no other class or resource describes:
// its launch delivers at once.
class DefaultProjectile : public Projectile {
public:
    using Projectile::Projectile;
    // Sets the ids and the area link (neither placed nor registered),
    // arrives, and destroys the projectile; true.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
};

// Launches a projectile that the caller hands over; answers Launch's answer
// (false for a null projectile). With MostLiveProjectiles alive besides it
// the projectile is destroyed unlaunched (false, one debug-log line).
bool LaunchProjectile(std::unique_ptr<Projectile> projectile, Area* launchArea, std::int32_t launchSourceId,
                      std::int32_t launchTargetId, std::int32_t targetX, std::int32_t targetY,
                      std::int32_t launchHeight, std::uint16_t variant);

// The point from which a projectile leaves the object; left unchanged when
// the object cannot be read or its kind has none. With `creatureFlag` a
// creature's launch offset (or, without one, the point in front of it by
// its facing) is added.
void GetObjectLaunchPoint(std::int32_t objectId, platform::Point* outPoint, std::uint8_t creatureFlag);

// The point in front of a creature by its facing (0..15) and footprint
// radii (a horizontal, b vertical): the offset GetObjectLaunchPoint adds
// when the animation gives no launch offset. False for a facing above 15.
[[nodiscard]] bool FacingLaunchOffset(std::int32_t facing, std::int32_t radiusA, std::int32_t radiusB,
                                      platform::Point& outOffset);

// The name in an 8-character record field (up to its first zero byte), as
// a resource name; a text that is no safe resource name gives the empty
// name (one debug-log line).
[[nodiscard]] ResourceName ProjectileNameFromField(const char (&field)[8]);
// The same for a name given as text.
[[nodiscard]] ResourceName ProjectileNameFromText(std::string_view text);

}  // namespace wf
