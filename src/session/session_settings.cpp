#include "session/session_settings.h"

namespace wf {

int SessionSettings::IsPlayer(std::int32_t playerHandle) const {
    if (playerHandle == 0) {
        return 0;
    }
    for (const std::int32_t handle : playerHandles) {
        if (handle == playerHandle) {
            return 1;
        }
    }
    return 0;
}

void SessionSettings::SetSessionPhase(std::uint8_t value) {
    sessionPhase = value;
}

}  // namespace wf
