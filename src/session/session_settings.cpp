#include "session/session_settings.h"

#include "core/application.h"
#include "engine/diagnostics.h"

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

namespace {

// A client of a session: its setters ask the host instead of storing.
bool IsSessionClient() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0;
}

}  // namespace

std::uint8_t SessionSettings::GetPermission(std::int32_t slot, std::int32_t kind) const {
    if (slot < -1 || slot >= static_cast<std::int32_t>(playerPermissions.size()) || kind < 0 ||
        kind >= PermissionCount) {
        ReportWarning(__LINE__, __FILE__, "-1 <= slot && slot < 6 && 0 <= kind && kind < 8",
                      "no permission of that slot and kind");
        return 0;
    }
    if (slot == -1 || playerHandles[static_cast<std::size_t>(slot)] == 0) {
        return defaultPermissions.Get(kind);
    }
    return playerPermissions[static_cast<std::size_t>(slot)].Get(kind);
}

void SessionSettings::SetPermission(std::int32_t slot, std::int32_t kind, std::uint8_t value,
                                    std::int32_t /*broadcast*/) {
    if (slot < -1 || slot >= static_cast<std::int32_t>(playerPermissions.size()) || kind < 0 ||
        kind >= PermissionCount) {
        ReportWarning(__LINE__, __FILE__, "-1 <= slot && slot < 6 && 0 <= kind && kind < 8",
                      "no permission of that slot and kind");
        return;
    }
    if (IsSessionClient()) {
        ReportWarning(__LINE__, __FILE__, "SetPermission", "no session yet: the host is not asked");
        return;
    }
    PermissionFlags& row = slot == -1 || playerHandles[static_cast<std::size_t>(slot)] == 0
                               ? defaultPermissions
                               : playerPermissions[static_cast<std::size_t>(slot)];
    row.Set(kind, value);
}

void SessionSettings::SetModeCode(std::uint8_t code) {
    if (code != 1 && code != 3 && code != 7) {
        ReportAssertion(__LINE__, __FILE__, "code == 1 || code == 3 || code == 7",
                        "no session mode of that code");
        return;
    }
    if (IsSessionClient()) {
        ReportWarning(__LINE__, __FILE__, "SetModeCode", "no session yet: the host is not asked");
        return;
    }
    mode = code;
}

void SessionSettings::SetSecondModeCode(std::uint8_t code) {
    if (IsSessionClient()) {
        ReportWarning(__LINE__, __FILE__, "SetSecondModeCode", "no session yet: the host is not asked");
        return;
    }
    secondModeCode = code;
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
