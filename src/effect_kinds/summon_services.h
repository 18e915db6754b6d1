#pragma once
// What the objects that an effect is aimed at ask of the summoning effect
// kinds.
#include <cstdint>

#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class Area;
class AreaObject;
class Creature;
class Effect;

// The effect's own creature summoning near the target object.
// PROVISIONAL: the summoning effect kinds come with the effect kinds; until
// then nothing is summoned (reported once).
void SummonCreatures(Effect& effect, AreaObject& target);
// The arrival effects (named by the resource) of a newly placed creature.
// PROVISIONAL: as above; no arrival effect is applied (reported once).
void ApplySummonArrivalEffects(const ResourceName& name, const platform::Point& point, Creature& creature,
                               Area* area);

}  // namespace wf
