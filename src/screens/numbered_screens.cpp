/*
 * Looks up a slot in the NumberedScreens table, to name a screen's panels and to tell whether the
 * active screen holds back a session's party arrangement. The constructors hand slot and resource
 * name down to PanelledScreen, and LauncherScreen turns its own button into a request flag on the
 * application.
 */
#include "screens/numbered_screens.h"

#include <utility>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/network_session_transport.h"
#include "screens/game_screen.h"
#include "screens/launcher_screen.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

const char* ResourceNameOf(std::int32_t slot) {
    const NumberedScreenEntry* entry = FindNumberedScreen(slot);
    return entry != nullptr ? entry->resourceName : "";
}

}  // namespace

const NumberedScreenEntry* FindNumberedScreen(std::int32_t slot) {
    for (const NumberedScreenEntry& entry : NumberedScreens) {
        if (entry.slot == slot) {
            return &entry;
        }
    }
    return nullptr;
}

Screen* GetApplicationScreen(const Application& app, std::int32_t slot) {
    return app.GetScreenSlot(slot);
}

// Compares the active screen by address with the screen in each slot marked as holding back. No
// active screen, or one outside those slots, gives false.
bool ActiveScreenHoldsBackArrangement(const Application& app) {
    const ScreenBase* active = app.activeScreen.Get();
    if (active == nullptr) {
        return false;
    }
    for (const NumberedScreenEntry& entry : NumberedScreens) {
        if (!entry.holdsBackArrangement || app.GetScreenSlot(entry.slot) != active) {
            continue;
        }
        // Slot 5 holds back only while its record is busy; slots 6, 9 and 19 do so whenever they
        // are active.
        if (entry.role == NumberedScreenRole::CharacterRecord) {
            const auto* record = dynamic_cast<const CharacterRecordScreen*>(active);
            return record != nullptr && record->IsBusy();
        }
        return true;
    }
    return false;
}

SyncValueScreen::SyncValueScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, ResourceNameOf(ObjectSlot)) {}

std::uint8_t SyncValueScreen::GetSyncValue() const {
    return SyncValue::Done;
}

InnScreen::InnScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, ResourceNameOf(ObjectSlot)) {}

AuxiliaryScreen::AuxiliaryScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, ResourceNameOf(ObjectSlot)) {}

LauncherScreen::LauncherScreen(ApplicationBase* application, std::int32_t objectSlot)
    : PanelledScreen(application, objectSlot, PanelResourceName) {
    AddOwnButton(LaunchControlId);
}

// This form adds no launch button: a derived screen that wants one adds a control with
// LaunchControlId itself.
LauncherScreen::LauncherScreen(ApplicationBase* application, std::int32_t objectSlot, const char* resourceName)
    : PanelledScreen(application, objectSlot, resourceName) {}

void LauncherScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == LaunchControlId && theApp != nullptr) {
        theApp->launchRequested.store(1);
    }
}

}  // namespace wf
