// The script actions that cast spells over several ticks (turning, the
// approach, the casting time) and show visual effects.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "actions/casting_support.h"
#include "area/area.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/visual_effect.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

using namespace casting;

// Opcodes the spell methods tell apart.
constexpr std::int16_t CastWithoutWaitOpcode = 181;
// Opcodes 181 and 240 both skip the affect-target test, the wait for turning and the casting time
// in SpellActionOnObject. Only 181 is also refused while the casting creature has the untargetable
// state flag.
constexpr std::int16_t CastAtOnceOpcode = 240;
// 318 and 319 put Approach before the casting time; the other opcodes cast from where the actor
// stands, with no range or sight test in these methods.
constexpr std::int16_t ApproachObjectOpcode = 318;
constexpr std::int16_t ApproachPointOpcode = 319;
// The effects a caster is given when its casting time starts, and the
// state bit and statistic that ask for them.
constexpr std::uint16_t CastingStateEffectOpcode = 136;
constexpr std::uint16_t CastingStatEffectOpcode = 160;
constexpr std::uint32_t CastingStateFlag = 0x10;
constexpr std::int16_t CastingEffectStat = 63;
constexpr std::uint16_t CastingEffectsTiming = 1;
// The release length of a creature without animation.
constexpr std::int32_t DefaultReleaseTicks = 4;
// A casting speed of 3 gives 30 ticks.
constexpr std::int32_t TicksPerCastingSpeed = 10;
// Actors on the party's side (allegiance up to this) give way while they walk.
constexpr std::uint8_t PartySideAllegianceLimit = AllyAllegianceBound;
// The height value the visual-effect message carries.
constexpr std::int16_t VisualEffectMessageHeight = 32;

// The spell of the current action: the first string, or, when it is empty,
// the name of the number in the first int (the level then computed).
struct NamedSpell {
    ResourceName name;
    // Zero means that no level was given, so ActionLevel computes one, even when the spell came by
    // name.
    std::int32_t givenLevel = 0;
    // Only text taken from the script is checked; a name made from a spell number leaves this
    // true.
    bool safe = true;
};

// The first int has two meanings: with an empty string it is the spell number, otherwise it is the
// level. An empty string with 5 means spell number 5 at a computed level; a name with 5 means that
// spell at level 5.
NamedSpell NameSpell(const ScriptAction& action) {
    NamedSpell spell;
    if (action.firstString.empty()) {
        std::string name;
        ScriptableObject::SpellNumberToName(action.firstInt, &name);
        spell.name = ResourceName(name);
        return spell;
    }
    spell.safe = IsCheckedResourceName(action.firstString);
    spell.name = ResourceName(action.firstString);
    spell.givenLevel = action.firstInt;
    return spell;
}

std::int16_t ActionLevel(ScriptableObject& actor, SpellFileRef& spell, std::int32_t givenLevel) {
    if (givenLevel != 0) {
        // The clamp comes before the narrowing: 40000 becomes 32767 instead of wrapping to a
        // negative level, and -3 becomes 1.
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(givenLevel, 1, INT16_MAX));
    }
    return CastingLevel(actor, spell, nullptr);
}

// The creature is both sender and receiver of the effect. The effect's ownership moves into the
// message, and when the factory returns null nothing is sent and the cast goes on.
void PostCastingEffect(Creature& creature, std::uint16_t opcode) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::uint16_t>(EffectRecordField::Timing, CastingEffectsTiming);
    std::unique_ptr<Effect> effect = CreateEffect(record, creature.position, creature.id, {-1, -1}, -1);
    if (effect != nullptr) {
        SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), creature.id, creature.id));
    }
}

// Callers compare currentSequence with the wanted sequence first, so that one already playing is
// not requested again on every tick.
void PostSequence(Creature& creature, std::int16_t sequence) {
    SendGameMessage(std::make_unique<SetAnimationSequenceMessage>(creature.id, creature.id,
                                                                  static_cast<std::uint8_t>(sequence)));
}

