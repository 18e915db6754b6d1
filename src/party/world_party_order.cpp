// The party order, the portraits on the screens that show the party, the
// party members' drawing for the screens, and the current area left and
// re-entered around another screen.
#include <array>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "messages/creature_object_state_messages.h"
#include "messages/message_queue.h"
#include "party/world_party_support.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::PartyOrderChange;

namespace {

constexpr std::int32_t PortraitPanel = Screen::SlotPanel;
constexpr std::uint16_t AreaFlagBit = 0x40;

// The screens that show the party's portraits: the screens of the screen bar
// but the game screen, in the order they are created, then the game screen.
std::array<Screen*, Screen::OpenableScreenCount> PortraitScreens() {
    std::array<Screen*, Screen::OpenableScreenCount> screens{};
    if (theApp == nullptr) {
        return screens;
    }
    std::size_t next = 0;
    for (const std::int32_t slot : Screen::OpenableScreenSlots) {
        if (slot != 16) {
            screens[next++] = theApp->GetScreenSlot(slot);
        }
    }
    screens[next] = theApp->gameScreen.get();
    return screens;
}

bool IsPortraitScreen(const ScreenBase* screen) {
    if (screen == nullptr) {
        return false;
    }
    for (const Screen* candidate : PortraitScreens()) {
        if (candidate == screen) {
            return true;
        }
    }
    return false;
}

// The portrait control of the index on the screen; null when the screen has
// no portrait panel or no such control.
UiControl* PortraitControl(Screen& screen, std::int32_t panelId, std::int32_t index) {
    UiPanel* panel = screen.GetPanelSet().FindPanel(static_cast<std::uint32_t>(panelId));
    return panel != nullptr && index >= 0 ? panel->FindControl(static_cast<std::uint32_t>(index)) : nullptr;
}

}  // namespace

void World::SwapPartyOrder(std::uint16_t first, std::uint16_t second) {
    const std::uint16_t size = partySize.load();
    if (first >= size || second >= size) {
        ReportAssertion(__LINE__, __FILE__, "first < partySize && second < partySize",
                        "a party place beyond the party: nothing is swapped");
        return;
    }
    {
        PartyOrderChange change;
        const std::int32_t atFirst = partyOrder[first].load();
        partyOrder[first].store(partyOrder[second].load());
        partyOrder[second].store(atFirst);
    }
    for (const std::uint16_t place : {second, first}) {
        ObjectWriteAccess access(&objectTable, partyOrder[place].load());
        Creature* creature = AccessedCreature(access);
        if (creature == nullptr) {
            return;
        }
        creature->UpdatePartyState();
        SetPortraitNameOnScreens(place, creature->GetNameRef());
    }
    if (first != 0 && second != 0) {
        return;
    }
    const std::int32_t leader = partyOrder[0].load();
    SendGameMessage(std::make_unique<CreatureReactionMessage>(LeaderSoundKind, 1, 0, leader, leader));
}

void World::RefreshPortrait(std::int32_t index, std::int32_t panelId) {
    ScreenBase* active = theApp != nullptr ? theApp->activeScreen.Get() : nullptr;
    if (!IsPortraitScreen(active)) {
        return;
    }
    if (UiControl* control = PortraitControl(*static_cast<Screen*>(active), panelId, index)) {
        control->Invalidate();
    }
}

// A portrait's value is its creature's name reference: the control shows it
// as its tooltip, so pointing at a portrait names the character.
void World::SetPortraitNameOnScreens(std::int32_t controlId, std::int32_t value) {
    for (Screen* screen : PortraitScreens()) {
        if (screen == nullptr) {
            continue;
        }
        if (UiControl* control = PortraitControl(*screen, PortraitPanel, controlId)) {
            control->SetTooltipTextId(value);
            control->Invalidate();
        }
    }
}

void World::NotifyScreens(std::uint8_t index, std::int32_t value) {
    const bool inParty = index < partySize.load();
    for (Screen* screen : PortraitScreens()) {
        if (screen != nullptr) {
            screen->UpdateSlot(value, index, inParty);
        }
    }
}

void World::NotifyScreensForParty() {
    const std::uint16_t size = partySize.load();
    for (std::uint16_t index = 0; index < size; ++index) {
        NotifyScreens(static_cast<std::uint8_t>(index), 1);
    }
}

int World::DrawPartyMember(std::int16_t index, VideoSurface& surface, const platform::Rect& box,
                           const platform::Rect* clip) {
    // The drawing thread: the order and size are read as they stand, and the
    // member with the drawing class (skipped when the tick thread holds it).
    if (index < 0 || index >= static_cast<std::int16_t>(partySize.load())) {
        return 0;
    }
    return Creature::DrawPortraitById(partyOrder[index].load(), surface, box, clip);
}

void World::ResumeCurrentArea(std::int32_t /*displayArgument*/) {
    SetClickMode(0, 0);
    actionBar.highlightType = ActionBar::NoCommand;
    tileCache.Free();
    tileCache.Init(theApp != nullptr ? theApp->GetScreenVideo() : nullptr);
    if (Area* area = GetCurrentArea()) {
        area->Activate();
    }
    actionBar.RestoreSavedMode();
}

void World::SuspendCurrentArea() {
    if (Area* area = GetCurrentArea()) {
        area->Deactivate();
    }
}

int World::AnyAreaFlagged() const {
    for (const auto& area : areas) {
        if (area != nullptr && (area->header.areaTypeFlags & AreaFlagBit) != 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace wf
