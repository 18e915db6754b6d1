#include "core/world.h"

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

std::int32_t World::GetCharacterInSlotNoCheck(std::int16_t slot) const {
    return slot >= 0 && slot < 6 ? characterSlots[slot] : NoObjectId;
}

std::int32_t World::ResolvePartyIdentifier(std::int16_t) {
    ReportWarning(__LINE__, __FILE__, "World::ResolvePartyIdentifier",
                  "the party's statistics are not available yet");
    return NoObjectId;
}

}  // namespace wf
