// The party's lookups on the world: the party order, the character slots,
// the current section and the area-dependent option.
#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "resources/rules_query_support.h"
#include "screens/game_screen.h"

namespace wf {

// Codes 2 to 4, 6 to 15 and 18 to 20 give 1 and the rest 0, so 5, 16 and 17 fall in the gaps.
std::int32_t World::ClassifyCode(std::int32_t code) const {
    return (code >= 2 && code <= 4) || (code >= 6 && code <= 15) || (code >= 18 && code <= 20) ? 1 : 0;
}

// A missing section variable reads as 0, the same as a stored 0.
std::int32_t World::GetCurrentSection() {
    const VariableEntry* entry = globalVariables.Find(SectionVariableName);
    return entry != nullptr ? entry->value : 0;
}

// Changes an existing variable only; when the section variable is missing, the call does nothing.
void World::SetCurrentSection(std::int32_t section) {
    if (VariableEntry* entry = globalVariables.Find(SectionVariableName); entry != nullptr) {
        entry->value = section;
    }
}

std::int32_t World::GetCharacterInSlotNoCheck(std::int16_t slot) const {
    return slot >= 0 && slot < 6 ? characterSlots[slot] : NoObjectId;
}

std::int32_t World::PartySlotOf(std::int32_t objectId) const {
    // Without this test an empty entry in the party order could be returned as a member's
    // position.
    if (objectId == NoObjectId) {
        return -1;
    }
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(partyOrder.size()); ++slot) {
        if (partyOrder[slot] == objectId) {
            return slot;
        }
    }
    return -1;
}

// The assertion flags a bad slot, and the lookup checks the range again before it indexes the
// array.
std::int32_t World::GetCharacterInSlot(std::int16_t slot) const {
    WF_ASSERT(slot >= 0 && slot < 6);
    return GetCharacterInSlotNoCheck(slot);
}

// The alternate value needs a current area with nonzero valueFlags; with no area the normal value
// applies.
std::uint32_t World::GetAreaValueOption() {
    const Area* area = GetCurrentArea();
    return area != nullptr && area->valueFlags != 0 ? options.areaValueAlternate : options.areaValueNormal;
}

// Resets the click mode and highlight, picks a layout from the selection's size, and refreshes the
// game screen only in its selection-follow state.
void World::UpdateActionBarForSelection() {
    SetClickMode(0, 0);
    actionBar.highlightType = ActionBar::NoCommand;
    std::int32_t layout = ActionBar::NoSelectionLayout;
    // An unreadable single member gets the no-selection layout and nothing more.
    bool followUp = true;
    if (selection.GetMemberCount() > 1) {
        layout = ActionBar::GroupLayout;
    } else if (!selection.HasNoMembers()) {
        ObjectReadAccess access(selection.GetFirstMember());
        // Stays false unless the single member resolves to a creature, which holds back the screen
        // refresh below.
        followUp = false;
        if (const Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr)) {
            followUp = true;
            std::uint8_t first = 0;
            std::uint8_t second = 0;
            creature->identity.GetClassPairForFlags(creature->classOriginFlags, first, second);
            std::uint8_t classCode = creature->identity.GetClass();
            // The layout normally follows GetClass. When the pair differs and the creature fails
            // the test for the second class, the first class decides instead.
            if (first != second && !creature->identity.HasClassOf(*creature, second)) {
                classCode = first;
            }
            layout = ActionBar::LayoutForClass(classCode);
        }
    }
    (void)actionBar.SetLayout(layout);
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (followUp && screen != nullptr && screen->GetModalState() == GameScreen::SelectionFollowState) {
        screen->RefreshSelectionLayout();
    }
}

}  // namespace wf
