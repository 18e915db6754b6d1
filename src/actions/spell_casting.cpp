// Casting a spell resource at once, at an object or at a point.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "actions/cast_modifiers.h"
#include "actions/casting_support.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "messages/action_path_messages.h"
#include "messages/text_door_store_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

using namespace casting;

// The colour of the out-of-range line.
constexpr std::uint32_t OutOfRangeTextColour = 0xBED7D7;
// The display value every builder of a text line passes.
constexpr std::uint32_t StandardDisplayValue = 0;

// What both spell routines have chosen before the effects are made.
struct PreparedCast {
    std::int32_t ability = -1;
    std::uint16_t projectileType = 0;
    std::uint16_t featureCount = 0;
    // Owned here until LaunchProjectile takes it by move; the effect route borrows the raw pointer
    // in the meantime.
    std::unique_ptr<Projectile> projectile;
};

// Steps 3 to 7 of a spell cast: the demand, the level, the ability, the
// range test and the projectile. False ends the cast with nothing posted
// but the out-of-range line.
bool PrepareSpellCast(ScriptableObject& caster, SpellHolder& holder, const platform::Point& targetPoint,
                      std::int32_t checkRange, std::int32_t outOfRangeText, const CastModifiers* modifiers,
                      PreparedCast& out) {
    // The area test comes first, so a caster outside any area does not demand the spell. Both
    // callers use holder.Ref() again after a true result.
    if (caster.area == nullptr || !holder.Demand()) {
        return false;
    }
    SpellFileRef& spell = holder.Ref();
    out.ability = ChooseAbility(spell, CastingLevel(caster, spell, modifiers));
    const SpellAbility* ability = out.ability >= 0 ? spell.GetAbility(out.ability) : nullptr;
    if (ability == nullptr) {
        return false;
    }
    // A checkRange of 0 casts at any distance. The test stands before the projectile is created,
    // so an out-of-range cast makes none.
    if (checkRange != 0 &&
        IsOutOfRange(caster.position, targetPoint, AbilityU16(*ability, SpellAbilityField::Range))) {
        // -1 asks for silence. A caster that is no creature has no name or colour to show, so it
        // also fails without a line.
        if (outOfRangeText != -1) {
            if (Creature* creature = AsCreature(&caster); creature != nullptr) {
                SendGameMessage(std::make_unique<DisplayTextRefMessage>(
                    creature->GetNameRef(), outOfRangeText, creature->GetNameColour(),
                    OutOfRangeTextColour, StandardDisplayValue, 0, 0, 0, 1, caster.id, caster.id));
            }
        }
        return false;
    }
    // The type stays 32 bits wide until CheckedProjectileType has seen it, since narrowing first
    // could turn a too large number into a valid one. A positive type in the modifiers replaces
    // the ability's own.
    std::uint32_t type = AbilityU16(*ability, SpellAbilityField::ProjectileType);
    if (modifiers != nullptr && modifiers->projectileType > 0) {
        type = modifiers->projectileType;
    }
    out.projectileType = CheckedProjectileType(type);
    // Type 0 means no projectile here: none is created, and the cast ends as it does when
    // CreateProjectile returns null.
    out.projectile = out.projectileType != 0 ? CreateProjectile(out.projectileType, &caster) : nullptr;
    if (out.projectile == nullptr) {
        return false;
    }
    // The product is formed in 64 bits, divided with truncation and capped so that it fits the
    // signed 16-bit field. A speed of 15 at 150 percent gives 2250 / 100 = 22; 30000 at 200
    // percent gives 60000, held at 32767.
    if (modifiers != nullptr) {
        const std::uint64_t speed = static_cast<std::uint16_t>(out.projectile->speed);
        out.projectile->speed = static_cast<std::int16_t>(
            std::min<std::uint64_t>(speed * modifiers->projectileSpeedPercent / 100, INT16_MAX));
    }
    out.featureCount = ability->effectCount;
    return true;
}

}  // namespace

