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

    // The table from object script names to object ids that a named object
    // specifier is looked up in when the acting object's area does not know
    // the name.
    VariableTable& GetObjectNames() { return objectNames; }
    // The object id held in character slot 0..5; NoObjectId for any other
    // slot or an empty one.
    // PROVISIONAL: the slots are only the ids stored in characterSlots; the
    // party and its character slots come with the world.
    std::int32_t GetCharacterInSlotNoCheck(std::int16_t slot) const;
    // The party member that the selector's criterion (1..7) chooses.
    // PROVISIONAL: without the party's statistics no member can be chosen:
    // NoObjectId, reported.
    std::int32_t ResolvePartyIdentifier(std::int16_t selector);

    VariableTable objectNames{512};
    std::int32_t characterSlots[6] = {NoObjectId, NoObjectId, NoObjectId, NoObjectId, NoObjectId, NoObjectId};
};

}  // namespace wf
