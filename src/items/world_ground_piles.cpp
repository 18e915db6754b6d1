// The ground pile at the cell where an object stands: the container found
// there, else a new pile over the cell, so that what falls in one cell
// lands in one pile.
#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "core/object_access.h"
#include "core/world.h"

namespace wf {

namespace {

// The remainder of a division that rounds toward minus infinity, so that a
// point left of or above the origin still lies in a cell of its own.
std::int32_t FloorRemainder(std::int32_t value, std::int32_t divisor) {
    const std::int32_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

}  // namespace

std::int32_t World::GetOrCreateGroundPile(std::int32_t objectId) {
    ObjectReadAccess access(&objectTable, objectId);
    if (!access.Ok() || access.Object()->area == nullptr) {
        return NoObjectId;
    }
    return GetOrCreateGroundPileAt(*access.Object()->area, access.Object()->position);
}

std::int32_t World::GetOrCreateGroundPileAt(Area& area, const platform::Point& point) {
    const std::int32_t existing = area.FindContainerAt(point);
    if (existing != NoObjectId) {
        return existing;
    }
    const std::int32_t centreX = point.x - FloorRemainder(point.x, SearchCellWidth) + SearchCellWidth / 2;
    const std::int32_t centreY = point.y - FloorRemainder(point.y, SearchCellHeight) + SearchCellHeight / 2;
    const platform::Rect cell{centreX - SearchCellWidth / 2, centreY - SearchCellHeight / 2,
                              centreX + SearchCellWidth / 2 + 1, centreY + SearchCellHeight / 2 + 1};
    const Container* pile = Container::ConstructGroundPile(&area, cell);
    return pile != nullptr ? pile->id : NoObjectId;
}

}  // namespace wf
