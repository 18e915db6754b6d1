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

}  // namespace wf
