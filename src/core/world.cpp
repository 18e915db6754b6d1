#include "core/world.h"

#include "core/application.h"
#include "engine/diagnostics.h"

namespace wf {

World::World() = default;
World::~World() = default;

int World::IsAreaIdLoaded(std::int32_t) const {
    return 0;
}

int World::CanSave(std::int32_t& textId, int, int) {
    textId = -1;
    ReportWarning(__LINE__, __FILE__, "World::CanSave", "saving is not available yet");
    return 0;
}

// PROVISIONAL: no character stands in an area until the world's areas and
// character slots exist.
void World::StoreArrivalPoint() {
    ReportWarning(__LINE__, __FILE__, "World::StoreArrivalPoint",
                  "no character stands in an area: no arrival point is recorded");
}

// PROVISIONAL: saving is not available yet.
int World::SaveGame(int, int, int) {
    ReportWarning(__LINE__, __FILE__, "World::SaveGame",
                  "saving is not available yet: the game is not saved");
    return 0;
}

// PROVISIONAL: the areas, weather and stores are not built yet.
void World::ClearGame(int, int) {
    objectTable.RemoveAll();
    remoteReferences.RemoveAll();
    if (theApp != nullptr) {
        theApp->messageQueue.Clear();
    }
    gameRunning = 0;
}

}  // namespace wf
