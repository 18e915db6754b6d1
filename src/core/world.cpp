#include "core/world.h"

#include "core/application.h"
#include "engine/diagnostics.h"

namespace wf {

World::World() = default;
World::~World() = default;

int World::IsAreaIdLoaded(std::int32_t) const {
    return 0;
}

int World::CanSave(std::int32_t& textId, int, int) {
    textId = -1;
    ReportWarning(__LINE__, __FILE__, "World::CanSave", "saving is not available yet");
    return 0;
}

// PROVISIONAL: no character stands in an area until the world's areas and
// character slots exist.
void World::StoreArrivalPoint() {
    ReportWarning(__LINE__, __FILE__, "World::StoreArrivalPoint",
                  "no character stands in an area: no arrival point is recorded");
}

// PROVISIONAL: saving is not available yet.
int World::SaveGame(int, int, int) {
    ReportWarning(__LINE__, __FILE__, "World::SaveGame",
                  "saving is not available yet: the game is not saved");
    return 0;
}

// PROVISIONAL: the areas, weather and stores are not built yet.
void World::ClearGame(int, int) {
    objectTable.RemoveAll();
    remoteReferences.RemoveAll();
    if (theApp != nullptr) {
        theApp->messageQueue.Clear();
    }
    gameRunning = 0;
}

void World::StartPathThread() {
    // PROVISIONAL: the path search comes with the area.
    ReportWarning(__LINE__, __FILE__, "World::StartPathThread", "no path search yet: no thread started");
}

std::int32_t World::PartySlotOf(std::int32_t /*objectId*/) const {
    return -1;
}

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

}  // namespace wf
