// The selection and the pending order of the World, as the area's pointer
// input gives orders through them.
#include <algorithm>

#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

void World::CancelPendingOrder() {
    clickMode = 0;
    pendingOrderSource = 0;
    // The targets are ids the order does not own; the point records are.
    pendingTargetIds.clear();
    pendingTargetPoints.clear();
    actionBar.activeCommand = ActionBar::NoCommand;
    actionBar.Refresh();
}

void World::SelectCreature(std::int32_t creatureId, std::uint8_t /*first*/) {
    if (creatureId == NoObjectId) {
        return;
    }
    selection.AddMember(creatureId);
}

std::int32_t World::ApplyPendingOrderAtPoint(std::int32_t x, std::int32_t y) {
    pendingOrderPointsTried.push_back({x, y});
    ReportWarning(__LINE__, __FILE__, "ApplyPendingOrderAtPoint",
                  "pending orders are not built yet: the order stays pending");
    return 0;
}

std::int32_t World::ApplyPendingOrderToObject(std::int32_t objectId) {
    pendingOrderPointsTried.push_back({objectId, objectId});
    ReportWarning(__LINE__, __FILE__, "ApplyPendingOrderToObject",
                  "pending orders are not built yet: the order stays pending");
    return 0;
}

}  // namespace wf
