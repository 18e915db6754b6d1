// The party's portraits as the player clicks them, the area view centred on
// the selection or on a party member, and which members this peer controls.
#include "area/area.h"
#include "area/area_script_services.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "party/world_party_support.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::IsAddModifierDown;
using party_support::IsControlledHere;
using party_support::IsToggleModifierDown;

namespace {

// The creature stands in an area and the area's lists hold it.
bool IsPlacedAndListed(const Creature& creature) {
    return creature.area != nullptr && IsListedInArea(creature);
}

// Moves the view of the creature's own area so that the creature stands in
// the middle of its viewport (the view keeps itself inside the map).
void CentreViewOn(const Creature& creature) {
    if (creature.area == nullptr) {
        return;
    }
    AreaView& view = creature.area->GetView();
    const platform::Rect viewport = view.viewport;
    const std::int32_t halfWidth = (viewport.right - viewport.left) / 2;
    const std::int32_t halfHeight = (viewport.bottom - viewport.top) / 2;
    view.SetViewPosition(creature.position.x - halfWidth, creature.position.y - halfHeight, 1);
}

}  // namespace

void World::OnPortraitClick(std::int16_t index) {
    Area* current = GetCurrentArea();
    if (const std::int32_t pointed = current != nullptr ? current->hoverObjectId.load() : NoObjectId;
        pointed != NoObjectId) {
        // The object under the pointer takes the click; the portrait's index
        // plays no part.
        ObjectReadAccess access(&objectTable, pointed);
        AreaObject* subject = access.Ok() ? access.Object() : nullptr;
        if (subject == nullptr) {
            return;
        }
        const platform::Point at = subject->position;
        if (clickMode.load() == ClickMode::OrderAwaitsPoint) {
            if (subject->area != nullptr && IsListedInArea(*subject)) {
                current->MoveSelectionToPoint(at);
            }
        } else {
            subject->ActByClickMode(&at);
        }
        return;
    }
    if (index < 0 || index >= static_cast<std::int16_t>(partySize.load())) {
        return;
    }
    const std::int32_t memberId = partyOrder[index].load();
    ObjectReadAccess access(&objectTable, memberId);
    const Creature* member = AccessedCreature(access);
    if (member == nullptr || !IsPlacedAndListed(*member)) {
        return;
    }
    if (IsControlledHere(*member)) {
        if (!IsToggleModifierDown() && !IsAddModifierDown()) {
            ClearSelection();
        }
        (void)SelectCreature(memberId, 1);
        UpdateActionBarForSelection();
    } else {
        // Another player's character: only its area comes into view.
        ClearSelection();
        MakeAreaCurrent(*member->area);
    }
}

void World::CentreViewOnSelection() {
    ObjectReadAccess access(&objectTable, selection.GetFirstMember());
    if (const Creature* creature = AccessedCreature(access); creature != nullptr) {
        CentreViewOn(*creature);
    }
}

void World::CentreViewOnPartyMember(std::int16_t index) {
    if (index < 0 || index >= static_cast<std::int16_t>(partySize.load())) {
        return;
    }
    ObjectReadAccess access(&objectTable, partyOrder[index].load());
    if (const Creature* creature = AccessedCreature(access);
        creature != nullptr && IsPlacedAndListed(*creature)) {
        CentreViewOn(*creature);
    }
}

std::uint8_t World::GetControlledMembersMask() {
    std::uint8_t mask = 0;
    const std::uint16_t size = partySize.load();
    for (std::uint16_t index = 0; index < size && index < partyOrder.size(); ++index) {
        ObjectReadAccess access(&objectTable, partyOrder[index].load());
        if (const Creature* creature = AccessedCreature(access);
            creature != nullptr && IsControlledHere(*creature)) {
            mask = static_cast<std::uint8_t>(mask | (1u << index));
        }
    }
    return mask;
}

}  // namespace wf
