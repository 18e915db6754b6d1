/*
 * Gives containers, doors and regions one common view of their trap by testing the object's
 * runtime type and copying the state and difficulties. The result is a snapshot: later changes to
 * the object do not reach it.
 */
#include "area_objects/object_trap.h"

#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"

namespace wf {

std::optional<ObjectTrap> ReadObjectTrap(const AreaObject& object) {
    if (const auto* container = dynamic_cast<const Container*>(&object); container != nullptr) {
        return ObjectTrap{container->GetTrapped() != 0, container->GetTrapDetected() != 0,
                          container->trapDetectDifficulty, container->trapRemoveDifficulty};
    }
    if (const auto* door = dynamic_cast<const Door*>(&object); door != nullptr) {
        return ObjectTrap{door->trapped != 0, door->trapDetected != 0, door->trapDetectDifficulty,
                          door->trapRemoveDifficulty};
    }
    if (const auto* region = dynamic_cast<const PolygonRegion*>(&object); region != nullptr) {
        return ObjectTrap{region->trapped != 0, region->trapDetected != 0, region->trapDetectDifficulty,
                          region->trapRemoveDifficulty};
    }
    // No value means the object is of another kind; an untrapped door still gives a value, with
    // its first field false.
    return std::nullopt;
}

}  // namespace wf
