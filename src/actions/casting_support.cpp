/*
 * Turns one spell cast into effects, a launched projectile, a feedback line and script triggers. A
 * SpellHolder gives access to the spell's data, CastingLevel feeds ChooseAbility, and the chosen
 * ability index goes to DeliverSpellEffects, which creates, prepares and delivers one effect after
 * another. An EffectRoute carries the caster, target and projectile through that loop, and the
 * effect's own target type then decides between a message, the projectile, the party and the area.
 * Effects meant for the projectile must be added before LaunchCast, which gives the projectile
 * away.
 */
#include "actions/casting_support.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/projectile.h"
#include "core/application.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf::casting {

namespace {

// The list selector with which the execution of an effect message keeps an
// effect, and its two further arguments.
constexpr std::uint8_t AddEffectListSelector = 1;

// Saturates a 64-bit value to the range of the integer type.
template <typename Value>
Value Saturate(std::int64_t value) {
    // The clamp runs in 64 bits before the narrowing cast, so an excess stops at the limit instead
    // of wrapping: 40000 becomes 32767 as an i16.
    return static_cast<Value>(std::clamp<std::int64_t>(value, std::numeric_limits<Value>::min(),
                                                       std::numeric_limits<Value>::max()));
}

// Ownership of the effect moves into the message; caster and target are passed as ids, not as
// pointers.
void PostEffect(std::unique_ptr<Effect> effect, std::int32_t sourceId, std::int32_t targetId) {
    SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), sourceId, targetId));
}

void MarkIgnoresResistance(Effect& effect) {
    // The flag is OR-ed into the word already there, so the effect's other flags survive and
    // marking twice changes nothing.
    effect.body.Write<std::uint32_t>(
        EffectBodyField::Flags,
        effect.body.Read<std::uint32_t>(EffectBodyField::Flags) | EffectBodyIgnoresResistanceFlag);
}

// The projectile's rule for a self target: its launch-height flag clear and
// its target filter accepting the caster.
bool ProjectileAcceptsCaster(Projectile& projectile, ScriptableObject& caster) {
    return !projectile.useSourceHeight &&
           caster.GetIdentity()->Match(projectile.GetTargetFilter(), false, false, false);
}

// The byte handed to the area for target types 6 (the caster's) and 7 (the target's).
std::uint8_t GroupByteOf(AreaObject& object) {
    return object.GetIdentity()->subtypeCode;
}

void ReportBadTargetType(std::uint32_t targetType, bool itemReporter) {
    const std::string message = "an effect of target type " + std::to_string(targetType) + " goes nowhere";
    if (itemReporter) {
        ReportWarning(__LINE__, __FILE__, "targetType in 1..8", message.c_str());
    } else {
        ReportAssertion(__LINE__, __FILE__, "targetType in 1..8", message.c_str());
    }
}

}  // namespace

std::uint8_t AbilityU8(const SpellAbility& ability, std::size_t offset) {
    return ReadAbilityField<std::uint8_t>(ability, offset);
}

std::uint16_t AbilityU16(const SpellAbility& ability, std::size_t offset) {
    return ReadAbilityField<std::uint16_t>(ability, offset);
}

// An empty name or one that fails the check leaves ref_ without a resource.
SpellHolder::SpellHolder(const ResourceName& name) {
    if (!name.IsEmpty() && IsCheckedResourceName(name.View())) {
        ref_.SetResource(name, 1, 1);
    }
}

// Releases only what Demand obtained. The class cannot be copied, so one successful demand is
// never released twice.
SpellHolder::~SpellHolder() {
    if (demanded_) {
        static_cast<void>(ref_.ReleaseResource());
    }
}

// Success is remembered, so repeated calls take no second demand that the destructor would leave
// unbalanced. A failure is not remembered: the next call asks again.
bool SpellHolder::Demand() {
    if (!demanded_) {
        demanded_ = ref_.DemandResource() != 0;
    }
    return demanded_;
}

