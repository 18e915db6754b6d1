/*
 * Setting a click mode discards pending targets, even if unchanged.
 */
#include "core/world.h"

namespace wf {

void World::SetClickMode(std::int16_t mode, std::int32_t value) {
    // The cast turns -1 into 65535.
    clickMode = static_cast<std::uint16_t>(mode);
    pendingOrderSource = value;
    pendingTargetIds.clear();
    pendingTargetPoints.clear();
}

}  // namespace wf
