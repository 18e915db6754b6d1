/*
 * Finds the running world and enters new visuals into its object table and then an area.
 */
#include "area_objects/particle_visual_support.h"

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"

namespace wf {

World* GetVisualWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

bool RegisterVisual(AreaObject& object) {
    World* world = GetVisualWorld();
    if (world == nullptr) {
        return false;
    }
    std::int32_t id = NoObjectId;
    return world->objectTable.Add(&id, &object, -1) == ObjectTableResult::Ok;
}

bool RegisterInArea(AreaObject& object, Area* area, const platform::Point& point, std::int32_t height,
                    std::uint8_t listKind) {
    // The area is tested first, so a missing one leaves nothing registered; a refused registration
    // likewise never reaches AddToArea.
    if (area == nullptr || !RegisterVisual(object)) {
        return false;
    }
    object.AddToArea(area, &point, height, listKind);
    return true;
}

}  // namespace wf
