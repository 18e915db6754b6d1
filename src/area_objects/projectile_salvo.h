#pragma once
// A salvo: a launcher that sends several missiles at once at one target.
// The missiles are launched in pairs that drift apart to opposite sides and
// close in again as their drift decays, so that a salvo fans out and
// converges on the target; an odd last missile flies straight. The salvo
// makes its missiles when it is built, hands each of them copies of its
// effects when it is launched, launches them and destroys itself; it is
// never registered nor placed.
//
// ProjectileType68 is the salvo of projectile types 68 to 78: 1 to 11
// missiles of projectile type 37.
//
// Threads: game thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "area_objects/animated_projectile.h"
#include "area_objects/projectile_fixed.h"

namespace wf {

class ProjectileSalvo : public FixedProjectile<AnimatedProjectile> {
public:
    // Builds the salvo and its missiles (projectile index missileIndex); a
    // mode other than 0 and 1 is reported. A salvo made `depth` steps down a
    // chain of projectiles makes its missiles one step further down, so that
    // a missile whose burst makes the salvo again ends the chain.
    ProjectileSalvo(std::uint16_t missileIndexValue, ResourceName spriteName, std::int16_t missileCountValue,
                    std::uint16_t mode, std::int32_t depth = 0);
    // Destroys the missiles it still holds.
    ~ProjectileSalvo() override;

    // Launches the missiles with copies of the effects and destroys the
    // salvo; a target or source that cannot be got launches none (false).
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    // The missiles in creation order, held until they are launched.
    std::vector<std::unique_ptr<Projectile>> missiles;
    std::int16_t missileCount = 0;
    std::uint16_t missileIndex = 0;

private:
    // The salvo's own fixed-point step toward the target point (pixels, y
    // not scaled); (1, 1) when it stands on it.
    [[nodiscard]] platform::Point StepToward(const platform::Point& target) const;
    void LoadEffectCopies(Projectile& missile) const;
};

class ProjectileType68 : public ProjectileSalvo {
public:
    ProjectileType68(std::uint16_t missileCountValue, std::uint16_t mode, std::int32_t depth = 0);
};

}  // namespace wf