std::int16_t CastingLevel(ScriptableObject& caster, SpellFileRef& spell, const CastModifiers* modifiers) {
    std::int64_t level = 1;
    if (Creature* creature = AsCreature(&caster); creature != nullptr) {
        level = Creature::GetCasterLevel(*creature, spell);
    }
    if (modifiers != nullptr) {
        // The division drops the fraction: level 7 at 50 percent gives 350 / 100 = 3. Level 1 at
        // 50 percent gives 0, which the max below lifts back to 1.
        level = level * modifiers->levelPercent / 100;
    }
    return Saturate<std::int16_t>(std::max<std::int64_t>(level, 1));
}

// Relies on abilities being stored by rising minimum level, since the scan ends at the first one
// too high. With minimums 1, 5, 9 and level 7 it passes index 0 and 1, stops at 9 and returns 1;
// with 1, 9, 5 it would return 0. A missing ability record ends the scan as well.
std::int32_t ChooseAbility(SpellFileRef& spell, std::int16_t level) {
    const std::int32_t count = spell.AbilityCount();
    std::int32_t chosen = -1;
    for (std::int32_t index = 0; index < count; ++index) {
        const SpellAbility* ability = spell.GetAbility(index);
        if (ability == nullptr || AbilityU16(*ability, SpellAbilityField::MinimumLevel) > level) {
            break;
        }
        chosen = index;
    }
    return chosen;
}

bool IsOutOfRange(const platform::Point& from, const platform::Point& to, std::uint16_t range) {
    // Comparing squares avoids a root: range 5 gives 25, so a squared distance of 25 is in range
    // and 26 is out. The range is widened first, so its square cannot overflow.
    return std::int64_t{range} * range < CellDistanceSquared(from, to);
}

void PrepareEffect(Effect& effect, ScriptableObject& caster, AreaObject* target,
                   const platform::Point& targetPoint, const CastModifiers* modifiers) {
    effect.SetSourcePoint(caster.position);
    effect.sourceId = caster.id;
    effect.ownerId = target != nullptr ? target->id : NoObjectId;
    effect.SetTargetPoint(targetPoint);
    // Without modifiers the effect keeps the duration and save bonus it was created with.
    if (modifiers == nullptr) {
        return;
    }
    // Durations under other timing codes stay as they are. The product is formed in 64 bits and
    // capped at the largest u32: 90 at 150 percent is 13500 / 100 = 135. Preparing the same effect
    // twice would scale it twice.
    if (effect.GetTiming() == DurationScaledTiming) {
        const std::uint64_t scaled = std::uint64_t{effect.GetDuration()} * modifiers->durationPercent / 100;
        effect.SetDuration(static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, 0xFFFFFFFFu)));
    }
    // The sum is made in 64 bits and saturated, so a large bonus cannot flip its sign.
    const std::int64_t bonus =
        std::int64_t{effect.body.Read<std::int32_t>(EffectBodyField::SaveBonus)} + modifiers->saveBonus;
    effect.body.Write<std::int32_t>(EffectBodyField::SaveBonus, Saturate<std::int32_t>(bonus));
}

bool IsSelfCastScreenActive() {
    if (theApp == nullptr) {
        return false;
    }
    ScreenBase* active = theApp->activeScreen.Get();
    const auto* screen = dynamic_cast<const Screen*>(active);
    // The null test comes first because an empty screen slot would otherwise compare equal to a
    // missing active screen.
    return screen != nullptr && (screen == theApp->GetScreenSlot(5) || screen == theApp->GetScreenSlot(6));
}

// Takes the full 32 bits so that the range test precedes the narrowing: 65537 yields 0 here, not
// 1.
std::uint16_t CheckedProjectileType(std::uint32_t type) {
    return type >= 1 && type <= 255 ? static_cast<std::uint16_t>(type) : 0;
}

