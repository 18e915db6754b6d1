#pragma once
// What the casting routines and the spell actions share: the spell holder
// of one cast, the choice of the ability by level, the delivery of each
// effect by its target type, the feedback line and the spell-cast triggers.
//
// Threads: game thread; the caster and the target are held by the caller.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "actions/cast_modifiers.h"
#include "actions/item_action_support.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "resources/spell_file_ref.h"

namespace wf {

class AreaObject;
class Creature;
class Effect;
class Projectile;
class ScriptableObject;

namespace casting {

// The header flags of a spell tested by the actions.
inline constexpr std::uint32_t SpellCastsWithoutSightFlag = 0x800;
inline constexpr std::uint32_t SpellSelfCastingEffectsFlag = 0x400;
// The ability target kind whose projectile is always the plain one.
inline constexpr std::uint8_t AreaTargetKind = 3;
// The launch height of the real projectile of a spell.
inline constexpr std::int32_t SpellLaunchHeight = 30;
// The timing code whose durations CastModifiers scale (timed, in seconds).
inline constexpr std::uint32_t DurationScaledTiming = 0;
// The spell-cast feedback code of Creature::ShowFeedback, and the texts
// shown for a target that is no creature and for a point.
inline constexpr std::uint16_t SpellCastFeedbackCode = 1;
inline constexpr const char* NonCreatureTargetText = "an object";
inline constexpr const char* PointTargetText = "a place";
// The spell-cast triggers.
inline constexpr std::int16_t FirstTypeSpellCastTrigger = 145;
inline constexpr std::int16_t SecondTypeSpellCastTrigger = 166;
inline constexpr std::int16_t OtherSpellCastTrigger = 167;
inline constexpr std::int16_t CastAtTargetTrigger = 161;
// The state bit that keeps spells of target kind 1 away.
inline constexpr std::uint32_t UntargetableStateFlag = 0x800;

[[nodiscard]] std::uint8_t AbilityU8(const SpellAbility& ability, std::size_t offset);
[[nodiscard]] std::uint16_t AbilityU16(const SpellAbility& ability, std::size_t offset);

// The holder of one spell cast: bound on construction (keep 1), its data
// given back on destruction only after a demand that succeeded.
class SpellHolder {
public:
    explicit SpellHolder(const ResourceName& name);
    ~SpellHolder();
    SpellHolder(const SpellHolder&) = delete;
    SpellHolder& operator=(const SpellHolder&) = delete;

    // True when the data could be demanded (once; later calls answer the same).
    bool Demand();
    SpellFileRef& Ref() { return ref_; }

private:
    SpellFileRef ref_;
    bool demanded_ = false;
};

using item_actions::AsCreature;

// The casting level: a creature's own for the spell (else 1), scaled by the
// modifiers' percentage in 64 bits, at least 1, saturated to an i16.
[[nodiscard]] std::int16_t CastingLevel(ScriptableObject& caster, SpellFileRef& spell,
                                        const CastModifiers* modifiers);
// The last ability before the first whose minimum level exceeds the level;
// -1 when even the first does, or the spell has none.
[[nodiscard]] std::int32_t ChooseAbility(SpellFileRef& spell, std::int16_t level);
// Whether the target is out of the ability's range from the caster (cells,
// squared distances in 64 bits); a target exactly at the range is in range.
[[nodiscard]] bool IsOutOfRange(const platform::Point& from, const platform::Point& to, std::uint16_t range);

// Where the second target type goes and whether it is marked.
enum class ProjectileRule : std::uint8_t {
    // Object spell cast: marked at a self target without a projectile or by
    // the projectile's rule; a self target under the two screens is served at once.
    SpellAtObject,
    // Object spell action and item cast: marked at a self target by the
    // projectile's rule; always to the projectile.
    ProjectileAtObject,
    // Point casts: always to the projectile, unmarked.
    Point,
    // The spell on an area: marked at a self target, posted to the target.
    ToTarget,
};

struct EffectRoute {
    ScriptableObject* caster = nullptr;
    // The target object (null for point casts).
    AreaObject* target = nullptr;
    Projectile* projectile = nullptr;
    ProjectileRule rule = ProjectileRule::Point;
    // The self-cast screens may serve the first type at once.
    bool selfScreenTest = false;
    // Item casts report a bad type through the second reporter.
    bool itemReporter = false;
};

// The route of the effects of a spell action or an item cast: a target
// object's projectile rule, or the point's.
[[nodiscard]] EffectRoute RouteOf(ScriptableObject& caster, AreaObject* target, Projectile* projectile,
                                  bool itemReporter);
// Tells the peers of the projectile (LaunchProjectileMessage with the
// peers' launch height) and launches it at the target, or at the point
// without one.
void LaunchCast(ScriptableObject& caster, std::unique_ptr<Projectile> projectile, std::uint16_t type,
                AreaObject* target, const platform::Point& point, std::int32_t messageHeight,
                std::int32_t launchHeight);

// Sets the source, owner and target fields of a new effect and, with
// modifiers, its duration and save bonus.
void PrepareEffect(Effect& effect, ScriptableObject& caster, AreaObject* target,
                   const platform::Point& targetPoint, const CastModifiers* modifiers);
// Hands the effect to where its target type says.
void DeliverEffect(std::unique_ptr<Effect> effect, const EffectRoute& route);
// One effect a feature record of the ability (stopping at the last whole
// record; a feature without an effect class is passed over), each prepared
// and delivered.
void DeliverSpellEffects(SpellFileRef& spell, std::int32_t ability, std::int32_t featureCount,
                         const platform::Point& targetPoint, const CastModifiers* modifiers,
                         const EffectRoute& route);
// Whether the application shows one of the two screens under which a
// self-cast takes hold at once.
[[nodiscard]] bool IsSelfCastScreenActive();

// The projectile number of a cast, or 0 when it is outside 1..255.
[[nodiscard]] std::uint16_t CheckedProjectileType(std::uint32_t type);

// The feedback line of a creature caster about the target (null: a point).
void ShowCastFeedback(ScriptableObject& caster, SpellFileRef& spell, AreaObject* target);
// The spell-cast trigger to the objects around the caster and to its area's
// script object; then, with a target, the cast-at-target trigger to it.
void SendSpellCastTriggers(ScriptableObject& caster, SpellFileRef& spell, AreaObject* target);

}  // namespace casting
}  // namespace wf
