#pragma once
// What the damage kind offers the other kinds: the impact sound of a blow.
#include <cstdint>

namespace wf {

class Creature;
class Effect;

// The impact sound of the damage type at the creature, played here through
// the effect's sound and sent to the peers; types without one play nothing.
void PlayDamageSound(Effect& effect, std::uint32_t damageType, Creature& creature);

}  // namespace wf