// The approach of 318 and 319: a status to answer while the actor may not
// cast yet, nothing when it may.
std::optional<ActionStatus> Approach(Creature& creature, SpellFileRef& spell, AreaObject* target,
                                     const platform::Point& point) {
    // A creature without an area counts as having no sight of the point, which also keeps the area
    // pointer from being used when null.
    const bool inSight =
        creature.area != nullptr &&
        creature.area->CheckLineOfSight(creature.position, point, creature.GetLineOfSightTable().data(), 0,
                                        creature.GetSearchRadius()) != 0;
    // The spell flag waives only the line of sight; the range must hold in every case.
    if (creature.IsInSpellRange(spell, point) != 0 &&
        (inSight || (spell.GetFlags() & SpellCastsWithoutSightFlag) != 0)) {
        // A path still held here means that the creature is walking, so it is told to stop before
        // the cast continues.
        if (creature.path != nullptr) {
            SendGameMessage(std::make_unique<StopMovingMessage>(creature.id, creature.id));
        }
        return std::nullopt;
    }
    // With an object the walk is aimed at the object itself; the bare point serves only when there
    // is none.
    const ActionStatus status =
        target != nullptr ? creature.ApproachObject(target) : creature.ApproachPoint(point);
    // Done from the walk must not get out as the status of the spell action, or the action would
    // end without a cast. It is turned into a waiting status below, and the range and sight tests
    // run again on the next call.
    if (status != ActionStatus::Done) {
        return status;
    }
    return creature.GetIdentity()->allegiance > PartySideAllegianceLimit ? ActionStatus::Running
                                                                         : ActionStatus::Interruptible;
}

// The casting time: Running while it lasts, nothing once the cast goes out.
std::optional<ActionStatus> SpendCastingTime(Creature& creature, std::int16_t actionTicks,
                                             SpellFileRef& spell, std::int32_t abilityIndex,
                                             const SpellAbility& ability, const platform::Point& point,
                                             bool castingEffects) {
    // castingStarted makes the start hook and the casting effects run once per cast, although this
    // function is called on every tick. Finish clears it when the action ends.
    if (creature.castingStarted == 0) {
        creature.castingStarted = 1;
        creature.OnCastStart(spell, abilityIndex, point);
        if (castingEffects) {
            CreatureDerivedStats& stats = creature.GetActiveStats();
            // The two tests are independent, so a creature that meets both gets both effects.
            if ((stats.stateFlags & CastingStateFlag) != 0) {
                PostCastingEffect(creature, CastingStateEffectOpcode);
            }
            if (stats.GetStatByIndex(CastingEffectStat) != 0) {
                PostCastingEffect(creature, CastingStatEffectOpcode);
            }
        }
    }
    std::int32_t releaseTicks = DefaultReleaseTicks;
    if (const CreatureAnimation* animation = creature.GetAnimation(); animation != nullptr) {
        releaseTicks = animation->GetCastReleaseTicks();
    } else {
        // A missing animation is reported but does not stop the cast, which goes on with the
        // default release length.
        ReportAssertion(__LINE__, __FILE__, "creature.animation != nullptr", "a caster without animation");
    }
    const std::int32_t castTicks =
        TicksPerCastingSpeed * AbilityU16(ability, SpellAbilityField::CastingSpeed);
    // With casting speed 3 and a release of 4 ticks, the casting sequence covers ticks 0 to 25,
    // the release 26 to 29, and the cast goes out at 30. When the release is at least as long as
    // the whole casting time, this phase is skipped.
    if (actionTicks < castTicks - releaseTicks) {
        if (creature.currentSequence != CastSequence) {
            PostSequence(creature, CastSequence);
        }
        return ActionStatus::Running;
    }
    if (actionTicks < castTicks) {
        // The sequence test also guards OnCastRelease, so the hook goes with the request for the
        // release sequence and is not repeated while that sequence plays.
        if (creature.currentSequence != CastReleaseSequence) {
            PostSequence(creature, CastReleaseSequence);
            creature.OnCastRelease(spell, abilityIndex);
        }
        return ActionStatus::Running;
    }
    // Reached without a release phase when the casting speed is 0, because castTicks is then 0 and
    // both windows above are empty. The release sequence and its hook still have to come before
    // the cast.
    if (creature.currentSequence != CastReleaseSequence) {
        PostSequence(creature, CastReleaseSequence);
        creature.OnCastRelease(spell, abilityIndex);
    }
    return std::nullopt;
}

// Steps that end every spell action's cast: the projectile, the effects,
// the feedback, the launch and the triggers.
ActionStatus CastNow(ScriptableObject& actor, SpellFileRef& spell, std::int32_t abilityIndex,
                     const SpellAbility& ability, AreaObject* target, const platform::Point& point) {
    // An ability of the area target kind that is cast on an object takes projectile type 1 in
    // place of its own. At a point the target is null, so the ability's own type stands.
    const std::uint16_t type = CheckedProjectileType(
        target != nullptr && AbilityU8(ability, SpellAbilityField::TargetKind) == AreaTargetKind
            ? 1
            : AbilityU16(ability, SpellAbilityField::ProjectileType));
    // Type 0 creates no projectile, and the cast then fails before any effect, feedback or trigger
    // has gone out.
    std::unique_ptr<Projectile> projectile = type != 0 ? CreateProjectile(type, &actor) : nullptr;
    if (projectile == nullptr) {
        return ActionStatus::Failed;
    }
    // The route borrows the projectile through a raw pointer, so the effects must be delivered
    // while this function still owns it, before LaunchCast takes it.
    const EffectRoute route = RouteOf(actor, target, projectile.get(), false);
    DeliverSpellEffects(spell, abilityIndex, ability.effectCount, point, nullptr, route);
    ShowCastFeedback(actor, spell, target);
    // Read ahead of the launch call: inside its argument list the projectile could already have
    // been moved from when the height is asked for.
    const std::int32_t launchHeight = projectile->GetLaunchHeight(&actor);
    LaunchCast(actor, std::move(projectile), type, target, point, launchHeight, SpellLaunchHeight);
    SendSpellCastTriggers(actor, spell, target);
    return ActionStatus::Done;
}

