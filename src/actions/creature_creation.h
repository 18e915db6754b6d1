#pragma once
// What the creature creation actions and the debug console share: a new
// creature built from its resource and placed in an area under its script
// name.
#include <cstdint>
#include <string_view>

#include "area/search_map.h"
#include "platform/rect.h"

namespace wf {

class Area;
class Creature;

// A new registered creature of the creature resource at the point, facing
// the direction; null when the name is not a safe resource name, no such
// resource exists or no creature comes out of its bytes. A creature built
// without an animation object cannot be placed or measured: it is ended
// (the object table's deferred deletion) and null answered.
[[nodiscard]] Creature* BuildCreatureFromResource(std::string_view name, const platform::Point& point,
                                                  std::int16_t facing);
// Enters the creature at the cell's point into the area's list that its
// animation asks for (a dead creature with a lying pose the lying list),
// and records its script name in the area's object names.
void PlaceCreatureInArea(Creature& creature, Area& area, const CellPoint& cell);

}  // namespace wf
