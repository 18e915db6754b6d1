/*
 * Launches a group of missiles at one target and is then finished itself. The constructor creates
 * the missiles and owns them in a vector; Launch gives them sideways drifts in mirrored pairs,
 * loads each with clones of the salvo's effects and moves it into LaunchProjectile. Every path
 * through Launch ends in DestroyProjectile, after which only the return follows.
 */
#include "area_objects/projectile_salvo.h"

#include <cmath>
#include <utility>

#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_strike_steps.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

std::int32_t RoundedRoot(std::int64_t squared) {
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(squared)) + SqrtRounding);
}

// Widened before the multiplication so that it cannot overflow; the division drops the fraction,
// so 100 becomes 133.
std::int64_t Scaled(std::int32_t y) {
    return static_cast<std::int64_t>(y) * 4 / 3;
}

}  // namespace

ProjectileSalvo::ProjectileSalvo(std::uint16_t missileIndexValue, ResourceName spriteName,
                                 std::int16_t missileCountValue, std::uint16_t mode, std::int32_t depth)
    : FixedProjectile<AnimatedProjectile>(spriteName),
      missileCount(missileCountValue),
      missileIndex(missileIndexValue) {
    if (sprite != nullptr) {
        sprite->SetSequence(0);
    }
    drawFlags |= SalvoDrawFlag;
    if (mode == 1) {
        SetColour(0, SalvoGradient);
    } else if (mode != 0) {
        ReportAssertion(__LINE__, __FILE__, "mode == 0 || mode == 1", "a salvo of an unknown mode");
    }
    for (std::int16_t index = 0; index < missileCount; ++index) {
        // missileIndex is one less than the type number the factory takes, and depth + 1 marks the
        // missile as one level further down than this salvo.
        std::unique_ptr<Projectile> missile =
            CreateProjectile(static_cast<std::uint16_t>(missileIndex + 1), nullptr, depth + 1);
        // A missile that could not be created is left out, so the vector holds no nulls and may be
        // shorter than missileCount.
        if (missile == nullptr) {
            continue;
        }
        if (index > 0) {
            // Only the first missile keeps the type's own launch sound.
            missile->launchSound = ProjectileNameFromText(SalvoFollowerSound);
        }
        missiles.push_back(std::move(missile));
    }
    parentId = NoneObjectId;
    visualEffectName = std::string(NoVisualEffectName);
    visualEffectId = NoneObjectId;
}

ProjectileSalvo::~ProjectileSalvo() = default;

platform::Point ProjectileSalvo::StepToward(const platform::Point& target) const {
    const std::int64_t dx = static_cast<std::int64_t>(target.x) - position.x;
    const std::int64_t dy = Scaled(target.y) - Scaled(position.y);
    const std::int32_t distance = RoundedRoot(dx * dx + dy * dy);
    // Coinciding points give no direction and would divide by zero, so a minimal non-zero step is
    // returned instead.
    if (distance == 0) {
        return {1, 1};
    }
    // Multiplying before dividing keeps the fraction in the shifted bits. For a target 30 right
    // and 30 down, dy scales to 40; with a distance of 50 and a speed of 10 the step is 6 and 8
    // pixels, shifted.
    const std::int64_t unit = std::int64_t{1} << PositionShift;
    return {static_cast<std::int32_t>(dx * unit * speed / distance),
            static_cast<std::int32_t>(dy * unit * speed / distance)};
}

// Clones, because each missile takes ownership of what it is given while the originals must remain
// for the next one.
void ProjectileSalvo::LoadEffectCopies(Projectile& missile) const {
    for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
        missile.AddEffect(effect->Clone());
    }
}

bool ProjectileSalvo::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                             std::int32_t targetX, std::int32_t targetY, std::int32_t /*launchHeight*/,
                             std::uint16_t variant) {
    // The caller's launch height is ignored; each missile starts from this one.
    constexpr std::int32_t missileHeight = 0;
    platform::Point targetPosition{};
    {
        projectile_steps::BoundedReadAccess target(launchTargetId);
        if (target.Object() == nullptr) {
            DestroyProjectile();
            return false;
        }
        targetPosition = target.Object()->position;
    }
    {
        projectile_steps::BoundedReadAccess source(launchSourceId);
        if (source.Object() == nullptr) {
            DestroyProjectile();
            return false;
        }
        // StepToward measures from position, so this has to be set before it is called.
        position = source.Object()->position;
    }
    const platform::Point step = StepToward(targetPosition);
    // |v|, fraction dropped.
    const auto stepLength = static_cast<std::int64_t>(std::sqrt(static_cast<double>(
        static_cast<std::int64_t>(step.x) * step.x + static_cast<std::int64_t>(step.y) * step.y)));
    // Widens the fan by one step length for each further pair.
    std::int32_t pairFactor = 1;
    auto launch = [&](std::unique_ptr<Projectile> missile) {
        LoadEffectCopies(*missile);
        static_cast<void>(LaunchProjectile(std::move(missile), launchArea, launchSourceId, launchTargetId,
                                           targetX, targetY, missileHeight, variant));
    };
    // The drifts are set before each launch: a missile may end within it.
    for (std::size_t index = 0; index < missiles.size(); index += 2) {
        std::unique_ptr<Projectile> first = std::move(missiles[index]);
        std::unique_ptr<Projectile> second =
            index + 1 < missiles.size() ? std::move(missiles[index + 1]) : std::unique_ptr<Projectile>();
        // With no nulls stored, this happens only to the last missile of an odd count, which flies
        // straight.
        if (second == nullptr) {
            first->drift = {0, 0};
            first->driftDecay = static_cast<std::uint16_t>(speed);
            first->trackTargetHeight = false;
            launch(std::move(first));
            break;
        }
        // The step turned by a right angle, once to each side: a step of (6, 8) gives (8, -6) and
        // (-8, 6), and the second pair gets (16, -12) and (-16, 12).
        first->drift = {pairFactor * step.y, -pairFactor * step.x};
        second->drift = {-pairFactor * step.y, pairFactor * step.x};
        // The decay grows with the pair's drift, so every pair has the same ratio of drift to
        // decay.
        const auto decay = static_cast<std::uint16_t>(pairFactor * stepLength / SalvoDriftSteps);
        for (Projectile* missile : {first.get(), second.get()}) {
            missile->driftDecay = decay;
            // Tested on the actual drift because the step can be zero, for instance at speed 0.
            missile->trackTargetHeight = missile->drift.x != 0 || missile->drift.y != 0;
        }
        launch(std::move(first));
        launch(std::move(second));
        ++pairFactor;
    }
    // Only emptied pointers are left here, as each missile was moved out when launched.
    missiles.clear();
    DestroyProjectile();
    return true;
}

// Fixes the missile index, sprite and launch sound; the launch itself is inherited unchanged.
ProjectileType68::ProjectileType68(std::uint16_t missileCountValue, std::uint16_t mode, std::int32_t depth)
    : ProjectileSalvo(SalvoMissileIndex, ProjectileNameFromText(SalvoSpriteName),
                      static_cast<std::int16_t>(missileCountValue), mode, depth) {
    projectile_steps::SetLauncherLook(*this, ProjectileNameFromText(SalvoLaunchSound));
}

}  // namespace wf
