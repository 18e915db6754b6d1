#pragma once
// The tracking ray (ProjectileType109): a ray from its source's launch
// point to its target that lasts RayLifeTicks updates. It delivers its
// effects when it is launched; afterwards every update rebuilds the line to
// the target's current position, divides it into segments at most `speed`
// pixels long (y scaled 4/3), turns a creature source toward the target, and
// every frame draws the sprite's current frame once per segment.
//
// Threads: Update on the game thread inside the area's update; Draw on the
// drawing thread with the ray held for reading, reading only the ray's own
// fields, the area's visibility map and its view.
#include <cstdint>
#include <vector>

#include "area_objects/projectile_fixed.h"

namespace wf {

class ProjectileType109 : public FixedProjectile<AnimatedProjectile> {
public:
    explicit ProjectileType109(ResourceName spriteName);

    // The animated launch, then the effects reach the target at once.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
    // Rebuilds the line from the source to the target.
    void Update() override;
    // Draws one picture per segment, up to the first one that no viewer
    // sees or that lies outside the view.
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;

    // The drawing points of the segments in order (pixels, lifted by the
    // ray's height, the ground level and the spread height difference),
    // before the visibility and view tests.
    [[nodiscard]] std::vector<platform::Point> GetSegmentPoints() const;

    std::uint8_t lifeTicks = RayLifeTicks;
    std::uint8_t segmentCount = 0;
    // The target's height minus the ray's; 0 without a target object.
    std::int32_t heightDelta = 0;
    // The segments are drawn translucent.
    bool translucent = true;

private:
    // Divides the line from the position to targetPoint into segments.
    void DivideLine();
};

}  // namespace wf
