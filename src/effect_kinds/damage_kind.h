#pragma once
// What the damage kind offers the other kinds: the impact sound of a blow.
#include <cstdint>

namespace wf {

class Creature;
class Effect;

// The impact sound of the damage type at the creature, played here through
// the effect's sound and sent to the peers; types without one play nothing.
void PlayDamageSound(Effect& effect, std::uint32_t damageType, Creature& creature);

// A death effect from this effect (same source, source point and target
// point) of the form, added to the creature through its admission.
void AddDeathEffect(const Effect& effect, Creature& target, std::int32_t form);

}  // namespace wf
