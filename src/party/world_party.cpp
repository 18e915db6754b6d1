// The party's operations on the world.
//
// PROVISIONAL: only the slot and area queries, the volumes and the
// world's own bookkeeping; the party's statistics, its feedback, the
// portraits and the action bar come with the party subsystem (the selection
// is party/world_selection_orders.cpp).
#include <algorithm>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: no character stands in an area until the world's areas and
// character slots exist.
void World::StoreArrivalPoint() {
    ReportWarning(__LINE__, __FILE__, "World::StoreArrivalPoint",
                  "no character stands in an area: no arrival point is recorded");
}

// PROVISIONAL: the portrait controls come with the party screens; there is
// nothing to redraw yet.
void World::RefreshPortrait(std::int32_t /*slot*/, std::int32_t /*flag*/) {}

void World::ApplySoundVolumes() {
    ApplicationBase* application = theApp;
    if (application == nullptr) {
        return;
    }
    application->musicPlayer.SetVolume(options.musicVolume);
    // The sound channels take the effects volume; the others have no
    // channel of their own yet.
    for (std::int32_t channel = 0; channel < SoundChannelCount; ++channel) {
        application->soundSystem.SetChannelVolume(channel, options.volume1);
    }
}

std::int32_t World::ClassifyCode(std::int32_t code) const {
    return (code >= 2 && code <= 4) || (code >= 6 && code <= 15) || (code >= 18 && code <= 20) ? 1 : 0;
}

std::int32_t World::GetCurrentSection() {
    const VariableEntry* entry = globalVariables.Find(SectionVariableName);
    return entry != nullptr ? entry->value : 0;
}

std::int32_t World::GetCharacterInSlotNoCheck(std::int16_t slot) const {
    return slot >= 0 && slot < 6 ? characterSlots[slot] : NoObjectId;
}

std::int32_t World::ResolvePartyIdentifier(std::int16_t) {
    ReportWarning(__LINE__, __FILE__, "World::ResolvePartyIdentifier",
                  "the party's statistics are not available yet");
    return NoObjectId;
}

std::int32_t World::PartySlotOf(std::int32_t objectId) const {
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

std::int32_t World::GetCharacterInSlot(std::int16_t slot) const {
    WF_ASSERT(slot >= 0 && slot < 6);
    return GetCharacterInSlotNoCheck(slot);
}

std::uint32_t World::GetAreaValueOption() {
    const Area* area = GetCurrentArea();
    return area != nullptr && area->valueFlags != 0 ? options.areaValueAlternate : options.areaValueNormal;
}

void World::AddCompanion(std::int32_t objectId) {
    if (objectId == NoObjectId || PartySlotOf(objectId) != -1 ||
        std::find(companions.begin(), companions.end(), objectId) != companions.end()) {
        return;
    }
    companions.push_back(objectId);
}

std::int32_t World::RemoveCompanion(std::int32_t objectId) {
    const auto found = std::find(companions.begin(), companions.end(), objectId);
    if (found == companions.end()) {
        return 0;
    }
    companions.erase(found);
    return 1;
}

void World::AddAlly(std::int32_t objectId) {
    if (objectId == NoObjectId || PartySlotOf(objectId) != -1 ||
        std::find(allies.begin(), allies.end(), objectId) != allies.end()) {
        return;
    }
    allies.push_back(objectId);
}

void World::BeginGameOver() {
    if (variantMode != 0) {
        return;
    }
    worldState.Set(WorldStateCode::GameOver);
    scriptsSuspended = 1;
    gameOverActive = 1;
    gameOverCountdown = 45;
}

void World::ChangePartyStanding(std::int32_t value, std::uint8_t absolute) {
    const std::int32_t change = absolute != 0 ? value - partyStanding : value;
    partyStanding = static_cast<std::int16_t>(std::clamp(partyStanding + change, 10, 200));
}

void World::SetPartyStanding(std::int32_t value, std::uint8_t clamp) {
    std::int32_t standing = value * 10;
    if (clamp != 0) {
        standing = std::clamp(standing, 10, 200);
    }
    partyStanding = static_cast<std::int16_t>(standing);
}

// PROVISIONAL: the creature's texts come with the creatures; no token is set.
void World::SetTextTokensFromCreature(std::int32_t) {}

// PROVISIONAL: the action bar's layouts come with the game screens.
void World::UpdateActionBarForSelection() {}

// PROVISIONAL: the screens take no notification yet (the set-up and the
// teardown notify them of each party slot); nothing is forwarded.
void World::NotifyScreens(std::uint8_t, std::int32_t) {}

}  // namespace wf