// Creates the visual effect at the point of the area here and tells the
// peers, naming the message's area.
void ShowVisualEffect(ScriptableObject& actor, const std::string& name, Area& effectArea,
                      const ResourceName& messageArea, const platform::Point& point) {
    const platform::Point noPoint{-1, -1};
    static_cast<void>(CreateVisualEffect(name, &effectArea, &point, NoObjectId, &noPoint, 0, 0, -1));
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(actor.id, actor.id, ResourceName(name),
                                                                messageArea.ToString(), point, point,
                                                                VisualEffectMessageHeight));
}

// A creature does not cast a spell of a type that a block keeps it from;
// the block's own effect told the player why.
bool IsCastingBlocked(ScriptableObject& actor, SpellFileRef& spell) {
    // Actors that are not creatures have no such block and are never held back here.
    const Creature* creature = AsCreature(&actor);
    return creature != nullptr && creature->IsSpellTypeBlocked(spell.GetSpellType());
}

// A finished status ends the casting time of a creature actor.
ActionStatus Finish(ScriptableObject& actor, ActionStatus status) {
    // Waiting statuses leave castingStarted alone, so a cast spread over several ticks keeps its
    // started state between calls.
    if (EndsAction(status)) {
        if (Creature* creature = AsCreature(&actor); creature != nullptr) {
            creature->castingStarted = 0;
        }
    }
    return status;
}

}  // namespace

// Runs from the top on every tick of the action, so a target or spell that stops passing the
// checks ends the cast midway. Progress lives outside the method, in actionTicks, castingStarted
// and the creature's facing, place and current sequence.
ActionStatus ScriptableObject::SpellActionOnObject(AreaObject* target) {
    const std::int16_t opcode = currentAction.opcode;
    const bool atOnce = opcode == CastWithoutWaitOpcode || opcode == CastAtOnceOpcode;
    Creature* creature = AsCreature(this);
    if (target == nullptr || area == nullptr) {
        return Finish(*this, ActionStatus::Failed);
    }
    if (opcode == CastWithoutWaitOpcode && creature != nullptr &&
        (creature->GetActiveStats().stateFlags & UntargetableStateFlag) != 0) {
        return Finish(*this, ActionStatus::Failed);
    }
    const NamedSpell named = NameSpell(currentAction);
    if (!named.safe) {
        return Finish(*this, ActionStatus::Failed);
    }
    // The holder must outlive the spell reference and the ability pointer taken from it below.
    // Demand is tested before the first use of Ref.
    SpellHolder holder(named.name);
    if (!holder.Demand() || IsCastingBlocked(*this, holder.Ref())) {
        return Finish(*this, ActionStatus::Failed);
    }
    SpellFileRef& spell = holder.Ref();
    const std::int16_t level = ActionLevel(*this, spell, named.givenLevel);
    if (!atOnce && SpellCanAffectTarget(&spell, target) == 0) {
        return Finish(*this, ActionStatus::Failed);
    }
    // A cast on the actor itself needs no turn. Otherwise the turn is requested and the action
    // waits until the facing matches; at-once casts request the turn too but go on in the same
    // call.
    if (creature != nullptr && target != this &&
        creature->facing != creature->GetDirectionTo(target->position)) {
        SendGameMessage(std::make_unique<FacePointMessage>(target->position.x, target->position.y, id, id));
        if (!atOnce) {
            return ActionStatus::Running;
        }
    }
    const std::int32_t abilityIndex = ChooseAbility(spell, level);
    // A negative index means that no ability was chosen, and it must not reach GetAbility.
    const SpellAbility* ability = abilityIndex >= 0 ? spell.GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr) {
        return Finish(*this, ActionStatus::Failed);
    }
    if (opcode == ApproachObjectOpcode && creature != nullptr) {
        if (const std::optional<ActionStatus> waiting =
                Approach(*creature, spell, target, target->position)) {
            return *waiting;
        }
    }
    // Actors that are not creatures skip the turn, the approach and the casting time, and cast on
    // the first call.
    if (creature != nullptr && !atOnce) {
        // A cast on oneself shows the casting effects only if the spell's flag asks for them.
        const bool castingEffects = target != this || (spell.GetFlags() & SpellSelfCastingEffectsFlag) != 0;
        if (const std::optional<ActionStatus> waiting = SpendCastingTime(
                *creature, actionTicks, spell, abilityIndex, *ability, target->position, castingEffects)) {
            return *waiting;
        }
    }
    return Finish(*this, CastNow(*this, spell, abilityIndex, *ability, target, target->position));
}

