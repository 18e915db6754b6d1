// Saving the running game under the automatic save name and loading it again
// at once.
#include "core/application.h"
#include "core/permission_flags.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

void World::SaveAndReload() {
    std::int32_t refusalText = -1;
    if (CanSave(refusalText, 0, 0) == 0) {
        return;
    }
    if (theApp == nullptr || theApp->isMultiplayer.load() != 0) {
        return;
    }
    if (worldState.code == WorldStateCode::GameOver) {
        return;
    }
    const std::string automaticSave = GetFixedSaveName(AutomaticSaveSlot);
    const std::string playerSave = saveName;
    saveName = automaticSave;
    if (SaveGame(1, 0, 1) == 0) {
        // The running game stays as it is, under the player's own save name.
        saveName = playerSave;
        return;
    }
    ClearGame(1, 0);
    saveName = automaticSave;
    if (!LoadGame(1, 0)) {
        ReportWarning(__LINE__, __FILE__, "LoadGame", "the automatic save could not be loaded again");
    }
}

}  // namespace wf
