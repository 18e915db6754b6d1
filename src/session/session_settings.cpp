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

void SessionSettings::ResetPlayerPermissions(std::int32_t slot, std::int32_t /*broadcast*/) {
    if (slot >= 0 && slot < static_cast<std::int32_t>(playerHandles.size())) {
        ++permissionResets;
    }
}

void SessionSettings::OnPlayerLeft(std::int32_t playerHandle) {
    if (playerHandle == 0) {
        return;
    }
    for (std::int32_t& handle : playerHandles) {
        if (handle == playerHandle) {
            handle = 0;
        }
    }
}

}  // namespace wf
