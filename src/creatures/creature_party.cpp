// The party's side of the creature: its membership, its standing and its
// dead state as the party code asks for them.
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "party/world_party_support.h"

namespace wf {
using party_support::IsListed;

// Both flags are worked out afresh from the world's lists, so repeated calls give the same result;
// with no world both become false.
void Creature::UpdatePartyState() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    partyMember = world != nullptr && world->PartySlotOf(id) != -1;
    playerSelectable =
        partyMember || (world != nullptr && (IsListed(world->allies, id) || IsListed(world->companions, id)));
    stateChanged = 1;
}

// Sets the flag without looking at the lists. The next UpdatePartyState overwrites it, so it lasts
// only if the id is in a party slot, allies or companions by then.
void Creature::OnJoinedAllies() {
    playerSelectable = true;
}

void Creature::OnStandingChanged(std::int16_t partyStanding) {
    knownPartyStanding = partyStanding;
    stateChanged = 1;
}

void Creature::ApplyScreenValues(std::uint8_t flag, std::uint8_t valueA, std::uint8_t valueB) {
    screenValues = {flag, valueA, valueB};
}

// The death itself must already show in IsAlive; a living creature is left untouched.
void Creature::ApplyDeathState(std::uint8_t /*flag*/) {
    if (IsAlive()) {
        return;
    }
    StopMoving();
    ClearActions(0);
    SetAnimationSequence(LyingSequence);
}

void Creature::LeaveParty() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        return;
    }
    std::int32_t rosterOnly = 0;
    static_cast<void>(world->RemovePartyMember(id, rosterOnly));
    // Must follow the removal, because it looks the party slot up again; an id still among allies
    // or companions stays selectable.
    UpdatePartyState();
}

void Creature::UpdateAfterCompanionJoin() {
    UpdatePartyState();
}

}  // namespace wf
