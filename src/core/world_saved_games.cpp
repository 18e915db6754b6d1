#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: saving comes with the saved-game operations.
int World::CanSave(std::int32_t& textId, std::uint8_t, std::uint8_t) {
    textId = -1;
    ReportWarning(__LINE__, __FILE__, "World::CanSave", "saving is not available yet");
    return 0;
}

// PROVISIONAL: saving comes with the saved-game operations.
int World::SaveGame(std::uint8_t, std::uint8_t, std::uint8_t) {
    ReportWarning(__LINE__, __FILE__, "World::SaveGame",
                  "saving is not available yet: the game is not saved");
    return 0;
}

// PROVISIONAL: counts the units done; the redraws, the peers' reports and
// the resource service requests come with the saved-game operations.
void World::PumpProgress(std::uint32_t units, std::uint8_t /*restart*/) {
    if (theApp != nullptr) {
        theApp->progressTracker.Complete(units);
    }
}

}  // namespace wf
