#include "area/area.h"
#include "core/world.h"

namespace wf {

int World::IsAreaIdLoaded(std::int32_t areaId) const {
    for (const auto& area : areas) {
        if (area != nullptr && area->ownerId == areaId) {
            return 1;
        }
    }
    return 0;
}

Area* World::GetCurrentArea() {
    return currentAreaSlot < areas.size() ? areas[currentAreaSlot].get() : nullptr;
}

void World::SetCurrentArea(std::uint8_t slot) {
    if (slot < areas.size()) {
        currentAreaSlot = slot;
    }
}

}  // namespace wf