// Consumes the effect. Types 1 and 2 may pass it on to a message, the caster or the projectile;
// types 3 to 8 only lend it, and it is destroyed on return. route.caster must not be null.
void DeliverEffect(std::unique_ptr<Effect> effect, const EffectRoute& route) {
    ScriptableObject& caster = *route.caster;
    const std::uint32_t targetType = effect->body.Read<std::uint32_t>(EffectBodyField::TargetType);
    const bool selfTarget = route.target == &caster;
    switch (targetType) {
        case 1:
            // Marking has to precede the moves below, after which the effect is no longer held
            // here.
            MarkIgnoresResistance(*effect);
            if (route.selfScreenTest && IsSelfCastScreenActive()) {
                caster.AddEffect(std::move(effect), AddEffectListSelector, 0, 1);
            } else {
                PostEffect(std::move(effect), caster.id, caster.id);
            }
            return;
        case 2:
            switch (route.rule) {
                case ProjectileRule::SpellAtObject:
                    if (selfTarget &&
                        (route.projectile == nullptr || ProjectileAcceptsCaster(*route.projectile, caster))) {
                        MarkIgnoresResistance(*effect);
                    }
                    // These cases bypass the projectile and put the effect on the caster right
                    // away; the return keeps the moved-from pointer from reaching the shared code
                    // below.
                    if ((selfTarget && IsSelfCastScreenActive()) || route.projectile == nullptr) {
                        caster.AddEffect(std::move(effect), AddEffectListSelector, 0, 1);
                        return;
                    }
                    break;
                case ProjectileRule::ProjectileAtObject:
                    if (selfTarget && route.projectile != nullptr &&
                        ProjectileAcceptsCaster(*route.projectile, caster)) {
                        MarkIgnoresResistance(*effect);
                    }
                    break;
                case ProjectileRule::Point:
                    break;
                case ProjectileRule::ToTarget:
                    if (selfTarget) {
                        MarkIgnoresResistance(*effect);
                    }
                    // With no target there is no one to post to, and the effect is dropped.
                    if (route.target != nullptr) {
                        PostEffect(std::move(effect), caster.id, route.target->id);
                    }
                    return;
            }
            // Shared end of the rules that left the inner switch by break. Without a projectile
            // the effect is discarded.
            if (route.projectile != nullptr) {
                route.projectile->AddEffect(std::move(effect));
            }
            return;
        case 3:
            caster.ApplyEffectToParty(effect.get());
            return;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: {
            // Types 4 to 8 work through the caster's area, even type 7, whose group byte comes
            // from the target. A caster outside any area reaches nobody.
            Area* area = caster.area;
            if (area == nullptr) {
                return;
            }
            if (targetType == 4) {
                area->ApplyEffectToObjects(*effect, false, false, 0, nullptr);
            } else if (targetType == 5) {
                area->ApplyEffectToObjects(*effect, true, false, 0, nullptr);
            } else if (targetType == 6) {
                area->ApplyEffectToObjects(*effect, false, true, GroupByteOf(caster), nullptr);
            } else if (targetType == 7) {
                if (route.target != nullptr) {
                    area->ApplyEffectToObjects(*effect, false, true, GroupByteOf(*route.target), nullptr);
                }
            } else {
                area->ApplyEffectToObjects(*effect, false, false, 0, &caster);
            }
            return;
        }
        default:
            // Type 0 and types above 8 end here; the effect is reported and then destroyed.
            ReportBadTargetType(targetType, route.itemReporter);
            return;
    }
}

// The self-screen test stays off, so effects of type 1 on this route are posted as messages even
// under those screens.
EffectRoute RouteOf(ScriptableObject& caster, AreaObject* target, Projectile* projectile, bool itemReporter) {
    return EffectRoute{
        &caster,    target,
        projectile, target != nullptr ? ProjectileRule::ProjectileAtObject : ProjectileRule::Point,
        false,      itemReporter};
}

