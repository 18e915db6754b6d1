// The World's side of the scriptable objects: the party queries they use,
// the game-wide script's step and the party services of the inline actions.
#include <atomic>
#include <utility>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "scriptable/game_script_object.h"

namespace wf {

namespace {

void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the party subsystem provides it");
    }
}

}  // namespace

std::int32_t World::GetPartyMemberId(std::int16_t index) const {
    if (index < 0 || index >= GetPartySize() || static_cast<std::size_t>(index) >= partyOrder.size()) {
        return NoObjectId;
    }
    return partyOrder[static_cast<std::size_t>(index)];
}

void World::StepGameScript() {
    if (gameRunning == 0 || gameScriptObjectId == NoObjectId) {
        return;
    }
    // Held for reading: the game thread alone changes objects, and its step
    // may take the game screen's drawing lock, which is never taken while
    // an object is held for writing.
    ObjectReadAccess access(&objectTable, gameScriptObjectId);
    if (!access.Ok()) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameScriptObject*>(access.Object()); gameObject != nullptr) {
        gameObject->UpdateAi();
    }
}

void World::MoveNamedCreaturesToArea(const std::string&, const std::string&, const platform::Point&,
                                     std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "World::MoveNamedCreaturesToArea");
}

}  // namespace wf