// Prepares the cast, delivers the effects, announces the launch, then launches. The projectile
// moves away at the launch, so everything that reads it stands before that call.
ActionStatus ScriptableObject::CastSpellAtObject(const ResourceName& spellName, AreaObject* target,
                                                 std::int32_t checkRange, std::int32_t outOfRangeText,
                                                 const CastModifiers* modifiers, std::int32_t showFeedback) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    SpellHolder holder(ResourceName(spellName.ToString()));
    PreparedCast cast;
    if (!PrepareSpellCast(*this, holder, target->position, checkRange, outOfRangeText, modifiers, cast)) {
        return ActionStatus::Failed;
    }
    SpellFileRef& spell = holder.Ref();
    EffectRoute route{this, target, cast.projectile.get(), ProjectileRule::SpellAtObject, true, false};
    // makeEffects 0 leaves the effects out, yet the projectile, the messages and the triggers
    // still go ahead. Without modifiers the effects are made.
    if (modifiers == nullptr || modifiers->makeEffects != 0) {
        DeliverSpellEffects(spell, cast.ability, cast.featureCount, target->position, modifiers, route);
    }
    if (showFeedback != 0) {
        ShowCastFeedback(*this, spell, target);
    }
    Creature* creature = AsCreature(this);
    // The launch height is read from the projectile here, while cast still owns it; after the move
    // below the pointer is null.
    SendGameMessage(std::make_unique<LaunchProjectileMessage>(
        cast.projectileType, target->id, target->position, cast.projectile->GetLaunchHeight(this), id, id));
    if (creature != nullptr) {
        creature->OnCastStart(spell, cast.ability, target->position);
    }
    static_cast<void>(LaunchProjectile(std::move(cast.projectile), area, id, target->id, target->position.x,
                                       target->position.y, SpellLaunchHeight, 0));
    if (creature != nullptr) {
        creature->OnCastRelease(spell, cast.ability);
    }
    SendSpellCastTriggers(*this, spell, target);
    return ActionStatus::Done;
}

// Differs from the object cast in its order: OnCastStart precedes the launch message, and the
// launch itself comes last, after OnCastRelease and the triggers. With no target object,
// NoObjectId stands in the message and the launch, and null in the route, the feedback and the
// triggers.
ActionStatus ScriptableObject::CastSpellAtPoint(const ResourceName& spellName, const platform::Point& point,
                                                std::int32_t checkRange, std::int32_t outOfRangeText,
                                                const CastModifiers* modifiers, std::int32_t showFeedback) {
    SpellHolder holder(spellName);
    PreparedCast cast;
    if (!PrepareSpellCast(*this, holder, point, checkRange, outOfRangeText, modifiers, cast)) {
        return ActionStatus::Failed;
    }
    SpellFileRef& spell = holder.Ref();
    EffectRoute route{this, nullptr, cast.projectile.get(), ProjectileRule::Point, false, false};
    if (modifiers == nullptr || modifiers->makeEffects != 0) {
        DeliverSpellEffects(spell, cast.ability, cast.featureCount, point, modifiers, route);
    }
    if (showFeedback != 0) {
        ShowCastFeedback(*this, spell, nullptr);
    }
    Creature* creature = AsCreature(this);
    if (creature != nullptr) {
        creature->OnCastStart(spell, cast.ability, point);
    }
    SendGameMessage(std::make_unique<LaunchProjectileMessage>(
        cast.projectileType, NoObjectId, point, cast.projectile->GetLaunchHeight(this), id, id));
    if (creature != nullptr) {
        creature->OnCastRelease(spell, cast.ability);
    }
    SendSpellCastTriggers(*this, spell, nullptr);
    static_cast<void>(LaunchProjectile(std::move(cast.projectile), area, id, NoObjectId, point.x, point.y,
                                       SpellLaunchHeight, 0));
    return ActionStatus::Done;
}

}  // namespace wf
