#pragma once
// What the summoning effect kinds offer the objects they act on.
//
// PROVISIONAL: the summoning kinds come with the effect kinds; until then
// each operation reports once and makes nothing.
#include <string_view>

#include "platform/rect.h"

namespace wf {

class Area;
class AreaObject;
class Creature;
class Effect;

// The creatures the effect lists, at free spots near its target point.
void SummonCreatures(const Effect& effect, AreaObject& target);
// The arrival effects of a newly placed creature, named by the effect's second resource.
void ApplySummonArrivalEffects(std::string_view name, const platform::Point& point, Creature& creature,
                               Area& area);

}  // namespace wf
