/*
 * Finds out whether an object's owner is free to interact by going from the object to its owning
 * peer, then to the player slot and its last reported state. A failed lookup answers 0, while a
 * slot still holding NoState counts as unblocked.
 */
#include "messages/player_state_table.h"

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"

namespace wf {
namespace {

bool IsBlocking(std::int32_t state) {
    return state == PlayerStateTable::OwnDialogueState || state == PlayerStateTable::OtherDialogueState;
}

}  // namespace

std::uint8_t PlayerStateTable::IsOwnerUnblocked(std::int32_t objectId) const {
    if (theApp == nullptr || theApp->isMultiplayer == 0) {
        return IsBlocking(entries[0]) ? 0 : 1;
    }
    int slot = -1;
    {
        // The access lives only for this block, long enough to read the owner's peer id.
        const ObjectReadAccess read(objectId);
        if (!read.Ok()) {
            return 0;
        }
        if (theApp->session != nullptr) {
            slot = theApp->session->GetPlayerSlot(read.Object()->ownerPeerId);
        }
    }
    if (slot < 0 || slot >= static_cast<int>(entries.size())) {
        return 0;
    }
    return IsBlocking(entries[static_cast<std::size_t>(slot)]) ? 0 : 1;
}

}  // namespace wf
