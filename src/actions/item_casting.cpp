// Using one ability of an item at once, at an object or at a point.
#include <cstdint>
#include <cstring>
#include <memory>

#include "actions/casting_support.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "effects/effect.h"
#include "messages/action_path_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

using namespace casting;

// The range that asks for the plain projectile.
constexpr std::uint16_t PlainProjectileRange = 0xFFFF;
// Used when the range field reads 0xFFFF; the ability's own projectile type is then not read at
// all.
constexpr std::uint16_t PlainProjectileType = 1;

// The cast at the target (null: at the point).
ActionStatus CastItemAbility(ScriptableObject& caster, const ItemInstance& item, std::int32_t abilityIndex,
                             AreaObject* target, const platform::Point& point) {
    ItemAbility ability{};
    // Both tests come before anything is created, so a caster outside an area, or an ability the
    // item cannot supply, fails without any effect going out.
    if (caster.area == nullptr || !item.GetAbility(abilityIndex, &ability)) {
        return ActionStatus::Failed;
    }
    const std::uint16_t range = ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::Range);
    // A range of 0xFFFF gives type 1, while a range of 30 gives whatever the type field holds.
    // Either one passes through the check, and a result of 0 creates no projectile, so the cast
    // fails below.
    const std::uint16_t type =
        CheckedProjectileType(range == PlainProjectileRange ? PlainProjectileType
                                                            : ReadAbilityField<std::uint16_t>(
                                                                  ability, ItemAbilityField::ProjectileType));
    std::unique_ptr<Projectile> projectile = type != 0 ? CreateProjectile(type, &caster) : nullptr;
    if (projectile == nullptr) {
        return ActionStatus::Failed;
    }
    // The route is worked out once, while this function still owns the projectile, and serves each
    // effect of the ability.
    const EffectRoute route = RouteOf(caster, target, projectile.get(), true);
    for (std::int32_t feature = 0; feature < ability.effectCount; ++feature) {
        // A missing feature ends the loop even below effectCount, while a feature that yields no
        // effect is only skipped and later ones still go out.
        if (!item.HasAbilityFeature(abilityIndex, feature)) {
            break;
        }
        std::unique_ptr<Effect> effect = item.CreateAbilityEffect(abilityIndex, feature, &caster);
        if (effect == nullptr) {
            continue;
        }
        PrepareEffect(*effect, caster, target, point, nullptr);
        DeliverEffect(std::move(effect), route);
    }
    // The height is read into a local first because the next call gives the projectile away with
    // std::move.
    const std::int32_t launchHeight = projectile->GetLaunchHeight(&caster);
    LaunchCast(caster, std::move(projectile), type, target, point, launchHeight, launchHeight);
    return ActionStatus::Done;
}

}  // namespace

ActionStatus ScriptableObject::CastItemAbilityAtObject(const ItemInstance& item, std::int32_t ability,
                                                       AreaObject* target) {
    // CastItemAbility takes a null target to mean a cast at the point, so a missing target has to
    // be refused here.
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    return CastItemAbility(*this, item, ability, target, target->position);
}

ActionStatus ScriptableObject::CastItemAbilityAtPoint(const ItemInstance& item, std::int32_t ability,
                                                      const platform::Point& point) {
    return CastItemAbility(*this, item, ability, nullptr, point);
}

}  // namespace wf
