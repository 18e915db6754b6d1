#pragma once
// The running game: its areas, party, objects, clock and session state.
//
// PROVISIONAL: only the object registry, the remote references, the session
// settings and the bytes the message queue reads. Areas, the party, the clock,
// saving and loading come with the world.
#include <cstdint>

#include "core/object_table.h"
#include "core/remote_reference_map.h"
#include "resources/variable_table.h"
#include "session/session_settings.h"

namespace wf {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // 1 when a loaded area carries the id.
    // PROVISIONAL: no areas are loaded yet, so none carries it.
    int IsAreaIdLoaded(std::int32_t areaId) const;
    // 1 when the game may be saved now, else another value and the refusal's
    // text id.
    // PROVISIONAL: refuses (and reports) until saving exists.
    int CanSave(std::int32_t& textId, int arg2, int arg3);

    VariableTable& GetGlobalVariables() { return globalVariables; }

    ObjectTable objectTable{100, 10};
    RemoteReferenceMap remoteReferences;
    SessionSettings sessionSettings;
    VariableTable globalVariables{512};
    std::uint8_t playerJoinedPending = 0;
    std::int32_t gameRunning = 0;
    std::uint8_t cursorState = 4;
    // The percentage of the chosen difficulty level (-50, -25, 0, 50, 100 for
    // levels 1 to 5): the single-player value and the copy in force during a
    // multiplayer session.
    // PROVISIONAL: the game options do not set them yet; both hold the value
    // of the default difficulty level (2).
    std::int32_t difficultyModifier = -25;
    std::int32_t sessionDifficultyModifier = -25;
};

}  // namespace wf
