// Saving the running game under the automatic save name and loading it again
// at once.
#include "core/application.h"
#include "core/permission_flags.h"
#include "core/world.h"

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
    const std::string automaticSave = GetFixedSaveName(static_cast<std::uint8_t>(SaveFolderKind::Current));
    saveName = automaticSave;
    if (SaveGame(1, 0, 1) == 0) {
        return;  // the running game stays as it is
    }
    ClearGame(1, 0);
    saveName = automaticSave;
    static_cast<void>(LoadGame(1, 0));
}

}  // namespace wf
