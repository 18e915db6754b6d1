#include "area/area.h"
#include "core/world.h"
#include "engine/diagnostics.h"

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

// PROVISIONAL: areas cannot be loaded yet; an area loaded already is
// answered, any other name is reported and answers null.
Area* World::LoadArea(const std::string& name, std::uint8_t /*variation*/, std::uint8_t /*forceCache*/,
                      std::uint8_t /*inProgress*/) {
    for (const auto& area : areas) {
        if (area != nullptr && area->name.EqualsString(name)) {
            return area.get();
        }
    }
    ReportWarning(__LINE__, __FILE__, "World::LoadArea", "areas cannot be loaded yet");
    return nullptr;
}

}  // namespace wf
