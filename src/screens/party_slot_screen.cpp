/*
 * Adds a row of six slot buttons and an effect's request to the member screen. A button press or
 * OpenForEffect only records a choice or the effect's values; the member itself is read and
 * described later by the base class's queued refresh, which calls back into DescribeMember.
 */
#include "screens/party_slot_screen.h"

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/spell_book_screen.h"

namespace wf {
namespace {

// The labels count from 1, the slots behind them from 0.
constexpr const char* SlotButtonTexts[PartySlotScreen::SlotButtonCount] = {"1", "2", "3", "4", "5", "6"};

}  // namespace

// The content ends at 356 instead of the default 392, making room for the buttons from 362 to 386.
PartySlotScreen::PartySlotScreen(ApplicationBase* application)
    : PartyMemberScreen(application, ObjectSlot, "GUISLOT", "Spells and abilities",
                        RectOf(132, 64, PanelWidth - 8, PanelHeight - 84)) {
    for (std::int32_t place = 0; place < SlotButtonCount; ++place) {
        // Buttons are 72 wide with a gap of 4: the first spans 132 to 204, the last 512 to 584,
        // inside the 600 wide panel.
        const std::int32_t left = 132 + place * 76;
        AddOwnControl({FirstSlotControlId + static_cast<std::uint32_t>(place), ControlKind::Button,
                       RectOf(left, PanelHeight - 78, left + 72, PanelHeight - 54), SlotButtonTexts[place]});
    }
}

void PartySlotScreen::OnActivate() {
    // The base clears the status line, so the effect's title has to be written after it.
    PartyMemberScreen::OnActivate();
    if (!title.empty()) {
        ShowStatus("Choose a party member: " + title);
    }
}

void PartySlotScreen::OnOwnButton(std::uint32_t controlId) {
    // Control 23 gives slot 3, the button labelled 4. Other ids go to the base, which handles the
    // next-member button.
    if (controlId >= FirstSlotControlId && controlId < FirstSlotControlId + SlotButtonCount) {
        SelectPartySlot(static_cast<std::int32_t>(controlId - FirstSlotControlId));
        return;
    }
    PartyMemberScreen::OnOwnButton(controlId);
}

void PartySlotScreen::SelectPartySlot(std::int32_t slot) {
    if (slot < 0 || slot >= 6) {
        // A number outside 0 to 5 is reported and leaves the selection unchanged.
        ReportWarning(__LINE__, __FILE__, "0 <= slot && slot < 6", "no party slot of that number");
        return;
    }
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world != nullptr && slot >= world->GetPartySize()) {
        ShowRefusal("Party slot " + std::to_string(slot + 1) + " is empty.");
    }
    SelectSlot(slot);
    RequestRefresh();
}

void PartySlotScreen::OpenForEffect(std::uint8_t firstValue, std::uint8_t secondValue,
                                    std::uint16_t effectMode, const std::string& titleText) {
    // The values are stored before the switch, because OnActivate reads the title. Without an
    // application they are kept and no screen opens.
    effectFirstValue = firstValue;
    effectSecondValue = secondValue;
    mode = effectMode;
    title = titleText;
    if (theApp == nullptr) {
        return;
    }
    if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
        active->SwitchTo(*this);
    } else {
        SwitchTo(*this);
    }
}

void PartySlotScreen::DescribeMember(Creature& creature, std::int16_t /*index*/, std::vector<std::string>& lines) {
    DescribeSpells(creature, lines);
}

}  // namespace wf
