#pragma once
// The running game: its areas, party, objects, clock and session state.
//
// PROVISIONAL: only the object registry, the remote references, the session
// settings and the bytes the message queue reads. Areas, the party, the clock,
// saving and loading come with the world.
#include <cstdint>

#include "core/object_table.h"
#include "core/remote_reference_map.h"
#include "messages/player_state_table.h"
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
    // Takes the first character slot whose creature stands in an area and
    // records that area's name and the creature's position as the session's
    // arrival point; a protocol error when no character stands in an area.
    // PROVISIONAL: the character slots and areas come with the world: no
    // character stands in an area yet, so it reports and records nothing.
    void StoreArrivalPoint();
    // Saves the running game into the save folder; answers 1 when saved.
    // PROVISIONAL: saving comes with the world: reports and answers 0.
    int SaveGame(int flag, int arg2, int arg3);
    // Tears the running game down and empties the message queue.
    // PROVISIONAL: the areas, weather and stores come with the world; what
    // exists now (the objects, the remote references, the queue and the
    // running flag) is torn down.
    void ClearGame(int arg1, int arg2);

    // The state code each player last reported.
    PlayerStateTable playerStates;
    // A game option that the host hands to every peer with its version check;
    // while it is set, the party's money stays each peer's own.
    std::int32_t sharedGameOption = 0;
};

}  // namespace wf
