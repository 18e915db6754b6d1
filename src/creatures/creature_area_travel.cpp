// The creature's own move into another area, one action step at a time,
// over the area placement and the world's waiting transfers.
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/area_transfer_list.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "scriptable/action_status.h"

namespace wf {

namespace {

constexpr auto Status(ActionStatus status) {
    return static_cast<std::int16_t>(status);
}

bool IsNamed(const Area& area, const ResourceName& name) {
    return area.name.ToUpper() == name.ToUpper();
}

}  // namespace

std::int16_t Creature::StepTravelToArea(const ResourceName& areaName, std::int32_t x, std::int32_t y,
                                        std::int16_t newFacing, const ResourceName& entrance,
                                        std::int32_t flag) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || areaName.IsEmpty() || !IsSafeResourceName(areaName.View())) {
        WriteDebugLogLine("creature %d: a move to an area that is no resource name fails", id);
        return Status(ActionStatus::Failed);
    }
    if (inTransit) {
        if (area == nullptr || !IsNamed(*area, areaName)) {
            return Status(ActionStatus::Running);  // waiting for its area to be loaded
        }
        inTransit = false;  // the area's loading placed it
        return Status(ActionStatus::Done);
    }
    Area* destination = world->FindArea(areaName.ToString());
    if (destination == nullptr) {
        // The transfer it records falls due at the world's next step and
        // waits there for the area's loading.
        StartAreaTravel(areaName, x, y, newFacing, entrance, flag);
        return Status(ActionStatus::Running);
    }
    // A creature of that area already is placed at the point as well.
    RemoveFromArea();
    const platform::Point wanted = PixelToCell(platform::Point{x, y});
    CellPoint cell = wanted;
    destination->searchMap.FindFreeSpot(&cell, wanted.x, wanted.y, terrainCosts.data(), GetFootprintSize(),
                                        newFacing);
    EnterArea(destination, CellCentre(cell), newFacing);
    travelEntrance = entrance;
    return Status(ActionStatus::Done);
}

}  // namespace wf