// Takes over the projectile, so a raw pointer to it kept in an EffectRoute must not be used for
// further deliveries after this call.
void LaunchCast(ScriptableObject& caster, std::unique_ptr<Projectile> projectile, std::uint16_t type,
                AreaObject* target, const platform::Point& point, std::int32_t messageHeight,
                std::int32_t launchHeight) {
    // NoObjectId tells both the message and the launch that only the point counts.
    const std::int32_t targetId = target != nullptr ? target->id : NoObjectId;
    SendGameMessage(std::make_unique<LaunchProjectileMessage>(type, targetId, point, messageHeight, caster.id,
                                                              caster.id));
    static_cast<void>(LaunchProjectile(std::move(projectile), caster.area, caster.id, targetId, point.x,
                                       point.y, launchHeight, 0));
}

// Delivery uses up each effect, so a fresh one is created per feature. The modifiers' makeEffects
// is not consulted here; a featureCount of 0 is what delivers nothing.
void DeliverSpellEffects(SpellFileRef& spell, std::int32_t ability, std::int32_t featureCount,
                         const platform::Point& targetPoint, const CastModifiers* modifiers,
                         const EffectRoute& route) {
    for (std::int32_t feature = 0; feature < featureCount; ++feature) {
        // A missing record ends the loop, whereas a record from which no effect can be made is
        // skipped and the next one is tried.
        if (spell.GetResource() == nullptr ||
            spell.GetResource()->GetAbilityEffect(ability, feature) == nullptr) {
            break;
        }
        std::unique_ptr<Effect> effect = spell.CreateAbilityEffect(ability, feature, route.caster);
        if (effect != nullptr) {
            PrepareEffect(*effect, *route.caster, route.target, targetPoint, modifiers);
            DeliverEffect(std::move(effect), route);
        }
    }
}

// Casters that are not creatures show nothing.
void ShowCastFeedback(ScriptableObject& caster, SpellFileRef& spell, AreaObject* target) {
    Creature* creature = AsCreature(&caster);
    if (creature == nullptr) {
        return;
    }
    std::string text = PointTargetText;
    if (target != nullptr) {
        const Creature* aimed = AsCreature(target);
        text = aimed != nullptr ? aimed->GetName() : std::string(NonCreatureTargetText);
    }
    creature->ShowFeedback(SpellCastFeedbackCode, 0, 0, 0, spell.GetNameRef(), 0, text);
}

void SendSpellCastTriggers(ScriptableObject& caster, SpellFileRef& spell, AreaObject* target) {
    const std::int16_t spellType = spell.GetSpellType();
    // Spell type 1 selects trigger 145, type 2 selects 166, and any other value 167.
    const std::int16_t triggerId = spellType == 1   ? FirstTypeSpellCastTrigger
                                   : spellType == 2 ? SecondTypeSpellCastTrigger
                                                    : OtherSpellCastTrigger;
    std::string name = spell.GetName().ToString();
    const std::int32_t number = ScriptableObject::SpellNameToNumber(name, spell.GetLevel());
    const ObjectSpecifier& identity = *caster.GetIdentity();
    // The surrounding objects are found through the caster's area, so a caster without one skips
    // this part but still notifies its target below.
    if (Area* area = caster.area; area != nullptr) {
        std::vector<std::int32_t> around;
        area->CollectMatchingInRange(caster.position, ObjectSpecifier::Any, caster.GetSearchRadius(),
                                     caster.GetLineOfSightTable().data(), around, 0, 0);
        // Built once and reused for each receiver, as only the receiving id differs between the
        // messages.
        const ScriptTrigger castTrigger = ScriptTrigger::ConstructWithObject(triggerId, identity, number);
        for (const std::int32_t objectId : around) {
            SendGameMessage(std::make_unique<SendTriggerMessage>(castTrigger, caster.id, objectId));
        }
        if (area->areaScriptObjectId != NoObjectId) {
            SendGameMessage(
                std::make_unique<SendTriggerMessage>(castTrigger, caster.id, area->areaScriptObjectId));
        }
    }
    // Independent of the search above: a target that was also collected there gets both triggers,
    // and one out of the search radius still gets this one.
    if (target != nullptr) {
        SendGameMessage(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(CastAtTargetTrigger, identity, number), caster.id,
            target->id));
    }
}

}  // namespace wf::casting
