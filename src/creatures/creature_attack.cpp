// The creature's attack: it walks until its target stands within the reach
// of the weapon it holds, then strikes with the weapon's selected ability at
// the ability's speed until the target falls, the order changes or the
// target cannot be reached. Each strike hands the ability's features to the
// effect engine: the target's admission and saving throws decide what takes
// hold, and nothing else decides whether a strike lands.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "actions/casting_support.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "resources/item_spell_files.h"

namespace wf {

namespace {

// The range that asks for the plain projectile (a ranged ability).
constexpr std::uint16_t PlainProjectileRange = 0xFFFF;
// The reach of an ability whose range field is 0, in search cells.
constexpr std::int32_t LeastReachCells = 1;
// An ability's speed counts in tenths of a casting round, as a spell's
// casting speed does: ten ticks for each unit. An ability whose speed field
// is 0 strikes once a second of the game's 15 ticks.
constexpr std::int32_t TicksPerSpeedUnit = 10;
constexpr std::int32_t DefaultStrikeTicks = 15;
constexpr const char* NoWeaponText = "I have nothing to fight with.";

Creature* AsLivingCreature(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature
               ? static_cast<Creature*>(object)
               : nullptr;
}

// A strike of a weapon without a projectile: the features go straight to
// the target (and the caster's own ones to the caster).
void StrikeInReach(Creature& attacker, const ItemInstance& weapon, std::int32_t abilityIndex,
                   const ItemAbility& ability, Creature& target) {
    casting::EffectRoute route;
    route.caster = &attacker;
    route.target = &target;
    route.rule = casting::ProjectileRule::ToTarget;
    route.itemReporter = true;
    for (std::int32_t feature = 0; feature < ability.effectCount; ++feature) {
        if (!weapon.HasAbilityFeature(abilityIndex, feature)) {
            break;
        }
        std::unique_ptr<Effect> effect = weapon.CreateAbilityEffect(abilityIndex, feature, &attacker);
        if (effect == nullptr) {
            continue;
        }
        casting::PrepareEffect(*effect, attacker, &target, target.position, nullptr);
        casting::DeliverEffect(std::move(effect), route);
    }
}

}  // namespace

ActionStatus Creature::FollowTargetIntoReach(const platform::Point& targetPoint, std::int32_t reach) {
    if (IsWithinCells(targetPoint, reach)) {
        if (movementState == MovementState::Walking || pendingPathRequest != nullptr) {
            StopMoving();
        }
        return ActionStatus::Done;
    }
    const bool walking = pendingPathRequest != nullptr || movementState == MovementState::Walking;
    const std::int64_t drift = attackWalkGoal.x >= 0 ? PixelToCellDistance(attackWalkGoal, targetPoint) : -1;
    // A walk under way keeps its aim while the target stays near it; a walk
    // that ended goes on toward a target that stepped away from where it was
    // aimed. Only a walk that reached its aim with the target still there
    // and out of reach finds no way.
    const bool aimAnew = drift < 0 || (walking ? drift > FollowSlackCells : drift > 0);
    if (aimAnew) {
        attackWalkGoal = targetPoint;
        if (!WalkToPoint(targetPoint, 0)) {
            ShowNoWayFeedback();
            return ActionStatus::Failed;
        }
    } else if (!walking) {
        ShowNoWayFeedback();
        return ActionStatus::Failed;
    }
    return ActionStatus::Interruptible;
}

ActionStatus Creature::ActAttack() {
    AreaObject* found = LookUpOwnActionTarget(false);
    Creature* target = AsLivingCreature(found);
    const auto finish = [&](ActionStatus status) {
        ReleaseTarget(found);
        if (status == ActionStatus::Done || status == ActionStatus::Failed) {
            strikeCountdown = 0;
        }
        return status;
    };
    if (target == nullptr || target == this || target->area != area || area == nullptr) {
        return finish(ActionStatus::Failed);
    }
    if (!target->IsAlive()) {
        return finish(ActionStatus::Done);
    }
    std::int16_t slot = static_cast<std::int16_t>(selectedSlot);
    ItemInstance* weapon = GetItem(slot);
    if (weapon == nullptr) {
        slot = DefaultWeaponSlot;
        weapon = GetItem(slot);
    }
    ItemAbility ability{};
    const std::int32_t abilityIndex = slot == selectedSlot ? selectedAbility : 0;
    if (weapon == nullptr || !weapon->GetAbility(abilityIndex, &ability)) {
        ShowActionText(NoWeaponText);
        return finish(ActionStatus::Failed);
    }
    const std::uint16_t range = ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::Range);
    const bool ranged = range == PlainProjectileRange ||
                        ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::ProjectileType) != 0;
    const std::int32_t reach =
        (range == PlainProjectileRange ? std::int32_t{0x7FFF}
                                       : std::max<std::int32_t>(range, LeastReachCells)) +
        target->GetFootprintSize() / 2;

    if (const ActionStatus approach = FollowTargetIntoReach(target->position, reach);
        approach != ActionStatus::Done) {
        strikeCountdown = 0;
        return finish(approach);
    }
    FaceDirection(GetDirectionTo(target->position));
    if (strikeCountdown > 0) {
        --strikeCountdown;
        return finish(ActionStatus::Interruptible);
    }
    if (ranged) {
        // A shot that cannot be made (no ammunition, no charge left) ends
        // the attack rather than trying again for ever.
        if (CastItemAbilityAtObject(*weapon, abilityIndex, target) == ActionStatus::Failed) {
            ShowNoWayFeedback();
            return finish(ActionStatus::Failed);
        }
    } else {
        StrikeInReach(*this, *weapon, abilityIndex, ability, *target);
    }
    const std::uint16_t speed = ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::Speed);
    // The strike's own tick counts as the first of the wait.
    strikeCountdown = (speed != 0 ? std::int32_t{speed} * TicksPerSpeedUnit : DefaultStrikeTicks) - 1;
    return finish(ActionStatus::Interruptible);
}

}  // namespace wf
