// The flight of an animated projectile: its launch, its update and its
// steering step.
#include "area_objects/animated_projectile.h"

namespace wf {

bool AnimatedProjectile::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                                std::uint16_t variant) {
    return Projectile::Launch(launchArea, launchSourceId, launchTargetId, targetX, targetY, launchHeight,
                              variant);
}

void AnimatedProjectile::Update() {}

void AnimatedProjectile::SteerTo(std::int32_t /*x*/, std::int32_t /*y*/) {}

}  // namespace wf
