/*
 * Shows a named set of panels as the active screen and keeps the peers of a session in step.
 * StartSection and OpenNamed first send the session message when on the host, then show the screen
 * as the plain show calls do. Each of these ends in Show, which checks the name, makes this screen
 * active and loads the panels.
 */
#include "screens/section_screen.h"

#include "core/application.h"
#include "core/world.h"
#include "engine/name_check.h"
#include "screens/numbered_screens.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

// True only when the application exists, so a caller that got true uses theApp without testing it
// again.
bool IsSessionHost() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() != 0;
}

}  // namespace

SectionScreen::SectionScreen(ApplicationBase* application, std::int32_t objectSlot)
    : PanelledScreen(application, objectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {}

void SectionScreen::Refresh() {
    ++refreshCount;
    RedrawControls();
}

bool SectionScreen::Show(const std::string& screenName) {
    if (screenName.empty()) {
        return false;
    }
    if (!IsSafeResourceName(screenName)) {
        ReportRefusedName("the section screen", screenName);
        return false;
    }
    if (theApp != nullptr) {
        if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
            active->SwitchTo(*this);
        } else {
            SwitchTo(*this);
        }
    }
    if (!ReloadPanels(screenName)) {
        return false;
    }
    // Reached only once the panels have loaded, so a refused or unloadable name leaves shownName
    // and openCount as they were.
    shownName = screenName;
    ++openCount;
    return true;
}

void SectionScreen::StartSection(std::uint8_t section, const ResourceName& screenName) {
    if (World* world = theApp != nullptr ? theApp->world.get() : nullptr; world != nullptr) {
        world->SetCurrentSection(section);
    }
    if (IsSessionHost()) {
        (void)theApp->sessionMessageHandler.SendSectionChange(section, screenName);
    }
    ShowSection(screenName);
}

void SectionScreen::OpenNamed(const ResourceName& screenName) {
    if (IsSessionHost()) {
        (void)theApp->sessionMessageHandler.SendNamedScreen(screenName);
    }
    ShowSection(screenName);
}

void SectionScreen::ShowSection(const ResourceName& screenName) {
    (void)Show(screenName.ToString());
}

void SectionScreen::ShowNamed(const std::string& screenName) {
    (void)Show(screenName);
}

void SectionScreen::Open(std::int32_t value, const std::string& screenName) {
    openValue = value;
    ShowNamed(screenName);
}

void SectionScreen::Close() {
    // Tested before the name is cleared: a second Close finds it empty and sends nothing.
    if (IsSessionHost() && !shownName.empty()) {
        (void)theApp->sessionMessageHandler.SendNamedScreenClose();
    }
    shownName.clear();
    (void)GoBack();
}

void SectionScreen::OnBack() {
    Close();
}

void SectionScreen::Tick() {
    // The exchange reads and clears the flag in one step, so several requests before a tick close
    // the screen once.
    if (closeRequest.exchange(0) != 0) {
        shownName.clear();
        (void)GoBack();
    }
    PanelledScreen::Tick();
}

}  // namespace wf
