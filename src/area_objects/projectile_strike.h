#pragma once
// Strikes and repeated strikes.
//
// A strike (ProjectileType23) is instant: at launch it hands its effects to
// its target and tells its parent, then shows for a fixed number of updates
// a column of its sprite's sequences standing on the target and reaching up
// toward the top of the view, following the target as it moves.
//
// A repeater (ProjectileRepeater) turns one launch into a series of hops: it
// stands invisibly at the aimed point, launches one hop at the target, waits
// until the hop reports its arrival and a fixed interval more, then launches
// the next hop at the nearest object matching its filter near the last
// target, until its hops are used up or nothing is found. A hop that never
// reports within HopReportLimit updates makes the repeater fizzle.
// ProjectileType81 is the repeater of types 81 to 91: strikes of type 23,
// 90 updates apart, from the caster at the nearest object of the other side.
//
// Threads: game thread inside the area's update; Draw on the drawing thread
// (the strike's drawing selects its sprite's sequences).
#include <cstdint>
#include <memory>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_fixed.h"
#include "engine/colour_range_set.h"
#include "engine/sprite.h"
#include "scripts/object_specifier.h"

namespace wf {

class ProjectileType23 : public FixedProjectile<Projectile> {
public:
    // gradient NoStrikeGradient leaves the sprite's own colours.
    ProjectileType23(ResourceName spriteName, ResourceName soundName, std::uint8_t gradient,
                     std::int32_t translucentByOptionValue, std::int32_t randomFramesValue,
                     std::uint16_t lifeTicksValue);

    void Update() override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;
    // Delivers at once, places the strike on its target (or the point) and
    // tells the parent. A target that cannot be got still tells the parent;
    // the strike is then destroyed (false).
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    Sprite sprite;
    ColourRangeSet colourRanges{StrikeColourRangeSize};
    // The column is drawn translucent when a display switch asks for it.
    bool translucentByOption = false;
    // Each update shows a random frame of sequence 0 (else the sequence loops).
    bool randomFrames = false;
    std::uint16_t lifeTicks = 0;

private:
    [[nodiscard]] std::uint32_t ColumnFlags() const;
    void StepPicture();
};

// The argument record of a repeater.
struct RepeaterSettings {
    std::int16_t hopIndex = 0;
    ResourceName spriteName;
    std::int16_t hopCount = 0;
    std::int16_t hopInterval = 0;
    bool keepSource = false;
    ObjectSpecifier hopFilter;
    // How far down a chain of projectiles the repeater was made; its hops
    // are made one step further.
    std::int32_t nestingDepth = 0;
};

class ProjectileRepeater : public FixedProjectile<AnimatedProjectile> {
public:
    explicit ProjectileRepeater(const RepeaterSettings& settings);
    // Destroys the hop it still holds.
    ~ProjectileRepeater() override;

    void Update() override;
    // Never drawn.
    void Draw(Area* /*drawArea*/, VideoSurface* /*surface*/, std::int32_t /*surfaceNumber*/) override {}
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    void OnChildArrived() override { hopReady = true; }
    ObjectSpecifier GetTargetFilter() override { return hopFilter; }

    std::int16_t hopsLeft = 0;
    std::int16_t hopInterval = 0;
    // Every hop leaves from the repeater's source (else from the last target).
    bool keepSource = false;
    std::uint16_t hopIndex = 0;
    std::unique_ptr<Projectile> nextHop;
    // The hop last launched has arrived.
    bool hopReady = false;
    ObjectSpecifier hopFilter;
    std::int32_t hopNestingDepth = 0;
    std::int32_t hopHeight = 0;
    std::uint16_t hopVariant = 0;
    // The rank of the nearest-object searches (1 = the nearest).
    std::int32_t searchRank = 1;
    std::int16_t hopCountdown = 0;
    // Updates waited so far for the hop in flight to report.
    std::int32_t hopWaitTicks = 0;

private:
    // Loads copies of the effects into the prepared hop, launches it and
    // prepares the next one.
    void LaunchHop(Area* launchArea, const platform::Point& aimPoint);
    // The object the next hop strikes around the current target; none when
    // there is none.
    [[nodiscard]] std::int32_t FindNextTarget(AreaObject& currentTarget) const;
    // Tells the parent and ends the repeater.
    void Finish();
};

class ProjectileType81 : public ProjectileRepeater {
public:
    // The mode is not used.
    ProjectileType81(std::uint16_t hopCount, std::uint16_t mode, std::int32_t depth = 0);
};

// The hop filter of a repeater launched by the source: the other side's
// allegiance; without a source the nothing specifier.
[[nodiscard]] ObjectSpecifier RepeaterHopFilterFor(AreaObject* source);

}  // namespace wf
