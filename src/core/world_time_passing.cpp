// A long span of game time passed at once (a rest, a journey, a script's
// jump): every object this peer owns in the loaded areas learns of it, and
// those that do not outlast it end.
#include <cstdint>
#include <vector>

#include "area/area.h"
#include "area/listed_object_ids.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "platform/critical_section.h"

namespace wf {

namespace {

bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() != 1 ||
           object.ownerPeerId == theApp->localPlayerId.load();
}

}  // namespace

void World::AdvanceLoadedObjects(std::uint32_t ticks) {
    if (ticks <= GetLongTimeThreshold()) {
        return;
    }
    for (const std::unique_ptr<Area>& area : areas) {
        if (area == nullptr) {
            continue;
        }
        for (const std::int32_t id : CollectListedObjectIds(*area)) {
            ObjectWriteAccess access(&objectTable, id);
            AreaObject* object = access.Object();
            if (object == nullptr || !IsOwnedHere(*object) || object->AdvanceTime(ticks) != 0) {
                continue;
            }
            // Gone with the time: out of the table (under a hold of its
            // own, this one given back first) and deleted at the end of the
            // tick; only this thread deletes objects, so it is still there.
            access.Release();
            static_cast<void>(EndAreaObject(*object));
        }
    }
}

}  // namespace wf
