// PROVISIONAL: stand-ins for operations of the World and its clock that
// their own files define (options and key bindings, the cache containers,
// the progress pump, the pending containers, the time of day), so that the
// game set-up links and runs before those files land. Remove this file, and
// its line in CMakeLists.txt, once they do.
#include "area_objects/container.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"

namespace wf {

void World::ReadKeyBindings() {}

void World::ReadOptions() {}

void World::RegisterCacheContainers() {}

void World::PumpProgress(std::uint32_t units, std::uint8_t) {
    if (theApp != nullptr) {
        theApp->progressTracker.Complete(units);
    }
}

void World::ClearPendingContainers() {
    pendingContainers.clear();
    pendingContainerArea.clear();
}

void GameClock::ApplyTimeOfDay() {}

}  // namespace wf
