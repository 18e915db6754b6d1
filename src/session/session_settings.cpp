#include "session/session_settings.h"

#include "core/application.h"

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

std::int32_t SessionSettings::GetSlotController(std::int32_t partySlot) const {
    if (partySlot < 0 || partySlot >= static_cast<std::int32_t>(partySlotControllers.size())) {
        return -1;
    }
    const std::int32_t controller = partySlotControllers[static_cast<std::size_t>(partySlot)];
    if (controller >= 0 && controller < static_cast<std::int32_t>(playerHandles.size())) {
        return controller;
    }
    return theApp != nullptr ? theApp->hostSlot.load() : -1;
}

}  // namespace wf