// Has no at-once opcodes: a creature always turns and spends the casting time here. CastNow gets a
// null target, so only the point steers the cast.
ActionStatus ScriptableObject::SpellActionAtPoint() {
    const platform::Point point = currentAction.point;
    Creature* creature = AsCreature(this);
    const NamedSpell named = NameSpell(currentAction);
    if (area == nullptr || !named.safe) {
        return Finish(*this, ActionStatus::Failed);
    }
    SpellHolder holder(named.name);
    if (!holder.Demand() || IsCastingBlocked(*this, holder.Ref())) {
        return Finish(*this, ActionStatus::Failed);
    }
    SpellFileRef& spell = holder.Ref();
    const std::int32_t abilityIndex = ChooseAbility(spell, ActionLevel(*this, spell, named.givenLevel));
    const SpellAbility* ability = abilityIndex >= 0 ? spell.GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr) {
        return Finish(*this, ActionStatus::Failed);
    }
    if (creature != nullptr) {
        // The approach comes before the turn, so the direction is measured from the place where
        // the creature ends its walk.
        if (currentAction.opcode == ApproachPointOpcode) {
            if (const std::optional<ActionStatus> waiting = Approach(*creature, spell, nullptr, point)) {
                return *waiting;
            }
        }
        if (creature->facing != creature->GetDirectionTo(point)) {
            SendGameMessage(std::make_unique<FacePointMessage>(point.x, point.y, id, id));
            return ActionStatus::Running;
        }
        if (const std::optional<ActionStatus> waiting =
                SpendCastingTime(*creature, actionTicks, spell, abilityIndex, *ability, point, true)) {
            return *waiting;
        }
    }
    return Finish(*this, CastNow(*this, spell, abilityIndex, *ability, nullptr, point));
}

// Delivers the effects in a single call, without projectile, casting time, feedback or cast
// triggers. Since it never sets castingStarted, its statuses do not pass through Finish.
ActionStatus ScriptableObject::SpellActionOnArea(AreaObject* target) {
    const NamedSpell named = NameSpell(currentAction);
    if (target == nullptr || !named.safe) {
        return ActionStatus::Failed;
    }
    SpellHolder holder(named.name);
    if (!holder.Demand() || SpellCanAffectTarget(&holder.Ref(), target) == 0) {
        return ActionStatus::Failed;
    }
    SpellFileRef& spell = holder.Ref();
    // The first ability is used whatever level the action gives.
    const SpellAbility* ability = spell.GetAbility(0);
    if (ability == nullptr) {
        return ActionStatus::Failed;
    }
    const EffectRoute route{this, target, nullptr, ProjectileRule::ToTarget, false, false};
    DeliverSpellEffects(spell, 0, ability->effectCount, target->position, nullptr, route);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::CreateVisualEffectAtPoint() {
    if (area == nullptr || !IsCheckedResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    Area* effectArea = area;
    // An actor of the game script type shows the effect in the world's current area instead of its
    // own, and fails when there is no world or no current area.
    if (GetObjectType() == GameScriptTypeCode) {
        World* world = GetScriptWorld();
        effectArea = world != nullptr ? world->GetCurrentArea() : nullptr;
        if (effectArea == nullptr) {
            return ActionStatus::Failed;
        }
    }
    ShowVisualEffect(*this, currentAction.firstString, *effectArea, effectArea->name, currentAction.point);
    return ActionStatus::Done;
}

// The effect gets the target's position at the time of the call, not its id. Every actor uses the
// world's current area for it, whatever its type.
ActionStatus ScriptableObject::CreateVisualEffectOnTarget(AreaObject* target) {
    World* world = GetScriptWorld();
    Area* currentArea = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (target == nullptr || area == nullptr || currentArea == nullptr ||
        !IsCheckedResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    ShowVisualEffect(*this, currentAction.firstString, *currentArea, area->name, target->position);
    return ActionStatus::Done;
}

}  // namespace wf
