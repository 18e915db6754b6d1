// The creature's side of the search map and the path requests.
#include <algorithm>

#include "area/area.h"
#include "area/path_request.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"

namespace wf {

// Links creatures to the area's search map and to path requests. FillPathRequest loads a request
// with the creature's data and one goal; once it is done, TakeRequestPath copies the cells out.
// The map is null without an area or a loaded map.
SearchMap* SearchMapOf(Area* area) {
    return area != nullptr && area->searchMap.IsLoaded() ? &area->searchMap : nullptr;
}

void FillPathRequest(PathRequest& request, const Creature& creature, const platform::Point& goal) {
    request.requesterId = creature.id;
    request.searchMap = SearchMapOf(creature.area);
    request.allegiance = creature.identity.allegiance;
    request.costTable = creature.terrainCosts;
    (void)request.SetGoalPoints(&goal, 1);
}

std::unique_ptr<std::uint32_t[]> TakeRequestPath(PathRequest& request, std::int16_t& count) {
    count = 0;
    if (request.state.load() != PathRequestState::Done || request.resultPath == nullptr ||
        request.resultCount <= 0) {
        return nullptr;
    }
    // The count is 16 bits wide, so a path of 40000 cells is cut to its first 32767.
    const std::int32_t length = std::min<std::int32_t>(request.resultCount, 0x7FFF);
    auto cells = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) {
        cells[i] = static_cast<std::uint32_t>(request.resultPath[i]);
    }
    count = static_cast<std::int16_t>(length);
    return cells;
}

}  // namespace wf
