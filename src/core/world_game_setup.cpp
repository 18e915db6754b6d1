#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "party/store.h"
#include "scripts/script_compiler.h"

namespace wf {

// PROVISIONAL: the set-up comes with the world's game set-up.
void World::SetUpGame(std::int32_t, std::int32_t) {
    gameRunning = 1;
}

// PROVISIONAL: the teardown comes with the world's game set-up; what exists
// now (the objects, the remote references, the queue and the running flag)
// is torn down.
void World::ClearGame(std::uint8_t, std::uint8_t) {
    objectTable.RemoveAll();
    remoteReferences.RemoveAll();
    if (theApp != nullptr) {
        theApp->messageQueue.Clear();
    }
    gameRunning = 0;
}

}  // namespace wf
