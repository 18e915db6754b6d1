// The World's selection: one creature selected or deselected (switching the
// current area when it stands in another), everything in the current area
// selected, the selection cleared, and the pending order cancelled.
#include <algorithm>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "party/party_order_constants.h"
#include "party/world_party_support.h"
#include "resources/rules_query_support.h"

namespace wf {

using party_support::IsAddModifierDown;
using party_support::IsListed;
using party_support::IsToggleModifierDown;

namespace {

// Selects or deselects the creature under a write access of its own.
void ChangeSelected(std::int32_t creatureId, bool select) {
    ObjectWriteAccess access(creatureId);
    if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
        creature != nullptr) {
        if (select) {
            creature->Select();
        } else {
            creature->Deselect();
        }
    }
}

}  // namespace

void World::CancelPendingOrder() {
    clickMode = 0;
    pendingOrderSource = 0;
    // The targets are ids the order does not own; the point records are.
    pendingTargetIds.clear();
    pendingTargetPoints.clear();
    actionBar.highlightType = ActionBar::NoCommand;
    actionBar.Refresh();
}

// The old area loses its hover state and is deactivated before the new one becomes current and is
// activated, so this switch never has both active at once. Naming the current area again changes
// nothing.
void World::MakeAreaCurrent(Area& area) {
    if (Area* current = GetCurrentArea(); current != nullptr) {
        if (current == &area) {
            return;
        }
        current->hoverObjectId = NoObjectId;
        current->hoverFound = 0;
        current->hoverTicks = 0;
        current->Deactivate();
    }
    SetCurrentArea(area.slot);
    area.Activate();
}

// Returns 0 only for a creature outside the party, allies and companions or one that cannot be
// got; 1 does not promise that the selection changed.
std::int32_t World::SelectCreature(std::int32_t creatureId, std::uint8_t playSound) {
    const std::int32_t slot = PartySlotOf(creatureId);
    if (slot == -1 && !IsListed(allies, creatureId) && !IsListed(companions, creatureId)) {
        return 0;
    }
    ObjectReadAccess access(creatureId);
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return 0;
    }
    // Selecting a selected creature turns it off, unless the add modifier is down, which leaves it
    // selected.
    if (creature->selected) {
        if (!IsAddModifierDown()) {
            ChangeSelected(creatureId, false);
        }
    } else if (creature->area == GetCurrentArea() || selection.HasNoMembers()) {
        // A creature of another area joins only an empty selection, and
        // brings its area along.
        if (creature->IsSelectable(0) != 0 && creature->area != nullptr) {
            MakeAreaCurrent(*creature->area);
            ChangeSelected(creatureId, true);
        }
    }
    // The sound does not depend on what happened above: a selectable creature is heard even when
    // it was just deselected or stayed out of the selection.
    if (playSound != 0 && creature->IsSelectable(0) != 0) {
        creature->PlaySoundOfKind(SelectionSound, 1, 0, 0);
    }
    access.Release();
    if (slot != -1) {
        RefreshPortrait(slot, 1);
    }
    return 1;
}

void World::ClearSelection() {
    for (const std::int32_t id : selection.GetMemberIds()) {
        ChangeSelected(id, false);
        RefreshPortrait(PartySlotOf(id), 1);
    }
    // A member that could not be got leaves the selection all the same.
    selection.ClearMembers();
}

std::int32_t World::SelectAllInArea(std::uint8_t playSound) {
    bool changed = false;
    std::int32_t soundCandidate = NoObjectId;
    const bool toggle = IsToggleModifierDown();
    const bool add = IsAddModifierDown();
    const Area* current = GetCurrentArea();
    // Each creature falls into one of two cases. In the current area without the toggle modifier,
    // members are only ever selected, while others are selected, or deselected if the add modifier
    // is down. Otherwise a selected member is always deselected, but another creature only without
    // the add modifier.
    const auto visit = [&](std::int32_t id, bool partyMember, bool ally) {
        bool selectable = false;
        bool isSelected = false;
        bool here = false;
        bool inCurrentArea = false;
        {
            // Read access lasts only for this block, so it is gone before ChangeSelected takes
            // write access to the same creature.
            ObjectReadAccess access(id);
            const Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
            if (creature == nullptr) {
                return;
            }
            selectable = creature->IsSelectable(0) != 0;
            isSelected = creature->selected;
            // Without the test for null, a creature in no area would match a missing current area.
            inCurrentArea = creature->area == current && current != nullptr;
            here = inCurrentArea && !toggle;
        }
        bool select = false;
        bool deselect = false;
        if (here) {
            if (partyMember) {
                select = selectable && !isSelected;
                changed = changed || select;
            } else if (selectable) {
                changed = true;
                select = !isSelected && !add;
                deselect = isSelected && add;
            }
        } else {
            // Set even when nothing is selected or deselected below, so a single creature that
            // reaches this branch makes the function return 1.
            changed = true;
            if (partyMember) {
                deselect = isSelected;
                select = !isSelected && inCurrentArea && !add;
            } else {
                deselect = !add && isSelected;
                select = !deselect && inCurrentArea && !isSelected;
            }
        }
        if (select || deselect) {
            // select and deselect are never both true, so select alone tells ChangeSelected which
            // way to go, and isSelected then holds the new state for the sound test.
            ChangeSelected(id, select);
            isSelected = select;
        }
        if (partyMember) {
            RefreshPortrait(PartySlotOf(id), 1);
        }
        // At most one creature speaks: the first that qualifies in party, companion, ally order.
        // An ally needs only to be selectable, while others must also be selected by now. Clearing
        // playSound closes the choice for later visits.
        if (here && playSound != 0 && selectable && (ally || isSelected)) {
            soundCandidate = id;
            playSound = 0;
        }
    };
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        visit(GetPartyMemberId(index), true, false);
    }
    // The loops run over copies, so a change to companions or allies during a visit cannot upset
    // them.
    for (const std::int32_t id : std::vector<std::int32_t>(companions)) {
        visit(id, false, false);
    }
    for (const std::int32_t id : std::vector<std::int32_t>(allies)) {
        visit(id, false, true);
    }
    if (changed && soundCandidate != NoObjectId) {
        ObjectReadAccess access(soundCandidate);
        if (Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
            creature != nullptr) {
            creature->PlaySoundOfKind(SelectionSound, 1, 0, 0);
        }
    }
    UpdateActionBarForSelection();
    return changed ? 1 : 0;
}

}  // namespace wf
